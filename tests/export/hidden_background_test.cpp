// A background the document's window hides is left out of every output: PDF of the whole
// document and of an area, EPS, bitmaps and the previews.
#include "canvas/offscreen_images.h"
#include "export/eps_export.h"
#include "export/export_dispatch.h"
#include "export/pdf_export.h"
#include "export/preview_data.h"
#include "tests/export/export_fixture.h"
#include "tests/model/fakes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace exportfixture;

namespace {

// The background PDF's band along the bottom of each page.
bool showsYellow(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Yellow is red and green above 200 with blue below 80: (255, 255, 0) passes, white
            // fails on blue and red (255, 0, 0) fails on green.
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80)
                return true;
        }
    return false;
}

QImage ghostscriptPicture(const QString &eps)
{
    // The folder and the PNG in it are removed when this returns, so the picture is loaded into
    // memory first.
    QTemporaryDir dir;
    // EPSCrop renders only the EPS bounding box and -r72 gives one pixel a point, so the picture
    // matches the area the EPS row asks for.
    run("gs", {"-dBATCH", "-dNOPAUSE", "-dSAFER", "-dQUIET", "-dEPSCrop", "-sDEVICE=png16m", "-r72",
               "-sOutputFile=" + dir.filePath("eps.png"), eps});
    // If Ghostscript writes nothing, this image is null and the test's null check fails the run.
    return QImage(dir.filePath("eps.png")).convertToFormat(QImage::Format_RGB32);
}

struct Output {
    const char *name;
    // Writes the output into the folder and answers its first page as a picture, and its
    // text when it has text.
    std::function<std::pair<QImage, QString>(VekDocument &, Written &)> make;
};

std::pair<QImage, QString> pdfPage(Written &out)
{
    return {out.page(1), run("pdftotext", {"-f", "1", "-l", "1", out.path, "-"})};
}

const std::vector<Output> &outputs()
{
    // Built once, on the first call; the lambdas capture nothing, so every run shares them.
    static const std::vector<Output> all = {
        {"whole PDF",
         [](VekDocument &doc, Written &out) {
             EXPECT_TRUE(saveAsPdf(doc, out.path, {}, 0, "plan.vek"));
             return pdfPage(out);
         }},
        {"area PDF",
         [](VekDocument &doc, Written &out) {
             EXPECT_TRUE(saveAsPdf(doc, out.path, {Rect(0, 10, 300, 190), {}, false}, 0, "plan.vek"));
             return pdfPage(out);
         }},
        {"EPS",
         [](VekDocument &doc, Written &out) {
             const QString eps = out.dir.filePath("out.eps");
             EXPECT_TRUE(saveAsEps(doc, eps, {Rect(0, 10, 300, 190), {}, false}));
             // EPS gives no text to read back, so the test's text checks ask nothing of this row
             // when the background is shown.
             return std::pair{ghostscriptPicture(eps), QString()};
         }},
        {"PNG",
         [](VekDocument &doc, Written &out) {
             ExportRequest request;
             request.path = out.dir.filePath("out.png");
             request.format = FileFormat::Png;
             EXPECT_TRUE(saveArea(doc, request));
             return std::pair{QImage(request.path).convertToFormat(QImage::Format_RGB32), QString()};
         }},
        {"page preview",
         [](VekDocument &doc, Written &) {
             return std::pair{previewOfPage(doc, 1, false, 1, "plan.vek").convertToFormat(QImage::Format_RGB32),
                              QString()};
         }},
        {"saved thumbnail",
         [](VekDocument &doc, Written &) {
             return std::pair{
                 QImage::fromData(createPngDataForQuickLookThumbnail(doc)).convertToFormat(QImage::Format_RGB32),
                 QString()};
         }},
        {"saved PDF preview",
         [](VekDocument &doc, Written &out) {
             // The representation is written to the folder's PDF path so pdfPage can render it and
             // extract its text like the exported files.
             QFile file(out.path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(VekPDFRepresentation(doc));
             file.close();
             return pdfPage(out);
         }},
    };
    return all;
}

}   // namespace

TEST(HiddenBackground, EveryOutputLeavesTheHiddenBackgroundOutAndShowsItOtherwise)
{
    // Seven outputs, each made with the background shown and then hidden: fourteen runs.
    for (const Output &output : outputs())
        for (const bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(output.name) + (hidden ? ", hidden" : ", shown"));
            Document fixture;
            FakeCanvas window;
            window.hidesBackground = hidden;
            fixture.doc.setVekView(&window);
            Written out;
            const auto [picture, text] = output.make(fixture.doc, out);
            // The window, declared after the fixture, is destroyed before it at the end of the
            // iteration; detaching here leaves the document no pointer to it.
            fixture.doc.setVekView(nullptr);
            // ASSERT returns from the whole test, so a null picture ends all remaining runs, not
            // only this one.
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(showsYellow(picture), !hidden);
            // Hidden, the background's words must be absent from any text; shown, they are
            // required only of the three PDF rows, since the others answer empty text.
            if (hidden) {
                EXPECT_FALSE(text.contains("Background words")) << text.toStdString();
            } else if (!text.isEmpty()) {
                EXPECT_TRUE(text.contains("Background words")) << text.toStdString();
            }
            // The objects stay.
            EXPECT_FALSE(redArea(picture).isEmpty());
        }
}
