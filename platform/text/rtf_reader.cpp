// RTF reader: a tokenizer and a group-state machine that builds an attributed string. The
// control words act through their tables (rtf_control_words.cpp).
#include "platform/text/code_page.h"
#include "platform/text/font_registry.h"
#include "platform/text/rtf_reader_private.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Groups opened past this depth only raise m_overflowDepth, and their closing braces only lower
// it, so their words act on the state of the deepest group kept.
constexpr int MaxDepth = 256;   // deeper groups are read as part of their parent
// Digits are clamped as they are read, so an endless run of digits cannot overflow:
// "\fs99999999999" gives 1000000000.
constexpr long long MaxParameter = 1000000000;
// Size factor for a lower-case letter under small capitals without \caps: 12 points becomes 9.6.
constexpr float SmallCapitalsScale = 0.8f;

// Clamps each 0 to 255 component and scales it to 0 to 1: red 300 gives 1.0, and 128 gives about
// 0.502.
std::optional<Color> calibrated255(int r, int g, int b)
{
    return Color::colorWithCalibratedRed(std::clamp(r, 0, 255) / 255.0f, std::clamp(g, 0, 255) / 255.0f,
                                         std::clamp(b, 0, 255) / 255.0f);
}

}   // namespace

// Walks the bytes once. A brace first decodes the code-page bytes gathered so far, so they are
// read with the font of the group they came in. After the last byte, any note, box or header texts
// still open are closed, the last paragraph is ended, waiting box texts are placed and notes are
// appended.
AttributedString RtfReader::read()
{
    // The outermost state is never popped, because closeGroup stops at one entry, so state()
    // always has a group to return.
    m_stack.push_back({});
    const char *p = m_data.constData();
    const char *end = p + m_data.size();
    while (p < end) {
        char c = *p++;
        if (c == '{') {
            flushBytes();
            openGroup();
        } else if (c == '}') {
            flushBytes();
            closeGroup();
        } else if (c == '\\') {
            if (p >= end)
                break;
            char n = *p;
            if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z')) {
                const char *start = p;
                // A control word keeps at most 32 letters. Any further letters are passed over on
                // the next loop, so they never turn into text.
                while (p < end && p - start < 32 && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
                    ++p;
                QByteArray word(start, p - start);
                while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
                    ++p;   // an overlong word is cut, not split into text
                std::optional<long long> param;
                bool negative = false;
                // A minus counts only when a digit follows. Otherwise it stays unread and comes
                // back as text on the next pass.
                if (p < end && *p == '-' && p + 1 < end && *(p + 1) >= '0' && *(p + 1) <= '9') {
                    negative = true;
                    ++p;
                }
                if (p < end && *p >= '0' && *p <= '9') {
                    long long v = 0;
                    while (p < end && *p >= '0' && *p <= '9') {
                        v = std::min(v * 10 + (*p - '0'), MaxParameter);
                        ++p;
                    }
                    param = negative ? -v : v;
                }
                // A single space after a control word delimits it and is not text.
                if (p < end && *p == ' ')
                    ++p;
                // The bytes are always stepped over, whatever the destination, so binary data is
                // never parsed as RTF. A missing or negative N gives 0, and N is cut to the bytes
                // that remain.
                if (word == "bin") {
                    // \binN: N bytes of data, kept only in a picture.
                    const qsizetype length = std::clamp<qsizetype>(param.value_or(0), 0, end - p);
                    if (state().destination == RtfDestination::Picture)
                        m_picture.binary.append(p, length);
                    p += length;
                    continue;
                }
                if (word != "u" || !param)
                    flushBytes();
                handleControlWord(word, param);
            } else if (n == '\'') {
                ++p;
                int value = -1;
                if (end - p >= 2) {
                    bool ok = false;
                    value = QByteArray(p, 2).toInt(&ok, 16);
                    if (!ok)
                        value = -1;
                    p += 2;
                } else {
                    p = end;
                }
                // While m_skip counts characters to pass over, a hex byte counts as one of them.
                if (m_skip > 0) {
                    --m_skip;
                } else if (value >= 0) {
                    addByte(char(value));
                }
            } else {
                ++p;
                flushBytes();
                // Escaped symbols: \~ gives a no-break space, \- a soft hyphen and \_ a
                // non-breaking hyphen. \* marks the next destination as ignorable, and a backslash
                // before a line end is a paragraph mark.
                switch (n) {
                case '\\':
                case '{':
                case '}': handleText(QLatin1Char(n)); break;
                case '~': handleText(QChar(0x00A0)); break;
                case '-': handleText(QChar(0x00AD)); break;
                case '_': handleText(QChar(0x2011)); break;
                case '*': m_ignorable = true; break;
                case '\n':
                case '\r': handleControlWord("par", std::nullopt); break;
                case '\t': handleText(u'\t'); break;
                default: break;
                }
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends in RTF source are not text.
        } else {
            // A plain character also counts as one skipped character.
            if (m_skip > 0) {
                --m_skip;
                continue;
            }
            // A byte of 0x80 or above, and any byte that follows one still pending, is kept for
            // flushBytes. A multi-byte code-page sequence is then decoded as a whole instead of
            // byte by byte.
            if (uchar(c) >= 0x80 || !m_pendingBytes.isEmpty()) {
                addByte(c);
            } else {
                handleText(QLatin1Char(c));
            }
        }
    }
    flushBytes();
    endOpenTexts();
    if (inPageText())
        endPageText();   // a header left open by damaged input
    flushText();
    // A text that ends without a paragraph mark still takes the paragraph's style.
    if (m_paragraphStart < m_result.length())
        endParagraph();
    placeWaitingBoxTexts();
    appendNotes();
    return m_result;
}

// Moves the text read so far, its paragraph start and its tables aside, and records the stack
// size. closeGroup ends the aside text when the stack is back at that size, which is when the
// group that started it closes.
void RtfReader::setTextAside(RtfSetAside &aside)
{
    flushText();
    aside.text = std::exchange(m_result, AttributedString());
    aside.paragraphStart = std::exchange(m_paragraphStart, 0);
    aside.tables = std::exchange(m_tables, RtfTables());
    aside.depth = m_stack.size();
}

// Restores the main text and returns the text read meanwhile. Setting depth to 0 makes
// closeGroup's depth checks stop matching.
AttributedString RtfReader::restoreText(RtfSetAside &aside)
{
    m_paragraphStart = aside.paragraphStart;
    m_tables = std::move(aside.tables);
    aside.depth = 0;
    return std::exchange(m_result, std::move(aside.text));
}

// The new group starts as a copy of its parent, so formatting is inherited and undone at its
// close. The \* flag applies only to the word right after a brace.
void RtfReader::openGroup()
{
    m_ignorable = false;
    if (m_stack.size() >= MaxDepth) {
        ++m_overflowDepth;
        return;
    }
    RtfGroupState copy = state();
    copy.fieldResult = false;
    m_stack.push_back(copy);
}

// The order matters. Overflowing groups are dropped first. Note, box and header texts end before
// the pop, while the state that started them is still on the stack. A destination ends only where
// the parent's differs, so a nested group of the same kind does not end it early.
void RtfReader::closeGroup()
{
    m_ignorable = false;
    m_skip = 0;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return;   // unbalanced "}": keep reading with the outermost state
    if (m_stack.size() == m_notes.main.depth)
        endNote();
    if (m_stack.size() == m_boxes.main.depth)
        endBoxText();
    if (m_stack.size() == m_pageText.main.depth)
        endPageText();
    // At size 2 the document group itself is closing, because the outermost state sits below it.
    if (m_stack.size() == 2) {
        // The document group ends: its last paragraph takes the style in force here.
        flushText();
        if (m_paragraphStart < m_result.length())
            endParagraph();
        placeWaitingBoxTexts();
    }
    const RtfDestination closing = state().destination;
    const RtfDestination parent = m_stack[m_stack.size() - 2].destination;
    if (closing == RtfDestination::FontTable && parent != RtfDestination::FontTable && !m_fontName.trimmed().isEmpty())
        m_fonts[m_fontEntry].name = m_fontName.trimmed();
    if (closing == RtfDestination::Attachment && parent != RtfDestination::Attachment) {
        m_pendingAttachment = RtfPendingAttachment{m_attachmentName.trimmed(), m_attachmentSize};
        m_attachmentName.clear();
        m_attachmentSize = Size();
    }
    if (closing == RtfDestination::Picture && parent != RtfDestination::Picture)
        endPicture();
    // This test is taken before the pop, but endNumbering runs after it, in the parent's state.
    const bool numberingEnds = closing == RtfDestination::Numbering && parent == RtfDestination::Text;
    m_stack.pop_back();
    if (numberingEnds)
        endNumbering();
}

// The code page of the current font when it names one, or else the document's.
int RtfReader::codePage() const
{
    int font = m_stack.back().ch.font;
    auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd() && it->codePage)
        return *it->codePage;
    return m_documentCodePage;
}

void RtfReader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    QByteArray bytes = m_pendingBytes;
    m_pendingBytes.clear();
    QString text = decodeCodePage(bytes, codePage());
    for (QChar c : text)
        handleText(c);
}

// Only the Text destination falls through to build runs. Every other destination gathers its
// characters into its own buffer or drops them.
void RtfReader::handleText(QChar c)
{
    RtfGroupState &s = state();
    switch (s.destination) {
    case RtfDestination::Text:
        if (s.ch.hidden)
            return;   // hidden text is neither shown nor exported
        writeOwedTabs();
        break;
    case RtfDestination::FontTable:
        if (c == u';') {
            if (!m_fontName.trimmed().isEmpty())
                m_fonts[m_fontEntry].name = m_fontName.trimmed();
            m_fontName.clear();
        } else {
            m_fontName.append(c);
        }
        return;
    case RtfDestination::ColorTable:
    case RtfDestination::ExpandedColorTable:
        if (c == u';')
            endColorEntry();
        return;
    case RtfDestination::FieldInstruction: m_fieldInstruction.append(c); return;
    case RtfDestination::Attachment: m_attachmentName.append(c); return;
    case RtfDestination::NumberingTextBefore: m_numbering.before.append(c); return;
    case RtfDestination::NumberingTextAfter: m_numbering.after.append(c); return;
    case RtfDestination::Numbering: return;
    case RtfDestination::Picture:
        if (isxdigit(c.unicode()) && c.unicode() < 0x80)
            m_picture.hexDigits.append(char(c.unicode()));
        return;
    case RtfDestination::ShapePropertyName:
        if (m_shape.propertyName.size() < 64)   // property names are short
            m_shape.propertyName.append(c);
        return;
    case RtfDestination::TableProperties:
    case RtfDestination::PictureHolder:
    case RtfDestination::Skip: return;
    }
    // The attachment's contents come from m_lookup by file name, when a lookup is given.
    if (m_pendingAttachment) {
        // The character after an attachment reference stands for the attachment.
        TextAttachment attachment{m_pendingAttachment->fileName, {}, {}};
        if (m_lookup) {
            if (auto data = m_lookup(attachment.fileName))
                attachment.contents = *data;
        }
        // A size of its own only where it differs from the picture's pixels.
        if (!(m_pendingAttachment->size == attachmentSize(attachment)))
            attachment.size = m_pendingAttachment->size;
        m_pendingAttachment.reset();
        appendAttachment(attachment);
        return;
    }
    // Only lower-case letters change. Under \caps they become full-size capitals; under small
    // capitals alone they are also scaled, so 'a' at 12 points becomes 'A' at 9.6.
    RtfCharacterFormat format = s.ch;
    if ((format.caps || format.smallCaps) && c.isLower()) {
        // Small capitals are capitals of a smaller size, where the letter is a small one.
        if (!format.caps)
            format.size *= SmallCapitalsScale;
        c = c.toUpper();
    }
    // Characters of equal format gather into one pending run. A change of format writes the run
    // out first, so the result gets one attribute range per run.
    if (!m_pendingText.isEmpty() && !(m_pendingState == format))
        flushText();
    if (m_pendingText.isEmpty())
        m_pendingState = format;
    m_pendingText.append(c);
}

// Owed tabs and pending text go out first, so the attachment character lands after them in order.
void RtfReader::appendAttachment(const TextAttachment &attachment)
{
    writeOwedTabs();
    flushText();
    TextAttributes attrs = attributesFor(state().ch);
    attrs.attachment = attachment;
    m_result.append(AttributedString(QString(QChar(AttachmentCharacter)), attrs));
}

// A section break marks the first section as ended, which freezes its page setup. The break
// character ends its own paragraph, and m_boxBreak stays set for the text that follows.
void RtfReader::addBoxBreak(BoxBreakKind kind)
{
    flushText();
    if (kind == BoxBreakKind::Section)
        m_firstSectionEnded = true;
    m_boxBreak = kind;
    m_result.append(AttributedString(QString(QChar(BoxBreakCharacter)), attributesFor(state().ch)));
    endParagraph();
}

void RtfReader::flushText()
{
    if (m_pendingText.isEmpty())
        return;
    m_result.append(AttributedString(m_pendingText, attributesFor(m_pendingState)));
    m_pendingText.clear();
}

void RtfReader::endParagraph()
{
    endParagraph(state().para);
}

// Applies the style to the range from m_paragraphStart to the end. For example, a start of 10 with
// a length of 25 gives the range {10, 15}. A tab interval of 0 takes the document default.
void RtfReader::endParagraph(const ParagraphStyle &paragraphStyle)
{
    flushText();
    ParagraphStyle style = paragraphStyle;
    if (style.defaultTabInterval == 0)
        style.defaultTabInterval = m_defaultTab;
    TextAttributes attrs;
    attrs.paragraphStyle = style;
    m_result.addAttributes(attrs, {m_paragraphStart, m_result.length() - m_paragraphStart});
    m_paragraphStart = m_result.length();
    // A paragraph without a number ends the numbered ones before it.
    if (!m_numbering.paragraphNumbered)
        m_numbering.last = 0;
    m_numbering.paragraphNumbered = m_numbering.resultGiven = false;
}

// Index 0 and out-of-range indexes give no color, which leaves the default. An expanded entry wins
// where it holds a color.
std::optional<Color> RtfReader::color(int index) const
{
    if (index > 0 && index < int(m_expandedColors.size()) && m_expandedColors[index])
        return m_expandedColors[index];
    if (index > 0 && index < int(m_colors.size()))
        return m_colors[index];
    return std::nullopt;
}

// Missing components count as 0 and a missing alpha as 1. An unknown color space still pushes an
// empty entry, so later indexes stay aligned with the table.
void RtfReader::endColorEntry()
{
    bool expanded = state().destination == RtfDestination::ExpandedColorTable;
    std::optional<Color> c;
    if (expanded) {
        const auto &v = m_colorComponents;
        auto comp = [&](size_t i) { return i < v.size() ? v[i] : 0.0f; };
        auto alpha = [&](size_t n) { return v.size() > n ? v[n] : 1.0f; };
        if (m_colorSpace == "csgray" || m_colorSpace == "csgenericgray")
            c = Color::colorWithCalibratedWhite(comp(0), alpha(1));
        else if (m_colorSpace == "csdevicegray")
            c = Color::colorWithDeviceWhite(comp(0), alpha(1));
        else if (m_colorSpace == "csgenericrgb")
            c = Color::colorWithCalibratedRed(comp(0), comp(1), comp(2), alpha(3));
        else if (m_colorSpace == "cssrgb" || m_colorSpace == "csdevicergb")
            c = Color::colorWithDeviceRed(comp(0), comp(1), comp(2), alpha(3));
        else if (m_colorSpace == "csdevicecmyk")
            c = Color::colorWithDeviceCyan(comp(0), comp(1), comp(2), comp(3), alpha(4));
        m_expandedColors.push_back(c);
    } else {
        // With no component given, the entry stays empty. If any is given, the others are 0, so
        // "\red255;" gives (1, 0, 0).
        if (m_red >= 0 || m_green >= 0 || m_blue >= 0)
            c = calibrated255(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0));
        m_colors.push_back(c);
    }
    m_red = m_green = m_blue = -1;
    m_colorSpace.clear();
    m_colorComponents.clear();
}

// Face names are cached per name and traits under keys such as "Times b-". A negative font index
// uses the default font, and a font without a name becomes Helvetica.
TextAttributes RtfReader::attributesFor(const RtfCharacterFormat &ch)
{
    TextAttributes a;
    QString name = m_fonts.value(ch.font >= 0 ? ch.font : m_defaultFont).name;
    if (name.isEmpty())
        name = QStringLiteral("Helvetica");
    QString key = name + QLatin1Char(ch.bold ? 'b' : '-') + QLatin1Char(ch.italic ? 'i' : '-');
    auto it = m_traitNames.find(key);
    if (it == m_traitNames.end()) {
        // The table names a face or a family; \b and \i ask for the face of its family with
        // those traits, but only change the name when the face's own traits differ (a family
        // name, or a face that is not installed, has no traits of its own).
        QString resolved = name;
        const auto traits = fontTraits(name);
        // For a face with known traits, the name changes only where they differ from \b and \i.
        // For a name without traits, it changes only when bold or italic is asked for.
        if (traits ? traits->bold != ch.bold || traits->italic != ch.italic : ch.bold || ch.italic)
            resolved = fontNameWithTraits(name, ch.bold, ch.italic);
        it = m_traitNames.insert(key, resolved);
    }
    a.font = Font{*it, ch.size};
    a.foregroundColor = color(ch.foreground);
    a.backgroundColor = color(ch.background);
    if (ch.underline)
        a.underlineStyle = ch.underline;
    if (ch.underline)
        a.underlineColor = color(ch.underlineColor);
    if (ch.strike)
        a.strikethroughStyle = ch.strike;
    if (ch.strike)
        a.strikethroughColor = color(ch.strikeColor);
    a.kerning = ch.kerning;
    a.strokeWidth = ch.strokeWidth;
    if (ch.strokeWidth)
        a.strokeColor = color(ch.strokeColor);
    if (ch.baseline != 0)
        a.baselineOffset = ch.baseline;
    a.obliqueness = ch.obliqueness;
    a.link = ch.link;
    // The kind means something on a box break only; the text after a break carries it too, so
    // that a file of many page breaks is one run of attributes, not two a page.
    a.boxBreak = m_boxBreak;
    return a;
}

// Input whose first 64 bytes, trimmed, do not start with "{\rtf" gives nothing. Either output
// pointer may be null, which skips that output.
std::optional<AttributedString> attributedStringWithRTF(const QByteArray &rtf, const AttachmentLookup &lookup,
                                                        QStringList *omittedPictures, RtfPageSetup *pageSetup)
{
    QByteArray head = rtf.left(64).trimmed();
    if (!head.startsWith("{\\rtf"))
        return std::nullopt;
    RtfReader reader(rtf, lookup);
    AttributedString text = reader.read();
    if (omittedPictures)
        *omittedPictures = reader.omittedPictures();
    if (pageSetup)
        *pageSetup = reader.pageSetup();
    return text;
}
