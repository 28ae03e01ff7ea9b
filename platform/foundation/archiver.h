// Archiver: writes objects as a little-endian typedstream through the object encoders of
// the coder registry, in the layout the platform's own archiver gives the same objects.
//
// Shared strings (class names, type encodings) and classes are written once and then
// referred to by number; equal NSString objects are written once too, as the platform
// does for a dictionary's repeated constant keys. An array or dictionary met again (a copy
// sharing its storage, as reading an archive's references gives) is written as a reference
// to the first, as the platform writes an object met again: the bytes written stay in
// proportion to the values held, however often they are shared. An encoder that meets a value it cannot
// write calls fail(); the first failure is kept and archivedData() is then not to be used.
#pragma once

#include "platform/foundation/first_seen_numbers.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/typedstream_output.h"
#include "platform/foundation/typedstream_type_encoding.h"
#include "platform/foundation/written_bytes_index.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

class Archiver;
struct ArchiveCoderTable;
using ObjectEncoder = std::function<bool(Archiver &out, const std::any &object)>;

// One class of the chain an object is written with: name and version.
struct ClassVersion {
    const char *name;
    int version;
};

// How many entries the two tables of a stream written before hold at the point where an
// archiver continues it: shared strings, and objects (with classes and C strings).
struct ArchiveTableSizes {
    qint64 sharedStrings = 0;
    qint64 objects = 0;
};

class Archiver {
public:
    // Writes with the shared registry's coders.
    Archiver();
    explicit Archiver(std::shared_ptr<const ArchiveCoderTable> coders);
    // Writes values that continue a little-endian stream written before, whose tables held
    // `before` when it ended: no header, and what it writes is numbered after those entries
    // (it refers to none of them), so its bytes may be appended to that stream's.
    explicit Archiver(const ArchiveTableSizes &before);
    ~Archiver();
    Archiver(const Archiver &) = delete;
    Archiver &operator=(const Archiver &) = delete;

    bool encodeRootObject(const std::any &object);
    // Makes the array `placeholder` (an empty array somewhere in the root object) be written
    // as `count` elements that `element` makes one at a time, each let go once written: a
    // document's objects are never all held as property lists at once. The bytes are those
    // of the same array holding the made elements.
    void setGeneratedArray(const PropertyList &placeholder, qsizetype count,
                           std::function<PropertyList(qsizetype)> element);
    QByteArray archivedData() const { return m_out.data(); }

    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    // Records the first error and answers false.
    bool fail(const QString &message);

    // Writing values, for encoders. Outside a group each value is a group of its own
    // (with its type encoding before it); inside beginGroup/endGroup the values follow the
    // group's encoding one by one, as the platform's multi-value calls write them.
    // '@': an empty std::any or an absent PropertyList is nil; a PropertyList string is an
    // NSString; anything else goes to the encoder registered for its type.
    void encodeObject(const std::any &object);
    void encodePropertyListObject(const PropertyList &value);   // the same, for a property list
    void encodeStringObject(const QString &string);             // '@' holding an NSString
    void encodeInt(qint64 value, char type = 'i');              // any integer type
    void encodeFloat(float value);                              // 'f'
    void encodeDouble(double value);                            // 'd'
    void encodeBytes(const QByteArray &bytes);                  // '+', a byte string
    void encodeCString(const QByteArray &string);               // '*', a C string
    void encodeByteArray(const QByteArray &bytes);              // "[Nc]"
    void encodeFloatArray(const std::vector<float> &values);    // "[Nf]"
    // A value of the given type from its bytes as they lie in memory (see ArchivedValue).
    void encodeValueOfType(const TypeEncoding &type, const QByteArray &bytes);
    void beginGroup(QByteArrayView types);
    void endGroup();

    // Starts the object an encoder writes (every encoder calls it once, first): its class
    // chain, most derived class first, ending at the root class
    // ({"NSString", 1}, {"NSObject", 0}). The end of the object is written for it.
    void beginObject(std::initializer_list<ClassVersion> chain);

private:
    void beginValue(QByteArrayView encoding);
    void writeSharedString(QByteArrayView text);
    void writeRawValue(const TypeEncoding &type, const QByteArray &bytes, qint64 offset);
    void encodeObjectValue(const std::any &object);
    void encodePropertyListValue(const PropertyList &plist);
    // Writes one object's values through `encode` and ends the object.
    template <typename Encode> void writeObject(const Encode &encode, const char *typeName);
    void encodeStringObjectValue(const QString &string);
    bool writeGeneratedArray();
    // Makes room in `index` for the generated elements after the first, which added `ofFirst`.
    void reserveForElements(WrittenBytesIndex &index, size_t ofFirst) const;
    void releaseUnsharedContainers();
    // Writes a data object, or a reference to an equal one written before.
    void encodeDataObjectValue(const PropertyList &plist);
    // The object number of an equal number object written before; otherwise nothing, and
    // `key` is what to record this one under.
    std::optional<qint64> sharedNumberObject(const PropertyList &plist, QByteArray &key);
    std::optional<qint64> writtenAsciiString(QStringView string, quint64 hash) const;

    TypedStreamOutput m_out;
    std::shared_ptr<const ArchiveCoderTable> m_coders;
    FirstSeenNumbers<QByteArray> m_sharedStrings;
    qint64 m_sharedStringsBefore = 0;   // numbered by the stream this one continues
    qint64 m_singleCharStrings[128];    // the numbers of one-character shared strings; -1 for none yet
    FirstSeenNumbers<QByteArray> m_classes;
    // Strings and data written, found by the bytes they were written as; strings other
    // than ASCII (whose bytes are not their characters) are rare and keep their text.
    WrittenBytesIndex m_asciiStringObjects;
    FirstSeenNumbers<QString> m_otherStringObjects;
    WrittenBytesIndex m_dataObjects;
    // Data of at least LargeDataBytes written, by where their bytes lie in memory: the object
    // number, and the data, held so that its storage cannot be freed and taken by other bytes
    // while the archive is written.
    static constexpr qsizetype LargeDataBytes = 64 * 1024;
    QHash<const char *, std::pair<QByteArray, qint64>> m_largeDataObjects;
    FirstSeenNumbers<QByteArray> m_numberObjects;   // keyed by the kind and the bits
    // Arrays and dictionaries written, by their shared storage: the object number, and a copy
    // that keeps the storage (and so its address) alive while the archive is written.
    std::unordered_map<const void *, std::pair<qint64, PropertyList>> m_containerObjects;
    qint64 m_nextObjectNumber = 0;
    // The array written from generated elements: its placeholder's storage, count and maker.
    const void *m_generatedStorage = nullptr;
    PropertyList m_generatedPlaceholder;
    qsizetype m_generatedCount = 0;
    std::function<PropertyList(qsizetype)> m_generatedElement;
    // Containers recorded while a generated element is written: checked once it is let go.
    std::vector<const void *> m_containersOfElement;
    bool m_writingGeneratedElement = false;
    TypeEncodings m_group;   // the open group's types; null outside a group
    QByteArray m_lastGroupText;
    TypeEncodings m_lastGroup;
    const std::type_info *m_lastEncodedType = nullptr;
    const ObjectEncoder *m_lastEncoder = nullptr;
    size_t m_groupPos = 0;
    bool m_objectStarted = false;
    QString m_error;
};
