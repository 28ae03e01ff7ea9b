/*
 * Turns a document's bytes into DocumentMetadata: the root comes from documentRootFromData, and
 * its "metainfo" dictionary gives four string entries and a keyword list, each absent unless
 * stored as a string.
 */
#include "plugins/importer/metadata_import.h"

#include "plugins/importer/document_root.h"

namespace {

std::optional<QString> stringEntry(const PropertyList &info, const QString &key)
{
    const PropertyList value = info.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.stringValue();
}

}   // namespace

std::optional<DocumentMetadata> documentMetadataFromData(const QByteArray &data)
{
    const std::optional<PropertyList> root = documentRootFromData(data);
    if (!root)
        return std::nullopt;
    DocumentMetadata metadata;
    const PropertyList info = root->value(QStringLiteral("metainfo"));
    // A document with no "metainfo" dictionary still yields metadata, all absent, so callers can
    // tell it from bytes that are no document.
    if (!info.isDictionary())
        return metadata;
    metadata.author = stringEntry(info, QStringLiteral("author"));
    metadata.title = stringEntry(info, QStringLiteral("title"));
    metadata.subject = stringEntry(info, QStringLiteral("subject"));
    metadata.copyright = stringEntry(info, QStringLiteral("copyright"));
    // "red, green" is how people type a list: each keyword loses the blanks around it, or a
    // search for "green" would miss " green".
    if (const auto keywords = stringEntry(info, QStringLiteral("keywords"))) {
        // Empty parts are kept: "a,,b" gives "a", "", "b".
        metadata.keywords = keywords->split(QLatin1Char(','));
        for (QString &keyword : *metadata.keywords)
            keyword = keyword.trimmed();
    }
    return metadata;
}
