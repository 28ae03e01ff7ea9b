// Decoders of NSFont and NSAttributedString.
#include "platform/text/platform_text_coders.h"

#include "platform/color/color.h"
#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archive_foundation_coders.h"
#include "platform/foundation/unarchiver.h"
#include "platform/text/attributed_string.h"

#include <QHash>
#include <QStringDecoder>
#include <QUrl>

#include <cstring>

namespace {

// This is the highest attribute set number a run may name.
constexpr int MaxAttributeSets = 100000;

// Reads four bytes at `at`, least significant first; the caller checks that they exist. The bytes
// 05 00 00 00 give 5.
quint32 littleEndian32(const QByteArray &data, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(data[at + i]);
    return v;
}

bool decodeFont(Unarchiver &in, const ArchivedClass &archivedClass, std::any &object)
{
    // Only class versions 21 and 30 are read. The name is an old binary property list inside a
    // data object, followed by the size as a float.
    if (archivedClass.version != 21 && archivedClass.version != 30)
        return in.fail(QStringLiteral("NSFont version %1 is not known").arg(archivedClass.version));
    QByteArray serialisedName;
    float size;
    if (!decodeDataObject(in, serialisedName) || !in.decodeFloat(size))
        return false;
    const auto name = stringFromOldBinaryPropertyList(serialisedName);
    if (!name || name->isEmpty())
        return in.fail(QStringLiteral("unreadable font name"));
    object = Font{*name, size};
    return true;
}

// Takes one attribute of the platform's dictionary into ours; unknown ones are left out.
void takeAttribute(TextAttributes &a, const QString &name, const std::any &value)
{
    // The value is read as a colour and as a property list once, before the name is matched. A
    // value of the wrong kind for its name leaves the attribute unset without failing.
    const Color *color = std::any_cast<Color>(&value);
    const auto plist = propertyListFromArchivedObject(value);
    const bool isNumber = plist && plist->isNumber();
    if (name == QLatin1String("NSFont")) {
        if (const Font *font = std::any_cast<Font>(&value))
            a.font = *font;
    } else if (name == QLatin1String("NSColor")) {
        if (color)
            a.foregroundColor = *color;
    } else if (name == QLatin1String("NSBackgroundColor")) {
        if (color)
            a.backgroundColor = *color;
    } else if (name == QLatin1String("NSUnderlineColor")) {
        if (color)
            a.underlineColor = *color;
    } else if (name == QLatin1String("NSStrikethroughColor")) {
        if (color)
            a.strikethroughColor = *color;
    } else if (name == QLatin1String("NSStrokeColor")) {
        if (color)
            a.strokeColor = *color;
    } else if (name == QLatin1String("NSUnderline")) {
        if (isNumber)
            a.underlineStyle = plist->intValue();
    } else if (name == QLatin1String("NSStrikethrough")) {
        if (isNumber)
            a.strikethroughStyle = plist->intValue();
    } else if (name == QLatin1String("NSStrokeWidth")) {
        if (isNumber)
            a.strokeWidth = plist->floatValue();
    } else if (name == QLatin1String("NSObliqueness")) {
        if (isNumber)
            a.obliqueness = plist->floatValue();
    } else if (name == QLatin1String("NSBaselineOffset")) {
        if (isNumber)
            a.baselineOffset = plist->floatValue();
    } else if (name == QLatin1String("NSKern")) {
        if (isNumber)
            a.kerning = plist->floatValue();
    } else if (name == QLatin1String("NSLink")) {
        // A link may arrive as a URL object or as a plain string.
        if (const QUrl *url = std::any_cast<QUrl>(&value))
            a.link = url->toString(QUrl::FullyEncoded);
        else if (plist && plist->isString())
            a.link = plist->stringValue();
    }
}

// The dictionary may be decoded objects or a property-list dictionary whose values are wrapped one
// by one; anything else gives nullopt.
std::optional<TextAttributes> attributesFrom(const std::any &dictionary)
{
    TextAttributes attributes;
    if (const auto *objects = std::any_cast<ObjectDictionary>(&dictionary)) {
        for (const auto &[name, value] : objects->entries)
            takeAttribute(attributes, name, value);
        return attributes;
    }
    const auto *plist = std::any_cast<PropertyList>(&dictionary);
    if (!plist || !plist->isDictionary())
        return std::nullopt;
    for (const auto &[name, value] : plist->entries())
        takeAttribute(attributes, name, std::any(value));
    return attributes;
}

// After the string come (set, length) pairs while values remain. A set's dictionary follows only
// its first use. For "Hello world" with runs (1,5) (2,1) (1,5), dictionaries follow the first two
// pairs, and the third reuses set 1 from the hash.
bool decodeAttributedString(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    QString text;
    if (!decodeStringObject(in, text))
        return false;
    QHash<qint64, TextAttributes> sets;
    AttributedString result;
    qint64 position = 0;
    while (in.peekType()) {
        qint64 set, length;
        if (!in.decodeInt(set) || !in.decodeInt(length))
            return false;
        // The check subtracts instead of adding position and length, so a huge length cannot
        // overflow. With 11 characters at position 6, a length of 6 exceeds the 5 left and fails.
        if (length <= 0 || length > text.size() - position)
            return in.fail(QStringLiteral("bad run length"));
        if (set < 1 || set > MaxAttributeSets)
            return in.fail(QStringLiteral("bad attribute set number"));
        if (!sets.contains(set)) {
            std::any dictionary;
            if (!in.decodeObject(dictionary))
                return false;
            const auto attributes = attributesFrom(dictionary);
            if (!attributes)
                return in.fail(QStringLiteral("text attributes are no dictionary"));
            sets.insert(set, *attributes);
        }
        result.append(AttributedString(text.mid(position, length), sets.value(set)));
        position += length;
    }
    // The unarchiver's failure state is checked once the loop ends, before the runs are accepted.
    if (in.failed())
        return false;
    // The runs must cover the text exactly; an empty string with no runs passes.
    if (position != text.size())
        return in.fail(QStringLiteral("runs do not cover the text"));
    object = result;
    return true;
}

}   // namespace

// An 8-byte header holds the type and the byte length, little-endian, and the data is padded to a
// multiple of 4 that must end the blob. A length of 5 pads to 8, so the blob must be 16 bytes.
std::optional<QString> stringFromOldBinaryPropertyList(const QByteArray &data)
{
    if (data.size() < 8)
        return std::nullopt;
    const quint32 type = littleEndian32(data, 0);
    const quint32 length = littleEndian32(data, 4);
    const qsizetype padded = (qsizetype(length) + 3) / 4 * 4;
    if (length > quint32(data.size()) || 8 + padded != data.size())
        return std::nullopt;
    const QByteArray bytes = data.mid(8, length);
    // Type 5 is single-byte text and type 6 is UTF-16 led by a byte-order mark; other types give
    // nullopt.
    if (type == 5) {
        // The NeXTSTEP character set agrees with Latin-1 for the letters font names use.
        return QString::fromLatin1(bytes);
    }
    if (type == 6) {
        // UTF-16 needs at least the two mark bytes and an even count.
        if (bytes.size() < 2 || bytes.size() % 2)
            return std::nullopt;
        const bool bigEndian = quint8(bytes[0]) == 0xfe && quint8(bytes[1]) == 0xff;
        const bool littleEndian = quint8(bytes[0]) == 0xff && quint8(bytes[1]) == 0xfe;
        if (!bigEndian && !littleEndian)
            return std::nullopt;
        QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        QString s = decoder(bytes.mid(2));
        // Text that does not decode cleanly gives nullopt rather than a partial string.
        return decoder.hasError() ? std::nullopt : std::optional<QString>(s);
    }
    return std::nullopt;
}

void registerPlatformTextDecoders(ArchiveCoderRegistry &registry)
{
    registry.registerDecoder("NSFont", decodeFont);
    // Both attributed-string class names share one decoder.
    for (const char *name : {"NSAttributedString", "NSMutableAttributedString"})
        registry.registerDecoder(name, decodeAttributedString);
}
