// Resolving hrefs to local files, and the folders an import may read from.
#include "svg/svg_file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The refused hrefs a note names; the rest are counted.
constexpr qsizetype MaximumListed = 10;
// The characters of one href a note shows.
constexpr qsizetype MaximumShownLength = 200;

// The absolute path with every symbolic link followed and no "." or ".." left: its deepest
// existing part as the system resolves it, the missing rest joined on as written. A file
// that does not exist is judged by where it would be, so that a refusal says nothing about
// which files exist.
QString canonicalPath(const QString &absolutePath)
{
    QString head = absolutePath;
    QStringList rest;
    for (;;) {
        const QString resolved = QFileInfo(head).canonicalFilePath();
        if (!resolved.isEmpty())
            return QDir::cleanPath(rest.isEmpty() ? resolved : resolved + QLatin1Char('/') + rest.join(u'/'));
        const qsizetype slash = head.lastIndexOf(u'/');
        if (slash < 0 || head == QLatin1String("/"))
            return QDir::cleanPath(absolutePath);
        rest.prepend(head.mid(slash + 1));
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + QLatin1Char('/'));
}

// An href as a note shows it: on one line, and not endlessly long.
QString shownHref(const QString &href)
{
    QString shown = href.left(MaximumShownLength);
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = QChar::ReplacementCharacter;
    if (href.size() > MaximumShownLength)
        shown += QChar(0x2026);
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

}   // namespace

SvgFileGate::SvgFileGate(const QString &svgFilePath, const SvgFileAccess &access)
    : m_base(svgFilePath.isEmpty() ? QDir::homePath() : QFileInfo(svgFilePath).absolutePath())
{
    if (access.anyFile) {
        m_allowedFolders.reset();
        return;
    }
    QStringList folders = access.otherFolders;
    if (!svgFilePath.isEmpty())
        folders.prepend(m_base);
    for (const QString &folder : folders)
        m_allowedFolders->append(canonicalPath(QFileInfo(folder).absoluteFilePath()));
    m_namesOtherFolders = !access.otherFolders.isEmpty();
}

std::optional<SvgLocalFile> SvgFileGate::localFile(const QString &href)
{
    QString path;
    if (href.startsWith(u'/')) {
        path = href;
    } else if (href.contains(u':')) {
        // Only file URLs are followed; every other scheme would reach the network.
        const QUrl url(href);
        if (!url.isValid() || !url.isLocalFile())
            return std::nullopt;
        path = QDir(m_base).filePath(url.toLocalFile());
    } else {
        path = QDir(m_base).filePath(QUrl::fromPercentEncoding(href.toUtf8()));
    }
    if (!m_allowedFolders)
        return SvgLocalFile{path, path};
    const QString canonical = canonicalPath(path);
    for (const QString &folder : *m_allowedFolders)
        if (isInside(canonical, folder))
            return SvgLocalFile{path, canonical};
    if (!m_refused.contains(href)) {
        m_refused.insert(href);
        if (m_listed.size() < MaximumListed)
            m_listed.append(href);
    }
    return std::nullopt;
}

void SvgFileGate::noteUnread(const QString &href, const QString &why)
{
    if (m_unread.contains(href))
        return;
    m_unread.insert(href);
    if (m_unreadListed.size() < MaximumListed)
        m_unreadListed.append(QStringLiteral("%1 (%2)").arg(shownHref(href), why));
}

QString SvgFileGate::unreadNote() const
{
    if (m_unread.isEmpty())
        return QString();
    QString note = QStringLiteral("Files that could not be read were left out: ")
                   + m_unreadListed.join(QLatin1String(", "));
    if (m_unread.size() > m_unreadListed.size())
        note += QStringLiteral(" and %1 more").arg(m_unread.size() - m_unreadListed.size());
    return note + QLatin1Char('.');
}

QString SvgFileGate::refusalNote() const
{
    if (m_refused.isEmpty())
        return QString();
    QStringList shown;
    for (const QString &href : m_listed)
        shown.append(shownHref(href));
    QString note = m_namesOtherFolders ? QStringLiteral("Files outside the SVG file's folder and the folders allowed "
                                                        "were not read: ")
                                       : QStringLiteral("Files outside the SVG file's folder were not read: ");
    note += shown.join(QLatin1String(", "));
    if (m_refused.size() > m_listed.size())
        note += QStringLiteral(" and %1 more").arg(m_refused.size() - m_listed.size());
    return note + QLatin1Char('.');
}
