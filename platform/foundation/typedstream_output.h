// Writing of a little-endian typedstream's bytes: the header and the integers, reals and
// byte runs the format is made of.
#pragma once

#include "platform/foundation/output_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

class TypedStreamOutput {
public:
    TypedStreamOutput();   // starts with the header
    // Starts with no header: the bytes continue a stream written before.
    struct Continuing {};
    explicit TypedStreamOutput(Continuing) { reserve(256); }

    // The bytes written so far; sharing them costs no copy (a later write copies them first).
    QByteArray data() const { return m_bytes.data(); }

    void writeTag(int tag) { writeByte(quint8(tag)); }
    // An archive is written a byte at a time: appending one is a store.
    void writeByte(quint8 byte) { m_bytes.append(char(byte)); }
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
    void writeBytes(QByteArrayView bytes) { m_bytes.append(bytes); }
    // Text of ASCII characters only, a byte each.
    void writeAscii(QStringView text)
    {
        char *to = m_bytes.extend(text.size());
        for (const QChar c : text)
            *to++ = char(c.unicode());
    }
    void writeReferenceNumber(qint64 number);
    qsizetype size() const { return m_bytes.size(); }
    // Bytes written before, at `offset`.
    QByteArrayView written(qsizetype offset, qsizetype length) const { return m_bytes.written(offset, length); }
    // Makes room for `bytes` more bytes at once, sparing the steps of growing to them.
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }

private:
    void writeFixed(quint64 value, int width);

    OutputBytes m_bytes;
};
