// The kinds of file the program reads and writes, one row each (file_formats.cpp): the name
// the export panel and the command line show, the extensions its files carry, what reads it
// and what writes it, and what the written file keeps. Code that needs to know something of
// a format asks its row; a format's name or extension is written nowhere else.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class Image;
class VekDocument;
struct ExportRequest;

enum class FileFormat {
    // Written from a drawing, in the export panel's order.
    Jpeg,
    Jpeg2000,
    Pdf,
    Png,
    Tiff,
    Eps,
    EpsPaths,   // the paths alone, as the simplest EPS readers take them
    Icns,
    Svg,
    // Written from a document's text or as the document itself.
    Rtf,
    PlainText,
    Vek,
    // Read only.
    Rtfd,
    Html,
    SvgCompressed,
    Jpeg2000Codestream,
    Predecessor,
};
inline constexpr int FileFormatCount = int(FileFormat::Predecessor) + 1;

// What opens a file of the format, or takes its text when it is dropped.
enum class FormatReader {
    None,
    Document,      // our own documents
    Predecessor,   // a predecessor document's property list
    Svg,           // the drawing becomes objects
    Pdf,           // the background of a new document
    Image,         // the background of a new document; a dropped file becomes an image object
    RichText,      // RTF and RTFD: a text over the pages; dropped, a text box
    PlainText,     // dropped only: UTF-8 text
    Html,          // dropped only: the text the page shows
};

// What a conversion writes into a file of the format.
enum class FormatOutput {
    None,
    Drawing,    // an area of the drawing, through the row's writer
    Text,       // the document's text
    Document,   // the document in its stored form
};

// Writes the request's area of the document (ExportRequest, export_dispatch.h): false with
// the reason in *error; *warning tells of a step that fell back.
using DrawingWriter = bool (*)(VekDocument &document, const ExportRequest &request, QString *error, QString *warning);
// Encodes an image drawn for the request into its file: false with the reason in *error.
using ImageEncoder = bool (*)(const Image &image, const ExportRequest &request, QString *error);

struct FileFormatRow {
    FileFormat format;
    const char *name;   // as the export panel and the command line's messages show it
    // Lower case, the one written first; a path with any of them is a file of the format
    // (the first row wins where two share one).
    std::array<const char *, 2> extensions;
    // The type the desktop knows its files by, where the desktop may not know it: our own.
    const char *mime = nullptr;
    FormatReader reader = FormatReader::None;
    FormatOutput output = FormatOutput::None;
    bool inExportPanel = false;   // offered by the export panel
    bool converts = false;        // written by the command line's conversions
    bool vector = false;          // keeps shapes as shapes, not pixels
    bool pages = false;           // holds pages: the pages need no file each
    // Keeps the document's whole text, also the part beyond the end of its last text box.
    bool keepsWholeText = false;
    bool transparent = false;   // pixels keep their transparency (none: white is under them)
    bool lossy = false;         // the export panel's quality applies
    bool resolution = false;    // the file says the size of its pixels in points
    // Written band by band while it is drawn, never as a whole image, when nothing trims it.
    bool writtenInBands = false;
    DrawingWriter write = nullptr;
    ImageEncoder encodeImage = nullptr;   // bitmaps: what writes the drawn image
};

const FileFormatRow &fileFormatRow(FileFormat format);

// The format whose row has this name ("eps-simple" is EpsPaths); none for another name.
std::optional<FileFormat> fileFormatNamed(const QString &name);
// The format the path's extension names, in any case; none without an extension or for an
// extension of no row.
std::optional<FileFormat> fileFormatOfPath(const QString &path);
// The export panel's formats in its order, by name.
const QStringList &exportFormatNames();
