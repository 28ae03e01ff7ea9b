// Tests that a whole-file write replaces the file only with complete, non-empty bytes.
#include "platform/foundation/file_writing.h"
#include "platform/foundation/interrupted_writes.h"
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A name that leads to anything but a regular file is refused, said, and left as it is (the
// window's Export and Save write through these too): replacing a device or FIFO with a
// file would cut it from what reads it.
TEST(WriteWholeFile, WhatIsNotARegularFileIsRefusedAndLeftAsItIs)
{
    struct Case {
        const char *name;
        std::function<bool(const QString &folder, const QString &path)> make;
        const char *kind;
    };
    const auto makeDevice = [](const QString &path) {   // the null device, made here
        return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    };
    const Case cases[] = {
        {"FIFO",
         [](const QString &, const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0; },
         "a FIFO"},
        {"device", [&](const QString &, const QString &path) { return makeDevice(path); }, "a device"},
        {"link to a device",
         [&](const QString &folder, const QString &path) {
             return makeDevice(folder + QStringLiteral("/node")) && QFile::link(folder + QStringLiteral("/node"), path);
         },
         "a device"},
        {"folder", [](const QString &, const QString &path) { return QDir().mkdir(path); }, "a folder"},
    };
    for (const Writer &writer : writers)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("out.pdf"));
            if (!c.make(folder.path(), path))
                GTEST_SKIP() << "cannot make a " << c.name << " here";
            struct stat before {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
            QString error;
            EXPECT_FALSE(writer.write(path, "bytes", &error));
            EXPECT_TRUE(error.contains(QStringLiteral("it is %1, not a regular file").arg(QLatin1String(c.kind))))
                << qPrintable(error);
            EXPECT_TRUE(error.contains(path)) << qPrintable(error);
            struct stat after {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_rdev, before.st_rdev);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_FALSE(QDir(folder.path())
                             .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                             .join(' ')
                             .contains(QStringLiteral(".part-")));
        }
}

// While a file is written in pieces nothing shows beside it (where the file system makes
// unnamed files), so that not even a killed program leaves a part; committed, it is the
// only file there.
TEST(WriteWholeFile, AFileBeingWrittenHasNoNameUntilItIsComplete)
{
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a file" : "a new file");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.png"));
        if (existing) {
            ASSERT_TRUE(writeWholeFile(path, "earlier"));
        }
        const int probe = ::open(QFile::encodeName(folder.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
        if (probe < 0)
            GTEST_SKIP() << "no unnamed files on this file system";
        ::close(probe);
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        ReplacingFile file(path, FileSync::Cached);
        ASSERT_TRUE(file.create(nullptr));
        EXPECT_EQ(file.write("the new picture"), 15);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
        QString error;
        EXPECT_TRUE(file.commit(&error)) << qPrintable(error);
        EXPECT_EQ(contentsOf(path), QByteArray("the new picture"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.png")});
    }
}

// Started under nohup, or in the background of a script, this process gets SIGINT or SIGHUP
// ignored, and the removal leaves an ignored signal to the program: the signals are set to
// their defaults before any test makes the removal's handler.
const bool endingSignalsAtDefaults = [] {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            ::signal(signalNumber, SIG_DFL);
    }
    return true;
}();

// A named temporary file is removed when the program is ended by SIGINT, SIGTERM or SIGHUP,
// and the program still ends by the signal; once given up it is not.
TEST(RemovedOnInterrupt, TheFileGoesWithTheProgramEndedBySignal)
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QTemporaryDir folder;
        const QByteArray kept = QFile::encodeName(folder.filePath(QStringLiteral("out.png.part-kept")));
        const QByteArray released = QFile::encodeName(folder.filePath(QStringLiteral("out.png.part-released")));
        ASSERT_TRUE(writeWholeFile(QString::fromUtf8(kept), "part"));
        ASSERT_TRUE(writeWholeFile(QString::fromUtf8(released), "part"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            {
                RemovedOnInterrupt givenUp(released);
            }
            RemovedOnInterrupt removal(kept);
            ::raise(signalNumber);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);
        EXPECT_NE(::access(kept.constData(), F_OK), 0);
        EXPECT_EQ(::access(released.constData(), F_OK), 0);
    }
}

}   // namespace
