// finishQtPdf: Qt's file finished without a PDF library is valid to qpdf, has the exact page
// size with its top kept, the information entries and compacted contents, and shows what Qt
// drew (the text that Qt writes is checked through PdfOutput); files laid out otherwise are left to the general rewriter.
#include "platform/pdf/qt_pdf_finishing.h"

#include "platform/graphics/graphics_context.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_output.h"
#include "platform/pdf/pdf_rewriter.h"
#include "tests/platform/pdf/pdf_fixtures.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdlib>

namespace {

// The unpacked contents of the first page, as qpdf reads them.
QByteArray firstPageContents(const QByteArray &pdf)
{
    // Takes the first /Contents reference in the raw bytes, then has qpdf print that object with
    // its stream decoded; with no reference found the result is empty.
    const QRegularExpressionMatch contents =
        QRegularExpression(R"(/Contents (\d+) 0 R)").match(QString::fromLatin1(pdf));
    if (!contents.hasMatch())
        return {};
    return pdfToolOutput("qpdf", {"--show-object=" + contents.captured(1), "--filtered-stream-data"}, pdf);
}

}   // namespace

TEST(QtPdfFinishing, GivesAValidFileOfTheExactSizeWithItsInformationAndCompactedContents)
{
    ensureGuiApp();
    const QByteArray qt = qtPdfWithTextPathAndImage();
    // The page is cut to 150.5 by 120.25 points, and an empty Producer is passed so that the
    // finished file must report an empty Producer too.
    const std::optional<QByteArray> pdf = finishQtPdf(
        qt, 150.5, 120.25, {{"Title", "Plan (draft)"}, {"Author", QString::fromUtf8("Jürgen Maß")}, {"Producer", ""}});
    ASSERT_TRUE(pdf);

    QTemporaryDir dir;
    QFile file(dir.filePath("finished.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*pdf);
    file.close();
    QString report;
    EXPECT_TRUE(checkPdfFile(file.fileName(), &report)) << report.toStdString();

    const auto document = PdfDocument::openData(*pdf);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->info("Title"), "Plan (draft)");
    EXPECT_EQ(document->info("Author"), QString::fromUtf8("Jürgen Maß"));
    EXPECT_TRUE(document->info("Producer").isEmpty());
    // Qt's 200-point page cut to the size, its top edge where it was.
    EXPECT_EQ(document->boundsForBox(0, PdfBox::Media), Rect(0, 200 - 120.25f, 150.5f, 120.25f));
    // Rendered at 72 dpi, one pixel is one point measured from the top of the cut page, so the
    // samples land on the rectangle, the image and the empty area above the rectangle.
    const QImage shown = document->renderPage(0, 72).convertToFormat(QImage::Format_ARGB32);
    // Two colours count as the same when their summed red, green and blue differences stay under
    // 8.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 8;
    };
    EXPECT_TRUE(near(shown.pixel(50, 110), qRgb(255, 0, 0)));    // the rectangle
    EXPECT_TRUE(near(shown.pixel(130, 110), qRgb(0, 0, 255)));   // the image
    EXPECT_LT(qAlpha(shown.pixel(50, 90)), 10);                  // above the rectangle

    // Qt writes numbers with five decimals; the finished contents must be smaller and hold no such
    // number, while the check on the unfinished contents shows the pattern really was there
    // before.
    const QByteArray before = firstPageContents(qt), after = firstPageContents(*pdf);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_LT(after.size(), before.size());
    EXPECT_TRUE(QRegularExpression(R"(\.\d{5})").match(QString::fromLatin1(before)).hasMatch());
    EXPECT_FALSE(QRegularExpression(R"(\.\d{5})").match(QString::fromLatin1(after)).hasMatch()) << after.toStdString();
}

TEST(QtPdfFinishing, FinishesEveryPageOfAPlainOutput)
{
    ensureGuiApp();
    // A fractional height on a two-page output checks that every page, not only the first, gets
    // the exact size; the result must hold no form object.
    PdfOutput output(Size(100, 50.5f));
    const Color colours[] = {Color::colorWithDeviceRed(1, 0, 0), Color::colorWithDeviceRed(0, 0, 1)};
    {
        GraphicsContext::Scope scope(output.context());
        for (int page = 0; page < 2; ++page) {
            if (page > 0)
                output.newPage();
            output.context().setFillColor(colours[page]);
            output.context().fillRect(Rect(10 + 40 * page, 10, 20, 20));
        }
    }
    QString error;
    const QByteArray pdf = output.finish(&error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    EXPECT_FALSE(pdf.contains("/Subtype /Form"));
    const auto document = PdfDocument::openData(pdf);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_FLOAT_EQ(document->boundsForBox(page, PdfBox::Media).height(), 50.5f);
        const QImage shown = document->renderPage(page, 72).convertToFormat(QImage::Format_ARGB32);
        // Page 0 paints red at x 10 to 30 and page 1 paints blue at x 50 to 70, so each page is
        // sampled at x 20 or 60 inside its own square and at the other page's square, which must
        // stay empty.
        const QRgb inside = shown.pixel(20 + 40 * page, 20), other = shown.pixel(60 - 40 * page, 20);
        EXPECT_EQ(qRed(inside) > 200, page == 0);
        EXPECT_EQ(qBlue(inside) > 200, page == 1);
        EXPECT_LT(qAlpha(other), 10);
    }
}

TEST(QtPdfFinishing, LeavesFilesLaidOutOtherwiseToTheGeneralRewriter)
{
    ensureGuiApp();
    const QByteArray qt = qtPdfWithTextPathAndImage();
    // The unchanged file must finish, so each case below fails only because of its one change.
    ASSERT_TRUE(finishQtPdf(qt, 200, 200, {}));
    const auto changed = [&](const QByteArray &from, const QByteArray &to) { return QByteArray(qt).replace(from, to); };
    // The encrypted case inserts bytes and so moves every later offset, and the first case drops
    // everything from the last startxref on.
    const struct {
        const char *what;
        QByteArray pdf;
    } cases[] = {
        {"no cross-reference table", qt.left(qt.lastIndexOf("startxref"))},
        // The same lengths keep every offset right.
        {"streams not deflated", changed("/Filter /FlateDecode", "/Filter /LZWDecode  ")},
        {"streams that do not unpack", changed("stream\nx", "stream\n!")},
        {"an encrypted file", changed("trailer\n<<\n", "trailer\n<<\n/Encrypt 9 0 R\n")},
        {"no information dictionary",
         pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"})},
    };
    // Every case must make finishQtPdf return no value, leaving that file to the general rewriter.
    for (const auto &c : cases)
        EXPECT_FALSE(finishQtPdf(c.pdf, 200, 200, {})) << c.what;
}
