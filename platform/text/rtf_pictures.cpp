// RTF pictures: a \pict group's PNG or JPEG data becomes an attachment of the text, shown at
// the picture's goal size; a picture of another kind is left out and named, wherever it
// stands (a shape's picture and its fallback copy are named once). The data's own signature
// decides between PNG and JPEG: report generators write PNG bytes under a metafile's word.
#include "platform/image/pixel_budget.h"
#include "platform/text/rtf_control_words.h"
#include "platform/text/rtf_reader_private.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <utility>

namespace {

template <int RtfPicture::*Field> void setNumber(RtfReader &r, RtfGroupState &, const RtfParameter &p)
{
    r.m_picture.*Field = std::max(0, p.n);
}

template <const char *Kind> void setKind(RtfReader &r, RtfGroupState &, const RtfParameter &)
{
    r.m_picture.kind = Kind;
}

constexpr char Png[] = "pngblip", Jpeg[] = "jpegblip", Emf[] = "emfblip", Wmf[] = "wmetafile", Pict[] = "macpict",
               Os2[] = "pmmetafile", Dib[] = "dibitmap", Bitmap[] = "wbitmap";

// What the user is told of a picture that is left out.
QString kindName(const QByteArray &kind)
{
    if (kind == Emf)
        return QStringLiteral("EMF");
    if (kind == Wmf)
        return QStringLiteral("WMF");
    if (kind == Pict)
        return QStringLiteral("PICT");
    if (kind == Os2)
        return QStringLiteral("OS/2 metafile");
    if (kind == Dib || kind == Bitmap)
        return QStringLiteral("Windows bitmap");
    return QStringLiteral("unknown");
}

enum class PictureFormat { Png, Jpeg, Other };

// The format the data's first bytes declare; failing that, the one its control word names.
PictureFormat pictureFormat(const QByteArray &data, const QByteArray &kind)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureFormat::Png;
    if (data.startsWith("\xff\xd8\xff"))
        return PictureFormat::Jpeg;
    if (kind == Png)
        return PictureFormat::Png;
    return kind == Jpeg ? PictureFormat::Jpeg : PictureFormat::Other;
}

// Why PNG or JPEG data gives no picture: too many pixels for the budget, or damage.
QString whyNotAPicture(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QSize pixels = QImageReader(&buffer).size();
    if (pixels.isValid() && !PixelBudget::allows(pixels.width(), pixels.height()))
        return QStringLiteral("%1 x %2 pixels, too large to read").arg(pixels.width()).arg(pixels.height());
    return QStringLiteral("data that does not read as a picture");
}

// The size a picture is shown at: its goal size (the pixels' on a side without one), scaled.
Size shownSize(const RtfPicture &picture, QSize pixels)
{
    float width = picture.goalWide > 0 ? picture.goalWide / 20.0f : float(pixels.width());
    float height = picture.goalHigh > 0 ? picture.goalHigh / 20.0f : float(pixels.height());
    return Size(width * std::max(1, picture.scaleX) / 100.0f, height * std::max(1, picture.scaleY) / 100.0f);
}

}   // namespace

const RtfWordTable &pictureWords()
{
    static const RtfWordTable table = {
        {"pngblip", setKind<Png>},
        {"jpegblip", setKind<Jpeg>},
        {"emfblip", setKind<Emf>},
        {"wmetafile", setKind<Wmf>},
        {"macpict", setKind<Pict>},
        {"pmmetafile", setKind<Os2>},
        {"dibitmap", setKind<Dib>},
        {"wbitmap", setKind<Bitmap>},
        {"picw", setNumber<&RtfPicture::pixelsWide>},
        {"pich", setNumber<&RtfPicture::pixelsHigh>},
        {"picwgoal", setNumber<&RtfPicture::goalWide>},
        {"pichgoal", setNumber<&RtfPicture::goalHigh>},
        {"picscalex", setNumber<&RtfPicture::scaleX>},
        {"picscaley", setNumber<&RtfPicture::scaleY>},
    };
    return table;
}

void RtfReader::startPicture()
{
    m_picture = RtfPicture{};
}

void RtfReader::endPicture()
{
    const RtfPicture picture = std::exchange(m_picture, RtfPicture{});
    const RtfPictureRole role = state().pictureRole;
    // A shape's fallback copy is read only while the shape shows no picture; it takes the
    // number of the shape's picture it stands in for.
    if (role == RtfPictureRole::Fallback && m_shape.pictureShown)
        return;
    const bool standsIn = role == RtfPictureRole::Fallback && m_shape.omissionIndex >= 0;
    const int number = standsIn ? m_shape.pictureNumber : ++m_pictureCount;
    if (role == RtfPictureRole::ListBullet) {
        // A list's picture bullets stand for the bullet character its paragraphs carry.
        m_omittedPictures << QStringLiteral("picture %1 (a list's bullet)").arg(number);
        return;
    }
    const QByteArray data = picture.binary.isEmpty() ? QByteArray::fromHex(picture.hexDigits) : picture.binary;
    const PictureFormat format = pictureFormat(data, picture.kind);
    const bool png = format == PictureFormat::Png, jpeg = format == PictureFormat::Jpeg;
    TextAttachment attachment{QStringLiteral("Picture %1.%2").arg(number).arg(png ? "png" : "jpg"), data, {}};
    const QImage image = png || jpeg ? attachmentImage(attachment) : QImage();
    if (image.isNull()) {
        if (standsIn)
            return;   // the shape's picture is named already
        if (role == RtfPictureRole::Shape && m_shape.omissionIndex < 0) {
            m_shape.omissionIndex = int(m_omittedPictures.size());
            m_shape.pictureNumber = number;
        }
        m_omittedPictures
            << (png || jpeg
                    ? QStringLiteral("picture %1 (%2 %3)").arg(number).arg(png ? "PNG" : "JPEG", whyNotAPicture(data))
                    : QStringLiteral("picture %1 (%2)").arg(number).arg(kindName(picture.kind)));
        return;
    }
    if (standsIn)
        m_omittedPictures.removeAt(std::exchange(m_shape.omissionIndex, -1));
    if (role != RtfPictureRole::Plain)
        m_shape.pictureShown = true;
    const Size size = shownSize(picture, image.size());
    if (!(size == Size(float(image.width()), float(image.height()))))
        attachment.size = size;
    appendAttachment(attachment);
}
