// Path objects drawn to PDF at any resolution look as they do in an image: transparency
// layers replay their own drawing commands instead of a picture rescaled by the device's
// resolution.
#include "fakes.h"

#include "model/vek_obj_path.h"
#include "platform/graphics/graphics_context.h"
#include "platform/pdf/pdf_document.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// The page side in points, and also the reference image side in pixels. At 72 dpi one point is one
// pixel.
constexpr int PageSide = 200;

std::vector<std::shared_ptr<VekObjPath>> pageOfPaths()
{
    std::vector<std::shared_ptr<VekObjPath>> objects;
    // Three filled ovals with different strokes. The second stroke is half-transparent green,
    // which makes that path draw through a layer.
    const struct {
        Rect bounds;
        Color fill, stroke;
        float width;
    } rows[] = {
        {{20, 20, 70, 50}, Color::redColor(), Color::blackColor(), 4},
        {{110, 30, 60, 80}, Color::blueColor(), Color::greenColor().colorWithAlphaComponent(0.5f), 8},
        {{40, 120, 120, 50}, Color::yellowColor(), Color::blueColor(), 2},
    };
    for (const auto &row : rows) {
        auto o = VekObjPath::create();
        BezierPath path = BezierPath::bezierPathWithOvalInRect(row.bounds);
        o->setBezierPath(path);
        o->setBounds(row.bounds);
        o->setFillColor(row.fill);
        o->setDrawsFill(true);
        o->setStrokeColor(row.stroke);
        o->setLineWidth(row.width);
        objects.push_back(o);
    }
    return objects;
}

// Draws the page: the paths, the first under a shadow (so that it draws through a layer), the
// second with a half-transparent stroke (also a layer).
void drawPage(GraphicsContext &context, const std::vector<std::shared_ptr<VekObjPath>> &objects)
{
    // A GraphicsStateSaver per object keeps the shadow set for the first path from reaching the
    // later ones.
    GraphicsContext::Scope scope(context);
    for (size_t i = 0; i < objects.size(); ++i) {
        GraphicsStateSaver saver(context);
        if (i == 0)
            context.setShadow(Shadow{3, -3, 2, Color::blackColor().colorWithAlphaComponent(0.5f)});
        objects[i]->drawInViewIsSelected(nullptr, false);
    }
}

QImage pdfPageAtResolution(int dpi, const std::vector<std::shared_ptr<VekObjPath>> &objects)
{
    // The temporary directory and its PDF are removed when this function returns, after the page
    // has been rendered.
    QTemporaryDir dir;
    const QString file = dir.filePath("page.pdf");
    {
        QPdfWriter writer(file);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QSizeF(PageSide, PageSide), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        GraphicsContext context(&writer, GraphicsContext::Output::PDF);
        AffineTransform toDevice;
        // Drawing is in points, so scaling by dpi / 72 maps it onto the writer's device pixels. At
        // 300 dpi that is about 4.17 device pixels per point.
        toDevice.scaleBy(dpi / 72.0);
        context.concat(toDevice);
        drawPage(context, objects);
    }
    auto pdf = PdfDocument::open(file);
    EXPECT_TRUE(pdf);
    if (!pdf)
        return {};
    // Rendering at 72 dpi gives a 200 x 200 image for the 200-point page whatever the writing
    // resolution, so it lines up pixel for pixel with the reference.
    QImage page = pdf->renderPage(0, 72).convertToFormat(QImage::Format_ARGB32);
    // Transparent page pixels are composed onto white so they compare with the reference's white
    // background.
    QImage onWhite(page.size(), QImage::Format_ARGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, page);
    return onWhite;
}

// The share of pixels whose colour differs by more than `tolerance` in any channel.
double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    // Images of different sizes count as differing everywhere.
    if (a.size() != b.size())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Only red, green and blue are compared. Alpha is ignored, since both sides are opaque
            // on white.
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance
                || std::abs(p.blue() - q.blue()) > tolerance)
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

}   // namespace

TEST(VekObjPathOutput, PdfAtAnyResolutionMatchesTheImage)
{
    // A GUI application must exist before the drawing and the PDF code runs.
    ensureGuiApp();
    const auto objects = pageOfPaths();
    QImage reference(PageSide, PageSide, QImage::Format_ARGB32);
    reference.fill(Qt::white);
    {
        // The reference draws the same objects through the same drawPage into a 200 x 200 bitmap.
        GraphicsContext context(reference);
        drawPage(context, objects);
    }
    for (int dpi : {72, 300}) {
        const QImage page = pdfPageAtResolution(dpi, objects);
        ASSERT_EQ(page.size(), reference.size()) << dpi;
        // A channel tolerance of 60 absorbs antialiasing. Under 3% of the 40000 pixels means fewer
        // than 1200 may differ.
        EXPECT_LT(differingShare(page, reference, 60), 0.03) << dpi << " dpi";
    }
}
