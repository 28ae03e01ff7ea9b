/*
 * Reads and decodes document files for the importer and the hosts: readDocumentFile reads only the
 * head, checks it with startsLikeDocument, and only then reads the whole file, capped at
 * MaximumDocumentFileBytes; documentRootFromData tries the text form before the archive.
 */
#include "plugins/importer/document_root.h"

#include "platform/foundation/archiving.h"
#include "platform/foundation/document_file_head.h"
#include "platform/foundation/native_path_files.h"
#include "platform/foundation/plist_text_format.h"

std::optional<PropertyList> documentRootFromData(const QByteArray &data)
{
    // A text form whose root is no dictionary is not refused here but falls through to the archive
    // decoder, which is always the last try.
    if (data.size() >= 2 && data.startsWith('{')) {
        const PropertyList root = propertyListFromText(data);
        if (root.isDictionary())
            return root;
    }
    const auto archived = unarchivePropertyListWithData(data);
    if (archived && archived.value->isDictionary())
        return *archived.value;
    return std::nullopt;
}

bool startsLikeDocument(const QByteArray &data)
{
    return startsLikeDocumentFile(data.left(DocumentHeadBytes));
}

DocumentFileRead readDocumentFile(const char *path, QByteArray *data, QString *error)
{
    const std::optional<QByteArray> head = readFileHeadAtNativePath(path, DocumentHeadBytes, error);
    if (!head)
        return DocumentFileRead::CannotBeRead;
    if (!startsLikeDocument(*head))
        return DocumentFileRead::NotADocument;
    std::optional<QByteArray> whole = readWholeFileAtNativePath(path, error, MaximumDocumentFileBytes);
    if (!whole)
        return DocumentFileRead::CannotBeRead;
    *data = std::move(*whole);
    return DocumentFileRead::Read;
}
