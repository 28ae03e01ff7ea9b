// Reading root objects of numbers without the general reader's tables.
#include "platform/foundation/flat_unarchiver.h"

#include "platform/foundation/typedstream_format.h"

using namespace TypedStream;

// Mirrors the writer's shared strings. A tagNew head is followed by a length and the bytes, which
// are viewed in place in m_data, not copied, and numbered in the order met. Any other head is a
// reference, whose value less firstReferenceNumber must index a string already met.
bool FlatUnarchiver::readSharedString(QByteArrayView &text)
{
    int head;
    qint64 value;
    if (!m_in.readHead(head))
        return fail();
    if (head == tagNew) {
        qint64 length;
        // The length must fit in what remains, so the view never reaches past the data; a
        // seventeenth new string fails rather than overrun m_strings.
        if (!m_in.readHead(head) || head == tagNil || !m_in.readInteger(head, true, length) || length < 0
            || length > m_in.remaining() || m_stringCount == MaxSharedStrings)
            return fail();
        text = QByteArrayView(m_data.constData() + m_in.position(), length);
        m_in.skipBytes(length);
        m_strings[m_stringCount++] = text;
        return true;
    }
    if (head == tagNil || !m_in.readInteger(head, false, value))
        return fail();
    const qint64 number = value - firstReferenceNumber;
    if (number < 0 || number >= m_stringCount)
        return fail();
    text = m_strings[number];
    return true;
}

// Only the "@" type and a new object are accepted. Each pass reads a class's name and version and
// then the next head, which is tagNew for another class or must be nil. Only the first class, the
// most derived, is returned.
bool FlatUnarchiver::beginRoot(QByteArrayView &className, int &version)
{
    QString headerError;
    QByteArrayView type;
    int head;
    if (!m_in.readHeader(&headerError) || !readSharedString(type) || type != "@" || !m_in.readHead(head)
        || head != tagNew || !m_in.readHead(head) || head != tagNew)
        return fail();
    bool first = true;
    while (head == tagNew) {
        QByteArrayView name;
        qint64 classVersion;
        if (!readSharedString(name) || name.isEmpty() || !m_in.readHead(head)
            || !m_in.readInteger(head, false, classVersion) || !m_in.readHead(head))
            return fail();
        if (first) {
            className = name;
            version = int(classVersion);
            first = false;
        }
    }
    return head == tagNil || fail();
}

bool FlatUnarchiver::readGroup()
{
    QByteArrayView group;
    const std::optional<int> head = m_in.peekHead();
    // An end-of-object here returns false without marking failure; nextType, which asked for the
    // group, marks it.
    if (!head || *head == tagEndOfObject || !readSharedString(group) || group.isEmpty())
        return false;
    // Only integer codes, 'f' and 'd' are let through, so decodeInt and decodeReal meet no other
    // type.
    for (const char code : group)
        if (code != 'f' && code != 'd' && !isIntegerCode(code))
            return false;
    m_group = group;
    m_groupPos = 0;
    return true;
}

bool FlatUnarchiver::endRoot()
{
    int head;
    // Values left in the current group mean the decoder skipped data, so the root does not end.
    return !m_failed && m_groupPos >= m_group.size() && m_in.readHead(head) && head == tagEndOfObject;
}
