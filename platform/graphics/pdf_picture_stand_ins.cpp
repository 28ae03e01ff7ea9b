// Stand-in pictures for JPEG files in PDF output, and the JPEG headers they depend on.
#include "platform/graphics/pdf_picture_stand_ins.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

namespace {

// The first bytes of every stand-in's bits; the rest hold the picture's number from 1.
constexpr uchar StandInMark[3] = {0x0B, 0xD7, 0xA3};

constexpr quint16 GroupMarkerRed = 0x5B3D;   // 23357 = 90.88 x 257: no 8-bit value

int bigEndian16(const QByteArray &data, qsizetype at)
{
    // Reads two bytes as one big-endian number; the caller must make sure both `at` and `at + 1`
    // are inside the data.
    return (uchar(data[at]) << 8) | uchar(data[at + 1]);
}

// Whether the file turns or mirrors its picture through its Exif orientation, which the
// program's reader applies and a PDF viewer would not.
bool isTurned(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.transformation() != QImageIOHandler::TransformationNone;
}

}   // namespace

std::optional<JpegLayout> readJpegLayout(const QByteArray &data)
{
    if (data.size() < 4 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8)
        return std::nullopt;
    JpegLayout layout;
    bool adobe = false;
    qsizetype at = 2;
    // Each marker with a length needs four bytes: 0xFF, the marker and two bytes of length. Data
    // that ends before a scan leaves the loop, and the headers seen so far decide.
    while (at + 4 <= data.size()) {
        if (uchar(data[at]) != 0xFF)
            return std::nullopt;
        const uchar marker = uchar(data[at + 1]);
        // A 0xFF after 0xFF is padding: moving on one byte makes that second 0xFF the start of the
        // next marker.
        if (marker == 0xFF) {   // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {   // no length
            at += 2;
            continue;
        }
        // The length counts its own two bytes, so the payload is `length - 2` bytes from
        // `segment`. For example, at 2 with length 17, segment is 6 and the next marker is read at
        // 6 + 15 = 21.
        const int length = bigEndian16(data, at + 2);
        const qsizetype segment = at + 4;
        if (length < 2 || segment + length - 2 > data.size())
            return std::nullopt;
        if (marker == 0xDA)   // the scan: every header that matters came before it
            break;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // A length of at least 8 makes sure the six payload bytes read here exist; any sample
            // precision other than 8 bits is refused. A later frame header overwrites an earlier
            // one.
            if (length < 8 || uchar(data[segment]) != 8)
                return std::nullopt;
            layout.height = bigEndian16(data, segment + 1);
            layout.width = bigEndian16(data, segment + 3);
            layout.components = uchar(data[segment + 5]);
        } else if ((marker >= 0xC3 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return std::nullopt;   // lossless, hierarchical or arithmetic coding
        } else if (marker == 0xEE && length >= 7 && data.mid(segment, 5) == "Adobe") {
            adobe = true;
        }
        at = segment + length - 2;
    }
    // When there is no frame header, width and height stay 0, so the file is refused.
    if (layout.width <= 0 || layout.height <= 0
        || (layout.components != 1 && layout.components != 3 && layout.components != 4))
        return std::nullopt;
    layout.invertedCmyk = layout.components == 4 && adobe;
    return layout;
}

QImage PdfPictureStandIns::standInForJpeg(const QByteArray &jpeg, int pixelsWide, int pixelsHigh)
{
    for (const Entry &entry : m_pictures)
        if (entry.picture.jpeg == jpeg)
            return entry.standIn;
    const std::optional<JpegLayout> layout = readJpegLayout(jpeg);
    // The caller's pixel size must equal the size in the header.
    if (!layout || layout->width != pixelsWide || layout->height != pixelsHigh || isTurned(jpeg))
        return {};
    return addStandIn({jpeg, {}, {}, {}});
}

QImage PdfPictureStandIns::standInForPixels(const QImage &pixels)
{
    if (pixels.isNull() || pixels.depth() == 1)
        return {};
    // A copy that shares the image's data has the same cache key; a changed image gets a new key
    // and a new entry.
    if (const auto known = m_byPixelsKey.find(pixels.cacheKey()); known != m_byPixelsKey.end())
        return m_pictures[known->second].standIn;
    const QImage standIn = addStandIn({{}, pixels, {}, {}});
    // When the table is full, nothing is pushed, so the index is recorded only for the entry just
    // added.
    if (!standIn.isNull())
        m_byPixelsKey[pixels.cacheKey()] = m_pictures.size() - 1;
    return standIn;
}

QImage PdfPictureStandIns::standInForDrawing(const std::shared_ptr<const PdfMaskedDrawing> &drawing)
{
    if (!drawing)
        return {};
    for (const Entry &entry : m_pictures)
        if (entry.picture.drawing == drawing)
            return entry.standIn;
    return addStandIn({{}, {}, drawing, {}});
}

std::pair<QImage, quint32> PdfPictureStandIns::standInForGroup(const std::shared_ptr<const PdfGroupDrawing> &group)
{
    if (!group)
        return {};
    // There is no lookup here: each call adds an entry, and its number is the new size of the
    // table.
    const QImage standIn = addStandIn({{}, {}, {}, group});
    m_groups += standIn.isNull() ? 0 : 1;
    return {standIn, standIn.isNull() ? 0 : quint32(m_pictures.size())};
}

QRgba64 pdfGroupMarkerColour(PdfGroupMarker marker)
{
    // Green holds bits 8 to 23 of the number. Blue's high byte holds the low 8 bits, and its low
    // byte is 1 to begin or 2 to end. For example, 0x012345 begins with green 0x0123 and blue
    // 0x4501.
    return QRgba64::fromRgba64(GroupMarkerRed, quint16(marker.number >> 8),
                               quint16((marker.number & 0xFF) << 8 | (marker.begins ? 1 : 2)), 0xFFFF);
}

std::optional<PdfGroupMarker> pdfGroupMarkerOf(quint16 red, quint16 green, quint16 blue)
{
    const int kind = blue & 0xFF;
    if (red != GroupMarkerRed || (kind != 1 && kind != 2))
        return std::nullopt;
    const quint32 number = quint32(green) << 8 | blue >> 8;
    if (number == 0)
        return std::nullopt;
    return PdfGroupMarker{number, kind == 1};
}

QImage PdfPictureStandIns::addStandIn(PdfPicture picture)
{
    // The number must fit in the three bytes after the mark.
    if (m_pictures.size() >= 0xFFFFFF)
        return {};
    // Three bytes of mark, three of the number from 1, big-endian.
    const quint32 number = quint32(m_pictures.size() + 1);
    // 48 one-bit pixels make six bytes. For example, number 258 is written as 0x00, 0x01, 0x02.
    const uchar bits[StandInWidth / 8] = {StandInMark[0],      StandInMark[1],     StandInMark[2],
                                          uchar(number >> 16), uchar(number >> 8), uchar(number)};
    QImage standIn(StandInWidth, 1, QImage::Format_Mono);
    standIn.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    std::memcpy(standIn.scanLine(0), bits, sizeof bits);
    m_pictures.push_back({std::move(picture), standIn});
    return standIn;
}

quint32 PdfPictureStandIns::numberOf(const QByteArray &samples) const
{
    // The samples are exactly six bytes and begin with the mark. A number of 0 or one past the
    // table gives 0, which picture() also rejects.
    if (samples.size() != StandInWidth / 8
        || !samples.startsWith(QByteArrayView(reinterpret_cast<const char *>(StandInMark), 3)))
        return 0;
    const auto at = [&](int i) { return quint32(uchar(samples[i])); };
    const quint32 number = at(3) << 16 | at(4) << 8 | at(5);
    return number <= m_pictures.size() ? number : 0;
}

const PdfPicture *PdfPictureStandIns::pictureFor(const QByteArray &samples) const
{
    return picture(numberOf(samples));
}

const PdfPicture *PdfPictureStandIns::picture(quint32 number) const
{
    return number >= 1 && number <= m_pictures.size() ? &m_pictures[number - 1].picture : nullptr;
}
