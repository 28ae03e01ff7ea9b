// The journalled replacement of the installed files.
#include "app/updater/file_replacement.h"

#include "app/updater/folder_below_root.h"
#include "app/updater/installed_files.h"
#include "platform/foundation/file_writing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char NewSuffix[] = ".vekanto-new";
constexpr char OldSuffix[] = ".vekanto-old";
const QString ProgramPath = QStringLiteral("bin/vekanto");
const QString JournalName = QStringLiteral("share/vekanto/update-journal");

enum class Action { Replace, Add, Remove };

struct Step {
    Action action;
    QString path;        // relative to the prefix
    QByteArray sha256;   // the new file's (Add only: what the undo may remove)
};

struct Journal {
    QString state;   // "staging", "replacing" or "replaced"
    QList<Step> steps;
    QStringList madeFolders;   // relative to the prefix, each after its parent
};

const char *actionName(Action action)
{
    return action == Action::Replace ? "replace" : action == Action::Add ? "add" : "remove";
}

bool writeJournal(const QString &root, const Journal &journal, QString *error)
{
    QByteArray text = "state " + journal.state.toLatin1() + '\n';
    for (const Step &step : journal.steps) {
        text += actionName(step.action);
        if (step.action == Action::Add)
            text += ' ' + step.sha256;
        text += ' ' + QFile::encodeName(step.path) + '\n';
    }
    for (const QString &folder : journal.madeFolders)
        text += "folder " + QFile::encodeName(folder) + '\n';
    return writeWholeFile(updateJournalPath(root), text, error);
}

std::optional<Journal> readJournal(const QString &root)
{
    QFile file(updateJournalPath(root));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || !lines.front().startsWith("state "))
        return std::nullopt;
    Journal journal{QString::fromLatin1(lines.takeFirst().mid(6)), {}, {}};
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(' ');
        const QByteArray name = line.left(space);
        Step step{Action::Replace, {}, {}};
        QByteArray rest = line.mid(space + 1);
        if (name == "folder") {
            const QString folder = QFile::decodeName(rest);
            if (space < 0 || !isSafeRelativePath(folder))
                return std::nullopt;
            journal.madeFolders.append(folder);
            continue;
        }
        if (name == "add") {
            step.action = Action::Add;
            step.sha256 = rest.left(64);
            rest = rest.mid(65);
        } else if (name == "remove") {
            step.action = Action::Remove;
        } else if (name != "replace") {
            return std::nullopt;
        }
        step.path = QFile::decodeName(rest);
        if (space < 0 || !isSafeRelativePath(step.path))
            return std::nullopt;
        journal.steps.append(step);
    }
    return journal;
}

// Whether a file of the step's name, or of it with the suffix, is there; a folder on the way
// that is a link counts as one in the way.
bool inTheWay(const FolderBelowRoot &folder, const char *suffix)
{
    return folder.state() == FolderBelowRoot::State::Blocked || folder.exists(suffix);
}

// Copies one open file into another, with its permissions (no set-user or set-group bits),
// on disk before it returns; closes both.
bool copyBetween(int source, int target)
{
    QFile in, out;   // each closes its descriptor
    if (source >= 0)
        in.open(source, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (target >= 0)
        out.open(target, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    if (!in.isOpen() || !out.isOpen())
        return false;
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size())
            return false;
    struct stat info;
    return in.error() == QFile::NoError && out.flush() && ::fstat(source, &info) == 0
           && ::fchmod(target, info.st_mode & 0777) == 0 && ::fsync(target) == 0;
}

// Keeps the old file under a second name without copying it; a copy where the file system
// has no hard links.
bool keepAside(const FolderBelowRoot &folder)
{
    return folder.link("", OldSuffix)
           || (errno != EEXIST
               && copyBetween(folder.open("", O_RDONLY), folder.open(OldSuffix, O_WRONLY | O_CREAT | O_EXCL, 0600)));
}

// A rename that never replaces a file that appeared at the target meanwhile.
bool renameToFreeName(const FolderBelowRoot &folder)
{
    if (!folder.link(NewSuffix, ""))
        return false;
    folder.remove(NewSuffix);
    return true;
}

// Writes a copy of the new file beside its place (making the folders it needs, never through
// a link), on disk before the journal moves on.
bool stage(const QString &source, const QString &root, const QString &path)
{
    const FolderBelowRoot folder(root, path, true);
    return folder.state() == FolderBelowRoot::State::Open
           && copyBetween(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC),
                          folder.open(NewSuffix, O_WRONLY | O_CREAT | O_EXCL, 0600));
}

// The folders the added files need that are not there yet, each after its parent: the
// update makes them, and an undo removes them again.
QStringList foldersToMake(const QString &root, const QList<Step> &steps)
{
    QStringList made;
    for (const Step &step : steps) {
        if (step.action != Action::Add)
            continue;
        const QStringList parts = step.path.split(QLatin1Char('/'));
        QString folder;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            folder += (i > 0 ? QStringLiteral("/") : QString()) + parts[i];
            if (!made.contains(folder) && !FolderBelowRoot(root, folder).exists())
                made.append(folder);
        }
    }
    return made;
}

void undo(const QString &root, const Journal &journal)
{
    for (const Step &step : journal.steps) {
        const FolderBelowRoot folder(root, step.path);
        switch (step.action) {
        case Action::Replace:
            // A rename between two names of the same file does nothing: the kept name goes then.
            if (folder.exists(OldSuffix) && folder.rename(OldSuffix, ""))
                folder.remove(OldSuffix);
            folder.remove(NewSuffix);
            break;
        case Action::Add:
            folder.remove(NewSuffix);
            if (folder.sha256() == step.sha256)
                folder.remove();
            break;
        case Action::Remove:
            if (folder.exists(OldSuffix) && !folder.exists())
                folder.rename(OldSuffix, "");
            break;
        }
    }
    // Deepest first; one that holds anything now (the user's) stays.
    for (auto folder = journal.madeFolders.crbegin(); folder != journal.madeFolders.crend(); ++folder)
        FolderBelowRoot(root, *folder).removeEmptyFolder();
    QFile::remove(updateJournalPath(root));
}

void finish(const QString &root, const Journal &journal)
{
    for (const Step &step : journal.steps)
        if (step.action != Action::Add)
            FolderBelowRoot(root, step.path).remove(OldSuffix);
    QFile::remove(updateJournalPath(root));
}

// The steps from the old list to the new one; the list itself goes second to last and the
// program last, so that until the very end the old program is the one that starts.
QList<Step> stepsBetween(const QList<InstalledFile> &oldFiles, const QList<InstalledFile> &newFiles)
{
    QHash<QString, QByteArray> old;
    for (const InstalledFile &file : oldFiles)
        old.insert(file.path, file.sha256);
    QList<Step> steps;
    QSet<QString> kept;
    for (const InstalledFile &file : newFiles) {
        kept.insert(file.path);
        const auto found = old.constFind(file.path);
        if (found == old.cend())
            steps.append({Action::Add, file.path, file.sha256});
        else if (*found != file.sha256)
            steps.append({Action::Replace, file.path, {}});
    }
    for (const InstalledFile &file : oldFiles)
        if (!kept.contains(file.path))
            steps.append({Action::Remove, file.path, {}});
    steps.append({Action::Replace, InstalledFilesListName, {}});
    std::stable_partition(steps.begin(), steps.end(), [](const Step &s) { return s.path != ProgramPath; });
    return steps;
}

}   // namespace

QString updateJournalPath(const QString &root)
{
    return root + QLatin1Char('/') + JournalName;
}

ReplaceOutcome replaceInstalledFiles(const QString &root, const QString &newRoot, QString *error,
                                     const std::function<void()> &afterEachStep)
{
    const auto oldFiles = readInstalledFiles(root, error);
    if (!oldFiles || !filesMatchList(root, *oldFiles, error))
        return ReplaceOutcome::Refused;
    if (QFileInfo::exists(updateJournalPath(root)) || QFileInfo(updateJournalPath(root)).isSymLink()) {
        *error = QStringLiteral("An earlier update of %1 is unfinished; start Vekanto once to settle it.").arg(root);
        return ReplaceOutcome::Refused;
    }
    QString newError;
    const auto newFiles = readInstalledFiles(newRoot, &newError);
    if (!newFiles || !filesMatchList(newRoot, *newFiles, &newError)) {
        *error = QStringLiteral("The update is damaged: %1").arg(newError);
        return ReplaceOutcome::Failed;
    }
    Journal journal{QStringLiteral("staging"), stepsBetween(*oldFiles, *newFiles), {}};
    journal.madeFolders = foldersToMake(root, journal.steps);
    for (const Step &step : journal.steps) {
        const FolderBelowRoot folder(root, step.path);
        const char *const taken = step.action == Action::Add && inTheWay(folder, "") ? ""
                                  : inTheWay(folder, NewSuffix)                      ? NewSuffix
                                  : inTheWay(folder, OldSuffix)                      ? OldSuffix
                                                                                     : nullptr;
        if (taken) {
            const QString path = root + QLatin1Char('/') + step.path + QLatin1String(taken);
            *error = folder.state() == FolderBelowRoot::State::Blocked
                         ? QStringLiteral("The folder of %1 is a link or no folder, and the update would write there.")
                               .arg(path)
                         : QStringLiteral("%1 is not Vekanto's own file, and the update would replace it.").arg(path);
            return ReplaceOutcome::Refused;
        }
    }
    const auto fail = [&](const QString &reason) {
        undo(root, journal);
        *error = reason;
        return ReplaceOutcome::Failed;
    };
    if (!writeJournal(root, journal, error))
        return fail(QStringLiteral("The update journal cannot be written: %1").arg(*error));
    for (const Step &step : journal.steps) {
        if (step.action == Action::Remove)
            continue;
        if (!stage(newRoot + QLatin1Char('/') + step.path, root, step.path))
            return fail(QStringLiteral("%1/%2%3 cannot be written.").arg(root, step.path, QLatin1String(NewSuffix)));
        if (afterEachStep)
            afterEachStep();
    }
    journal.state = QStringLiteral("replacing");
    if (!writeJournal(root, journal, error))
        return fail(QStringLiteral("The update journal cannot be written: %1").arg(*error));
    for (const Step &step : journal.steps) {
        const FolderBelowRoot folder(root, step.path);
        const bool done = step.action == Action::Replace ? keepAside(folder) && folder.rename(NewSuffix, "")
                          : step.action == Action::Add   ? renameToFreeName(folder)
                                                         : folder.rename("", OldSuffix);
        if (!done)
            return fail(QStringLiteral("%1/%2 cannot be replaced.").arg(root, step.path));
        if (afterEachStep)
            afterEachStep();
    }
    journal.state = QStringLiteral("replaced");
    if (!writeJournal(root, journal, error))
        return fail(QStringLiteral("The update journal cannot be written: %1").arg(*error));
    return ReplaceOutcome::Replaced;
}

void settleInterruptedUpdate(const QString &root)
{
    // A journal whose writing was cut short left its new bytes beside it.
    const QString folder = QFileInfo(JournalName).path();
    for (const QString &part : QDir(root + QLatin1Char('/') + folder)
                                   .entryList({QFileInfo(JournalName).fileName() + QStringLiteral(".part-*")},
                                              QDir::Files | QDir::Hidden | QDir::System)) {
        const FolderBelowRoot beside(root, folder + QLatin1Char('/') + part);
        if (beside.isPlainFile())
            beside.remove();
    }
    const auto journal = readJournal(root);
    if (!journal)
        return;
    if (journal->state == QLatin1String("replaced"))
        finish(root, *journal);
    else if (journal->state == QLatin1String("staging") || journal->state == QLatin1String("replacing"))
        undo(root, *journal);
}
