// FlatUnarchiver: reads an archive whose root object holds numbers only, as documents store
// the colour and the path of every drawing object, without the tables of the Unarchiver.
//
// A document of 10,000 paths holds 30,000 such small archives; setting up the general
// reader for each (its string, class and object tables, the decoder lookup, the value
// wrapped for the caller) cost more than reading the numbers in them.
//
// It reads only the plain form the archivers write: the header, a root object that is new,
// a class chain of new classes ending at nil, groups of integer and real types (each group
// new or referring to one met before), and the end of the object; anything after the root
// is not read, as the Unarchiver does not read it. Whatever else it meets (a reference to
// a class or object, a string, an array, a struct, values left unread) makes it fail, and
// the caller then reads the data with the Unarchiver, which reads what this reads to the
// same values and says why damaged data does not read. The decoders of the classes are
// templates over the reader, so both readers run the same checks.
#pragma once

#include "platform/foundation/typedstream_input.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class FlatUnarchiver {
public:
    // `data` must outlive the reader.
    explicit FlatUnarchiver(const QByteArray &data) : m_in(data), m_data(data) {}

    // Reads the header and the root object's class chain: the root's class (the most
    // derived one) and its version.
    bool beginRoot(QByteArrayView &className, int &version);
    // The values of the root, for decoders, as Unarchiver reads them.
    bool decodeInt(qint64 &value)
    {
        char code;
        return nextType(code) && isIntegerCode(code) ? m_in.readIntegerOfType(code, value) || fail() : fail();
    }
    bool decodeReal(double &value)
    {
        char code;
        return nextType(code) ? m_in.readRealOfType(code, value) || fail() : false;
    }
    bool decodeFloat(float &value)
    {
        double real;
        if (!decodeReal(real))
            return false;
        value = float(real);
        return true;
    }
    // Reads the end of the root: false when it holds values the decoder did not read.
    bool endRoot();

    bool fail(const QString & = QString())
    {
        m_failed = true;
        return false;
    }
    bool failed() const { return m_failed; }
    qint64 remainingBytes() const { return m_in.remaining(); }

private:
    static constexpr int MaxSharedStrings = 16;

    static bool isIntegerCode(char code)
    {
        switch (code) {
        case 'c':
        case 'C':
        case 's':
        case 'S':
        case 'i':
        case 'I':
        case 'l':
        case 'L':
        case 'q':
        case 'Q':
        case 'B': return true;
        default: return false;
        }
    }
    // The type of the next value, reading the next group's encoding when one is used up.
    bool nextType(char &code)
    {
        if (m_failed)
            return false;
        if (m_groupPos >= m_group.size() && !readGroup())
            return fail();
        code = m_group[m_groupPos++];
        return true;
    }
    bool readGroup();
    bool readSharedString(QByteArrayView &text);

    TypedStreamInput m_in;
    const QByteArray &m_data;
    QByteArrayView m_strings[MaxSharedStrings];
    int m_stringCount = 0;
    QByteArrayView m_group;
    qsizetype m_groupPos = 0;
    bool m_failed = false;
};
