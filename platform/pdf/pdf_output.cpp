// Vector PDF output through QPdfWriter, finished by our own pass or the QPDF passes.
#include "platform/pdf/pdf_output.h"

#include "platform/foundation/output_creation_time.h"

#include "platform/foundation/freed_memory.h"
#include "platform/graphics/cmyk_stand_ins.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/pdf_page_markers.h"
#include "platform/graphics/pdf_picture_stand_ins.h"
#include "platform/graphics/pdf_text_spans.h"
#include "platform/pdf/qt_pdf_finishing.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace {
// One device unit a point: coordinates stay short, and the context makes shadow masks at
// their own resolution.
constexpr int Resolution = 72;
}   // namespace

struct PdfOutput::Private {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<GraphicsContext> context;
    std::shared_ptr<CmykStandIns> standIns;
    std::shared_ptr<PdfPageMarkers> markers = std::make_shared<PdfPageMarkers>();
    std::shared_ptr<PdfPictureStandIns> pictures = std::make_shared<PdfPictureStandIns>();
    std::shared_ptr<PdfTextSpans> spans = std::make_shared<PdfTextSpans>();
    Size pageSize;

    void startContext()
    {
        context = std::make_unique<GraphicsContext>(writer.get(), GraphicsContext::Output::PDF);
        context->saveGraphicsState();   // drawing code restores down to this, never below
        context->setCMYKStandIns(standIns);
        context->setPdfPageMarkers(markers);
        context->setPdfPictureStandIns(pictures);
        context->setPdfTextSpans(spans);
    }
};

PdfOutput::PdfOutput(Size pageSize, bool keepCmyk) : d(std::make_unique<Private>())
{
    d->pageSize = Size{std::max(1.0f, pageSize.width), std::max(1.0f, pageSize.height)};
    d->buffer.open(QIODevice::WriteOnly);
    d->writer = std::make_unique<QPdfWriter>(&d->buffer);
    d->writer->setResolution(Resolution);
    d->writer->setCreator(QStringLiteral("Vekanto"));
    d->writer->setPageLayout(QPageLayout(QPageSize(QSizeF(d->pageSize.width, d->pageSize.height), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (keepCmyk)
        d->standIns = std::make_shared<CmykStandIns>();
    d->startContext();
}

PdfOutput::~PdfOutput() = default;

GraphicsContext &PdfOutput::context()
{
    return *d->context;
}

void PdfOutput::newPage()
{
    if (!d->context)
        return;
    // Back to the page's base state, so nothing of one page's state reaches the next.
    d->context->restoreGraphicsState();
    {
        const LargeBlocksReused reused;   // Qt writes the page out through two 16 MB buffers
        d->context->newPage();
    }
    d->context->saveGraphicsState();
    ++m_pages;
}

QByteArray PdfOutput::finish(QString *error)
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (!d->context)
        return failed(QStringLiteral("the output was finished before"));
    {
        const LargeBlocksReused reused;   // the last page written out
        d->context.reset();
        d->writer.reset();
    }
    d->buffer.close();
    // The writer's page contents are gone; the passes below need room of their own.
    releaseFreedMemory();
    if (d->bytes.isEmpty())
        return failed(QStringLiteral("the PDF writer wrote nothing"));
    if (!d->pictures->isEmpty() || !d->spans->isEmpty() || qtPdfHasGradientSoftMasks(d->bytes)) {
        std::optional<QByteArray> resolved = resolveQtPdfStandIns(d->bytes, d->pictures.get(), d->spans.get());
        if (!resolved)
            return failed(QStringLiteral("the PDF writer's file could not take the pictures and text spans"));
        d->bytes = *std::move(resolved);
    }
    // Qt dates every file; the same drawing gives the same bytes unless a date is fixed.
    if (!m_info.contains(QStringLiteral("CreationDate"))) {
        const std::optional<QDateTime> fixed = fixedCreationTime();
        m_info.insert(QStringLiteral("CreationDate"),
                      fixed ? fixed->toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'")) : QString());
    }
    // Without links, CMYK colours or placed PDF pages, Qt's file needs only what our own
    // finishing does, and the PDF module is never loaded.
    const bool needsRewriter = m_linkPlacer || !m_links.empty() || (d->standIns && !d->standIns->mapping().empty())
                               || !d->markers->isEmpty();
    if (!needsRewriter) {
        if (std::optional<QByteArray> finished = finishQtPdf(d->bytes, d->pageSize.width, d->pageSize.height, m_info))
            return *std::move(finished);
    }

    PdfRewriter rewriter;
    if (!rewriter.openData(d->bytes))
        return failed(rewriter.errorString());
    if (!rewriter.resolveStandIns(d->standIns.get(), d->markers.get()))
        return failed(rewriter.errorString());
    // Qt writes pages in whole points, drawn from the top: the exact size keeps the top.
    if (!rewriter.setPageSizeKeepingTop(d->pageSize.width, d->pageSize.height))
        return failed(rewriter.errorString());
    if (!rewriter.compactContents())
        return failed(rewriter.errorString());
    releaseFreedMemory();
    rewriter.setInfo(m_info);
    if (m_linkPlacer) {
        const QByteArray pages = rewriter.writeToData();
        if (pages.isEmpty())
            return failed(rewriter.errorString());
        const std::vector<PdfLinkAnnotation> placed = m_linkPlacer(pages);
        m_links.insert(m_links.end(), placed.begin(), placed.end());
    }
    if (!rewriter.addLinks(m_links))
        return failed(rewriter.errorString());
    QByteArray result = rewriter.writeToData();
    if (result.isEmpty())
        return failed(rewriter.errorString());
    return result;
}
