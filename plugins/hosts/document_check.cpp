/*
 * Tests a path in order: whether it is a regular file, then whether readDocumentFile can read it
 * and calls it a document, then whether documentRootFromData accepts its bytes. The first
 * failure's sentence is returned; an empty string means every step passed.
 */
#include "plugins/hosts/document_check.h"

#include "platform/foundation/native_path_files.h"
#include "plugins/importer/document_root.h"

QString whyNotARegularFile(const char *path)
{
    const QString kind = kindOfNonRegularFile(path);
    if (kind.isEmpty())
        return {};
    return QStringLiteral("it is not a regular file (it is %1); only regular files are read").arg(kind);
}

QString whyNotADocument(const char *path)
{
    if (QString why = whyNotARegularFile(path); !why.isEmpty())
        return why;
    QString why;
    QByteArray data;
    switch (readDocumentFile(path, &data, &why)) {
    case DocumentFileRead::CannotBeRead: return QStringLiteral("it cannot be read: %1").arg(why);
    case DocumentFileRead::NotADocument: return QStringLiteral("it is not a Vekanto document");
    case DocumentFileRead::Read: break;
    }
    // Here the file has the document's form, but its root must still decode.
    if (documentRootFromData(data))
        return {};
    return QStringLiteral("the document is damaged (it is cut short or its contents cannot be read)");
}
