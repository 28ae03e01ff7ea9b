// The metadata importer on documents in both stored forms and on files that are none.
#include "platform/foundation/plist_text_format.h"
#include "tests/plugins/plugin_fixture.h"

#include <sys/stat.h>

using namespace pluginfixture;

TEST(MetadataImporter, HandsOverTheDocumentsMetadataFromEitherStoredForm)
{
    QTemporaryDir dir;
    auto document = pagesDocument(1);
    document->setAuthor(QStringLiteral("Ada"));
    document->setTitle(QStringLiteral("Plans"));
    document->setSubject(QStringLiteral("Gardens"));
    document->setCopyright(QStringLiteral("© Ada"));
    document->setKeywords(QStringLiteral("red, green"));
    const QString archive = written(*document, dir, QStringLiteral("d.vek"));
    const QString text = written(*document, dir, QStringLiteral("t.vek"), true);
    // Also under a name that is not UTF-8, which reaches the importer as the bytes it is.
    const RemovedAtEnd latin1Name(copiedToLatin1Name(archive, dir));
    for (const QByteArray &path : {QFile::encodeName(archive), QFile::encodeName(text), latin1Name.path}) {
        SCOPED_TRACE(path.constData());
        bool returned = false;
        const auto found = importAttributes(path, &returned);
        EXPECT_TRUE(returned);
        const std::map<QString, QString> expected = {
            {"kMDItemAuthors", "Ada"},
            {"kMDItemTitle", "Plans"},
            {"kMDItemSubject", "Gardens"},
            {"kMDItemCopyright", "© Ada"},
            {"kMDItemKeywords", "red|green"}};   // split at the comma, the blank dropped
        EXPECT_EQ(found, expected);
    }
}

// A document without usable metadata is imported (nothing added); anything that is no
// readable document is answered with failure, so that the host can tell.
TEST(MetadataImporter, DocumentsWithoutUsableMetadataAddNothingAndOtherFilesFail)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.vek")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const struct {
        const char *name;
        QByteArray bytes;   // written to a file; none: the path is used as it is
        std::map<QString, QString> expected;
        bool succeeds;
        QByteArray path = {};
    } cases[] = {
        {"no metainfo", "{objects = ();}", {}, true},
        {"not strings",
         "{metainfo = {author = (a, b); title = T; keywords = {k = v;};};}",
         {{"kMDItemTitle", "T"}},
         true},
        {"empty keywords", "{metainfo = {keywords = \"\";};}", {{"kMDItemKeywords", ""}}, true},
        {"one brace", "{", {}, false},   // read as an archive, which it is not
        {"garbage", QByteArrayLiteral("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\xff\xff"), {}, false},
        {"words", "just some words", {}, false},
        {"missing", {}, {}, false, QFile::encodeName(dir.filePath(QStringLiteral("missing.vek")))},
        {"FIFO", {}, {}, false, fifo},
        {"endless device", {}, {}, false, "/dev/zero"},
        {"folder", {}, {}, false, QFile::encodeName(dir.path())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray path = c.path.isEmpty()
                                    ? QFile::encodeName(writtenBytes(c.bytes, dir, QStringLiteral("f.vek")))
                                    : c.path;
        bool returned = !c.succeeds;
        EXPECT_EQ(importAttributes(path, &returned), c.expected);
        EXPECT_EQ(returned, c.succeeds);
    }
}

// Without a path or a place for the attributes there is nothing to import: the host is told.
TEST(MetadataImporter, NoPathOrNoAttributesFail)
{
    QTemporaryDir dir;
    auto document = pagesDocument(1);
    document->setTitle(QStringLiteral("Plans"));
    const QByteArray path = QFile::encodeName(written(*document, dir, QStringLiteral("d.vek")));
    auto *instance = static_cast<VekImporterInterface **>(
        newInstance("VekantoImporter", "VekImporterPluginFactory", VEK_IMPORTER_TYPE_ID, VEK_IMPORTER_INTERFACE_ID));
    VekMetadataAttributes attributes{nullptr, nullptr, nullptr};
    EXPECT_FALSE((*instance)->ImportFromFile(instance, &attributes, "", nullptr));
    EXPECT_FALSE((*instance)->ImportFromFile(instance, nullptr, "", path.constData()));
    EXPECT_TRUE((*instance)->ImportFromFile(instance, &attributes, "", path.constData()));
    (*instance)->Release(instance);
}

// A host may pass NULL for either callback: the importer hands over only what it can take.
TEST(MetadataImporter, AHostWithoutACallbackGetsTheRest)
{
    QTemporaryDir dir;
    auto document = pagesDocument(1);
    document->setAuthor(QStringLiteral("Ada"));
    document->setTitle(QStringLiteral("Plans"));
    document->setKeywords(QStringLiteral("red"));
    const QString path = written(*document, dir, QStringLiteral("d.vek"));
    const struct {
        HostCallbacks callbacks;
        std::map<QString, QString> expected;
    } cases[] = {
        {StringCallback, {{"kMDItemTitle", "Plans"}}},
        {ListCallback, {{"kMDItemAuthors", "Ada"}, {"kMDItemKeywords", "red"}}},
        {HostCallbacks(0), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.callbacks);
        bool returned = false;
        EXPECT_EQ(importAttributes(path, &returned, c.callbacks), c.expected);
        EXPECT_TRUE(returned);
    }
}
