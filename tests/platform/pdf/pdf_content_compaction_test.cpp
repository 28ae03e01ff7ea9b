// PdfRewriter::compactContents: the content stream gets shorter, looks the same to Poppler,
// drops only state that changes nothing, and keeps decimal points under a decimal-comma
// locale; the compacted contents deflate to what inflates back to them.
#include "platform/pdf/pdf_content_compaction.h"
#include "platform/pdf/pdf_content_operators.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_rewriter.h"
#include "tests/platform/pdf/pdf_fixtures.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <clocale>
#include <string>

namespace {

// A page as Qt's writer draws a filled and stroked shape: numbers with nine decimals, the
// graphics state named again, the fill and the stroke as two groups with the whole path,
// and state set just before a restore.
QByteArray qtStylePage()
{
    const std::string path = "10.123456789 10.000000001 m 90.5 10 l 90.5 60.987654321 l 10 60 l h\n";
    return pdfFromObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 80] /Contents 4 0 R"
        " /Resources << /ExtGState << /GSa << /CA 1 /ca 1 >> >> >> >>",
        streamObject("", "/GSa gs q /GSa gs 1 0 0 rg\n" + path + "f Q q 0 0 1 RG 2.500000000 w\n" + path
                             + "S 0.5 w Q q 0 1 0 rg 1 0 0 1 0 0 cm Q\n"),
    });
}

// The decompressed content stream of the first page.
QByteArray contents(const QByteArray &pdf)
{
    return pdfToolOutput("qpdf", {"--show-object=4", "--filtered-stream-data"}, pdf);
}

QByteArray compacted(const QByteArray &pdf)
{
    PdfRewriter rewriter;
    EXPECT_TRUE(rewriter.openData(pdf));
    EXPECT_TRUE(rewriter.compactContents());
    return rewriter.writeToData();
}

// Operators of the stream whose name is `name`: lines that are the name or end with it.
int operatorCount(const QByteArray &stream, const QByteArray &name)
{
    int n = 0;
    for (const QByteArray &line : stream.split('\n'))
        n += line == name || line.endsWith(' ' + name);
    return n;
}

}   // namespace

TEST(PdfContentCompaction, MergesFillAndStrokeDropsUnusedStateAndShortensNumbers)
{
    ensureGuiApp();
    const QByteArray before = qtStylePage();
    const QByteArray after = compacted(before);
    const QByteArray stream = contents(after);
    EXPECT_LT(stream.size(), contents(before).size());
    EXPECT_TRUE(stream.contains("10.1235 10 m")) << stream.toStdString();
    EXPECT_TRUE(stream.contains("\nB\n"));
    EXPECT_FALSE(stream.contains("\nf\n"));
    EXPECT_EQ(stream.count("gs"), 1);
    EXPECT_FALSE(stream.contains("0.5 w"));
    EXPECT_FALSE(stream.contains("0 1 0 rg"));
    // Poppler draws both alike (edge pixels may differ by antialiasing).
    auto original = PdfDocument::openData(before);
    auto small = PdfDocument::openData(after);
    ASSERT_TRUE(original && small);
    const QImage a = original->renderPage(0, 144).convertToFormat(QImage::Format_RGB32);
    const QImage b = small->renderPage(0, 144).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), b.size());
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            different += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))})
                         > 48;
        }
    EXPECT_LT(different, a.width() * a.height() / 200) << different;
    EXPECT_EQ(qRgb(255, 0, 0), b.pixel(100, 70));   // the fill
}

// Leaving out state that is replaced before it is used or is already current: each case's
// page keeps the counted operators as given and Poppler draws it pixel for pixel as before.
TEST(PdfContentCompaction, StateThatIsReplacedOrAlreadyCurrentIsLeftOutOnlyWhereNothingChanges)
{
    ensureGuiApp();
    // Qt's way of filling and stroking a shape at once: the pen reset after it.
    std::string oneColour;
    for (int i = 0; i < 6; ++i)
        oneColour += "/CSp cs 1 0 0 scn /GSa gs 0 0 1 SCN 3 w 0 J 10 M 0 j [] 0 d " + std::to_string(5 + 15 * i)
                     + " 10 10 50 re B 0 0 0 SCN 1 w 2 J 2 j [] 0 d\n";
    const struct {
        const char *what;
        std::string stream;
        std::vector<std::pair<QByteArray, int>> counts;
    } cases[] = {
        {"shapes of one colour and line, the pen reset after each",
         "q /CSp CS " + oneColour + "Q",
         {{"B", 6}, {"scn", 1}, {"SCN", 1}, {"w", 1}, {"J", 1}, {"j", 1}, {"d", 1}, {"cs", 1}, {"gs", 1}}},
        {"a colour replaced before painting goes; one painted with stays, and so does the same one later",
         "1 0 0 rg 0 1 0 rg 10 10 20 20 re f 0 0 1 rg 40 10 20 20 re f 0 0 1 rg 70 10 20 20 re f",
         {{"rg", 2}, {"f", 3}}},
        {"a restore brings back the saved colour: the colour after it is set again",
         "1 0 0 rg q 0 0 1 rg 10 10 20 20 re f Q 0 0 1 rg 40 10 20 20 re f",
         {{"rg", 3}}},
        {"a graphics state may set the line width: the width after it is set again",
         "4 w 10 10 m 50 50 l S /GSb gs 4 w 10 50 m 50 10 l S",
         {{"w", 2}, {"gs", 1}}},
        {"a colour space resets the colour: the colour after it is set again",
         "/CSp cs 1 0 0 scn 10 10 20 20 re f /CSq cs 1 0 0 scn 40 10 20 20 re f",
         {{"cs", 2}, {"scn", 2}}},
        {"a colour space with a colour and no painting before the next goes",
         "/CSq cs 0 1 0 scn /CSp cs 1 0 0 scn 10 10 20 20 re f",
         {{"cs", 1}, {"scn", 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = pdfFromObjects({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 80] /Contents 4 0 R /Resources <<"
            " /ExtGState << /GSa << /CA 1 /ca 1 >> /GSb << /LW 1 >> >>"
            " /ColorSpace << /CSp /DeviceRGB /CSq /DeviceRGB >> >> >>",
            streamObject("", c.stream + "\n"),
        });
        const QByteArray after = compacted(before);
        const QByteArray stream = contents(after);
        for (const auto &[name, n] : c.counts)
            EXPECT_EQ(operatorCount(stream, name), n) << name.toStdString() << "\n" << stream.toStdString();
        auto original = PdfDocument::openData(before);
        auto small = PdfDocument::openData(after);
        ASSERT_TRUE(original && small);
        EXPECT_EQ(original->renderPage(0, 144), small->renderPage(0, 144));
    }
}

TEST(PdfContentCompaction, NumbersKeepTheirDecimalPointUnderADecimalCommaLocale)
{
    ensureGuiApp();
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no decimal-comma locale is installed";
    const QByteArray stream = contents(compacted(qtStylePage()));
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(stream.contains("10.1235 10 m")) << stream.toStdString();
    EXPECT_TRUE(stream.contains("2.5 w"));
    EXPECT_FALSE(stream.contains(','));
}

// Contents arrive unpacked in pieces cut anywhere: inside a number, a name, a string with
// nested and escaped parentheses, a hex string, "<<", a comment or inline image data. Read
// piece by piece they give the operators that reading them whole gives.
TEST(PdfContentCompaction, ContentsReadInPiecesGiveTheSameOperators)
{
    const std::string streams[] = {
        "q 1 0 0 1 10.123456789 20 cm /GSa gs 0.5 g\n10 10 m 20 20 l S Q\n",
        "BT /F1 12 Tf (a (nested \\) paren) and \\\\) Tj <48656c6c6f> Tj ET % a comment\n0 g",
        "/P << /MCID 3 >> BDC [1 2 3] 0 d EMC",
        "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\xff EIx\n EI Q 1 w",
        "q 5 5 m (unterminated",
        "1 2 3",
    };
    for (const std::string &stream : streams) {
        SCOPED_TRACE(stream);
        ContentOperators whole;
        whole.feed(stream);
        whole.finish();
        for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7)}) {
            ContentOperators pieces;
            for (size_t at = 0; at < stream.size(); at += piece)
                pieces.feed(std::string_view(stream).substr(at, piece));
            pieces.finish();
            EXPECT_EQ(pieces.text(), whole.text()) << "pieces of " << piece;
            EXPECT_EQ(pieces.ops().size(), whole.ops().size());
        }
    }
}

// Contents deflate to data any inflater reads back whole, small ones (deflated with a window
// of their size) as large ones, at the sizes where the window grows and where it gives way.
TEST(PdfContentCompaction, DeflatedContentsInflateToTheSameText)
{
    std::string operators;
    for (int i = 0; operators.size() < 40000; ++i)
        operators += std::to_string(i % 613) + " " + std::to_string(i * 7 % 997) + " l\n";
    for (const size_t size :
         {size_t(0), size_t(1), size_t(250), size_t(251), size_t(3000), size_t(7930), size_t(7931), size_t(40000)}) {
        SCOPED_TRACE(size);
        const std::string text = operators.substr(0, size);
        const std::string deflated = deflatedContents(text);
        std::string back(text.size() + 1, '\0');
        uLongf length = uLongf(back.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(back.data()), &length,
                             reinterpret_cast<const Bytef *>(deflated.data()), uLong(deflated.size())),
                  Z_OK);
        back.resize(length);
        EXPECT_EQ(back, text);
        if (size >= 3000) {
            EXPECT_LT(deflated.size(), size / 2);
        }
    }
}
