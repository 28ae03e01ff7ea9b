// The export formats, the file-name rules of the export panel and the dispatch of an export
// to its writer: everything of the export panel that does not need a widget.
#pragma once

#include "export/file_formats.h"
#include "platform/geometry/geometry.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class SpatialIndex;
class VekDocument;
class VekObject;

// The extension of a format's files ("eps" for EpsPaths).
QString extensionForFormat(FileFormat format);
// The name with an extension that fits the format: unchanged when it has one of the format's
// extensions in any case ("jpeg" counts for Jpeg, "tif" for Tiff), else the format's first
// extension appended to the whole name.
QString controlFileExtension(const QString &name, FileFormat format);
// The export panel's format a name's extension names; none when it has none or names no
// format of the panel ("eps" names Eps).
std::optional<FileFormat> exportFormatOfName(const QString &name);

// The pages a typed page list names: accepted when the whole text's leading integer lies in
// 1..pageCount; then every comma-separated part's integer in that range, in the typed
// order, repeats included. Nothing for an improper list.
std::optional<std::vector<int>> pagesFromList(const QString &text, int pageCount);

// The file of one page among several: "out.png" for page 3 is "out-3.png", in the same folder.
QString numberedPageFile(const QString &path, int page);

// The area a selection export covers: the union of the objects' drawing bounds for vector
// formats, of their redraw areas (shadows included) for bitmaps.
Rect selectionArea(const std::vector<std::shared_ptr<VekObject>> &objects, FileFormat format);

struct ExportRequest {
    QString path;
    FileFormat format = FileFormat::Tiff;              // one the export panel offers
    Rect area;                                         // empty: the whole document
    std::vector<std::shared_ptr<VekObject>> objects;   // empty: all
    bool clip = false;                                 // the selection alone
    float compressionFactor = 0.9f;                    // JPEG and JPEG 2000, at least 0.1
    float pixelsPerPoint = 1;                          // bitmaps: 1 draws as the canvas at 100 %
    // Bitmaps: exactly this many pixels in place of pixelsPerPoint when a side is above 0; a
    // side of 0 follows the other in proportion, and with both the area is fitted in and
    // centred, keeping its proportions.
    QSize pixels;
    QColor background = Qt::transparent;   // bitmaps: the colour under the drawing
    int flattenResolution = 0;             // PDF/X-3 when above 0
    bool textAsOutlines = false;           // SVG: glyph outlines in place of text
    // The whole document as a file for each of these pages (numberedPageFile names them when
    // there are several) in place of one file of the area; empty: one file.
    std::vector<int> pageFiles;
    bool onePage = false;   // the area is one of those pages (set for each), drawn with its header and footer
    const SpatialIndex *index = nullptr;   // of the document's objects, shared by those pages' images
    QString displayName;                   // the document's name for headers
};

// The files the request writes: its path, or the numbered file of each of its pages.
QStringList filesWrittenBy(const ExportRequest &request);

// The first of the files the request writes that is one of `inputs` (the same file, also
// through a link or a hard link): an export must not write over the file it was read from.
// Empty when none is.
QString writtenFileThatIsAnInput(const ExportRequest &request, const QStringList &inputs);

// Runs the writer of the format's row, once for each page file. False with the reason in *error (the user sees "Sorry,
// failed to save."); *warning tells of a PDF/X-3 step that fell back to plain PDF.
bool saveArea(VekDocument &document, const ExportRequest &request, QString *error = nullptr,
              QString *warning = nullptr);
