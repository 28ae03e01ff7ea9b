// Archive coders of the text values.
#include "platform/text/text_archiving.h"

#include "platform/color/color.h"
#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archive_foundation_coders.h"
#include "platform/foundation/archiver.h"
#include "platform/foundation/unarchiver.h"
#include "platform/text/attributed_string.h"
#include "platform/text/platform_text_coders.h"

#include <vector>

namespace {

// decodeParagraphStyle rejects a tab array longer than twice this, since each stop takes two
// floats.
constexpr int MaxTabStops = 1000;
// A side of a picture in text beyond this comes only from a damaged file.
constexpr float MaxAttachmentSide = 1.0e6f;

// The name is written before the size, and decodeFont reads them back in that order, so the two
// functions must change together.
bool encodeFont(Archiver &out, const Font &font)
{
    out.beginObject({{"VekFont", 1}, {"NSObject", 0}});
    out.encodeStringObject(font.name);
    out.encodeFloat(font.size);
    return true;
}

// The class header has already been read. On a failed read this returns false and leaves object
// unset.
bool decodeFont(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    Font font;
    if (!decodeStringObject(in, font.name) || !in.decodeFloat(font.size))
        return false;
    object = font;
    return true;
}

bool encodeParagraphStyle(Archiver &out, const ParagraphStyle &p)
{
    // The layout is the alignment as an int, then eleven metrics in a fixed order that the fields
    // table in decodeParagraphStyle mirrors, then the tab stops.
    out.beginObject({{"VekParagraphStyle", 1}, {"NSObject", 0}});
    out.encodeInt(int(p.alignment));
    out.encodeFloatArray({p.firstLineHeadIndent, p.headIndent, p.tailIndent, p.lineSpacing, p.paragraphSpacing,
                          p.paragraphSpacingBefore, p.minimumLineHeight, p.maximumLineHeight, p.lineHeightMultiple,
                          p.defaultTabInterval, p.hyphenationFactor});
    // Each stop is flattened into a pair of kind and location. For example, stops of kind 0 at 36
    // and kind 2 at 100 become {0, 36, 2, 100}.
    std::vector<float> tabs;
    for (const TextTab &t : p.tabStops) {
        tabs.push_back(float(int(t.type)));
        tabs.push_back(t.location);
    }
    out.encodeFloatArray(tabs);
    return true;
}

bool decodeParagraphStyle(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    qint64 alignment;
    std::vector<float> v, tabs;
    if (!in.decodeInt(alignment) || !in.decodeFloatArray(v) || !in.decodeFloatArray(tabs))
        return false;
    // Alignment must be 0 to 4, and there must be at least eleven metrics; values past the
    // eleventh are ignored. The tab array must have an even length and hold at most 2000 floats.
    if (alignment < 0 || alignment > 4 || v.size() < 11 || tabs.size() % 2 || tabs.size() > 2 * MaxTabStops)
        return in.fail(QStringLiteral("bad paragraph style"));
    ParagraphStyle p;
    p.alignment = TextAlignment(alignment);
    float *fields[] = {&p.firstLineHeadIndent, &p.headIndent,        &p.tailIndent,
                       &p.lineSpacing,         &p.paragraphSpacing,  &p.paragraphSpacingBefore,
                       &p.minimumLineHeight,   &p.maximumLineHeight, &p.lineHeightMultiple,
                       &p.defaultTabInterval,  &p.hyphenationFactor};
    // The metrics are copied in the order encodeParagraphStyle wrote them.
    for (size_t i = 0; i < 11; ++i)
        *fields[i] = v[i];
    for (size_t i = 0; i < tabs.size(); i += 2) {
        // int() truncates toward zero, so a stored 2.7 is read as kind 2. The kind must then lie
        // in 0 to 3, while the location is taken as it is.
        int type = int(tabs[i]);
        if (type < 0 || type > 3)
            return in.fail(QStringLiteral("bad tab stop kind"));
        p.tabStops.append({TextTabType(type), tabs[i + 1]});
    }
    object = p;
    return true;
}

bool encodeAttachment(Archiver &out, const TextAttachment &a)
{
    // Version 2 adds the size it is shown at, without which a picture placed at its goal size
    // comes back one point a pixel and no longer fits the box laid out for it.
    out.beginObject({{"VekTextAttachment", 2}, {"NSObject", 0}});
    out.encodeStringObject(a.fileName);
    encodeDataObject(out, a.contents);
    // The size is stored as a two-float array, width then height.
    out.encodeFloatArray({a.size.width, a.size.height});
    return true;
}

// A version 1 archive has no size, so a.size keeps the value a default TextAttachment gives it.
bool decodeAttachment(Unarchiver &in, const ArchivedClass &archivedClass, std::any &object)
{
    TextAttachment a;
    if (!decodeStringObject(in, a.fileName) || !decodeDataObject(in, a.contents))
        return false;
    if (archivedClass.version >= 2) {
        std::vector<float> size;
        if (!in.decodeFloatArray(size))
            return false;
        // The tests are negated comparisons, so NaN is rejected too, because every comparison with
        // NaN is false. For example, {NaN, 10} fails on its first side.
        if (size.size() != 2 || !(size[0] >= 0 && size[0] <= MaxAttachmentSide)
            || !(size[1] >= 0 && size[1] <= MaxAttachmentSide))
            return in.fail(QStringLiteral("bad attachment size"));
        a.size = {size[0], size[1]};
    }
    object = a;
    return true;
}

// Reads an object of type T, or nil; anything else is an error.
template <typename T> bool decodeOptional(Unarchiver &in, std::optional<T> &value, const char *what)
{
    // A nil object succeeds and leaves value as it was. An object of any other type fails with a
    // message naming what.
    std::any object;
    if (!in.decodeObject(object))
        return false;
    if (!object.has_value())
        return true;
    if (const T *v = std::any_cast<T>(&object)) {
        value = *v;
        return true;
    }
    return in.fail(QStringLiteral("not a %1 in text attributes").arg(QLatin1String(what)));
}

// There is no nil case here: a string object must be present, and a successful read always sets
// value.
bool decodeOptionalString(Unarchiver &in, std::optional<QString> &value)
{
    QString s;
    if (!decodeStringObject(in, s))
        return false;
    value = s;
    return true;
}

bool encodeAttributes(Archiver &out, const TextAttributes &a)
{
    out.beginObject({{"VekTextAttributes", 1}, {"NSObject", 0}});
    // Bit k is set when attribute k is present. For example, if only attributes 0 and 3 are
    // present, the mask is 9. Only present values follow the mask, so the order of the ifs below
    // must match the chain in decodeAttributes, or every later value would be read into the wrong
    // field.
    int mask = 0;
    for (int k = 0; k < TextAttributeCount; ++k)
        if (a.has(TextAttribute(k)))
            mask |= 1 << k;
    out.encodeInt(mask);
    if (a.font)
        out.encodeObject(*a.font);
    if (a.foregroundColor)
        out.encodeObject(*a.foregroundColor);
    if (a.backgroundColor)
        out.encodeObject(*a.backgroundColor);
    if (a.underlineStyle)
        out.encodeInt(*a.underlineStyle);
    if (a.underlineColor)
        out.encodeObject(*a.underlineColor);
    if (a.strikethroughStyle)
        out.encodeInt(*a.strikethroughStyle);
    if (a.strikethroughColor)
        out.encodeObject(*a.strikethroughColor);
    if (a.strokeWidth)
        out.encodeFloat(*a.strokeWidth);
    if (a.strokeColor)
        out.encodeObject(*a.strokeColor);
    if (a.obliqueness)
        out.encodeFloat(*a.obliqueness);
    if (a.baselineOffset)
        out.encodeFloat(*a.baselineOffset);
    if (a.kerning)
        out.encodeFloat(*a.kerning);
    if (a.link)
        out.encodeStringObject(*a.link);
    if (a.anchor)
        out.encodeStringObject(*a.anchor);
    if (a.attachment)
        out.encodeObject(*a.attachment);
    if (a.paragraphStyle)
        out.encodeObject(*a.paragraphStyle);
    // Nested encodes report their errors through the archiver's failed state rather than through
    // their own return values.
    return !out.failed();
}

bool decodeAttributes(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    qint64 mask;
    if (!in.decodeInt(mask))
        return false;
    // No value carries a length, so an attribute this code does not know could not be skipped. Any
    // bit at or above TextAttributeCount is therefore an error.
    if (mask < 0 || mask >= (qint64(1) << TextAttributeCount))
        return in.fail(QStringLiteral("unknown text attributes"));
    auto has = [mask](TextAttribute k) { return (mask >> int(k)) & 1; };
    TextAttributes a;
    auto number = [&](std::optional<float> &v) {
        float f;
        if (!in.decodeFloat(f))
            return false;
        v = f;
        return true;
    };
    auto style = [&](std::optional<int> &v) {
        // Styles are read as 64-bit ints and narrowed to int.
        qint64 i;
        if (!in.decodeInt(i))
            return false;
        v = int(i);
        return true;
    };
    // The && chain stops at the first failed read. Each set bit consumes one value in encoder
    // order, and a clear bit consumes nothing. A nil object under a set bit leaves that attribute
    // unset.
    bool ok = (!has(TextAttribute::Font) || decodeOptional(in, a.font, "font"))
              && (!has(TextAttribute::ForegroundColor) || decodeOptional(in, a.foregroundColor, "colour"))
              && (!has(TextAttribute::BackgroundColor) || decodeOptional(in, a.backgroundColor, "colour"))
              && (!has(TextAttribute::UnderlineStyle) || style(a.underlineStyle))
              && (!has(TextAttribute::UnderlineColor) || decodeOptional(in, a.underlineColor, "colour"))
              && (!has(TextAttribute::StrikethroughStyle) || style(a.strikethroughStyle))
              && (!has(TextAttribute::StrikethroughColor) || decodeOptional(in, a.strikethroughColor, "colour"))
              && (!has(TextAttribute::StrokeWidth) || number(a.strokeWidth))
              && (!has(TextAttribute::StrokeColor) || decodeOptional(in, a.strokeColor, "colour"))
              && (!has(TextAttribute::Obliqueness) || number(a.obliqueness))
              && (!has(TextAttribute::BaselineOffset) || number(a.baselineOffset))
              && (!has(TextAttribute::Kerning) || number(a.kerning))
              && (!has(TextAttribute::Link) || decodeOptionalString(in, a.link))
              && (!has(TextAttribute::Anchor) || decodeOptionalString(in, a.anchor))
              && (!has(TextAttribute::Attachment) || decodeOptional(in, a.attachment, "attachment"))
              && (!has(TextAttribute::ParagraphStyle) || decodeOptional(in, a.paragraphStyle, "paragraph style"));
    if (!ok)
        return false;
    object = a;
    return true;
}

bool encodeAttributedString(Archiver &out, const AttributedString &s)
{
    out.beginObject({{"VekAttributedString", 1}, {"NSObject", 0}});
    out.encodeStringObject(s.string());
    // Run positions are not stored. Each run has only its length, and its start is the sum of the
    // lengths before it.
    out.encodeInt(qint64(s.runs().size()));
    for (const TextRun &run : s.runs()) {
        out.encodeInt(run.range.length);
        out.encodeObject(run.attributes);
    }
    return !out.failed();
}

bool decodeAttributedString(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    QString text;
    qint64 count;
    if (!decodeStringObject(in, text) || !in.decodeInt(count))
        return false;
    // Each run must be at least one character long, so there can be no more runs than characters,
    // and an empty string allows only a count of 0.
    if (count < 0 || count > text.size())
        return in.fail(QStringLiteral("bad run count"));
    AttributedString result;
    qint64 position = 0;
    for (qint64 i = 0; i < count; ++i) {
        qint64 length;
        std::optional<TextAttributes> attributes;
        if (!in.decodeInt(length) || !decodeOptional(in, attributes, "text attributes"))
            return false;
        // For example, "hello" with lengths 2 and 3 gives runs 0–2 and 2–5. A length of 0, or
        // lengths 2 then 4, fails here.
        if (length <= 0 || length > text.size() - position)
            return in.fail(QStringLiteral("bad run length"));
        // A nil attributes object becomes the default TextAttributes.
        result.append(AttributedString(text.mid(position, length), attributes.value_or(TextAttributes{})));
        position += length;
    }
    // The runs must cover the text exactly. For example, a single run of length 2 over "hello"
    // stops at 2, not 5, and fails.
    if (position != text.size())
        return in.fail(QStringLiteral("runs do not cover the text"));
    object = result;
    return true;
}

}   // namespace

// Decoders are keyed by the class names that the encoders pass to beginObject, and encoders are
// keyed by C++ type. The names must stay identical on both sides, or archived objects will not
// find their decoder.
void registerTextCoders(ArchiveCoderRegistry &registry)
{
    registry.registerDecoder("VekFont", decodeFont);
    registry.registerDecoder("VekParagraphStyle", decodeParagraphStyle);
    registry.registerDecoder("VekTextAttachment", decodeAttachment);
    registry.registerDecoder("VekTextAttributes", decodeAttributes);
    registry.registerDecoder("VekAttributedString", decodeAttributedString);
    registry.registerEncoder<Font>(encodeFont);
    registry.registerEncoder<ParagraphStyle>(encodeParagraphStyle);
    registry.registerEncoder<TextAttachment>(encodeAttachment);
    registry.registerEncoder<TextAttributes>(encodeAttributes);
    registry.registerEncoder<AttributedString>(encodeAttributedString);
    // The decoders from platform_text_coders are added to the same registry after the ones above.
    registerPlatformTextDecoders(registry);
}
