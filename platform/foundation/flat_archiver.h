// FlatArchiver: writes an archive whose root object holds numbers only (a colour, a path),
// byte for byte as the Archiver writes it, without the Archiver's tables.
//
// Saving a document archives the colour and the path of every drawing object on their
// own; setting up the general writer for each (its string, class and object tables, the
// encoder lookup) cost more than writing the numbers. The encoders of those classes are
// templates over the writer, so both writers run the same code; a root whose values do not
// fit this writer (more shared strings than it keeps) makes it fail, and the caller then
// uses the Archiver.
#pragma once

#include "platform/foundation/archiver.h"
#include "platform/foundation/typedstream_output.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>

class FlatArchiver {
public:
    // Starts the archive with its root object of the given class chain (most derived class
    // first), as Archiver::beginObject writes it.
    explicit FlatArchiver(std::initializer_list<ClassVersion> chain);

    void encodeInt(qint64 value, char type = 'i');
    void encodeFloat(float value);
    void beginGroup(QByteArrayView types);
    void endGroup() { m_inGroup = false; }
    bool fail(const QString & = QString())
    {
        m_failed = true;
        return false;
    }
    bool failed() const { return m_failed; }
    // Ends the root object: the archive, or nothing after a failure.
    std::optional<QByteArray> finish();

private:
    static constexpr int MaxSharedStrings = 16;
    static constexpr int MaxSharedText = 256;

    void beginValue(char type);
    void writeSharedString(QByteArrayView text);

    TypedStreamOutput m_out;
    // The shared strings written, by number: their texts lie one after another in m_text.
    qsizetype m_stringEnds[MaxSharedStrings];
    char m_text[MaxSharedText];
    int m_stringCount = 0;
    bool m_inGroup = false;
    bool m_failed = false;
};
