// The readers of each kind of file the program opens.
#include "app/document/document_reading.h"

#include "app/document/document_shell_services.h"
#include "app/document/rtf_page_setup.h"
#include "canvas/text_placement.h"
#include "document/print_info.h"
#include "document/vek_document.h"
#include "export/file_formats.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/native_path_files.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/foundation/plist_xml_format.h"
#include "platform/image/image_file.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_rewriter.h"
#include "platform/text/rtf.h"
#include "toolkit/pdf_without_text.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr int MaxPasswordRetries = 4;   // five passwords in all

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

// Whether the file at `path` is of a kind that is read: a regular file, or a folder where an
// RTFD package is named. Anything else is refused before it is opened, saying what it is:
// opening a FIFO waits for a writer, and a device may never end.
bool isReadableKindOfFile(const QString &path, QString *reason)
{
    const QString why = notARegularFileMessage(path);
    if (why.isEmpty() || (QFileInfo(path).isDir() && fileFormatOfPath(path) == FileFormat::Rtfd))
        return true;
    setReason(reason, why);
    return false;
}

bool readWholeFile(const QString &path, QByteArray *data, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setReason(reason, file.errorString());
        return false;
    }
    *data = file.readAll();
    return true;
}

ReadDocument untitled(std::unique_ptr<VekDocument> document)
{
    ReadDocument read;
    read.document = std::move(document);
    return read;
}

std::shared_ptr<PdfDocument> openPdfData(const QByteArray &data, const QByteArray &password, QString *reason)
{
    // The PDF reader's own reasons name parser states, not what the user can do.
    std::shared_ptr<PdfDocument> pdf = PdfDocument::openData(data, password);
    if (!pdf) {
        setReason(reason, localizedString(QStringLiteral("It is damaged or is not a PDF document.")));
        return nullptr;
    }
    // A page tree neither QPDF nor Poppler can walk gives no page to show.
    if (pdf->pageCount() < 1 || pdf->pageSize(0).width <= 0 || pdf->pageSize(0).height <= 0) {
        setReason(reason, localizedString(QStringLiteral("The PDF file holds no page that can be shown.")));
        return nullptr;
    }
    return pdf;
}

// Reads and decrypts a PDF: the document and readable bytes; null when it stays locked.
std::shared_ptr<PdfDocument> unlockPDF(const QString &path, QByteArray *readableData, QString *reason,
                                       const PasswordQuestions &questions)
{
    QByteArray data;
    if (!readWholeFile(path, &data, reason))
        return nullptr;
    // Only a document that stays locked needs a password: one encrypted with an owner
    // password alone opens as it is.
    QByteArray password;
    if (PdfDocument::needsPassword(data)) {
        for (int retries = 0; retries <= MaxPasswordRetries; ++retries) {
            const std::optional<QString> typed = questions.askPassword
                                                     ? questions.askPassword(QFileInfo(path).fileName())
                                                     : std::nullopt;
            if (!typed || typed->isEmpty()) {
                setReason(reason, QString());
                return nullptr;
            }
            if (PdfDocument::openData(data, typed->toUtf8())) {
                password = typed->toUtf8();
                break;
            }
            if (!questions.askToReenter || !questions.askToReenter()) {
                setReason(reason, QString());
                return nullptr;
            }
        }
        if (password.isEmpty()) {
            setReason(reason, localizedString(QStringLiteral("The password was not accepted.")));
            return nullptr;
        }
        // The document keeps and saves the decrypted pages, so that it opens again
        // without the password.
        PdfRewriter rewriter;
        if (rewriter.openData(data, password)) {
            rewriter.dropEncryption();
            const QByteArray plain = rewriter.writeToData();
            if (!plain.isEmpty()) {
                data = plain;
                password.clear();
            }
        }
    }
    std::shared_ptr<PdfDocument> pdf = openPdfData(data, password, reason);
    if (pdf)
        *readableData = data;
    return pdf;
}

ReadDocument pdfBackgroundDocument(const std::shared_ptr<PdfDocument> &pdf, const QByteArray &data, const QString &path)
{
    std::unique_ptr<VekDocument> document = makeUntitledDocument();
    document->setBackgroundPDF(pdf, data, path);
    return untitled(std::move(document));
}

std::optional<ReadDocument> readImageDocument(const QString &path, QString *reason)
{
    QByteArray data;
    if (!readWholeFile(path, &data, reason))
        return std::nullopt;
    QString error;
    const Image image = readImageData(data, &error);
    if (!image.isValid()) {
        setReason(reason, error.isEmpty() ? localizedString(QStringLiteral("The image could not be read.")) : error);
        return std::nullopt;
    }
    std::unique_ptr<VekDocument> document = makeUntitledDocument();
    document->setBackgroundImage(image, data, Size{});
    return untitled(std::move(document));
}

// What the file held that the document lacks (a picture not read, an element or text cut):
// said to the user, and every conversion of it fails, though what there is is written.
void noteLeftOut(ReadDocument &read, const QStringList &notes)
{
    read.notes << notes;
    if (!notes.isEmpty())
        read.loss = ReadDocument::Loss::FromDocument;
}

std::optional<ReadDocument> readQOMTDocument(const QString &path, QString *reason)
{
    QByteArray data;
    if (!readWholeFile(path, &data, reason))
        return std::nullopt;
    if (data.isEmpty()) {
        setReason(reason, localizedString(QStringLiteral("The file is empty.")));
        return std::nullopt;
    }
    // A first "{" means the old text form; anything else is read as an XML property list.
    PropertyListError error;
    const PropertyList contents = data.startsWith('{') ? propertyListFromText(data, &error)
                                                       : propertyListFromXml(data, &error);
    if (!contents.isDictionary()) {
        setReason(reason, localizedString(QStringLiteral("It is damaged or is not a predecessor document.")));
        return std::nullopt;
    }
    std::unique_ptr<VekDocument> document = makeUntitledDocument();
    document->readinQomtContents(contents);
    // The document stays untitled (saving asks for a file) but shows the name it came from.
    ReadDocument read = untitled(std::move(document));
    noteLeftOut(read, read.document->readingNotes());
    read.importedFrom = path;
    return read;
}

// An SVG (or gzip-compressed SVG) file becomes the drawing objects of a new document.
std::optional<ReadDocument> readSVGDocument(const QString &path, QString *reason, ReadPurpose purpose,
                                            const SvgPictureResolution &pictures, const SvgFileAccess &files)
{
    QString error;
    QStringList notes;
    std::unique_ptr<VekDocument> document = VekDocument::documentFromSVGFile(
        path, &error, &notes,
        purpose != ReadPurpose::Editing ? SvgPagePlacement::KeepFileLayout : SvgPagePlacement::FitObjectsToPage,
        pictures, files);
    if (!document) {
        setReason(reason, error);
        return std::nullopt;
    }
    ReadDocument read = untitled(std::move(document));
    noteLeftOut(read, notes);
    return read;
}

// An RTF or RTFD file becomes one text box holding the whole text at the top left of a new
// document's first page, or, when it needs more room, linked boxes filling as many pages as
// it takes.
// The document's margins as insets of pages that are the whole paper.
PageInsets marginsIntoPages(VekDocument &document)
{
    PrintInfo info = document.printInfo();
    const PageInsets insets{info.leftMargin, info.topMargin, info.rightMargin, info.bottomMargin};
    info.leftMargin = info.topMargin = info.rightMargin = info.bottomMargin = 0;
    document.setPrintInfo(info);
    document.setDrawAreaSizePerPage(info.orientedPaperSize());
    return insets;
}

std::optional<ReadDocument> readTextDocument(const QString &path, QString *reason, ReadPurpose purpose)
{
    std::optional<AttributedString> text;
    QStringList omittedPictures, unreadFiles;
    RtfPageSetup pageSetup;
    if (QFileInfo(path).isDir()) {
        text = readRTFDDirectory(path, &omittedPictures, &unreadFiles);
    } else {
        QByteArray data;
        if (!readWholeFile(path, &data, reason))
            return std::nullopt;
        text = attributedStringWithRTF(data, {}, &omittedPictures, &pageSetup);
    }
    if (!text) {
        setReason(reason, localizedString(QStringLiteral("The file holds no readable RTF text.")));
        return std::nullopt;
    }
    ReadDocument read = untitled(makeUntitledDocument());
    read.document->setTextOverPages(true);
    takeRtfPageSetup(*read.document, pageSetup);
    PageInsets insets;
    if (purpose == ReadPurpose::ConversionToPages) {
        insets = marginsIntoPages(*read.document);
        putHeadersInsidePages(*read.document, pageSetup, insets);
    }
    if (const QString loss = rtfPageSetupLoss(pageSetup); !loss.isEmpty()) {
        read.loss = ReadDocument::Loss::FromDocument;
        read.notes << loss;
    }
    if (!omittedPictures.isEmpty()) {
        read.loss = ReadDocument::Loss::FromDocument;
        read.notes << localizedString(
                          QStringLiteral("These pictures were left out (only PNG and JPEG pictures are read): %1."))
                          .arg(omittedPictures.join(QLatin1String(", ")));
    }
    if (!unreadFiles.isEmpty()) {
        read.loss = ReadDocument::Loss::FromDocument;
        read.notes << localizedString(QStringLiteral("Files that could not be read were left out: %1."))
                          .arg(unreadFiles.join(QLatin1String(", ")));
    }
    if (text->length() > 0) {
        const FlowedText flowed = placeOpenedText(*read.document, *text, insets);
        read.textBox = flowed.boxes.front();
        if (!flowed.complete) {
            read.loss = std::max(read.loss, ReadDocument::Loss::FromPages);
            read.notes << localizedString(QStringLiteral("A line taller than a page kept the text after it from "
                                                         "being placed; it is kept beyond the end of the last box."));
        }
    }
    return read;
}

// Images of a format of ours, and any other the platform's image readers take.
bool isImageFile(const QString &path, FormatReader reader)
{
    return reader == FormatReader::Image
           || QImageReader::supportedImageFormats().contains(QFileInfo(path).suffix().toLower().toLatin1());
}

bool startsWithPdfMagic(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

}   // namespace

std::unique_ptr<VekDocument> makeUntitledDocument()
{
    auto document = std::make_unique<VekDocument>();
    const DocumentShellServices &shell = documentShellServices();
    const Size view = shell.userPrefViewSize();
    const DefaultMargins margins = shell.userDefaultMargins();
    PrintInfo info = document->printInfo();
    info.leftMargin = margins.left;
    info.rightMargin = margins.right;
    info.topMargin = margins.top;
    info.bottomMargin = margins.bottom;
    info.paperSize = {margins.left + view.width + margins.right, margins.top + view.height + margins.bottom};
    info.orientation = PrintInfo::Orientation::Portrait;
    // A custom size carries no paper name; a known preferred paper keeps its own.
    info.paperName = QString();
    const QString paper = shell.userDefaultPaperName();
    for (const Paper &p : builtInPapers())
        if (p.name == paper)
            info.paperName = paper;
    document->setPrintInfo(info);
    document->setDrawAreaSizePerPage(view);
    return document;
}

std::optional<ReadDocument> readDocumentFile(const QString &path, QString *reason, const PasswordQuestions &questions,
                                             ReadPurpose purpose, const SvgPictureResolution &svgPictures,
                                             const SvgFileAccess &svgFiles)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        setReason(reason, localizedString(QStringLiteral("The file does not exist.")));
        return std::nullopt;
    }
    if (!isReadableKindOfFile(path, reason))
        return std::nullopt;
    const std::optional<FileFormat> format = fileFormatOfPath(path);
    const FormatReader reader = format ? fileFormatRow(*format).reader : FormatReader::None;
    // A PDF is known by its first bytes too, unless the name says it is one of our own
    // formats or a drawing.
    switch (reader) {
    case FormatReader::Document: return readVekDocument(path, reason);
    case FormatReader::Predecessor: return readQOMTDocument(path, reason);
    case FormatReader::Svg: return readSVGDocument(path, reason, purpose, svgPictures, svgFiles);
    default: break;
    }
    if (reader == FormatReader::Pdf || startsWithPdfMagic(path))
        return readPDFDocument(path, reason, questions);
    if (reader == FormatReader::RichText)
        return readTextDocument(path, reason, purpose);
    if (isImageFile(path, reader))
        return readImageDocument(path, reason);
    setReason(reason, localizedString(QStringLiteral("Vekanto cannot open files of this kind.")));
    return std::nullopt;
}

std::optional<ReadDocument> readVekDocument(const QString &path, QString *reason)
{
    if (!isReadableKindOfFile(path, reason))
        return std::nullopt;
    auto document = std::make_unique<VekDocument>();
    DocumentError error;
    if (!document->readFromFile(path, &error)) {
        setReason(reason, error.description);
        return std::nullopt;
    }
    // A document without a resolution of its own is drawn and exported at 72 a inch.
    if (document->resolution() < 1)
        document->setResolution(72);
    ReadDocument read;
    noteLeftOut(read, document->readingNotes());
    read.document = std::move(document);
    read.filePath = QFileInfo(path).absoluteFilePath();
    return read;
}

std::optional<ReadDocument> readPDFDocument(const QString &path, QString *reason, const PasswordQuestions &questions)
{
    QByteArray data;
    std::shared_ptr<PdfDocument> pdf = unlockPDF(path, &data, reason, questions);
    if (!pdf)
        return std::nullopt;
    return pdfBackgroundDocument(pdf, data, path);
}

std::optional<ReadDocument> readPDFImageOf(const QString &path, QString *reason)
{
    if (!isReadableKindOfFile(path, reason))
        return std::nullopt;
    // A private folder instead of a fixed name in the shared temporary folder.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("tmpVeKpdfImageOnly.pdf"));
    if (!folder.isValid() || !CreatePDFwoText(copy, path)) {
        setReason(reason, localizedString(QStringLiteral("The text could not be removed from the PDF file.")));
        return std::nullopt;
    }
    QByteArray data;
    if (!readWholeFile(copy, &data, reason))
        return std::nullopt;
    std::shared_ptr<PdfDocument> pdf = openPdfData(data, {}, reason);
    if (!pdf)
        return std::nullopt;
    return pdfBackgroundDocument(pdf, data, path);
}
