// Unarchiver: reads objects from a typedstream (either byte order) through the class
// decoders of the coder registry.
//
// It never throws and never trusts the input: every read is bounds-checked, reference
// numbers must name an entry of the right kind that is already complete (so cycles are
// refused), counts and lengths are bounded by the bytes left, and objects nest at most
// maxDepth deep. The first error stops reading: every later read answers false, and
// error() says what went wrong.
//
// Values are read one at a time, in the order the object wrote them. The reader takes the
// type of each from the group encodings in the stream, so a coder need not know how the
// writer grouped its values ("ffff" at once or "f" four times read the same); a value of
// the wrong type is an error. Values an object holds beyond what its decoder reads are
// read past.
#pragma once

#include "platform/foundation/archived_value.h"
#include "platform/foundation/streamed_array.h"
#include "platform/foundation/typedstream_format.h"
#include "platform/foundation/typedstream_input.h"
#include "platform/foundation/typedstream_type_encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <vector>

struct ArchiveCoderTable;
class Unarchiver;
using ClassDecoder = std::function<bool(Unarchiver &in, const ArchivedClass &archivedClass, std::any &object)>;

class Unarchiver {
public:
    static constexpr int maxDepth = 200;

    // Reads with the shared registry's coders.
    explicit Unarchiver(const QByteArray &data);
    Unarchiver(const QByteArray &data, std::shared_ptr<const ArchiveCoderTable> coders);
    ~Unarchiver();
    Unarchiver(const Unarchiver &) = delete;
    Unarchiver &operator=(const Unarchiver &) = delete;

    // Reads the header and the root object (nil gives an empty std::any).
    bool decodeRootObject(std::any &object);
    // Reads the header alone. Archives whose top level is not one object (a count, then
    // groups of objects, as colour-list files are) are then read value by value with the
    // decode functions below, until atEnd().
    bool decodeHeader();
    bool atEnd() const { return m_in.atEnd(); }

    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    // Records the first error and answers false.
    bool fail(const QString &message);
    // What was left out (objects of unsupported classes inside containers).
    const QStringList &notes() const { return m_notes; }
    void addNote(const QString &note);
    bool isBigEndian() const { return m_in.isBigEndian(); }
    // The bytes not read yet: an upper bound for any count the stream announces.
    qint64 remainingBytes() const { return m_in.remaining(); }
    // Where the next value starts, counted in bytes from the start of the data.
    qint64 position() const { return m_in.position(); }
    // The entries of the stream's two tables read so far: what an archiver continuing the
    // stream from here numbers after (Archiver(ArchiveTableSizes)).
    qint64 sharedStringsRead() const { return qint64(m_strings.size()); }
    qint64 objectsRead() const { return qint64(m_table.size()); }

    // Reading the values of an object, for decoders.
    bool decodeObject(std::any &object);   // '@'; nil gives an empty std::any
    // An object as decodeObject reads it, without copying it out: `object` points at the
    // value the unarchiver holds, valid until the next read. `number` finds the value again
    // through objectNumbered() for as long as the unarchiver lives; it is -1 for nil, for a
    // reference to an object still being read and for the streamed array, which only
    // `object` holds.
    bool decodeObjectInPlace(const std::any *&object, qint64 &number);
    // Reads the object again when the unarchiver let go of its value (see Entry); an empty
    // std::any once reading failed.
    const std::any &objectNumbered(qint64 number);
    bool decodeInt(qint64 &value);    // any integer type
    bool decodeReal(double &value);   // 'f' or 'd' (or an integer)
    bool decodeFloat(float &value);
    bool decodeBytes(QByteArray &bytes);                 // '+', a byte string
    bool decodeCString(QByteArray &string);              // '*', a C string
    bool decodeByteArray(QByteArray &bytes);             // "[Nc]" or "[NC]"
    bool decodeFloatArray(std::vector<float> &values);   // "[Nf]" or "[Nd]"
    // A value of the given type as it lies in memory (see ArchivedValue); the stream's next
    // value must have exactly this encoding.
    bool decodeValueOfType(const TypeEncoding &type, QByteArray &bytes);
    // The type of the next value of the object, or null at its end.
    const TypeEncoding *peekType();

    // Handing on the elements of one array of the root dictionary as they are read (see
    // StreamedArray); `streamed` must outlive the reading.
    void setStreamedArray(const StreamedArray *streamed) { m_streamed = streamed; }
    // For dictionary decoders, before reading the value of `key`: the streamed array (its
    // taker restarted) when this is the root dictionary and `key` its key, else null.
    const StreamedArray *streamedArrayOfKey(const QString &key);
    // For array decoders, at their start: the streamed array when the array being read is
    // the value streamedArrayOfKey answered for, else null. The array's object is let go once
    // read (see letGo).
    const StreamedArray *streamedArrayBeingRead();
    // Lets go of an object read before, whose value was handed on: a later reference to it
    // fails, so what is handed on is never needed again.
    void letGo(qint64 number);

private:
    struct SharedString {
        QByteArray text;
        TypeEncodings types;   // parsed when first used as a type encoding
    };
    // A class as read, with the decoder its objects are read by (its own or its nearest
    // ancestor's), found once per class.
    struct KnownClass : ArchivedClass {
        const ClassDecoder *decoder = nullptr;
        const ArchivedClass *decodedAs = nullptr;   // the class of the chain the decoder is for
        bool decoderFound = false;
    };
    // A numbered string, class or object. The value is the object, a class's ArchivedClass
    // pointer (also a pending object's, once its class is read), a C string's QByteArray or,
    // for an object that reads again from its bytes alone, where it starts (InStream): one
    // std::any keeps the table, an entry for every value of a document, small.
    //
    // An object whose reading numbered nothing else and met no object still being read
    // reads to the same value from the same bytes at any later time: its value is not kept
    // but read again when first referred to, and kept from then on. A document's values
    // that are written once and never referred to (each object's path, bounds and numbers)
    // so cost the table no memory, and reading holds little more than the objects made.
    struct Entry {
        enum Kind : quint8 { Pending, Object, Class, CString, InStream, LetGo };
        std::any value;
        Kind kind = Pending;
    };
    // Where an InStream object's class starts; small enough for std::any to hold in place.
    struct StreamPosition {
        qsizetype offset;
    };
    static const ArchivedClass *classOf(const Entry &entry)
    {
        const auto *archivedClass = std::any_cast<const ArchivedClass *>(&entry.value);
        return archivedClass ? *archivedClass : nullptr;
    }

    const TypeEncoding *nextValue(bool (*accepts)(const TypeEncoding &), const char *expected);
    // The readers of heads and references are inline: a document's archive is mostly
    // one-byte references, a few for each value of each object.
    bool readHead(int &head)
    {
        if (m_in.readHead(head))
            return true;
        failAtEnd();
        return false;
    }
    void failAtEnd();
    bool readReferenceNumber(int head, qint64 &number)
    {
        // Literal bytes number the first 238 strings, classes and objects.
        if (!TypedStream::isTag(head)) {
            number = qint64(head) - TypedStream::firstReferenceNumber;
            return true;
        }
        return readTaggedReferenceNumber(head, number);
    }
    bool readTaggedReferenceNumber(int head, qint64 &number);
    bool readUnsharedString(int head, QByteArray &text, bool &isNil);
    bool readSharedString(int head, int &index)   // -1 for nil
    {
        // Most are references to a string read before (type encodings, class names).
        if (!TypedStream::isTag(head) && head - TypedStream::firstReferenceNumber < qint64(m_strings.size())) {
            index = head - TypedStream::firstReferenceNumber;
            return true;
        }
        return readAnySharedString(head, index);
    }
    bool readAnySharedString(int head, int &index);
    bool readCStringValue(int head, QByteArray &text);
    bool readClass(int head, const ArchivedClass *&archivedClass);
    bool readNewObject(const std::any *&object, qint64 &number, bool mayBeStreamedArray);
    // Reads an object's class and values up to its end into the entry numbered `index`
    // (which holds the class meanwhile, while pending); `wasStreamedArray` when it was the
    // streamed array.
    bool readObjectFromClass(size_t index, std::any &object, bool mayBeStreamedArray, bool &wasStreamedArray);
    // Reads an InStream entry again from its bytes and keeps its value from then on.
    bool readAgain(qint64 number);
    bool readObjectValue(std::any &object);
    bool readObjectInPlace(const std::any *&object, qint64 &number);
    const KnownClass &knownClass(const ArchivedClass &archivedClass) const;
    bool readIntegerValue(const TypeEncoding &type, qint64 &value);
    // Reads one value of any type; stores scalars into `raw` at `offset` when given.
    bool readValue(const TypeEncoding &type, QByteArray *raw, qint64 offset, int depth);
    bool skipToEndOfObject();

    QByteArray m_data;
    TypedStreamInput m_in;
    std::shared_ptr<const ArchiveCoderTable> m_coders;
    std::vector<SharedString> m_strings;
    std::vector<Entry> m_table;
    std::vector<std::unique_ptr<KnownClass>> m_classes;   // where the chains point
    std::any m_backReference;                             // what decodeObjectInPlace answers for an incomplete object
    std::any m_lastRead;                                  // a new object whose value the table does not keep
    quint64 m_pendingReferences = 0;                      // references met to objects still being read
    // The group being read: its types and the next one's position.
    const std::vector<TypeEncoding> *m_group = nullptr;
    size_t m_groupPos = 0;
    int m_depth = 0;
    const StreamedArray *m_streamed = nullptr;
    // The next object read may be the streamed array (it is the value of its key); the depth
    // of the new object that may be, and of the one being read as it; 0 for none.
    bool m_streamedArrayNext = false;
    int m_streamedArrayCandidateAt = 0;
    int m_streamedArrayReadAt = 0;
    QString m_error;
    QStringList m_notes;
};
