// Stand-in pictures for JPEG files in PDF output, and the JPEG headers they depend on.
#include "platform/graphics/pdf_jpeg_stand_ins.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// The first pixel of every stand-in; the second holds the file's number from 1.
constexpr QRgb StandInMark = 0xFF0BD7A3;

int bigEndian16(const QByteArray &data, qsizetype at)
{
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
    while (at + 4 <= data.size()) {
        if (uchar(data[at]) != 0xFF)
            return std::nullopt;
        const uchar marker = uchar(data[at + 1]);
        if (marker == 0xFF) {   // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {   // no length
            at += 2;
            continue;
        }
        const int length = bigEndian16(data, at + 2);
        const qsizetype segment = at + 4;
        if (length < 2 || segment + length - 2 > data.size())
            return std::nullopt;
        if (marker == 0xDA)   // the scan: every header that matters came before it
            break;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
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
    if (layout.width <= 0 || layout.height <= 0
        || (layout.components != 1 && layout.components != 3 && layout.components != 4))
        return std::nullopt;
    layout.invertedCmyk = layout.components == 4 && adobe;
    return layout;
}

QImage PdfJpegStandIns::standInFor(const QByteArray &jpeg, int pixelsWide, int pixelsHigh)
{
    for (const File &file : m_files)
        if (file.data == jpeg)
            return file.standIn;
    const std::optional<JpegLayout> layout = readJpegLayout(jpeg);
    if (!layout || layout->width != pixelsWide || layout->height != pixelsHigh || isTurned(jpeg)
        || m_files.size() >= 0xFFFFFF)
        return {};
    QImage standIn(2, 1, QImage::Format_RGB32);
    standIn.setPixel(0, 0, StandInMark);
    standIn.setPixel(1, 0, 0xFF000000 | QRgb(m_files.size() + 1));
    m_files.push_back({jpeg, standIn});
    return standIn;
}

const QByteArray *PdfJpegStandIns::jpegFor(const QByteArray &samples) const
{
    if (samples.size() != 6)
        return nullptr;
    const auto at = [&](int i) { return QRgb(uchar(samples[i])); };
    if ((0xFF000000 | at(0) << 16 | at(1) << 8 | at(2)) != StandInMark)
        return nullptr;
    const size_t number = at(3) << 16 | at(4) << 8 | at(5);
    return number >= 1 && number <= m_files.size() ? &m_files[number - 1].data : nullptr;
}
