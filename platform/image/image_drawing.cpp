// Drawing images through a graphics context.
#include "platform/image/image.h"

#include "platform/graphics/graphics_context.h"
#include "platform/image/png_decoder.h"
#include "platform/pdf/pdf_document.h"

#include <algorithm>
#include <cmath>

namespace {

// A grey picture of black and white pixels only.
bool isBlackAndWhite(const QImage &pixels)
{
    if (pixels.format() != QImage::Format_Grayscale8)
        return false;
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *row = pixels.constScanLine(y);
        if (!std::all_of(row, row + pixels.width(), [](uchar v) { return v == 0 || v == 255; }))
            return false;
    }
    return true;
}

// A PNG file of 16 bits a sample.
bool isSixteenBitPng(const QByteArray &data)
{
    return data.size() > 25 && isPngData(data) && data.mid(12, 4) == "IHDR" && uchar(data[24]) == 16;
}

}   // namespace

void Image::drawInRect(GraphicsContext &context, const Rect &target, const Rect &source, CompositingOperation operation,
                       float fraction) const
{
    if (!isValid() || target.isEmpty() || !(m_size.width > 0 && m_size.height > 0))
        return;
    // A picture that PDF holds as its own drawing goes so where the output can keep it so,
    // before its pixels are asked for: they may not be made yet.
    const bool whole = source.isEmpty() || source == Rect(0, 0, m_size.width, m_size.height);
    if (m_pdfDrawing && whole && operation == CompositingOperation::SourceOver
        && context.placePdfDrawing(m_pdfDrawing, target, fraction))
        return;
    if (m_pdfGroup && whole && operation == CompositingOperation::SourceOver
        && context.placePdfGroup(m_pdfGroup, target, fraction))
        return;
    const ImageRep *rep = bestRepresentation();
    if (!rep)
        return;
    // A whole PDF page stays vectors where the output can keep it so.
    if (rep->pdfDocument() && source.isEmpty() && operation == CompositingOperation::SourceOver
        && context.placePdfPage(rep->pdfDocument(), rep->pdfPage(), target, fraction))
        return;
    // So does a JPEG file drawn whole, as its own bytes.
    if (rep->bitmap() && !m_sourceData.isEmpty() && whole && operation == CompositingOperation::SourceOver
        && context.placeJpeg(m_sourceData, rep->pixelsWide(), rep->pixelsHigh(), target, fraction))
        return;
    // On screen and into images, the page renders just the part the device shows, at the
    // device's resolution: a tile of a huge page costs a tile's pixels.
    if (rep->pdfDocument() && source.isEmpty() && operation == CompositingOperation::SourceOver && fraction >= 1
        && !context.hasFeature(OutputFeature::KeepsVectors) && !context.shadow()) {
        rep->pdfDocument()->drawPage(rep->pdfPage(), *context.painter(),
                                     QRectF(target.origin.x, target.origin.y, target.size.width, target.size.height));
        return;
    }
    QImage pixels;
    if (rep->pdfDocument()) {
        // Pixels per point of the target on the device, at least the output's resolution.
        const QRectF onDevice = context.painter()->worldTransform().mapRect(
            QRectF(target.origin.x, target.origin.y, target.size.width, target.size.height));
        double scale = std::max(onDevice.width() / m_size.width, onDevice.height() / m_size.height);
        if (context.hasFeature(OutputFeature::KeepsVectors))
            scale = std::max(scale, 300.0 / 72.0);
        constexpr double maxPixels = 10000;
        scale = std::min(scale, maxPixels / std::max(m_size.width, m_size.height));
        pixels = rep->toQImage(QSize(std::max(1, int(std::ceil(m_size.width * scale))),
                                     std::max(1, int(std::ceil(m_size.height * scale)))));
    } else {
        pixels = rep->toQImage();
        // Bitmaps hold 8 bits a sample; vector output keeps a 16-bit PNG's depth, so its
        // pixels come from the file again.
        if (context.hasFeature(OutputFeature::KeepsVectors) && isSixteenBitPng(m_sourceData)) {
            const QImage deep = QImage::fromData(m_sourceData, "PNG");
            if (deep.size() == pixels.size())
                pixels = deep;
        }
        // Qt's PDF writer widens every picture to 24-bit RGB except a black-and-white one of
        // one bit a pixel: a black-and-white picture goes to PDF and print so, 24 times smaller.
        if (context.hasFeature(OutputFeature::KeepsVectors) && isBlackAndWhite(pixels))
            pixels = pixels.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                            Qt::ThresholdDither);
    }
    if (pixels.isNull())
        return;
    Rect from;
    if (!source.isEmpty()) {
        const float sx = pixels.width() / m_size.width;
        const float sy = pixels.height() / m_size.height;
        from = Rect(source.origin.x * sx, source.origin.y * sy, source.size.width * sx, source.size.height * sy);
    }
    context.drawImage(pixels, target, from, operation, fraction);
}
