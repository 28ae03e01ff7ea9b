// The desktop's recently-used.xbel: this program's bookmark updated or added, the rest copied.
#include "app/desktop_recent_files.h"

#include "platform/foundation/support_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

namespace {

// Elements are matched against these namespaces by URI, not by prefix, so a list that binds them
// to other prefixes is still read; newList binds them to "bookmark" and "mime".
const QString BookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString MimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
// The owner of the metadata block that holds the MIME type and the applications.
const QString DesktopOwner = QStringLiteral("http://freedesktop.org");
// An application element counts as this program's only when its name attribute equals this, so
// another value would start a fresh count beside the old element.
const QString ApplicationName = QStringLiteral("Vekanto");
const QString ApplicationExec = QStringLiteral("'vekanto %u'");

// What one call records: path is the cleaned absolute path that each bookmark's href is compared
// with, href its encoded file URL, and now the UTC time (ISO, with milliseconds) that goes into
// every stamp the call writes.
struct Entry {
    QString path;
    QString href;
    QString mimeType;
    QString now;
};

// Always written as an empty element; the caller picks the count: 1 for a new element, the old
// count plus one when this program's element is replaced.
void writeApplication(QXmlStreamWriter &out, const Entry &entry, int count)
{
    out.writeEmptyElement(BookmarkNamespace, QStringLiteral("application"));
    out.writeAttribute(QStringLiteral("name"), ApplicationName);
    out.writeAttribute(QStringLiteral("exec"), ApplicationExec);
    out.writeAttribute(QStringLiteral("modified"), entry.now);
    out.writeAttribute(QStringLiteral("count"), QString::number(count));
}

// A new applications block that holds only this program, with count 1.
void writeApplications(QXmlStreamWriter &out, const Entry &entry)
{
    out.writeStartElement(BookmarkNamespace, QStringLiteral("applications"));
    writeApplication(out, entry, 1);
    out.writeEndElement();
}

void writeMimeType(QXmlStreamWriter &out, const Entry &entry)
{
    out.writeEmptyElement(MimeNamespace, QStringLiteral("mime-type"));
    out.writeAttribute(QStringLiteral("type"), entry.mimeType);
}

// The desktop-owned metadata block, with the MIME type first and then the applications; written
// whole into a bookmark or info that has no such block.
void writeMetadata(QXmlStreamWriter &out, const Entry &entry)
{
    out.writeStartElement(QStringLiteral("metadata"));
    out.writeAttribute(QStringLiteral("owner"), DesktopOwner);
    writeMimeType(out, entry);
    writeApplications(out, entry);
    out.writeEndElement();
}

// A bookmark for a file the list did not hold, so added, modified and visited all get the same
// time.
void writeBookmark(QXmlStreamWriter &out, const Entry &entry)
{
    out.writeStartElement(QStringLiteral("bookmark"));
    out.writeAttribute(QStringLiteral("href"), entry.href);
    for (const char *stamp : {"added", "modified", "visited"})
        out.writeAttribute(QLatin1String(stamp), entry.now);
    out.writeStartElement(QStringLiteral("info"));
    writeMetadata(out, entry);
    out.writeEndElement();
    out.writeEndElement();
}

// The list written when the file is missing or blank; the namespaces are declared on the root, so
// the nested elements written below it use their prefixes.
QByteArray newList(const Entry &entry)
{
    QByteArray data;
    QXmlStreamWriter out(&data);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("xbel"));
    out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    out.writeNamespace(BookmarkNamespace, QStringLiteral("bookmark"));
    out.writeNamespace(MimeNamespace, QStringLiteral("mime"));
    writeBookmark(out, entry);
    out.writeEndElement();
    out.writeEndDocument();
    return data;
}

// Writes the reader's start element as it was read: its qualified name, the namespaces it
// declares and `attributes`. (QXmlStreamWriter::writeCurrentToken would declare the element's
// namespace once more under a prefix of its own, and again on every rewrite.)
void copyStartElement(const QXmlStreamReader &in, QXmlStreamWriter &out, const QXmlStreamAttributes &attributes)
{
    // The qualified name keeps the prefix as it was read, and the declarations copied next bind it
    // as in the source.
    out.writeStartElement(in.qualifiedName().toString());
    for (const QXmlStreamNamespaceDeclaration &declaration : in.namespaceDeclarations()) {
        if (declaration.prefix().isEmpty())
            out.writeDefaultNamespace(declaration.namespaceUri().toString());
        else
            out.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
    }
    for (const QXmlStreamAttribute &attribute : attributes)
        out.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
}

bool isEntryOf(const QXmlStreamAttributes &attributes, const Entry &entry)
{
    const QUrl url(attributes.value(QStringLiteral("href")).toString());
    return url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == entry.path;
}

// The list read from `data` with the entry's bookmark updated or added; nothing when `data`
// is not a bookmark list.
std::optional<QByteArray> updatedList(const QByteArray &data, const Entry &entry)
{
    // One pass reads and writes at once: writeCurrentToken at the end of the loop copies every
    // token, except start elements, which copyStartElement rewrites before a continue skips that
    // copy. depth counts the open elements: 1 is the root, 2 its children.
    QXmlStreamReader in(data);
    QByteArray result;
    QXmlStreamWriter out(&result);
    int depth = 0;
    // found marks the first bookmark of this file, the only one changed; inOurs is true while
    // inside it; the saw flags record which parts it already has, so each missing part is written
    // just before the element that should hold it closes.
    bool found = false, inOurs = false, sawInfo = false, inDesktopMetadata = false, sawDesktopMetadata = false;
    bool sawMimeType = false, inApplications = false, sawApplications = false, sawOurApplication = false;
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        // Invalid means the reader has an error, which the check after the loop turns into
        // nothing, so the file is left unchanged.
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = in.name();
            const bool plain = in.namespaceUri().isEmpty();
            // The root must be an xbel element in no namespace; any other document is refused.
            if (depth == 1 && !(plain && name == u"xbel"))
                return std::nullopt;
            if (depth == 2 && plain && name == u"bookmark" && !found && isEntryOf(in.attributes(), entry)) {
                found = inOurs = true;
                QXmlStreamAttributes attributes = in.attributes();
                // modified and visited are removed and appended again, so they move to the end of
                // the attributes; only those in no namespace are removed, and an existing added
                // attribute is kept as it was.
                for (const char *stamp : {"modified", "visited"}) {
                    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                                    [stamp](const QXmlStreamAttribute &a) {
                                                        return a.namespaceUri().isEmpty()
                                                               && a.name() == QLatin1String(stamp);
                                                    }),
                                     attributes.end());
                    attributes.append(QLatin1String(stamp), entry.now);
                }
                if (!attributes.hasAttribute(QStringLiteral("added")))
                    attributes.append(QStringLiteral("added"), entry.now);
                copyStartElement(in, out, attributes);
                continue;
            }
            // Inside this bookmark the flags follow the path info, desktop metadata, then
            // mime-type or applications, then application; metadata blocks of other owners are
            // copied as they are.
            if (inOurs) {
                if (plain && name == u"info")
                    sawInfo = true;
                else if (plain && name == u"metadata" && in.attributes().value(QStringLiteral("owner")) == DesktopOwner)
                    inDesktopMetadata = sawDesktopMetadata = true;
                else if (inDesktopMetadata && in.namespaceUri() == MimeNamespace && name == u"mime-type")
                    sawMimeType = true;
                else if (inDesktopMetadata && in.namespaceUri() == BookmarkNamespace && name == u"applications")
                    inApplications = sawApplications = true;
                else if (inApplications && in.namespaceUri() == BookmarkNamespace && name == u"application"
                         && in.attributes().value(QStringLiteral("name")) == ApplicationName) {
                    // This program's element is written afresh rather than copied: a missing or
                    // non-numeric count reads as 0 and a negative one is raised to 0, so count "3"
                    // becomes 4 and "-2" becomes 1. skipCurrentElement also consumes its end tag,
                    // so the loop never sees that tag and depth is lowered here.
                    sawOurApplication = true;
                    const int count = in.attributes().value(QStringLiteral("count")).toInt();
                    writeApplication(out, entry, std::max(count, 0) + 1);
                    in.skipCurrentElement();
                    --depth;
                    continue;
                }
            }
            // Every other start element, inside this bookmark or not, is copied with the
            // attributes it was read with.
            copyStartElement(in, out, in.attributes());
            continue;
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = in.name();
            const bool plain = in.namespaceUri().isEmpty();
            if (inOurs) {
                // The missing parts are written before the end tag is copied at the bottom of the
                // loop, so they end up inside the element that is closing.
                if (inApplications && in.namespaceUri() == BookmarkNamespace && name == u"applications") {
                    if (!sawOurApplication)
                        writeApplication(out, entry, 1);
                    inApplications = false;
                } else if (inDesktopMetadata && plain && name == u"metadata") {
                    if (!sawMimeType)
                        writeMimeType(out, entry);
                    if (!sawApplications)
                        writeApplications(out, entry);
                    inDesktopMetadata = false;
                } else if (plain && name == u"info" && !sawDesktopMetadata) {
                    writeMetadata(out, entry);
                } else if (depth == 2 && plain && name == u"bookmark") {
                    if (!sawInfo) {
                        out.writeStartElement(QStringLiteral("info"));
                        writeMetadata(out, entry);
                        out.writeEndElement();
                    }
                    inOurs = false;
                }
            }
            // At the root's end tag, still at depth 1 here, a list without this file's bookmark
            // gets a new one as its last child, before the closing tag is copied.
            if (depth == 1 && !found)
                writeBookmark(out, entry);
            --depth;
        }
        out.writeCurrentToken(in);
    }
    // A reader error or elements still open mean the input was not a whole list, and nothing is
    // returned, so the caller writes nothing.
    if (in.hasError() || depth != 0)
        return std::nullopt;
    return result;
}

// The file to write for the list at `path`: the path itself, or the regular file a link at
// it leads to; nothing for anything else.
std::optional<QString> fileToReplace(const QString &path)
{
    // The link is checked first because isFile and exists follow links; canonicalFilePath follows
    // the whole chain and is empty when it leads nowhere.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (target.isEmpty() || !QFileInfo(target).isFile())
            return std::nullopt;
        return target;
    }
    // A missing path is accepted, since a new file will be made there; a folder or any other
    // non-regular file is refused.
    if (info.exists() && !info.isFile())
        return std::nullopt;
    return path;
}

}   // namespace

QString desktopRecentFilesPath()
{
    return xdgDataHome() + QStringLiteral("/recently-used.xbel");
}

bool addToDesktopRecentFiles(const QString &path, const QString &mimeType)
{
    // Made absolute and cleaned the same way isEntryOf cleans hrefs, so that the same file
    // compares equal on both sides.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // toEncoded percent-encodes the URL, so a space in the path is written as %20 in the href.
    const Entry entry{absolute, QString::fromLatin1(QUrl::fromLocalFile(absolute).toEncoded()), mimeType,
                      QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)};
    const QString listPath = desktopRecentFilesPath();
    const std::optional<QString> target = fileToReplace(listPath);
    if (!target) {
        qWarning("Recent files: %s is not a regular file; it is left as it is", qUtf8Printable(listPath));
        return false;
    }
    QByteArray data;
    // A missing file reads as empty data and gets a new list, like a blank one; an existing file
    // that cannot be opened is left as it is, never replaced.
    if (QFileInfo::exists(*target)) {
        QFile file(*target);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Recent files: cannot read %s", qUtf8Printable(*target));
            return false;
        }
        data = file.readAll();
    }
    std::optional<QByteArray> updated = data.trimmed().isEmpty() ? newList(entry) : updatedList(data, entry);
    if (!updated) {
        qWarning("Recent files: %s is not a bookmark list; it is left as it is", qUtf8Printable(*target));
        return false;
    }
    // Making the folder first lets the very first call succeed when the data folder does not exist
    // yet; QSaveFile writes a temporary file and puts it in place only on commit, so a short write
    // or failed commit leaves the old list as it was.
    QDir().mkpath(QFileInfo(*target).absolutePath());
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly) || file.write(*updated) != updated->size() || !file.commit()) {
        qWarning("Recent files: cannot write %s", qUtf8Printable(*target));
        return false;
    }
    return true;
}
