// Tests of the recording paint device: what reaches it is kept with the painter's state, and
// replays the same at any resolution.
#include "platform/graphics/recording_paint_device.h"

#include "platform/graphics/graphics_context.h"
#include "platform/pdf/pdf_document.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

TEST(RecordingPaintDevice, RecordsPathsImagesTextAndTheirState)
{
    ensureGuiApp();
    // The device is 300 by 200, and the test expects 72 logical dots per inch, so one device unit
    // stands for one point.
    RecordingPaintDevice device(QSize(300, 200));
    EXPECT_EQ(device.width(), 300);
    EXPECT_EQ(device.logicalDpiX(), 72);
    QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    {
        // The painter lives only inside this block, so it has ended before the draws are read
        // below. Translating and clipping add no entries, and of the calls made here, only the
        // fill, the image, the text and the line are expected among the four draws.
        QPainter p(&device);
        p.translate(10, 20);
        // The clip is given after the translation, in user coordinates. It is expected back in
        // device coordinates, moved by (10, 20) to (10, 20, 50, 50).
        p.setClipRect(QRectF(0, 0, 50, 50));
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.setOpacity(0.5);
        // The rectangle (1, 2, 3, 4), moved by the translation (10, 20), gives the device path
        // bounds (11, 22, 3, 4). The multiply mode and the 0.5 opacity are expected on this entry.
        p.fillRect(QRectF(1, 2, 3, 4), Qt::red);
        // The 4 by 2 image is stretched into an 8 by 4 target. The target stays in user
        // coordinates as (0, 0, 8, 4), while the device path is moved to (10, 20, 8, 4).
        p.drawImage(QRectF(0, 0, 8, 4), image);
        p.setPen(Qt::blue);
        p.drawText(QPointF(5, 30), "Hello");
        // Clipping is turned off only after the text, so the line is the one entry expected with
        // clipped false.
        p.setClipping(false);
        p.drawLine(QPointF(0, 0), QPointF(5, 5));
    }
    const auto &draws = device.draws();
    ASSERT_EQ(draws.size(), 4u);

    const RecordedDraw &fill = draws[0];
    EXPECT_TRUE(fill.isFill());
    EXPECT_EQ(fill.brush.color(), QColor(Qt::red));
    EXPECT_EQ(fill.devicePath.boundingRect(), QRectF(11, 22, 3, 4));
    EXPECT_TRUE(fill.clipped);
    EXPECT_EQ(fill.clip.boundingRect(), QRectF(10, 20, 50, 50));
    EXPECT_EQ(fill.composition, QPainter::CompositionMode_Multiply);
    EXPECT_EQ(fill.opacity, 0.5);

    const RecordedDraw &img = draws[1];
    EXPECT_EQ(img.kind, RecordedDraw::Kind::Image);
    EXPECT_EQ(img.image.size(), QSize(4, 2));
    EXPECT_EQ(img.target, QRectF(0, 0, 8, 4));
    EXPECT_EQ(img.devicePath.boundingRect(), QRectF(10, 20, 8, 4));

    const RecordedDraw &text = draws[2];
    EXPECT_EQ(text.kind, RecordedDraw::Kind::Text);
    EXPECT_EQ(text.text, "Hello");
    EXPECT_EQ(text.pen.color(), QColor(Qt::blue));

    const RecordedDraw &line = draws[3];
    EXPECT_TRUE(line.isStroke());
    EXPECT_FALSE(line.isFill());
    EXPECT_FALSE(line.clipped);
}

// The painter is already active when the context is made on it. After the context is gone, the
// clip, the world transform and the composition mode must be as they were before.
TEST(RecordingPaintDevice, ContextOnAnActivePainterLeavesItsStateAsItWas)
{
    RecordingPaintDevice device(QSize(100, 100));
    QPainter painter(&device);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    {
        GraphicsContext context(&painter, GraphicsContext::Output::Window);
        // No restore matches this save, yet the checks below expect the painter's state back as it
        // was.
        context.saveGraphicsState();   // left open: the context unwinds it
        context.clipRect(Rect(0, 0, 10, 10));
        AffineTransform t;
        t.scaleBy(3);
        // A scale of 3 maps the unit rectangle at (1, 1) to device bounds (3, 3, 3, 3). XOR is
        // expected to reach the recording as Qt's Xor mode.
        context.concat(t);
        context.setCompositingOperation(CompositingOperation::XOR);
        context.fillRect(Rect(1, 1, 1, 1));
    }
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.worldTransform(), QTransform());
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].composition, QPainter::CompositionMode_Xor);
    EXPECT_EQ(device.draws()[0].devicePath.boundingRect(), QRectF(3, 3, 3, 3));
}

}   // namespace

TEST(RecordingPaintDevice, ReplaysPathsAndTextUnchangedAtAnyResolution)
{
    ensureGuiApp();
    // The recording is 200 by 100 units.
    RecordingPaintDevice recording(QSize(200, 100));
    {
        QPainter p(&recording);
        p.fillRect(QRectF(10, 10, 40, 20), Qt::red);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        p.setPen(Qt::black);
        p.drawText(QPointF(60, 50), QStringLiteral("Replayed"));
    }

    // Into an image at three pixels a point: the square lands three times as large.
    QImage pixels(600, 300, QImage::Format_ARGB32);
    // The image is 600 by 300 pixels, three times the recording's size. Under scale(3, 3) the red
    // rectangle (10, 10, 40, 20) covers pixels 30 to 150 across and 30 to 90 down. So (31, 31) and
    // (148, 88) fall inside it and (152, 92) falls outside, staying white.
    pixels.fill(Qt::white);
    {
        QPainter p(&pixels);
        p.scale(3, 3);
        recording.replay(p);
    }
    EXPECT_EQ(pixels.pixelColor(31, 31), QColor(Qt::red));
    EXPECT_EQ(pixels.pixelColor(148, 88), QColor(Qt::red));
    EXPECT_EQ(pixels.pixelColor(152, 92), QColor(Qt::white));

    // Into a PDF at 300 dpi: the text is still text.
    QTemporaryDir dir;
    const QString file = dir.filePath("replay.pdf");
    {
        // The page is 200 by 100 points with no margins. The writer's units are 300 per inch, so
        // scaling by 300/72 makes one recorded unit one point on the page.
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.scale(300.0 / 72, 300.0 / 72);
        recording.replay(p);
    }
    auto pdf = PdfDocument::open(file);
    ASSERT_TRUE(pdf);
    // Finding "Replayed" in the extracted page text shows it was written as text and not as
    // outlines.
    EXPECT_TRUE(pdf->pageText(0).contains(QStringLiteral("Replayed"))) << pdf->pageText(0).toStdString();
    const QImage page = pdf->renderPage(0, 72);
    // At one pixel per point, (30, 20) lies inside the red rectangle from (10, 10) to (50, 30).
    EXPECT_EQ(page.pixelColor(30, 20).red(), 255);
    EXPECT_EQ(page.pixelColor(30, 20).green(), 0);
}
