// The thumbnailer as a file manager runs it (the Exec line of its entry) and the metadata
// printer, on documents, on damaged files and on files that are none.
#include "platform/foundation/plist_text_format.h"
#include "tests/export/export_fixture.h"
#include "tests/plugins/plugin_fixture.h"
#include "tests/support/machine_load.h"

#include "platform/foundation/archiving.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>

#include <sys/stat.h>

using namespace pluginfixture;

namespace {

// The entry's Exec line with %s, %i and %o filled in, as a file manager runs it.
ProgramRun runThumbnailerEntry(int size, const QByteArray &input, const QByteArray &output)
{
    // Reads the entry as an INI file and checks its TryExec and MimeType first, so an entry that
    // names another program or omits the document type fails here rather than in a later run.
    QSettings entry(QStringLiteral(VEK_THUMBNAILER_ENTRY), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Thumbnailer Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("TryExec")).toString(), QStringLiteral("vekanto-thumbnailer"));
    EXPECT_TRUE(entry.value(QStringLiteral("MimeType")).toString().contains(QStringLiteral("application/x-vekanto")));
    // The Exec line is split as a shell would quote it; its program word is checked and dropped,
    // and the build's VEK_THUMBNAILER is run with the rest.
    QStringList words = QProcess::splitCommand(entry.value(QStringLiteral("Exec")).toString());
    EXPECT_EQ(words.takeFirst(), QStringLiteral("vekanto-thumbnailer"));
    std::vector<QByteArray> arguments;
    // Only whole-word placeholders are replaced: for an Exec such as "vekanto-thumbnailer -s %s %i
    // %o" and size 128, the arguments become -s, 128, the input path and the output path, the
    // paths passed as raw bytes.
    for (const QString &word : words)
        arguments.push_back(word == QLatin1String("%s")   ? QByteArray::number(size)
                            : word == QLatin1String("%i") ? input
                            : word == QLatin1String("%o") ? output
                                                          : word.toUtf8());
    return runProgram(VEK_THUMBNAILER, arguments);
}

// Joins the folder, in the file system's encoding, with a name given as bytes, so names that are
// not valid UTF-8 reach the programs unchanged.
QByteArray inDir(const QTemporaryDir &dir, const QByteArray &name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

// True when the file at the raw byte path can be read whole; used to check that a failing run left
// no output behind.
bool exists(const QByteArray &path)
{
    return readWholeFileAtNativePath(path.constData()).has_value();
}

}   // namespace

TEST(HostPrograms, TheThumbnailerEntryWritesAThumbnailOfTheAskedSize)
{
    QTemporaryDir dir;
    auto document = pagesDocument(2);
    const QString input = written(*document, dir, QStringLiteral("doc.vek"));
    const QString output = dir.filePath(QStringLiteral("thumb.png"));
    const ProgramRun result = runThumbnailerEntry(128, QFile::encodeName(input), QFile::encodeName(output));
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    const QImage thumbnail(output);
    EXPECT_EQ(thumbnail.size(), QSize(128, 64));
    EXPECT_EQ(thumbnail.pixel(16, 16), qRgb(255, 0, 0));

    // With --preview the same program writes a PDF to the second path; only that it exits 0 and
    // writes something is checked.
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    EXPECT_EQ(runProgram(VEK_THUMBNAILER, {"--preview", QFile::encodeName(input), QFile::encodeName(pdf)}).exitCode, 0);
    EXPECT_TRUE(QFile(pdf).size() > 0);
}

TEST(HostPrograms, NamesThatAreNotUtf8AreReadAndWrittenAsTheyAre)
{
    QTemporaryDir dir;
    auto document = pagesDocument(1);
    document->setTitle(QStringLiteral("Plans"));
    // The document is copied to a name holding Latin-1 bytes and the thumbnail goes to a name with
    // a Latin-1 é; RemovedAtEnd deletes both files when the test ends.
    const RemovedAtEnd latin1Name(copiedToLatin1Name(written(*document, dir, QStringLiteral("doc.vek")), dir));
    const RemovedAtEnd thumbnailName(inDir(dir, "th\xe9.png"));
    const QByteArray &input = latin1Name.path, &output = thumbnailName.path;
    const ProgramRun thumbnail = runThumbnailerEntry(64, input, output);
    EXPECT_EQ(thumbnail.exitCode, 0) << thumbnail.err.constData();
    // The output is read back by its byte path and must decode as an image.
    EXPECT_FALSE(QImage::fromData(readWholeFileAtNativePath(output.constData()).value_or("")).isNull());

    const ProgramRun metadata = runProgram(VEK_METADATA, {input});
    EXPECT_EQ(metadata.exitCode, 0) << metadata.err.constData();
    // The name's bytes that are not UTF-8 (a Latin-1 é, 0xff) are kept as \udcXX escapes.
    EXPECT_EQ(metadata.out, "{\"file\":\"" + QFile::encodeName(dir.path())
                                + "/caf\\udce9 \\udcff.vek\",\"kMDItemTitle\":\"Plans\"}\n");
    const ProgramRun utf8 = runProgram(VEK_METADATA, {inDir(dir, "doc.vek")});
    // A UTF-8 name is printed as it is; only the start is compared because the title key follows.
    EXPECT_TRUE(utf8.out.startsWith("{\"file\":\"" + QFile::encodeName(dir.path()) + "/doc.vek\","))
        << utf8.out.constData();
}

TEST(HostPrograms, FilesThatAreNoDocumentsOrDamagedFailWithAMessageAndNoOutput)
{
    QTemporaryDir dir;
    auto document = pagesDocument(1);
    document->setAuthor(QStringLiteral("Ada"));
    // The false and true forms of dataOfDocument give the two encodings whose first halves make
    // the truncated cases.
    const QByteArray archive = document->dataOfDocument(false), text = document->dataOfDocument(true);
    // Files that open like nothing a document starts with are "not a Vekanto document"; those that
    // open like one (a lone brace, a cut archive or text form, or a signature with nothing usable
    // after it) are "damaged".
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty.vek", "", "not a Vekanto document"},
        {"words.vek", "just some words", "not a Vekanto document"},
        {"random.vek", QByteArray::fromHex("8f3a00c1d2e4f5a6b7c8d9e0f1a2b3c4d5e6f7081928374655647382"),
         "not a Vekanto document"},
        {"brace.vek", "{", "damaged"},
        {"truncated.vek", archive.left(archive.size() / 2), "damaged"},
        {"truncated-text.vek", text.left(text.size() / 2), "damaged"},
        {"signature-only.vek", QByteArrayLiteral("\x04\x0bstreamtyped\x81\xe8\x03"), "damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray input = QFile::encodeName(writtenBytes(c.bytes, dir, c.name));
        const QByteArray output = inDir(dir, "out.png");
        const ProgramRun thumbnail = runThumbnailerEntry(64, input, output);
        // The thumbnailer may fail with any non-zero status; the metadata printer must use 1.
        EXPECT_NE(thumbnail.exitCode, 0);
        EXPECT_TRUE(thumbnail.err.contains(c.name) && thumbnail.err.contains(c.reason)) << thumbnail.err.constData();
        // A refused input must leave no output file, not even an empty one.
        EXPECT_FALSE(exists(output));

        const ProgramRun metadata = runProgram(VEK_METADATA, {input});
        EXPECT_EQ(metadata.exitCode, 1);
        EXPECT_TRUE(metadata.out.isEmpty());
        EXPECT_TRUE(metadata.err.contains(c.name) && metadata.err.contains(c.reason)) << metadata.err.constData();
    }
    EXPECT_NE(runProgram(VEK_THUMBNAILER, {"only-one-argument"}).exitCode, 0);
}

// A FIFO or a folder is refused at once with a message naming it, never waited on.
TEST(HostPrograms, WhatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QByteArray fifo = inDir(dir, "pipe.vek");
    // Opening a FIFO for reading waits for a writer that never comes, so a program that opened the
    // input before checking its type would hang; the 20 second bound below, covering both runs
    // together, catches that.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const QByteArray folder = inDir(dir, "folder.vek");
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
    const QByteArray output = inDir(dir, "out.png");
    for (const auto &[input, kind] : {std::pair{fifo, "a FIFO"}, std::pair{folder, "a folder"}}) {
        SCOPED_TRACE(kind);
        QElapsedTimer clock;
        clock.start();
        const ProgramRun thumbnail = runThumbnailerEntry(64, input, output);
        const ProgramRun metadata = runProgram(VEK_METADATA, {input});
        EXPECT_LT(clock.elapsed(), 20000);
        for (const ProgramRun &run : {thumbnail, metadata}) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.isEmpty());
            // The message must carry the path, the phrase and the kind, a FIFO or a folder.
            EXPECT_TRUE(run.err.contains(input) && run.err.contains("not a regular file") && run.err.contains(kind))
                << run.err.constData();
        }
        EXPECT_FALSE(exists(output));
    }
}

// A large file whose first bytes are no document's (nothing like one, or a document's
// signature and then zeros) is refused from those bytes alone: the plug-ins in a host and both
// tools answer at once, holding little memory, and never read the rest (500 MB, none of it on
// disk).
TEST(HostPrograms, ALargeFileThatDoesNotStartAsADocumentIsRefusedWithoutReadingIt)
{
    QTemporaryDir dir;
    const QByteArray output = inDir(dir, "out.png");
    const QByteArray hostOutput = QFile::encodeName(dir.path());
    // For the plug-in host the arguments are PLUGIN_DIR, one thread, one round and OUT_DIR, then
    // the file; its refusal is the "no PNG thumbnail" message, the first check it fails, since it
    // prints only its first failure.
    const struct {
        const char *name;
        QByteArray program;
        std::vector<QByteArray> arguments;   // the file is added last, or before OUTPUT
        bool fileBeforeOutput;
        const char *refusal;
    } runs[] = {
        {"the plug-ins in a host",
         VEK_PLUGIN_HOSTS "/plugin_c_host",
         {VEK_PLUGIN_DIR, "1", "1", hostOutput},
         false,
         "no PNG thumbnail"},
        {"thumbnail", VEK_THUMBNAILER, {"-s", "64"}, true, "not a Vekanto document"},
        {"preview", VEK_THUMBNAILER, {"--preview"}, true, "not a Vekanto document"},
        {"metadata", VEK_METADATA, {}, false, "not a Vekanto document"},
    };
    // 500 << 20 bytes is 500 MiB, 524288000 bytes.
    constexpr qint64 fileBytes = qint64(500) << 20;
    // The starts are one byte like nothing a document opens with, a signature with its last letter
    // changed, the signature itself and an opening brace; after each the file holds only zeros.
    for (const QByteArray &start :
         {QByteArray("x"), QByteArray("\x04\x0bstreamtypes"), QByteArray("\x04\x0bstreamtyped"), QByteArray("{")}) {
        const QString path = writtenBytes(start, dir, QStringLiteral("large.vek"));
        ASSERT_TRUE(QFile::resize(path, fileBytes));   // a hole: nothing more is written
        const QByteArray input = QFile::encodeName(path);
        for (const auto &run : runs) {
            SCOPED_TRACE(std::string(run.name) + ", starting with " + start.toHex().constData());
            std::vector<QByteArray> arguments = run.arguments;
            arguments.push_back(input);
            if (run.fileBeforeOutput)
                arguments.push_back(output);
            // The CPU bound is taken before the run, from a 1500 ms budget handed to the helper
            // for this build and machine.
            const qint64 bound = boundInThisBuildOnThisMachine(1500);
            const ProgramRun result = runProgram(run.program, arguments);
            EXPECT_EQ(result.exitCode, 1) << result.err.constData();
            EXPECT_TRUE(result.err.contains(run.refusal)) << result.err.constData();
            // CPU time and peak memory, the latter under half the file, show the program read no
            // more than the opening bytes.
            EXPECT_LT(result.cpuMilliseconds, bound);
            EXPECT_LT(result.peakBytes, fileBytes / 2) << result.peakBytes / (1 << 20) << " MB";
            // out.png is never an argument of the host run, whose output is the folder, so this
            // check matters for the thumbnailer runs.
            EXPECT_FALSE(exists(output));
        }
    }
}

TEST(HostPrograms, AStoredPreviewThatIsNotAPdfIsNotWrittenAsOne)
{
    QTemporaryDir dir;
    auto document = pagesDocument(1);
    // Each pass writes the dictionary as a text property list with qloption set to 1 and a
    // different stored pdfdata, replacing the previous one.
    PropertyList dictionary = document->vekDocumentDictionaryForObjects(document->objects(), std::nullopt, true);
    dictionary.insert(QStringLiteral("qloption"), PropertyList::fromInt(1));
    // One stored value is a PNG signature and the other opens with a PDF header but is cut short;
    // both must be refused as not a PDF, with no output.
    for (const QByteArray &stored : {QByteArray("\x89PNG\r\n\x1a\n not a pdf"), QByteArray("%PDF-1.4 cut short")}) {
        SCOPED_TRACE(stored.constData());
        dictionary.insert(QStringLiteral("pdfdata"), PropertyList::fromData(stored));
        const QByteArray input = QFile::encodeName(writtenBytes(textPropertyListData(dictionary), dir, "s.vek"));
        const QByteArray output = inDir(dir, "preview.pdf");
        const ProgramRun run = runProgram(VEK_THUMBNAILER, {"--preview", input, output});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("s.vek") && run.err.contains("not a PDF")) << run.err.constData();
        EXPECT_FALSE(exists(output));
    }
}

TEST(HostPrograms, TheMetadataPrinterGivesOneJsonObjectPerFile)
{
    QTemporaryDir dir;
    auto document = pagesDocument(1);
    document->setAuthor(QStringLiteral("Ada"));
    document->setKeywords(QStringLiteral("red, green"));
    const QString archive = written(*document, dir, QStringLiteral("a.vek"));
    // The same document is written in its archive form and, through the fourth argument, its text
    // form; a third document has no author or keywords.
    const QString text = written(*document, dir, QStringLiteral("t.vek"), true);
    const QString plain = written(*pagesDocument(1), dir, QStringLiteral("p.vek"));
    const ProgramRun result = runProgram(
        VEK_METADATA, {QFile::encodeName(archive), QFile::encodeName(text), QFile::encodeName(plain)});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    // The first two lines belong to the files with metadata; the keywords string "red, green"
    // comes back as two array entries.
    for (const QByteArray &line : lines.mid(0, 2)) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        EXPECT_EQ(object.value("kMDItemAuthors").toArray(), QJsonArray({"Ada"}));
        EXPECT_EQ(object.value("kMDItemKeywords").toArray(), QJsonArray({"red", "green"}));
        EXPECT_FALSE(object.contains("kMDItemTitle"));
    }
    // A document without metadata is a document all the same.
    EXPECT_EQ(QJsonDocument::fromJson(lines[2]).object(), QJsonObject({{"file", plain}}));

    // The good files are printed, the bad one named, and the status tells.
    const ProgramRun mixed = runProgram(
        VEK_METADATA, {QFile::encodeName(writtenBytes("plain words", dir, "w.txt")), QFile::encodeName(archive)});
    // One file is not a document, so the status is 1, yet the good file's line is still printed:
    // one newline in all.
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_TRUE(mixed.err.contains("w.txt"));
    EXPECT_EQ(mixed.out.count('\n'), 1);
}

// A stored thumbnail that fits is the file, byte for byte; one in another format becomes a
// PNG of the same picture.
TEST(HostPrograms, TheThumbnailerWritesAStoredPngThatFitsAsItIs)
{
    QTemporaryDir dir;
    // A flat 60 by 40 picture is stored once as PNG and once as BMP.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(qRgb(20, 200, 40));
    for (const char *format : {"PNG", "BMP"}) {
        SCOPED_TRACE(format);
        QByteArray stored;
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, format));
        // The document's archive is read back as a dictionary, thumbdata is set to the stored
        // bytes and the dictionary is archived again.
        PropertyList dictionary = VekDocument::vekDocumentDictionaryFromData(pagesDocument(1)->dataOfDocument(false),
                                                                             nullptr);
        dictionary.insert(QStringLiteral("thumbdata"), PropertyList::fromData(stored));
        const QString input = writtenBytes(*archivedDataWithRootObject(dictionary).value, dir,
                                           QStringLiteral("stored.vek"));
        const QString output = dir.filePath(QStringLiteral("thumb.png"));
        const ProgramRun result = runProgram(VEK_THUMBNAILER,
                                             {"-s", "128", QFile::encodeName(input), QFile::encodeName(output)});
        ASSERT_EQ(result.exitCode, 0) << result.err.constData();
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Only a stored PNG is copied byte for byte; a BMP is re-encoded, so both are also checked
        // by their pixels after conversion to the picture's format.
        if (QByteArray(format) == "PNG") {
            EXPECT_EQ(bytes, stored);
        }
        EXPECT_TRUE(bytes.startsWith("\x89PNG"));
        EXPECT_EQ(QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32), picture);
    }
}

// A stored PNG is not decoded when it fits, so its chunks' lengths and checksums are what
// tell a damaged one: it is refused, not written.
TEST(HostPrograms, AStoredPngThatIsDamagedIsRefused)
{
    QTemporaryDir dir;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(qRgb(20, 200, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    QByteArray flipped = png;
    // One bit of the byte six past the start of the first IDAT tag, the third byte of that chunk's
    // data, is flipped, so the chunk's checksum no longer matches; the other input drops the last
    // 20 bytes, cutting into the final chunks.
    flipped[png.indexOf("IDAT") + 6] = char(flipped[png.indexOf("IDAT") + 6] ^ 0x10);
    for (const QByteArray &stored : {png.left(png.size() - 20), flipped}) {
        PropertyList dictionary = VekDocument::vekDocumentDictionaryFromData(pagesDocument(1)->dataOfDocument(false),
                                                                             nullptr);
        dictionary.insert(QStringLiteral("thumbdata"), PropertyList::fromData(stored));
        const QString input = writtenBytes(*archivedDataWithRootObject(dictionary).value, dir, QStringLiteral("d.vek"));
        const QByteArray output = inDir(dir, "thumb.png");
        const ProgramRun result = runProgram(VEK_THUMBNAILER, {"-s", "128", QFile::encodeName(input), output});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains("d.vek") && result.err.contains("damaged")) << result.err.constData();
        EXPECT_FALSE(exists(output));
    }
}

// Poppler, QPDF and the libraries they bring are loaded for a document with PDF in it, not
// for every thumbnail (the loader's own log tells which libraries it looked for).
TEST(HostPrograms, ThePdfLibrariesAreLoadedOnlyForADocumentWithPdf)
{
    QTemporaryDir dir;
    exportfixture::Document withBackground;
    const struct {
        QString input;
        bool loadsPdf;
    } cases[] = {
        {written(*pagesDocument(2), dir, QStringLiteral("plain.vek")), false},
        {written(withBackground.doc, dir, QStringLiteral("background.vek")), true},
    };
    // LD_DEBUG=libs makes the glibc dynamic loader log each library it searches for to standard
    // error, which the child inherits; it is unset after the loop.
    qputenv("LD_DEBUG", "libs");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const ProgramRun run = runProgram(VEK_THUMBNAILER,
                                          {"-s", "64", QFile::encodeName(c.input), inDir(dir, "t.png")});
        EXPECT_EQ(run.exitCode, 0);
        // The preview library is loaded in both cases, poppler and qpdf only when the document
        // holds PDF.
        EXPECT_TRUE(run.err.contains("libVekantoPreview.so"));
        EXPECT_EQ(run.err.contains("libpoppler"), c.loadsPdf);
        EXPECT_EQ(run.err.contains("libqpdf"), c.loadsPdf);
    }
    qunsetenv("LD_DEBUG");
}
