// Running Ghostscript's pdfwrite with a PDF/X-3 definition of our own.
#include "export/pdfx_conversion.h"

#include "export/postscript_string.h"
#include "platform/foundation/file_writing.h"
#include "platform/pdf/pdf_rewriter.h"
#include "platform/pdf/to_unicode_map.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// A PostScript string literal of the text's UTF-8 bytes.
QByteArray postScriptString(const QString &text)
{
    return '(' + postScriptStringBody(text.toUtf8()) + ')';
}

// The definition Ghostscript reads before the document: the output intent, whose
// destination profile is embedded from the profile file.
QByteArray pdfxDefinition(const QString &profile)
{
    return "%!\n"
           "% PDF/X-3 output intent for Vekanto's export.\n"
           "/ICCProfile "
           + postScriptString(profile)
           + " def\n"
             "[/_objdef {icc_PDFX} /type /stream /OBJ pdfmark\n"
             "[{icc_PDFX} << /N 4 >> /PUT pdfmark\n"
             "[{icc_PDFX} ICCProfile (r) file /PUT pdfmark\n"
             "[/_objdef {OutputIntent_PDFX} /type /dict /OBJ pdfmark\n"
             "[{OutputIntent_PDFX} <<\n"
             "  /Type /OutputIntent\n"
             "  /S /GTS_PDFX\n"
             "  /OutputCondition (Commercial and specialty printing)\n"
             "  /OutputConditionIdentifier (Custom)\n"
             "  /Info (Ghostscript default CMYK)\n"
             "  /RegistryName (http://www.color.org)\n"
             "  /DestOutputProfile {icc_PDFX}\n"
             ">> /PUT pdfmark\n"
             "[{Catalog} << /OutputIntents [ {OutputIntent_PDFX} ] >> /PUT pdfmark\n";
}

// Read after the document, so that its entries win over the document's own: the title and
// version PDF/X requires.
QByteArray pdfxDocumentInfo(const QString &title)
{
    return "[ /Title " + postScriptString(title.isEmpty() ? QStringLiteral("Untitled") : title)
           + " /GTS_PDFXVersion (PDF/X-3:2002) /DOCINFO pdfmark\n";
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The PDF with its fonts' character maps changed by `change` and written one entry per code;
// nothing when the file cannot be read or written.
std::optional<QByteArray> withToUnicodeMapsChanged(const QByteArray &pdf,
                                                   const std::function<void(std::vector<ToUnicodeMap> &)> &change)
{
    PdfRewriter file;
    if (!file.openData(pdf) || !file.rewriteToUnicodeMaps(change))
        return std::nullopt;
    QByteArray written = file.writeToData();
    if (written.isEmpty())
        return std::nullopt;
    return written;
}

}   // namespace

QString pdfxOutputIntentProfile()
{
    return QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
}

bool convertToPdfX3(const QByteArray &pdf, const QString &path, int flattenResolution, const QString &title,
                    QString *error)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return fail(error, QStringLiteral("PDF/X-3 needs Ghostscript (the program \"gs\"), which is not installed."));
    const QString profile = pdfxOutputIntentProfile();
    if (!QFileInfo::exists(profile))
        return fail(error, QStringLiteral("The output-intent profile %1 is missing.").arg(profile));

    QTemporaryDir work;
    if (!work.isValid())
        return fail(error, work.errorString());
    const QString input = work.filePath(QStringLiteral("in.pdf"));
    const QString definition = work.filePath(QStringLiteral("pdfx.ps"));
    const QString information = work.filePath(QStringLiteral("info.ps"));
    const QString output = work.filePath(QStringLiteral("out.pdf"));
    auto writeFile = [](const QString &name, const QByteArray &bytes) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    LongUnicodeTexts standIns;
    // Ghostscript 10.0 garbles a map's texts of more than one unit (a ligature's letters) and
    // copies single units faithfully: it gets each long text as a stand-in of one unit, put
    // back in the file it writes. A file that cannot be read goes to it as it is.
    const std::optional<QByteArray> prepared = withToUnicodeMapsChanged(
        pdf, [&](std::vector<ToUnicodeMap> &maps) { standIns = LongUnicodeTexts::standIn(maps); });
    if (!writeFile(input, prepared ? *prepared : pdf) || !writeFile(definition, pdfxDefinition(profile))
        || !writeFile(information, pdfxDocumentInfo(title)))
        return fail(error, QStringLiteral("The temporary files for Ghostscript cannot be written."));

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        gs, {QStringLiteral("-dPDFX=true"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
             QStringLiteral("-dSAFER"), QStringLiteral("-dQUIET"), QStringLiteral("-sDEVICE=pdfwrite"),
             QStringLiteral("-dCompatibilityLevel=1.3"), QStringLiteral("-sColorConversionStrategy=CMYK"),
             QStringLiteral("-sProcessColorModel=DeviceCMYK"), QStringLiteral("-dHaveTransparency=false"),
             // Pictures keep their pixels: deflated when their colours change, JPEG
             // files that need no change as they are, nothing scaled down.
             QStringLiteral("-dAutoFilterColorImages=false"), QStringLiteral("-dAutoFilterGrayImages=false"),
             QStringLiteral("-dColorImageFilter=/FlateEncode"), QStringLiteral("-dGrayImageFilter=/FlateEncode"),
             QStringLiteral("-dDownsampleColorImages=false"), QStringLiteral("-dDownsampleGrayImages=false"),
             QStringLiteral("-dDownsampleMonoImages=false"), QStringLiteral("-dPassThroughJPEGImages=true"),
             QStringLiteral("-r%1").arg(std::clamp(flattenResolution, 10, 2400)),
             QStringLiteral("--permit-file-read=%1").arg(profile), QStringLiteral("-sOutputICCProfile=%1").arg(profile),
             QStringLiteral("-sOutputFile=%1").arg(output), definition, input, information});
    if (!process.waitForStarted())
        return fail(error, QStringLiteral("Ghostscript could not be started: %1").arg(process.errorString()));
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return fail(error, QStringLiteral("Ghostscript did not finish within five minutes."));
    }
    QFile result(output);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !result.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Ghostscript could not make PDF/X-3: %1")
                               .arg(QString::fromLocal8Bit(process.readAll()).trimmed()));
    QByteArray written = result.readAll();
    if (!standIns.isEmpty()) {
        const std::optional<QByteArray> restored = withToUnicodeMapsChanged(
            written, [&](std::vector<ToUnicodeMap> &maps) { standIns.restore(maps); });
        if (!restored)
            return fail(error, QStringLiteral("The text of the PDF/X-3 file Ghostscript wrote cannot be completed."));
        written = *restored;
    }
    return writeWholeFile(path, written, error, FileSync::Cached);
}
