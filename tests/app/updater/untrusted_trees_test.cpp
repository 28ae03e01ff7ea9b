// The updater's file work against what it must not trust: a sparse archive whose block map
// steps back, a folder of the install swapped for a link while the update writes, and what a
// killed program left behind (its download, a journal cut short while it was written).
#include "tests/app/updater/install_tree.h"

#include "app/updater/file_replacement.h"
#include "app/updater/update_files.h"

#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct SparseBlock {
    qint64 offset;
    qint64 size;
};

// A tar field of `width` bytes: the value in octal, NUL-ended.
void putOctal(QByteArray &header, int at, int width, qint64 value)
{
    const QByteArray digits = QByteArray::number(value, 8).rightJustified(width - 1, '0');
    header.replace(at, width, digits + '\0');
}

// A tar of one old-style sparse file (at most four blocks, each filled with its own letter)
// of `realSize` bytes: its block map is written as given, in whatever order.
QByteArray sparseTar(const QByteArray &name, const std::vector<SparseBlock> &blocks, qint64 realSize)
{
    QByteArray header(512, '\0'), data;
    header.replace(0, name.size(), name);
    putOctal(header, 100, 8, 0644);
    putOctal(header, 108, 8, 0);
    putOctal(header, 116, 8, 0);
    putOctal(header, 136, 12, 0);
    header[156] = 'S';
    header.replace(257, 8, QByteArray("ustar  \0", 8));
    for (size_t i = 0; i < blocks.size(); ++i) {
        putOctal(header, 386 + int(i) * 24, 12, blocks[i].offset);
        putOctal(header, 398 + int(i) * 24, 12, blocks[i].size);
        data += QByteArray(blocks[i].size, char('a' + i));
    }
    putOctal(header, 483, 12, realSize);
    putOctal(header, 124, 12, data.size());
    header.replace(148, 8, QByteArray(8, ' '));
    unsigned sum = 0;
    for (char c : header)
        sum += static_cast<unsigned char>(c);
    header.replace(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    data += QByteArray((512 - data.size() % 512) % 512, '\0');
    return header + data + QByteArray(1024, '\0');
}

TEST(UntrustedTrees, ASparseBlockMapCannotWriteMoreThanTheUnpackingCap)
{
    QTemporaryDir folder;
    const qint64 cap = 60 << 10;
    const QString out = folder.filePath(QStringLiteral("out"));
    QString error;
    // Blocks that step back over what is written: 64 KiB written for a 48 KiB file.
    const QString steppingBack = folder.filePath(QStringLiteral("back.tar"));
    writeFile(steppingBack,
              sparseTar("Vekanto/bin/vekanto",
                        {{32 << 10, 16 << 10}, {0, 16 << 10}, {32 << 10, 16 << 10}, {0, 16 << 10}}, 48 << 10));
    EXPECT_FALSE(extractUpdateArchive(steppingBack, out, &error, cap));
    EXPECT_TRUE(error.contains(QStringLiteral("more than"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // A sparse file that fits unpacks with its hole.
    const QString holed = folder.filePath(QStringLiteral("holed.tar"));
    writeFile(holed, sparseTar("Vekanto/bin/vekanto", {{0, 4 << 10}, {40 << 10, 8 << 10}}, 48 << 10));
    ASSERT_TRUE(extractUpdateArchive(holed, out, &error, cap)) << error.toStdString();
    EXPECT_EQ(fileContents(out + QStringLiteral("/Vekanto/bin/vekanto")),
              QByteArray(4 << 10, 'a') + QByteArray(36 << 10, '\0') + QByteArray(8 << 10, 'b'));
}

// A folder of the install turned into a link to elsewhere after the update checked it: the
// files written next go nowhere, and nothing outside the prefix is written.
TEST(UntrustedTrees, AFolderSwappedForALinkWhileTheUpdateWritesIsNeverWrittenThrough)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("prefix")), newRoot = folder.filePath(QStringLiteral("new")),
                  elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    writeInstall(root, {{QStringLiteral("bin/vekanto"), "old program"},
                        {QStringLiteral("share/vekanto/help/a.html"), "old a"},
                        {QStringLiteral("share/vekanto/help/b.html"), "old b"}});
    writeInstall(newRoot, {{QStringLiteral("bin/vekanto"), "new program"},
                           {QStringLiteral("share/vekanto/help/a.html"), "new a"},
                           {QStringLiteral("share/vekanto/help/b.html"), "new b"}});
    QDir().mkpath(elsewhere);
    int steps = 0;
    QString error;
    const ReplaceOutcome outcome = replaceInstalledFiles(root, newRoot, &error, [&] {
        // After the first file is written beside its place, the help folder moves away and a
        // link to it takes its name.
        if (++steps == 1) {
            ASSERT_TRUE(
                QDir().rename(root + QStringLiteral("/share/vekanto/help"), elsewhere + QStringLiteral("/help")));
            ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/help"), root + QStringLiteral("/share/vekanto/help")));
        }
    });
    EXPECT_EQ(outcome, ReplaceOutcome::Failed) << error.toStdString();
    EXPECT_EQ(fileContents(root + QStringLiteral("/bin/vekanto")), "old program");
    FileTree outside = snapshot(elsewhere);
    outside.erase(QStringLiteral("help/a.html.vekanto-new"));   // written before the folder moved
    EXPECT_EQ(outside, (FileTree{{QStringLiteral("help/a.html"), "old a"}, {QStringLiteral("help/b.html"), "old b"}}));
}

// A program killed while it downloaded leaves its download folder; the next start removes
// it, but never the folder of a program still downloading, nor a link of that name.
TEST(UntrustedTrees, TheDownloadOfAKilledProgramGoesAtTheNextStartAndARunningOnesStays)
{
    QTemporaryDir folder, elsewhere;
    ScopedVariable temporary("TMPDIR", folder.path().toLocal8Bit());
    DownloadFolder running;
    ASSERT_FALSE(running.path().isEmpty());
    writeFile(running.path() + QStringLiteral("/vekanto.tar"), "arriving");
    writeFile(elsewhere.filePath(QStringLiteral("keep.txt")), "not ours");
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.filePath(QStringLiteral("vekanto-update-link"))));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DownloadFolder killed;
        QFile part(killed.path() + QStringLiteral("/vekanto.tar"));
        if (part.open(QIODevice::WriteOnly))
            part.write(QByteArray(1 << 20, 'x'));
        part.close();
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto downloads = [&] {
        return QDir(folder.path()).entryList({QStringLiteral("vekanto-update-*")}, QDir::AllEntries | QDir::System);
    };
    ASSERT_EQ(downloads().size(), 3);
    removeAbandonedDownloadFolders();
    EXPECT_EQ(downloads(), QStringList({QFileInfo(running.path()).fileName(), QStringLiteral("vekanto-update-link")}));
    EXPECT_EQ(fileContents(running.path() + QStringLiteral("/vekanto.tar")), "arriving");
    EXPECT_EQ(fileContents(elsewhere.filePath(QStringLiteral("keep.txt"))), "not ours");
}

// A kill while the journal was written leaves its new bytes beside it: the next start
// removes them, and nothing else.
TEST(UntrustedTrees, AJournalCutShortWhileWrittenGoesAtTheNextStart)
{
    QTemporaryDir folder;
    const QString root = folder.path();
    writeInstall(root, {{QStringLiteral("bin/vekanto"), "program"}});
    writeFile(root + QStringLiteral("/share/vekanto/my-notes.txt"), "the user's");
    const FileTree before = snapshot(root);
    writeFile(updateJournalPath(root) + QStringLiteral(".part-1x2y3z"), "state stag");
    settleInterruptedUpdate(root);
    EXPECT_EQ(snapshot(root), before);
}

}   // namespace
