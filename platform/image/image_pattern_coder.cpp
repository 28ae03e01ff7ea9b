// Pattern colours in archives: their tile as PNG under our own class.
#include "platform/image/image_pattern_coder.h"

#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archive_color_coder.h"
#include "platform/foundation/archive_foundation_coders.h"
#include "platform/foundation/archiver.h"
#include "platform/foundation/unarchiver.h"
#include "platform/image/image_file.h"
#include "platform/image/image_pattern.h"

#include <memory>

namespace {

// Only a PatternTile whose tile image is not null can be archived: any other pattern image, or a
// tile that fails to encode as PNG, fails the whole archive rather than writing a colour that
// could not be read back.
bool encodePatternColor(Archiver &out, const Color &color)
{
    const auto *tile = dynamic_cast<const PatternTile *>(color.patternImage().get());
    const QImage image = tile ? tile->tileImage() : QImage();
    const QByteArray png = image.isNull() ? QByteArray() : encodeBitmap(BitmapRep(image), BitmapCodec::Png);
    if (png.isEmpty())
        return out.fail(QStringLiteral("a pattern colour without an image cannot be archived"));
    // The archived object is class VekPatternColor at version 1 over NSObject, and its one encoded
    // object is a property list holding the PNG bytes.
    out.beginObject({{"VekPatternColor", 1}, {"NSObject", 0}});
    out.encodeObject(PropertyList::fromData(png));
    return true;
}

// The decoded object must be a property list of data: a missing or non-data list gives empty
// bytes, which readImageData refuses, so the decode fails rather than making a pattern without an
// image.
bool decodePatternColor(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    std::any data;
    if (!in.decodeObject(data))
        return false;
    const auto png = propertyListFromArchivedObject(data);
    const Image image = readImageData(png ? png->dataValue() : QByteArray());
    if (!image.isValid())
        return in.fail(QStringLiteral("a pattern colour whose image does not read"));
    object = Color::colorWithPatternImage(std::make_shared<ImagePatternTile>(image));
    return true;
}

}   // namespace

// The decoder is found by archived class name, while encoding goes through the one pattern colour
// encoder that this sets.
void registerPatternColorCoders(ArchiveCoderRegistry &registry)
{
    registry.registerDecoder("VekPatternColor", decodePatternColor);
    setPatternColorEncoder(encodePatternColor);
}
