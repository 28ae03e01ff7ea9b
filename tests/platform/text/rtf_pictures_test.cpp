// RTF pictures: PNG and JPEG \pict groups become attachments shown at their goal size and are
// written back as pictures; pictures of other kinds are left out and named.
#include "platform/text/rtf.h"
#include "tests/support/encoded_picture.h"
#include "tests/support/gui_app.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray rtfAround(const QByteArray &picture)
{
    return "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Before " + picture + " after\\par}";
}

const TextAttachment *onlyAttachment(const AttributedString &text)
{
    const int at = int(text.string().indexOf(QChar(AttachmentCharacter)));
    if (at < 0 || text.string().count(QChar(AttachmentCharacter)) != 1)
        return nullptr;
    const auto &attachment = text.attributesAt(at).attachment;
    return attachment ? &*attachment : nullptr;
}

// A PNG whose header claims the size given, with its header's checksum to match.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = encodedFlatPicture("PNG", {1, 1});
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    quint32 crc = 0xFFFFFFFF;
    for (int i = 12; i < 29; ++i) {   // the chunk's type and data
        crc ^= uchar(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

}   // namespace

// Each way a file holds a picture: hex or binary data, with or without a goal size and a
// scale, inside \shppict (its \nonshppict copy not read twice).
TEST(RtfPictures, PngAndJpegPicturesBecomeAttachmentsAtTheirGoalSize)
{
    ensureGuiApp();
    const QByteArray png = encodedFlatPicture("PNG", {40, 20});
    const QByteArray jpeg = encodedFlatPicture("JPEG", {8, 6});
    struct Case {
        const char *name;
        QByteArray rtf;
        QByteArray contents;
        Size shown;
    } cases[] = {
        {"png at its goal size",
         "{\\pict\\pngblip\\picw40\\pich20\\picwgoal1200\\pichgoal600 " + png.toHex() + "}",
         png,
         {60, 30}},
        {"png scaled", "{\\pict\\pngblip\\picscalex50\\picscaley200 " + png.toHex() + "}", png, {20, 40}},
        {"png without a size", "{\\pict\\pngblip\n" + png.toHex() + "\n}", png, {40, 20}},
        {"png as binary", "{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}", png, {40, 20}},
        {"jpeg", "{\\pict\\jpegblip\\picwgoal240\\pichgoal180 " + jpeg.toHex() + "}", jpeg, {12, 9}},
        // The data's own signature decides, whatever word names its kind.
        {"png under a metafile's word", "{\\pict\\wmetafile8\\picw40\\pich20 " + png.toHex() + "}", png, {40, 20}},
        {"png under an EMF's word", "{\\pict\\emfblip " + png.toHex() + "}", png, {40, 20}},
        {"jpeg with no kind", "{\\pict\\picwgoal240\\pichgoal180 " + jpeg.toHex() + "}", jpeg, {12, 9}},
        {"shppict",
         "{\\*\\shppict{\\pict\\pngblip " + png.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}",
         png,
         {40, 20}},
    };
    for (const Case &c : cases) {
        QStringList omitted;
        const auto text = attributedStringWithRTF(rtfAround(c.rtf), {}, &omitted);
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_TRUE(omitted.isEmpty()) << c.name << ": " << omitted.join(',').toStdString();
        EXPECT_TRUE(text->string().startsWith("Before ")) << c.name;
        EXPECT_TRUE(text->string().endsWith(" after\n")) << c.name;
        const TextAttachment *attachment = onlyAttachment(*text);
        ASSERT_NE(attachment, nullptr) << c.name;
        EXPECT_EQ(attachment->contents, c.contents) << c.name;
        EXPECT_EQ(attachmentSize(*attachment), c.shown) << c.name;

        // Written back as a picture of its kind and size, in RTF and through RTFD.
        const QByteArray rtf = RTFFromRange(*text, {0, text->length()});
        EXPECT_TRUE(rtf.contains(c.contents == png ? "\\pict\\pngblip" : "\\pict\\jpegblip")) << c.name;
        EXPECT_EQ(attributedStringWithRTF(rtf), text) << c.name;
        EXPECT_EQ(attributedStringWithRTFD(RTFDFromRange(*text, {0, text->length()})), text) << c.name;
    }
}

TEST(RtfPictures, PicturesOfOtherKindsAreLeftOutAndNamed)
{
    ensureGuiApp();
    QStringList omitted;
    const auto text = attributedStringWithRTF(
        rtfAround("{\\pict\\wmetafile8\\picw100\\pich100 010009000003}{\\pict\\emfblip 01000000}"
                  "{\\pict\\pngblip 0102}{\\pict\\pngblip "
                  + pngClaiming(100000, 100000).toHex() + "}{\\header {\\pict\\emfblip 01}}"),
        {}, &omitted);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->string(), QStringLiteral("Before  after\n"));
    EXPECT_EQ(omitted.join(u'|').toStdString(),
              "picture 1 (WMF)|picture 2 (EMF)|picture 3 (PNG data that does not read as a picture)|"
              "picture 4 (PNG 100000 x 100000 pixels, too large to read)");
}

// A shape's picture and its copy for readers without shapes (\shprslt, \nonshppict) are one
// picture: the copy stands in for a picture left out, and is named with it when it cannot
// be shown either. Parts of a shape other than its picture are not the text's.
TEST(RtfPictures, AShapesCopyForOlderReadersStandsInForItsPicture)
{
    ensureGuiApp();
    const QByteArray png = encodedFlatPicture("PNG", {40, 20}).toHex();
    const QByteArray emfShape = "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\emfblip 0100}}}}";
    struct Case {
        const char *name;
        QByteArray rtf;
        int pictures;
        QString omitted;
    } cases[] = {
        {"an EMF shape with a PNG copy", emfShape + "{\\shprslt{\\pict\\pngblip " + png + "}}}", 1, {}},
        {"an EMF shape with a WMF copy", emfShape + "{\\shprslt{\\pict\\wmetafile8 0100}}}", 0, "picture 1 (EMF)"},
        {"an EMF shppict with a PNG copy",
         "{\\*\\shppict{\\pict\\emfblip 01}}{\\nonshppict{\\pict\\pngblip " + png + "}}",
         1,
         {}},
        {"both copies left out, then a picture of the text",
         "{\\*\\shppict{\\pict\\emfblip 01}}{\\nonshppict{\\pict\\wmetafile8 01}}{\\pict\\macpict 01}", 0,
         "picture 1 (EMF)|picture 2 (PICT)"},
        {"a shape's fill is not its picture",
         "{\\shp{\\*\\shpinst{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip " + png + "}}}}}",
         0,
         {}},
        {"a copy of a shown picture",
         emfShape + "}{\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\pngblip " + png + "}}", 1,
         "picture 1 (EMF)"},
        {"an identifier group inside the picture",
         "{\\pict{\\*\\blipuid 0123456789abcdef}\\pngblip " + png + "}",
         1,
         {}},
    };
    for (const Case &c : cases) {
        QStringList omitted;
        const auto text = attributedStringWithRTF(rtfAround(c.rtf), {}, &omitted);
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(text->string().count(QChar(AttachmentCharacter)), c.pictures) << c.name;
        EXPECT_EQ(QString(text->string()).remove(QChar(AttachmentCharacter)), QStringLiteral("Before  after\n"))
            << c.name;
        EXPECT_EQ(omitted.join(u'|').toStdString(), c.omitted.toStdString()) << c.name;
    }
}
