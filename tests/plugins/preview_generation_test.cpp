// The preview plug-in's answers: stored previews, drawn pages, the page background rule and
// the marker colours of the preferences file.
#include "model/vek_obj_marker.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/pdf/pdf_document.h"
#include "tests/plugins/plugin_fixture.h"

#include <QImage>

#include <sys/stat.h>

#include <future>

using namespace pluginfixture;

namespace {

// Builds the dictionary the text form stores for the document's objects, then adds or overwrites
// top-level keys and returns it as text property-list bytes. This lets a test store entries the
// document writer would not, such as a chosen qloption or an objects entry that is no list.
QByteArray withEntries(const VekDocument &document, const std::map<QString, PropertyList> &entries)
{
    PropertyList dictionary = document.vekDocumentDictionaryForObjects(document.objects(), std::nullopt, true);
    for (const auto &[key, value] : entries)
        dictionary.insert(key, value);
    return textPropertyListData(dictionary);
}

// Decodes the answer's image bytes anew on each call.
QRgb pixelOfThumbnail(const Answer &answer, int x, int y)
{
    return QImage::fromData(answer.data).pixel(x, y);
}

}   // namespace

TEST(PreviewGeneration, TheStoredOptionDecidesWhatIsShown)
{
    QTemporaryDir dir;
    auto document = pagesDocument(1);
    // With qloption 0, neither a preview nor a thumbnail is answered, and the status is 0.
    const QString none = writtenBytes(withEntries(*document, {{"qloption", PropertyList::fromInt(0)}}), dir, "0.vek");
    for (bool preview : {true, false}) {
        const Answer answer = generate(none, preview);
        EXPECT_FALSE(answer.answered);
        EXPECT_EQ(answer.status, 0);
    }

    // Stored previews are handed over as they are, without reading the objects.
    const QByteArray storedPdf("%PDF-1.4 stored preview");
    const QByteArray storedPng("\x89PNG stored thumbnail");
    // The objects entry is an integer rather than a list of objects, so getting the stored bytes
    // back shows the plug-in answered without needing the objects.
    const QString stored = writtenBytes(withEntries(*document, {{"qloption", PropertyList::fromInt(1)},
                                                                {"pdfdata", PropertyList::fromData(storedPdf)},
                                                                {"thumbdata", PropertyList::fromData(storedPng)},
                                                                {"objects", PropertyList::fromInt(7)}}),
                                        dir, "1.vek");
    const Answer preview = generate(stored, true);
    EXPECT_EQ(preview.data, storedPdf);
    EXPECT_EQ(preview.contentType, "com.adobe.pdf");
    const Answer thumbnail = generate(stored, false);
    EXPECT_EQ(thumbnail.data, storedPng);
    EXPECT_EQ(thumbnail.contentType, "public.png");
}

TEST(PreviewGeneration, UpToFourPagesAreVectorsAndLongerDocumentsPageImages)
{
    QTemporaryDir dir;
    // Four and five pages fall on either side of the limit: an image object shows up in the PDF
    // only for five.
    for (int pages : {4, 5}) {
        SCOPED_TRACE(pages);
        auto document = pagesDocument(pages);
        const Answer answer = generate(written(*document, dir, QStringLiteral("p.vek")), true);
        ASSERT_TRUE(answer.answered);
        auto pdf = PdfDocument::openData(answer.data);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->pageCount(), pages);
        // Both spacings of the image subtype key are accepted.
        EXPECT_EQ(answer.data.contains("/Subtype /Image") || answer.data.contains("/Subtype/Image"), pages == 5);
        // The last page is rendered at 72 dpi, so 200 x 100 points give 200 x 100 pixels. Pixel
        // (25, 25) lies inside that page's red square at 10 to 40.
        const QImage page = pdf->renderPage(pages - 1, 72);
        EXPECT_EQ(page.size(), QSize(200, 100));
        EXPECT_GT(QColor(page.pixel(25, 25)).red(), 250);
        EXPECT_LT(QColor(page.pixel(25, 25)).green(), 10);
    }
}

TEST(PreviewGeneration, UnreadableFilesGiveNoAnswer)
{
    QTemporaryDir dir;
    const QString damaged = writtenBytes(QByteArrayLiteral("\x04\x0bstreamtyped\x81\xe8"), dir, "d.vek");
    // A damaged archive gives status -1 for the preview, but status 0 without an answer for the
    // thumbnail. A missing file is not answered either.
    EXPECT_EQ(generate(damaged, true).status, -1);
    const Answer thumbnail = generate(damaged, false);
    EXPECT_EQ(thumbnail.status, 0);
    EXPECT_FALSE(thumbnail.answered);
    EXPECT_FALSE(generate(dir.filePath("missing.vek"), true).answered);
}

// A FIFO and a device that never ends are answered at once with nothing by both plug-ins
// (the importer answering failure): they read only regular files of a document's size, and
// never wait for a writer.
TEST(PreviewGeneration, BothPlugInsAnswerAFifoOrADeviceAtOnceWithNothing)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.vek")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    for (const QByteArray &path : {fifo, QByteArray("/dev/zero")}) {
        SCOPED_TRACE(path.constData());
        // Starting at true means the importer must actively report failure.
        bool returned = true;
        // The three requests run on another thread, so a read that blocks cannot hang the test.
        // Five seconds is the limit for an answer to count as at once.
        auto asked = std::async(std::launch::async, [&] {
            return std::tuple{generate(path, false, 128), generate(path, true), importAttributes(path, &returned)};
        });
        EXPECT_EQ(asked.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "still reading";
        // A reader left waiting for the FIFO's writer is let go by one that comes and goes.
        while (asked.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            if (const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0)
                ::close(writer);
        const auto [thumbnail, preview, attributes] = asked.get();
        EXPECT_FALSE(thumbnail.answered);
        EXPECT_FALSE(preview.answered);
        EXPECT_TRUE(attributes.empty());
        EXPECT_FALSE(returned);
    }
}

TEST(PreviewGeneration, TheThumbnailIsPageOneOnAnOpaqueBackground)
{
    QTemporaryDir dir;
    const struct {
        Color background;
        QRgb expected;
    } cases[] = {
        {Color::colorWithCalibratedRed(0, 0, 1, 0.05f), qRgb(255, 255, 255)},   // faint: white
        {Color::colorWithCalibratedRed(0, 0, 1, 0.5f), qRgb(0, 0, 255)},        // made opaque
    };
    for (const auto &c : cases) {
        auto document = pagesDocument(2);
        document->setBackgroundColor(c.background);
        const Answer answer = generate(written(*document, dir, QStringLiteral("b.vek")), false);
        ASSERT_TRUE(answer.answered);
        // The document has two pages, but the thumbnail is 200 x 100: only page one.
        EXPECT_EQ(QImage::fromData(answer.data).size(), QSize(200, 100));   // the whole first page
        // (150, 80) lies outside the red square, so it shows the background.
        EXPECT_EQ(pixelOfThumbnail(answer, 150, 80), c.expected);
        EXPECT_EQ(pixelOfThumbnail(answer, 25, 25), qRgb(255, 0, 0));
    }
    auto document = pagesDocument(1);
    // With a largest side of 50, the 200 x 100 page is scaled by a quarter, to 50 x 25.
    const Answer fitted = generate(written(*document, dir, QStringLiteral("f.vek")), false, 50);
    EXPECT_EQ(QImage::fromData(fitted.data).size(), QSize(50, 25));
}

TEST(PreviewGeneration, MarkersTakeTheirColoursFromThePreferencesFile)
{
    QTemporaryDir dir;
    // Points the configuration directory at the empty temporary folder, so the default marker
    // colours apply. It is unset at the end so other tests are unaffected.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());   // no preferences file there
    auto document = pagesDocument(1);
    auto marker = VekObjMarker::create();
    BezierPath stroke;
    stroke.moveToPoint({100, 50});
    stroke.lineToPoint({180, 50});
    marker->setBezierPath(stroke);
    marker->setBounds(Rect(100, 45, 80, 10));
    marker->setLineWidth(10);
    // Marker 3 is the default cyan (0, 1, 1) at alpha 0.4. Over white, red is 255 x (1 - 0.4) =
    // 153, while green and blue stay 255.
    marker->setColorNumber(3);
    document->insertObject(marker, 0, false);
    const Answer answer = generate(written(*document, dir, QStringLiteral("m.vek")), false);
    // (140, 45) lies inside the marker's bounds and away from the red square.
    const QColor pixel = pixelOfThumbnail(answer, 140, 45);
    // Cyan at alpha 0.4 over white.
    EXPECT_NEAR(pixel.red(), 153, 3);
    EXPECT_EQ(pixel.green(), 255);
    EXPECT_EQ(pixel.blue(), 255);
    qunsetenv("XDG_CONFIG_HOME");
}
