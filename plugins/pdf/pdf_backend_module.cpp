// libVekantoPdf.so: the real PDF classes behind the table that lazy_pdf.cpp calls through.
#include "plugins/pdf/pdf_backend.h"

#include <new>

namespace {

// Aggregate initialisation fills PdfBackend's members in declaration order, so every entry must
// keep the position of its member; adding, removing or moving one there needs the same change
// here. The captureless lambdas wrap member functions as free callables that take the object
// first. The rewriter pair builds a PdfRewriter by placement new in storage the caller provides
// and ends it with an explicit destructor call, so the caller owns that memory and must run the
// second entry once for each object the first made.
const PdfBackend backend = {
    PdfDocument::open,
    PdfDocument::openData,
    PdfDocument::needsPassword,
    [](const PdfDocument &d) { return d.pageCount(); },
    [](const PdfDocument &d, int page, PdfBox box) { return d.boundsForBox(page, box); },
    [](const PdfDocument &d, int page) { return d.rotation(page); },
    [](const PdfDocument &d, int page) { return d.pageSize(page); },
    [](const PdfDocument &d, int page, double dpi) { return d.renderPage(page, dpi); },
    [](const PdfDocument &d, int page, QPainter &painter, const QRectF &target) { d.drawPage(page, painter, target); },
    [](const PdfDocument &d, int page) { return d.pageText(page); },
    [](const PdfDocument &d, int page) { return d.pageHasCharacters(page); },
    [](const PdfDocument &d, const QString &text, int from) { return d.findText(text, from); },
    [](const PdfDocument &d, const QString &text, const PdfTextMatch &previous) {
        // The search position travels in the PdfTextMatch the caller passes back, as the document
        // is taken as const.
        return d.findTextAfter(text, previous);
    },
    [](const PdfDocument &d, const QString &key) { return d.info(key); },
    [](const PdfDocument &d) -> const QByteArray & { return d.data(); },
    [](const PdfDocument &d) -> const QByteArray & { return d.password(); },

    [](PdfRewriter *storage) { new (storage) PdfRewriter(); },
    [](PdfRewriter *r) { r->~PdfRewriter(); },
    [](PdfRewriter &r, const QString &path, const QByteArray &password) { return r.open(path, password); },
    [](PdfRewriter &r, const QByteArray &data, const QByteArray &password) { return r.openData(data, password); },
    [](const PdfRewriter &r) { return r.isOpen(); },
    [](const PdfRewriter &r) { return r.errorString(); },
    [](const PdfRewriter &r) { return r.pageCount(); },
    [](PdfRewriter &r) { return r.removeText(); },
    [](PdfRewriter &r, const std::vector<int> &pageMap, double width, double height) {
        // Rewriter entries take a non-const PdfRewriter, as these calls change it.
        return r.arrangePages(pageMap, width, height);
    },
    [](PdfRewriter &r, const QByteArray &other) { return r.appendPagesOf(other); },
    [](PdfRewriter &r, const CmykStandIns *standIns, const PdfPageMarkers *markers) {
        // Both pointers are forwarded as given, null included.
        return r.resolveStandIns(standIns, markers);
    },
    [](PdfRewriter &r) { return r.compactContents(); },
    [](PdfRewriter &r, double width, double height) { return r.setPageSizeKeepingTop(width, height); },
    [](PdfRewriter &r, const QMap<QString, QString> &entries) { r.setInfo(entries); },
    [](PdfRewriter &r, const std::vector<PdfLinkAnnotation> &links) { return r.addLinks(links); },
    [](PdfRewriter &r, const std::function<void(std::vector<ToUnicodeMap> &)> &change) {
        // This lambda forwards the callback by reference without copying it.
        return r.rewriteToUnicodeMaps(change);
    },
    [](PdfRewriter &r, const QByteArray &user, const QByteArray &owner) { r.setEncryption(user, owner); },
    [](PdfRewriter &r) { r.dropEncryption(); },
    [](PdfRewriter &r, bool pack) { return r.writeToData(pack); },
    [](PdfRewriter &r, const QString &path, bool pack) { return r.write(path, pack); },
    checkPdfFile,
};

}   // namespace

// The loader calls the entry through the one type every module's entry has.
extern "C" __attribute__((visibility("default"))) const void *vekPdfBackend()
{
    // The table has static storage, so the returned pointer stays valid until the library is
    // unloaded, and extern "C" keeps the symbol name unmangled for lookup by name.
    return &backend;
}
