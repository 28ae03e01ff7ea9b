// Tests that a whole-file write replaces the file only with complete, non-empty bytes.
#include "platform/foundation/file_writing.h"
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

// The two names of the one writer, a file named as text and by its bytes, and the file
// written in pieces (as exports stream theirs) without waiting for the disk.
struct Writer {
    const char *name;
    std::function<bool(const QString &path, const QByteArray &bytes, QString *error)> write;
};
const Writer writers[] = {
    {"named as text",
     [](const QString &path, const QByteArray &bytes, QString *error) { return writeWholeFile(path, bytes, error); }},
    {"named by bytes",
     [](const QString &path, const QByteArray &bytes, QString *error) {
         return writeWholeFileAtNativePath(QFile::encodeName(path), bytes, error);
     }},
    {"in pieces",
     [](const QString &path, const QByteArray &bytes, QString *error) {
         ReplacingFile file(path, FileSync::Cached);
         if (!file.create(error))
             return false;
         for (qsizetype at = 0; at < bytes.size(); at += 4096)
             file.write(bytes.mid(at, 4096));
         return file.commit(error);
     }},
};

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WriteWholeFile, ReplacesTheFileWithTheBytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.bin"));
    ASSERT_TRUE(writeWholeFile(path, "first version"));
    QString error;
    EXPECT_TRUE(writeWholeFile(path, "second", &error));
    EXPECT_EQ(contentsOf(path), QByteArray("second"));
}

TEST(WriteWholeFile, FailuresLeaveThePreviousFileAndTellWhy)
{
    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.bin"));
        ASSERT_TRUE(writeWholeFile(path, "kept"));

        QString error;
        EXPECT_FALSE(writer.write(path, QByteArray(), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(contentsOf(path), QByteArray("kept"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.bin")});

        error.clear();
        EXPECT_FALSE(writer.write(folder.filePath(QStringLiteral("missing/out.bin")), "bytes", &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(writer.write(folder.filePath(QStringLiteral("missing/out.bin")), "bytes", nullptr));
    }
}

// A file written in pieces and dropped before its commit leaves the earlier file and
// nothing beside it.
TEST(WriteWholeFile, AFileDroppedUncommittedLeavesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    ASSERT_TRUE(writeWholeFile(path, "earlier"));
    {
        ReplacingFile file(path, FileSync::Cached);
        ASSERT_TRUE(file.create(nullptr));
        EXPECT_EQ(file.write("half of it"), 10);
    }
    EXPECT_EQ(contentsOf(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.png")});
}

TEST(WriteWholeFile, AFullDiskIsSaidAndNamesTheFile)
{
    // A small write and one larger than a write buffer; each keeps the file as it was and
    // leaves nothing beside it, whichever name the file is written by.
    for (const Writer &writer : writers)
        for (const qsizetype size : {qsizetype(10), qsizetype(200000)}) {
            SCOPED_TRACE(std::string(writer.name) + ", " + std::to_string(size) + " bytes");
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("kept.vek"));
            const auto answer = onFullDisk(
                folder.path(), [&] { writer.write(path, "earlier contents", nullptr); },
                [&] {
                    QString error;
                    const bool written = writer.write(path, QByteArray(size, 'x'), &error);
                    return QByteArray(written ? "written" : "failed") + '\n' + contentsOf(path) + '\n' + error.toUtf8()
                           + '\n' + QDir(folder.path()).entryList(QDir::Files).join(' ').toUtf8();
                });
            if (!answer)
                GTEST_SKIP() << "no private mount here";
            const QList<QByteArray> lines = answer->split('\n');
            ASSERT_EQ(lines.size(), 4);
            EXPECT_EQ(lines[0], "failed");
            EXPECT_EQ(lines[1], "earlier contents");
            EXPECT_EQ(QString::fromUtf8(lines[2]),
                      QStringLiteral("The disk is full: \"%1\" could not be saved. The file "
                                     "keeps its earlier contents.")
                          .arg(path));
            EXPECT_EQ(lines[3], "filler kept.vek");
        }
}

TEST(WriteWholeFile, ALinkedFileIsWrittenWhereTheLinkPointsAndKeepsItsPermissions)
{
    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("private.txt"));
        const QString link = folder.filePath(QStringLiteral("link.txt"));
        ASSERT_TRUE(writer.write(target, "first", nullptr));
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(QFile::link(target, link));
        QString error;
        EXPECT_TRUE(writer.write(link, "second", &error)) << qPrintable(error);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(contentsOf(target), QByteArray("second"));
        EXPECT_EQ(QFile::permissions(target),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // A new file gets what the user's umask leaves of read and write for all.
        const QString fresh = folder.filePath(QStringLiteral("fresh.txt"));
        const mode_t mask = ::umask(022);
        ::umask(mask);
        ASSERT_TRUE(writer.write(fresh, "new", nullptr));
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    }
}

}   // namespace
