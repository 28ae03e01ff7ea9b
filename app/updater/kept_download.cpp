// The name and the copy of a kept download.
#include "app/updater/kept_download.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The bound on the names tried by keepArchiveInFolder: after n = 1 it tries " 2", " 3" and so on
// up to this count, then fails with "Every name for the update is taken."
constexpr int MaxKeptNameTries = 1000;

QString formatExtension(int format)
{
    // The mask folds a family's variants (for tar, for example, its ustar, pax and GNU forms) into
    // the family's code, so that each gets one suffix; any family not listed gets ".archive".
    switch (format & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_TAR: return QStringLiteral(".tar");
    case ARCHIVE_FORMAT_ZIP: return QStringLiteral(".zip");
    case ARCHIVE_FORMAT_7ZIP: return QStringLiteral(".7z");
    case ARCHIVE_FORMAT_CPIO: return QStringLiteral(".cpio");
    case ARCHIVE_FORMAT_ISO9660: return QStringLiteral(".iso");
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5: return QStringLiteral(".rar");
    default: return QStringLiteral(".archive");
    }
}

QString filterExtension(int filter)
{
    // Unknown filters, and no compression at all, give an empty suffix, so that an uncompressed
    // tar stays ".tar".
    switch (filter) {
    case ARCHIVE_FILTER_GZIP: return QStringLiteral(".gz");
    case ARCHIVE_FILTER_BZIP2: return QStringLiteral(".bz2");
    case ARCHIVE_FILTER_XZ: return QStringLiteral(".xz");
    case ARCHIVE_FILTER_LZMA: return QStringLiteral(".lzma");
    case ARCHIVE_FILTER_ZSTD: return QStringLiteral(".zst");
    case ARCHIVE_FILTER_LZIP: return QStringLiteral(".lz");
    case ARCHIVE_FILTER_LZ4: return QStringLiteral(".lz4");
    case ARCHIVE_FILTER_COMPRESS: return QStringLiteral(".Z");
    default: return QString();
    }
}

// Copies the open file into the descriptor (which it closes); false with the reason.
bool copyInto(QFile &from, int descriptor, QString *error)
{
    QFile to;
    // With AutoCloseHandle, `to` closes the descriptor on every return below. When the open fails,
    // QFile has not taken the descriptor, so it is closed by hand.
    if (!to.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        *error = to.errorString();
        return false;
    }
    while (!from.atEnd()) {
        // Reading in blocks of 1 MiB (1 << 20 = 1,048,576 bytes) keeps memory bounded, whatever
        // the archive's size.
        const QByteArray block = from.read(qint64(1) << 20);
        // An empty block counts as a failure only when the file reports an error; otherwise atEnd
        // ends the loop.
        if (block.isEmpty() && from.error() != QFileDevice::NoError) {
            *error = from.errorString();
            return false;
        }
        if (to.write(block) != block.size()) {
            *error = to.errorString();
            return false;
        }
    }
    // The flush pushes the last buffered bytes to the descriptor while errors can still be
    // reported; the close done by the destructor returns nothing.
    if (!to.flush()) {
        *error = to.errorString();
        return false;
    }
    return true;
}

}   // namespace

QString archiveExtension(const QString &archivePath)
{
    // Every filter and format is enabled, so the kind comes from the contents and not from the
    // path's suffix.
    archive *reader = archive_read_new();
    archive_read_support_filter_all(reader);
    archive_read_support_format_all(reader);
    QString extension = QStringLiteral(".archive");
    archive_entry *entry;
    // The kind is known once the first entry is read.
    if (archive_read_open_filename(reader, QFile::encodeName(archivePath).constData(), 65536) == ARCHIVE_OK
        && archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        // For a gzip-compressed tar, format gives ".tar" and filter 0 is gzip, so the result is
        // ".tar.gz". A zip stays ".zip".
        const QString format = formatExtension(archive_format(reader));
        // Compression goes with a tar only: other kinds compress inside.
        extension = format == QLatin1String(".tar") ? format + filterExtension(archive_filter_code(reader, 0)) : format;
    }
    // The reader is freed on both paths; if opening or reading the first header fails, the result
    // stays ".archive".
    archive_read_free(reader);
    return extension;
}

QString keptArchiveName(const QString &version, const QString &extension, int n)
{
    QString shown = version;
    // Only ASCII letters and digits pass: isLetterOrNumber alone would also accept non-ASCII
    // letters. A slash always becomes '_', so "1.5/x" becomes "1.5_x" and stays a single name in
    // the folder.
    for (QChar &c : shown)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral(".+-_").contains(c))
            c = QLatin1Char('_');
    // For version "1.5" and ".tar.gz", n = 1 adds nothing before the extension, and n = 3 puts "
    // 3" between the version and ".tar.gz".
    return QStringLiteral("Vekanto-") + shown + (n > 1 ? QStringLiteral(" %1").arg(n) : QString()) + extension;
}

QString keepArchiveInFolder(const QString &archive, const QString &folder, const QString &version, QString *error)
{
    QFile from(archive);
    // The source is opened before any name is created, so an unreadable download leaves nothing in
    // the folder.
    if (!from.open(QIODevice::ReadOnly)) {
        *error = from.errorString();
        return {};
    }
    // The extension is read once, since it is the same for every name tried.
    const QString extension = archiveExtension(archive);
    const QDir dir(folder);
    for (int n = 1; n <= MaxKeptNameTries; ++n) {
        const QString path = dir.filePath(keptArchiveName(version, extension, n));
        const QByteArray encoded = QFile::encodeName(path);
        // O_EXCL fails on any name that exists, a link (even one that leads nowhere) too.
        const int descriptor = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name that is taken moves on to the next number; any other error ends the search
        // with the system's message.
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        if (!copyInto(from, descriptor, error)) {
            ::unlink(encoded.constData());
            return {};
        }
        return path;
    }
    *error = QStringLiteral("Every name for the update is taken.");
    return {};
}
