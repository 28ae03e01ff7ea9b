// Writing of a little-endian typedstream's bytes: the header and the integers, reals and
// byte runs the format is made of.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstring>

class TypedStreamOutput {
public:
    TypedStreamOutput();   // starts with the header

    // The bytes written so far; sharing them costs no copy (a later write copies them first).
    QByteArray data() const;

    void writeTag(int tag) { writeByte(quint8(tag)); }
    // The bytes collect in a buffer written through a pointer: appending one byte is a
    // store, and an archive is written a byte at a time. The buffer grows in place where
    // the allocator can, so a document of megabytes is not copied each time it doubles.
    void writeByte(quint8 byte)
    {
        if (m_size == m_capacity)
            grow(1);
        m_bytes[m_size++] = char(byte);
    }
    // One byte when the value lies outside the tag range, else a tag and 2, 4 or 8 bytes.
    void writeInteger(qint64 value);
    // An integer of the given type code: chars and bools are one literal byte.
    void writeIntegerOfType(qint64 value, char type)
    {
        if (type == 'c' || type == 'C' || type == 'B')
            writeByte(quint8(value));
        else
            writeInteger(value);
    }
    // A whole number as an integer, anything else as the float tag and 4 or 8 bytes.
    void writeFloat(float value);
    void writeDouble(double value);
    void writeBytes(QByteArrayView bytes)
    {
        if (m_capacity - m_size < bytes.size())
            grow(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(m_bytes + m_size, bytes.data(), size_t(bytes.size()));
        m_size += bytes.size();
    }
    // Text of ASCII characters only, a byte each.
    void writeAscii(QStringView text)
    {
        reserve(text.size());
        for (const QChar c : text)
            m_bytes[m_size++] = char(c.unicode());
    }
    void writeReferenceNumber(qint64 number);
    qsizetype size() const { return m_size; }
    // Bytes written before, at `offset`.
    QByteArrayView written(qsizetype offset, qsizetype length) const { return QByteArrayView(m_bytes + offset, length); }
    // Makes room for `bytes` more bytes at once, sparing the copies of growing step by step.
    void reserve(qsizetype bytes)
    {
        if (m_capacity - m_size < bytes)
            grow(bytes);
    }

private:
    void writeFixed(quint64 value, int width);
    void grow(qsizetype needed);

    mutable QByteArray m_buffer;   // m_capacity bytes, of which the first m_size are written
    char *m_bytes = nullptr;
    qsizetype m_size = 0;
    mutable qsizetype m_capacity = 0;
};
