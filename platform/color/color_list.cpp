// Colour lists and their archived form.
#include "platform/color/color_list.h"

#include "platform/foundation/archive_foundation_coders.h"
#include "platform/foundation/archived_value.h"
#include "platform/foundation/archiver.h"
#include "platform/foundation/typedstream_output.h"
#include "platform/foundation/unarchiver.h"

#include <algorithm>

bool ColorList::contains(const QString &colorName) const
{
    return std::any_of(colors.begin(), colors.end(), [&](const auto &entry) { return entry.first == colorName; })
           || (file && file->leftOutNames.contains(colorName));
}

bool ColorList::add(const QString &colorName, const Color &color)
{
    if (contains(colorName))
        return false;
    colors.emplace_back(colorName, color);
    return true;
}

namespace {

// The version the platform writes first.
constexpr qint64 ListVersion = 1;

// A colour's name: a string object, or a C string in UTF-8.
bool decodeColorName(Unarchiver &in, QString &name)
{
    if (const TypeEncoding *type = in.peekType(); type && type->code == '*') {
        QByteArray utf8;
        if (!in.decodeCString(utf8))
            return false;
        name = QString::fromUtf8(utf8);
        return true;
    }
    std::any object;
    if (!in.decodeObject(object))
        return false;
    const auto text = propertyListFromArchivedObject(object);
    if (!text || !text->isString())
        return in.fail(QStringLiteral("a colour's name is not a string"));
    name = text->stringValue();
    return true;
}

// Why an entry's object is no colour, for the note that leaves it out.
QString whyNoColor(const std::any &object)
{
    if (const auto *unsupported = std::any_cast<UnsupportedObject>(&object))
        return QStringLiteral("%1 is not supported").arg(QString::fromLatin1(unsupported->className));
    if (!object.has_value())
        return QStringLiteral("it is nil");
    return QStringLiteral("it is no colour");
}

// Keeps the entry's colour; an entry that holds none is left out with a note naming it and
// the byte where it starts. Answers whether the colour was kept.
bool keepColor(ColorList &list, qint64 index, qint64 count, qint64 start, const QString &name, const std::any &color)
{
    if (const Color *value = std::any_cast<Color>(&color)) {
        list.colors.emplace_back(name, *value);
        return true;
    }
    list.leftOut << QStringLiteral("left out colour %1 of %2, \"%3\", at byte %4: %5")
                        .arg(index + 1)
                        .arg(count)
                        .arg(name)
                        .arg(start)
                        .arg(whyNoColor(color));
    return false;
}

bool countFits(Unarchiver &in, qint64 count)
{
    // Every entry takes at least two bytes, so a larger count is damage, not a long list.
    return (count >= 0 && count <= in.remainingBytes()) || in.fail(QStringLiteral("the number of colours is damaged"));
}

}   // namespace

namespace {

void encodeEntries(Archiver &out, const ColorList &list, size_t first)
{
    for (size_t i = first; i < list.colors.size(); ++i) {
        out.beginGroup("@@");
        out.encodeObject(list.colors[i].second);
        out.encodeStringObject(list.colors[i].first);
        out.endGroup();
    }
}

// The list's file with its count raised and the colours added since it was read after its
// last entry, numbered after everything the file's tables hold.
QByteArray dataWithFile(const ColorList &list, const ColorListFile &file)
{
    if (list.colors.size() < file.colorsRead)
        return {};
    const size_t added = list.colors.size() - file.colorsRead;
    TypedStreamOutput count{TypedStreamOutput::Continuing()};
    count.writeInteger(file.entries + qint64(added));
    Archiver out(file.tables);
    encodeEntries(out, list, file.colorsRead);
    if (out.failed())
        return {};
    return file.bytes.left(file.countStart) + count.data() + file.bytes.mid(file.countEnd) + out.archivedData();
}

}   // namespace

QByteArray colorListData(const ColorList &list)
{
    if (!list.isWhole())
        return list.file ? dataWithFile(list, *list.file) : QByteArray();
    Archiver out;
    out.encodeInt(ListVersion);
    out.beginGroup("@i");
    out.encodeObject(std::any());
    out.encodeInt(qint64(list.colors.size()));
    out.endGroup();
    encodeEntries(out, list, 0);
    return out.failed() ? QByteArray() : out.archivedData();
}

ArchiveResult<ColorList> colorListWithData(const QByteArray &data, const QString &name)
{
    Unarchiver in(data);
    ColorList list{name, {}, {}, {}};
    ArchiveResult<ColorList> result;
    // Filled in the platform's layout, little-endian: the file a partial list keeps.
    auto file = std::make_shared<ColorListFile>();
    bool keepsFile = false;
    const auto read = [&]() -> bool {
        qint64 first = 0;
        if (!in.decodeHeader() || !in.decodeInt(first))
            return false;
        if (in.atEnd())   // our earlier layout with no colours
            return first == 0 || in.fail(QStringLiteral("the colour list ends after its count"));
        const qint64 firstStart = in.position();
        std::any object;
        if (!in.decodeObject(object))
            return false;
        if (!object.has_value()) {
            // The platform's layout: the version, nil and the count, then (colour, name) pairs.
            qint64 count = 0;
            file->countStart = in.position();
            if (!in.decodeInt(count) || !countFits(in, count))
                return false;
            file->countEnd = in.position();
            file->entries = count;
            keepsFile = !in.isBigEndian();
            for (qint64 i = 0; i < count; ++i) {
                const qint64 start = in.position();
                std::any color;
                QString colorName;
                if (!in.decodeObject(color) || !decodeColorName(in, colorName))
                    return false;
                if (!keepColor(list, i, count, start, colorName, color))
                    file->leftOutNames << colorName;
            }
        } else {
            // Our earlier layout: the count, then (name, colour) pairs; the first name is read.
            if (!countFits(in, first))
                return false;
            const auto firstName = propertyListFromArchivedObject(object);
            if (!firstName || !firstName->isString())
                return in.fail(QStringLiteral("a colour's name is not a string"));
            QString colorName = firstName->stringValue();
            qint64 start = firstStart;
            for (qint64 i = 0; i < first; ++i) {
                std::any color;
                if (i > 0)
                    start = in.position();
                if ((i > 0 && !decodeColorName(in, colorName)) || !in.decodeObject(color))
                    return false;
                keepColor(list, i, first, start, colorName, color);
            }
        }
        return in.atEnd() || in.fail(QStringLiteral("the colour list has bytes after its last colour"));
    };
    if (read()) {
        // Notes of the reader (values left out inside a colour) leave the list partial too.
        list.leftOut = in.notes() + list.leftOut;
        if (!list.isWhole() && keepsFile) {
            file->bytes = data;
            file->colorsRead = list.colors.size();
            file->tables = {in.sharedStringsRead(), in.objectsRead()};
            list.file = std::move(file);
        }
        result.notes = list.leftOut;
        result.value = std::move(list);
    } else {
        result.error = in.error().isEmpty() ? QStringLiteral("the data is no colour list") : in.error();
        result.notes = in.notes();
    }
    return result;
}
