// finishQtPdf and resolveQtPdfStandIns: Qt's PDF rewritten by copying it object by object.
// This needs no PDF library: a plain export, JPEG files and ligatures included, then never
// loads the PDF module (Poppler, QPDF and the libraries they bring), which was most of a
// small export's memory.
#include "platform/pdf/qt_pdf_finishing.h"

#include "platform/foundation/c_locale.h"
#include "platform/graphics/pdf_picture_stand_ins.h"
#include "platform/pdf/pdf_content_compaction.h"
#include "platform/pdf/pdf_group_resolution.h"
#include "platform/pdf/pdf_image_objects.h"
#include "platform/pdf/pdf_text_span_resolution.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return isBlank(c) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// Reads the text between items: blanks only (Qt writes no comments inside objects).
void skipBlanks(QByteArrayView text, qsizetype &at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
}

std::optional<long long> readInteger(QByteArrayView text, qsizetype &at)
{
    skipBlanks(text, at);
    const qsizetype begin = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at == begin || at - begin > 15)
        return std::nullopt;
    return text.sliced(begin, at - begin).toLongLong();
}

// The object that `key` refers to in a dictionary's text ("/Key N 0 R").
std::optional<int> referenceAfter(QByteArrayView dict, QByteArrayView key)
{
    qsizetype at = dict.indexOf(key);
    if (at < 0)
        return std::nullopt;
    at += key.size();
    const auto number = readInteger(dict, at);
    const auto generation = readInteger(dict, at);
    skipBlanks(dict, at);
    if (!number || generation != 0 || at >= dict.size() || dict[at] != 'R' || *number > 1 << 24)
        return std::nullopt;
    return int(*number);
}

// Whether the dictionary has `key` with the name `value` as a whole word.
bool hasName(QByteArrayView dict, QByteArrayView key, QByteArrayView value)
{
    qsizetype at = dict.indexOf(key);
    if (at < 0)
        return false;
    at += key.size();
    skipBlanks(dict, at);
    const qsizetype end = at + value.size();
    return dict.sliced(at).startsWith(value) && (end == dict.size() || isDelimiter(dict[end]));
}

// The reals in PDF form: up to four decimals, no trailing zeros.
QByteArray pdfNumber(double value)
{
    return formatFixedTrimmed(value, 4);
}

// A text value: a literal string when it is printable ASCII, else UTF-16 with its mark.
QByteArray pdfText(const QString &value)
{
    const bool ascii = std::all_of(value.begin(), value.end(),
                                   [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    if (!ascii) {
        QByteArray hex = "<FEFF";
        for (QChar c : value)
            hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
        return hex + '>';
    }
    QByteArray literal = "(";
    for (QChar c : value) {
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\\'))
            literal += '\\';
        literal += char(c.unicode());
    }
    return literal + ')';
}

// The end of the literal string that begins at `at` ('('), after its ')'; -1 if it has none.
qsizetype literalStringEnd(QByteArrayView text, qsizetype at)
{
    int depth = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '(')
            ++depth;
        else if (text[at] == ')' && --depth == 0)
            return at + 1;
    }
    return -1;
}

// A dictionary of keys with simple values (strings, names, numbers) in the order written.
using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

std::optional<Entries> simpleEntries(QByteArrayView dict)
{
    qsizetype at = dict.indexOf("<<");
    const qsizetype end = dict.lastIndexOf(">>");
    if (at < 0 || end < at)
        return std::nullopt;
    at += 2;
    Entries entries;
    for (;;) {
        skipBlanks(dict, at);
        if (at >= end)
            return entries;
        if (dict[at] != '/')
            return std::nullopt;
        const qsizetype keyBegin = at++;
        while (at < end && !isDelimiter(dict[at]))
            ++at;
        const QByteArray key = dict.sliced(keyBegin, at - keyBegin).toByteArray();
        skipBlanks(dict, at);
        const qsizetype valueBegin = at;
        if (at < end && dict[at] == '(') {
            at = literalStringEnd(dict, at);
            if (at < 0 || at > end)
                return std::nullopt;
        } else {
            if (at < end && dict[at] == '/')
                ++at;
            while (at < end && !isDelimiter(dict[at]))
                ++at;
            if (at == valueBegin)
                return std::nullopt;
        }
        entries.emplace_back(key, dict.sliced(valueBegin, at - valueBegin).toByteArray());
    }
}

// One object of the file: its number and the bytes from "N 0 obj" up to the next object.
struct ObjectSpan {
    int number = 0;
    qsizetype begin = 0, end = 0;
};

struct QtFile {
    std::vector<ObjectSpan> objects;   // in the order of the file
    std::map<int, ObjectSpan> byNumber;
    qsizetype size = 0;   // the cross-reference table's /Size
    qsizetype xref = 0;
    int root = 0, info = 0;
};

// The objects as the cross-reference table places them: one section from object 0, every
// object in use, and a trailer naming the catalogue and the information dictionary.
std::optional<QtFile> readQtFile(QByteArrayView pdf)
{
    QtFile file;
    qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0)
        return std::nullopt;
    at += 9;
    const auto xref = readInteger(pdf, at);
    if (!xref || *xref >= pdf.size() || !pdf.sliced(*xref).startsWith("xref"))
        return std::nullopt;
    file.xref = *xref;
    at = *xref + 4;
    const auto first = readInteger(pdf, at);
    const auto count = readInteger(pdf, at);
    if (first != 0 || !count || *count < 2 || *count > 1 << 24)
        return std::nullopt;
    file.size = *count;
    for (int number = 0; number < *count; ++number) {
        const auto offset = readInteger(pdf, at);
        const auto generation = readInteger(pdf, at);
        skipBlanks(pdf, at);
        if (!offset || !generation || at >= pdf.size() || pdf[at] != (number == 0 ? 'f' : 'n') || *offset >= *xref)
            return std::nullopt;
        ++at;
        if (number > 0)
            file.objects.push_back({number, *offset, 0});
    }
    skipBlanks(pdf, at);
    if (!pdf.sliced(at).startsWith("trailer"))
        return std::nullopt;
    const QByteArrayView trailer = pdf.sliced(at, pdf.lastIndexOf("startxref") - at);
    const auto root = referenceAfter(trailer, "/Root");
    const auto info = referenceAfter(trailer, "/Info");
    if (!root || !info || trailer.contains("/Encrypt") || trailer.contains("/Prev"))
        return std::nullopt;
    file.root = *root;
    file.info = *info;
    std::sort(file.objects.begin(), file.objects.end(),
              [](const ObjectSpan &a, const ObjectSpan &b) { return a.begin < b.begin; });
    for (size_t i = 0; i < file.objects.size(); ++i) {
        ObjectSpan &object = file.objects[i];
        object.end = i + 1 < file.objects.size() ? file.objects[i + 1].begin : file.xref;
        qsizetype inside = object.begin;
        const auto number = readInteger(pdf, inside);
        const auto generation = readInteger(pdf, inside);
        skipBlanks(pdf, inside);
        if (number != object.number || generation != 0 || !pdf.sliced(inside).startsWith("obj"))
            return std::nullopt;
        file.byNumber[object.number] = object;
    }
    return file;
}

QByteArrayView objectText(QByteArrayView pdf, const ObjectSpan &object)
{
    return pdf.sliced(object.begin, object.end - object.begin);
}

// The dictionary part of an object: from after "obj" to its "stream" or its end.
QByteArrayView dictionaryOf(QByteArrayView object)
{
    const qsizetype begin = object.indexOf("obj") + 3;
    const qsizetype stream = object.indexOf("stream", begin);
    return object.sliced(begin, (stream < 0 ? object.size() : stream) - begin);
}

// A stream Qt wrote: its data, deflated or as it is, and the object holding its length, if
// the length is one of its own (0 when it is written in the dictionary).
struct ContentStream {
    QByteArrayView data;
    int lengthObject = 0;
};

enum class StreamData { Deflated, Plain };

std::optional<ContentStream> streamOf(QByteArrayView pdf, const ObjectSpan &object,
                                      const std::map<int, ObjectSpan> &byNumber, StreamData form = StreamData::Deflated)
{
    const QByteArrayView text = objectText(pdf, object);
    const QByteArrayView dict = dictionaryOf(text);
    if (form == StreamData::Deflated ? !hasName(dict, "/Filter", "/FlateDecode") || dict.contains("/DecodeParms")
                                     : dict.contains("/Filter"))
        return std::nullopt;
    ContentStream stream;
    qsizetype at = dict.indexOf("/Length");
    if (at < 0)
        return std::nullopt;
    at += 7;
    std::optional<long long> length = readInteger(dict, at);
    if (const auto reference = referenceAfter(dict, "/Length")) {
        const auto found = byNumber.find(*reference);
        if (found == byNumber.end())
            return std::nullopt;
        const QByteArrayView lengthText = pdf.sliced(found->second.begin, found->second.end - found->second.begin);
        qsizetype inside = lengthText.indexOf("obj") + 3;
        length = readInteger(lengthText, inside);
        stream.lengthObject = *reference;
    }
    qsizetype dataBegin = object.begin + (dict.data() - text.data()) + dict.size() + 6;   // after "stream"
    if (dataBegin < pdf.size() && pdf[dataBegin] == '\r')
        ++dataBegin;
    if (dataBegin >= pdf.size() || pdf[dataBegin] != '\n' || !length || dataBegin + 1 + *length > object.end)
        return std::nullopt;
    stream.data = pdf.sliced(dataBegin + 1, *length);
    return stream;
}

// Deflated data unpacked whole; nothing when it does not unpack.
std::optional<std::string> inflated(QByteArrayView packed)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = uInt(packed.size());
    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        const size_t done = out.size();
        out.resize(done + std::max<size_t>(64 * 1024, size_t(packed.size()) * 4));
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        stream.avail_out = uInt(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The page's contents unpacked piece by piece into operators and compacted; nothing when
// the data does not unpack or is too long for the operators' offsets.
std::optional<std::string> compactedContents(QByteArrayView packed)
{
    ContentOperators content;
    content.reserve(unpackedSizeGuess(size_t(packed.size())));
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = uInt(packed.size());
    std::string piece(64 * 1024, '\0');
    size_t unpacked = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(piece.data());
        stream.avail_out = uInt(piece.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = piece.size() - stream.avail_out;
        unpacked += produced;
        if (unpacked > LongestCompactedContents)
            break;
        content.feed(std::string_view(piece.data(), produced));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    content.feed("\n");
    content.finish();
    return compactedText(content);
}

// The page object with its media box replaced by one of the page size keeping its top edge.
std::optional<QByteArray> resizedPage(QByteArrayView object, double width, double height)
{
    const qsizetype key = object.indexOf("/MediaBox");
    const qsizetype open = key < 0 ? -1 : object.indexOf('[', key);
    const qsizetype close = open < 0 ? -1 : object.indexOf(']', open);
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> parts = object.sliced(open + 1, close - open - 1).toByteArray().simplified().split(' ');
    bool ok = parts.size() == 4;
    double box[4] = {};
    for (int i = 0; ok && i < 4; ++i)
        box[i] = parts[i].toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double left = std::min(box[0], box[2]), top = std::max(box[1], box[3]);
    return object.first(open + 1).toByteArray() + pdfNumber(left) + ' ' + pdfNumber(top - height) + ' '
           + pdfNumber(left + width) + ' ' + pdfNumber(top) + object.sliced(close).toByteArray();
}

// Qt's information dictionary with the entries set or removed.
std::optional<QByteArray> infoObject(QByteArrayView object, int number, const QMap<QString, QString> &changes)
{
    std::optional<Entries> entries = simpleEntries(dictionaryOf(object));
    if (!entries)
        return std::nullopt;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QByteArray key = '/' + it.key().toLatin1();
        const auto same = [&](const auto &entry) { return entry.first == key; };
        entries->erase(std::remove_if(entries->begin(), entries->end(), same), entries->end());
        if (!it.value().isEmpty())
            entries->emplace_back(key, pdfText(it.value()));
    }
    QByteArray text = QByteArray::number(number) + " 0 obj\n<<\n";
    for (const auto &[key, value] : *entries)
        text += key + ' ' + value + '\n';
    return text + ">>\nendobj\n";
}

// Appends a stream, deflated or as it is, as object `number`.
void appendStreamObject(QByteArray &out, int number, const std::string &data, int lengthObject,
                        StreamData form = StreamData::Deflated)
{
    const QByteArray length = lengthObject ? QByteArray::number(lengthObject) + " 0 R"
                                           : QByteArray::number(qsizetype(data.size()));
    out += QByteArray::number(number) + " 0 obj\n<<\n/Length " + length
           + (form == StreamData::Deflated ? "\n/Filter /FlateDecode" : "") + "\n>>\nstream\n";
    out.append(data.data(), qsizetype(data.size()));
    out += "\nendstream\nendobj\n";
}

// The cross-reference table of objects at `offsets` and the trailer Qt's file had.
void appendCrossReferences(QByteArray &out, const QtFile &file, const std::vector<qsizetype> &offsets)
{
    const qsizetype xref = out.size();
    const qsizetype size = qsizetype(offsets.size());   // Qt's objects and any added after them
    out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (size_t number = 1; number < offsets.size(); ++number)
        out += QByteArray::number(offsets[number]).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info " + QByteArray::number(file.info)
           + " 0 R\n/Root " + QByteArray::number(file.root) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref)
           + "\n%%EOF\n";
}

// The integer after `key` in a dictionary's text, if it is there.
std::optional<long long> integerAfter(QByteArrayView dict, QByteArrayView key)
{
    qsizetype at = dict.indexOf(key);
    if (at < 0)
        return std::nullopt;
    at += key.size();
    if (at < dict.size() && !isDelimiter(dict[at]))
        return std::nullopt;   // a longer key
    return readInteger(dict, at);
}

// The picture an image object stands in for: a deflated one-row image of one bit a pixel
// whose bits the table knows.
quint32 standInNumber(QByteArrayView pdf, const ObjectSpan &object, const std::map<int, ObjectSpan> &byNumber,
                      const PdfPictureStandIns &standIns)
{
    const QByteArrayView dict = dictionaryOf(objectText(pdf, object));
    if (!hasName(dict, "/Subtype", "/Image") || integerAfter(dict, "/Width") != PdfPictureStandIns::StandInWidth
        || integerAfter(dict, "/Height") != 1 || integerAfter(dict, "/BitsPerComponent") != 1 || dict.contains("/SMask")
        || dict.contains("/Mask"))
        return 0;
    const std::optional<ContentStream> stream = streamOf(pdf, object, byNumber);
    if (!stream)
        return 0;
    QByteArray samples(PdfPictureStandIns::StandInWidth / 8 + 1, '\0');   // one more, to tell longer data apart
    uLongf length = uLongf(samples.size());
    if (uncompress(reinterpret_cast<Bytef *>(samples.data()), &length,
                   reinterpret_cast<const Bytef *>(stream->data.data()), uLong(stream->data.size()))
        != Z_OK)
        return 0;
    samples.truncate(qsizetype(length));
    return standIns.numberOf(samples);
}

// The content streams of the pages (by object number, with their page's), and whether every
// page names one the file holds.
struct PageContents {
    std::map<int, int> pageOfContents;
    bool everyPageHasContents = true;
};

PageContents pageContentsOf(QByteArrayView pdf, const QtFile &file)
{
    PageContents found;
    for (const ObjectSpan &object : file.objects) {
        const QByteArrayView dict = dictionaryOf(objectText(pdf, object));
        if (!hasName(dict, "/Type", "/Page"))
            continue;
        const auto contents = referenceAfter(dict, "/Contents");
        if (contents && file.byNumber.count(*contents))
            found.pageOfContents[*contents] = object.number;
        else
            found.everyPageHasContents = false;
    }
    return found;
}

// The character maps (by object number) of the fonts whose glyphs spans hold alone, with
// those glyphs' texts; a glyph that spans give different texts keeps the map's own. Qt names
// a font the same on every page ("/F7 7 0 R" in each page's fonts).
std::map<int, std::string> mapsWithGlyphTexts(QByteArrayView pdf, const QtFile &file,
                                              const std::vector<SpannedGlyph> &glyphs)
{
    if (glyphs.empty())
        return {};
    std::map<std::string, int> fontNamed;
    for (const ObjectSpan &object : file.objects) {
        const QByteArrayView dict = dictionaryOf(objectText(pdf, object));
        const qsizetype fonts = dict.indexOf("/Font <<");
        const qsizetype fontsEnd = fonts < 0 ? -1 : dict.indexOf(">>", fonts);
        if (fontsEnd < 0)
            continue;
        const QList<QByteArray> items =
            dict.sliced(fonts + 8, fontsEnd - fonts - 8).toByteArray().simplified().split(' ');
        for (qsizetype i = 0; i + 3 < items.size(); i += 4)
            if (items[i].startsWith('/') && items[i + 3] == "R")
                fontNamed[items[i].mid(1).toStdString()] = items[i + 1].toInt();
    }
    std::map<int, std::map<quint32, QString>> textsOfMap;
    std::map<int, std::set<quint32>> contested;
    for (const SpannedGlyph &glyph : glyphs) {
        const auto font = fontNamed.find(glyph.font);
        const auto fontObject = font != fontNamed.end() ? file.byNumber.find(font->second) : file.byNumber.end();
        const std::optional<int> map = fontObject != file.byNumber.end() ? referenceAfter(
                                           dictionaryOf(objectText(pdf, fontObject->second)), "/ToUnicode")
                                                                         : std::nullopt;
        if (!map)
            continue;
        const auto [entry, added] = textsOfMap[*map].emplace(glyph.code, glyph.characters);
        if (!added && entry->second != glyph.characters)
            contested[*map].insert(glyph.code);
    }
    std::map<int, std::string> maps;
    for (auto &[number, texts] : textsOfMap) {
        for (const quint32 code : contested[number])
            texts.erase(code);
        const auto object = file.byNumber.find(number);
        const std::optional<ContentStream> stream = object != file.byNumber.end() ? streamOf(
                                                        pdf, object->second, file.byNumber, StreamData::Plain)
                                                                                  : std::nullopt;
        if (std::optional<std::string> map = stream ? toUnicodeWithGlyphTexts(
                                                 std::string_view(stream->data.data(), size_t(stream->data.size())),
                                                 texts)
                                                    : std::nullopt)
            maps[number] = std::move(*map);
    }
    return maps;
}

// Qt gives a gradient with transparent stops a soft mask: a group that paints the stops'
// opacities as grey levels. It names the group's alpha as the mask, which the shading paints
// opaque wherever it reaches, so the opacities were lost: the mask is the grey levels.
constexpr QByteArrayView QtGradientSoftMask = "<< /SMask << /S /Alpha /G ";
constexpr QByteArrayView GradientSoftMask = "<< /SMask << /S /Luminosity /G ";

}   // namespace

bool qtPdfHasGradientSoftMasks(const QByteArray &qtPdf)
{
    return qtPdf.contains(QtGradientSoftMask);
}

std::optional<QByteArray> finishQtPdf(const QByteArray &qtPdf, double pageWidth, double pageHeight,
                                      const QMap<QString, QString> &info)
{
    const QByteArrayView pdf(qtPdf);
    const std::optional<QtFile> file = readQtFile(pdf);
    if (!file)
        return std::nullopt;
    const std::map<int, ObjectSpan> &byNumber = file->byNumber;
    const auto textOf = [&](const ObjectSpan &object) { return objectText(pdf, object); };

    // The pages and their content streams.
    const PageContents found = pageContentsOf(pdf, *file);
    const std::map<int, int> &contentsOfPage = found.pageOfContents;
    if (!found.everyPageHasContents)
        return std::nullopt;
    std::set<int> pages;
    for (const auto &[contents, page] : contentsOfPage)
        pages.insert(page);
    if (pages.empty() || !byNumber.count(file->info) || pages.count(file->info) || contentsOfPage.count(file->info))
        return std::nullopt;

    QByteArray out;
    out.reserve(qtPdf.size());
    out += qtPdf.first(file->objects.front().begin);   // the header
    std::vector<qsizetype> offsets(size_t(file->size), 0);
    std::map<int, qsizetype> newLengths;   // length objects of rewritten streams
    for (const ObjectSpan &object : file->objects) {
        offsets[size_t(object.number)] = out.size();
        const QByteArrayView text = textOf(object);
        if (object.number == file->info) {
            const auto rewritten = infoObject(text, object.number, info);
            if (!rewritten)
                return std::nullopt;
            out += *rewritten;
        } else if (pages.count(object.number)) {
            const auto rewritten = resizedPage(text, pageWidth, pageHeight);
            if (!rewritten)
                return std::nullopt;
            out += *rewritten;
        } else if (contentsOfPage.count(object.number)) {
            const auto stream = streamOf(pdf, object, byNumber);
            if (!stream || (stream->lengthObject && offsets[size_t(stream->lengthObject)] > 0))
                return std::nullopt;   // a length written before its stream cannot change
            const std::optional<std::string> compacted = compactedContents(stream->data);
            if (!compacted)
                return std::nullopt;
            const std::string deflated = deflatedContents(*compacted);
            if (stream->lengthObject)
                newLengths[stream->lengthObject] = qsizetype(deflated.size());
            appendStreamObject(out, object.number, deflated, stream->lengthObject);
        } else if (const auto length = newLengths.find(object.number); length != newLengths.end()) {
            out += QByteArray::number(object.number) + " 0 obj\n" + QByteArray::number(length->second) + "\nendobj\n";
        } else {
            out += text;
        }
    }
    appendCrossReferences(out, *file, offsets);
    return out;
}

std::optional<QByteArray> resolveQtPdfStandIns(const QByteArray &qtPdf, const PdfPictureStandIns *pictures,
                                               const PdfTextSpans *spans)
{
    const QByteArrayView pdf(qtPdf);
    const std::optional<QtFile> file = readQtFile(pdf);
    if (!file)
        return std::nullopt;
    const std::map<int, ObjectSpan> &byNumber = file->byNumber;
    const auto textOf = [&](const ObjectSpan &object) { return objectText(pdf, object); };
    // The pages' contents with spans in place of their markers and without the groups'
    // content, and the character maps that gain the texts of the glyphs the spans hold.
    std::map<int, std::string> rewritten, maps;
    std::map<quint32, PdfGroupContent> groups;
    std::map<quint32, QByteArray> groupResources;   // the resources of each group's page
    const bool cutsGroups = pictures && pictures->hasGroups();
    if (spans || cutsGroups) {
        std::vector<SpannedGlyph> glyphs;
        for (const auto &[number, page] : pageContentsOf(pdf, *file).pageOfContents) {
            const auto found = byNumber.find(number);
            const std::optional<ContentStream> stream = found != byNumber.end() ? streamOf(pdf, found->second, byNumber)
                                                                                : std::nullopt;
            const std::optional<std::string> unpacked = stream ? inflated(stream->data) : std::nullopt;
            if (!unpacked)
                continue;
            std::optional<std::string> text = spans ? withTextSpans(*unpacked, *spans, &glyphs) : std::nullopt;
            std::map<quint32, PdfGroupContent> cut;
            if (std::optional<std::string> rest = cutsGroups ? withoutGroupContents(text ? *text : *unpacked, &cut)
                                                             : std::nullopt) {
                text = std::move(rest);
                const auto pageObject = byNumber.find(page);
                const std::optional<int> resources = pageObject != byNumber.end() ? referenceAfter(
                                                         dictionaryOf(textOf(pageObject->second)), "/Resources")
                                                                                  : std::nullopt;
                for (auto &[standIn, content] : cut) {
                    groupResources[standIn] = resources ? QByteArray::number(*resources) + " 0 R" : "<< >>";
                    groups[standIn] = std::move(content);
                }
            }
            if (text)
                rewritten[number] = std::move(*text);
        }
        maps = mapsWithGlyphTexts(pdf, *file, glyphs);
    }
    QByteArray out;
    out.reserve(qtPdf.size());
    out += qtPdf.first(file->objects.front().begin);
    std::vector<qsizetype> offsets(size_t(file->size), 0);
    for (const ObjectSpan &object : file->objects) {
        offsets[size_t(object.number)] = out.size();
        const quint32 standIn = pictures ? standInNumber(pdf, object, byNumber, *pictures) : 0;
        if (const PdfPicture *picture = standIn ? pictures->picture(standIn) : nullptr) {
            // A soft mask or a group's content takes the next number after Qt's objects.
            const int addedNumber = int(offsets.size());
            bool adds = false;
            QByteArray objects;
            if (picture->group) {
                const auto content = groups.find(standIn);
                objects = pdfGroupObjects(picture->group->blendMode,
                                          content != groups.end() ? &content->second : nullptr, groupResources[standIn],
                                          object.number, addedNumber, &adds);
            } else {
                const bool interpolate = dictionaryOf(textOf(object)).contains("/Interpolate true");
                objects = pdfImageObjects(*picture, object.number, addedNumber, interpolate, &adds);
            }
            if (!objects.isEmpty()) {
                if (adds)
                    offsets.push_back(out.size() + objects.indexOf("\nendobj\n") + 8);
                out += objects;
                continue;
            }
        }
        if (const auto marked = rewritten.find(object.number); marked != rewritten.end()) {
            appendStreamObject(out, object.number, deflatedContents(marked->second), 0);
        } else if (const auto map = maps.find(object.number); map != maps.end()) {
            appendStreamObject(out, object.number, map->second, 0, StreamData::Plain);
        } else {
            const QByteArrayView text = textOf(object);
            if (text.contains(QtGradientSoftMask))
                out += text.toByteArray().replace(QtGradientSoftMask, GradientSoftMask);
            else
                out += text;
        }
    }
    appendCrossReferences(out, *file, offsets);
    return out;
}
