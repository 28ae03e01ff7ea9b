// Writing root objects of numbers without the Archiver's tables.
#include "platform/foundation/flat_archiver.h"

#include "platform/foundation/typedstream_format.h"

#include <cstring>

using namespace TypedStream;

// The root is written as the shared string "@", a new object, then for each chain entry a new
// class with its shared name and its version, and nil to close the chain; a chain of two classes
// writes two such runs before the nil.
FlatArchiver::FlatArchiver(std::initializer_list<ClassVersion> chain)
{
    writeSharedString("@");
    m_out.writeTag(tagNew);
    for (const ClassVersion &c : chain) {
        m_out.writeTag(tagNew);
        writeSharedString(c.name);
        m_out.writeInteger(c.version);
    }
    m_out.writeTag(tagNil);
}

// Each distinct text is written in full once, under tagNew with its length, and numbered in the
// order written. Later uses write only that number, found by scanning the texts laid end to end in
// m_text and cut at m_stringEnds.
void FlatArchiver::writeSharedString(QByteArrayView text)
{
    qsizetype start = 0;
    for (int i = 0; i < m_stringCount; ++i) {
        if (QByteArrayView(m_text + start, m_stringEnds[i] - start) == text) {
            m_out.writeReferenceNumber(i);
            return;
        }
        start = m_stringEnds[i];
    }
    // The room is checked before copying, so memcpy never runs past m_text: with start at 250, a
    // 10-byte text fails because only 6 bytes are left.
    if (m_stringCount == MaxSharedStrings || MaxSharedText - start < text.size()) {
        fail();
        return;
    }
    std::memcpy(m_text + start, text.data(), size_t(text.size()));
    m_stringEnds[m_stringCount++] = start + text.size();
    m_out.writeTag(tagNew);
    m_out.writeInteger(text.size());
    m_out.writeBytes(text);
}

void FlatArchiver::beginValue(char type)
{
    // Inside a group the group's encoding stands for the values' types.
    if (!m_inGroup)
        writeSharedString(QByteArrayView(&type, 1));
}

void FlatArchiver::beginGroup(QByteArrayView types)
{
    writeSharedString(types);
    m_inGroup = true;
}

void FlatArchiver::encodeInt(qint64 value, char type)
{
    beginValue(type);
    m_out.writeIntegerOfType(value, type);
}

void FlatArchiver::encodeFloat(float value)
{
    beginValue('f');
    m_out.writeFloat(value);
}

// A group still open counts as a failure, like any earlier fail(); otherwise the end-of-object tag
// closes the root.
std::optional<QByteArray> FlatArchiver::finish()
{
    if (m_failed || m_inGroup)
        return std::nullopt;
    m_out.writeTag(tagEndOfObject);
    return m_out.data();
}
