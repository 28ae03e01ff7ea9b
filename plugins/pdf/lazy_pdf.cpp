// PdfDocument and PdfRewriter for programs that load the PDF code only when they use it
// (pdf_backend.h): each member hands the call to the module, which is loaded on the first
// call. Without the module, opening fails with the reason and a rewriter does nothing.
#include "plugins/pdf/pdf_backend.h"

#include "plugins/lazy_module.h"

#include <new>

// This side never holds a rewriter's state: the module makes and frees it. The type is
// complete here only because the rewriter's pointer to it is destroyed here (always empty).
struct PdfRewriter::Private {};

namespace {

// The module is loaded once, on the first call from any member, and the result (table or error) is
// kept for the rest of the process; a failed load is not tried again. C++ makes the first
// initialisation of this static happen once even when threads race to it.
const LoadedModule &module()
{
    static const LoadedModule loaded = loadModuleBesideThisCode(QStringLiteral("libVekantoPdf.so"),
                                                                VEK_PDF_BACKEND_SYMBOL, QStringLiteral("PDF support"));
    return loaded;
}

const PdfBackend *backend()
{
    // Null when the module failed to load or its entry answered null; every caller below tests for
    // that except PdfDocument's instance members.
    return static_cast<const PdfBackend *>(module().table);
}

}   // namespace

// ---- PdfDocument: only the module makes one, so a document's calls find it loaded ----

std::shared_ptr<PdfDocument> PdfDocument::open(const QString &path, const QByteArray &password, QString *error)
{
    if (backend())
        return backend()->open(path, password, error);
    if (error)
        *error = module().error;
    return nullptr;
}

std::shared_ptr<PdfDocument> PdfDocument::openData(const QByteArray &data, const QByteArray &password, QString *error)
{
    if (backend())
        return backend()->openData(data, password, error);
    if (error)
        *error = module().error;
    return nullptr;
}

// Without the module, false is answered, just as for data that needs no password.
bool PdfDocument::needsPassword(const QByteArray &data)
{
    return backend() && backend()->needsPassword(data);
}

// These members test nothing: a PdfDocument exists only after open or openData answered one from
// the module, so backend() is already non-null here.
int PdfDocument::pageCount() const
{
    return backend()->pageCount(*this);
}
Rect PdfDocument::boundsForBox(int page, PdfBox box) const
{
    return backend()->boundsForBox(*this, page, box);
}
int PdfDocument::rotation(int page) const
{
    return backend()->rotation(*this, page);
}
Size PdfDocument::pageSize(int page) const
{
    return backend()->pageSize(*this, page);
}
QImage PdfDocument::renderPage(int page, double dpi) const
{
    return backend()->renderPage(*this, page, dpi);
}
void PdfDocument::drawPage(int page, QPainter &painter, const QRectF &target) const
{
    backend()->drawPage(*this, page, painter, target);
}
QString PdfDocument::pageText(int page) const
{
    return backend()->pageText(*this, page);
}
bool PdfDocument::pageHasCharacters(int page) const
{
    return backend()->pageHasCharacters(*this, page);
}
std::optional<PdfTextMatch> PdfDocument::findText(const QString &text, int fromPage) const
{
    return backend()->findText(*this, text, fromPage);
}
std::optional<PdfTextMatch> PdfDocument::findTextAfter(const QString &text, const PdfTextMatch &previous) const
{
    return backend()->findTextAfter(*this, text, previous);
}
QString PdfDocument::info(const QString &key) const
{
    return backend()->info(*this, key);
}
const QByteArray &PdfDocument::data() const
{
    return backend()->data(*this);
}
const QByteArray &PdfDocument::password() const
{
    return backend()->password(*this);
}

// ---- PdfRewriter: its state is made in the module, or stays empty without it ----

PdfRewriter::PdfRewriter()
{
    // The module constructs its rewriter in this object's storage, state included; without the
    // module, d keeps its default empty value.
    if (backend())
        backend()->constructRewriter(this);
}

PdfRewriter::~PdfRewriter()
{
    // destroyRewriter destroys, in the module, the rewriter it built in this storage, d included;
    // placing a fresh empty pointer in d afterwards gives the member destruction that still
    // follows a live, empty object, so the empty Private above is never asked to free the module's
    // state.
    if (backend()) {
        backend()->destroyRewriter(this);
        new (&d) std::unique_ptr<Private>();   // what this destructor still destroys: nothing
    }
}

// Without the module each rewriter call answers false, 0 or an empty byte array, or does nothing,
// so a caller sees a failed step rather than a crash, and errorString then gives the load error.
bool PdfRewriter::open(const QString &path, const QByteArray &password)
{
    return backend() && backend()->openFile(*this, path, password);
}

bool PdfRewriter::openData(const QByteArray &data, const QByteArray &password)
{
    return backend() && backend()->openFileData(*this, data, password);
}

bool PdfRewriter::isOpen() const
{
    return backend() && backend()->isOpen(*this);
}
QString PdfRewriter::errorString() const
{
    // Without the module the reason is the load error, such as the loader's message for the path
    // it tried.
    return backend() ? backend()->errorString(*this) : module().error;
}
int PdfRewriter::pageCount() const
{
    return backend() ? backend()->rewriterPageCount(*this) : 0;
}
bool PdfRewriter::removeText()
{
    return backend() && backend()->removeText(*this);
}
bool PdfRewriter::arrangePages(const std::vector<int> &pageMap, double blankWidth, double blankHeight)
{
    return backend() && backend()->arrangePages(*this, pageMap, blankWidth, blankHeight);
}
bool PdfRewriter::appendPagesOf(const QByteArray &otherPdf)
{
    return backend() && backend()->appendPagesOf(*this, otherPdf);
}
bool PdfRewriter::resolveStandIns(const CmykStandIns *standIns, const PdfPageMarkers *markers)
{
    return backend() && backend()->resolveStandIns(*this, standIns, markers);
}
bool PdfRewriter::compactContents()
{
    return backend() && backend()->compactContents(*this);
}
bool PdfRewriter::setPageSizeKeepingTop(double width, double height)
{
    return backend() && backend()->setPageSizeKeepingTop(*this, width, height);
}
void PdfRewriter::setInfo(const QMap<QString, QString> &entries)
{
    if (backend())
        backend()->setInfo(*this, entries);
}
bool PdfRewriter::addLinks(const std::vector<PdfLinkAnnotation> &links)
{
    return backend() && backend()->addLinks(*this, links);
}
bool PdfRewriter::rewriteToUnicodeMaps(const std::function<void(std::vector<ToUnicodeMap> &)> &change)
{
    return backend() && backend()->rewriteToUnicodeMaps(*this, change);
}
void PdfRewriter::setEncryption(const QByteArray &userPassword, const QByteArray &ownerPassword)
{
    if (backend())
        backend()->setEncryption(*this, userPassword, ownerPassword);
}
void PdfRewriter::dropEncryption()
{
    if (backend())
        backend()->dropEncryption(*this);
}
QByteArray PdfRewriter::writeToData(bool packObjects)
{
    return backend() ? backend()->writeToData(*this, packObjects) : QByteArray();
}
bool PdfRewriter::write(const QString &path, bool packObjects)
{
    return backend() && backend()->write(*this, path, packObjects);
}

// Without the module the report is the load error and the answer false, so no file is called good
// unless the module checked it.
bool checkPdfFile(const QString &path, QString *report)
{
    if (backend())
        return backend()->checkPdfFile(path, report);
    if (report)
        *report = module().error;
    return false;
}
