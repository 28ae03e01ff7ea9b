// Archiving one value to typedstream data and reading it back.
#include "platform/foundation/archiving.h"

#include "platform/color/color.h"
#include "platform/foundation/archive_bezier_path_coder.h"
#include "platform/foundation/archive_color_coder.h"
#include "platform/foundation/archive_foundation_coders.h"
#include "platform/foundation/archive_image_coder.h"
#include "platform/foundation/archiver.h"
#include "platform/foundation/unarchiver.h"
#include "platform/geometry/bezier_path.h"

namespace {

// Turns a decoded root into a result of one kind. The decoder's notes are always carried over, and
// a failed read keeps its error. A root holding a T is copied out. An UnsupportedObject root gives
// an error naming its class. Any other root gives an error naming `kind`, and so does an empty
// std::any from a nil root, since any_cast on it yields null.
template <typename T> ArchiveResult<T> rootOfKind(const ArchiveResult<std::any> &root, const char *kind)
{
    ArchiveResult<T> result;
    result.notes = root.notes;
    if (!root) {
        result.error = root.error;
    } else if (const T *value = std::any_cast<T>(&*root.value)) {
        result.value = *value;
    } else if (const auto *unsupported = std::any_cast<UnsupportedObject>(&*root.value)) {
        result.error = QStringLiteral("the archive holds an object of the unsupported class %1")
                           .arg(QString::fromLatin1(unsupported->className));
    } else {
        result.error = QStringLiteral("the archive holds no %1").arg(QLatin1String(kind));
    }
    return result;
}

// The memory form of a number or struct that came back as a property-list value.
std::optional<ArchivedValue> memoryFormOf(const PropertyList &plist)
{
    // Appends each float's bytes in machine order, one after another, so a rect's four floats
    // follow the order of its type string: origin x, origin y, width, height.
    auto floats = [](const char *type, std::initializer_list<float> values) {
        QByteArray bytes;
        for (float v : values)
            bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
        return ArchivedValue{type, bytes};
    };
    switch (plist.type()) {
    case PropertyList::Type::Point: return floats("{_NSPoint=ff}", {plist.pointValue().x, plist.pointValue().y});
    case PropertyList::Type::Size: return floats("{_NSSize=ff}", {plist.sizeValue().width, plist.sizeValue().height});
    case PropertyList::Type::Rect: {
        const Rect r = plist.rectValue();
        return floats("{_NSRect={_NSPoint=ff}{_NSSize=ff}}", {r.origin.x, r.origin.y, r.size.width, r.size.height});
    }
    case PropertyList::Type::Integer: {
        const quint64 v = plist.unsignedLongLongValue();
        // The type tag is "Q" when the value lies above the signed range and "q" otherwise. Either
        // way the bytes are the eight of unsignedLongLongValue, so the tag alone says how to read
        // them.
        return ArchivedValue{plist.isAboveSignedRange() ? "Q" : "q",
                             QByteArray(reinterpret_cast<const char *>(&v), sizeof v)};
    }
    case PropertyList::Type::Real: {
        const double v = plist.doubleValue();
        return ArchivedValue{"d", QByteArray(reinterpret_cast<const char *>(&v), sizeof v)};
    }
    // Strings, arrays and other property-list kinds have no memory form, and the caller turns this
    // nullopt into an error.
    default: return std::nullopt;
    }
}

}   // namespace

// The general writer for any root. On failure the result carries the archiver's error and no data.
ArchiveResult<QByteArray> archivedDataWithRootObject(const std::any &object)
{
    Archiver archiver;
    ArchiveResult<QByteArray> result;
    if (archiver.encodeRootObject(object))
        result.value = archiver.archivedData();
    else
        result.error = archiver.error();
    return result;
}

ArchiveResult<QByteArray> archivedDataWithRootObject(const PropertyList &plist)
{
    // Wrapping the list in std::any sends it through the same general writer as any other root.
    return archivedDataWithRootObject(std::any(plist));
}

// A document saves a colour archive or two and a path archive for every object: those of
// numbers only are written without setting up the general writer.
ArchiveResult<QByteArray> archivedDataWithRootObject(const Color &color)
{
    // The flat form is tried first. A colour it cannot write falls through to the general writer.
    if (auto data = flatArchiveOfColor(color))
        return {std::move(data), {}, {}};
    return archivedDataWithRootObject(std::any(color));
}

ArchiveResult<QByteArray> archivedDataWithRootObject(const BezierPath &path)
{
    // Same order as for colours: the flat form first, then the general writer for a path it cannot
    // write.
    if (auto data = flatArchiveOfBezierPath(path))
        return {std::move(data), {}, {}};
    return archivedDataWithRootObject(std::any(path));
}

namespace {

// The shared reader behind every unarchive function. A streamed array is restarted before it is
// attached. Notes are copied whether or not decoding succeeded, so a failed read still reports
// what was left out.
ArchiveResult<std::any> unarchiveRoot(const QByteArray &data, const StreamedArray *streamed)
{
    Unarchiver unarchiver(data);
    if (streamed) {
        streamed->restart();
        unarchiver.setStreamedArray(streamed);
    }
    std::any root;
    ArchiveResult<std::any> result;
    if (unarchiver.decodeRootObject(root))
        result.value = std::move(root);
    else
        result.error = unarchiver.error();
    result.notes = unarchiver.notes();
    return result;
}

}   // namespace

ArchiveResult<std::any> unarchiveObjectWithData(const QByteArray &data)
{
    return unarchiveRoot(data, nullptr);
}

ArchiveResult<PropertyList> unarchivePropertyListWithData(const QByteArray &data, const StreamedArray *streamed)
{
    ArchiveResult<std::any> root = unarchiveRoot(data, streamed);
    // A decoded object that propertyListFromArchivedObject can convert is replaced by its list.
    // Any other root stays as decoded, and rootOfKind then reports it as unsupported or as no
    // property-list value.
    if (root)
        if (auto plist = propertyListFromArchivedObject(*root.value))
            root.value = std::any(*plist);
    return rootOfKind<PropertyList>(root, "property-list value");
}

// Documents hold a colour archive or two and a path archive for every object: those in the
// plain form are read without setting up the general reader.
ArchiveResult<Color> unarchiveColorWithData(const QByteArray &data)
{
    // A plain-form archive is read without the general reader. Other data goes through the reader
    // and must hold a Color root.
    if (auto color = colorFromFlatArchive(data))
        return {std::move(color), {}, {}};
    return rootOfKind<Color>(unarchiveObjectWithData(data), "colour");
}

ArchiveResult<BezierPath> unarchiveBezierPathWithData(const QByteArray &data)
{
    if (auto path = bezierPathFromFlatArchive(data))
        return {std::move(path), {}, {}};
    // Same two steps as for colours, requiring a BezierPath root.
    return rootOfKind<BezierPath>(unarchiveObjectWithData(data), "Bezier path");
}

ArchiveResult<ArchivedImage> unarchiveImageWithData(const QByteArray &data)
{
    // Images have no flat form, so they always go through the general reader.
    return rootOfKind<ArchivedImage>(unarchiveObjectWithData(data), "image");
}

ArchiveResult<ArchivedValue> unarchiveValueWithData(const QByteArray &data)
{
    const ArchiveResult<std::any> root = unarchiveObjectWithData(data);
    if (root) {
        // Numbers and structs come back as property lists and are turned into their memory form
        // here. A list of another kind fails at once rather than going on to rootOfKind.
        if (const auto *plist = std::any_cast<PropertyList>(&*root.value)) {
            ArchiveResult<ArchivedValue> result;
            result.value = memoryFormOf(*plist);
            if (!result.value)
                result.error = QStringLiteral("the archive holds no value object");
            return result;
        }
    }
    // A failed read, or a root that is not a property list, goes to rootOfKind, which takes it as
    // an ArchivedValue or reports why it is none.
    return rootOfKind<ArchivedValue>(root, "value object");
}
