// Printing into a PDF file (as without a printer): pages on paper with headers, footers,
// page numbers and the text of text boxes, read back by pdftotext and pdfinfo.
#include "app/document/document_printing.h"

#include "tests/export/export_fixture.h"
#include "tests/model/fakes.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QPrinter>

using namespace exportfixture;

// The metadata and the border settings go on the fixture document before printing; the checks then
// read the file back through the pdfinfo and pdftotext command-line tools, which run returns as
// text.
TEST(DocumentPrinting, PrintingToAPdfFileGivesHeadersFootersAndPageNumbers)
{
    ensureWidgetApp();
    Document fixture;
    fixture.doc.setTitle(QStringLiteral("Garden plan"));
    fixture.doc.setAuthor(QStringLiteral("Ada Gärtner"));
    fixture.doc.setSubject(QStringLiteral("Beds and paths"));
    fixture.doc.setKeywords(QStringLiteral("garden, plan"));
    fixture.doc.setAddBorder(1);
    fixture.doc.borderInfoWithDefaults();   // the default cells, before one setting changes
    // With "exFirst" at 1, the first page is printed without header and footer, as the check that
    // the first page lacks the title expects.
    fixture.doc.updateBorderInfoForKey(PropertyList::fromInt(1), "exFirst");
    QTemporaryDir dir;
    const QString path = dir.filePath("printed.pdf");
    // A PDF output file name makes the printer write a file, so no real printer is needed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QString error;
    // On failure the error text is streamed into the assertion message.
    ASSERT_TRUE(printDocumentPages(fixture.doc, printer, "plan.vek", &error)) << error.toStdString();

    const QString info = run("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2"))) << info.toStdString();
    // The metadata of the exported PDF.
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Garden plan\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+Ada Gärtner\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Subject:\\s+Beds and paths\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Keywords:\\s+garden, plan\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Vekanto\n"))) << info.toStdString();
    // The pattern accepts 841 or 842 and optional decimals, so a paper height that rounds either
    // way in points still matches.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts")))
        << info.toStdString();
    // The -f and -l options limit pdftotext to a single page, and "-" sends the text to standard
    // output.
    const QString first = run("pdftotext", {"-f", "1", "-l", "1", path, "-"});
    const QString second = run("pdftotext", {"-f", "2", "-l", "2", path, "-"});
    EXPECT_FALSE(first.contains("Garden plan")) << first.toStdString();   // the first page is excepted
    EXPECT_TRUE(second.contains("Garden plan")) << second.toStdString();
    // The page number footer reads "- 2 -", and any spacing pdftotext puts between the dashes and
    // the digit is allowed.
    EXPECT_TRUE(second.contains(QRegularExpression("-\\s*2\\s*-"))) << second.toStdString();
    // The text boxes print as text on their own pages, the page's box between its header
    // and its footer.
    EXPECT_TRUE(first.contains(QRegularExpression("Go to the anchor or\\s+example.org"))) << first.toStdString();
    EXPECT_FALSE(first.contains("Here is the target"));
    // pdftotext emits a page's text in reading order, so the header, box and footer positions must
    // rise in that order for the box to lie between them.
    const int header = int(second.indexOf("Garden plan")), box = int(second.indexOf("Here is the target"));
    const int footer = int(second.indexOf(QRegularExpression("-\\s*2\\s*-")));
    EXPECT_LT(header, box);
    EXPECT_LT(box, footer);
}

TEST(DocumentPrinting, PrintingToAPdfFileKeepsPicturesAndLigaturesAsTheExportDoes)
{
    ensureWidgetApp();
    Document fixture;
    const PicturesAndLigatures source(fixture);
    Written out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.path);
    QString error;
    ASSERT_TRUE(printDocumentPages(fixture.doc, printer, "plan.vek", &error)) << error.toStdString();
    EXPECT_TRUE(out.checks());
    expectPicturesAndLigaturesKept(out.path, source, true);
}

// The JPEG's bytes must appear exactly once in the printed file, so printing embeds the JPEG data
// unchanged; pdfimages must list it as gray with 1 component, 8 bits and jpeg encoding.
TEST(DocumentPrinting, PrintingAJpegOpenedAsTheDocumentToAPdfFileKeepsItsBytes)
{
    ensureWidgetApp();
    QImage photo(60, 40, QImage::Format_Grayscale8);
    // Each column gets grey value x times 4, from 0 to 236 across the 60 columns, so the picture
    // is a gradient and not one flat colour.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG", 70));
    VekDocument doc;
    doc.setBackgroundImage(readImageData(jpeg), jpeg, Size{});
    Written out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.path);
    QString error;
    ASSERT_TRUE(printDocumentPages(doc, printer, "photo.vek", &error)) << error.toStdString();
    EXPECT_EQ(readAll(out.path).count(jpeg), 1);
    EXPECT_TRUE(run("pdfimages", {"-list", out.path}).contains(QRegularExpression(" gray +1 +8 +jpeg ")));
}

// Printing places the page as the PDF export does: landscape paper turned, and a page at
// 144 dpi filling the paper inside its margins at half scale, as at 72 dpi.
TEST(DocumentPrinting, PrintsLandscapeAndHighResolutionPagesOnThePaperInsideItsMargins)
{
    ensureWidgetApp();
    // The expected page size is a regular expression, and red is where the red area of the
    // rendered first page must lie.
    struct Case {
        int resolution;
        PrintInfo::Orientation orientation;
        QString size;
        QRect red;
    };
    // QRect's right is left plus width minus one, so the portrait case expects red from 72 to 522
    // across and from 90 to 751 down, and the landscape cases from 72 to 769 across and from 90 to
    // 504 down.
    const Case cases[] = {
        {144, PrintInfo::Orientation::Portrait, "595(\\.\\d+)? x 84[12](\\.\\d+)?", QRect(72, 90, 451, 662)},
        {72, PrintInfo::Orientation::Landscape, "84[12](\\.\\d+)? x 595(\\.\\d+)?", QRect(72, 90, 698, 415)},
        {144, PrintInfo::Orientation::Landscape, "84[12](\\.\\d+)? x 595(\\.\\d+)?", QRect(72, 90, 698, 415)},
    };
    for (const Case &c : cases) {
        VekDocument doc;
        fillPageOfPaper(doc, c.resolution, c.orientation);
        Written out;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.path);
        QString error;
        ASSERT_TRUE(printDocumentPages(doc, printer, "paper.vek", &error)) << error.toStdString();
        EXPECT_TRUE(out.info().contains(QRegularExpression("Page size:\\s+" + c.size))) << out.info().toStdString();
        const QRect red = redArea(out.page(1));
        // Each edge may differ by one from the expected value, allowing for rounding when the page
        // is drawn.
        for (const auto &[got, want] : {std::pair{red.left(), c.red.left()},
                                        {red.top(), c.red.top()},
                                        {red.right(), c.red.right()},
                                        {red.bottom(), c.red.bottom()}})
            EXPECT_NEAR(got, want, 1) << c.resolution << " dpi, " << c.size.toStdString();
    }
}

TEST(DocumentPrinting, LeavesOutTheBackgroundTheWindowHides)
{
    ensureWidgetApp();
    // Each pass builds its own fixture, so the hidden and shown cases do not affect each other.
    for (const bool hidden : {false, true}) {
        Document fixture;
        FakeCanvas window;
        window.hidesBackground = hidden;
        // The fake window's hidesBackground flag is what printing consults; the document lets go
        // of it after printing because the window is destroyed before the fixture.
        fixture.doc.setVekView(&window);
        Written out;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.path);
        ASSERT_TRUE(printDocumentPages(fixture.doc, printer, "plan.vek"));
        fixture.doc.setVekView(nullptr);
        // Printing draws background pages as pixels: their yellow band, not their text.
        const QImage page = out.page(1);
        bool yellow = false;
        // The scan stops at the first pixel with red and green above 200 and blue below 80.
        for (int y = 0; y < page.height() && !yellow; ++y)
            for (int x = 0; x < page.width() && !yellow; ++x)
                yellow = qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) > 200 && qBlue(page.pixel(x, y)) < 80;
        // Yellow must be found exactly when the window does not hide the background.
        EXPECT_EQ(yellow, !hidden);
    }
}
