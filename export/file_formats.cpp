// One row a file format: every name and extension of a format is written here alone.
#include "export/file_formats.h"

#include "export/format_writers.h"

#include <QFileInfo>

namespace {

using enum FileFormat;
using Reader = FormatReader;
using Output = FormatOutput;

// In the order of FileFormat.
const FileFormatRow Rows[] = {
    {.format = Jpeg,
     .name = "jpg",
     .extensions = {"jpg", "jpeg"},
     .reader = Reader::Image,
     .output = Output::Drawing,
     .inExportPanel = true,
     .converts = true,
     .lossy = true,
     .resolution = true,
     .write = writeBitmap,
     .encodeImage = encodeJpeg},
    {.format = Jpeg2000,
     .name = "jp2",
     .extensions = {"jp2"},
     .reader = Reader::Image,
     .output = Output::Drawing,
     .inExportPanel = true,
     .converts = true,
     .lossy = true,
     .resolution = true,
     .write = writeBitmap,
     .encodeImage = encodeJpeg2000},
    {.format = Pdf,
     .name = "pdf",
     .extensions = {"pdf"},
     .reader = Reader::Pdf,
     .output = Output::Drawing,
     .inExportPanel = true,
     .converts = true,
     .vector = true,
     .pages = true,
     .write = writePdf},
    {.format = Png,
     .name = "png",
     .extensions = {"png"},
     .reader = Reader::Image,
     .output = Output::Drawing,
     .inExportPanel = true,
     .converts = true,
     .transparent = true,
     .resolution = true,
     .write = writePng,
     .encodeImage = encodePng},
    {.format = Tiff,
     .name = "tiff",
     .extensions = {"tiff", "tif"},
     .reader = Reader::Image,
     .output = Output::Drawing,
     .inExportPanel = true,
     .converts = true,
     .transparent = true,
     .resolution = true,
     .write = writeBitmap,
     .encodeImage = encodeTiff},
    {.format = Eps,
     .name = "eps",
     .extensions = {"eps"},
     .output = Output::Drawing,
     .inExportPanel = true,
     .converts = true,
     .vector = true,
     .write = writeEps},
    {.format = EpsPaths,
     .name = "eps-simple",
     .extensions = {"eps"},
     .output = Output::Drawing,
     .inExportPanel = true,
     .vector = true,
     .write = writeEpsPaths},
    // An icon family has no resolution; the image readers the platform has may open one.
    {.format = Icns,
     .name = "icns",
     .extensions = {"icns"},
     .output = Output::Drawing,
     .inExportPanel = true,
     .transparent = true,
     .write = writeBitmap,
     .encodeImage = encodeIcns},
    {.format = Svg,
     .name = "svg",
     .extensions = {"svg"},
     .reader = Reader::Svg,
     .output = Output::Drawing,
     .inExportPanel = true,
     .converts = true,
     .vector = true,
     .write = writeSvg},
    {.format = Rtf,
     .name = "rtf",
     .extensions = {"rtf"},
     .reader = Reader::RichText,
     .output = Output::Text,
     .converts = true,
     .keepsWholeText = true},
    {.format = PlainText,
     .name = "txt",
     .extensions = {"txt"},
     .reader = Reader::PlainText,
     .output = Output::Text,
     .converts = true,
     .keepsWholeText = true},
    {.format = Vek,
     .name = "vek",
     .extensions = {"vek"},
     .mime = "application/x-vekanto",
     .reader = Reader::Document,
     .output = Output::Document,
     .converts = true,
     .pages = true,
     .keepsWholeText = true},
    {.format = Rtfd, .name = "rtfd", .extensions = {"rtfd"}, .reader = Reader::RichText},
    {.format = Html, .name = "html", .extensions = {"html", "htm"}, .reader = Reader::Html},
    {.format = SvgCompressed, .name = "svgz", .extensions = {"svgz"}, .reader = Reader::Svg},
    {.format = Jpeg2000Codestream, .name = "j2k", .extensions = {"j2k"}, .reader = Reader::Image},
    {.format = Predecessor, .name = "qomt", .extensions = {"qomt"}, .reader = Reader::Predecessor},
};

}   // namespace

// Indexes by the enum's value, so Rows must keep one row per format in exactly the FileFormat
// order; a row out of place would answer for the wrong format.
const FileFormatRow &fileFormatRow(FileFormat format)
{
    return Rows[int(format)];
}

// The match is exact and case-sensitive: "eps-simple" gives EpsPaths, while "EPS" gives none.
std::optional<FileFormat> fileFormatNamed(const QString &name)
{
    for (const FileFormatRow &row : Rows)
        if (name == QLatin1String(row.name))
            return row.format;
    return std::nullopt;
}

// Only the text after the last dot counts, lower-cased: "Photo.JPEG" gives Jpeg and "a.tar.gz"
// looks up "gz". A name ending in a dot has an empty suffix and gives none.
std::optional<FileFormat> fileFormatOfPath(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty())
        return std::nullopt;
    // Rows are searched in order, so a shared extension such as "eps" always names the earlier
    // row.
    for (const FileFormatRow &row : Rows)
        for (const char *own : row.extensions)
            if (own && extension == QLatin1String(own))
                return row.format;
    return std::nullopt;
}

// The list is built on the first call and then reused. It follows the table's order: jpg, jp2,
// pdf, png, tiff, eps, eps-simple, icns, svg.
const QStringList &exportFormatNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const FileFormatRow &row : Rows)
            if (row.inExportPanel)
                list << QString::fromLatin1(row.name);
        return list;
    }();
    return names;
}
