// The previews stored in a saved document: thumbnail and PDF, their sizes and backgrounds.
#include "export/preview_data.h"
#include "tests/export/export_fixture.h"

#include <gtest/gtest.h>

using namespace exportfixture;

// Checks the previews a saved document carries. The first test reads the thumbnail PNG and the
// vector PDF from the saved dictionary: their sizes, their text, and where objects sit on the
// page. The second test builds a bitmap-page PDF of a four-page document and checks that it fits
// within 800 points. It then renders the vector PDF to check how a half-transparent background and
// a clear one are shown.
TEST(PreviewData, SavedDocumentCarriesAThumbnailAndAVectorPdfOfItsPages)
{
    installDocumentPreviewMakers();
    Document fixture;
    fixture.doc.setQLOption(1, 1, 1, true);
    const PropertyList dict = fixture.doc.vekDocumentDictionaryForObjects(fixture.doc.objects(), std::vector<int>{},
                                                                          true);
    const QImage thumbnail = QImage::fromData(dict.value("thumbdata").dataValue(), "PNG");
    EXPECT_EQ(thumbnail.size(), QSize(300, 200));
    // A pixel near the top right corner, away from the objects, must be fully opaque, so the
    // thumbnail's background is opaque.
    EXPECT_EQ(qAlpha(thumbnail.pixel(290, 5)), 255);
    auto pdf = PdfDocument::openData(dict.value("pdfdata").dataValue());
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageCount(), 2);
    EXPECT_EQ(pdf->pageSize(0), Size(300, 200));
    EXPECT_TRUE(pdf->pageText(0).contains("Background words"));   // vectors
    EXPECT_TRUE(pdf->pageText(0).contains("Go to the anchor"));   // text boxes as text
    EXPECT_TRUE(pdf->pageText(1).contains("Here is the target"));
    // Objects sit on their page, not shifted: the red rectangle's centre.
    const QImage page = pdf->renderPage(0, 72).convertToFormat(QImage::Format_RGB32);
    // (60, 50) is the centre of the red rectangle at (20, 20) sized 80 x 60: 20 + 80 / 2 = 60 and
    // 20 + 60 / 2 = 50.
    EXPECT_GT(qRed(page.pixel(60, 50)), 200);
    EXPECT_LT(qGreen(page.pixel(60, 50)), 60);
    // One point inside the rectangle's corner is also red, so the page is not shifted by even a
    // few points.
    EXPECT_GT(qRed(page.pixel(21, 21)), 200);
}

TEST(PreviewData, ManyPagesBecomeBitmapPagesWithin800PointsAndBackgroundsTurnOpaque)
{
    ensureGuiApp();
    VekDocument doc;
    doc.setDrawAreaSizePerPage({595, 842});
    doc.setNumberOfPages(4);
    doc.setBackgroundColor(Color::redColor().colorWithAlphaComponent(0.5f));
    auto pdf = PdfDocument::openData(bitmapPagesPdfData(doc, 800));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageCount(), 4);
    // The 595 x 842 page is scaled so that its longer side is 800: 595 × 800 / 842 ≈ 565.32.
    EXPECT_NEAR(pdf->pageSize(3).width, 565.32, 0.01);
    EXPECT_NEAR(pdf->pageSize(3).height, 800, 0.01);

    doc.setNumberOfPages(1);
    auto vector = PdfDocument::openData(VekPDFRepresentation(doc));
    ASSERT_TRUE(vector);
    // The red background at alpha 0.5 renders as full red, so it was made opaque.
    const QRgb shown = vector->renderPage(0, 72).pixel(100, 100);
    EXPECT_EQ(qRed(shown), 255);
    EXPECT_LT(qGreen(shown), 5);
    doc.setBackgroundColor(Color::clearColor());
    // A clear background renders as white.
    const QRgb white = PdfDocument::openData(VekPDFRepresentation(doc))->renderPage(0, 72).pixel(100, 100);
    EXPECT_EQ(white, qRgb(255, 255, 255));
}
