// The icns container and its member encodings (PNG, packed RGB, masks, one-bit).
#include "platform/image/icns_file.h"

#include <QBuffer>
#include <QtEndian>

namespace {

// Straight (not premultiplied) RGBA pixels of a size x size bitmap, or a null image.
QImage rgbaPixels(const BitmapRep &bitmap, int size)
{
    if (bitmap.isNull() || bitmap.pixelsWide() != size || bitmap.pixelsHigh() != size)
        return {};
    // toQImage also converts CMYK, and converting to RGBA8888 unpremultiplies the samples and
    // gives opaque sources an alpha of 255.
    return bitmap.toQImage().convertToFormat(QImage::Format_RGBA8888);
}

void appendBigEndian32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The icns run-length packing of one channel: a control byte below 0x80 starts
// control + 1 literal bytes; 0x80 and above repeats the next byte control - 0x80 + 3 times.
void packChannel(const std::vector<uchar> &in, QByteArray &out)
{
    size_t i = 0;
    while (i < in.size()) {
        size_t run = 1;
        // A run counts at most 130 bytes, the longest a control byte can encode: 0x80 + 130 - 3 =
        // 0xFF.
        while (i + run < in.size() && run < 130 && in[i + run] == in[i])
            ++run;
        // Runs of three or more bytes are stored as repeats; shorter ones go into a literal block.
        if (run >= 3) {
            out.append(char(0x80 + run - 3));
            out.append(char(in[i]));
            i += run;
            continue;
        }
        // Literals up to the next run of three or 128 bytes.
        size_t start = i;
        size_t count = 0;
        while (i < in.size() && count < 128) {
            // Stops before a run of three, so the outer loop packs that run as a repeat.
            if (i + 2 < in.size() && in[i] == in[i + 1] && in[i] == in[i + 2])
                break;
            ++i;
            ++count;
        }
        // count is at least 1 here, because the byte at i did not start a run of three, so the
        // control byte is 0..127.
        out.append(char(count - 1));
        out.append(reinterpret_cast<const char *>(in.data() + start), qsizetype(count));
    }
}

}   // namespace

void IcnsFile::addMember(const QByteArray &type, const QByteArray &data)
{
    // Types are cut or padded with spaces to exactly four bytes, so every member header is eight
    // bytes.
    m_members.emplace_back(type.left(4).leftJustified(4, ' '), data);
}

QByteArray IcnsFile::bytes() const
{
    QByteArray body;
    for (const auto &[type, data] : m_members) {
        body.append(type);
        // A member's length includes its eight-byte header.
        appendBigEndian32(body, quint32(data.size() + 8));
        body.append(data);
    }
    QByteArray out("icns");
    // The file length includes the eight-byte file header as well as every member.
    appendBigEndian32(out, quint32(body.size() + 8));
    return out + body;
}

QByteArray IcnsFile::pngData(const BitmapRep &bitmap, int size)
{
    const QImage pixels = rgbaPixels(bitmap, size);
    if (pixels.isNull())
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    return pixels.save(&buffer, "PNG") ? out : QByteArray();
}

QByteArray IcnsFile::packedRgbData(const BitmapRep &bitmap, int size, bool leadingZeros)
{
    const QImage pixels = rgbaPixels(bitmap, size);
    if (pixels.isNull())
        return {};
    QByteArray out;
    if (leadingZeros)
        out.append(4, '\0');
    // Each plane is gathered whole and packed on its own, red first, then green, then blue.
    std::vector<uchar> channel(size_t(size) * size_t(size));
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < size; ++y) {
            const uchar *line = pixels.constScanLine(y);
            for (int x = 0; x < size; ++x)
                channel[size_t(y) * size_t(size) + size_t(x)] = line[4 * x + c];
        }
        packChannel(channel, out);
    }
    return out;
}

QByteArray IcnsFile::alphaMaskData(const BitmapRep &bitmap, int size)
{
    const QImage pixels = rgbaPixels(bitmap, size);
    if (pixels.isNull())
        return {};
    QByteArray out;
    // One byte per pixel, rows from the top.
    out.reserve(size * size);
    for (int y = 0; y < size; ++y) {
        const uchar *p = pixels.constScanLine(y);
        for (int x = 0; x < size; ++x)
            out.append(char(p[4 * x + 3]));
    }
    return out;
}

QByteArray IcnsFile::oneBitIconAndMask(const BitmapRep &bitmap)
{
    const QImage pixels = rgbaPixels(bitmap, 32);
    if (pixels.isNull())
        return {};
    // 32 rows of 4 bytes, 32 bits to a row.
    QByteArray bits(128, '\0');
    for (int y = 0; y < 32; ++y) {
        const uchar *p = pixels.constScanLine(y);
        for (int x = 0; x < 32; ++x)
            if (p[4 * x + 3] != 0)
                bits[y * 4 + x / 8] = char(uchar(bits[y * 4 + x / 8]) | (0x80 >> (x % 8)));
    }
    // The mask repeats the same bits, so the member is 256 bytes.
    return bits + bits;
}
