// Bitmap representations: format normalisation, sample access and CMYK buffers.
#include "platform/image/bitmap_rep.h"

#include "platform/image/pixel_budget.h"

#include <algorithm>
#include <cmath>

namespace {

// True for an opaque entry whose three channels are equal, which is the test for a palette that
// turns into grey without loss.
bool isOpaqueGrey(QRgb colour)
{
    return qAlpha(colour) == 255 && qRed(colour) == qGreen(colour) && qGreen(colour) == qBlue(colour);
}

// Picks one of the four kept formats: those four pass unchanged, 16-bit grey drops to 8 bits,
// all-grey palettes become grey 8, other images without alpha become RGB 8-8-8, and the rest
// become RGBA.
QImage normalized(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: return image;
    case QImage::Format_Grayscale16: return image.convertToFormat(QImage::Format_Grayscale8);
    default: break;
    }
    // A palette image (1 or 8 bits) is grey only when its colour table is: other tables keep
    // their colours and transparency. (QImage::isGrayscale() answers false for any 1-bit
    // image, so the table is looked at here.)
    const bool palette = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
                         || image.format() == QImage::Format_MonoLSB;
    // A non-palette image has an empty table, and all_of over an empty range is true, so the
    // palette test must come first in the condition below.
    const QList<QRgb> table = image.colorTable();
    if (palette && std::all_of(table.begin(), table.end(), isOpaqueGrey))
        return image.convertToFormat(QImage::Format_Grayscale8);
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    // Premultiplied 8-bit samples stay so; deeper ones are unpremultiplied at their own
    // depth, once, as PNG's are: 8-bit premultiplied samples of faint pixels would lose most
    // of their colour (up to a quarter of the range) when unpremultiplied again.
    const bool premultiplied = image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied;
    return image.convertToFormat(premultiplied && image.depth() <= 32 ? QImage::Format_RGBA8888_Premultiplied
                                                                      : QImage::Format_RGBA8888);
}

// Rounds to the nearest integer and then clamps to 0..255, so -0.4 gives 0 and 255.6 gives 255.
uchar clampByte(double v)
{
    return uchar(std::clamp(std::lround(v), 0L, 255L));
}

}   // namespace

BitmapRep::BitmapRep(const QImage &image)
{
    // A null image leaves every field at its default, so the rep reports isNull().
    if (image.isNull())
        return;
    m_image = normalized(image);
    m_width = m_image.width();
    m_height = m_image.height();
    m_size = {float(m_width), float(m_height)};
}

BitmapRep BitmapRep::cmykBitmap(int pixelsWide, int pixelsHigh, bool hasAlpha)
{
    BitmapRep rep;
    if (!PixelBudget::allows(pixelsWide, pixelsHigh))
        return rep;
    rep.m_cmyk = true;
    rep.m_cmykAlpha = hasAlpha;
    rep.m_width = pixelsWide;
    rep.m_height = pixelsHigh;
    rep.m_size = {float(pixelsWide), float(pixelsHigh)};
    // Rows are packed with no padding, at four bytes a pixel or five with alpha: 10 x 2 pixels
    // with alpha is 100 bytes.
    rep.m_cmykData = QByteArray(qsizetype(pixelsWide) * pixelsHigh * (hasAlpha ? 5 : 4), '\0');
    return rep;
}

int BitmapRep::samplesPerPixel() const
{
    if (isNull())
        return 0;
    if (m_cmyk)
        return m_cmykAlpha ? 5 : 4;
    switch (m_image.format()) {
    case QImage::Format_Grayscale8: return 1;
    case QImage::Format_RGB888: return 3;
    default: return 4;
    }
}

bool BitmapRep::hasAlpha() const
{
    if (m_cmyk)
        return m_cmykAlpha;
    return !isNull() && m_image.hasAlphaChannel();
}

bool BitmapRep::isAlphaPremultiplied() const
{
    return !m_cmyk && m_image.format() == QImage::Format_RGBA8888_Premultiplied;
}

int BitmapRep::bytesPerRow() const
{
    // CMYK rows are packed, while QImage rows use the image's own stride, which may include
    // padding.
    if (m_cmyk)
        return m_width * samplesPerPixel();
    return isNull() ? 0 : int(m_image.bytesPerLine());
}

QString BitmapRep::colorSpaceName() const
{
    if (m_cmyk)
        return QStringLiteral("NSDeviceCMYKColorSpace");
    if (m_image.format() == QImage::Format_Grayscale8)
        return QStringLiteral("NSDeviceWhiteColorSpace");
    return QStringLiteral("NSDeviceRGBColorSpace");
}

const uchar *BitmapRep::bitmapData() const
{
    if (m_cmyk)
        return reinterpret_cast<const uchar *>(m_cmykData.constData());
    return isNull() ? nullptr : m_image.constBits();
}

uchar *BitmapRep::bitmapData()
{
    if (m_cmyk)
        return reinterpret_cast<uchar *>(m_cmykData.data());
    return isNull() ? nullptr : m_image.bits();
}

void BitmapRep::getPixel(unsigned int samples[], int x, int y) const
{
    const int n = samplesPerPixel();
    // Out-of-range reads write samplesPerPixel() zeros; a null bitmap gives n = 0, so nothing is
    // written.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        std::fill(samples, samples + n, 0u);
        return;
    }
    // The row offset uses bytesPerRow() rather than width times n, so any padding at the end of a
    // QImage row is skipped.
    const uchar *p = bitmapData() + qsizetype(y) * bytesPerRow() + qsizetype(x) * n;
    std::copy(p, p + n, samples);
}

void BitmapRep::setPixel(const unsigned int samples[], int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const int n = samplesPerPixel();
    uchar *p = bitmapData() + qsizetype(y) * bytesPerRow() + qsizetype(x) * n;
    for (int i = 0; i < n; ++i)
        p[i] = uchar(std::min(samples[i], 255u));
}

QImage BitmapRep::toQImage() const
{
    // RGB and grey bitmaps hand back the kept QImage itself (QImage shares its data implicitly).
    if (!m_cmyk)
        return m_image;
    QImage out = PixelBudget::allocate(m_width, m_height, QImage::Format_RGBA8888);
    if (out.isNull())
        return out;
    const int n = samplesPerPixel();
    for (int y = 0; y < m_height; ++y) {
        const uchar *src = bitmapData() + qsizetype(y) * bytesPerRow();
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < m_width; ++x, src += n, dst += 4) {
            // k is the fraction left after the black ink, and each colour is (255 - ink) scaled by
            // it: c = 0 with k = 128 gives red 255 x (1 - 128/255) = 127.
            const double k = 1.0 - src[3] / 255.0;
            dst[0] = clampByte((255 - src[0]) * k);
            dst[1] = clampByte((255 - src[1]) * k);
            dst[2] = clampByte((255 - src[2]) * k);
            // Without alpha, every pixel is opaque.
            dst[3] = m_cmykAlpha ? src[4] : 255;
        }
    }
    return out;
}
