// Writing objects as a typedstream.
#include "platform/foundation/archiver.h"

#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archive_foundation_coders.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/typedstream_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_set>

using namespace TypedStream;

namespace {

template <typename T> T loadScalar(const QByteArray &bytes, qint64 offset)
{
    T value{};
    if (offset >= 0 && offset + qint64(sizeof value) <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// "[Nc]" or "[Nf]" for an array of `count` values of type `element`, in `buffer`.
QByteArrayView arrayEncoding(char (&buffer)[32], qsizetype count, char element)
{
    const int length = std::snprintf(buffer, sizeof buffer, "[%lld%c]", static_cast<long long>(count), element);
    return QByteArrayView(buffer, length);
}

// About the bytes a property list takes archived, or more: room made for them at once
// saves copying a document of megabytes each time its buffer doubles. A container shared
// by several others is counted once, as it is written once. The bytes of its data objects
// are also added to `dataBytes`, when given.
qsizetype archivedSizeEstimate(const PropertyList &root, qsizetype *dataBytes = nullptr)
{
    constexpr qsizetype PerValue = 8;   // a tag, a reference or a small number, and a type
    std::unordered_set<const void *> seen;
    qsizetype size = 0;
    std::vector<const PropertyList *> pending{&root};
    while (!pending.empty()) {
        const PropertyList &value = *pending.back();
        pending.pop_back();
        size += PerValue;
        if (value.isData()) {
            size += value.dataValue().size();
            if (dataBytes)
                *dataBytes += value.dataValue().size();
        } else if (value.isString()) {
            size += value.stringValue().size();
        } else if (value.isArray() || value.isDictionary()) {
            const void *storage = value.isArray() ? static_cast<const void *>(&value.elements())
                                                  : static_cast<const void *>(&value.entries());
            if (!seen.insert(storage).second)
                continue;
            for (const PropertyList &element : value.elements())
                pending.push_back(&element);
            for (const PropertyList::Entry &entry : value.entries()) {
                size += PerValue + entry.first.size();
                pending.push_back(&entry.second);
            }
        }
    }
    return size;
}

quint64 hashOfBytes(QByteArrayView bytes)
{
    return std::hash<std::string_view>()(std::string_view(bytes.data(), size_t(bytes.size())));
}

}   // namespace

Archiver::Archiver() : Archiver(ArchiveCoderRegistry::shared().table()) {}

Archiver::Archiver(std::shared_ptr<const ArchiveCoderTable> coders) : m_coders(std::move(coders))
{
    std::fill(std::begin(m_singleCharStrings), std::end(m_singleCharStrings), -1);
}

Archiver::Archiver(const ArchiveTableSizes &before)
    : m_out(TypedStreamOutput::Continuing()), m_coders(ArchiveCoderRegistry::shared().table()),
      m_sharedStringsBefore(before.sharedStrings), m_nextObjectNumber(before.objects)
{
    std::fill(std::begin(m_singleCharStrings), std::end(m_singleCharStrings), -1);
}

Archiver::~Archiver() = default;

bool Archiver::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool Archiver::encodeRootObject(const std::any &object)
{
    if (const auto *plist = std::any_cast<PropertyList>(&object); plist && (plist->isArray() || plist->isDictionary()))
        m_out.reserve(archivedSizeEstimate(*plist));
    encodeObject(object);
    return !failed();
}

void Archiver::setGeneratedArray(const PropertyList &placeholder, qsizetype count,
                                 std::function<PropertyList(qsizetype)> element)
{
    m_generatedPlaceholder = placeholder;   // keeps the storage, and so its address, alive
    m_generatedStorage = &m_generatedPlaceholder.elements();
    m_generatedCount = count;
    m_generatedElement = std::move(element);
}

bool Archiver::writeGeneratedArray()
{
    beginObject({{"NSArray", 0}, {"NSObject", 0}});
    encodeInt(m_generatedCount);
    const size_t stringsBefore = m_asciiStringObjects.size();
    const size_t dataBefore = m_dataObjects.size();
    for (qsizetype i = 0; i < m_generatedCount && !failed(); ++i) {
        m_writingGeneratedElement = true;
        {
            const PropertyList element = m_generatedElement(i);
            // Room for the rest of the array at once, judged from its first element: its data
            // once (a picture may be the first of thousands of objects that share it, written
            // once; data of their own grows the buffer as it comes), the rest for each element.
            if (i == 0) {
                qsizetype dataBytes = 0;
                const qsizetype estimate = archivedSizeEstimate(element, &dataBytes);
                m_out.reserve((estimate - dataBytes) * m_generatedCount + dataBytes);
            }
            encodePropertyListObject(element);
        }
        m_writingGeneratedElement = false;
        releaseUnsharedContainers();
        if (i == 0) {
            reserveForElements(m_asciiStringObjects, m_asciiStringObjects.size() - stringsBefore);
            reserveForElements(m_dataObjects, m_dataObjects.size() - dataBefore);
        }
    }
    return true;
}

void Archiver::reserveForElements(WrittenBytesIndex &index, size_t ofFirst) const
{
    // Each element of a document's objects brings as many values met once as the first
    // (its path, colours and bounds). A first element far larger than the rest (a group of
    // thousands of paths) is taken for a handful, so the room stays in proportion to the count.
    constexpr size_t MostPerElement = 16;
    index.reserve(std::min(ofFirst, MostPerElement) * size_t(m_generatedCount - 1));
}

void Archiver::releaseUnsharedContainers()
{
    // A container only this archiver still holds can never be met again: no value left to
    // write shares its storage. Forgetting it frees it and keeps a later container that the
    // allocator puts at the same address from being taken for it. Outer containers were
    // recorded after those they hold: going backwards lets each go before its contents.
    for (auto it = m_containersOfElement.rbegin(); it != m_containersOfElement.rend(); ++it)
        if (const auto found = m_containerObjects.find(*it);
            found != m_containerObjects.end() && !found->second.second.isStorageShared())
            m_containerObjects.erase(found);
    m_containersOfElement.clear();
}

void Archiver::writeSharedString(QByteArrayView text)
{
    // Nearly every value's type encoding is one character: those are found without hashing.
    const bool single = text.size() == 1 && uchar(text.front()) < std::size(m_singleCharStrings);
    if (single && m_singleCharStrings[uchar(text.front())] >= 0) {
        m_out.writeReferenceNumber(m_singleCharStrings[uchar(text.front())]);
        return;
    }
    const std::string_view view(text.data(), size_t(text.size()));
    if (const auto number = single ? std::nullopt : m_sharedStrings.find(view)) {
        m_out.writeReferenceNumber(*number);
        return;
    }
    const qint64 number = m_sharedStringsBefore + m_sharedStrings.size();
    if (single)
        m_singleCharStrings[uchar(text.front())] = number;
    m_sharedStrings.insert(view, number);
    m_out.writeTag(tagNew);
    m_out.writeInteger(text.size());
    m_out.writeBytes(text);
}

void Archiver::beginValue(QByteArrayView encoding)
{
    if (!m_group) {
        writeSharedString(encoding);
        return;
    }
    if (m_groupPos >= m_group->size() || (*m_group)[m_groupPos].text != encoding) {
        fail(QStringLiteral("value of type \"%1\" does not fit the group").arg(QString::fromLatin1(encoding)));
        return;
    }
    ++m_groupPos;
}

void Archiver::beginGroup(QByteArrayView types)
{
    // Coders write the same group over and over ("cff" for every point of a path).
    if (!m_lastGroup || m_lastGroupText != types) {
        m_lastGroup = sharedTypeEncodings(types);
        m_lastGroupText = types.toByteArray();
    }
    TypeEncodings parsed = m_lastGroup;
    if (!parsed || m_group) {
        fail(QStringLiteral("bad group \"%1\"").arg(QString::fromLatin1(types)));
        return;
    }
    writeSharedString(types);
    m_group = std::move(parsed);
    m_groupPos = 0;
}

void Archiver::endGroup()
{
    if (!m_group || m_groupPos != m_group->size())
        fail(QStringLiteral("group left unfinished"));
    m_group.reset();
    m_groupPos = 0;
}

void Archiver::beginObject(std::initializer_list<ClassVersion> chain)
{
    if (m_objectStarted) {
        fail(QStringLiteral("an archive coder began two objects"));
        return;
    }
    m_objectStarted = true;
    m_out.writeTag(tagNew);
    ++m_nextObjectNumber;
    for (const ClassVersion &c : chain) {
        const std::string_view name(c.name);
        if (const auto known = m_classes.find(name)) {
            m_out.writeReferenceNumber(*known);   // a class written before ends the chain
            return;
        }
        m_out.writeTag(tagNew);
        m_classes.insert(name, m_nextObjectNumber++);
        writeSharedString(QByteArrayView(name.data(), qsizetype(name.size())));
        m_out.writeInteger(c.version);
    }
    m_out.writeTag(tagNil);
}

void Archiver::encodeObjectValue(const std::any &object)
{
    if (!object.has_value()) {
        m_out.writeTag(tagNil);
        return;
    }
    if (const auto *plist = std::any_cast<PropertyList>(&object)) {
        encodePropertyListValue(*plist);
        return;
    }
    // Containers hold values of one type: the last encoder found is asked first.
    if (!m_lastEncoder || *m_lastEncodedType != object.type()) {
        const auto found = m_coders->encoders.find(std::type_index(object.type()));
        if (found == m_coders->encoders.end()) {
            fail(QStringLiteral("no archive coder for values of type %1").arg(QLatin1String(object.type().name())));
            return;
        }
        m_lastEncodedType = &object.type();
        m_lastEncoder = &found->second;
    }
    const ObjectEncoder &encode = *m_lastEncoder;
    writeObject([&] { return encode(*this, object); }, object.type().name());
}

void Archiver::encodePropertyListValue(const PropertyList &plist)
{
    // Nil and strings are written here: nil needs no object, and equal strings share one.
    if (plist.isAbsent()) {
        m_out.writeTag(tagNil);
        return;
    }
    if (plist.isString()) {
        encodeStringObjectValue(plist.stringValue());
        return;
    }
    // An array's or dictionary's elements lie in storage its copies share until one of them
    // changes: the same storage is the same container.
    const void *storage = plist.isArray()        ? static_cast<const void *>(&plist.elements())
                          : plist.isDictionary() ? static_cast<const void *>(&plist.entries())
                                                 : nullptr;
    if (storage && storage == m_generatedStorage) {
        // Never met again: the placeholder stands in one place only.
        writeObject([this] { return writeGeneratedArray(); }, "PropertyList");
        return;
    }
    if (storage) {
        if (const auto written = m_containerObjects.find(storage); written != m_containerObjects.end()) {
            m_out.writeReferenceNumber(written->second.first);
            return;
        }
    }
    if (plist.isData()) {
        encodeDataObjectValue(plist);
        return;
    }
    QByteArray numberKey;
    if (const auto number = sharedNumberObject(plist, numberKey)) {
        m_out.writeReferenceNumber(*number);
        return;
    }
    const qint64 objectNumber = m_nextObjectNumber;
    // Property lists are most of what is archived: they go to their coder without being
    // wrapped in a std::any (an allocation for every element of every container).
    writeObject([&] { return writePropertyListObject(*this, plist); }, "PropertyList");
    if (!numberKey.isEmpty())
        m_numberObjects.insert(numberKey, objectNumber);
    // Recorded once complete: a container cannot hold itself, so no reference is written
    // to one whose values are still being written.
    if (storage) {
        m_containerObjects.emplace(storage, std::pair(objectNumber, plist));
        if (m_writingGeneratedElement)
            m_containersOfElement.push_back(storage);
    }
}

template <typename Encode> void Archiver::writeObject(const Encode &encode, const char *typeName)
{
    // The object's own values form groups of their own, inside whatever group holds it.
    TypeEncodings outerGroup = std::move(m_group);
    const size_t outerPos = m_groupPos;
    const bool outerStarted = m_objectStarted;
    m_group.reset();
    m_objectStarted = false;
    if (!encode())
        fail(QStringLiteral("unarchivable value of type %1").arg(QLatin1String(typeName)));
    if (!m_objectStarted)
        fail(QStringLiteral("an archive coder wrote no object"));
    if (m_group)
        fail(QStringLiteral("an archive coder left a group open"));
    m_out.writeTag(tagEndOfObject);
    m_group = std::move(outerGroup);
    m_groupPos = outerPos;
    m_objectStarted = outerStarted;
}

void Archiver::encodeDataObjectValue(const PropertyList &plist)
{
    // Equal data are written once and referred to afterwards, as equal strings are:
    // documents repeat colours in every object. Any reader of the format reads a reference
    // to an object written before.
    const QByteArray bytes = plist.dataValue();
    // Large data met again in the same storage (a picture that objects share) is found
    // without hashing its bytes each time.
    const bool large = bytes.size() >= LargeDataBytes;
    if (large)
        if (const auto same = m_largeDataObjects.constFind(bytes.constData());
            same != m_largeDataObjects.cend() && same->first.size() == bytes.size()) {
            m_out.writeReferenceNumber(same->second);
            return;
        }
    const quint64 hash = hashOfBytes(bytes);
    const auto sameBytes = [&](const WrittenBytesIndex::Entry &entry) {
        return m_out.written(entry.offset, entry.length) == bytes;
    };
    if (const auto known = m_dataObjects.find(hash, sameBytes)) {
        if (large)
            m_largeDataObjects.insert(bytes.constData(), {bytes, *known});
        m_out.writeReferenceNumber(*known);
        return;
    }
    const qint64 objectNumber = m_nextObjectNumber;
    writeObject([&] { return writePropertyListObject(*this, plist); }, "PropertyList");
    // A data object ends with its bytes, then the end of the object.
    m_dataObjects.insert({objectNumber, hash, m_out.size() - 1 - bytes.size(), bytes.size()});
    if (large)
        m_largeDataObjects.insert(bytes.constData(), {bytes, objectNumber});
}

std::optional<qint64> Archiver::sharedNumberObject(const PropertyList &plist, QByteArray &numberKey)
{
    // Equal numbers are written once, as data are: objects repeat their settings.
    if (!plist.isNumber())
        return std::nullopt;
    // The kind (a real remembers float or double) and the value's bits.
    char key[1 + sizeof(quint64)];
    quint64 bits = plist.unsignedLongLongValue();
    switch (plist.type()) {
    case PropertyList::Type::Integer: key[0] = plist.isAboveSignedRange() ? 'Q' : 'q'; break;
    case PropertyList::Type::Bool: key[0] = 'B'; break;
    default: {
        const double real = plist.doubleValue();
        std::memcpy(&bits, &real, sizeof bits);
        key[0] = plist.isSinglePrecision() ? 'f' : 'd';
        break;
    }
    }
    std::memcpy(key + 1, &bits, sizeof bits);
    const std::string_view view(key, sizeof key);
    if (const auto known = m_numberObjects.find(view))
        return known;
    numberKey = QByteArray(key, sizeof key);
    return std::nullopt;
}

void Archiver::encodeObject(const std::any &object)
{
    beginValue("@");
    encodeObjectValue(object);
}

void Archiver::encodePropertyListObject(const PropertyList &value)
{
    beginValue("@");
    encodePropertyListValue(value);
}

void Archiver::encodeStringObject(const QString &string)
{
    beginValue("@");
    encodeStringObjectValue(string);
}

std::optional<qint64> Archiver::writtenAsciiString(QStringView string, quint64 hash) const
{
    return m_asciiStringObjects.find(hash, [&](const WrittenBytesIndex::Entry &entry) {
        if (entry.length != string.size())
            return false;
        const char *written = m_out.written(entry.offset, entry.length).data();
        for (const QChar c : string)
            if (c.unicode() != uchar(*written++))
                return false;
        return true;
    });
}

void Archiver::encodeStringObjectValue(const QString &string)
{
    const bool ascii = std::all_of(string.begin(), string.end(), [](QChar c) { return c.unicode() < 0x80; });
    const quint64 hash = ascii ? hashOfBytes(
                             QByteArrayView(reinterpret_cast<const char *>(string.constData()), 2 * string.size()))
                               : 0;
    const auto view = FirstSeenNumbers<QString>::viewOf(string);
    if (const auto known = ascii ? writtenAsciiString(string, hash) : m_otherStringObjects.find(view)) {
        m_out.writeReferenceNumber(*known);
        return;
    }
    const qint64 objectNumber = m_nextObjectNumber;
    TypeEncodings outerGroup = std::move(m_group);
    const size_t outerPos = m_groupPos;
    const bool outerStarted = m_objectStarted;
    m_group.reset();
    m_objectStarted = false;
    beginObject({{"NSString", 1}, {"NSObject", 0}});
    if (ascii) {
        // ASCII is its own UTF-8: the characters are written as they are and found there.
        beginValue("+");
        m_out.writeInteger(string.size());
        m_asciiStringObjects.insert({objectNumber, hash, m_out.size(), string.size()});
        m_out.writeAscii(string);
    } else {
        m_otherStringObjects.insert(string, objectNumber);
        encodeBytes(string.toUtf8());
    }
    m_out.writeTag(tagEndOfObject);
    m_group = std::move(outerGroup);
    m_groupPos = outerPos;
    m_objectStarted = outerStarted;
}

void Archiver::encodeInt(qint64 value, char type)
{
    beginValue(QByteArrayView(&type, 1));
    m_out.writeIntegerOfType(value, type);
}

void Archiver::encodeFloat(float value)
{
    beginValue("f");
    m_out.writeFloat(value);
}

void Archiver::encodeDouble(double value)
{
    beginValue("d");
    m_out.writeDouble(value);
}

void Archiver::encodeBytes(const QByteArray &bytes)
{
    beginValue("+");
    m_out.writeInteger(bytes.size());
    m_out.writeBytes(bytes);
}

void Archiver::encodeCString(const QByteArray &string)
{
    beginValue("*");
    m_out.writeTag(tagNew);
    ++m_nextObjectNumber;
    writeSharedString(string);
}

void Archiver::encodeByteArray(const QByteArray &bytes)
{
    char encoding[32];
    beginValue(arrayEncoding(encoding, bytes.size(), 'c'));
    m_out.writeBytes(bytes);
}

void Archiver::encodeFloatArray(const std::vector<float> &values)
{
    char encoding[32];
    beginValue(arrayEncoding(encoding, qsizetype(values.size()), 'f'));
    for (float v : values)
        m_out.writeFloat(v);
}

void Archiver::writeRawValue(const TypeEncoding &type, const QByteArray &bytes, qint64 offset)
{
    switch (type.code) {
    case 'c':
    case 'C':
    case 'B': m_out.writeByte(loadScalar<quint8>(bytes, offset)); return;
    case 's': m_out.writeInteger(loadScalar<qint16>(bytes, offset)); return;
    case 'S': m_out.writeInteger(loadScalar<quint16>(bytes, offset)); return;
    case 'i':
    case 'l': m_out.writeInteger(loadScalar<qint32>(bytes, offset)); return;
    case 'I':
    case 'L': m_out.writeInteger(loadScalar<quint32>(bytes, offset)); return;
    case 'q':
    case 'Q': m_out.writeInteger(loadScalar<qint64>(bytes, offset)); return;
    case 'f': m_out.writeFloat(loadScalar<float>(bytes, offset)); return;
    case 'd': m_out.writeDouble(loadScalar<double>(bytes, offset)); return;
    case '[': {
        const TypeEncoding &element = type.fields.front();
        const qint64 step = valueSizeOf(element, bytes.size()).value_or(0);
        for (qint64 i = 0; i < type.count; ++i)
            writeRawValue(element, bytes, offset + i * step);
        return;
    }
    case '{': {
        qint64 fieldOffset = 0;
        for (const TypeEncoding &field : type.fields) {
            const int align = valueAlignmentOf(field);
            fieldOffset = (fieldOffset + align - 1) / align * align;
            writeRawValue(field, bytes, offset + fieldOffset);
            fieldOffset += valueSizeOf(field, bytes.size()).value_or(0);
        }
        return;
    }
    default: fail(QStringLiteral("unsupported value type \"%1\"").arg(QString::fromLatin1(type.text)));
    }
}

void Archiver::encodeValueOfType(const TypeEncoding &type, const QByteArray &bytes)
{
    auto size = valueSizeOf(type, bytes.size());
    if (!size || *size != bytes.size()) {
        fail(QStringLiteral("value bytes do not match type \"%1\"").arg(QString::fromLatin1(type.text)));
        return;
    }
    beginValue(type.text);
    writeRawValue(type, bytes, 0);
}
