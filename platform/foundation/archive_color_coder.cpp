// Archive coders of colours.
#include "platform/foundation/archive_color_coder.h"

#include "platform/color/color.h"
#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archive_foundation_coders.h"
#include "platform/foundation/archived_value.h"
#include "platform/foundation/archiver.h"
#include "platform/foundation/flat_archiver.h"
#include "platform/foundation/flat_unarchiver.h"
#include "platform/foundation/typedstream_format.h"
#include "platform/foundation/unarchiver.h"

#include <algorithm>
#include <mutex>

namespace {

// Kinds 1 to 5 carry numeric components and kind 6 a named colour; decodeNSColor and
// componentKindOf translate between these chars in the stream and Color kinds, so the two must
// agree.
enum ColorKind { CalibratedRGBA = 1, DeviceRGBA = 2, CalibratedWA = 3, DeviceWA = 4, DeviceCMYKA = 5, NamedKind = 6 };

// Shared by every archiver and replaceable at any time through setPatternColorEncoder. The mutex
// guards both that assignment and the copy encodeColor takes.
std::mutex patternEncoderMutex;
PatternColorEncoder patternEncoder;

// Needs only decodeFloat, so it works with the Unarchiver and with the FlatUnarchiver. It stops at
// the first failed read; values already read stay in `values` and the rest are untouched.
template <typename In> bool decodeFloats(In &in, float *values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!in.decodeFloat(values[i]))
            return false;
    }
    return true;
}

// The colour of a kind whose components are numbers (RGB, white, CMYK), read by either
// reader; no colour for the other kinds, whose values are not read.
template <typename In> bool readComponentColor(In &in, qint64 kind, std::optional<Color> &color)
{
    // Five slots hold the largest layout, CMYK plus alpha.
    float c[5];
    switch (kind) {
    case CalibratedRGBA:
    case DeviceRGBA:
        if (!decodeFloats(in, c, 4))
            return false;
        // Components are in stream order: kind 2 with floats 1, 0, 0, 1 gives an opaque device
        // red.
        color = kind == CalibratedRGBA ? Color::colorWithCalibratedRed(c[0], c[1], c[2], c[3])
                                       : Color::colorWithDeviceRed(c[0], c[1], c[2], c[3]);
        return true;
    case CalibratedWA:
    case DeviceWA:
        if (!decodeFloats(in, c, 2))
            return false;
        color = kind == CalibratedWA ? Color::colorWithCalibratedWhite(c[0], c[1])
                                     : Color::colorWithDeviceWhite(c[0], c[1]);
        return true;
    case DeviceCMYKA:
        if (!decodeFloats(in, c, 5))
            return false;
        color = Color::colorWithDeviceCyan(c[0], c[1], c[2], c[3], c[4]);
        return true;
    // Nothing is read for the other kinds, so the caller continues at the first value after the
    // kind. Answering true with no colour separates such a kind from a failed read.
    default: color.reset(); return true;
    }
}

// Reads the kind and tries the numeric layouts first. Only when they give no colour does it handle
// the named kind or record an unsupported one.
bool decodeNSColor(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    qint64 kind;
    std::optional<Color> color;
    if (!in.decodeInt(kind) || !readComponentColor(in, kind, color))
        return false;
    if (color) {
        object = std::move(*color);
        return true;
    }
    switch (kind) {
    case NamedKind: {
        QString catalog, name;
        std::any fallback;
        // Catalogue, name and fallback are read in the order encodeColor writes its "@@@" group.
        if (!decodeStringObject(in, catalog) || !decodeStringObject(in, name) || !in.decodeObject(fallback))
            return false;
        const auto *color = std::any_cast<Color>(&fallback);
        // A fallback that is nil or not a Color falls back to black, so a named colour is always
        // made.
        object = Color::colorWithCatalogName(catalog, name, color ? *color : Color::blackColor());
        return true;
    }
    default:
        // A kind whose layout is not known: its values are read past.
        object = UnsupportedObject{"NSColor kind " + QByteArray::number(kind)};
        return true;
    }
}

// Reads model, colour-component count, the float array, the space's name and the ICC object, in
// the order encodeColor writes them for VekCustomColor.
bool decodeCustomColor(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    qint64 model, count;
    std::vector<float> components;
    QString name;
    std::any icc;
    if (!in.decodeInt(model) || !in.decodeInt(count) || !in.decodeFloatArray(components)
        || !decodeStringObject(in, name) || !in.decodeObject(icc))
        return false;
    // The array holds alpha after the colour components, so it must have count + 1 floats. For
    // example, model 1 with count 3 needs exactly 4 floats; 3 or 5 fail. The model must be -1 to 6
    // and the count 1 to Color::maxComponents.
    if (model < -1 || model > 6 || count < 1 || count > Color::maxComponents || qint64(components.size()) != count + 1)
        return in.fail(QStringLiteral("bad custom colour (model %1, %2 components)").arg(model).arg(count));
    // A nil ICC object gives no property list and so an empty profile.
    auto iccData = propertyListFromArchivedObject(icc);
    auto space = std::make_shared<const ColorSpace>(ColorSpaceModel(model), int(count), name,
                                                    iccData ? iccData->dataValue() : QByteArray());
    // All six standard spaces are compared. A space equal to one of them is replaced by that
    // shared space, so colours read back use the standard space object instead of a fresh equal
    // copy.
    for (const auto &standard :
         {ColorSpace::genericRGBColorSpace(), ColorSpace::genericGrayColorSpace(), ColorSpace::genericCMYKColorSpace(),
          ColorSpace::deviceRGBColorSpace(), ColorSpace::deviceGrayColorSpace(), ColorSpace::deviceCMYKColorSpace()}) {
        if (*standard == *space)
            space = standard;
    }
    // Color::colorWithColorSpace may refuse the components; reading then fails.
    auto color = Color::colorWithColorSpace(space, components.data(), int(components.size()));
    if (!color)
        return in.fail(QStringLiteral("bad custom colour"));
    object = *color;
    return true;
}

// The kind a colour of numeric components is written as; 0 for the other colours.
int componentKindOf(const Color &color)
{
    switch (color.kind()) {
    case Color::Kind::CalibratedRGB: return CalibratedRGBA;
    case Color::Kind::DeviceRGB: return DeviceRGBA;
    case Color::Kind::CalibratedWhite:
    case Color::Kind::CalibratedBlack: return CalibratedWA;
    case Color::Kind::DeviceWhite:
    case Color::Kind::DeviceBlack: return DeviceWA;
    case Color::Kind::DeviceCMYK: return DeviceCMYKA;
    default: return 0;
    }
}

// The class chain NSColor version 0, then NSObject version 0. Both Archiver::beginObject and the
// FlatArchiver constructor take it, so both writers produce the same chain.
#define VEK_COLOR_CLASSES \
    {                     \
        {"NSColor", 0},   \
        {                 \
            "NSObject", 0 \
        }                 \
    }

// The values of a colour of numeric components, after its class chain, by either writer.
template <typename Out> void encodeComponents(Out &out, int kind, const Color &color)
{
    // Room for every component plus alpha, as getComponents writes them.
    float c[Color::maxComponents + 1];
    color.getComponents(c);
    // The kind is written as a char, and decodeNSColor reads it back with decodeInt.
    out.encodeInt(kind, 'c');
    const int n = color.numberOfComponents();
    const char groups[] = "fffff";
    // The group type is the first n characters of "fffff". An RGB colour with n 4 writes "ffff",
    // which readComponentColor reads back for kinds 1 and 2.
    out.beginGroup(QByteArrayView(groups, std::clamp(n, 0, 5)));
    for (int i = 0; i < n; ++i)
        out.encodeFloat(c[i]);
    out.endGroup();
}

// Numeric colours are written first. Named, custom and pattern colours follow; any other kind
// fails the archiver.
bool encodeColor(Archiver &out, const Color &color)
{
    if (const int kind = componentKindOf(color)) {
        out.beginObject(VEK_COLOR_CLASSES);
        encodeComponents(out, kind, color);
        return true;
    }
    switch (color.kind()) {
    case Color::Kind::Named:
        out.beginObject(VEK_COLOR_CLASSES);
        out.encodeInt(NamedKind, 'c');
        out.beginGroup("@@@");
        out.encodeStringObject(color.catalogNameComponent());
        out.encodeStringObject(color.colorNameComponent());
        // The fallback is written as a full object, so a Color fallback passes through the
        // registered Color encoder again.
        out.encodeObject(color.namedFallback());
        out.endGroup();
        return true;
    case Color::Kind::Custom: {
        const auto space = color.colorSpace();
        std::vector<float> components(size_t(color.numberOfComponents()));
        color.getComponents(components.data());
        // Custom colours use a class of their own at version 1, which decodeCustomColor reads.
        out.beginObject({{"VekCustomColor", 1}, {"NSObject", 0}});
        out.beginGroup("ii");
        out.encodeInt(int(space->colorSpaceModel()));
        out.encodeInt(space->numberOfColorComponents());
        out.endGroup();
        out.encodeFloatArray(components);
        out.encodeStringObject(space->localizedName());
        // An empty profile is written as nil, and decodeCustomColor turns nil back into an empty
        // profile.
        out.encodeObject(space->iccProfileData().isEmpty() ? std::any()
                                                           : std::any(PropertyList::fromData(space->iccProfileData())));
        return true;
    }
    case Color::Kind::Pattern: {
        // The encoder is copied under the lock and called after it is released. A pattern encoder
        // that archives colours reaching this lock again would otherwise block on the
        // non-recursive std::mutex.
        PatternColorEncoder encoder;
        {
            std::lock_guard lock(patternEncoderMutex);
            encoder = patternEncoder;
        }
        if (!encoder)
            return out.fail(QStringLiteral("pattern colours cannot be archived here"));
        return encoder(out, color);
    }
    default: break;   // the kinds of numeric components are written above
    }
    return out.fail(QStringLiteral("unknown colour kind"));
}

}   // namespace

// Only colours of numeric components have a flat form. The shared class chain and encodeComponents
// make its bytes the same as the Archiver's.
std::optional<QByteArray> flatArchiveOfColor(const Color &color)
{
    const int kind = componentKindOf(color);
    if (!kind)
        return std::nullopt;
    FlatArchiver out(VEK_COLOR_CLASSES);
    encodeComponents(out, kind, color);
    return out.finish();
}

// The root class must be NSColor and endRoot must succeed. Named or unknown kinds leave `color`
// empty, so they also answer nothing.
std::optional<Color> colorFromFlatArchive(const QByteArray &data)
{
    FlatUnarchiver in(data);
    QByteArrayView className;
    int version = 0;
    qint64 kind = 0;
    std::optional<Color> color;
    if (!in.beginRoot(className, version) || className != "NSColor" || !in.decodeInt(kind)
        || !readComponentColor(in, kind, color) || !color || !in.endRoot())
        return std::nullopt;
    return color;
}

// An empty function makes later archiving of pattern colours fail.
void setPatternColorEncoder(PatternColorEncoder encoder)
{
    std::lock_guard lock(patternEncoderMutex);
    patternEncoder = std::move(encoder);
}

// Decoders are looked up by the class name in the stream, the encoder by the C++ type Color.
void registerColorCoders(ArchiveCoderRegistry &registry)
{
    registry.registerDecoder("NSColor", decodeNSColor);
    registry.registerDecoder("VekCustomColor", decodeCustomColor);
    registry.registerEncoder<Color>(encodeColor);
}
