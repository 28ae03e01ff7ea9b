// PdfOutput: text stays text, PDF pages stay vectors, CMYK colours, metadata and links,
// each checked with tools other than the code that wrote them (Poppler, qpdf, pdffonts).
#include "platform/pdf/pdf_output.h"

#include "platform/foundation/address_space_limit.h"
#include "platform/foundation/freed_memory.h"
#include "platform/graphics/graphics_context.h"
#include "platform/image/image.h"
#include "platform/pdf/pdf_document.h"
#include "platform/text/text_drawing.h"
#include "tests/platform/pdf/pdf_fixtures.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// The file as qpdf's readable form shows it: uncompressed, one object at a time.
QString readableForm(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile in(dir.filePath("in.pdf"));
    in.open(QIODevice::WriteOnly);
    in.write(pdf);
    in.close();
    QProcess qpdf;
    qpdf.start("qpdf", {"--qdf", "--object-streams=disable", in.fileName(), dir.filePath("out.pdf")});
    if (!qpdf.waitForFinished() || qpdf.exitCode() != 0)
        return {};
    QFile out(dir.filePath("out.pdf"));
    out.open(QIODevice::ReadOnly);
    return QString::fromLatin1(out.readAll());
}

// The text pdftotext extracts from the file.
QString extractedText(const QByteArray &pdf)
{
    return QString::fromUtf8(pdfToolOutput("pdftotext", {}, pdf, {"-"}));
}

AttributedString text(const QString &s)
{
    TextAttributes a;
    a.font = Font{QStringLiteral("DejaVu Sans"), 14};
    return AttributedString(s, a);
}

class PdfOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiApp(); }
};

}   // namespace

TEST_F(PdfOutputTest, TextStaysTextWithItsFontEmbeddedAlsoInsideLayers)
{
    PdfOutput output(Size(300, 200));
    {
        GraphicsContext::Scope scope(output.context());
        drawAttributedStringAtPoint(text("Plain words"), {20, 20});
        output.context().beginTransparencyLayer();
        drawAttributedStringAtPoint(text("Layered words"), {20, 80});
        output.context().endTransparencyLayer();
    }
    const QByteArray pdf = output.finish();
    auto document = PdfDocument::openData(pdf);
    ASSERT_TRUE(document);
    const QString words = document->pageText(0);
    EXPECT_TRUE(words.contains("Plain words")) << words.toStdString();
    EXPECT_TRUE(words.contains("Layered words")) << words.toStdString();
    // pdffonts: one line per font after two header lines, ending in the columns emb, sub,
    // uni, object number and generation.
    const QString fonts = QString::fromUtf8(pdfToolOutput("pdffonts", {}, pdf));
    const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.toStdString();
    for (const QString &line : lines) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        EXPECT_TRUE(line.startsWith("DejaVuSans")) << line.toStdString();
        EXPECT_EQ(columns.value(columns.size() - 5), "yes") << line.toStdString();
    }
}

TEST_F(PdfOutputTest, PdfPageDrawnAsImageStaysVectorsAtItsPlace)
{
    auto source = PdfDocument::openData(qtPdfWithTextPathAndImage());
    ASSERT_TRUE(source);
    Image page(source->pageSize(0));
    page.addRepresentation(ImageRep(source, 0));

    PdfOutput output(Size(300, 300));
    {
        GraphicsContext::Scope scope(output.context());
        // Half size at (50, 50), and once more turned a quarter about the page's centre.
        page.drawInRect(output.context(), Rect(50, 50, 100, 100));
        GraphicsStateSaver saver(output.context());
        AffineTransform turn;
        turn.translateXBy(150, 150);
        turn.rotateByDegrees(90);
        turn.translateXBy(-150, -150);
        output.context().concat(turn);
        page.drawInRect(output.context(), Rect(150, 150, 100, 100));
    }
    const QByteArray pdf = output.finish();
    auto result = PdfDocument::openData(pdf);
    ASSERT_TRUE(result);
    // Raster pages have no text: the words prove the vectors.
    EXPECT_EQ(result->pageText(0).count("Vekanto text"), 2) << result->pageText(0).toStdString();
    EXPECT_EQ(readableForm(pdf).count("/Subtype /Form"), 1);   // one form, placed twice

    const QImage shown = result->renderPage(0, 72).convertToFormat(QImage::Format_ARGB32);
    auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60 && qAlpha(c) > 200; };
    // The red square (20, 100)-(80, 160) of the source: at half size from (50, 50) it covers
    // (60, 100)-(90, 130); turned a quarter clockwise about (150, 150) from its unturned
    // place (160, 200)-(190, 230), it covers (70, 160)-(100, 190).
    EXPECT_TRUE(isRed(shown.pixel(75, 115)));
    EXPECT_FALSE(isRed(shown.pixel(75, 145)));
    EXPECT_TRUE(isRed(shown.pixel(85, 175)));
    QString report;
    QTemporaryDir dir;
    QFile file(dir.filePath("placed.pdf"));
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    EXPECT_TRUE(checkPdfFile(file.fileName(), &report)) << report.toStdString();
}

TEST_F(PdfOutputTest, CmykColoursBecomeDeviceCmykAndKOnlyBlackStaysApartFromRichBlack)
{
    PdfOutput output(Size(200, 100), true);
    {
        GraphicsContext::Scope scope(output.context());
        GraphicsContext &context = output.context();
        context.setFillColor(Color::colorWithDeviceCyan(0, 0, 0, 1));
        context.fillRect(Rect(0, 0, 50, 50));
        context.setFillColor(Color::colorWithDeviceCyan(1, 1, 1, 1));
        context.fillRect(Rect(50, 0, 50, 50));
        context.setFillColor(Color::colorWithDeviceCyan(0.25f, 0.5f, 0, 0));
        context.fillRect(Rect(100, 0, 50, 50));
        // An RGB colour after the CMYK ones still paints as RGB.
        context.setFillColor(Color::colorWithDeviceRed(0, 0, 1));
        context.fillRect(Rect(150, 0, 50, 50));
        drawAttributedStringAtPoint(text("ink"), {10, 60});
    }
    const QByteArray pdf = output.finish();
    const QString readable = readableForm(pdf);
    EXPECT_TRUE(readable.contains("0 0 0 1 k")) << readable.toStdString();
    EXPECT_TRUE(readable.contains("1 1 1 1 k"));
    EXPECT_TRUE(readable.contains("0.25 0.5 0 0 k"));
    auto result = PdfDocument::openData(pdf);
    ASSERT_TRUE(result);
    const QImage shown = result->renderPage(0, 72).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qBlue(shown.pixel(175, 25)), 255);
    EXPECT_LT(qRed(shown.pixel(175, 25)), 10);
    EXPECT_LT(qGray(shown.pixel(25, 25)), 80);
    EXPECT_TRUE(result->pageText(0).contains("ink"));
}

TEST_F(PdfOutputTest, WritesInformationEntriesAndLinks)
{
    PdfOutput output(Size(200, 200));
    output.newPage();
    output.setInfo({{"Title", "Plan"},
                    {"Author", QString::fromUtf8("Jürgen Maß")},
                    {"Subject", "Gardens"},
                    {"Keywords", "green, water"}});
    output.addLink({0, QRectF(10, 10, 50, 20), "https://example.org/x", 0, {}});
    output.addLink({0, QRectF(10, 50, 50, 20), QString(), 1, QPointF(0, 200)});
    const QByteArray pdf = output.finish();
    auto result = PdfDocument::openData(pdf);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pageCount(), 2);
    EXPECT_EQ(result->info("Title"), "Plan");
    EXPECT_EQ(result->info("Author"), QString::fromUtf8("Jürgen Maß"));
    EXPECT_EQ(result->info("Subject"), "Gardens");
    EXPECT_EQ(result->info("Keywords"), "green, water");
    const QString readable = readableForm(pdf);
    EXPECT_TRUE(readable.contains("/URI (https://example.org/x)")) << readable.toStdString();
    EXPECT_EQ(readable.count("/Subtype /Link"), 2);
    EXPECT_TRUE(readable.contains("/XYZ"));

    PdfOutput bad(Size(100, 100));
    bad.addLink({3, QRectF(0, 0, 10, 10), "https://example.org", 0, {}});
    QString error;
    EXPECT_TRUE(bad.finish(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PdfOutputTest, PlacesLinksOnTheFinishedPagesBeforeAnnotating)
{
    // A height in part points: the pages the placer sees already have their final size.
    PdfOutput output(Size(200, 200.5f));
    {
        GraphicsContext::Scope scope(output.context());
        drawAttributedStringAtPoint(text("ink"), {10, 60});
    }
    output.addLink({0, QRectF(100, 100, 10, 10), "https://example.org/given", 0, {}});
    QByteArray seen;
    Rect placed;
    output.setLinkPlacer([&](const QByteArray &pdf) -> std::vector<PdfLinkAnnotation> {
        seen = pdf;
        auto pages = PdfDocument::openData(pdf);
        const auto match = pages ? pages->findText("ink") : std::nullopt;
        if (!match)
            return {};
        placed = match->bounds;
        return {{match->page,
                 QRectF(placed.minX(), placed.minY(), placed.width(), placed.height()),
                 "https://example.org/ink",
                 0,
                 {}}};
    });
    const QByteArray pdf = output.finish();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(readableForm(seen).count("/Subtype /Link"), 0);

    auto result = PdfDocument::openData(pdf);
    ASSERT_TRUE(result);
    const auto ink = result->findText("ink");
    ASSERT_TRUE(ink);
    // The word lies where the placer saw it, so its link covers it in the finished file.
    EXPECT_NEAR(ink->bounds.minY(), placed.minY(), 0.01);
    EXPECT_NEAR(ink->bounds.minX(), placed.minX(), 0.01);
    EXPECT_NEAR(ink->bounds.maxY(), 200.5 - 60, 3);   // the text drawn from its top left
    const QString readable = readableForm(pdf);
    EXPECT_EQ(readable.count("/Subtype /Link"), 2);
    EXPECT_TRUE(readable.contains("example.org/ink"));
}

TEST_F(PdfOutputTest, LigaturesAreExtractedAndFoundAsTheirCharacters)
{
    const QString words = QStringLiteral("fireworks raffle office waffle flagstaff stuff afflict");
    // DejaVu joins ff, fi, fl, ffi and ffl; the URW and Liberation faces draw them apart.
    const QStringList fonts = {"DejaVu Sans", "DejaVu Serif", "Times-Roman", "LiberationSans"};
    for (const bool withLink : {false, true}) {   // Qt's file finished by our pass or by QPDF
        SCOPED_TRACE(withLink ? "with a link" : "plain");
        PdfOutput output(Size(500, 300));
        {
            GraphicsContext::Scope scope(output.context());
            for (int i = 0; i < fonts.size(); ++i) {
                TextAttributes a;
                a.font = Font{fonts[i], 14};
                drawAttributedStringAtPoint(AttributedString(words, a), {20, 20.0f + 40 * i});
            }
            output.context().setShadow(Shadow{2, -2, 2});
            output.context().beginTransparencyLayer();
            drawAttributedStringAtPoint(text("layered efficient waffles"), {20, 200});
            output.context().endTransparencyLayer();
        }
        if (withLink)
            output.addLink({0, QRectF(10, 10, 50, 20), "https://example.org/x", 0, {}});
        const QByteArray pdf = output.finish();
        ASSERT_FALSE(pdf.isEmpty());
        const QString extracted = extractedText(pdf);
        EXPECT_EQ(extracted.count(words), fonts.size()) << extracted.toStdString();
        EXPECT_TRUE(extracted.contains("layered efficient waffles")) << extracted.toStdString();
        for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
            EXPECT_FALSE(extracted.contains(QChar(ligature))) << extracted.toStdString();
        auto document = PdfDocument::openData(pdf);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->findText("fireworks"));
        EXPECT_TRUE(document->findText("efficient"));
        EXPECT_EQ(pdfToolOutput("qpdf", {"--check"}, pdf).contains("No syntax or stream encoding errors"), true);
    }
}

// A long output takes the memory of its pages again: with large blocks mapped apart, as a
// conversion has them, the pages past the first few are written with hardly any fresh pages
// of memory from the system (Qt writes each page through two 16 MB buffers, and mapping them
// and the heap's top anew for every page made an 800-page export spend half its time in the
// kernel).
TEST_F(PdfOutputTest, PagesReuseTheMemoryOfThePagesBefore)
{
    if (!AddressSpaceLimitApplies)
        GTEST_SKIP() << "AddressSanitizer's own allocator maps and keeps blocks its own way";
    mapLargeBlocksApart();
    const auto freshPages = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return qint64(usage.ru_minflt);
    };
    PdfOutput output(Size(200, 200), false);
    const auto drawPages = [&](int pages) {
        for (int page = 0; page < pages; ++page) {
            {
                GraphicsContext::Scope scope(output.context());
                for (int k = 0; k < 200; ++k) {
                    output.context().setFillColor(Color::colorWithDeviceRed(k / 200.0f, 0, page % 2));
                    output.context().fillRect(Rect(float(k % 20) * 10, float(k / 20) * 10, 9, 9));
                }
            }
            output.newPage();
        }
    };
    drawPages(10);
    const qint64 before = freshPages();
    drawPages(100);
    EXPECT_LT((freshPages() - before) / 100, 8) << freshPages() - before << " fresh pages for 100 pages";
    EXPECT_FALSE(output.finish().isEmpty());
}
