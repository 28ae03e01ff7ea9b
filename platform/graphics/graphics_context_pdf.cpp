// The graphics context's hand-over of what only PDF output holds as it is: pictures and
// drawings replaced by stand-ins, pages of PDF files and transparency groups placed as markers,
// which the PDF passes over the written file swap for the real content.
#include "platform/graphics/graphics_context.h"

#include "platform/graphics/cmyk_stand_ins.h"
#include "platform/graphics/pdf_page_markers.h"
#include "platform/graphics/pdf_picture_stand_ins.h"
#include "platform/graphics/pdf_text_spans.h"

#include <QPainterPath>

#include <algorithm>

namespace {

// A marker fill over `target`: its corners in the order the PDF passes read them (top left,
// top right, bottom right, bottom left), so they learn where the target lies on the page.
QPainterPath markerCorners(const Rect &target)
{
    QPainterPath corners;
    corners.moveTo(target.minX(), target.minY());
    corners.lineTo(target.maxX(), target.minY());
    corners.lineTo(target.maxX(), target.maxY());
    corners.lineTo(target.minX(), target.maxY());
    corners.closeSubpath();
    return corners;
}

}   // namespace

void GraphicsContext::setCMYKStandIns(std::shared_ptr<CmykStandIns> table)
{
    m_standIns = std::move(table);
}

void GraphicsContext::setPdfPageMarkers(std::shared_ptr<PdfPageMarkers> table)
{
    m_pdfPageMarkers = std::move(table);
}

bool GraphicsContext::placePdfPage(const std::shared_ptr<const PdfDocument> &document, int page, const Rect &target,
                                   float fraction)
{
    if (!m_pdfPageMarkers || m_output != Output::PDF || !document || !painter()->isActive())
        return false;
    const std::optional<QRgba64> marker = m_pdfPageMarkers->markerFor(document, page);
    if (!marker)
        return false;
    const QPainterPath corners = markerCorners(target);
    GraphicsStateSaver saver(*this);
    paint(
        [&](QPainter &p) {
            p.setOpacity(p.opacity() * std::clamp(double(fraction), 0.0, 1.0));
            p.fillPath(corners, QColor::fromRgba64(*marker));
        },
        painter()->worldTransform().mapRect(corners.boundingRect()));
    return true;
}

void GraphicsContext::setPdfTextSpans(std::shared_ptr<PdfTextSpans> table)
{
    m_textSpans = std::move(table);
}

void GraphicsContext::setPdfPictureStandIns(std::shared_ptr<PdfPictureStandIns> table)
{
    m_pictureStandIns = std::move(table);
}

void GraphicsContext::drawPixels(QPainter &p, const QRectF &to, const QImage &image, const QRectF &from)
{
    // Only whole pictures stand in: a part would be a new picture every time it is drawn
    // (a pattern's tiles), each written again.
    const QImage standIn = m_pictureStandIns && p.device() == m_device && image.depth() != 1
                                   && from == QRectF(image.rect())
                               ? m_pictureStandIns->standInForPixels(image)
                               : QImage();
    if (standIn.isNull())
        p.drawImage(to, image, from);
    else
        p.drawImage(to, standIn);
}

bool GraphicsContext::placeJpeg(const QByteArray &jpeg, int pixelsWide, int pixelsHigh, const Rect &target,
                                float fraction)
{
    if (!m_pictureStandIns || !hasFeature(OutputFeature::KeepsVectors) || !painter()->isActive())
        return false;
    const QImage standIn = m_pictureStandIns->standInForJpeg(jpeg, pixelsWide, pixelsHigh);
    if (standIn.isNull())
        return false;
    // The stand-in is one bit a pixel, which drawImage hands Qt's writer as it is.
    drawImage(standIn, target, Rect(), CompositingOperation::SourceOver, fraction);
    return true;
}

bool GraphicsContext::placePdfDrawing(const std::shared_ptr<const PdfMaskedDrawing> &drawing, const Rect &target,
                                      float fraction)
{
    if (!m_pictureStandIns || !hasFeature(OutputFeature::KeepsVectors) || !painter()->isActive() || state().shadow)
        return false;
    const QImage standIn = m_pictureStandIns->standInForDrawing(drawing);
    if (standIn.isNull())
        return false;
    drawImage(standIn, target, Rect(), CompositingOperation::SourceOver, fraction);
    return true;
}

bool GraphicsContext::placePdfGroup(const std::shared_ptr<const PdfGroupDrawing> &group, const Rect &target,
                                    float fraction)
{
    QPainter *p = painter();
    if (!m_pictureStandIns || !group || !p->isActive() || p->device() != m_device || !m_layers.empty() || state().shadow
        || !(target.size.width > 0 && target.size.height > 0))
        return false;
    const auto [standIn, number] = m_pictureStandIns->standInForGroup(group);
    if (standIn.isNull())
        return false;
    drawImage(standIn, target, Rect(), CompositingOperation::SourceOver, fraction * group->opacity);
    // The markers are the target's corners, so the pass learns where the stand-in's unit
    // square lies on the page in the coordinates the content is written in.
    const QPainterPath corners = markerCorners(target);
    const auto mark = [&](bool begins) {
        p->save();
        p->setOpacity(1);
        p->fillPath(corners, QColor::fromRgba64(pdfGroupMarkerColour({number, begins})));
        p->restore();
    };
    mark(true);
    {
        GraphicsStateSaver saver(*this);
        group->draw(target);
    }
    mark(false);
    return true;
}
