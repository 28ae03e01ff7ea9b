// File names and formats of the export panel, and the dispatch to the writers.
#include "export/export_dispatch.h"

#include "canvas/offscreen_canvas.h"
#include "canvas/page_geometry.h"
#include "canvas/spatial_index.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/native_path_files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString extensionForFormat(FileFormat format)
{
    return QString::fromLatin1(fileFormatRow(format).extensions.front());
}

// The name's own format and the wanted one are compared by their first extensions, so formats that
// share an extension count as a match. "pic.jpeg" for Jpeg stays as it is; "out.eps" for EpsPaths
// stays, because it reads as Eps and both write "eps"; "pic.png" for Jpeg becomes "pic.png.jpg".
QString controlFileExtension(const QString &name, FileFormat format)
{
    if (const std::optional<FileFormat> named = fileFormatOfPath(name);
        named && extensionForFormat(*named) == extensionForFormat(format))
        return name;
    return name + QLatin1Char('.') + extensionForFormat(format);
}

// The first row with the extension wins, so "eps" gives Eps and never EpsPaths. "rtf" names a
// format, but not one of the panel's, so it gives none.
std::optional<FileFormat> exportFormatOfName(const QString &name)
{
    const std::optional<FileFormat> format = fileFormatOfPath(name);
    if (!format || !fileFormatRow(*format).inExportPanel)
        return std::nullopt;
    return format;
}

// The leading value of the whole text decides whether the list is accepted. After that,
// out-of-range parts are dropped without error: "3,9,2" with 5 pages gives {3, 2}.
std::optional<std::vector<int>> pagesFromList(const QString &text, int pageCount)
{
    const int leading = intValueOf(text);
    if (text.isEmpty() || leading < 1 || leading > pageCount)
        return std::nullopt;
    std::vector<int> pages;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const int page = intValueOf(part);
        if (page >= 1 && page <= pageCount)
            pages.push_back(page);
    }
    return pages;
}

// Only the last suffix moves behind the number, and the folder is kept by cutting just the file
// name from the path. "a/b.tar.gz" for page 2 becomes "a/b.tar-2.gz"; "out" becomes "out-2".
QString numberedPageFile(const QString &path, int page)
{
    const QFileInfo info(path);
    QString name = info.completeBaseName() + QLatin1Char('-') + QString::number(page);
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return path.left(path.size() - info.fileName().size()) + name;
}

Rect selectionArea(const std::vector<std::shared_ptr<VekObject>> &objects, FileFormat format)
{
    const bool vector = fileFormatRow(format).vector;
    Rect area;
    for (const auto &object : objects)
        area = unionRect(area, vector ? object->drawingBounds() : object->boundsToRedraw());
    return area;
}

// This follows saveArea's own split: a single page, or any request with an area, writes to the
// path as given.
QStringList filesWrittenBy(const ExportRequest &request)
{
    if (request.pageFiles.size() < 2 || !request.area.isEmpty())
        return {request.path};
    QStringList files;
    for (const int page : request.pageFiles)
        files << numberedPageFile(request.path, page);
    return files;
}

// Empty inputs are skipped. Files are compared through the native encoding of their names, so two
// spellings of one file are caught.
QString writtenFileThatIsAnInput(const ExportRequest &request, const QStringList &inputs)
{
    for (const QString &written : filesWrittenBy(request))
        for (const QString &input : inputs)
            if (!input.isEmpty()
                && isSameFileAtNativePaths(QFile::encodeName(written).constData(),
                                           QFile::encodeName(input).constData()))
                return written;
    return QString();
}

// An empty path returns false and leaves *error untouched. A page list with no area splits into
// one request per page; each copy clears pageFiles and sets the area, so the recursive call
// reaches the format's writer. With pages {2, 5} and path "out.pdf" it writes "out-2.pdf" and then
// "out-5.pdf". It stops at the first page that fails, keeps the files already written and prefixes
// that page's file name to the reason.
bool saveArea(VekDocument &document, const ExportRequest &request, QString *error, QString *warning)
{
    if (request.path.isEmpty())
        return false;
    if (!request.pageFiles.empty() && request.area.isEmpty()) {
        // One index for all the pages, in cells of a page: an index made for each page's
        // image would pass over every object of the document for each page. The objects
        // give their areas as they are drawn, off screen.
        OffscreenCanvas canvas(document);
        OffscreenCanvasScope scope(document, canvas);
        const Size pageSize = document.drawAreaSizePerPage();
        // Each cell is the longer side of a page, so a page's rectangle touches only a few cells.
        SpatialIndex index(document, std::max(pageSize.width, pageSize.height));
        // Filled once here; each page's request only borrows it through its index field.
        index.refresh();
        for (const int page : request.pageFiles) {
            ExportRequest one = request;
            one.pageFiles.clear();
            one.area = pageRect(document, page);
            one.onePage = true;
            one.index = &index;
            if (request.pageFiles.size() > 1)
                one.path = numberedPageFile(request.path, page);
            QString why;
            if (!saveArea(document, one, &why, warning)) {
                if (error)
                    *error = QFileInfo(one.path).fileName() + QStringLiteral(": ") + why;
                return false;
            }
        }
        return true;
    }
    // Text, document and read-only rows have no writer, so asking for them ends here with a
    // message rather than a call through a null pointer.
    const FileFormatRow &row = fileFormatRow(request.format);
    if (!row.write) {
        if (error)
            *error = QStringLiteral("files of this kind cannot be written");
        return false;
    }
    return row.write(document, request, error, warning);
}
