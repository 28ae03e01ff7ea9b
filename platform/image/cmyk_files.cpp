// libtiff and libjpeg glue for CMYK bitmaps, working in memory.
#include "platform/image/cmyk_files.h"

#include "platform/image/pixel_budget.h"

#include <tiffio.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// A growable memory file for libtiff.
struct TiffMemory {
    // The whole file, which grows as libtiff writes past its end.
    QByteArray data;
    // The offset shared by read, write and seek; after a seek it may lie beyond the end of data.
    qint64 position = 0;
};

tsize_t tiffRead(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto *m = static_cast<TiffMemory *>(h);
    // Copies at most what remains after position; at or past the end it copies nothing and returns
    // 0.
    const qint64 n = std::max<qint64>(0, std::min<qint64>(size, m->data.size() - m->position));
    std::memcpy(buffer, m->data.constData() + m->position, size_t(n));
    m->position += n;
    return tsize_t(n);
}

tsize_t tiffWrite(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto *m = static_cast<TiffMemory *>(h);
    // A write past the end, for example after a seek, first grows the buffer so that the copy
    // fits.
    if (m->position + size > m->data.size())
        m->data.resize(m->position + size);
    std::memcpy(m->data.data() + m->position, buffer, size_t(size));
    m->position += size;
    return size;
}

toff_t tiffSeek(thandle_t h, toff_t offset, int whence)
{
    auto *m = static_cast<TiffMemory *>(h);
    // SEEK_SET and any other whence count from 0; the result is clamped at 0, so a negative offset
    // cannot move before the start.
    qint64 base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? m->data.size() : 0;
    m->position = std::max<qint64>(0, base + qint64(offset));
    return toff_t(m->position);
}

// There is nothing to release: the TiffMemory belongs to the caller and outlives the TIFF handle.
int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t h)
{
    return toff_t(static_cast<TiffMemory *>(h)->data.size());
}

// Memory mapping is declined, so reads go through tiffRead.
int tiffMap(thandle_t, tdata_t *, toff_t *)
{
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

TIFF *openTiff(TiffMemory &memory, const char *mode)
{
    // The handle reads from and writes to the given TiffMemory, which must stay alive until
    // TIFFClose.
    return TIFFClientOpen("memory", mode, &memory, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                          tiffUnmap);
}

// libtiff reports problems through global handlers; a failed call is enough here.
void silenceTiff()
{
    // The handlers are cleared once per process, on the first encode or decode, through static
    // initialisation.
    static const bool once = [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        return true;
    }();
    (void)once;
}

// libjpeg calls error_exit on fatal errors, which must not return: jump back instead.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    // Jumps back to the setjmp in the encoder or decoder that owns this error manager; info->err
    // must point at the manager at the start of a JpegError.
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// Drops libjpeg warnings and trace messages.
void jpegSilent(j_common_ptr, int) {}

}   // namespace

QByteArray encodeCmykTiff(const BitmapRep &bitmap)
{
    // Only CMYK bitmaps are written here; RGB and grey ones give empty data.
    if (bitmap.isNull() || !bitmap.isCMYK())
        return {};
    silenceTiff();
    TiffMemory memory;
    TIFF *tiff = openTiff(memory, "w");
    if (!tiff)
        return {};
    const int samples = bitmap.samplesPerPixel();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(bitmap.pixelsWide()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(bitmap.pixelsHigh()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    // The separated photometric with the CMYK ink set marks the samples as C, M, Y and K,
    // interleaved in the bitmap's own byte order.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Lets libtiff choose the strip height for this image.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    if (samples == 5) {
        // The fifth sample is declared as straight (unassociated) alpha, which is how a CMYK
        // BitmapRep reports its alpha (isAlphaPremultiplied is false).
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const Size size = bitmap.size();
    if (size.width > 0 && size.height > 0) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        // The resolution in pixels per inch comes from the size in points: 300 pixels over 72
        // points is 300 dpi.
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(bitmap.pixelsWide() / size.width * 72));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(bitmap.pixelsHigh() / size.height * 72));
    }
    bool ok = true;
    // Each row is copied first, because TIFFWriteScanline takes a non-const buffer and the bitmap
    // is const.
    std::vector<uchar> row(size_t(bitmap.bytesPerRow()));
    for (int y = 0; y < bitmap.pixelsHigh() && ok; ++y) {
        std::memcpy(row.data(), bitmap.bitmapData() + qsizetype(y) * bitmap.bytesPerRow(), row.size());
        // A failed row stops the loop and makes the whole result empty.
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) >= 0;
    }
    // Closing flushes the remaining data into memory, so memory.data is read only after this call.
    TIFFClose(tiff);
    return ok ? memory.data : QByteArray();
}

BitmapRep decodeCmykTiff(const QByteArray &data, QString *error)
{
    // Data that does not start like a TIFF header returns a null bitmap without reaching libtiff.
    if (!(data.startsWith("II*\0") || data.startsWith(QByteArray("MM\0*", 4))))
        return {};
    silenceTiff();
    TiffMemory memory{data, 0};
    TIFF *tiff = openTiff(memory, "r");
    if (!tiff)
        return {};
    uint32_t w = 0, h = 0;
    // The defaults matter when tags are absent: planar and inkset start at the values accepted
    // below.
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, inkset = INKSET_CMYK;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkset);
    BitmapRep bitmap;
    // Only 8-bit interleaved CMYK with four samples, or five with alpha, is read; any other TIFF
    // gives a null bitmap.
    const bool cmyk = photometric == PHOTOMETRIC_SEPARATED && inkset == INKSET_CMYK && bits == 8
                      && (samples == 4 || samples == 5) && planar == PLANARCONFIG_CONTIG;
    // An over-budget CMYK image reports why, when the caller asks, and yields a null bitmap.
    if (cmyk && !PixelBudget::allows(w, h) && error)
        *error = PixelBudget::refusal(w, h);
    // The scanline must hold at least w x samples bytes, because each row copied below takes
    // bytesPerRow() bytes from it.
    if (cmyk && PixelBudget::allows(w, h) && TIFFScanlineSize(tiff) >= tmsize_t(w) * samples) {
        bitmap = BitmapRep::cmykBitmap(int(w), int(h), samples == 5);
        std::vector<uchar> row(size_t(TIFFScanlineSize(tiff)));
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(tiff, row.data(), y, 0) < 0) {
                // A failed row discards the whole bitmap instead of keeping part of it.
                bitmap = BitmapRep();
                break;
            }
            std::memcpy(bitmap.bitmapData() + qsizetype(y) * bitmap.bytesPerRow(), row.data(),
                        size_t(bitmap.bytesPerRow()));
        }
        float xres = 0, yres = 0;
        uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
        // The size in points is taken from the dpi only when the unit is inches: 600 pixels at 300
        // dpi is 144 points. Otherwise the size stays the pixel size.
        if (!bitmap.isNull() && unit == RESUNIT_INCH && TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres)
            && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres) && xres > 0 && yres > 0)
            bitmap.setSize(Size{float(w * 72.0 / xres), float(h * 72.0 / yres)});
    }
    TIFFClose(tiff);
    return bitmap;
}

QByteArray encodeCmykJpeg(const BitmapRep &bitmap, float quality)
{
    if (bitmap.isNull() || !bitmap.isCMYK())
        return {};
    jpeg_compress_struct info;
    JpegError error;
    // jpegFail replaces libjpeg's exiting handler with a longjmp to error.jump.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    std::vector<uchar> row(size_t(bitmap.pixelsWide()) * 4);
    // Any libjpeg fatal error in the calls below lands here, and the buffer libjpeg allocated is
    // released with free.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows buffer itself, and size receives the byte count when compression
    // finishes.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(bitmap.pixelsWide());
    info.image_height = JDIMENSION(bitmap.pixelsHigh());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);   // also writes the Adobe marker
    // A negative quality means the default of 0.9; other values are clamped to 0..1 and scaled, so
    // 0.75 gives 75.
    jpeg_set_quality(&info, int(std::lround((quality < 0 ? 0.9f : std::clamp(quality, 0.0f, 1.0f)) * 100)), TRUE);
    const Size points = bitmap.size();
    if (points.width > 0 && points.height > 0) {
        // A density_unit of 1 means dots per inch, rounded: 150 pixels over 72 points is 150.
        info.density_unit = 1;
        info.X_density = UINT16(std::lround(bitmap.pixelsWide() / points.width * 72));
        info.Y_density = UINT16(std::lround(bitmap.pixelsHigh() / points.height * 72));
    }
    jpeg_start_compress(&info, TRUE);
    const int n = bitmap.samplesPerPixel();
    // Only four samples go out for each pixel; stepping by n skips the alpha byte of a five-sample
    // bitmap.
    while (info.next_scanline < info.image_height) {
        const uchar *src = bitmap.bitmapData() + qsizetype(info.next_scanline) * bitmap.bytesPerRow();
        for (int x = 0; x < bitmap.pixelsWide(); ++x)
            for (int c = 0; c < 4; ++c)
                row[size_t(x) * 4 + size_t(c)] = uchar(255 - src[x * n + c]);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

BitmapRep decodeCmykJpeg(const QByteArray &data, QString *refusal)
{
    // Only data that starts with the JPEG start-of-image marker is tried.
    if (!data.startsWith("\xff\xd8"))
        return {};
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegSilent;
    BitmapRep bitmap;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), (unsigned long)data.size());
    jpeg_read_header(&info, TRUE);
    // Only CMYK or YCCK JPEGs are decoded here; any other kind returns a null bitmap.
    if (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    if (!PixelBudget::allows(info.image_width, info.image_height)) {
        if (refusal)
            *refusal = PixelBudget::refusal(info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return {};
    }
    // Asking for CMYK output makes libjpeg convert YCCK data as well.
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    // The size comes from the output dimensions, which are known only after start_decompress; the
    // result never has alpha.
    bitmap = BitmapRep::cmykBitmap(int(info.output_width), int(info.output_height), false);
    if (bitmap.isNull()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    // With an Adobe marker the stored samples are inverted, so each row is flipped back to ink
    // amounts after it is read.
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        uchar *row = bitmap.bitmapData() + qsizetype(info.output_scanline) * bitmap.bytesPerRow();
        JSAMPROW rows[] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        if (inverted)
            for (int i = 0; i < bitmap.bytesPerRow(); ++i)
                row[i] = uchar(255 - row[i]);
    }
    // Only a unit of dots per inch sets the size in points; any other unit keeps the pixel size.
    if (info.density_unit == 1 && info.X_density > 0 && info.Y_density > 0)
        bitmap.setSize(Size{float(bitmap.pixelsWide() * 72.0 / info.X_density),
                            float(bitmap.pixelsHigh() * 72.0 / info.Y_density)});
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return bitmap;
}
