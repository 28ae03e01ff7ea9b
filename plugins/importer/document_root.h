// The root of a document file in either stored form, as the importer and the host programs
// decode it: the text form when the file starts with "{" and has more than that byte, else
// the archive.
#pragma once

#include "platform/foundation/property_list.h"

#include <QByteArray>

#include <optional>

// The largest document file the plug-ins and their host programs read: decoding one takes
// several times its bytes (DocumentReadingLimits), and the hosts run within 3 GiB of address
// space. A bigger file is no document they show.
constexpr qint64 MaximumDocumentFileBytes = qint64(512) << 20;

// The root dictionary; absent when the bytes decode to none (damaged, cut short, or not a
// document at all).
std::optional<PropertyList> documentRootFromData(const QByteArray &data);

// Whether the bytes start as a document does (the text form's "{" and text, or an archive
// whose root is an object), so that a file that does but decodes to nothing can be called
// damaged.
bool startsLikeDocument(const QByteArray &data);

enum class DocumentFileRead {
    Read,           // *data holds the whole file, which starts as a document does
    CannotBeRead,   // not a regular file of a document's size, or a read failed (*error says why)
    NotADocument,   // its first bytes are no document's: the rest was not read
};

// Reads the document file at `path` into *data: its first bytes, and the rest only when they
// start as a document's do, so that a large file of another kind is refused at once.
DocumentFileRead readDocumentFile(const char *path, QByteArray *data, QString *error = nullptr);
