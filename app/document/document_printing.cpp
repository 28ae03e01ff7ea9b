// Printing documents with QPrinter.
#include "app/document/document_printing.h"

#include "app/document/dialog_folders.h"
#include "canvas/offscreen_canvas.h"
#include "canvas/paper_pages.h"
#include "canvas/spatial_index.h"
#include "document/vek_document.h"
#include "export/pdf_export.h"
#include "platform/foundation/localized_strings.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/pdf_picture_stand_ins.h"
#include "platform/graphics/pdf_text_spans.h"
#include "platform/pdf/pdf_rewriter.h"
#include "platform/pdf/qt_pdf_finishing.h"
#include "toolkit/ui/plain_text.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

// Draws into an offscreen canvas whose scope lasts the whole call. Every failure returns false
// before the remaining steps, leaving the reason in *error when one is given.
bool printDocumentPages(VekDocument &document, QPrinter &printer, const QString &displayName, QString *error)
{
    OffscreenCanvas canvas(document);
    OffscreenCanvasScope scope(document, canvas);
    const PaperLayout layout = paperLayoutFor(document, false);
    // Full-page mode with the zero margins set below puts the layout's origin at the paper's
    // corner.
    printer.setFullPage(true);
    // The printer gets the paper upright and the orientation, as print dialogs show it.
    const bool landscape = layout.paper.width > layout.paper.height;
    const QSizeF upright = landscape ? QSizeF(layout.paper.height, layout.paper.width)
                                     : QSizeF(layout.paper.width, layout.paper.height);
    printer.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Point),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    const int count = document.numberOfPages();
    int first = 1, last = count;
    // With 10 pages, a range of 3 to 20 prints 3 to 10, a range of 3 to 0 prints 3 to 10, and a
    // range of 12 to 0 prints page 10 only.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, count);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, first, count);
    }

    // Printing to a PDF file: JPEG files keep their own bytes and ligatures their
    // characters, put in once the printer has written the file. A printer gets neither.
    const bool toPdfFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    // Both recorders are always made but are handed to the context only for a PDF file, so for a
    // printer they stay empty.
    const auto pictures = std::make_shared<PdfPictureStandIns>();
    const auto spans = std::make_shared<PdfTextSpans>();
    {
        GraphicsContext context(&printer, GraphicsContext::Output::Printer);
        if (toPdfFile) {
            context.setPdfPictureStandIns(pictures);
            context.setPdfTextSpans(spans);
        }
        // An inactive painter means the printer could not begin painting.
        if (!context.painter()->isActive()) {
            if (error)
                *error = QStringLiteral("The printer cannot be used.");
            return false;
        }
        GraphicsContext::Scope current(context);
        AffineTransform toDevice;
        // Layout units are points, 72 to the inch, so at 600 dpi each point becomes 600 / 72 ≈
        // 8.33 device pixels.
        toDevice.scaleXBy(printer.logicalDpiX() / 72.0, printer.logicalDpiY() / 72.0);
        context.concat(toDevice);
        // The index is refreshed once and shared by every page drawn.
        SpatialIndex index(document);
        index.refresh();
        for (int page = first; page <= last; ++page) {
            // A new page comes only between pages, never before the first.
            if (page > first)
                context.newPage();
            // Each page is drawn within its own saved graphics state.
            GraphicsStateSaver saver(context);
            drawPageOnPaper(document, canvas, layout, page, displayName, &index);
        }
    }
    // Printing to a PDF file: the printer has written it (on ending the painting) with
    // nothing of the document's metadata; it gets the metadata the exported PDF has.
    if (toPdfFile) {
        QFile printed(printer.outputFileName());
        // An unreadable file gives no bytes; opening them below then fails with the rewriter's
        // reason.
        QByteArray bytes = printed.open(QIODevice::ReadOnly) ? printed.readAll() : QByteArray();
        if (!pictures->isEmpty() || !spans->isEmpty()) {
            std::optional<QByteArray> resolved = resolveQtPdfStandIns(bytes, pictures.get(), spans.get());
            if (!resolved) {
                if (error)
                    *error = QStringLiteral("The printed PDF file could not take the pictures and text spans.");
                return false;
            }
            bytes = *std::move(resolved);
        }
        // The bytes, resolved or as printed, are rewritten over the same file with the document's
        // PDF information.
        PdfRewriter file;
        if (!file.openData(bytes)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        file.setInfo(pdfInfoFor(document));
        if (!file.write(printer.outputFileName())) {
            if (error)
                *error = file.errorString();
            return false;
        }
    }
    return true;
}

void printDocumentInteractively(QWidget *parent, VekDocument &document, const QString &displayName)
{
    // Used for both branches: the save panel's PDF file or the printer chosen in the dialog.
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer: print into a PDF file instead.
        const QString title = localizedString(QStringLiteral("Print to PDF"));
        // The suggested name is the display name's complete base name with ".pdf", e.g.
        // "Plan.v2.vek" becomes "Plan.v2.pdf", in the dialog's start folder.
        const QString path = QFileDialog::getSaveFileName(
            parent, title,
            QDir(dialogStartFolder(parent, title))
                .filePath(QFileInfo(displayName).completeBaseName() + QStringLiteral(".pdf")),
            QStringLiteral("PDF (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
        // A cancelled panel returns with nothing printed or said.
        if (path.isEmpty())
            return;
        // The chosen folder is remembered under the panel's title.
        rememberDialogFolder(title, path);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    } else {
        // The dialog starts with every page selected and cannot go beyond the document's page
        // count.
        printer.setFromTo(1, document.numberOfPages());
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, document.numberOfPages());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    QString error;
    // Only a failure is reported, as a warning that carries the reason from printDocumentPages.
    if (!printDocumentPages(document, printer, displayName, &error))
        showPlainMessage(parent, QMessageBox::Warning, localizedString(QStringLiteral("Sorry, failed to print.")),
                         error);
}
