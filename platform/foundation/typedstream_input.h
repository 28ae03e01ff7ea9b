// Bounds-checked reading of a typedstream's bytes: the header and the integers, reals and
// byte runs the format is made of, in the stream's byte order.
//
// The readers of single values are defined here: an archive is read a byte or two at a
// time, and calls into another file for each of them were a fifth of reading a document.
#pragma once

#include "platform/foundation/typedstream_format.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>

class TypedStreamInput {
public:
    // Reads `data`, which must outlive the input and stay unchanged.
    explicit TypedStreamInput(const QByteArray &data)
        : m_data(data), m_bytes(reinterpret_cast<const uchar *>(data.constData())), m_size(data.size())
    {
    }

    // Reads the streamer version, signature and system version; sets the byte order.
    bool readHeader(QString *error);
    bool isBigEndian() const { return m_bigEndian; }
    int systemVersion() const { return m_systemVersion; }

    qsizetype position() const { return m_pos; }
    // Goes back to a position read before (an object read again from its bytes).
    void seek(qsizetype position) { m_pos = std::clamp<qsizetype>(position, 0, m_size); }
    qsizetype remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

    // One byte as a signed value (-128..127), as tags and heads are compared.
    std::optional<int> peekHead() const
    {
        if (atEnd())
            return std::nullopt;
        return int(qint8(m_bytes[m_pos]));
    }
    // The same and moving past it; false at the end.
    bool readHead(int &head)
    {
        if (atEnd())
            return false;
        head = int(qint8(m_bytes[m_pos++]));
        return true;
    }
    std::optional<int> readHead()
    {
        int head;
        return readHead(head) ? std::optional<int>(head) : std::nullopt;
    }
    bool readByte(quint8 &byte)
    {
        if (atEnd())
            return false;
        byte = m_bytes[m_pos++];
        return true;
    }
    std::optional<quint8> readByte()
    {
        quint8 byte;
        return readByte(byte) ? std::optional<quint8>(byte) : std::nullopt;
    }
    // An integer whose head byte was already read: a literal byte, or a tag and 2, 4 or 8
    // bytes. `isUnsigned` reads the bytes as unsigned, as lengths and the header's version
    // are read; values of unsigned types are read signed (see Unarchiver). False for a bad
    // tag or too few bytes.
    bool readInteger(int head, bool isUnsigned, qint64 &value)
    {
        if (!TypedStream::isTag(head)) {
            value = isUnsigned ? qint64(head & 0xff) : qint64(head);
            return true;
        }
        quint64 raw;
        switch (head) {
        case TypedStream::tagInteger2:
            if (!readFixed(2, raw))
                return false;
            value = isUnsigned ? qint64(quint16(raw)) : qint64(qint16(quint16(raw)));
            return true;
        case TypedStream::tagInteger4:
            if (!readFixed(4, raw))
                return false;
            value = isUnsigned ? qint64(quint32(raw)) : qint64(qint32(quint32(raw)));
            return true;
        case TypedStream::tagInteger8:
            if (!readFixed(8, raw))
                return false;
            value = qint64(raw);
            return true;
        default: return false;
        }
    }
    std::optional<qint64> readInteger(int head, bool isUnsigned)
    {
        qint64 value;
        return readInteger(head, isUnsigned, value) ? std::optional<qint64>(value) : std::nullopt;
    }
    // A float or double whose head byte was already read: the float tag and 4 or 8 bytes,
    // or an integer.
    bool readReal(int head, bool isDouble, double &value)
    {
        if (head != TypedStream::tagFloat) {
            qint64 integer;
            if (!readInteger(head, false, integer))
                return false;
            value = double(integer);
            return true;
        }
        quint64 raw;
        if (!readFixed(isDouble ? 8 : 4, raw))
            return false;
        if (isDouble) {
            std::memcpy(&value, &raw, sizeof value);
        } else {
            const auto bits = quint32(raw);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            value = double(f);
        }
        return true;
    }
    std::optional<double> readReal(int head, bool isDouble)
    {
        double value;
        return readReal(head, isDouble, value) ? std::optional<double>(value) : std::nullopt;
    }
    // A value of an integer type (c C s S i I l L q Q B, the type's code): chars and bools
    // are one literal byte, the others a head and its bytes. Unsigned types are stored in
    // the same signed forms: the platform sign-extends what it reads and reinterprets it at
    // the type's width (a 'Q' stored as the byte FD is 2^64 - 3; one above 2^63 - 1 comes
    // back as the same 64 bits, negative here).
    bool readIntegerOfType(char code, qint64 &value)
    {
        if (code == 'c' || code == 'C' || code == 'B') {
            quint8 byte;
            if (!readByte(byte))
                return false;
            value = code == 'c' ? qint64(qint8(byte)) : qint64(byte);
            return true;
        }
        int head;
        qint64 integer;
        if (!readHead(head) || !readInteger(head, false, integer))
            return false;
        switch (code) {
        case 'S': value = quint16(integer); break;
        case 'I':
        case 'L': value = quint32(integer); break;
        default: value = integer; break;
        }
        return true;
    }
    // A value of type 'f' or 'd' (whole numbers may be stored as integers), or of an
    // integer type read as a number.
    bool readRealOfType(char code, double &value)
    {
        if (code != 'f' && code != 'd') {
            qint64 integer;
            if (!readIntegerOfType(code, integer))
                return false;
            value = double(integer);
            return true;
        }
        int head;
        return readHead(head) && readReal(head, code == 'd', value);
    }
    // `count` bytes, sharing the input's storage when they are all of it.
    std::optional<QByteArray> readBytes(qint64 count);
    // Moves past `count` bytes; false when fewer are left.
    bool skipBytes(qint64 count)
    {
        if (count < 0 || count > remaining())
            return false;
        m_pos += count;
        return true;
    }

private:
    bool readFixed(int width, quint64 &value)
    {
        if (remaining() < width)
            return false;
        const uchar *bytes = m_bytes + m_pos;
        value = 0;
        if (m_bigEndian)
            for (int i = 0; i < width; ++i)
                value = (value << 8) | bytes[i];
        else
            for (int i = width - 1; i >= 0; --i)
                value = (value << 8) | bytes[i];
        m_pos += width;
        return true;
    }

    const QByteArray &m_data;
    const uchar *const m_bytes;
    const qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_bigEndian = false;
    int m_systemVersion = 0;
};
