// RTF writer: font and colour tables, then paragraph by paragraph the changes of formatting.
#include "platform/text/code_page.h"
#include "platform/text/font_registry.h"
#include "platform/text/rtf.h"
#include "platform/text/rtf_character_format.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rounds to the nearest twentieth of a point, so 12.5 points gives 250 twips and 0.03 points gives
// 1.
int twips(float points)
{
    return int(std::lround(points * 20.0));
}

// Rounds to the nearest half point: 10.3 points is 20.6 half points and gives 21.
int halfPoints(float points)
{
    return int(std::lround(points * 2));
}

// The formatting in the units RTF writes it in.
int fontSizeHalfPoints(const RtfCharacterFormat &f)
{
    // Never below 1, so a size of 0 or 0.2 points is written as \fs1 and never as \fs0.
    return std::max(1, halfPoints(f.size));
}

// No kerning is kept apart from a kerning of 0 points, because writeFormat treats those two cases
// differently.
std::optional<int> kerningTwips(const RtfCharacterFormat &f)
{
    return f.kerning ? std::optional<int>(twips(*f.kerning)) : std::nullopt;
}

int strokeWidthTwentieths(const RtfCharacterFormat &f)
{
    return f.strokeWidth ? twips(*f.strokeWidth) : 0;
}

// A slant of 0.25 gives 250; when no obliqueness is set, the result is 0.
int obliquenessThousandths(const RtfCharacterFormat &f)
{
    return f.obliqueness ? int(std::lround(*f.obliqueness * 1000)) : 0;
}

// Builds the body first, collecting the fonts and colours it uses, then puts the font table,
// colour tables and document attributes in front of it. m_current holds the character format last
// written, so each run writes only the words that differ from it.
class RtfWriter {
public:
    RtfWriter(const AttributedString &text, QList<TextAttachment> *files,
              const RtfDocumentAttributes *document = nullptr)
        : m_text(text), m_files(files), m_document(document)
    {
    }
    QByteArray write();

private:
    // Both indexes grow as the body is written, so the tables can only be written once the body is
    // done.
    int fontIndex(const QString &name);
    int colorIndex(const std::optional<Color> &color);
    RtfCharacterFormat formatOf(const TextAttributes &a);
    void writeFormat(const RtfCharacterFormat &f);
    void writeParagraphStyle(const ParagraphStyle &p);
    // The characters; a box break as the break of `breakKind`.
    void writeText(const QString &s, BoxBreakKind breakKind = BoxBreakKind::Column);
    void writeAttachment(const TextAttachment &attachment);
    void writePicture(const TextAttachment &attachment);
    void writeColorTables();
    // The information group and the page settings, after the tables.
    QByteArray documentAttributes();

    // A reference: the string must outlive the writer.
    const AttributedString &m_text;
    // Null means each PNG or JPEG attachment is embedded as a \pict; otherwise each attachment
    // becomes a file and a reference to it.
    QList<TextAttachment> *m_files;
    const RtfDocumentAttributes *m_document;
    QStringList m_fonts;
    std::vector<Color> m_colors;
    // Also a scratch buffer: write() and documentAttributes() clear it and reuse writeText to
    // escape font names and info text.
    QByteArray m_body;
    RtfCharacterFormat m_current;
    // Paragraph formatting carries over to the next paragraph in RTF, so a style is written
    // only where it differs from the one before.
    std::optional<ParagraphStyle> m_lastParagraph;
    // Taken from the first paragraph; a paragraph writes \pardeftab only when its interval differs
    // from this one.
    float m_defaultTab = 0;   // the document's \deftab
    // The names already given to files, so that no two files get the same name.
    QSet<QString> m_fileNames;
};

// The first font seen gets index 0, which is the font the header's \deff0 names. A repeated name
// reuses its index.
int RtfWriter::fontIndex(const QString &name)
{
    int i = int(m_fonts.indexOf(name));
    if (i < 0) {
        m_fonts.append(name);
        i = int(m_fonts.size()) - 1;
    }
    return i;
}

// Index 0 is the empty first entry that writeColorTables puts in both tables, so no colour is
// written as 0. Equal colours share one entry, found by a linear search: the first new colour gets
// 1, the next new one 2.
int RtfWriter::colorIndex(const std::optional<Color> &color)
{
    if (!color)
        return 0;
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i] == *color)
            return int(i) + 1;
    m_colors.push_back(*color);
    return int(m_colors.size());
}

RtfCharacterFormat RtfWriter::formatOf(const TextAttributes &a)
{
    RtfCharacterFormat f;
    // Text without a font attribute is written as Helvetica at 12 points.
    Font font = a.font.value_or(Font{QStringLiteral("Helvetica"), 12});
    f.font = fontIndex(font.name);
    f.size = font.size;
    // Bold and italic come from the font's traits, looked up by name; a font without traits leaves
    // them at the format's defaults.
    if (auto traits = fontTraits(font.name)) {
        f.bold = traits->bold;
        f.italic = traits->italic;
    }
    f.underline = a.underlineStyle.value_or(0);
    // A colour is registered only for an underline, strikethrough or stroke that is drawn, so
    // unused colours stay out of the tables.
    if (f.underline)
        f.underlineColor = colorIndex(a.underlineColor);
    f.strike = a.strikethroughStyle.value_or(0);
    if (f.strike)
        f.strikeColor = colorIndex(a.strikethroughColor);
    f.foreground = colorIndex(a.foregroundColor);
    f.background = colorIndex(a.backgroundColor);
    f.kerning = a.kerning;
    // A stroke width of 0 counts as no stroke: no width and no stroke colour are set.
    if (a.strokeWidth && *a.strokeWidth != 0) {
        f.strokeWidth = a.strokeWidth;
        f.strokeColor = colorIndex(a.strokeColor);
    }
    f.baseline = a.baselineOffset.value_or(0);
    f.obliqueness = a.obliqueness;
    return f;
}

QByteArray underlineWord(int style)
{
    switch (style) {
    case 0: return "\\ulnone";
    case UnderlineStyleSingle: return "\\ul";
    case UnderlineStyleDouble: return "\\uldb";
    case UnderlineStyleThick: return "\\ulth";
    case UnderlineStyleSingle | UnderlinePatternDot: return "\\uld";
    case UnderlineStyleSingle | UnderlinePatternDash: return "\\uldash";
    case UnderlineStyleSingle | UnderlinePatternDashDot: return "\\uldashd";
    case UnderlineStyleSingle | UnderlinePatternDashDotDot: return "\\uldashdd";
    case UnderlineStyleSingle | UnderlineByWord: return "\\ulw";
    default: return "\\ulstyle" + QByteArray::number(style);
    }
}

QByteArray strikeWord(int style)
{
    switch (style) {
    case 0: return "\\strike0";
    case UnderlineStyleSingle: return "\\strike";
    case UnderlineStyleDouble: return "\\striked1";
    default: return "\\strikestyle" + QByteArray::number(style);
    }
}

// Compares each field with m_current and writes only the words for the fields that changed. When
// kerning goes from set to unset, \plain resets the current format to defaults first, so every
// field that differs from a default is then written again.
void RtfWriter::writeFormat(const RtfCharacterFormat &f)
{
    QByteArray out;
    RtfCharacterFormat &c = m_current;
    // Kerning has no word for "none": start from \plain when it must go away.
    if (c.kerning && !f.kerning) {
        out += "\\plain";
        c = RtfCharacterFormat{};
    }
    auto num = [](int v) { return QByteArray::number(v); };
    if (f.font != c.font)
        out += "\\f" + num(f.font);
    if (fontSizeHalfPoints(f) != fontSizeHalfPoints(c))
        out += "\\fs" + num(fontSizeHalfPoints(f));
    if (f.bold != c.bold)
        out += f.bold ? "\\b" : "\\b0";
    if (f.italic != c.italic)
        out += f.italic ? "\\i" : "\\i0";
    if (f.underline != c.underline)
        out += underlineWord(f.underline);
    if (f.underlineColor != c.underlineColor)
        out += "\\ulc" + num(f.underlineColor);
    if (f.strike != c.strike)
        out += strikeWord(f.strike);
    if (f.strikeColor != c.strikeColor)
        out += "\\strikec" + num(f.strikeColor);
    if (f.foreground != c.foreground)
        out += "\\cf" + num(f.foreground);
    if (f.background != c.background)
        out += "\\cb" + num(f.background);
    // Kerning is written both in quarter points and in twips: 1 point is 20 twips, giving
    // \expnd4\expndtw20. The case where f has no kerning never reaches the dereference, because
    // \plain above has already cleared c's kerning.
    if (const std::optional<int> kerning = kerningTwips(f); kerning != kerningTwips(c))
        out += "\\expnd" + num(int(std::lround(*kerning / 5.0))) + "\\expndtw" + num(*kerning);
    if (strokeWidthTwentieths(f) != strokeWidthTwentieths(c))
        out += "\\outl0\\strokewidth" + num(strokeWidthTwentieths(f));
    if (f.strokeColor != c.strokeColor)
        out += "\\strokec" + num(f.strokeColor);
    if (const int baseline = halfPoints(f.baseline); baseline != halfPoints(c.baseline))
        out += baseline >= 0 ? "\\up" + num(baseline) : "\\dn" + num(-baseline);
    if (obliquenessThousandths(f) != obliquenessThousandths(c))
        out += "\\obliqueness" + num(obliquenessThousandths(f));
    // The trailing space ends the last control word, so a letter that follows is not read as part
    // of it.
    if (!out.isEmpty())
        m_body += out + ' ';
    c = f;
}

// Returns at once when the style equals the one written last. Otherwise \pard resets the paragraph
// formatting, and only the values that differ from the defaults follow it.
void RtfWriter::writeParagraphStyle(const ParagraphStyle &p)
{
    if (m_lastParagraph == p)
        return;
    m_lastParagraph = p;
    QByteArray out = "\\pard";
    auto num = [](int v) { return QByteArray::number(v); };
    if (p.defaultTabInterval > 0 && p.defaultTabInterval != m_defaultTab)
        out += "\\pardeftab" + num(twips(p.defaultTabInterval));
    // A left tab needs no type word; each stop is written as its type word and then \tx with its
    // location in twips.
    for (const TextTab &tab : p.tabStops) {
        switch (tab.type) {
        case TextTabType::Right: out += "\\tqr"; break;
        case TextTabType::Center: out += "\\tqc"; break;
        case TextTabType::Decimal: out += "\\tqdec"; break;
        case TextTabType::Left: break;
        }
        out += "\\tx" + num(twips(tab.location));
    }
    switch (p.alignment) {
    case TextAlignment::Left: out += "\\ql"; break;
    case TextAlignment::Right: out += "\\qr"; break;
    case TextAlignment::Center: out += "\\qc"; break;
    case TextAlignment::Justified: out += "\\qj"; break;
    case TextAlignment::Natural: out += "\\ql\\qnatural"; break;
    }
    if (p.headIndent != 0)
        out += "\\li" + num(twips(p.headIndent));
    // \fi is measured from \li: a head indent of 36 points with a first-line indent of 18 gives
    // \li720\fi-360.
    if (p.firstLineHeadIndent != p.headIndent)
        out += "\\fi" + num(twips(p.firstLineHeadIndent) - twips(p.headIndent));
    // A negative tail indent is measured from the right margin and is written as \ri; a positive
    // one has its own word.
    if (p.tailIndent < 0)
        out += "\\ri" + num(-twips(p.tailIndent));
    if (p.tailIndent > 0)
        out += "\\tailindent" + num(twips(p.tailIndent));
    if (p.paragraphSpacingBefore != 0)
        out += "\\sb" + num(twips(p.paragraphSpacingBefore));
    if (p.paragraphSpacing != 0)
        out += "\\sa" + num(twips(p.paragraphSpacing));
    // \sl holds one line height: a multiple (\slmult1) or else the minimum height in the
    // standard form (\slmult0) that other readers take; a minimum beside a multiple is ours.
    if (p.lineHeightMultiple > 0) {
        // A line-height multiple is given in 240ths: a multiple of 1.5 gives \sl360\slmult1.
        out += "\\sl" + num(int(std::lround(p.lineHeightMultiple * 240))) + "\\slmult1";
        if (p.minimumLineHeight > 0)
            out += "\\slminimum" + num(twips(p.minimumLineHeight));
    } else if (p.minimumLineHeight > 0) {
        out += "\\sl" + num(twips(p.minimumLineHeight)) + "\\slmult0";
    }
    if (p.maximumLineHeight > 0)
        out += "\\slmaximum" + num(twips(p.maximumLineHeight));
    if (p.lineSpacing != 0)
        out += "\\slleading" + num(twips(p.lineSpacing));
    // The hyphenation factor is written as a percentage: 0.5 gives \hyphfactor50.
    if (p.hyphenationFactor > 0)
        out += "\\hyphfactor" + num(int(std::lround(p.hyphenationFactor * 100)));
    m_body += out + '\n';
}

void RtfWriter::writeText(const QString &s, BoxBreakKind breakKind)
{
    QByteArray &out = m_body;
    for (QChar c : s) {
        char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == BoxBreakCharacter) {
            out += breakKind == BoxBreakKind::Page      ? "\\page\n"
                   : breakKind == BoxBreakKind::Section ? "\\sect\n"
                                                        : "\\column\n";
        } else if (u == u'\n' || u == u'\r' || u == 0x2029) {
            // A backslash followed by a newline is RTF's paragraph mark, so \r, \n and U+2029 all
            // end a paragraph here.
            out += "\\\n";
        } else if (u == 0x2028) {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u == 0x00AD) {
            out += "\\-";
        } else if (u == 0x2011) {
            out += "\\_";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (auto b = encodeWindows1252(c)) {
            // The byte is written as two hex digits, padded with a leading zero when it has only
            // one.
            out += "\\'" + QByteArray::number(*b, 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(int(int16_t(u))) + ' ';
        }
    }
}

// A PNG or JPEG attachment as a picture of the RTF itself, at the size it is shown at.
void RtfWriter::writePicture(const TextAttachment &attachment)
{
    QBuffer buffer;
    buffer.setData(attachment.contents);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // The format is found from the contents, not from the file name; any format other than PNG or
    // JPEG writes nothing.
    if (format != "png" && format != "jpeg")
        return;
    // An unreadable size comes back as -1 and is written as 0.
    const QSize pixels = QImageReader(&buffer).size();
    const Size shown = attachmentSize(attachment);
    auto num = [](int v) { return QByteArray::number(v); };
    m_body += "{\\pict\\" + (format == "png" ? QByteArray("pngblip") : QByteArray("jpegblip")) + "\\picw"
              + num(std::max(0, pixels.width())) + "\\pich" + num(std::max(0, pixels.height())) + "\\picwgoal"
              + num(twips(shown.width)) + "\\pichgoal" + num(twips(shown.height)) + '\n';
    // The data is written in hex, 128 digits (64 bytes) to a line.
    const QByteArray hex = attachment.contents.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128)
        m_body += hex.mid(at, 128) + '\n';
    m_body += "}";
}

void RtfWriter::writeAttachment(const TextAttachment &attachment)
{
    if (!m_files) {
        writePicture(attachment);
        return;
    }
    // File names are unique within the folder.
    QString name = attachment.fileName;
    // Path separators become underscores, so a name cannot reach outside the folder.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    // "." and ".." (or no name) would name the folder itself or its parent.
    if (name.count(u'.') == name.size())
        name = QStringLiteral("Attachment");
    // TXT.rtf is kept free as well as every name used before. A suffix is added after the part up
    // to the first dot: a second "a.png" becomes "a_1.png", "x.tar.gz" becomes "x_1.tar.gz", and a
    // name with no dot just gets "_1".
    if (name == QLatin1String("TXT.rtf") || m_fileNames.contains(name)) {
        QString base = name.section(u'.', 0, 0), ext = name.section(u'.', 1);
        for (int i = 1; m_fileNames.contains(name) || name == QLatin1String("TXT.rtf"); ++i)
            name = base + QLatin1Char('_') + QString::number(i) + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
    }
    m_fileNames.insert(name);
    m_files->append({name, attachment.contents});
    const Size size = attachmentSize(attachment);
    // The file name in a \NeXTGraphic group, with its shown size in twips, followed by the single
    // character that stands for the attachment in the text.
    m_body += "{{\\NeXTGraphic ";
    writeText(name);
    m_body += " \\width" + QByteArray::number(std::max(0, twips(size.width))) + " \\height"
              + QByteArray::number(std::max(0, twips(size.height))) + "}\\'ac}";
}

// Both tables list m_colors in the same order after an empty first entry, so an index from
// colorIndex names the same colour in each.
void RtfWriter::writeColorTables()
{
    // The plain table for every reader, the extended one for the exact colour and space.
    QByteArray plain = "{\\colortbl;", exact = "{\\*\\expandedcolortbl;";
    auto c100k = [](float v) { return "\\c" + QByteArray::number(int(std::lround(v * 100000.0))); };
    for (const Color &c : m_colors) {
        // A colour that cannot be converted to RGB is written as black in the plain table.
        std::optional<Color> rgb = c.colorUsingColorSpaceName(CalibratedRGBColorSpace);
        float r = rgb ? rgb->redComponent() : 0, g = rgb ? rgb->greenComponent() : 0,
              b = rgb ? rgb->blueComponent() : 0;
        auto byte = [](float v) { return QByteArray::number(std::clamp(int(std::lround(v * 255)), 0, 255)); };
        plain += "\\red" + byte(r) + "\\green" + byte(g) + "\\blue" + byte(b) + ';';
        float comps[Color::maxComponents + 1] = {};
        int n = 0;
        QByteArray space;
        Color exactColor = c;
        switch (c.kind()) {
        case Color::Kind::CalibratedWhite: space = "\\csgray"; break;
        case Color::Kind::DeviceWhite: space = "\\csdevicegray"; break;
        case Color::Kind::CalibratedRGB: space = "\\csgenericrgb"; break;
        case Color::Kind::DeviceRGB: space = "\\csdevicergb"; break;
        case Color::Kind::DeviceCMYK: space = "\\csdevicecmyk"; break;
        // Kinds without an RTF colour space of their own are written as generic RGB, using their
        // converted values.
        default:
            space = "\\csgenericrgb";
            exactColor = rgb.value_or(Color::blackColor());
            break;
        }
        n = exactColor.numberOfComponents();
        exactColor.getComponents(comps);
        exact += space;
        for (int i = 0; i < n; ++i) {
            // A last component of exactly 1 is left out; for the kinds that carry alpha last, that
            // component is the alpha.
            if (i == n - 1 && comps[i] == 1.0f)
                break;   // opaque: alpha left out
            exact += c100k(comps[i]);
        }
        exact += ';';
    }
    m_body += plain + "}\n" + exact + "}\n";
}

QByteArray RtfWriter::write()
{
    // The body first, so that the tables know every font and colour.
    QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0";
    const QString &s = m_text.string();
    int length = m_text.length();
    QByteArray body;
    int pos = 0;
    while (pos < length) {
        TextRange para = m_text.paragraphRange({pos, 0});
        // A paragraph's style is read from its first character only.
        ParagraphStyle style = m_text.attributesAt(para.location).paragraphStyle.value_or(ParagraphStyle{});
        if (pos == 0)
            m_defaultTab = style.defaultTabInterval;
        writeParagraphStyle(style);
        int i = para.location;
        while (i < para.end()) {
            // A link range stops at the paragraph's end, so a link that spans paragraphs gets one
            // field per paragraph.
            TextRange linkRange = m_text.longestEffectiveRange(TextAttribute::Link, i, para);
            const std::optional<QString> &link = m_text.attributesAt(i).link;
            // Formatting written inside the field's groups ends with them, so m_current is put
            // back afterwards to match what a reader will have.
            RtfCharacterFormat outside = m_current;
            if (link) {
                m_body += "{\\field{\\*\\fldinst{HYPERLINK \"";
                QString target = *link;
                // Backslashes and quotes are escaped inside the quoted target, and writeText then
                // escapes the backslashes once more for RTF.
                target.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
                writeText(target);
                m_body += "\"}}{\\fldrslt ";
            }
            m_text.enumerateRuns(linkRange, [&](const TextRun &run) {
                writeFormat(formatOf(run.attributes));
                // Each attachment character of the run becomes one attachment, written from the
                // run's attachment.
                if (run.attributes.attachment && s[run.range.location] == QChar(AttachmentCharacter)) {
                    for (int k = 0; k < run.range.length; ++k)
                        writeAttachment(*run.attributes.attachment);
                } else {
                    QString part = s.mid(run.range.location, run.range.length);
                    // Stray attachment characters are dropped unless files are being written and
                    // the run carries an attachment.
                    if (!m_files || !run.attributes.attachment)
                        part.remove(QChar(AttachmentCharacter));
                    writeText(part, run.attributes.boxBreak);
                }
            });
            if (link) {
                m_body += "}}";
                m_current = outside;   // the field's group ends its formatting
            }
            i = linkRange.end();
        }
        pos = para.end();
    }
    // The finished body is moved aside so that m_body can serve as scratch while the header is
    // built.
    body.swap(m_body);
    m_body.clear();
    if (m_defaultTab > 0)
        header += "\\deftab" + QByteArray::number(twips(m_defaultTab));
    header += "\n{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        // Every font is declared with \fnil\fcharset0; only its name tells a reader which font it
        // is.
        header += "\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        m_body.clear();
        writeText(m_fonts[i]);
        header += m_body + ';';
    }
    header += "}\n";
    m_body.clear();
    writeColorTables();
    header += m_body;
    // The information group and the page settings come after the tables and before the body.
    if (m_document)
        header += documentAttributes();
    return header + body + "}";
}

QByteArray RtfWriter::documentAttributes()
{
    const RtfDocumentAttributes &d = *m_document;
    // Empty values write nothing, so a document without these attributes gets no \info group.
    auto textGroup = [this](const char *word, const QString &value) {
        if (value.isEmpty())
            return QByteArray();
        m_body.clear();
        writeText(value);
        return "{" + QByteArray(word) + " " + m_body + "}";
    };
    QByteArray info = textGroup("\\title", d.title) + textGroup("\\author", d.author)
                      + textGroup("\\subject", d.subject) + textGroup("\\*\\copyright", d.copyright)
                      + textGroup("\\keywords", d.keywords.join(QStringLiteral(", ")));
    // The creation time is written to the minute, in its own time zone.
    if (d.creationTime.isValid()) {
        const QDateTime t = d.creationTime;
        info += "{\\creatim\\yr" + QByteArray::number(t.date().year()) + "\\mo" + QByteArray::number(t.date().month())
                + "\\dy" + QByteArray::number(t.date().day()) + "\\hr" + QByteArray::number(t.time().hour()) + "\\min"
                + QByteArray::number(t.time().minute()) + "}";
    }
    QByteArray out = info.isEmpty() ? QByteArray() : "{\\info\n" + info + "}\n";
    auto length = [](const char *word, float points) { return QByteArray(word) + QByteArray::number(twips(points)); };
    if (d.paperSize) {
        out += length("\\paperw", d.paperSize->width) + length("\\paperh", d.paperSize->height);
        // Paper wider than it is tall is marked as landscape.
        if (d.paperSize->width > d.paperSize->height)
            out += "\\landscape";
    }
    const std::pair<const char *, const std::optional<float> *> margins[] = {{"\\margl", &d.leftMargin},
                                                                             {"\\margr", &d.rightMargin},
                                                                             {"\\margt", &d.topMargin},
                                                                             {"\\margb", &d.bottomMargin}};
    for (const auto &[word, value] : margins)
        if (*value)
            out += length(word, **value);
    if (d.viewSize)
        out += length("\\vieww", d.viewSize->width) + length("\\viewh", d.viewSize->height) + "\\viewkind0";
    if (d.backgroundColor) {
        // The page colour is a background shape whose fill colour is 0xBBGGRR.
        const Color rgb =
            d.backgroundColor->colorUsingColorSpaceName(CalibratedRGBColorSpace).value_or(*d.backgroundColor);
        auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        // Red goes in the lowest byte: pure red gives 255, and pure blue gives 16711680.
        const int bgr = byte(rgb.redComponent()) | byte(rgb.greenComponent()) << 8 | byte(rgb.blueComponent()) << 16;
        out += "\\viewbksp1\n{\\*\\background {\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv " + QByteArray::number(bgr)
               + "}}}}}";
    }
    return out.isEmpty() ? out : out + "\n";
}

}   // namespace

// Writes without files or document attributes, so attachments become embedded pictures.
QByteArray RTFFromRange(const AttributedString &text, TextRange range)
{
    AttributedString part = text.substring(range);
    return RtfWriter(part, nullptr).write();
}

QByteArray RTFFromRange(const AttributedString &text, TextRange range, const RtfDocumentAttributes &document)
{
    AttributedString part = text.substring(range);
    return RtfWriter(part, nullptr, &document).write();
}

QByteArray RTFWithAttachments(const AttributedString &text, TextRange range, QList<TextAttachment> *files)
{
    AttributedString part = text.substring(range);
    QList<TextAttachment> collected;
    // A non-null list is always passed here, so attachments become files even when the caller
    // passes null. The caller's list is then replaced, not appended to.
    QByteArray rtf = RtfWriter(part, &collected).write();
    if (files)
        *files = collected;
    return rtf;
}
