/*
 * Accepts a PNG only when it is whole: the signature, every chunk's length within the data and its
 * CRC matching, a 13-byte IHDR first with width and height above zero, at least one IDAT, and IEND
 * ending exactly at the data's end. It returns the header's size, and nullopt otherwise, including
 * for bytes after IEND.
 */
#include "plugins/hosts/png_check.h"

#include <QtEndian>

#include <zlib.h>

std::optional<QSize> wholePngSize(const QByteArray &data)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (!data.startsWith(QByteArrayView(signature, 8)))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    qsizetype at = 8;
    bool header = false, imageData = false;
    QSize image;
    // Each chunk needs 12 bytes besides its content: length, type and CRC.
    while (size - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        // Comparing against the remainder keeps at + 12 + length within the data. At size 100 and
        // at 8, lengths up to 80 pass.
        if (length > quint32(size - at - 12))
            return std::nullopt;
        const QByteArrayView type(bytes + at + 4, 4);
        const uchar *content = bytes + at + 8;
        // The CRC covers the type and content but not the length field.
        const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), bytes + at + 4, uInt(length + 4)));
        if (crc != qFromBigEndian<quint32>(content + length))
            return std::nullopt;
        if (!header) {
            // The header comes first: 13 bytes, width and height above zero.
            if (type != "IHDR" || length != 13)
                return std::nullopt;
            // A width or height above 2^31 - 1 turns negative as an int and is refused below.
            image = QSize(int(qFromBigEndian<quint32>(content)), int(qFromBigEndian<quint32>(content + 4)));
            if (image.width() <= 0 || image.height() <= 0)
                return std::nullopt;
            header = true;
        }
        imageData = imageData || type == "IDAT";
        at += 12 + qsizetype(length);
        if (type == "IEND")
            return imageData && at == size ? std::optional<QSize>(image) : std::nullopt;
    }
    // Reached when the data runs out, or fewer than 12 bytes remain, before an IEND.
    return std::nullopt;
}
