// The updater against a local HTTP server: the version rules, the check's outcomes (asked
// and automatic), the download with its progress and bounds, the refusals (wrong checksum,
// hostile archives, plain HTTP elsewhere, redirects), replacing only the install's own files
// in a prefix shared with other programs and user data, a kill at every step of the
// replacement, and the relaunch script with a stand-in program.
#include "tests/app/shell_fixture.h"
#include "tests/app/updater/install_tree.h"
#include "tests/app/updater/local_http_server.h"
#include "tests/support/full_disk.h"

#include "app/preferences.h"
#include "app/updater/file_replacement.h"
#include "app/updater/update_download.h"
#include "app/updater/update_files.h"
#include "app/updater/update_request.h"
#include "app/updater/version_checker.h"
#include "platform/foundation/plist_xml_format.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <csignal>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray updateList(const QString &version, const QUrl &download, const QByteArray &archive, qint64 size = -1,
                      const QString &notes = QStringLiteral("New things."))
{
    PropertyList list = PropertyList::dictionary();
    list.insert(QStringLiteral("productVersion"), PropertyList::fromString(version));
    if (!download.isEmpty())
        list.insert(QStringLiteral("productDownloadURL"), PropertyList::fromStringList({download.toString()}));
    list.insert(QStringLiteral("productReleaseNotes"), PropertyList::fromString(notes));
    list.insert(QStringLiteral("productSHA256"),
                PropertyList::fromString(
                    QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex())));
    list.insert(QStringLiteral("productSize"), PropertyList::fromInt(size < 0 ? archive.size() : size));
    return xmlPropertyListData(list);
}

// The installed version and the next: one file changed, one kept, one dropped, one added.
const FileTree OldInstall = {{QStringLiteral("bin/vekanto"), "old program"},
                             {QStringLiteral("bin/vekanto-metadata"), "metadata tool"},
                             {QStringLiteral("share/vekanto/help/readme.html"), "old readme"},
                             {QStringLiteral("share/vekanto/help/dropped.txt"), "only in the old version"}};

FileTree newInstall()
{
    QByteArray big(300 * 1024, 'x');   // large enough to arrive in several pieces
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char('a' + (i * 7919) % 26);
    return {{QStringLiteral("bin/vekanto"), "new program"},
            {QStringLiteral("bin/vekanto-metadata"), "metadata tool"},
            {QStringLiteral("share/vekanto/help/readme.html"), big},
            {QStringLiteral("share/vekanto/help/added.txt"), "new in this version"}};
}

// What else lives in a per-user prefix: another program's files, the user's data, and a
// file of the user's own in our folder.
const FileTree ForeignFiles = {{QStringLiteral("bin/other-tool"), "another program"},
                               {QStringLiteral("share/other/data.txt"), "another program's data"},
                               {QStringLiteral("share/kestrum/Vekanto/Colors/Mine.clr"), "the user's colours"},
                               {QStringLiteral("share/vekanto/help/my-notes.txt"), "the user's notes"}};

// The tree with its list, as the update archive carries it below "Vekanto/".
QByteArray archiveOf(const FileTree &files, const QString &scratch, bool compressed = true)
{
    QDir(scratch).removeRecursively();
    writeInstall(scratch, files);
    return tarOfFolder(scratch, "Vekanto", compressed);
}

// `files` and the list naming them.
FileTree withList(const FileTree &files)
{
    QTemporaryDir scratch;
    writeInstall(scratch.path(), files);
    return snapshot(scratch.path());
}

FileTree joined(FileTree a, const FileTree &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Only a version newer than the running one is offered: numbers compare one by one (a
// missing one is 0, leading zeros do not count), a pre-release comes before its release,
// and what does not read as a version is never offered.
TEST(UpdateRules, OnlyANewerVersionIsOffered)
{
    const struct {
        const char *running, *offered;
        bool offeredAsUpdate;
    } cases[] = {
        {"1.5.1", "1.5.1", false},
        {"1.5.1", "v.1.5.1", false},
        {"1.5.1", "1.5.01", false},
        {"1.5.1", "01.05.001", false},
        {"1.5.1", "1.5.1.0", false},
        {"1.5.1", "1.5", false},
        {"1.5.1", "1.5.0", false},
        {"1.5.1", "1.5.0b1", false},
        {"1.5.1", "1.5.1b2", false},
        {"1.5.1", "1.5.1rc1", false},
        {"1.5.1", "1.4.9", false},
        {"1.5.1", "0.9", false},
        {"1.5.1", "1.5.1.1", true},
        {"1.5.1", "1.5.2", true},
        {"1.5.1", "1.5.10", true},
        {"1.5.1", "1.10.0", true},
        {"1.5.1", "2", true},
        {"1.5.1", "v.1.6", true},
        {"1.5.1", "1.5.2b1", true},
        {"1.5.1", "1.6-rc.2", true},
        {"1.5.1", "99999999999999999999.0", true},
        {"1.5.0", "1.5.0b1", false},
        {"1.5.0b1", "1.5.0", true},
        {"1.5.0b1", "1.5.0b2", true},
        {"1.5.0b2", "1.5.0b10", true},
        {"1.5.0b1", "1.5.0a3", false},
        {"1.5.0a3", "1.5.0beta", true},
        {"1.5.0beta2", "1.5.0rc1", true},
        {"1.5.0rc1", "1.5.0", true},
        {"1.5.0b1", "1.5.0B1", false},
        // Not versions: never offered, whatever they begin with.
        {"1.5.1", "", false},
        {"1.5.1", "2.0<b>x</b>", false},
        {"1.5.1", "2.0/../..", false},
        {"1.5.1", "2.0 beta", false},
        {"1.5.1", "2.0-1", false},
        {"1.5.1", "2.0x1", false},
        {"1.5.1", "2..0", false},
        {"1.5.1", ".2", false},
        {"1.5.1", "2.0\n", false},
        {"1.5.1", "v2.0", false},
        {"1.5.1", "latest", false},
        {"1.5.1", "2.0000000000000000000000000000000000000000000000000000000000000000", false},
        {"junk", "2.0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNewerVersion(QString::fromLatin1(c.offered), QString::fromLatin1(c.running)), c.offeredAsUpdate)
            << c.running << " offered " << c.offered;
}

TEST(UpdateRules, OnlyHttpsOrThisMachineWhenATestServesTheList)
{
    const QUrl local(QStringLiteral("http://127.0.0.1:8000/u.plist"));
    EXPECT_TRUE(isAllowedUpdateUrl(QUrl(QStringLiteral("https://example.org/u.plist"))));
    EXPECT_FALSE(isAllowedUpdateUrl(local));   // a redirect from the real list may not go here
    {
        ScopedVariable feed(UpdateFeedVariable, "http://127.0.0.1:8000/update.plist");
        EXPECT_TRUE(isAllowedUpdateUrl(local));
        EXPECT_TRUE(isAllowedUpdateUrl(QUrl(QStringLiteral("http://localhost/u.plist"))));
        EXPECT_TRUE(isAllowedUpdateUrl(QUrl(QStringLiteral("http://[::1]:8000/u.plist"))));
        EXPECT_FALSE(isAllowedUpdateUrl(QUrl(QStringLiteral("http://example.org/u.plist"))));
        EXPECT_FALSE(isAllowedUpdateUrl(QUrl(QStringLiteral("ftp://127.0.0.1/u.plist"))));
        EXPECT_FALSE(isAllowedUpdateUrl(QUrl(QStringLiteral("file:///tmp/u.plist"))));
    }
    {
        ScopedVariable mirror(UpdateFeedVariable, "https://mirror.example.org/update.plist");
        EXPECT_FALSE(isAllowedUpdateUrl(local));
    }
}

TEST(UpdateRules, TheDownloadIsBoundedByTheAnnouncedSizeAndAHardCap)
{
    EXPECT_EQ(UpdateDownload::limitFor(1000), 1000 + UpdateDownload::SizeMargin);
    EXPECT_EQ(UpdateDownload::limitFor(-1), UpdateDownload::HardCap);
    EXPECT_EQ(UpdateDownload::limitFor(UpdateDownload::HardCap * 4), UpdateDownload::HardCap);
    // A size near the largest number is bounded by the cap, not carried past it.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    for (const qint64 announced : {largest, largest - UpdateDownload::SizeMargin + 1, largest - 1})
        EXPECT_EQ(UpdateDownload::limitFor(announced), UpdateDownload::HardCap) << announced;
}

TEST(UpdateRules, UnpackingStopsAtItsSizeCap)
{
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("big.tar.gz"));
    // Two files under the cap each, over it together; the second stops it.
    writeFile(archive, tarOf({{"Vekanto/bin/vekanto", QByteArray(600 * 1024, 'a')},
                              {"Vekanto/share/b", QByteArray(600 * 1024, 'b')}}));
    QString error;
    EXPECT_FALSE(extractUpdateArchive(archive, folder.filePath(QStringLiteral("out")), &error, 1 << 20));
    EXPECT_TRUE(error.contains(QStringLiteral("more than 1 MB"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("out"))));
    EXPECT_TRUE(extractUpdateArchive(archive, folder.filePath(QStringLiteral("out")), &error, 2 << 20));
}

TEST(UpdateRules, HostileArchivesAreRefusedAndLeaveNothing)
{
    QTemporaryDir folder;
    const std::vector<std::vector<ArchiveEntry>> hostile = {
        {{"Vekanto/bin/vekanto", "new"}, {"../escaped", "x"}},
        {{"/tmp/absolute-vekanto-test", "x"}},
        {{"Vekanto/bin/vekanto", "/bin/sh", true}},
        {{"Vekanto/a/../../escaped", "x"}},
    };
    for (size_t i = 0; i < hostile.size(); ++i) {
        const QString archive = folder.filePath(QStringLiteral("hostile%1.tar.gz").arg(i));
        writeFile(archive, tarOf(hostile[i]));
        const QString target = folder.filePath(QStringLiteral("out%1").arg(i));
        QString error;
        EXPECT_FALSE(extractUpdateArchive(archive, target, &error)) << i;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(target)) << i;
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("escaped"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolute-vekanto-test")));
    QString error;
    writeFile(folder.filePath(QStringLiteral("junk.tar.gz")), "not an archive at all");
    EXPECT_FALSE(extractUpdateArchive(folder.filePath(QStringLiteral("junk.tar.gz")),
                                      folder.filePath(QStringLiteral("junk")), &error));
}

TEST(UpdateRules, TheRelaunchScriptWaitsForTheProgramThenStartsTheNewOne)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("started"));
    const QString standIn = folder.filePath(QStringLiteral("vekanto"));
    writeFile(standIn, "#!/bin/sh\necho started > \"" + marker.toUtf8() + "\"\n");
    QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess program;   // stands for the running program
    program.start(QStringLiteral("sleep"), {QStringLiteral("1")});
    ASSERT_TRUE(program.waitForStarted());
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LAUNCH_PATH"), standIn);
    environment.insert(QStringLiteral("VEK_PARENT_PID"), QString::number(program.processId()));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), relaunchScript()});
    ASSERT_TRUE(script.waitForFinished(5000));   // it goes to the background at once
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(marker));   // the program still runs
    ASSERT_TRUE(program.waitForFinished(5000));
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(marker) && waited.elapsed() < 5000)
        QTest::qWait(50);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

// The replacement in a child process killed after its n-th step (a file written beside its
// place, or a rename), for every n; the next start (the settling) must give back the old
// install, byte for byte, without the folders the update made and with the user's own
// (an empty one too), and leave the other files alone. Past the last step the journal is
// done, and the settling keeps the new install.
TEST(UpdateRules, AKillAtAnyStepOfTheReplacementLeavesTheOldProgram)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("prefix")), newRoot = folder.filePath(QStringLiteral("new"));
    const FileTree next = joined(newInstall(),
                                 {{QStringLiteral("share/vekanto/brushes/round/tip.txt"), "in new folders"}});
    writeInstall(newRoot, next);
    const auto install = [&] {
        QDir(root).removeRecursively();
        writeInstall(root, OldInstall);
        writeFiles(root, ForeignFiles);
        QDir().mkpath(root + QStringLiteral("/share/vekanto/mine"));
    };
    install();
    const FileTree before = snapshot(root);
    const QStringList foldersBefore = foldersBelow(root);
    int steps = 0;
    QString error;
    ASSERT_EQ(replaceInstalledFiles(root, newRoot, &error, [&] { ++steps; }), ReplaceOutcome::Replaced)
        << error.toStdString();
    EXPECT_EQ(steps, 11);   // 5 files written, 6 renames
    for (int killedAfter = 1; killedAfter <= steps; ++killedAfter) {
        SCOPED_TRACE(killedAfter);
        install();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int done = 0;
            QString childError;
            replaceInstalledFiles(root, newRoot, &childError, [&] {
                if (++done == killedAfter)
                    raise(SIGKILL);
            });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Until the program itself is replaced, the old one is the one that starts.
        if (killedAfter < steps) {
            EXPECT_EQ(fileContents(root + QStringLiteral("/bin/vekanto")), "old program");
        }
        settleInterruptedUpdate(root);
        EXPECT_EQ(snapshot(root), before);
        EXPECT_EQ(foldersBelow(root), foldersBefore);
    }
    // Done and settled: the new install and the other files, nothing kept aside.
    install();
    ASSERT_EQ(replaceInstalledFiles(root, newRoot, &error), ReplaceOutcome::Replaced);
    EXPECT_EQ(fileContents(root + QStringLiteral("/bin/vekanto.vekanto-old")),
              "old program");   // until the new one starts
    settleInterruptedUpdate(root);
    EXPECT_EQ(snapshot(root), joined(withList(next), ForeignFiles));
}

// A journal the program cannot read names nothing it may touch: it stays, and no update runs
// over it.
TEST(UpdateRules, AnUnreadableJournalIsLeftAloneAndHoldsBackTheNextUpdate)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("prefix")), newRoot = folder.filePath(QStringLiteral("new"));
    writeInstall(root, OldInstall);
    writeFiles(root, ForeignFiles);
    writeFile(root + QStringLiteral("/bin/vekanto.vekanto-old"), "whose?");
    writeInstall(newRoot, newInstall());
    for (const QByteArray &journal : {QByteArray("state replaced\nremove ../../outside\n"), QByteArray("garbage")}) {
        writeFile(updateJournalPath(root), journal);
        const FileTree before = snapshot(root);
        settleInterruptedUpdate(root);
        EXPECT_EQ(snapshot(root), before);
        QString error;
        EXPECT_EQ(replaceInstalledFiles(root, newRoot, &error), ReplaceOutcome::Refused);
        EXPECT_TRUE(error.contains(QStringLiteral("unfinished"))) << error.toStdString();
        EXPECT_EQ(snapshot(root), before);
    }
}

class Updater : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Each test downloads into a temporary folder of its own, so that tests running side
        // by side do not see each other's downloads.
        QDir().mkpath(path(QStringLiteral("tmp")));
        tmp = std::make_unique<ScopedVariable>("TMPDIR", path(QStringLiteral("tmp")).toLocal8Bit());
        dialogs.questionAnswers = std::deque<int>(10, 0);
        server = std::make_unique<LocalHttpServer>();   // needs the application's event loop
        feed = std::make_unique<ScopedVariable>(UpdateFeedVariable,
                                                server->url(QStringLiteral("/update.plist")).toEncoded());
        checker = std::make_unique<VekVersionChecker>(controller->preferences());
        checker->setTerminator([this] {
            ++terminated;
            return true;
        });
        // The program installed in a per-user prefix it shares with other programs' files
        // and the user's data.
        root = path(QStringLiteral("prefix"));
        writeInstall(root, OldInstall);
        writeFiles(root, ForeignFiles);
        checker->setInstallRoot(root);
        checker->setKeptArchiveFolder(path(QStringLiteral("Downloads")));
    }
    void TearDown() override
    {
        checker.reset();
        feed.reset();
        server.reset();
        tmp.reset();
        ShellTest::TearDown();
    }
    void offer(const QString &version, const QByteArray &archive, bool withDownload = true, qint64 size = -1)
    {
        server->bodies[QStringLiteral("/update.plist")] = updateList(
            version, withDownload ? server->url(QStringLiteral("/Vekanto.tar.gz")) : QUrl(), archive, size);
        server->bodies[QStringLiteral("/Vekanto.tar.gz")] = archive;
    }
    QByteArray newArchive(bool compressed = true)
    {
        return archiveOf(newInstall(), path(QStringLiteral("staged")), compressed);
    }
    // Checks, downloads, and waits for the question or alert that ends it (the n-th of the
    // test); questions are answered "OK" (or "Restart") unless the test says otherwise.
    void update(int questions = 1)
    {
        checker->checkNewVersion(true);
        ASSERT_TRUE(checker->offer());
        checker->downloadNewVersion();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.questions.size() + dialogs.alerts.size(), questions, 10000);
    }
    QDateTime nextDate() { return controller->preferences().lastStatesForKey(QStringLiteral("nextDate")).dateValue(); }
    QStringList leftDownloads() const
    {
        return QDir(path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<ScopedVariable> tmp, feed;
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<VekVersionChecker> checker;
    QString root;
    int terminated = 0;
};

TEST_F(Updater, TheListAddressComesFromTheVariableThenThePreference)
{
    EXPECT_EQ(checker->updateListUrl(), server->url(QStringLiteral("/update.plist")));
    VekPreferences &preferences = controller->preferences();
    const QUrl mirror(QStringLiteral("https://mirror.example.org/vekanto/update.plist"));
    preferences.updateUserPreferences(QStringLiteral("prefs"), QLatin1String(UpdateFeedPreference),
                                      PropertyList::fromString(mirror.toString()));
    EXPECT_EQ(VekVersionChecker(preferences).updateListUrl(), server->url(QStringLiteral("/update.plist")));
    feed.reset();
    EXPECT_EQ(VekVersionChecker(preferences).updateListUrl(), mirror);
    preferences.updateUserPreferences(QStringLiteral("prefs"), QLatin1String(UpdateFeedPreference), PropertyList());
    EXPECT_EQ(VekVersionChecker(preferences).updateListUrl(), VekVersionChecker::defaultUpdateListUrl());
}

TEST_F(Updater, TheAskedCheckReportsNewerSameOlderAndFailures)
{
    offer(QStringLiteral("v.1.5.1"), "x");
    checker->checkNewVersion(true);
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Your Vekanto is up to date.|No update is available for now."));
    EXPECT_FALSE(checker->offer());
    const QDateTime after = nextDate();
    EXPECT_GT(after, QDateTime::currentDateTimeUtc().addDays(27));

    // Older versions, however they are written, are no update.
    for (const QString &older : {QStringLiteral("1.4.9"), QStringLiteral("1.5"), QStringLiteral("1.5.0b1")}) {
        offer(older, "x");
        checker->checkNewVersion(true);
        EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Your Vekanto is up to date.|No update is available for now."))
            << older.toStdString();
        EXPECT_FALSE(checker->offer());
        EXPECT_FALSE(checker->isVisible());
    }
    EXPECT_EQ(dialogs.alerts.size(), 4);

    offer(QStringLiteral("1.6"), "x");
    checker->checkNewVersion(true);
    ASSERT_TRUE(checker->offer());
    EXPECT_EQ(checker->offer()->version, QStringLiteral("1.6"));
    EXPECT_TRUE(checker->isVisible());
    EXPECT_TRUE(checker->downloadButton().isEnabled());
    EXPECT_EQ(dialogs.alerts.size(), 4);

    // A version that does not read as one is not offered: the list could not be read.
    checker->hide();
    offer(QStringLiteral("2.0 final"), "x");
    checker->checkNewVersion(true);
    EXPECT_FALSE(checker->offer());
    EXPECT_FALSE(checker->isVisible());
    EXPECT_TRUE(dialogs.alerts.last().endsWith(QStringLiteral("could not be read. Please try again later.")));
    offer(QStringLiteral("1.6"), "x");

    // A failed fetch and a list without a version: reported, and the next date stays.
    controller->preferences().updateLastStates(PropertyList(), QStringLiteral("nextDate"));
    checker->setUpdateListUrl(server->url(QStringLiteral("/missing.plist")));
    checker->checkNewVersion(true);
    EXPECT_TRUE(dialogs.alerts.last().startsWith(QStringLiteral("The version check was unsuccessful.|")));
    server->bodies[QStringLiteral("/empty.plist")] = xmlPropertyListData(PropertyList::dictionary());
    checker->setUpdateListUrl(server->url(QStringLiteral("/empty.plist")));
    checker->checkNewVersion(true);
    EXPECT_TRUE(dialogs.alerts.last().endsWith(QStringLiteral("could not be read. Please try again later.")));
    EXPECT_FALSE(nextDate().isValid());
    // A list that redirects elsewhere is not read there; to this server it is.
    server->redirects[QStringLiteral("/moved.plist")] = QUrl(QStringLiteral("http://example.invalid/update.plist"));
    checker->setUpdateListUrl(server->url(QStringLiteral("/moved.plist")));
    checker->checkNewVersion(true);
    EXPECT_TRUE(dialogs.alerts.last().startsWith(QStringLiteral("The version check was unsuccessful.|")));
    server->redirects[QStringLiteral("/moved.plist")] = server->url(QStringLiteral("/update.plist"));
    checker->checkNewVersion(true);
    EXPECT_TRUE(checker->offer());
    // Plain HTTP to another machine is never fetched.
    const int requests = server->requests;
    checker->setUpdateListUrl(QUrl(QStringLiteral("http://example.invalid/update.plist")));
    checker->checkNewVersion(false);
    EXPECT_EQ(server->requests, requests);
}

TEST_F(Updater, TheAutomaticCheckRunsOnAThreadAndShowsOnlyANewerVersion)
{
    controller->preferences().updateUserPreferences(QStringLiteral("prefs"), QStringLiteral("autoCheck"),
                                                    PropertyList::fromInt(1));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        controller->preferences().updateLastStates(PropertyList(), QStringLiteral("nextDate"));
        ASSERT_TRUE(checker->automaticCheckIsDue());
        const bool newer = round % 2 == 1;
        offer(newer ? QStringLiteral("1.5.2") : QStringLiteral("1.5.1"), "x");
        checker->hide();
        QSignalSpy done(checker.get(), &VekVersionChecker::backgroundCheckDone);
        checker->checkInBackground();
        ASSERT_TRUE(done.wait(10000));
        EXPECT_EQ(checker->isVisible(), newer);
        EXPECT_FALSE(checker->automaticCheckIsDue());   // a month ahead
    }
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    // Unreachable: nothing shown, the date left as it was.
    controller->preferences().updateLastStates(PropertyList(), QStringLiteral("nextDate"));
    checker->setUpdateListUrl(QUrl(QStringLiteral("http://127.0.0.1:1/update.plist")));
    QSignalSpy done(checker.get(), &VekVersionChecker::backgroundCheckDone);
    checker->checkInBackground();
    ASSERT_TRUE(done.wait(30000));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_TRUE(checker->automaticCheckIsDue());
}

TEST_F(Updater, WithoutADownloadAddressTheButtonIsDisabled)
{
    offer(QStringLiteral("1.6"), "x", false);
    checker->checkNewVersion(true);
    ASSERT_TRUE(checker->offer());
    EXPECT_FALSE(checker->downloadButton().isEnabled());
}

TEST_F(Updater, ReplacesOnlyItsOwnFilesAndKeepsTheOldOnesUntilTheNewProgramStarts)
{
    offer(QStringLiteral("1.6"), newArchive());
    QSignalSpy progress(checker.get(), &VekVersionChecker::downloadProgressed);
    dialogs.questionAnswers = {1};   // "Just Quit"
    update();
    EXPECT_EQ(terminated, 1);
    ASSERT_GE(progress.size(), 1);
    const qint64 size = server->bodies[QStringLiteral("/Vekanto.tar.gz")].size();
    EXPECT_EQ(progress.last().at(0).toLongLong(), size);
    EXPECT_EQ(progress.last().at(1).toLongLong(), size);
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Update successfully completed.")});
    EXPECT_EQ(fileContents(root + QStringLiteral("/bin/vekanto")), "new program");
    // The old files wait beside the new ones until the new program starts.
    EXPECT_EQ(fileContents(root + QStringLiteral("/bin/vekanto.vekanto-old")), "old program");
    EXPECT_EQ(fileContents(root + QStringLiteral("/share/vekanto/help/dropped.txt.vekanto-old")),
              "only in the old version");
    settleInterruptedUpdate(root);
    EXPECT_EQ(snapshot(root), joined(withList(newInstall()), ForeignFiles));
    EXPECT_TRUE(leftDownloads().isEmpty());
}

// The install is not what its list says, or the new version would write over a file that is
// not ours: nothing under the prefix changes, and the download is kept for the user, beside
// (never over) a file of the same name.
TEST_F(Updater, AnInstallItCannotVouchForKeepsTheDownloadAndChangesNothing)
{
    const QByteArray archive = newArchive();
    offer(QStringLiteral("1.6"), archive);
    const QString downloads = path(QStringLiteral("Downloads"));
    writeFile(downloads + QStringLiteral("/Vekanto-1.6.tar.gz"), "the user's own file");
    const struct {
        const char *name;
        std::function<void()> spoil;
        const char *reason;
    } cases[] = {
        {"no list", [&] { QFile::remove(installedFilesListPath(root)); }, "is missing"},
        {"damaged list", [&] { writeFile(installedFilesListPath(root), "not a list\n"); }, "is damaged"},
        {"a file changed since the install",
         [&] { writeFile(root + QStringLiteral("/bin/vekanto-metadata"), "edited"); },
         "bin/vekanto-metadata is not the file the install wrote"},
        {"a listed file gone", [&] { QFile::remove(root + QStringLiteral("/share/vekanto/help/readme.html")); },
         "readme.html is not the file the install wrote"},
        {"a file of the user's where the new version adds one",
         [&] { writeFile(root + QStringLiteral("/share/vekanto/help/added.txt"), "mine"); },
         "added.txt is not Vekanto's own file"},
    };
    int kept = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        writeInstall(root, OldInstall);
        writeFiles(root, ForeignFiles);
        c.spoil();
        const FileTree before = snapshot(root);
        dialogs.alerts.clear();
        update();
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.questions.isEmpty());
        const QString alert = dialogs.alerts.front();
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Vekanto cannot update itself here.|"))) << alert.toStdString();
        EXPECT_TRUE(alert.contains(QLatin1String(c.reason))) << alert.toStdString();
        const QString keptArchive = downloads + QStringLiteral("/Vekanto-1.6 %1.tar.gz").arg(++kept);
        EXPECT_TRUE(alert.contains(keptArchive)) << alert.toStdString();
        EXPECT_EQ(fileContents(keptArchive), archive);
        EXPECT_EQ(snapshot(root), before);
        EXPECT_EQ(terminated, 0);
        EXPECT_TRUE(leftDownloads().isEmpty());
    }
    EXPECT_EQ(fileContents(downloads + QStringLiteral("/Vekanto-1.6.tar.gz")), "the user's own file");
}

// A download that cannot be installed is kept under the name the program gives it (the
// product, the version and the archive's own extension) whatever the address ends in, and
// beside a file of that name: never over it, never through a link.
TEST_F(Updater, AKeptDownloadIsNamedByTheProgramNotByItsAddress)
{
    const QByteArray compressed = newArchive(), uncompressed = newArchive(false);
    const QString downloads = path(QStringLiteral("Downloads")), linkTarget = path(QStringLiteral("linked.txt"));
    const FileTree usersFiles = {{QStringLiteral("Vekanto-1.6.tar.gz"), "the user's file"},
                                 {QStringLiteral("Vekanto-1.6 2.tar.gz"), "another of the user's"}};
    const struct {
        const char *address;
        QByteArray archive;
        std::function<void()> prepare;
        const char *kept;
    } cases[] = {
        {"/.profile", compressed, [] {}, "Vekanto-1.6.tar.gz"},
        {"/updates/../.bashrc", compressed, [] {}, "Vekanto-1.6.tar.gz"},
        {"/", compressed, [] {}, "Vekanto-1.6.tar.gz"},
        {"/updates/", compressed, [] {}, "Vekanto-1.6.tar.gz"},
        {"/Vekanto-1.6.zip", uncompressed, [] {}, "Vekanto-1.6.tar"},
        {"/Vekanto-1.6.tar.gz", compressed, [&] { writeFiles(downloads, usersFiles); }, "Vekanto-1.6 3.tar.gz"},
        {"/Vekanto-1.6.tar.gz", compressed,
         [&] {
             QDir().mkpath(downloads);
             QFile::link(linkTarget, downloads + QStringLiteral("/Vekanto-1.6.tar.gz"));
         },
         "Vekanto-1.6 2.tar.gz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        QDir(downloads).removeRecursively();
        QDir().mkpath(downloads);
        c.prepare();
        const QStringList before = QDir(downloads).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        QDir(root).removeRecursively();
        writeInstall(root, OldInstall);
        QFile::remove(installedFilesListPath(root));   // an install it cannot vouch for
        const QString address = QString::fromLatin1(c.address);
        server->bodies[QStringLiteral("/update.plist")] = updateList(QStringLiteral("1.6"), server->url(address),
                                                                     c.archive);
        server->bodies[address] = c.archive;
        server->bodies[QUrl(address).adjusted(QUrl::NormalizePathSegments).path()] = c.archive;
        dialogs.alerts.clear();
        update();
        ASSERT_EQ(dialogs.alerts.size(), 1);
        const QString kept = downloads + QLatin1Char('/') + QLatin1String(c.kept);
        EXPECT_TRUE(dialogs.alerts.front().contains(kept)) << dialogs.alerts.front().toStdString();
        EXPECT_EQ(fileContents(kept), c.archive);
        QStringList expected = before;
        expected << QLatin1String(c.kept);
        expected.sort();
        EXPECT_EQ(QDir(downloads).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), expected);
        for (const auto &[name, contents] : usersFiles) {
            const QString usersFile = downloads + QLatin1Char('/') + name;
            if (before.contains(name) && !QFileInfo(usersFile).isSymLink()) {
                EXPECT_EQ(fileContents(usersFile), contents);
            }
        }
        EXPECT_FALSE(QFileInfo::exists(linkTarget));
        for (const char *dotFile : {".profile", ".bashrc"}) {
            EXPECT_FALSE(QFileInfo::exists(downloads + QLatin1Char('/') + QLatin1String(dotFile)));
            EXPECT_FALSE(QFileInfo::exists(path(QLatin1String(dotFile))));
        }
        EXPECT_TRUE(leftDownloads().isEmpty());
    }
}

// What a server says reaches the user as it is written, through the real message boxes and
// the panel: the reason phrase of a failed download, the address a refused redirect named,
// the offered version. Read as markup it would be drawn, and an image in it loaded from the
// file it names (a FIFO blocks the program, /dev/zero fills its memory).
TEST_F(Updater, WhatTheServerSaysIsShownAsWritten)
{
    struct ShownLabel {
        QString text;
        Qt::TextFormat format;
    };
    QList<ShownLabel> boxes;   // the message boxes' texts, each closed with its first button
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        boxes.push_back({label->text(), label->textFormat()});
        QAbstractButton *first = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
        first->click();
    });
    poll.start();
    setDocumentDialogs(nullptr);
    const QString image = path(QStringLiteral("picture.png"));
    writeFile(image, "not really a picture");
    const QByteArray reason = "<b>Busy</b> <img src=\"" + image.toUtf8() + "\">";
    const QString redirect = QStringLiteral("http://example.invalid/a&lt;b&gt;c&amp;d.tar.gz");
    const struct {
        const char *name;
        QString version;
        std::function<void()> serve;
        bool download;
        QString shown;   // text that must reach the user as written; empty when the offer is refused
    } cases[] = {
        {"reason phrase", QStringLiteral("1.6"),
         [&] { server->failures[QStringLiteral("/Vekanto.tar.gz")] = "503 " + reason; }, true,
         QString::fromUtf8(reason)},
        {"refused redirect", QStringLiteral("1.6"),
         [&] { server->redirects[QStringLiteral("/Vekanto.tar.gz")] = QUrl(redirect); }, true, redirect},
        {"version", QStringLiteral("1.6"), [] {}, false, QStringLiteral("Vekanto v.1.6")},
        {"version with markup", QStringLiteral("1.6<b>x</b>"), [] {}, false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->failures.clear();
        server->redirects.clear();
        offer(c.version, "x");
        c.serve();
        boxes.clear();
        checker->hide();
        checker->checkNewVersion(true);
        if (c.download) {
            ASSERT_TRUE(checker->offer());
            checker->downloadNewVersion();
            QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        }
        QList<ShownLabel> shown = boxes;
        for (const QLabel *label : checker->findChildren<QLabel *>())
            if (label->isVisible())
                shown.push_back({label->text(), label->textFormat()});
        if (!c.shown.isEmpty()) {
            const auto showing = std::find_if(shown.begin(), shown.end(),
                                              [&](const ShownLabel &label) { return label.text.contains(c.shown); });
            ASSERT_NE(showing, shown.end());
            EXPECT_EQ(showing->format, Qt::PlainText) << showing->text.toStdString();
        } else {
            EXPECT_FALSE(checker->isVisible());
        }
        for (const ShownLabel &label : shown) {
            if (label.text.contains(QLatin1Char('<')) || label.text.contains(QLatin1Char('&'))) {
                EXPECT_EQ(label.format, Qt::PlainText) << label.text.toStdString();
            }
        }
    }
}

// A reason of 100 KB from the server makes no box larger than the screen: the box's title is
// cut, and the whole reason is in a body that scrolls.
TEST_F(Updater, AHugeReasonIsCutInTheTitleAndScrolledInTheBody)
{
    struct Shown {
        QString title;
        QSize size;
        QString body;
        bool scrolls = false;
    };
    std::optional<Shown> shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const auto *body = box->findChild<QPlainTextEdit *>();
        shown = Shown{box->windowTitle(), box->size(), body ? body->toPlainText() : QString(),
                      body && body->isVisible() && body->verticalScrollBar()->maximum() > 0};
        box->buttons().value(0)->click();
    });
    poll.start();
    setDocumentDialogs(nullptr);
    // A word longer than any screen, then many short ones.
    const QByteArray reason = QByteArray(30000, 'w') + QByteArray(" busy").repeated(14000);
    server->failures[QStringLiteral("/Vekanto.tar.gz")] = "503 " + reason;
    offer(QStringLiteral("1.6"), "x");
    checker->checkNewVersion(true);
    ASSERT_TRUE(checker->offer());
    checker->downloadNewVersion();
    QTRY_VERIFY_WITH_TIMEOUT(shown.has_value(), 10000);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(shown->title.size(), 101);
    EXPECT_LE(shown->size.width(), screen.width());
    EXPECT_LE(shown->size.height(), screen.height());
    EXPECT_TRUE(shown->body.contains(QString::fromLatin1(reason)));
    EXPECT_TRUE(shown->scrolls);
}

TEST_F(Updater, AWrongChecksumOrAHostileArchiveInstallsNothing)
{
    const FileTree before = snapshot(root);
    offer(QStringLiteral("1.6"), newArchive());
    server->bodies[QStringLiteral("/Vekanto.tar.gz")] = tarOf({{"Vekanto/bin/vekanto", "tampered"}});
    update();
    EXPECT_EQ(dialogs.questions.front(), QStringLiteral("Error by downloading"));

    const QByteArray hostile = tarOf({{"Vekanto/bin/vekanto", "new"}, {"../../escaped", "x"}});
    offer(QStringLiteral("1.6"), hostile);
    update(2);
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("Error by extracting"));

    // An archive without its list of files is damaged, not installed.
    offer(QStringLiteral("1.6"), tarOf({{"Vekanto/bin/vekanto", "new"}}));
    update(3);
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("Error by installing"));

    EXPECT_EQ(snapshot(root), before);
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(leftDownloads().isEmpty());
}

// A download larger than the list announced stops, with or without a length from the
// server; a redirect is followed only to an allowed address.
TEST_F(Updater, TheDownloadStopsAtItsBoundAndAtARedirectElsewhere)
{
    const FileTree before = snapshot(root);
    const QByteArray archive = newArchive(false);
    const qint64 announced = archive.size() - UpdateDownload::SizeMargin - 1;
    ASSERT_GT(announced, 0);
    offer(QStringLiteral("1.6"), archive, true, announced);
    update();
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("The download is larger than the update list says."));
    server->unsized.insert(QStringLiteral("/Vekanto.tar.gz"));
    update(2);
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("The download is larger than the update list says."));

    offer(QStringLiteral("1.6"), archive);
    server->redirects[QStringLiteral("/Vekanto.tar.gz")] = QUrl(
        QStringLiteral("http://example.invalid/Vekanto.tar.gz"));
    update(3);
    EXPECT_EQ(
        dialogs.questions.back(),
        QStringLiteral("The download was sent on to http://example.invalid/Vekanto.tar.gz, which is not allowed."));
    EXPECT_EQ(snapshot(root), before);
    EXPECT_TRUE(leftDownloads().isEmpty());

    // To this machine's test server the redirect is followed, and the update installs.
    server->bodies[QStringLiteral("/mirror/Vekanto.tar.gz")] = archive;
    server->redirects[QStringLiteral("/Vekanto.tar.gz")] = server->url(QStringLiteral("/mirror/Vekanto.tar.gz"));
    dialogs.questionAnswers = {1};   // "Just Quit"
    update(4);
    EXPECT_EQ(dialogs.questions.back(), QStringLiteral("Update successfully completed."));
    EXPECT_EQ(fileContents(root + QStringLiteral("/bin/vekanto")), "new program");
}

TEST_F(Updater, ACancelledDownloadLeavesNothing)
{
    const FileTree before = snapshot(root);
    offer(QStringLiteral("1.6"), newArchive());
    checker->checkNewVersion(true);
    checker->downloadNewVersion();
    EXPECT_TRUE(checker->isDownloading());
    checker->cancelUpdate();
    EXPECT_FALSE(checker->isDownloading());
    EXPECT_FALSE(checker->progressWindow().isVisible());
    QTest::qWait(200);
    EXPECT_TRUE(leftDownloads().isEmpty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(snapshot(root), before);
}

// A download that meets a full disk says so, and changes nothing.
TEST_F(Updater, AFullDiskUnderTheDownloadIsNamedAsTheCause)
{
    const FileTree before = snapshot(root);
    offer(QStringLiteral("1.6"), newArchive());
    const auto shown = onFullDisk(
        path(QStringLiteral("tmp")), [] {},
        [&] {
            update();
            return dialogs.questions.value(0).toUtf8();
        });
    if (!shown)
        GTEST_SKIP() << "no private mount here";
    EXPECT_TRUE(shown->contains("is full")) << shown->constData();
    EXPECT_EQ(snapshot(root), before);
    EXPECT_EQ(terminated, 0);
}

// Answers as the scripted dialogs do, after running the event loop a while as a modal dialog
// does while it waits for the user: signals that come late arrive then.
class WaitingDialogs : public ScriptedDialogs {
public:
    int askQuestion(QWidget *parent, const QString &title, const QString &message, const QStringList &buttons) override
    {
        QTest::qWait(300);
        return ScriptedDialogs::askQuestion(parent, title, message, buttons);
    }
};

// A download sent on through a chain of redirects (relative and absolute addresses) is
// fetched once at each hop and installs; a chain of more than five hops ends with a message.
TEST_F(Updater, RedirectChainsAreFollowedOneRequestPerHopUpToFive)
{
    WaitingDialogs waiting;
    setDocumentDialogs(&waiting);
    const QByteArray archive = newArchive();
    for (int hops = 1; hops <= 6; ++hops) {
        SCOPED_TRACE(hops);
        QDir(root).removeRecursively();
        writeInstall(root, OldInstall);
        writeFiles(root, ForeignFiles);
        const FileTree before = snapshot(root);
        offer(QStringLiteral("1.6"), archive);
        server->redirects.clear();
        QString from = QStringLiteral("/Vekanto.tar.gz");
        for (int hop = 1; hop <= hops; ++hop) {
            const QString to = hop == hops ? QStringLiteral("/final/Vekanto.tar.gz")
                                           : QStringLiteral("/hop%1").arg(hop);
            server->redirects[from] = hop % 2 ? QUrl(to) : server->url(to);
            from = to;
        }
        server->bodies[QStringLiteral("/final/Vekanto.tar.gz")] = archive;
        waiting.questions.clear();
        waiting.questionAnswers = {hops <= UpdateRequest::MaxRedirects ? 1 : 0};   // "Just Quit", or "OK"
        checker->checkNewVersion(true);
        const int requests = server->requests;
        checker->downloadNewVersion();
        QTRY_COMPARE_WITH_TIMEOUT(waiting.questions.size(), 1, 10000);
        QTest::qWait(100);
        EXPECT_EQ(server->requests - requests, std::min(hops, UpdateRequest::MaxRedirects) + 1);
        if (hops <= UpdateRequest::MaxRedirects) {
            EXPECT_EQ(waiting.questions.front(), QStringLiteral("Update successfully completed."));
            EXPECT_EQ(fileContents(root + QStringLiteral("/bin/vekanto")), "new program");
        } else {
            EXPECT_EQ(waiting.questions.front(), QStringLiteral("The download was sent on more than 5 times."));
            EXPECT_EQ(snapshot(root), before);
        }
        EXPECT_TRUE(leftDownloads().isEmpty());
    }
    setDocumentDialogs(&dialogs);
}

// The update list is read only up to its cap, with or without a length from the server;
// release notes of one long word just under it show at once, cut.
TEST_F(Updater, TheListStopsAtItsCapAndLongNotesShowAtOnce)
{
    const QString overCap(MaxUpdateListSize + 130 * 1024, QLatin1Char('x'));
    for (bool sized : {true, false}) {
        SCOPED_TRACE(sized);
        server->bodies[QStringLiteral("/update.plist")] = updateList(QStringLiteral("1.6"), QUrl(), "x", -1, overCap);
        if (!sized)
            server->unsized.insert(QStringLiteral("/update.plist"));
        dialogs.alerts.clear();
        checker->checkNewVersion(true);
        EXPECT_FALSE(checker->offer());
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.alerts.front().startsWith(QStringLiteral("The version check was unsuccessful.|")));
    }
    const QString notes(900 * 1024, QLatin1Char('y'));
    server->bodies[QStringLiteral("/update.plist")] = updateList(QStringLiteral("1.6"), QUrl(), "x", -1, notes);
    QElapsedTimer shown;
    shown.start();
    checker->checkNewVersion(true);
    QCoreApplication::processEvents();
    EXPECT_LT(shown.elapsed(), 3000);
    ASSERT_TRUE(checker->offer());
    EXPECT_TRUE(checker->isVisible());
    const QString shownNotes = checker->notes().toPlainText();
    EXPECT_TRUE(shownNotes.startsWith(QStringLiteral("yyyy")));
    EXPECT_LE(shownNotes.size(), VekVersionChecker::MaxShownNotes + 1);
}

// A folder of the prefix that the user made a link to elsewhere: an update that would add a
// file there, or a list of installed files that names one there (as an earlier update may
// have written), changes nothing on either side of the link, and keeps the download.
TEST_F(Updater, NothingIsWrittenRenamedOrRemovedThroughALinkedFolder)
{
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("theirs.txt")), "the user's file elsewhere");
    FileTree withLinkedFile = newInstall();
    withLinkedFile[QStringLiteral("share/outside-link/new.txt")] = "would go through the link";
    const struct {
        const char *name;
        FileTree offered;
        std::function<void()> spoil;
        const char *reason;
    } cases[] = {
        {"the new version adds a file below the link", withLinkedFile, [] {}, "share/outside-link/new.txt"},
        {"the list names a file below the link", newInstall(),
         [&] {
             writeFile(elsewhere.filePath(QStringLiteral("listed.txt")), "listed");
             writeFile(installedFilesListPath(root),
                       fileContents(installedFilesListPath(root))
                           + QCryptographicHash::hash("listed", QCryptographicHash::Sha256).toHex()
                           + "  share/outside-link/listed.txt\n");
         },
         "share/outside-link/listed.txt lies behind a link"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        writeInstall(root, OldInstall);
        writeFiles(root, ForeignFiles);
        ASSERT_TRUE(QFile::link(elsewhere.path(), root + QStringLiteral("/share/outside-link")));
        c.spoil();
        const FileTree before = snapshot(root), outside = snapshot(elsewhere.path());
        offer(QStringLiteral("1.6"), archiveOf(c.offered, path(QStringLiteral("staged"))));
        dialogs.alerts.clear();
        update();
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.alerts.front().startsWith(QStringLiteral("Vekanto cannot update itself here.|")))
            << dialogs.alerts.front().toStdString();
        EXPECT_TRUE(dialogs.alerts.front().contains(QLatin1String(c.reason))) << dialogs.alerts.front().toStdString();
        EXPECT_EQ(snapshot(root), before);
        EXPECT_EQ(snapshot(elsewhere.path()), outside);
        EXPECT_EQ(terminated, 0);
    }
}

class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl &url) { opened << url; }

public:
    QList<QUrl> opened;
};

TEST_F(Updater, AProgramOfTheSystemsFoldersOffersTheHomePage)
{
    UrlRecorder pages;
    checker->setInstallRoot(QStringLiteral("/usr"));
    offer(QStringLiteral("1.6"), newArchive());
    checker->checkNewVersion(true);
    EXPECT_EQ(checker->downloadButton().text(), QStringLiteral("Visit Home Page"));
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &pages, "open");
    checker->downloadNewVersion();   // nothing is downloaded: the home page opens
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(pages.opened, QList<QUrl>{VekVersionChecker::homePageUrl()});
    EXPECT_FALSE(checker->isDownloading());
    EXPECT_FALSE(canInstallInPlace(QStringLiteral("/usr/local")));
    EXPECT_TRUE(canInstallInPlace(root));
}

}   // namespace

#include "tests/support/gtest_waits.h"
#include "updater_test.moc"
