#include "platform/image/png_decoder.h"

#include "platform/image/pixel_budget.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct Source {
    const QByteArray &data;
    qsizetype at = 0;
};

void readBytes(png_structp png, png_bytep out, size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (qsizetype(length) > source->data.size() - source->at)
        png_error(png, "the data ends early");
    std::memcpy(out, source->data.constData() + source->at, length);
    source->at += qsizetype(length);
}

// libpng's messages go nowhere: a refused file is read again by Qt, which reports it.
void stopReading(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// A libpng read of the data; the reading functions below jump back into their own frame
// when libpng meets an error, so they hold no objects that need destroying.
class PngRead {
public:
    explicit PngRead(const QByteArray &data) : m_source{data}
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopReading, ignoreWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (m_info)
            png_set_read_fn(m_png, &m_source, readBytes);
    }
    ~PngRead() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngRead(const PngRead &) = delete;
    PngRead &operator=(const PngRead &) = delete;

    bool readHeader()
    {
        if (!m_info || setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_info(m_png, m_info);
        return true;
    }

    QSize size() const
    {
        return QSize(int(png_get_image_width(m_png, m_info)), int(png_get_image_height(m_png, m_info)));
    }

    // After readHeader: the format Qt's reader gives the file when it is a plain one, else
    // Format_Invalid.
    QImage::Format plainFormat() const
    {
        constexpr png_uint_32 describing = PNG_INFO_tRNS | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_gAMA | PNG_INFO_cHRM
                                           | PNG_INFO_oFFs | PNG_INFO_eXIf;
        if (png_get_bit_depth(m_png, m_info) != 8 || png_get_valid(m_png, m_info, describing) != 0
            || png_get_text(m_png, m_info, nullptr, nullptr) != 0)
            return QImage::Format_Invalid;
        switch (png_get_color_type(m_png, m_info)) {
        case PNG_COLOR_TYPE_GRAY: return QImage::Format_Grayscale8;
        case PNG_COLOR_TYPE_RGB: return QImage::Format_RGB32;
        case PNG_COLOR_TYPE_RGB_ALPHA: return QImage::Format_ARGB32;
        default: return QImage::Format_Invalid;
        }
    }

    // Reads the pixels into `image` (of the plain format and the header's size) as Qt's
    // reader lays them out: blue, green, red, alpha bytes (a 32-bit ARGB word on this
    // little-endian machine), RGB filled with opaque alpha. False when the file has text
    // after its pixels (which Qt keeps with the image) or is damaged.
    bool readPixels(QImage *image, std::vector<png_bytep> *rows)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_interlace_handling(m_png);
        if (image->format() == QImage::Format_RGB32)
            png_set_filler(m_png, 0xff, PNG_FILLER_AFTER);
        png_set_bgr(m_png);
        png_read_update_info(m_png, m_info);
        if (png_get_rowbytes(m_png, m_info) > size_t(image->bytesPerLine()))
            return false;
        png_read_image(m_png, rows->data());
        png_read_end(m_png, m_info);
        return png_get_text(m_png, m_info, nullptr, nullptr) == 0;
    }

    QSize dotsPerMeter() const
    {
        return QSize(int(png_get_x_pixels_per_meter(m_png, m_info)), int(png_get_y_pixels_per_meter(m_png, m_info)));
    }

private:
    Source m_source;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

}   // namespace

bool isPngData(const QByteArray &data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

QSize pngPixelSize(const QByteArray &data)
{
    if (!isPngData(data))
        return {};
    PngRead read(data);
    return read.readHeader() ? read.size() : QSize();
}

QImage decodePlainPng(const QByteArray &data)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixels are laid out for a little-endian machine");
    if (!isPngData(data))
        return {};
    PngRead read(data);
    if (!read.readHeader())
        return {};
    const QImage::Format format = read.plainFormat();
    if (format == QImage::Format_Invalid)
        return {};
    QImage image = PixelBudget::allocate(read.size().width(), read.size().height(), format);
    if (image.isNull())
        return {};
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = image.scanLine(y);
    if (!read.readPixels(&image, &rows))
        return {};
    // Qt's reader sets the file's resolution; a file without one keeps QImage's default.
    const QSize dotsPerMeter = read.dotsPerMeter();
    image.setDotsPerMeterX(dotsPerMeter.width());
    image.setDotsPerMeterY(dotsPerMeter.height());
    return image;
}
