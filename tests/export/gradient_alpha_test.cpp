// Gradients with a transparent stop mix each colour component and the opacity on their own
// (unpremultiplied), as SVG does: white at opacity 0 to opaque black is a half-transparent
// mid grey halfway, never a half-transparent black. Checked on screen and in every output
// the gradient reaches (PNG, PDF read back by pdftoppm, SVG drawn by rsvg-convert), for an
// imported SVG gradient and for a drawing object's own gradient.
#include "canvas/document_renderer.h"
#include "canvas/offscreen_canvas.h"
#include "export/export_dispatch.h"
#include "model/gradient/vek_gradient_view.h"
#include "platform/graphics/graphics_context.h"
#include "svg/svg_import.h"
#include "tests/export/export_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace exportfixture;

namespace {

constexpr float Width = 200, Height = 100;

// Halfway, on white: grey 128 at half opacity gives 191; premultiplied mixing gives 128.
constexpr int Halfway = 191;
constexpr int Tolerance = 12;

std::unique_ptr<VekDocument> importedGradient()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gradient.svg");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
               "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"white\" stop-opacity=\"0\"/>"
               "<stop offset=\"1\" stop-color=\"black\"/></linearGradient>"
               "<rect width=\"200\" height=\"100\" fill=\"url(#g)\"/></svg>");
    file.close();
    QString error;
    auto document = VekDocument::documentFromSVGFile(path, &error);
    EXPECT_TRUE(document) << error.toStdString();
    return document;
}

std::unique_ptr<VekDocument> objectGradient()
{
    auto document = std::make_unique<VekDocument>();
    document->setDrawAreaSizePerPage({Width, Height});
    auto object = pathObject(BezierPath::bezierPathWithRect(Rect(0, 0, Width, Height)), Color::whiteColor());
    document->insertObject(object, 0, false);
    object->setGradientType(GradientType::Linear, true);
    const auto &stops = object->gradientView();
    stops->setStops({Color::colorWithCalibratedRed(1, 1, 1, 0), Color::colorWithCalibratedRed(0, 0, 0, 1)},
                    stops->stopRects());
    return document;
}

// The page as the canvas shows it, on white.
QImage onScreen(VekDocument &document, const QTemporaryDir &)
{
    QImage pixels(int(Width), int(Height), QImage::Format_ARGB32);
    pixels.fill(Qt::white);
    GraphicsContext context(pixels);
    GraphicsContext::Scope scope(context);
    OffscreenCanvas canvas(document);
    RenderRequest request;
    request.dirty = Rect(0, 0, Width, Height);
    drawDocumentPages(document, canvas, request);
    return pixels;
}

QString exported(VekDocument &document, const QTemporaryDir &dir, const QString &format)
{
    ExportRequest request;
    request.path = dir.filePath("out." + format);
    request.format = *fileFormatNamed(format);
    request.area = Rect(0, 0, Width, Height);   // the drawing alone, without the paper's margins
    QString error;
    EXPECT_TRUE(saveArea(document, request, &error)) << error.toStdString();
    return request.path;
}

QImage onWhite(const QImage &image)
{
    QImage white(image.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, image);
    return white;
}

QImage asPng(VekDocument &document, const QTemporaryDir &dir)
{
    return onWhite(QImage(exported(document, dir, "png")));
}

QImage asPdf(VekDocument &document, const QTemporaryDir &dir)
{
    const QString pdf = exported(document, dir, "pdf");
    run("pdftoppm", {"-png", "-r", "72", "-singlefile", pdf, dir.filePath("page")});
    return QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_ARGB32);
}

QImage asSvg(VekDocument &document, const QTemporaryDir &dir)
{
    const QString svg = exported(document, dir, "svg");
    run("rsvg-convert", {"--background-color=white", "-o", dir.filePath("svg.png"), svg});
    return QImage(dir.filePath("svg.png")).convertToFormat(QImage::Format_ARGB32);
}

}   // namespace

TEST(GradientAlpha, TransparentStopKeepsItsColourInEveryOutput)
{
    ensureGuiApp();
    struct Source {
        const char *name;
        std::unique_ptr<VekDocument> (*make)();
    };
    struct Output {
        const char *name;
        QImage (*draw)(VekDocument &, const QTemporaryDir &);
    };
    const Source sources[] = {{"imported SVG gradient", importedGradient},
                              {"drawing object's gradient", objectGradient}};
    const Output outputs[] = {{"screen", onScreen}, {"PNG", asPng}, {"PDF", asPdf}, {"SVG", asSvg}};
    for (const Source &source : sources) {
        for (const Output &output : outputs) {
            SCOPED_TRACE(std::string(source.name) + " in " + output.name);
            const auto document = source.make();
            ASSERT_TRUE(document);
            QTemporaryDir dir;
            const QImage image = output.draw(*document, dir);
            ASSERT_EQ(image.size(), QSize(int(Width), int(Height)));
            const QRgb middle = image.pixel(int(Width) / 2, int(Height) / 2);
            EXPECT_NEAR(qRed(middle), Halfway, Tolerance);
            EXPECT_NEAR(qGreen(middle), Halfway, Tolerance);
            EXPECT_NEAR(qBlue(middle), Halfway, Tolerance);
        }
    }
}

// A luminance mask made of such a gradient lets the masked shape through where the gradient
// is grey and partly opaque, as much as rsvg-convert lets through (premultiplied mixing made
// the mask black, hiding everything).
TEST(GradientAlpha, LuminanceMaskOfATransparentStopGradientShows)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const QString path = dir.filePath("mask.svg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
               "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"white\" stop-opacity=\"0\"/>"
               "<stop offset=\"1\" stop-color=\"black\"/></linearGradient>"
               "<mask id=\"m\"><rect width=\"200\" height=\"100\" fill=\"url(#g)\"/></mask>"
               "<rect width=\"200\" height=\"100\" fill=\"blue\" mask=\"url(#m)\"/></svg>");
    file.close();
    QString error;
    const auto document = VekDocument::documentFromSVGFile(path, &error);
    ASSERT_TRUE(document) << error.toStdString();
    const QImage mine = onScreen(*document, dir);
    run("rsvg-convert", {"--background-color=white", "-o", dir.filePath("rsvg.png"), path});
    const QImage theirs = QImage(dir.filePath("rsvg.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(theirs.size(), mine.size());
    for (int x : {50, 100, 150}) {
        SCOPED_TRACE(x);
        const QRgb expected = theirs.pixel(x, int(Height) / 2), actual = mine.pixel(x, int(Height) / 2);
        ASSERT_LT(qRed(expected), 250) << "rsvg-convert lets some blue through";
        EXPECT_NEAR(qRed(actual), qRed(expected), Tolerance);
        EXPECT_NEAR(qGreen(actual), qGreen(expected), Tolerance);
        EXPECT_NEAR(qBlue(actual), qBlue(expected), Tolerance);
    }
}
