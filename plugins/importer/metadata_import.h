// What the metadata importer takes from a document file: the "metainfo" entries of its
// root dictionary, in either stored form.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct DocumentMetadata {
    std::optional<QString> author, title, subject, copyright;
    std::optional<QStringList> keywords;   // split at every ",", blanks kept
};

// The entries of the file's bytes; absent when the bytes are neither stored form, all
// entries absent when the document has no "metainfo". Entries that are not strings are left
// out.
std::optional<DocumentMetadata> documentMetadataFromData(const QByteArray &data);
