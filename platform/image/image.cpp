// Images with several representations: choosing, rasterising and drawing them.
#include "platform/image/image.h"

#include "platform/image/pixel_budget.h"

#include <cmath>
#include <cstring>

Image::Image(const BitmapRep &bitmap)
{
    // A null bitmap gives an image with no representations and the default size.
    if (bitmap.isNull())
        return;
    m_size = bitmap.size();
    m_reps.emplace_back(bitmap);
}

Image Image::imageByDrawing(Size size, const std::function<void(QPainter &)> &draw)
{
    const int w = int(std::ceil(size.width));
    const int h = int(std::ceil(size.height));
    // The size is rounded up to whole pixels, so 10.2 points becomes 11 pixels; anything that
    // comes out below one pixel gives an empty image of the asked size.
    if (w <= 0 || h <= 0)
        return Image(size);
    QImage pixels = PixelBudget::allocate(w, h, QImage::Format_RGBA8888_Premultiplied);
    // A size over the budget, or a failed allocation, gives the same empty image.
    if (pixels.isNull())
        return Image(size);
    // Premultiplied pixels start fully transparent, so undrawn areas stay clear.
    pixels.fill(Qt::transparent);
    {
        QPainter painter(&pixels);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        draw(painter);
    }
    BitmapRep rep(pixels);
    rep.setSize(size);
    Image image(rep);
    image.setSize(size);
    return image;
}

Image Image::imageDrawnOnFirstUse(Size size, std::function<BitmapRep()> draw)
{
    Image image(size);
    // The state is held through a shared_ptr, so copies of this image draw once and all see the
    // same result.
    image.m_drawnOnFirstUse = std::make_shared<DrawnOnFirstUse>();
    image.m_drawnOnFirstUse->draw = std::move(draw);
    return image;
}

const std::vector<ImageRep> &Image::representations() const
{
    if (!m_drawnOnFirstUse)
        return m_reps;
    DrawnOnFirstUse &later = *m_drawnOnFirstUse;
    // call_once lets concurrent first calls draw only once; a null result leaves the list empty.
    std::call_once(later.once, [&later] {
        if (BitmapRep bitmap = later.draw(); !bitmap.isNull())
            later.reps.emplace_back(std::move(bitmap));
        // What drawing needed goes with it.
        later.draw = nullptr;
        later.drawn = true;
    });
    // Once drawn, the reps inside the shared state are returned, not m_reps.
    return later.reps;
}

bool Image::isDrawn() const
{
    return !m_drawnOnFirstUse || m_drawnOnFirstUse->drawn;
}

void Image::setSize(Size size)
{
    // A changed size drops the cached file data.
    if (size != m_size)
        m_fileData.clear();
    m_size = size;
}

void Image::addRepresentation(ImageRep rep)
{
    // Adding to an image drawn on first use draws it first and takes the result as its own list,
    // so the new rep joins the drawn one.
    if (m_drawnOnFirstUse) {
        m_reps = representations();
        m_drawnOnFirstUse.reset();
    }
    m_reps.push_back(std::move(rep));
    // Cached file, source and PDF data no longer describe the whole set of reps.
    m_fileData.clear();
    m_sourceData.clear();
    m_pdfDrawing.reset();
    m_pdfGroup.reset();
}

bool Image::isSameImage(const Image &other) const
{
    if (m_size != other.m_size)
        return false;
    // Two images sharing one drawn-on-first-use state are the same without being drawn.
    if (m_drawnOnFirstUse && m_drawnOnFirstUse == other.m_drawnOnFirstUse)
        return true;
    const std::vector<ImageRep> &mine = representations(), &theirs = other.representations();
    if (mine.size() != theirs.size())
        return false;
    // Equal non-empty file data settles the question before any pixels are compared.
    if (!m_fileData.isEmpty() && m_fileData == other.m_fileData)
        return true;
    for (size_t i = 0; i < mine.size(); ++i) {
        const ImageRep &a = mine[i], &b = theirs[i];
        // A PDF rep matches only the same document and page.
        if (a.pdfDocument() || b.pdfDocument()) {
            if (a.pdfDocument() != b.pdfDocument() || a.pdfPage() != b.pdfPage())
                return false;
            continue;
        }
        const BitmapRep &x = *a.bitmap(), &y = *b.bitmap();
        if (x.isCMYK() != y.isCMYK() || x.size() != y.size())
            return false;
        if (x.isCMYK()) {
            const qsizetype bytes = qsizetype(x.bytesPerRow()) * x.pixelsHigh();
            if (x.pixelsWide() != y.pixelsWide() || x.pixelsHigh() != y.pixelsHigh() || x.hasAlpha() != y.hasAlpha()
                || std::memcmp(x.bitmapData(), y.bitmapData(), size_t(bytes)) != 0)
                return false;
        } else if (x.image().cacheKey() != y.image().cacheKey() && x.image() != y.image()) {
            return false;
        }
    }
    return true;
}

const ImageRep *Image::bestRepresentation() const
{
    const ImageRep *best = nullptr;
    qint64 bestPixels = -1;
    // A PDF rep wins at once; otherwise the rep with the most pixels wins, and on ties the first
    // one.
    for (const ImageRep &rep : representations()) {
        if (rep.pdfDocument())
            return &rep;
        const qint64 pixels = qint64(rep.pixelsWide()) * rep.pixelsHigh();
        if (pixels > bestPixels) {
            best = &rep;
            bestPixels = pixels;
        }
    }
    return best;
}

BitmapRep Image::bitmap() const
{
    // An existing bitmap rep is returned before anything is rasterised.
    for (const ImageRep &rep : representations())
        if (rep.bitmap())
            return *rep.bitmap();
    const ImageRep *best = bestRepresentation();
    if (!best)
        return {};
    // The size in points may be anything a file said (1e10 points): fit it to the budget
    // in floating point before it becomes pixels.
    const QSize pixels = PixelBudget::fitted(std::ceil(double(m_size.width)), std::ceil(double(m_size.height)));
    // Otherwise the best rep is rendered at the point size in pixels, fitted to the budget, and
    // given the image's point size.
    BitmapRep rep(best->toQImage(pixels));
    rep.setSize(m_size);
    return rep;
}

QImage Image::toQImage(QSize pixels) const
{
    const ImageRep *best = bestRepresentation();
    if (!best)
        return {};
    // An empty pixel size means the image's own size, taken through bitmap().
    if (pixels.isEmpty())
        return bitmap().toQImage();
    return best->toQImage(pixels);
}

void Image::drawInRect(QPainter &painter, const QRectF &target, const QRectF &source,
                       QPainter::CompositionMode operation, float fraction) const
{
    const ImageRep *rep = bestRepresentation();
    if (!rep || target.isEmpty() || m_size.width <= 0 || m_size.height <= 0)
        return;
    // save and restore keep the mode, opacity and clip set here from leaking to the caller.
    painter.save();
    painter.setCompositionMode(operation);
    painter.setOpacity(painter.opacity() * fraction);
    const QRectF whole(0, 0, m_size.width, m_size.height);
    // An empty source means the whole image; any other source is cut to the image bounds.
    const QRectF part = source.isEmpty() ? whole : source.intersected(whole);
    if (part == whole) {
        rep->drawInRect(painter, target);
    } else if (!part.isEmpty()) {
        // Map the whole image so that the chosen part lands on target, and clip to target.
        const double sx = target.width() / part.width();
        const double sy = target.height() / part.height();
        painter.setClipRect(target, Qt::IntersectClip);
        rep->drawInRect(painter, QRectF(target.x() - part.x() * sx, target.y() - part.y() * sy, whole.width() * sx,
                                        whole.height() * sy));
    }
    painter.restore();
}
