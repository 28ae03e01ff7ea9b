// Archive coders of the Foundation classes.
#include "platform/foundation/archive_foundation_coders.h"

#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archive_foundation_values.h"
#include "platform/foundation/archived_value.h"
#include "platform/foundation/archiver.h"
#include "platform/foundation/typedstream_format.h"
#include "platform/foundation/unarchiver.h"

#include <QTimeZone>
#include <QUrl>

#include <cstring>
#include <limits>

namespace {

// Seconds between the Unix epoch and the platform's reference date, 2001-01-01 UTC.
constexpr qint64 referenceDateOffset = 978307200;

// Exact byte comparison of the name against each C string; an empty list answers false.
bool isOneOf(const QByteArray &name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (name == n)
            return true;
    }
    return false;
}

// The reals of a struct of reals, read from its bytes in memory.
std::vector<double> realsOf(const TypeEncoding &type, const QByteArray &bytes)
{
    std::vector<double> reals;
    qint64 offset = 0;
    auto load = [&](const TypeEncoding &field) {
        if (field.code == 'f') {
            float f = 0;
            std::memcpy(&f, bytes.constData() + offset, sizeof f);
            reals.push_back(f);
            offset += 4;
        } else {
            double d = 0;
            std::memcpy(&d, bytes.constData() + offset, sizeof d);
            reals.push_back(d);
            offset += 8;
        }
    };
    for (const TypeEncoding &field : type.fields) {
        if (field.code == '{') {
            for (const TypeEncoding &inner : field.fields)
                load(inner);
        } else {
            load(field);
        }
    }
    return reals;
}

// The struct name must be one of the known point names and the struct must hold exactly two reals.
bool isPointType(const TypeEncoding &t)
{
    return isOneOf(t.name, {"_NSPoint", "NSPoint", "CGPoint"}) && t.isStructOfReals(2);
}
bool isSizeType(const TypeEncoding &t)
{
    return isOneOf(t.name, {"_NSSize", "NSSize", "CGSize"}) && t.isStructOfReals(2);
}
// Both halves must use the same real code. A rect of float point and double size is therefore kept
// as an ArchivedValue rather than converted.
bool isRectType(const TypeEncoding &t)
{
    return isOneOf(t.name, {"_NSRect", "NSRect", "CGRect"}) && t.fields.size() == 2 && isPointType(t.fields[0])
           && isSizeType(t.fields[1]) && t.fields[0].fields[0].code == t.fields[1].fields[0].code;
}

// The string's bytes are taken as UTF-8.
bool decodeString(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    QByteArray utf8;
    if (!in.decodeBytes(utf8))
        return false;
    object = PropertyList(QString::fromUtf8(utf8));
    return true;
}

bool decodeData(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    QByteArray bytes;
    if (!decodeDataObject(in, bytes))
        return false;
    object = PropertyList::fromData(bytes);
    return true;
}

// The most entries a dictionary being read makes room for before they are read.
constexpr qint64 MaxReservedEntries = 256;

// bytesPerElement is the fewest bytes one element can take: 1 for an array element, 2 for a
// dictionary entry (key and value). With 10 bytes left, a dictionary may announce at most 5
// entries; 6, or a negative count, fails.
bool decodeCount(Unarchiver &in, qint64 &count, int bytesPerElement)
{
    if (!in.decodeInt(count))
        return false;
    if (count < 0 || count > in.remainingBytes() / bytesPerElement)
        return in.fail(QStringLiteral("%1 elements announced, more than the archive can hold").arg(count));
    return true;
}

// When the unarchiver reports a streamed array, each element is handed to it and released by its
// object number instead of being kept. Elements that are no property list are left out with a note
// by containerElement.
bool decodeArray(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    qint64 count;
    if (!decodeCount(in, count, 1))
        return false;
    // The streamed array's elements are handed on and let go of as read; it stays empty.
    const StreamedArray *streamed = in.streamedArrayBeingRead();
    PropertyList array = PropertyList::array();
    for (qint64 i = 0; i < count; ++i) {
        const std::any *element;
        qint64 number;
        if (!in.decodeObjectInPlace(element, number))
            return false;
        auto plist = containerElement(in, *element);
        if (!plist)
            continue;
        if (!streamed) {
            array.append(*plist);
            continue;
        }
        streamed->take(std::move(*plist));
        // Releasing after take means the unarchiver no longer holds the element once it has been
        // passed on.
        in.letGo(number);
    }
    object = array;
    return true;
}

bool decodeDictionary(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    qint64 count;
    if (!decodeCount(in, count, 2))
        return false;
    // Room for the entries announced, within a bound: a hostile count only has to fit the
    // bytes left, which nested containers would all claim at once.
    const qint64 room = std::min<qint64>(count, MaxReservedEntries);
    // A count of 10000 reserves room for 256 entries; the dictionary still grows as entries are
    // read.
    PropertyList plist = PropertyList::dictionary(room);
    // Every entry as read is kept by the object numbers of its key and value (the unarchiver
    // finds both again) and copied out only when the dictionary holds objects no property
    // list holds.
    std::vector<std::pair<qint64, qint64>> numbered;
    numbered.reserve(size_t(room));
    std::vector<std::any> unnumbered;   // nil values and references back, by -1 - number
    bool holdsOtherObjects = false;
    for (qint64 i = 0; i < count; ++i) {
        const std::any *key, *value;
        qint64 keyNumber, valueNumber;
        if (!in.decodeObjectInPlace(key, keyNumber))
            return false;
        // Keys and values are nearly always property lists, looked at where the unarchiver
        // holds them rather than copied out.
        const PropertyList *keyList = std::any_cast<PropertyList>(key);
        std::optional<PropertyList> otherKey;
        // otherKey owns the converted key so keyList stays valid through the rest of the entry.
        if (!keyList && (otherKey = propertyListFromArchivedObject(*key)))
            keyList = &*otherKey;
        const bool keyIsString = keyList && keyList->isString();
        // Read before the value: reading it moves what `key` points at.
        const QString name = keyIsString ? keyList->stringValue() : QString();
        // The streamed array is asked for before the value is read, so the value's elements can
        // flow into it as they are read.
        const StreamedArray *streamed = keyIsString ? in.streamedArrayOfKey(name) : nullptr;
        if (!in.decodeObjectInPlace(value, valueNumber))
            return false;
        // The value was still read to keep the stream in step, but the entry is dropped and not
        // recorded in `numbered`.
        if (!keyIsString) {
            in.addNote(QStringLiteral("left out a dictionary entry whose key is not a string"));
            continue;
        }
        const PropertyList *element = std::any_cast<PropertyList>(value);
        std::optional<PropertyList> other;
        // A nil property list or a value that is no PropertyList goes through containerElement,
        // which converts what it can and notes what it leaves out.
        if (!element || element->isAbsent())
            element = (other = containerElement(in, *value)) ? &*other : nullptr;
        if (streamed && element && element->isArray()) {
            // An array read before (the streamed one comes back empty) is handed on whole.
            for (const PropertyList &e : element->elements())
                streamed->take(PropertyList(e));
            // The key stays in the dictionary, holding an empty array, since its elements went to
            // the streamed array.
            plist.insert(name, PropertyList::array());
        } else if (element) {
            plist.insert(name, *element);
        } else {
            // Only a non-nil value that is no property list forces the object dictionary; nil
            // values do not.
            holdsOtherObjects = holdsOtherObjects || value->has_value();
        }
        // Values without an object number are kept here and marked -1, -2, and so on. For example,
        // the second such value gets -2 and is found again at index -1 - (-2) = 1.
        if (valueNumber < 0) {
            unnumbered.push_back(*value);
            valueNumber = -qint64(unnumbered.size());
        }
        numbered.emplace_back(keyNumber, valueNumber);
    }
    if (!holdsOtherObjects) {
        object = std::move(plist);
        return true;
    }
    // Holds the property-list part plus every entry with its original object, in read order.
    // Entries whose value was no property list appear only in the entries.
    ObjectDictionary dictionary{std::move(plist), {}};
    dictionary.entries.reserve(numbered.size());
    for (const auto &[keyNumber, number] : numbered) {
        // Keys were strings when read; asked for again, they read the same or reading fails.
        const auto key = propertyListFromArchivedObject(in.objectNumbered(keyNumber));
        if (!key)
            return false;
        dictionary.entries.emplace_back(key->stringValue(),
                                        number >= 0 ? in.objectNumbered(number) : unnumbered[size_t(-1 - number)]);
    }
    object = std::move(dictionary);
    // objectNumbered can fail the reader, so the result depends on whether reading has failed.
    return !in.failed();
}

// NSNumber and NSValue share one layout: a C-string type encoding, then the value of that type.
bool decodeValue(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    QByteArray typeText;
    if (!in.decodeCString(typeText))
        return false;
    const TypeEncodings types = sharedTypeEncodings(typeText);
    // Only a type text that parses to exactly one type is accepted.
    if (!types || types->size() != 1)
        return in.fail(QStringLiteral("unsupported value type \"%1\"").arg(QString::fromLatin1(typeText)));
    const TypeEncoding &type = types->front();
    if (type.isInteger()) {
        // The stored value must carry the declared type. A declared "i" over a stored "q" fails; a
        // missing peek skips the check.
        const TypeEncoding *next = in.peekType();
        if (next && next->text != type.text)
            return in.fail(QStringLiteral("number of type \"%1\" holds a \"%2\"")
                               .arg(QString::fromLatin1(typeText), QString::fromLatin1(next->text)));
        qint64 value;
        if (!in.decodeInt(value))
            return false;
        // Char and bool types holding 0 or 1 become Bool. A 'c' holding 65 stays the integer 65.
        const bool isBool = (type.code == 'c' || type.code == 'C' || type.code == 'B') && (value == 0 || value == 1);
        if (isBool)
            object = PropertyList::fromBool(value != 0);
        else if (type.code == 'Q')
            object = PropertyList::fromUnsigned(quint64(value));
        else
            object = PropertyList::fromInt(value);
        return true;
    }
    if (type.isFloat()) {
        const TypeEncoding *next = in.peekType();
        if (next && next->text != type.text)
            return in.fail(QStringLiteral("number of type \"%1\" holds a \"%2\"")
                               .arg(QString::fromLatin1(typeText), QString::fromLatin1(next->text)));
        double value;
        if (!in.decodeReal(value))
            return false;
        // 'f' values keep single precision so they are written back as "f".
        object = type.code == 'f' ? PropertyList::fromFloat(float(value)) : PropertyList::fromDouble(value);
        return true;
    }
    QByteArray bytes;
    if (!in.decodeValueOfType(type, bytes))
        return false;
    if (isPointType(type)) {
        const auto r = realsOf(type, bytes);
        object = PropertyList::fromPoint({float(r[0]), float(r[1])});
    } else if (isSizeType(type)) {
        const auto r = realsOf(type, bytes);
        object = PropertyList::fromSize({float(r[0]), float(r[1])});
    } else if (isRectType(type)) {
        const auto r = realsOf(type, bytes);
        object = PropertyList::fromRect(Rect(float(r[0]), float(r[1]), float(r[2]), float(r[3])));
    } else {
        // Any other type keeps its type text and raw bytes, which encodeArchivedValue writes back
        // unchanged.
        object = ArchivedValue{typeText, bytes};
    }
    return true;
}

// The stream holds seconds since the reference date. Adding the offset gives Unix seconds, and
// multiplying by 1000 gives milliseconds; for example, 0 seconds becomes 978307200000 ms.
bool decodeDate(Unarchiver &in, const ArchivedClass &, std::any &object)
{
    double seconds;
    if (!in.decodeReal(seconds))
        return false;
    const double ms = (seconds + double(referenceDateOffset)) * 1000.0;
    // The bound is written as a negated range so that NaN, for which both comparisons are false,
    // fails too. It also keeps the conversion to qint64 within range.
    if (!(ms > -8.0e15 && ms < 8.0e15))
        return in.fail(QStringLiteral("date out of range"));
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
    if (!date.isValid())
        return in.fail(QStringLiteral("date out of range"));
    object = PropertyList::fromDate(date);
    return true;
}

// Each value's bytes are appended in the machine's own byte order.
template <typename T> QByteArray bytesOf(std::initializer_list<T> values)
{
    QByteArray bytes;
    for (T v : values)
        bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
    return bytes;
}

// Used only with the fixed type texts below, which parse to a single struct type.
void encodeStruct(Archiver &out, const char *typeText, const QByteArray &bytes)
{
    out.beginObject({{"NSValue", 0}, {"NSObject", 0}});
    out.encodeCString(typeText);
    out.encodeValueOfType(parseTypeEncodings(typeText)->front(), bytes);
}

}   // namespace

// Chooses the NSNumber, NSData, NSDate, NSValue, NSArray or NSDictionary layout that decodeValue
// and the other decoders here read back. Nil and strings fail here.
bool writePropertyListObject(Archiver &out, const PropertyList &plist)
{
    using Type = PropertyList::Type;
    switch (plist.type()) {
    case Type::Integer: {
        // 2^64 - 1 is written as -1 with type 'Q', and decodeValue reinterprets it as unsigned.
        if (plist.isAboveSignedRange()) {
            // Written as the platform writes an unsigned long long: its bits, signed.
            out.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
            out.encodeCString("Q");
            out.encodeInt(qint64(plist.unsignedLongLongValue()), 'Q');
            return true;
        }
        const qint64 v = plist.longLongValue();
        // 3000000000 exceeds the qint32 maximum, so it is written as "q"; -5 fits and is written
        // as "i".
        const bool fits32 = v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
        out.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
        out.encodeCString(fits32 ? "i" : "q");
        out.encodeInt(v, fits32 ? 'i' : 'q');
        return true;
    }
    case Type::Real:
        out.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
        if (plist.isSinglePrecision()) {
            out.encodeCString("f");
            out.encodeFloat(plist.floatValue());
        } else {
            out.encodeCString("d");
            out.encodeDouble(plist.doubleValue());
        }
        return true;
    case Type::Bool:
        out.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
        out.encodeCString("c");
        // Written as char 0 or 1, which decodeValue turns back into a Bool. Any char integer 0 or
        // 1 also reads back as a Bool.
        out.encodeInt(plist.boolValue() ? 1 : 0, 'c');
        return true;
    case Type::Data:
        out.beginObject({{"NSData", 0}, {"NSObject", 0}});
        encodeDataObject(out, plist.dataValue());
        return true;
    case Type::Date:
        out.beginObject({{"NSDate", 0}, {"NSObject", 0}});
        // The inverse of decodeDate: milliseconds become seconds, and the offset to the reference
        // date is subtracted.
        out.encodeDouble(double(plist.dateValue().toMSecsSinceEpoch()) / 1000.0 - double(referenceDateOffset));
        return true;
    case Type::Point: {
        const Point p = plist.pointValue();
        // Points, sizes and rects are always written as float structs, so double precision is not
        // kept.
        encodeStruct(out, "{_NSPoint=ff}", bytesOf<float>({p.x, p.y}));
        return true;
    }
    case Type::Size: {
        const Size s = plist.sizeValue();
        encodeStruct(out, "{_NSSize=ff}", bytesOf<float>({s.width, s.height}));
        return true;
    }
    case Type::Rect: {
        const Rect r = plist.rectValue();
        encodeStruct(out, "{_NSRect={_NSPoint=ff}{_NSSize=ff}}",
                     bytesOf<float>({r.origin.x, r.origin.y, r.size.width, r.size.height}));
        return true;
    }
    case Type::Array:
        out.beginObject({{"NSArray", 0}, {"NSObject", 0}});
        // The count comes first, then each element through the archiver, which also handles nil
        // and string elements.
        out.encodeInt(plist.count());
        for (const PropertyList &element : plist.elements())
            out.encodePropertyListObject(element);
        return true;
    case Type::Dictionary:
        out.beginObject({{"NSDictionary", 0}, {"NSObject", 0}});
        out.encodeInt(plist.count());
        for (const PropertyList::Entry &entry : plist.entries()) {
            // Keys are written as string objects, the only keys decodeDictionary keeps.
            out.encodeStringObject(entry.first);
            out.encodePropertyListObject(entry.second);
        }
        return true;
    case Type::Absent:
    case Type::String: break;   // the archiver writes nil and strings itself
    }
    return out.fail(QStringLiteral("unexpected property-list value"));
}

namespace {

// A type text that does not parse to one type fails before beginObject, so no partial object is
// started.
bool encodeArchivedValue(Archiver &out, const ArchivedValue &value)
{
    auto types = parseTypeEncodings(value.objCType);
    if (!types || types->size() != 1)
        return out.fail(QStringLiteral("unsupported value type \"%1\"").arg(QString::fromLatin1(value.objCType)));
    out.beginObject({{"NSValue", 0}, {"NSObject", 0}});
    out.encodeCString(value.objCType);
    out.encodeValueOfType(types->front(), value.bytes);
    // encodeValueOfType can fail the archiver, so the answer reflects the archiver's state.
    return !out.failed();
}

}   // namespace

// A set becomes the array of its elements, an object dictionary its property-list part, and a URL
// its fully encoded string. Any other object gives nothing.
std::optional<PropertyList> propertyListFromArchivedObject(const std::any &object)
{
    if (const auto *plist = std::any_cast<PropertyList>(&object))
        return *plist;
    if (const auto *set = std::any_cast<ArchivedSet>(&object))
        return set->elements;
    if (const auto *dictionary = std::any_cast<ObjectDictionary>(&object))
        return dictionary->plist;
    if (const auto *url = std::any_cast<QUrl>(&object))
        return PropertyList(url->toString(QUrl::FullyEncoded));
    return std::nullopt;
}

// A nil property list is also left out. The note names the reason: unsupported class, back
// reference, raw value, null, nil or another object.
std::optional<PropertyList> containerElement(Unarchiver &in, const std::any &element)
{
    auto plist = propertyListFromArchivedObject(element);
    if (plist && !plist->isAbsent())
        return plist;
    if (const auto *unsupported = std::any_cast<UnsupportedObject>(&element))
        in.addNote(QStringLiteral("left out an object of the unsupported class %1")
                       .arg(QString::fromLatin1(unsupported->className)));
    else if (const auto *back = std::any_cast<BackReference>(&element))
        in.addNote(
            QStringLiteral("left out a reference back to the enclosing %1").arg(QString::fromLatin1(back->className)));
    else if (const auto *value = std::any_cast<ArchivedValue>(&element))
        in.addNote(QStringLiteral("left out a value of type %1").arg(QString::fromLatin1(value->objCType)));
    else if (std::any_cast<ArchivedNull>(&element))
        in.addNote(QStringLiteral("left out a null"));
    else if (!element.has_value())
        in.addNote(QStringLiteral("left out a nil element"));
    else
        in.addNote(QStringLiteral("left out an object that is no property-list value"));
    return std::nullopt;
}

// Any object that converts to a string property list is accepted, including a URL.
bool decodeStringObject(Unarchiver &in, QString &string)
{
    std::any object;
    if (!in.decodeObject(object))
        return false;
    auto plist = propertyListFromArchivedObject(object);
    if (!plist || !plist->isString())
        return in.fail(QStringLiteral("string expected"));
    string = plist->stringValue();
    return true;
}

// The length is written before the bytes and must equal their count. For example, a length of 4
// over 3 bytes fails.
bool decodeDataObject(Unarchiver &in, QByteArray &bytes)
{
    qint64 length;
    if (!in.decodeInt(length) || !in.decodeByteArray(bytes))
        return false;
    if (length != bytes.size())
        return in.fail(QStringLiteral("data length %1 does not match its %2 bytes").arg(length).arg(bytes.size()));
    return true;
}

void encodeDataObject(Archiver &out, const QByteArray &bytes)
{
    out.encodeInt(bytes.size());
    out.encodeByteArray(bytes);
}

// Mutable and immutable class names share one decoder. The only encoder registered here is for
// ArchivedValue.
void registerFoundationCoders(ArchiveCoderRegistry &registry)
{
    for (const char *name : {"NSString", "NSMutableString"})
        registry.registerDecoder(name, decodeString);
    for (const char *name : {"NSData", "NSMutableData"})
        registry.registerDecoder(name, decodeData);
    for (const char *name : {"NSArray", "NSMutableArray"})
        registry.registerDecoder(name, decodeArray);
    for (const char *name : {"NSDictionary", "NSMutableDictionary"})
        registry.registerDecoder(name, decodeDictionary);
    for (const char *name : {"NSNumber", "NSValue"})
        registry.registerDecoder(name, decodeValue);
    registry.registerDecoder("NSDate", decodeDate);
    registry.registerEncoder<ArchivedValue>(encodeArchivedValue);
}
