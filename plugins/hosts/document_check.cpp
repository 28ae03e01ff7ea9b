#include "plugins/hosts/document_check.h"

#include "platform/foundation/native_path_files.h"
#include "plugins/importer/document_root.h"

#include <sys/stat.h>

QString whyNotARegularFile(const char *path)
{
    struct stat status {};
    if (::stat(path, &status) != 0 || S_ISREG(status.st_mode))
        return {};
    const char *kind = S_ISFIFO(status.st_mode)                             ? "a FIFO"
                       : S_ISDIR(status.st_mode)                            ? "a folder"
                       : S_ISSOCK(status.st_mode)                           ? "a socket"
                       : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                                                                            : "something else";
    return QStringLiteral("it is not a regular file (it is %1); only regular files are read").arg(QLatin1String(kind));
}

QString whyNotADocument(const char *path)
{
    if (QString why = whyNotARegularFile(path); !why.isEmpty())
        return why;
    QString why;
    const std::optional<QByteArray> data = readWholeFileAtNativePath(path, &why);
    if (!data)
        return QStringLiteral("it cannot be read: %1").arg(why);
    if (documentRootFromData(*data))
        return {};
    if (startsLikeDocument(*data))
        return QStringLiteral("the document is damaged (it is cut short or its contents cannot be read)");
    return QStringLiteral("it is not a Vekanto document");
}
