// The command line's conversions.
#include "app/command_line/batch_export.h"

#include "app/archive_coders.h"
#include "app/document/document_reading.h"
#include "app/preference_services.h"
#include "canvas/page_geometry.h"
#include "canvas/tiled_renderer.h"
#include "document/vek_document.h"
#include "export/export_dispatch.h"
#include "export/text_export.h"
#include "model/vek_object.h"
#include "platform/foundation/file_writing.h"
#include "platform/foundation/freed_memory.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/native_path_files.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/graphics_context.h"
#include "platform/text/installed_font_coverage.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

// The format a conversion writes into the file a name asks for; none for a format no
// conversion writes.
std::optional<FileFormat> formatOfOutput(const QString &path)
{
    const std::optional<FileFormat> format = fileFormatOfPath(path);
    if (!format || !fileFormatRow(*format).converts)
        return std::nullopt;
    return format;
}

// The names of the formats the conversions write, for the message about any other.
QString convertedFormatNames()
{
    QStringList names;
    for (int i = 0; i < FileFormatCount; ++i)
        if (const FileFormatRow &row = fileFormatRow(FileFormat(i)); row.converts)
            names << QString::fromLatin1(row.name);
    return names.join(QLatin1String(", "));
}

// Whether every output is a PDF. Such a conversion maps its large blocks apart: its big
// scratch blocks (the page's operators, its compacted and deflated contents) are each used
// once, and would stay resident in the heap once freed. A bitmap export reuses its large
// band buffers again and again, which mapped apart would be faulted in afresh each time
// (13% more CPU time at 10,000 paths).
bool writesOnlyPdf(const std::vector<ExportJob> &jobs)
{
    return std::all_of(jobs.begin(), jobs.end(),
                       [](const ExportJob &job) { return fileFormatOfPath(job.output) == FileFormat::Pdf; });
}

// What the page background draws on the pages (all when none are chosen): an image from
// the canvas's top left at one point a pixel, or the PDF page behind each page.
Rect backgroundDrawing(VekDocument &document, const std::vector<int> &pages)
{
    std::vector<int> chosen = pages;
    if (chosen.empty())
        for (int page = 1; page <= document.numberOfPages(); ++page)
            chosen.push_back(page);
    const Image &image = document.backgroundImage();
    const std::vector<int> &pdfPages = document.bgPDFPages();
    Rect area;
    for (const int page : chosen) {
        const Rect onCanvas = pageRect(document, page);
        if (image.isValid())
            area = unionRect(area, intersectionRect(onCanvas, Rect(Point(), image.size())));
        else if (document.backgroundPDF() && page <= int(pdfPages.size()) && pdfPages[size_t(page - 1)] > 0)
            area = unionRect(area, onCanvas);
    }
    return area;
}

// The stored form of the document, or of only the chosen pages (moved up in that order).
QByteArray storedForm(VekDocument &document, std::vector<int> pages, bool textForm)
{
    const bool whole = pages.empty();
    for (int page = 1; whole && page <= document.numberOfPages(); ++page)
        pages.push_back(page);
    return document.vekDocumentDataForObjects(document.objects(), pages, whole, textForm);
}

class Conversion {
public:
    Conversion(const CommandLineOptions &options, const ExportJob &job, QTextStream &errors)
        : m_options(options), m_job(job), m_errors(errors)
    {
    }

    bool fail(const QString &why)
    {
        m_errors << "vekanto: " << m_job.input << ": " << why << '\n';
        return false;
    }

    // Writing over the file being converted would lose it: nothing is written.
    bool failAsTheInput(const QString &output)
    {
        return fail(
            QStringLiteral("%1 would write over the file being converted; it is left as it is and nothing is written")
                .arg(output));
    }

    // A text over its pages (an RTF file's, or a document made from one) goes to formats
    // without pages a file a page, as when the pages are chosen.
    bool run(VekDocument &document)
    {
        const FileFormat format = *formatOfOutput(m_job.output);
        const FileFormatRow &row = fileFormatRow(format);
        if (row.output == FormatOutput::Text)
            return writeText(document, format == FileFormat::Rtf);

        std::vector<int> pages;
        if (!m_options.pages.isEmpty()) {
            const auto chosen = pagesFromRangeList(m_options.pages, document.numberOfPages());
            if (!chosen)
                return fail(QStringLiteral("--pages %1 names no page of its %2")
                                .arg(m_options.pages)
                                .arg(document.numberOfPages()));
            pages = *chosen;
        }
        if (document.isTextOverPages() && pages.empty() && !row.pages && !m_options.drawingArea)
            for (int page = 1; page <= document.numberOfPages(); ++page)
                pages.push_back(page);
        if (row.output == FormatOutput::Document)
            return writeDocument(document, pages);
        if (m_options.drawingArea)
            return writeDrawing(document, format, pages);
        if (pages.empty())
            return write(document, request(format, m_job.output, Rect()));
        if (!row.pages) {
            // A file a page, numbered when there are several.
            ExportRequest perPage = request(format, m_job.output, Rect());
            perPage.pageFiles = pages;
            if (const QString input = writtenFileThatIsAnInput(perPage, {m_job.input}); !input.isEmpty())
                return failAsTheInput(input);
            return write(document, perPage);
        }
        return writePagesOfDocument(document, format, pages);
    }

    // The resolution at which reading an SVG drawing for the output makes its pictures: that
    // of the output at the page the file gives (the whole drawing is written, or a page of
    // it). Vector output holds them at the resolution it holds all pixels at; the document
    // itself keeps them as for a window.
    SvgPictureResolution pictureResolution() const
    {
        const FileFormat format = *formatOfOutput(m_job.output);
        SvgPictureResolution resolution;
        if (fileFormatRow(format).output != FormatOutput::Drawing)
            return resolution;
        if (fileFormatRow(format).vector) {
            resolution.pixelsPerPoint = VectorOutputPixelsPerPoint;
            return resolution;
        }
        const ExportRequest bitmap = request(format, m_job.output, Rect());
        resolution.pixelsPerPoint = bitmap.pixelsPerPoint;
        if (const QSize pixels = bitmap.pixels; pixels.width() > 0 || pixels.height() > 0)
            resolution.forPage = [pixels](const Size &page) {
                const PixelGrid grid = gridFitting(Rect(Point(), page), pixels);
                return std::max(grid.scaleX, grid.scaleY);
            };
        return resolution;
    }

private:
    // The request for the area (empty: the whole document), with the pixels the options ask for.
    ExportRequest request(FileFormat format, const QString &path, const Rect &area) const
    {
        ExportRequest request;
        request.path = path;
        request.format = format;
        request.area = area;
        if (!fileFormatRow(format).vector) {
            request.pixels = QSize(m_options.width, m_options.height);
            if (m_options.dpi > 0)
                request.pixelsPerPoint = float(m_options.dpi / 72.0);
            request.background = m_options.background;
        }
        return request;
    }

    bool write(VekDocument &document, const ExportRequest &request)
    {
        QString error, warning;
        if (!saveArea(document, request, &error, &warning))
            return fail(QStringLiteral("%1 could not be written: %2")
                            .arg(request.path, error.isEmpty() ? QStringLiteral("unknown reason") : error));
        if (!warning.isEmpty())
            m_errors << "vekanto: warning: " << request.path << ": " << warning << '\n';
        return true;
    }

    bool writeText(VekDocument &document, bool rtf)
    {
        QString error;
        switch (saveTextAs(document, m_job.output, rtf, false, "UTF-8", &error)) {
        case TextExportResult::Saved: return true;
        case TextExportResult::NoText: return fail(QStringLiteral("it holds no text to write"));
        case TextExportResult::Failed: break;
        }
        return fail(QStringLiteral("%1 could not be written: %2")
                        .arg(m_job.output, error.isEmpty() ? QStringLiteral("unknown reason") : error));
    }

    // Only what the objects (on the chosen pages) cover.
    bool writeDrawing(VekDocument &document, FileFormat format, const std::vector<int> &pages)
    {
        std::vector<std::shared_ptr<VekObject>> objects;
        if (pages.empty()) {
            objects = document.objects();
        } else {
            for (int page : pages)
                for (const auto &object : document.objectsOnPage(page, pageRect(document, page)))
                    objects.push_back(object);
        }
        const Rect area = unionRect(selectionArea(objects, format), backgroundDrawing(document, pages));
        if (area.isEmpty())
            return fail(QStringLiteral("it has no drawing to write"));
        return write(document, request(format, m_job.output, area));
    }

    // The document (only the chosen pages, when any are) in its stored form.
    bool writeDocument(VekDocument &document, const std::vector<int> &pages)
    {
        const QByteArray data = storedForm(document, pages, m_options.readable);
        if (data.isEmpty())
            return fail(QStringLiteral("it could not be stored as a document"));
        QString why;
        if (!writeWholeFile(m_job.output, data, &why))
            return fail(why);   // names the file
        return true;
    }

    // The chosen pages in one file: a document of those pages alone, written whole.
    bool writePagesOfDocument(VekDocument &document, FileFormat format, const std::vector<int> &pages)
    {
        const QByteArray data = storedForm(document, pages, false);
        VekDocument chosen;
        DocumentError error;
        if (data.isEmpty() || !chosen.readFromData(data, &error))
            return fail(QStringLiteral("the pages could not be taken from it"));
        return write(chosen, request(format, m_job.output, Rect()));
    }

    const CommandLineOptions &m_options;
    const ExportJob &m_job;
    QTextStream &m_errors;
};

}   // namespace

std::optional<std::vector<int>> pagesFromRangeList(const QString &list, int pageCount)
{
    std::vector<int> pages;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool firstOk = false, lastOk = false;
        const int first = ends.first().toInt(&firstOk);
        const int last = ends.size() == 2 ? ends.last().toInt(&lastOk) : first;
        if (!firstOk || (ends.size() == 2 && !lastOk) || ends.size() > 2 || first < 1 || last > pageCount
            || last < first)
            return std::nullopt;
        for (int page = first; page <= last; ++page)
            pages.push_back(page);
    }
    return pages;
}

int runBatchExport(const CommandLineOptions &options, QTextStream &errors)
{
    if (writesOnlyPdf(options.jobs))
        mapLargeBlocksApart();
    // Only what reading and writing documents needs: the archive coders and the user's
    // preferences (the page of new documents, the marker colours), no palette or window.
    registerArchiveCoders();
    PreferenceServices services(UserDefaults::standardUserDefaults());
    setShellServices(&services);
    setDocumentShellServices(&services);
    // No one is there to type a password: a locked PDF is not opened, and says why.
    bool askedPassword = false;
    const PasswordQuestions noPassword{[&askedPassword](const QString &) -> std::optional<QString> {
                                           askedPassword = true;
                                           return std::nullopt;
                                       },
                                       [] { return false; }};
    int failures = 0;
    for (const ExportJob &job : options.jobs) {
        Conversion conversion(options, job, errors);
        const std::optional<FileFormat> outputFormat = formatOfOutput(job.output);
        if (!outputFormat) {
            conversion.fail(QStringLiteral("%1: files of this kind cannot be written (%2)")
                                .arg(job.output, convertedFormatNames()));
            ++failures;
            continue;
        }
        if (isSameFileAtNativePaths(QFile::encodeName(job.output).constData(),
                                    QFile::encodeName(job.input).constData())) {
            conversion.failAsTheInput(job.output);
            ++failures;
            continue;
        }
        // A device, FIFO or folder (or a link to one) is not replaced by the output.
        if (const QString kind = kindOfNonRegularFile(QFile::encodeName(job.output).constData()); !kind.isEmpty()) {
            conversion.fail(QStringLiteral("%1 is %2, not a regular file; it is left as it is and nothing is written")
                                .arg(job.output, kind));
            ++failures;
            continue;
        }
        QString reason;
        askedPassword = false;
        // A converted SVG may come from anyone: it reads the pictures of its own folder and
        // of the folders the user allows, never whatever file it names.
        // A document written keeps an RTF text's pages as every other format draws them.
        const FileFormatRow &output = fileFormatRow(*outputFormat);
        const ReadPurpose purpose = output.output == FormatOutput::Text ? ReadPurpose::Conversion
                                                                        : ReadPurpose::ConversionToPages;
        std::optional<ReadDocument> read = readDocumentFile(job.input, &reason, noPassword, purpose,
                                                            conversion.pictureResolution(),
                                                            SvgFileAccess::ownFolderAnd(options.imageFolders));
        if (!read) {
            if (askedPassword)
                reason = QStringLiteral("It is locked with a password.");
            conversion.fail(QStringLiteral("it could not be opened: %1")
                                .arg(reason.isEmpty() ? QStringLiteral("unknown reason") : reason));
            ++failures;
            continue;
        }
        // Characters that no installed font has show as empty boxes: an output that draws the
        // text lacks them (the text formats keep them).
        if (!output.keepsWholeText) {
            const QList<char32_t> undrawn = charactersNoInstalledFontDraws(
                documentText(*read->document, false).string());
            if (!undrawn.isEmpty()) {
                read->loss = std::max(read->loss, ReadDocument::Loss::FromPages);
                read->notes << localizedString(QStringLiteral("No installed font has these characters, which show as "
                                                              "empty boxes: %1."))
                                   .arg(describedCharacters(undrawn));
            }
        }
        // The file was read, but the user should know what of it was left out; an output that
        // lacks content fails the conversion, though what there is is written. Text that
        // could not be placed on the pages is still in the document and its text.
        const bool lost = read->loss == ReadDocument::Loss::FromDocument
                          || (read->loss == ReadDocument::Loss::FromPages && !output.keepsWholeText);
        if (!read->notes.isEmpty())
            errors
                << (lost ? "vekanto: " : "vekanto: warning: ")
                << localizedString(QStringLiteral("Part of \"%1\" was left out.")).arg(QFileInfo(job.input).fileName())
                << ' ' << read->notes.join(QLatin1String("; ")) << '\n';
        if (!conversion.run(*read->document) || lost)
            ++failures;
    }
    setDocumentShellServices(nullptr);
    setShellServices(nullptr);
    errors.flush();
    return failures == 0 ? 0 : 1;
}
