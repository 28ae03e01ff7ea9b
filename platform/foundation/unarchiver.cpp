// Reading objects from a typedstream.
#include "platform/foundation/unarchiver.h"

#include "platform/foundation/archive_coder_registry.h"

#include <cstring>
#include <limits>
#include <utility>

using namespace TypedStream;

namespace {

// Bound on how many new classes readClass accepts in one chain before it refuses the archive.
constexpr int maxClassChain = 64;

bool isObjectType(const TypeEncoding &t)
{
    return t.code == '@';
}
bool isIntegerType(const TypeEncoding &t)
{
    return t.isInteger();
}
bool isRealType(const TypeEncoding &t)
{
    return t.isFloat() || t.isInteger();
}
bool isByteStringType(const TypeEncoding &t)
{
    return t.code == '+';
}
bool isCStringType(const TypeEncoding &t)
{
    return t.code == '*';
}
bool isByteArrayType(const TypeEncoding &t)
{
    // fields.front() is safe for '[': the parser always stores the element.
    return t.code == '[' && (t.fields.front().code == 'c' || t.fields.front().code == 'C');
}
bool isRealArrayType(const TypeEncoding &t)
{
    return t.code == '[' && t.fields.front().isFloat();
}

// The fewest stream bytes a value of the type can take (saturating at the int64 limit).
// Reading an array first checks that its elements can fit the bytes left, so the work of
// reading stays bounded by the input's size however the arrays nest.
qint64 leastStreamBytes(const TypeEncoding &t)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    // '!' writes no value, so it takes no bytes. Every other scalar or reference code takes at
    // least one byte, a head or a literal. For example, [4{ff}] needs at least 4 × 2 = 8 bytes.
    if (t.code == '!')
        return 0;
    if (t.code == '[') {
        const qint64 element = leastStreamBytes(t.fields.front());
        if (t.count == 0 || element == 0)
            return 0;
        return element > most / t.count ? most : element * t.count;
    }
    if (t.code == '{') {
        qint64 sum = 0;
        for (const TypeEncoding &f : t.fields) {
            const qint64 field = leastStreamBytes(f);
            sum = field > most - sum ? most : sum + field;
        }
        return sum;
    }
    return 1;
}

// A null raw means the value is only read past, as skipToEndOfObject does. Otherwise offset plus
// the value's size must lie within raw, which decodeValueOfType sizes with valueSizeOf.
template <typename T> void storeScalar(QByteArray *raw, qint64 offset, T value)
{
    if (raw)
        std::memcpy(raw->data() + offset, &value, sizeof value);
}

}   // namespace

Unarchiver::Unarchiver(const QByteArray &data) : Unarchiver(data, ArchiveCoderRegistry::shared().table()) {}

// m_in is initialised from the member m_data, so m_data must be initialised before m_in.
Unarchiver::Unarchiver(const QByteArray &data, std::shared_ptr<const ArchiveCoderTable> coders)
    : m_data(data), m_in(m_data), m_coders(std::move(coders))
{
    // A document's archive numbers a value every hundred-odd bytes: room for them at once, so
    // the table is not copied as it grows (the pages of room never used are never touched).
    m_table.reserve(size_t(m_data.size() / 96));
}

Unarchiver::~Unarchiver() = default;

bool Unarchiver::fail(const QString &message)
{
    // Only the first failure is recorded, because later ones follow from it. fail always returns
    // false, so callers can write `return fail(...)`.
    if (m_error.isEmpty())
        m_error = message.isEmpty() ? QStringLiteral("unreadable archive") : message;
    return false;
}

void Unarchiver::addNote(const QString &note)
{
    // A note given again is dropped, and the notes keep the order of their first appearance.
    if (!m_notes.contains(note))
        m_notes.append(note);
}

bool Unarchiver::decodeHeader()
{
    QString headerError;
    // readHeader fills headerError only when it fails, and only then is fail called with it.
    return m_in.readHeader(&headerError) || fail(headerError);
}

bool Unarchiver::decodeRootObject(std::any &object)
{
    // The root is read like any object value: an '@' group comes first, then the object.
    if (!decodeHeader() || !decodeObject(object))
        return false;
    // Anything after the root (a second root, padding) is not read, as the platform does.
    return true;
}

void Unarchiver::failAtEnd()
{
    fail(QStringLiteral("archive ends unexpectedly at byte %1").arg(m_in.position()));
}

bool Unarchiver::readTaggedReferenceNumber(int head, qint64 &number)
{
    qint64 value;
    if (!m_in.readInteger(head, false, value))
        return fail(QStringLiteral("bad tag at byte %1").arg(m_in.position()));
    // Stored numbers are offset by firstReferenceNumber. Anything below it is not a reference, and
    // anything above the int32 range is refused, so the result is never negative.
    if (value < firstReferenceNumber || value > std::numeric_limits<qint32>::max())
        return fail(QStringLiteral("bad reference number at byte %1").arg(m_in.position()));
    number = value - firstReferenceNumber;
    return true;
}

bool Unarchiver::readUnsharedString(int head, QByteArray &text, bool &isNil)
{
    // The head is either the nil tag or the head of an unsigned length. Read unsigned, a literal
    // head byte above 127 means a length up to 255 rather than a negative one.
    isNil = head == tagNil;
    if (isNil) {
        text.clear();
        return true;
    }
    auto length = m_in.readInteger(head, true);
    if (!length)
        return fail(QStringLiteral("bad string length at byte %1").arg(m_in.position()));
    auto bytes = m_in.readBytes(*length);
    if (!bytes)
        return fail(QStringLiteral("string of %1 bytes runs past the end of the archive").arg(*length));
    text = *bytes;
    return true;
}

bool Unarchiver::readAnySharedString(int head, int &index)
{
    if (head == tagNil) {
        index = -1;
        return true;
    }
    // A new shared string is appended to m_strings, and its index there is its number. These
    // numbers are kept apart from the object table m_table.
    if (head == tagNew) {
        int stringHead;
        QByteArray text;
        bool isNil;
        if (!readHead(stringHead) || !readUnsharedString(stringHead, text, isNil))
            return false;
        if (isNil)
            return fail(QStringLiteral("nil shared string"));
        m_strings.push_back({text, {}});
        index = int(m_strings.size()) - 1;
        return true;
    }
    qint64 number;
    if (!readReferenceNumber(head, number))
        return false;
    if (number < 0 || number >= qint64(m_strings.size()))
        return fail(QStringLiteral("string reference %1 out of range").arg(number));
    index = int(number);
    return true;
}

bool Unarchiver::readCStringValue(int head, QByteArray &text)
{
    if (head == tagNil) {
        text.clear();
        return true;
    }
    // A new C string wraps a shared string. It takes a slot in m_strings and also an m_table
    // entry, and later references to the C string use the m_table number.
    if (head == tagNew) {
        int stringHead, index;
        if (!readHead(stringHead) || !readSharedString(stringHead, index))
            return false;
        if (index < 0)
            return fail(QStringLiteral("nil C string"));
        text = m_strings[size_t(index)].text;
        m_table.push_back({text, Entry::CString});
        return true;
    }
    qint64 number;
    if (!readReferenceNumber(head, number))
        return false;
    if (number < 0 || number >= qint64(m_table.size()) || m_table[size_t(number)].kind != Entry::CString)
        return fail(QStringLiteral("C string reference %1 out of range").arg(number));
    // The kind check above guarantees the entry holds a QByteArray, so the pointer cast cannot
    // fail.
    text = *std::any_cast<QByteArray>(&m_table[size_t(number)].value);
    return true;
}

bool Unarchiver::readClass(int head, const ArchivedClass *&archivedClass)
{
    // A chain of new classes, most derived first, ends at nil or at a class read before.
    const qint64 firstNewEntry = qint64(m_table.size());
    std::vector<ArchivedClass *> chain;
    while (head == tagNew) {
        if (chain.size() >= size_t(maxClassChain))
            return fail(QStringLiteral("class chain too long"));
        int nameHead, index, versionHead;
        if (!readHead(nameHead) || !readSharedString(nameHead, index))
            return false;
        if (index < 0)
            return fail(QStringLiteral("class without a name"));
        if (!readHead(versionHead))
            return false;
        auto version = m_in.readInteger(versionHead, false);
        if (!version)
            return fail(QStringLiteral("bad class version at byte %1").arg(m_in.position()));
        // The classes are owned by m_classes; the table entry and the superclass links only point
        // at them.
        auto known = std::make_unique<KnownClass>();
        known->name = m_strings[size_t(index)].text;
        known->version = int(*version);
        chain.push_back(known.get());
        m_classes.push_back(std::move(known));
        m_table.push_back({static_cast<const ArchivedClass *>(chain.back()), Entry::Class});
        if (!readHead(head))
            return false;
    }
    const ArchivedClass *next = nullptr;
    if (head != tagNil) {
        qint64 number;
        if (!readReferenceNumber(head, number))
            return false;
        if (number < 0 || number >= firstNewEntry || m_table[size_t(number)].kind != Entry::Class)
            return fail(QStringLiteral("class reference %1 out of range").arg(number));
        next = classOf(m_table[size_t(number)]);
    }
    // The links are set from the least derived class up. For a chain [B, A] that ends at a
    // reference to class R: A's superclass is R, B's is A, and the result is B.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->superclass = next;
        next = *it;
    }
    archivedClass = next;
    return true;
}

// Returns the next type of the current group without consuming it; callers advance m_groupPos.
// When the group is used up, a new encoding string is read from the stream. The result is null at
// the end-of-object marker or after a failure.
const TypeEncoding *Unarchiver::peekType()
{
    if (failed())
        return nullptr;
    if (m_group && m_groupPos < m_group->size())
        return &(*m_group)[m_groupPos];
    auto head = m_in.peekHead();
    if (!head) {
        fail(QStringLiteral("archive ends inside an object"));
        return nullptr;
    }
    // The end marker is only peeked here, so skipToEndOfObject can read and check it.
    if (*head == tagEndOfObject)
        return nullptr;
    int h, index;
    if (!readHead(h) || !readSharedString(h, index))
        return nullptr;
    if (index < 0) {
        fail(QStringLiteral("nil type encoding"));
        return nullptr;
    }
    SharedString &s = m_strings[size_t(index)];
    // The parsed group is cached in the shared string, so a group that is repeated by reference is
    // parsed only once.
    if (!s.types) {
        s.types = sharedTypeEncodings(s.text);
        if (!s.types) {
            fail(QStringLiteral("unsupported type encoding \"%1\"").arg(QString::fromLatin1(s.text)));
            return nullptr;
        }
    }
    // m_group points at the vector the shared pointer owns, not at the SharedString, so it stays
    // valid when m_strings grows.
    m_group = s.types.get();
    m_groupPos = 0;
    // A parsed group is never empty: a non-empty string must yield at least one type, so front()
    // exists.
    return &s.types->front();
}

const TypeEncoding *Unarchiver::nextValue(bool (*accepts)(const TypeEncoding &), const char *expected)
{
    const TypeEncoding *type = peekType();
    if (!type) {
        if (!failed())
            fail(QStringLiteral("%1 expected, the object ends").arg(QLatin1String(expected)));
        return nullptr;
    }
    if (!accepts(*type)) {
        fail(QStringLiteral("%1 expected, found type \"%2\"")
                 .arg(QLatin1String(expected), QString::fromLatin1(type->text)));
        return nullptr;
    }
    // The group advances only when the type is accepted. After a mismatch the unarchiver has
    // failed anyway.
    ++m_groupPos;
    return type;
}

bool Unarchiver::readIntegerValue(const TypeEncoding &type, qint64 &value)
{
    if (m_in.readIntegerOfType(type.code, value))
        return true;
    return fail(m_in.atEnd() ? QStringLiteral("archive ends inside a value")
                             : QStringLiteral("bad integer at byte %1").arg(m_in.position()));
}

bool Unarchiver::readValue(const TypeEncoding &type, QByteArray *raw, qint64 offset, int depth)
{
    if (failed())
        return false;
    if (type.isInteger()) {
        qint64 v;
        if (!readIntegerValue(type, v))
            return false;
        switch (type.code) {
        case 'c':
        case 'C':
        // Values are stored at the widths valueSizeOf assumes. c, C and B take 1 byte, s and S
        // take 2, q and Q take 8, and i, I, l and L take 4, as in 32-bit layout.
        case 'B': storeScalar(raw, offset, qint8(v)); break;
        case 's':
        case 'S': storeScalar(raw, offset, qint16(v)); break;
        case 'q':
        case 'Q': storeScalar(raw, offset, qint64(v)); break;
        default: storeScalar(raw, offset, qint32(v)); break;
        }
        return true;
    }
    int head;
    switch (type.code) {
    case 'f':
    case 'd': {
        if (!readHead(head))
            return false;
        auto real = m_in.readReal(head, type.code == 'd');
        if (!real)
            return fail(QStringLiteral("bad number at byte %1").arg(m_in.position()));
        if (type.code == 'f')
            storeScalar(raw, offset, float(*real));
        else
            storeScalar(raw, offset, *real);
        return true;
    }
    case '!': return true;   // an ignored field: its type is written, its value is not
    case '+': {
        QByteArray text;
        bool isNil;
        return readHead(head) && readUnsharedString(head, text, isNil);
    }
    case '*': {
        QByteArray text;
        return readHead(head) && readCStringValue(head, text);
    }
    case '%':
    case ':': {
        int index;
        return readHead(head) && readSharedString(head, index);
    }
    case '#': {
        const ArchivedClass *c;
        return readHead(head) && readClass(head, c);
    }
    // The object is read and numbered, but nothing goes into raw. valueSizeOf refuses '@', so a
    // sized buffer never holds one.
    case '@': {
        const std::any *ignored;
        qint64 number;
        return readObjectInPlace(ignored, number);
    }
    case '[': {
        const TypeEncoding &element = type.fields.front();
        if (type.count == 0)
            return true;
        // Elements that take no bytes (an empty array, '!') could make a short stream
        // announce endless work; arrays of them are refused.
        const qint64 least = leastStreamBytes(element);
        // If elements took no bytes, the loop's work would be unbounded by the input. With a least
        // size, the count is checked against the bytes left.
        if (least == 0)
            return fail(QStringLiteral("array of values that take no bytes"));
        // For [1000{ff}] each element needs at least 2 bytes. With 1500 bytes left, 1000 > 750, so
        // the array is refused before anything is read.
        if (type.count > m_in.remaining() / least)
            return fail(QStringLiteral("array of %1 elements runs past the end of the archive").arg(type.count));
        // Arrays of chars are read as one run of bytes instead of element by element.
        if (element.code == 'c' || element.code == 'C') {
            auto bytes = m_in.readBytes(type.count);
            if (!bytes)
                return fail(QStringLiteral("archive ends inside an array"));
            if (raw && !bytes->isEmpty())
                std::memcpy(raw->data() + offset, bytes->constData(), size_t(bytes->size()));
            return true;
        }
        // step is the element's size in memory. Without raw nothing is stored, so 0 serves.
        const qint64 step = raw ? valueSizeOf(element, raw->size()).value_or(0) : 0;
        for (qint64 i = 0; i < type.count; ++i) {
            if (!readValue(element, raw, offset + i * step, depth + 1))
                return false;
        }
        return true;
    }
    case '{': {
        // The depth limit is checked only here, and array elements add a level each, so nested
        // arrays of structs are bounded too.
        if (depth > maxDepth)
            return fail(QStringLiteral("values nested too deeply"));
        qint64 fieldOffset = offset;
        for (const TypeEncoding &field : type.fields) {
            if (raw) {
                const int align = valueAlignmentOf(field);
                // Offsets are aligned relative to the struct's start. For {cf} at offset 0, c is
                // at 0 and f is rounded from 1 up to 4.
                fieldOffset = offset + ((fieldOffset - offset) + align - 1) / align * align;
            }
            if (!readValue(field, raw, fieldOffset, depth + 1))
                return false;
            if (raw)
                fieldOffset += valueSizeOf(field, raw->size()).value_or(0);
        }
        return true;
    }
    default: return fail(QStringLiteral("unsupported type \"%1\"").arg(QString::fromLatin1(type.text)));
    }
}

// Reads past every value a decoder left unread, including those a subclass added, then requires
// the end-of-object marker.
bool Unarchiver::skipToEndOfObject()
{
    while (const TypeEncoding *type = peekType()) {
        ++m_groupPos;
        if (!readValue(*type, nullptr, 0, 0))
            return false;
    }
    if (failed())
        return false;
    int head;
    if (!readHead(head))
        return false;
    // position() - 1 reports the byte that was just read.
    if (head != tagEndOfObject)
        return fail(QStringLiteral("end of object expected at byte %1").arg(m_in.position() - 1));
    return true;
}

bool Unarchiver::readNewObject(const std::any *&object, qint64 &number, bool mayBeStreamedArray)
{
    if (m_depth >= maxDepth)
        return fail(QStringLiteral("objects nested deeper than %1 levels").arg(maxDepth));
    // The object's number is its table index. It is reserved before the class is read, so the
    // class entries come after it.
    const size_t index = m_table.size();
    const size_t stringsBefore = m_strings.size();
    // These counts are taken now to tell later whether reading the object added classes, strings
    // or back references.
    const quint64 pendingBefore = m_pendingReferences;
    const qsizetype start = m_in.position();
    m_table.emplace_back();   // numbered before its class, complete only at its end
    std::any result;
    bool wasStreamedArray;
    // readObjectFromClass stores the class in the placeholder while it is still Pending, so a
    // self-reference can find the class name.
    if (!readObjectFromClass(index, result, mayBeStreamedArray, wasStreamedArray))
        return false;
    Entry &entry = m_table[index];
    number = qint64(index);
    if (wasStreamedArray) {
        // The streamed array stands in as empty: a reference to it must not find it so.
        entry.kind = Entry::LetGo;
        entry.value.reset();
        number = -1;
    } else if (m_table.size() == index + 1 && m_strings.size() == stringsBefore
               && m_pendingReferences == pendingBefore) {
        entry.kind = Entry::InStream;
        entry.value = StreamPosition{start};
    } else {
        // Anything else may be referred to in ways a second reading would not reproduce, so the
        // value is kept in the table.
        entry.kind = Entry::Object;
        entry.value = std::move(result);
        object = &entry.value;
        return true;
    }
    m_lastRead = std::move(result);
    object = &m_lastRead;
    return true;
}

bool Unarchiver::readObjectFromClass(size_t index, std::any &object, bool mayBeStreamedArray, bool &wasStreamedArray)
{
    int head;
    const ArchivedClass *archivedClass = nullptr;
    if (!readHead(head) || !readClass(head, archivedClass))
        return false;
    if (!archivedClass)
        return fail(QStringLiteral("object without a class"));
    // On a second reading by readAgain, the entry is InStream and keeps its stored position.
    if (m_table[index].kind == Entry::Pending)
        m_table[index].value = archivedClass;

    // The object's values start a new group context. The enclosing group and position are restored
    // after its end marker, so the outer decoder resumes where it stopped.
    const std::vector<TypeEncoding> *outerGroup = m_group;
    const size_t outerPos = m_groupPos;
    m_group = nullptr;
    m_groupPos = 0;
    ++m_depth;
    // Marks this depth as the one whose decoder may take the streamed array; the mark is 0 when
    // the object is not a candidate.
    m_streamedArrayCandidateAt = mayBeStreamedArray ? m_depth : 0;

    // An object of a class without a decoder of its own is read by the decoder of its
    // nearest ancestor that has one (a subclass writes its ancestors' values first); what
    // the subclass added is read past.
    const KnownClass &known = knownClass(*archivedClass);
    if (known.decoder && !(*known.decoder)(*this, *known.decodedAs, object))
        return fail(QStringLiteral("unreadable %1").arg(QString::fromLatin1(archivedClass->name)));
    // When no ancestor has a decoder, or the decoder produced nothing, the result names the class
    // instead.
    if (!object.has_value())
        object = UnsupportedObject{archivedClass->name};
    // Whatever the decoder did not read is skipped, leaving the stream just past the end marker.
    if (!skipToEndOfObject())
        return false;

    m_group = outerGroup;
    m_groupPos = outerPos;
    // streamedArrayBeingRead records the depth at which a decoder took the streamed array; only
    // the object at that depth reports it.
    wasStreamedArray = m_streamedArrayReadAt == m_depth;
    if (wasStreamedArray)
        m_streamedArrayReadAt = 0;
    --m_depth;
    return true;
}

bool Unarchiver::readAgain(qint64 number)
{
    // What was read from these bytes referred only to values complete then, and those were
    // kept when referred to: reading again nests one level at most.
    if (m_depth > maxDepth)
        return fail(QStringLiteral("objects nested deeper than %1 levels").arg(maxDepth));
    // The position is restored afterwards, so reading resumes just after the reference.
    const qsizetype resumeAt = m_in.position();
    const size_t tableSize = m_table.size();
    m_in.seek(std::any_cast<StreamPosition>(m_table[size_t(number)].value).offset);
    std::any value;
    bool wasStreamedArray;
    const bool read = readObjectFromClass(size_t(number), value, false, wasStreamedArray);
    m_in.seek(resumeAt);
    if (!read)
        return false;
    // The object was kept in the stream only because its first reading added no entries. A second
    // reading that adds some is refused.
    if (m_table.size() != tableSize)
        return fail(QStringLiteral("object %1 reads differently a second time").arg(number));
    // From now on the value is kept, so later references do not read the bytes again.
    m_table[size_t(number)] = {std::move(value), Entry::Object};
    return true;
}

const std::any &Unarchiver::objectNumbered(qint64 number)
{
    // On a failed re-read an empty value is returned. The number is not range-checked, so callers
    // must pass a valid one.
    static const std::any none;
    Entry &entry = m_table[size_t(number)];
    if (entry.kind == Entry::InStream && !readAgain(number))
        return none;
    return entry.value;
}

const StreamedArray *Unarchiver::streamedArrayOfKey(const QString &key)
{
    // Only a decoder of the root object's own values (depth 1) can ask, and only with the streamed
    // array's key.
    if (!m_streamed || m_depth != 1 || key != m_streamed->key)
        return nullptr;
    m_streamed->restart();
    // The next object read becomes the candidate that may stand in for the streamed array.
    m_streamedArrayNext = true;
    return m_streamed;
}

const StreamedArray *Unarchiver::streamedArrayBeingRead()
{
    // Given once, and only to the object marked as the candidate at its own depth. The mark is
    // cleared so later objects do not get it.
    if (m_streamedArrayCandidateAt == 0 || m_streamedArrayCandidateAt != m_depth)
        return nullptr;
    m_streamedArrayCandidateAt = 0;
    m_streamedArrayReadAt = m_depth;
    return m_streamed;
}

void Unarchiver::letGo(qint64 number)
{
    // A number out of range, such as -1 for nil, is ignored. A later reference to a released entry
    // fails with "handed on".
    if (number < 0 || number >= qint64(m_table.size()))
        return;
    Entry &entry = m_table[size_t(number)];
    entry.kind = Entry::LetGo;
    entry.value.reset();
}

const Unarchiver::KnownClass &Unarchiver::knownClass(const ArchivedClass &archivedClass) const
{
    // Every class of this unarchiver is a KnownClass (readClass makes them).
    auto &known = const_cast<KnownClass &>(static_cast<const KnownClass &>(archivedClass));
    // The search runs once per class and its result is cached in the class, hence the const_cast.
    // For class B whose ancestor A has a decoder, the decoder is A's and decodedAs is A.
    if (!known.decoderFound) {
        for (const ArchivedClass *c = &archivedClass; c && !known.decoder; c = c->superclass) {
            const auto decoder = m_coders->decoders.constFind(c->name);
            if (decoder != m_coders->decoders.constEnd()) {
                known.decoder = &*decoder;
                known.decodedAs = c;
            }
        }
        known.decoderFound = true;
    }
    return known;
}

bool Unarchiver::readObjectInPlace(const std::any *&object, qint64 &number)
{
    static const std::any nil;
    // The streamed-array mark applies only to the very next object read and is cleared by taking
    // it, whatever that object turns out to be.
    const bool mayBeStreamedArray = std::exchange(m_streamedArrayNext, false);
    int head;
    if (!readHead(head))
        return false;
    if (head == tagNil) {
        object = &nil;
        number = -1;
        return true;
    }
    if (head == tagNew)
        return readNewObject(object, number, mayBeStreamedArray);
    if (!readReferenceNumber(head, number))
        return false;
    if (number < 0 || number >= qint64(m_table.size()))
        return fail(QStringLiteral("object reference %1 out of range").arg(number));
    Entry &entry = m_table[size_t(number)];
    if (entry.kind == Entry::InStream && !readAgain(number))
        return false;
    // The object is still being read, so the referrer gets a BackReference with its class name
    // instead. m_pendingReferences makes the referrer be kept in the table, since a second reading
    // would not see the same cycle.
    if (entry.kind == Entry::Pending) {
        // An object still being read (its class is known once its header is read).
        const ArchivedClass *archivedClass = classOf(entry);
        if (!archivedClass)
            return fail(QStringLiteral("object %1 refers to itself before its class").arg(number));
        ++m_pendingReferences;
        m_backReference = BackReference{number, archivedClass->name};
        // m_backReference is a single member, so each back reference overwrites the previous one.
        object = &m_backReference;
        number = -1;
        return true;
    }
    if (entry.kind == Entry::LetGo)
        return fail(QStringLiteral("reference %1 to an object handed on while reading").arg(number));
    if (entry.kind != Entry::Object)
        return fail(QStringLiteral("reference %1 is not an object").arg(number));
    object = &entry.value;
    return true;
}

bool Unarchiver::readObjectValue(std::any &object)
{
    const std::any *value;
    qint64 number;
    if (!readObjectInPlace(value, number))
        return false;
    // Unlike readObjectInPlace, the caller gets its own copy of the value.
    object = *value;
    return true;
}

bool Unarchiver::decodeObject(std::any &object)
{
    // Each decode call takes one type from the current group and then reads that value. Decoders
    // must ask for values in the order they were written.
    return nextValue(isObjectType, "an object") && readObjectValue(object);
}

bool Unarchiver::decodeObjectInPlace(const std::any *&object, qint64 &number)
{
    return nextValue(isObjectType, "an object") && readObjectInPlace(object, number);
}

bool Unarchiver::decodeInt(qint64 &value)
{
    const TypeEncoding *type = nextValue(isIntegerType, "an integer");
    return type && readIntegerValue(*type, value);
}

bool Unarchiver::decodeReal(double &value)
{
    const TypeEncoding *type = nextValue(isRealType, "a number");
    if (!type)
        return false;
    // readRealOfType also accepts integer codes and reads them as numbers, matching isRealType.
    if (m_in.readRealOfType(type->code, value))
        return true;
    return fail(m_in.atEnd() ? QStringLiteral("archive ends inside a value")
                             : QStringLiteral("bad number at byte %1").arg(m_in.position()));
}

bool Unarchiver::decodeFloat(float &value)
{
    double d;
    if (!decodeReal(d))
        return false;
    value = float(d);
    return true;
}

bool Unarchiver::decodeBytes(QByteArray &bytes)
{
    int head;
    bool isNil;
    return nextValue(isByteStringType, "a byte string") && readHead(head) && readUnsharedString(head, bytes, isNil);
}

bool Unarchiver::decodeCString(QByteArray &string)
{
    int head;
    return nextValue(isCStringType, "a C string") && readHead(head) && readCStringValue(head, string);
}

bool Unarchiver::decodeByteArray(QByteArray &bytes)
{
    const TypeEncoding *type = nextValue(isByteArrayType, "a byte array");
    if (!type)
        return false;
    // The array's count is the number of bytes read as one run.
    auto read = m_in.readBytes(type->count);
    if (!read)
        return fail(QStringLiteral("data of %1 bytes runs past the end of the archive").arg(type->count));
    bytes = *read;
    return true;
}

bool Unarchiver::decodeFloatArray(std::vector<float> &values)
{
    const TypeEncoding *type = nextValue(isRealArrayType, "an array of numbers");
    if (!type)
        return false;
    // Every element takes at least one byte, so a count above the bytes left must fail. It is
    // checked before reserve, so memory stays bounded by the input.
    if (type->count > m_in.remaining())
        return fail(QStringLiteral("array of %1 numbers runs past the end of the archive").arg(type->count));
    values.clear();
    values.reserve(size_t(type->count));
    const bool isDouble = type->fields.front().code == 'd';
    for (qint64 i = 0; i < type->count; ++i) {
        int head;
        double real;
        if (!readHead(head))
            return false;
        if (!m_in.readReal(head, isDouble, real))
            return fail(QStringLiteral("bad number at byte %1").arg(m_in.position()));
        values.push_back(float(real));
    }
    return true;
}

bool Unarchiver::decodeValueOfType(const TypeEncoding &type, QByteArray &bytes)
{
    const TypeEncoding *next = peekType();
    if (!next)
        return failed() ? false
                        : fail(QStringLiteral("value of type \"%1\" expected").arg(QString::fromLatin1(type.text)));
    // The whole encoding text must match exactly, including struct names and array counts.
    if (next->text != type.text)
        return fail(QStringLiteral("value of type \"%1\" expected, found \"%2\"")
                        .arg(QString::fromLatin1(type.text), QString::fromLatin1(next->text)));
    // Every scalar takes at least one byte of the stream, and none more than 8 in memory.
    auto size = valueSizeOf(type, 8 * m_in.remaining() + 64);
    if (!size)
        return fail(QStringLiteral("value of type \"%1\" cannot be held").arg(QString::fromLatin1(type.text)));
    ++m_groupPos;
    // Zero-filled, so padding and '!' fields, which readValue never writes, stay zero.
    bytes = QByteArray(*size, '\0');
    return readValue(type, &bytes, 0, 0);
}
