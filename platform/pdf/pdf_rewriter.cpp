// Opening, writing and checking PDF files with QPDF.
#include "platform/pdf/pdf_rewriter.h"
#include "platform/pdf/pdf_rewriter_private.h"

#include "platform/foundation/file_writing.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>

#include <sstream>

PdfRewriter::PdfRewriter() : d(std::make_unique<Private>()) {}
PdfRewriter::~PdfRewriter() = default;

// Stores the reason and returns false, so callers can write `return fail(...)`.
bool PdfRewriter::fail(const QString &why)
{
    d->error = why;
    return false;
}

bool PdfRewriter::open(const QString &path, const QByteArray &password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    return openData(file.readAll(), password);
}

bool PdfRewriter::openData(const QByteArray &data, const QByteArray &password)
{
    // A fresh Private drops the previous document, error, open state and encryption choices. The
    // bytes are kept in `data` because QPDF reads the memory file from that buffer rather than a
    // copy.
    d = std::make_unique<Private>();
    d->data = data;
    try {
        d->pdf.setSuppressWarnings(true);
        d->pdf.processMemoryFile("document", d->data.constData(), size_t(d->data.size()),
                                 password.isEmpty() ? nullptr : password.constData());
        // Reading the page tree here makes a broken file fail now, not while writing.
        QPDFPageDocumentHelper(d->pdf).getAllPages();
    } catch (const std::exception &e) {
        return fail(QString::fromStdString(e.what()));
    }
    // Set only once reading succeeded. After a failure isOpen is false and errorString gives
    // QPDF's message.
    d->open = true;
    return true;
}

bool PdfRewriter::isOpen() const
{
    return d->open;
}

QString PdfRewriter::errorString() const
{
    return d->error;
}

int PdfRewriter::pageCount() const
{
    // Zero when no document is open.
    if (!d->open)
        return 0;
    return int(QPDFPageDocumentHelper(d->pdf).getAllPages().size());
}

// Only recorded here; writeToData applies it, and it takes precedence over dropEncryption.
void PdfRewriter::setEncryption(const QByteArray &userPassword, const QByteArray &ownerPassword)
{
    d->encrypt = true;
    d->userPassword = userPassword;
    d->ownerPassword = ownerPassword;
}

void PdfRewriter::dropEncryption()
{
    d->dropEncryption = true;
}

QByteArray PdfRewriter::writeToData(bool packObjects)
{
    if (!d->open)
        return {};
    try {
        QPDFWriter writer(d->pdf);
        writer.setOutputMemory();
        // With packObjects, QPDF builds object streams. Otherwise the input's own arrangement is
        // kept.
        writer.setObjectStreamMode(packObjects ? qpdf_o_generate : qpdf_o_preserve);
        // AES-256 encryption (R6) with every permission allowed, full printing, and the metadata
        // encrypted too. When neither flag is set, QPDF's default keeps the input's encryption.
        if (d->encrypt)
            writer.setR6EncryptionParameters(d->userPassword.constData(), d->ownerPassword.constData(), true, true,
                                             true, true, true, true, qpdf_r3p_full, true);
        else if (d->dropEncryption)
            writer.setPreserveEncryption(false);
        // The file's identifier from its content, not from the time: the same pages give
        // the same bytes (encryption draws its own random keys anyway).
        if (!d->encrypt && (d->dropEncryption || !d->pdf.isEncrypted()))
            writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // The bytes are copied out of QPDF's buffer into the QByteArray.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &e) {
        d->error = QString::fromStdString(e.what());
        return {};
    }
}

bool PdfRewriter::write(const QString &path, bool packObjects)
{
    const QByteArray bytes = writeToData(packObjects);
    // Empty data means writeToData failed and has already stored the reason.
    if (bytes.isEmpty())
        return false;
    QString why;
    // fail runs only when the file could not be written, and returns false with the reason.
    return writeWholeFile(path, bytes, &why) || fail(why);
}

bool checkPdfFile(const QString &path, QString *report)
{
    std::ostringstream out;
    std::ostringstream err;
    // Starts as an error code, so an exception thrown before run finishes makes the check fail.
    int code = QPDFJob::EXIT_ERROR;
    try {
        QPDFJob job;
        std::shared_ptr<QPDFLogger> logger = QPDFLogger::create();
        logger->setOutputStreams(&out, &err);
        job.setLogger(logger);
        const QByteArray file = QFile::encodeName(path);
        // Runs the qpdf command line "--check" on the file, with the path in the local filename
        // encoding and argv ending in a null pointer.
        const char *argv[] = {"qpdf", "--check", file.constData(), nullptr};
        job.initializeFromArgv(argv);
        job.run();
        code = job.getExitCode();
    } catch (const std::exception &e) {
        err << e.what();
    }
    if (report)
        *report = QString::fromStdString(out.str() + err.str());
    // Only exit code 0 passes, so a check that ends with warnings also returns false. The report
    // holds the standard output followed by the error output.
    return code == 0;
}
