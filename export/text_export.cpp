// Collecting and writing the text of a document.
#include "export/text_export.h"

#include "canvas/stacking_order.h"
#include "document/vek_document.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/file_writing.h"
#include "platform/foundation/output_creation_time.h"
#include "platform/pdf/pdf_document.h"
#include "platform/text/rtf.h"
#include "toolkit/color_shows.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

// Joins the text of every page, one line feed between pages. A PDF whose pages give only white
// space counts as having no text, so callers add no separator for it.
std::optional<QString> backgroundPdfText(VekDocument &document)
{
    const auto &pdf = document.backgroundPDF();
    if (!pdf || document.bgPDFPages().empty())
        return std::nullopt;
    QStringList pages;
    for (int page = 0; page < pdf->pageCount(); ++page)
        pages.append(pdf->pageText(page));
    const QString text = pages.join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

namespace {

// A text box's text, a table's cells or the text laid along a path; nothing for the rest.
std::optional<AttributedString> textOfObject(const VekObject &object)
{
    // The checks run in this order and the first matching kind wins; any other object kind yields
    // nothing and documentText skips it.
    if (auto *box = dynamic_cast<const VekObjText *>(&object))
        return box->contents().text();
    if (auto *table = dynamic_cast<const VekObjGrid *>(&object))
        return table->tableToString();
    if (auto *path = dynamic_cast<const VekObjPath *>(&object))
        return path->attStringForPath();
    return std::nullopt;
}

}   // namespace

AttributedString documentText(VekDocument &document, bool addBackgroundPdfText)
{
    std::vector<std::shared_ptr<VekObject>> objects = document.objects();
    sortObjectsByKey(objects, QStringLiteral("tcPosY"));
    AttributedString text;
    for (const auto &object : objects) {
        const std::optional<AttributedString> piece = textOfObject(*object);
        // Empty pieces are dropped before the separator test, so they never produce a doubled line
        // feed.
        if (!piece || piece->isEmpty())
            continue;
        // A box ended by a box break is apart from the next piece already.
        if (!text.isEmpty() && text.string().back() != BoxBreakCharacter)
            text.append(AttributedString(QStringLiteral("\n"), piece->attributesAt(0)));
        // The separator line feed added just before takes the attributes of this piece's first
        // character, so it is styled like the text it introduces.
        text.append(*piece);
    }
    if (addBackgroundPdfText) {
        if (const std::optional<QString> pdfText = backgroundPdfText(document)) {
            // The PDF text is plain, so it and its line feed carry default attributes. It is
            // separated even when the document text is empty, which leaves a leading line feed.
            text.append(AttributedString(QStringLiteral("\n")));
            text.append(AttributedString(*pdfText));
        }
    }
    return text;
}

RtfDocumentAttributes currentDocumentAttributes(VekDocument &document)
{
    RtfDocumentAttributes attributes;
    attributes.title = document.title();
    attributes.author = document.author();
    attributes.subject = document.subject();
    attributes.copyright = document.copyright();
    const PropertyList metadata = document.documentMetaData();
    attributes.keywords = metadata.value(QStringLiteral("NSKeywordsDocumentAttribute")).stringListValue();
    const PrintInfo &print = document.printInfo();
    attributes.paperSize = print.orientedPaperSize();
    attributes.leftMargin = print.leftMargin;
    attributes.rightMargin = print.rightMargin;
    attributes.topMargin = print.topMargin;
    attributes.bottomMargin = print.bottomMargin;
    const Size page = document.drawAreaSizePerPage();
    // The view covers all pages stacked vertically: a 612 × 792 page area over 3 pages gives 612 ×
    // 2376.
    attributes.viewSize = Size(page.width, page.height * float(document.numberOfPages()));
    const Color background = document.backgroundColor();
    if (colorShows(background.alphaComponent()))
        attributes.backgroundColor = background;
    // A fixed creation time, when one is provided, replaces the clock, so the output then does not
    // depend on when it was made.
    attributes.creationTime = fixedCreationTime().value_or(QDateTime::currentDateTime());
    return attributes;
}

std::optional<QByteArray> encodedText(const QString &text, const QByteArray &encoding)
{
    iconv_t converter = iconv_open(encoding.constData(), "UTF-8");
    if (converter == iconv_t(-1))
        return std::nullopt;
    QByteArray utf8 = text.toUtf8();
    // Room for four output bytes per UTF-8 byte, plus 16 for any closing shift sequence.
    QByteArray out(utf8.size() * 4 + 16, '\0');
    char *in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char *to = out.data();
    size_t toLeft = size_t(out.size());
    // The second call, with no input, writes what returns a stateful encoding such as ISO-2022-JP
    // to its initial state. Either call failing, for instance on a character the encoding lacks,
    // rejects the whole text.
    const bool ok = iconv(converter, &in, &inLeft, &to, &toLeft) != size_t(-1)
                    && iconv(converter, nullptr, nullptr, &to, &toLeft) != size_t(-1);
    iconv_close(converter);
    if (!ok)
        return std::nullopt;
    // toLeft is the unused tail of the buffer. "é" is 2 UTF-8 bytes, giving a 24-byte buffer;
    // ISO-8859-1 writes 1 byte and leaves 23, so the result is cut to 1.
    out.resize(out.size() - qsizetype(toLeft));
    return out;
}

TextExportResult saveTextAs(VekDocument &document, const QString &path, bool rtf, bool addBackgroundPdfText,
                            const QByteArray &encoding, QString *error)
{
    const AttributedString text = documentText(document, addBackgroundPdfText);
    // Text made only of white space, such as separator line feeds alone, is reported as NoText and
    // no file is written.
    if (text.string().trimmed().isEmpty())
        return TextExportResult::NoText;
    QByteArray bytes;
    if (rtf) {
        bytes = RTFFromRange(text, {0, text.length()}, currentDocumentAttributes(document));
    } else if (std::optional<QByteArray> encoded = encodedText(
                   QString(text.string()).replace(QChar(BoxBreakCharacter), u'\n'), encoding)) {
        // The plain text was built from a copy, since QString::replace changes its own string,
        // with every box break made a line feed before encoding.
        bytes = *encoded;
    } else {
        if (error)
            *error =
                QStringLiteral("The text cannot be written in the encoding %1.").arg(QString::fromLatin1(encoding));
        // A failed encoding returns before any file is touched, so an existing file at the path
        // stays as it was.
        return TextExportResult::Failed;
    }
    return writeWholeFile(path, bytes, error, FileSync::Cached) ? TextExportResult::Saved : TextExportResult::Failed;
}
