// The PDF code (Poppler and QPDF, and the two dozen libraries they bring) as a module that
// the plug-ins and their hosts load only when a document has PDF in it. Loading those
// libraries costs a host a fifth of a small document's thumbnail, and most documents have no
// background PDF.
//
// The module (libVekantoPdf.so) holds the real PdfDocument and PdfRewriter; the programs
// that load it are linked with lazy_pdf.cpp in their place, whose members hand each call to
// the module through this table. Every PdfDocument is made by the module, and every
// PdfRewriter's state is made and freed there, so the objects the two sides pass each other
// are always the module's.
#pragma once

#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_rewriter.h"

struct PdfBackend {
    std::shared_ptr<PdfDocument> (*open)(const QString &path, const QByteArray &password, QString *error);
    std::shared_ptr<PdfDocument> (*openData)(const QByteArray &data, const QByteArray &password, QString *error);
    bool (*needsPassword)(const QByteArray &data);
    int (*pageCount)(const PdfDocument &document);
    Rect (*boundsForBox)(const PdfDocument &document, int page, PdfBox box);
    int (*rotation)(const PdfDocument &document, int page);
    Size (*pageSize)(const PdfDocument &document, int page);
    QImage (*renderPage)(const PdfDocument &document, int page, double dpi);
    void (*drawPage)(const PdfDocument &document, int page, QPainter &painter, const QRectF &target);
    QString (*pageText)(const PdfDocument &document, int page);
    bool (*pageHasCharacters)(const PdfDocument &document, int page);
    std::optional<PdfTextMatch> (*findText)(const PdfDocument &document, const QString &text, int fromPage);
    std::optional<PdfTextMatch> (*findTextAfter)(const PdfDocument &document, const QString &text,
                                                 const PdfTextMatch &previous);
    QString (*info)(const PdfDocument &document, const QString &key);
    const QByteArray &(*data)(const PdfDocument &document);
    const QByteArray &(*password)(const PdfDocument &document);

    // Constructs a rewriter in the storage given, and destroys one.
    void (*constructRewriter)(PdfRewriter *storage);
    void (*destroyRewriter)(PdfRewriter *rewriter);
    bool (*openFile)(PdfRewriter &rewriter, const QString &path, const QByteArray &password);
    bool (*openFileData)(PdfRewriter &rewriter, const QByteArray &data, const QByteArray &password);
    bool (*isOpen)(const PdfRewriter &rewriter);
    QString (*errorString)(const PdfRewriter &rewriter);
    int (*rewriterPageCount)(const PdfRewriter &rewriter);
    bool (*removeText)(PdfRewriter &rewriter);
    bool (*arrangePages)(PdfRewriter &rewriter, const std::vector<int> &pageMap, double blankWidth, double blankHeight);
    bool (*appendPagesOf)(PdfRewriter &rewriter, const QByteArray &otherPdf);
    bool (*resolveStandIns)(PdfRewriter &rewriter, const CmykStandIns *standIns, const PdfPageMarkers *markers);
    bool (*compactContents)(PdfRewriter &rewriter);
    bool (*setPageSizeKeepingTop)(PdfRewriter &rewriter, double width, double height);
    void (*setInfo)(PdfRewriter &rewriter, const QMap<QString, QString> &entries);
    bool (*addLinks)(PdfRewriter &rewriter, const std::vector<PdfLinkAnnotation> &links);
    bool (*rewriteToUnicodeMaps)(PdfRewriter &rewriter, const std::function<void(std::vector<ToUnicodeMap> &)> &change);
    void (*setEncryption)(PdfRewriter &rewriter, const QByteArray &userPassword, const QByteArray &ownerPassword);
    void (*dropEncryption)(PdfRewriter &rewriter);
    QByteArray (*writeToData)(PdfRewriter &rewriter, bool packObjects);
    bool (*write)(PdfRewriter &rewriter, const QString &path, bool packObjects);
    bool (*checkPdfFile)(const QString &path, QString *report);
};

// The module's one export: its table.
#define VEK_PDF_BACKEND_SYMBOL "vekPdfBackend"
