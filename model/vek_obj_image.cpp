// The image object: its attributes, undoable setters, sizes and dictionary keys.
#include "model/vek_obj_image.h"

#include "model/services/panel_services.h"
#include "platform/foundation/archive_image_coder.h"
#include "platform/foundation/archiving.h"
#include "platform/image/image_file.h"
#include "platform/image/shared_image_encoding.h"
#include "toolkit/color_shows.h"

#include <cmath>

namespace {

const QString ImageKey = QStringLiteral("image");
const QString CompOpKey = QStringLiteral("compOp");
const QString OvercolorKey = QStringLiteral("overcolor");

constexpr unsigned SourceOverNumber = 2;
constexpr unsigned LastOperationNumber = 13;
constexpr float SkewResolution = 0.001f;

bool isVisibleTint(const std::optional<Color> &color)
{
    return color && colorShows(color->alphaComponent());
}

// Images are not kept in the object-set palette; the rest is the plain object's.
ObjectTraits imageTraits()
{
    ObjectTraits traits;
    traits.canGoToObjMatrix = false;
    return traits;
}

}   // namespace

VekObjImage::VekObjImage(Passkey key) : VekObject(key, imageTraits()) {}

VekObjImage::~VekObjImage()
{
    panelServices().objectWillBeDeleted(*this);
}

std::shared_ptr<VekObjImage> VekObjImage::create()
{
    auto object = makeObject<VekObjImage>();
    object->setNoShadow(true);
    object->setDrawsStroke(false);
    object->setNote(QStringLiteral("I"));
    return object;
}

void VekObjImage::setImage(const Image &image)
{
    if ((!image.isValid() && !m_image.isValid()) || image.isSameImage(m_image))
        return;
    if (m_image.isValid())
        registerUndo([old = m_image](VekObject &o) { static_cast<VekObjImage &>(o).setImage(old); });
    clearCachedImage();
    m_image = image;
    m_unreadableImageData.clear();
    m_imgrepSize = Size();
    didChange();
}

void VekObjImage::setColorizeWith(const std::optional<Color> &color)
{
    const std::optional<Color> tint = isVisibleTint(color) ? color : std::nullopt;
    // The first tint is undone too: its inverse puts back no tint.
    if (tint != m_overcolor)
        registerUndo([old = m_overcolor](VekObject &o) { static_cast<VekObjImage &>(o).setColorizeWith(old); });
    m_overcolor = tint;
    m_coloredImage = Image();
    m_cmykImage = Image();
    didChange();
}

void VekObjImage::setCompositeOperation(unsigned op)
{
    if (op == m_compositeOp)
        return;
    registerUndo([old = m_compositeOp](VekObject &o) { static_cast<VekObjImage &>(o).setCompositeOperation(old); });
    m_compositeOp = op;
    didChange();
}

void VekObjImage::setFlippedHorizontally(bool flag)
{
    changeFlip(true, flag);
}

void VekObjImage::setFlippedVertically(bool flag)
{
    changeFlip(false, flag);
}

void VekObjImage::changeFlip(bool horizontal, bool flag)
{
    bool &stored = horizontal ? m_flippedHorizontally : m_flippedVertically;
    if (stored == flag)
        return;
    // Every flip is undoable and redrawn, whether or not the transformed image was made
    // since the last change: a knob drag flips before anything is drawn again.
    registerUndo([horizontal, old = stored](VekObject &o) {
        auto &image = static_cast<VekObjImage &>(o);
        horizontal ? image.setFlippedHorizontally(old) : image.setFlippedVertically(old);
    });
    clearCachedImage();
    stored = flag;
    didChange();
}

void VekObjImage::setRotation(float degrees, Point center, bool update)
{
    if (degrees == m_rotation)
        return;
    if (update) {
        if (!(degrees >= 0.0f && degrees <= 359.0f))
            return;
        // The base stores without undo when called without update, so the inverse is
        // registered here.
        registerUndo([old = m_rotation, center](VekObject &o) { o.setRotation(old, center, true); });
    }
    VekObject::setRotation(degrees, Point(), false);
    clearCachedImage();
    if (update)
        didChange();
}

void VekObjImage::setSkewX(float factor, bool update)
{
    if (factor == m_skewX)
        return;
    if (update) {
        if (!(factor >= -1.0f && factor <= 1.0f) || std::fabs(factor - m_skewX) < SkewResolution)
            return;
        if (std::fabs(factor) < SkewResolution)
            factor = 0;
        registerUndo([old = m_skewX](VekObject &o) { o.setSkewX(old, true); });
    }
    VekObject::setSkewX(factor, false);
    clearCachedImage();
    if (update)
        didChange();
}

void VekObjImage::setSkewY(float factor, bool update)
{
    if (factor == m_skewY)
        return;
    if (update) {
        if (!(factor >= -1.0f && factor <= 1.0f) || std::fabs(factor - m_skewY) < SkewResolution)
            return;
        if (std::fabs(factor) < SkewResolution)
            factor = 0;
        registerUndo([old = m_skewY](VekObject &o) { o.setSkewY(old, true); });
    }
    VekObject::setSkewY(factor, false);
    clearCachedImage();
    if (update)
        didChange();
}

void VekObjImage::setBounds(const Rect &bounds)
{
    if (bounds == m_bounds)
        return;
    // During a drag only the net change (at its stop) is undoable and announced.
    const bool live = !manipulatingBounds() && !m_isLoadingPropertyList;
    if (live && m_image.isValid() && hasDrawableBounds()) {
        didChange();
        registerBoundsUndo(m_bounds);
    }
    clearCachedImage();
    setBoundsSimplyAs(bounds);
    if (!m_image.isValid() || !live)
        return;
    didChange();
    postBoundsChange();
}

void VekObjImage::didChange()
{
    if (m_image.isValid() && hasDrawableBounds())
        VekObject::didChange();
}

Size VekObjImage::imgrepSize() const
{
    std::lock_guard lock(m_drawingCacheMutex);
    if (m_imgrepSize == Size() && m_image.isValid()) {
        if (const ImageRep *rep = m_image.bestRepresentation())
            m_imgrepSize = Size(float(rep->pixelsWide()), float(rep->pixelsHigh()));
    }
    return m_imgrepSize;
}

void VekObjImage::setImgrepSize(Size pixels)
{
    if (!m_image.isValid())
        return;
    // Refuse sizes that would make no image or an absurd allocation.
    if (!(pixels.width >= 1.0f && pixels.height >= 1.0f && pixels.width <= MaxImgrepSide
          && pixels.height <= MaxImgrepSide))
        return;
    const ImageRep *rep = m_image.bestRepresentation();
    if (!rep)
        return;
    const ImageRep source = *rep;
    const Image resampled = Image::imageByDrawing(pixels, [&](QPainter &painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        source.drawInRect(painter, QRectF(0, 0, pixels.width, pixels.height));
    });
    setImage(resampled);
}

Size VekObjImage::originalSize() const
{
    return m_image.isValid() ? m_image.size() : Size(10, 10);
}

void VekObjImage::setToNaturalSize()
{
    Rect b = m_bounds;
    const Size s = originalSize();
    if (s.width > 0 && s.height > 0) {
        if (b.height() < b.width())
            b.size.height = s.height * (b.width() / s.width);
        else
            b.size.width = s.width * (b.height() / s.height);
    }
    setBounds(b);
    setFlippedHorizontally(false);
    setFlippedVertically(false);
}

void VekObjImage::setQomtImage(const Image &image, const Rect &bounds)
{
    clearCachedImage();
    m_image = image;
    m_imgrepSize = Size();
    setBoundsSimplyAs(bounds);
}

void VekObjImage::clearCachedImage()
{
    std::lock_guard lock(m_drawingCacheMutex);
    m_cachedImage = Image();
    m_coloredImage = Image();
    m_cmykImage = Image();
}

void VekObjImage::writePropertyListKeys(PropertyList &dict) const
{
    VekObject::writePropertyListKeys(dict);
    // The image travels as the file it was read from (a PDF stays vectors, a photo keeps
    // its compression); an image made in memory as an image file of its bitmap: PNG, which
    // keeps straight alpha exactly, or TIFF for CMYK bitmaps, which keeps the inks. Data
    // that could not be read is written back as it came.
    QByteArray data = m_image.fileData().isEmpty() ? m_unreadableImageData : m_image.fileData();
    if (data.isEmpty() && m_image.isValid()) {
        BitmapRep bitmap = m_image.bitmap();
        bitmap.setSize(m_image.size());   // the file's resolution carries the size in points
        data = encodedBitmapOnce(bitmap, bitmap.isCMYK() ? BitmapCodec::Tiff : BitmapCodec::Png);
    }
    dict.insert(ImageKey, PropertyList::fromData(data));
    dict.insert(CompOpKey, PropertyList::fromInt(m_compositeOp));
    if (m_overcolor) {
        if (const auto archived = archivedDataWithRootObject(*m_overcolor))
            dict.insert(OvercolorKey, PropertyList::fromData(*archived.value));
    }
}

void VekObjImage::readPropertyListKeys(const PropertyList &dict)
{
    setBezierPath(std::nullopt);
    VekObject::readPropertyListKeys(dict);
    m_image = Image();
    clearCachedImage();
    m_imgrepSize = Size();

    // Data that is no image file may be an image archived by an older document; what
    // cannot be read at all is kept to be written back, and shows as a placeholder.
    m_unreadableImageData.clear();
    const QByteArray data = dict.value(ImageKey).dataValue();
    if (!data.isEmpty())
        m_image = readImageData(data);
    if (!data.isEmpty() && !m_image.isValid()) {
        if (const auto archived = unarchiveImageWithData(data)) {
            m_image = readImageData(archived.value->fileData);
            if (m_image.isValid() && archived.value->size != Size())
                m_image.setSize(archived.value->size);
        }
        if (!m_image.isValid())
            m_unreadableImageData = data;
    }
    if (dict.contains(CompOpKey)) {
        const qint64 op = dict.value(CompOpKey).longLongValue();
        m_compositeOp = op >= 0 && op <= LastOperationNumber ? unsigned(op) : SourceOverNumber;
    }
    // Kept as stored, even when nearly transparent.
    m_overcolor.reset();
    const PropertyList overcolor = dict.value(OvercolorKey);
    if (overcolor.isData()) {
        if (auto color = unarchiveColorWithData(overcolor.dataValue()))
            m_overcolor = std::move(*color.value);
    }
}

void VekObjImage::copyAttributesTo(VekObject &copy) const
{
    VekObject::copyAttributesTo(copy);
    auto &image = static_cast<VekObjImage &>(copy);
    image.clearCachedImage();
    image.m_image = m_image;
    image.m_unreadableImageData = m_unreadableImageData;
    image.m_imgrepSize = Size();
    image.m_compositeOp = m_compositeOp;
    image.m_overcolor = m_overcolor;
}
