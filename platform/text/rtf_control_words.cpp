// The RTF reader's control words, in tables by what they act on: destinations, the document,
// special characters, character formatting and paragraph formatting (pictures: rtf_pictures.cpp;
// shapes and objects: rtf_shapes.cpp).
#include "platform/text/rtf_control_words.h"
#include "platform/text/code_page.h"
#include "platform/text/rtf_reader_private.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Destinations whose contents are not text of the document.
bool isSkippedDestination(const QByteArray &w)
{
    // Compared one by one with the word's bytes. handleControlWord checks this list only after the
    // destination and page-setup tables find no handler, so a name here that is also in one of
    // those tables never reaches this check.
    static const char *const names[] = {
        "info",
        "stylesheet",
        "ftnsep",
        "listtable",
        "listoverridetable",
        "generator",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "xmlnstbl",
        "rsidtbl",
        "bkmkstart",
        "bkmkend",
        "revtbl",
        "filetbl",
        "fldtype",
        "annotation",
        "atnid",
        "atnauthor",
        "comment",
        "title",
        "author",
        "operator",
        "keywords",
        "doccomm",
        "company",
        "creatim",
        "revtim",
        "printim",
        "buptim",
        "userprops",
        "pgdsctbl",
        "mmathPr",
        "panose",
        "falt",
    };
    for (const char *n : names)
        if (w == n)
            return true;
    return false;
}

// The target of a HYPERLINK field instruction; in quotes, a backslash escapes the next character.
QString hyperlinkTarget(const QString &instruction)
{
    // The quoted form allows an optional \l before the target and captures up to the first quote
    // not preceded by a backslash: HYPERLINK "a\"b" captures a\"b.
    static const QRegularExpression quoted(QStringLiteral("HYPERLINK\\s+(?:\\\\l\\s+)?\"((?:[^\"\\\\]|\\\\.)*)\""));
    // The bare form takes the first run of non-space characters and is tried only when no quoted
    // target matches.
    static const QRegularExpression bare(QStringLiteral("HYPERLINK\\s+(\\S+)"));
    auto m = quoted.match(instruction);
    if (m.hasMatch()) {
        QString target = m.captured(1);
        static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
        // Each escaping backslash is dropped, so a\"b becomes a"b and a\\b becomes a\b.
        return target.replace(escape, QStringLiteral("\\1"));
    }
    m = bare.match(instruction);
    // An empty result means no target, and the \fldrslt handler then leaves the link unset.
    return m.hasMatch() ? m.captured(1) : QString();
}

// Words that begin a destination: where the text of their group goes.
const RtfWordTable &destinationWords()
{
    // Each table is built once, on the first call, as a function-local static, and is returned by
    // reference.
    static const RtfWordTable table = {
        {"fonttbl",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &) { s.destination = RtfDestination::FontTable; }},
        {"colortbl",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             s.destination = RtfDestination::ColorTable;
             // Each \colortbl starts a fresh colour list, so a second table replaces the first
             // rather than extending it.
             r.m_colors.clear();
         }},
        {"expandedcolortbl",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             s.destination = RtfDestination::ExpandedColorTable;
             r.m_expandedColors.clear();
         }},
        {"field", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.m_fieldInstruction.clear(); }},
        {"fldinst",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             s.destination = RtfDestination::FieldInstruction;
             // The instruction is cleared again here so that only this instruction's text
             // collects, whatever was read between \field and \fldinst.
             r.m_fieldInstruction.clear();
         }},
        {"fldrslt",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             // The result is read as ordinary text unless putPageField reports true, in which case
             // the whole group is skipped and its own text dropped.
             s.destination = RtfDestination::Text;
             if (r.putPageField()) {
                 s.destination = RtfDestination::Skip;
                 return;
             }
             // The target goes on this group's character format, so the text read in the result
             // carries it; \plain keeps the link (see characterWords).
             const QString target = hyperlinkTarget(r.m_fieldInstruction);
             if (!target.isEmpty())
                 s.ch.link = target;
         }},
        {"NeXTGraphic",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             s.destination = RtfDestination::Attachment;
             // The name and size are reset so that an earlier attachment's values do not carry
             // over into this one.
             r.m_attachmentName.clear();
             r.m_attachmentSize = Size();
         }},
    };
    return table;
}

const RtfWordTable &documentWords()
{
    // \mac, \pc and \pca set fixed code pages and ignore any parameter. \deftab is converted from
    // twips and clamped so that it never goes below 0.
    static const RtfWordTable table = {
        {"ansicpg", [](RtfReader &r, RtfGroupState &, const RtfParameter &p) { r.m_documentCodePage = p.n; }},
        {"mac", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.m_documentCodePage = 10000; }},
        {"pc", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.m_documentCodePage = 437; }},
        {"pca", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.m_documentCodePage = 850; }},
        {"deff", [](RtfReader &r, RtfGroupState &, const RtfParameter &p) { r.m_defaultFont = p.n; }},
        {"deftab",
         [](RtfReader &r, RtfGroupState &, const RtfParameter &p) { r.m_defaultTab = std::max(0.0f, p.twips); }},
    };
    return table;
}

// Instantiated once per character, so each table entry is a plain function matching
// RtfWordHandler.
template <char16_t C> void character(RtfReader &r, RtfGroupState &, const RtfParameter &)
{
    r.handleText(QChar(C));
}

// Built the same way as character, one function per break kind.
template <BoxBreakKind Kind> void boxBreak(RtfReader &r, RtfGroupState &, const RtfParameter &)
{
    r.addBoxBreak(Kind);
}

const RtfWordTable &specialCharacterWords()
{
    static const RtfWordTable table = {
        {"par",
         [](RtfReader &r, RtfGroupState &, const RtfParameter &) {
             // A paragraph mark that the table code claims adds nothing here.
             if (r.paragraphMarkInTable())
                 return;
             // The order matters: the newline joins the paragraph's text, pending text is flushed,
             // and then the paragraph is closed so that waiting box texts are placed after it.
             r.handleText(u'\n');
             r.flushText();
             r.endParagraph();
             r.placeWaitingBoxTexts();
         }},
        // A column break ends a box; a page break or a section break ends the box of its
        // page, so that what follows begins the next page's box.
        {"column", boxBreak<BoxBreakKind::Column>},
        {"page", boxBreak<BoxBreakKind::Page>},
        {"sect", boxBreak<BoxBreakKind::Section>},
        {"line", character<0x2028>},
        {"tab", character<u'\t'>},
        {"emdash", character<0x2014>},
        {"endash", character<0x2013>},
        {"bullet", character<0x2022>},
        {"lquote", character<0x2018>},
        {"rquote", character<0x2019>},
        {"ldblquote", character<0x201C>},
        {"rdblquote", character<0x201D>},
        {"uc", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.unicodeSkip = std::clamp(p.n, 0, 16); }},
        {"u",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &p) {
             if (!p.given)
                 return;
             long long v = p.value;
             if (v < 0)
                 v += 65536;
             // Pending code-page bytes are flushed first, so text read before this character keeps
             // its place.
             r.flushBytes();
             // A value still out of range, such as below -65536 or above 65535, adds no character,
             // but its fallback is skipped all the same.
             if (v >= 0 && v <= 0xFFFF)
                 r.handleText(QChar(char16_t(v)));
             r.m_skip = s.unicodeSkip;
         }},
    };
    return table;
}

template <int Style> void underline(RtfReader &, RtfGroupState &s, const RtfParameter &)
{
    s.ch.underline = Style;
}

// n == 0, as in \outl0, turns the feature off. Any other n sets v, including an absent parameter,
// which arrives as 1.
void optionalOrReset(std::optional<float> &value, int n, float v)
{
    if (n == 0)
        value.reset();
    else
        value = v;
}

const RtfWordTable &characterWords()
{
    using W = RtfWordHandler;
    static const RtfWordTable table = {
        {"plain", W([](RtfReader &, RtfGroupState &s, const RtfParameter &) {
             // \plain resets every character attribute except the link, so a \plain inside a
             // hyperlink's result keeps the text linked.
             const std::optional<QString> link = s.ch.link;
             s.ch = RtfCharacterFormat{};
             s.ch.link = link;
         })},
        {"f", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.font = p.n; }},
        {"fs",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.size = std::clamp(p.n, 1, 32000) / 2.0f; }},
        {"b", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.bold = p.n != 0; }},
        {"i", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.italic = p.n != 0; }},
        {"ul",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.underline = p.n ? UnderlineStyleSingle : 0; }},
        {"ulnone", underline<0>},
        {"uldb", underline<UnderlineStyleDouble>},
        {"ulth", underline<UnderlineStyleThick>},
        {"uld", underline<UnderlineStyleSingle | UnderlinePatternDot>},
        {"uldash", underline<UnderlineStyleSingle | UnderlinePatternDash>},
        {"uldashd", underline<UnderlineStyleSingle | UnderlinePatternDashDot>},
        {"uldashdd", underline<UnderlineStyleSingle | UnderlinePatternDashDotDot>},
        {"ulw", underline<UnderlineStyleSingle | UnderlineByWord>},
        {"ulstyle", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.underline = p.n; }},
        {"ulc", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.underlineColor = p.n; }},
        {"strike",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.strike = p.n ? UnderlineStyleSingle : 0; }},
        {"striked",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.strike = p.n ? UnderlineStyleDouble : 0; }},
        {"strikestyle", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.strike = p.n; }},
        {"strikec", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.strikeColor = p.n; }},
        {"cf", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.foreground = p.n; }},
        {"cb", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.background = p.n; }},
        {"highlight", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.background = p.n; }},
        {"expnd", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.kerning = p.n / 4.0f; }},
        {"expndtw", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.kerning = p.n / 20.0f; }},
        {"outl",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { optionalOrReset(s.ch.strokeWidth, p.n, 3.0f); }},
        {"strokewidth", [](RtfReader &, RtfGroupState &s,
                           const RtfParameter &p) { optionalOrReset(s.ch.strokeWidth, p.n, p.n / 20.0f); }},
        {"strokec", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.strokeColor = p.n; }},
        {"up", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.baseline = p.n / 2.0f; }},
        {"dn", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.baseline = -p.n / 2.0f; }},
        {"v", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.hidden = p.n != 0; }},
        {"caps", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.caps = p.n != 0; }},
        {"scaps", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.ch.smallCaps = p.n != 0; }},
        {"obliqueness", [](RtfReader &, RtfGroupState &s,
                           const RtfParameter &p) { optionalOrReset(s.ch.obliqueness, p.n, p.n / 1000.0f); }},
    };
    return table;
}

template <TextAlignment Alignment> void alignment(RtfReader &, RtfGroupState &s, const RtfParameter &)
{
    s.para.alignment = Alignment;
}

template <TextTabType Type> void tabType(RtfReader &, RtfGroupState &s, const RtfParameter &)
{
    // The type waits in the group state for the next \tx, which uses it and then resets it to
    // Left.
    s.pendingTab = Type;
}

const RtfWordTable &paragraphWords()
{
    using W = RtfWordHandler;
    static const RtfWordTable table = {
        {"pard", W([](RtfReader &, RtfGroupState &s, const RtfParameter &) {
             // These four are reset together. Because the remembered \sl value goes back to 0, a
             // later \slmult without a new \sl does nothing.
             s.para = ParagraphStyle{};
             s.pendingTab = TextTabType::Left;
             s.lineSpacingValue = 0;
             s.tableLevel = 0;
         })},
        {"pardeftab", [](RtfReader &, RtfGroupState &s,
                         const RtfParameter &p) { s.para.defaultTabInterval = std::max(0.0f, p.twips); }},
        {"ql", alignment<TextAlignment::Left>},
        {"qr", alignment<TextAlignment::Right>},
        {"qc", alignment<TextAlignment::Center>},
        {"qj", alignment<TextAlignment::Justified>},
        {"qn", alignment<TextAlignment::Natural>},
        {"qnatural", alignment<TextAlignment::Natural>},
        {"li",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) {
             // The first-line indent is stored as an absolute value but set relative to the head
             // indent, so \li and \fi give the same result in either order. For example,
             // \fi-360\li720 gives -18, then a head indent of 36 and a first line of 18.
             const float first = s.para.firstLineHeadIndent - s.para.headIndent;
             s.para.headIndent = p.twips;
             s.para.firstLineHeadIndent = p.twips + first;
         }},
        {"fi", [](RtfReader &, RtfGroupState &s,
                  const RtfParameter &p) { s.para.firstLineHeadIndent = s.para.headIndent + p.twips; }},
        {"ri", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.para.tailIndent = -p.twips; }},
        {"tailindent", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.para.tailIndent = p.twips; }},
        {"sa", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.para.paragraphSpacing = p.twips; }},
        {"sb", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.para.paragraphSpacingBefore = p.twips; }},
        {"sl",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) {
             // \sl without \slmult: above 0 at least that height, below 0 exactly that height.
             s.lineSpacingValue = p.n;
             // \sl clears any multiple set by an earlier \slmult. \sl0 sets neither height and
             // leaves only this reset.
             s.para.lineHeightMultiple = 0;
             if (p.n > 0)
                 s.para.minimumLineHeight = p.twips;
             else if (p.n < 0)
                 s.para.minimumLineHeight = s.para.maximumLineHeight = -p.twips;
         }},
        {"slmult",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) {
             // \slmult1 turns a positive remembered \sl into a multiple of 240 twips and drops the
             // minimum height \sl set. For example, \sl360\slmult1 gives 1.5. A negative, exact
             // \sl stays as its heights.
             if (p.n == 1 && s.lineSpacingValue > 0) {
                 s.para.lineHeightMultiple = s.lineSpacingValue / 240.0f;
                 s.para.minimumLineHeight = 0;
             }
         }},
        {"slminimum", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.para.minimumLineHeight = p.twips; }},
        {"slmaximum", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.para.maximumLineHeight = p.twips; }},
        {"slleading", [](RtfReader &, RtfGroupState &s, const RtfParameter &p) { s.para.lineSpacing = p.twips; }},
        {"hyphfactor", [](RtfReader &, RtfGroupState &s,
                          const RtfParameter &p) { s.para.hyphenationFactor = std::clamp(p.n / 100.0f, 0.0f, 1.0f); }},
        {"tqr", tabType<TextTabType::Right>},
        {"tqc", tabType<TextTabType::Center>},
        {"tqdec", tabType<TextTabType::Decimal>},
        {"tx",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &p) {
             // At most 256 stops are kept. Further \tx words add nothing but still reset the
             // pending type.
             if (s.para.tabStops.size() < 256) {
                 const TextTab tab{s.pendingTab, p.twips};
                 // upper_bound keeps the stops sorted by location, and a stop at an existing
                 // location goes after it, so duplicates stay in the order read.
                 auto at = std::upper_bound(s.para.tabStops.begin(), s.para.tabStops.end(), tab,
                                            [](const TextTab &a, const TextTab &b) { return a.location < b.location; });
                 s.para.tabStops.insert(at, tab);
             }
             s.pendingTab = TextTabType::Left;
         }},
    };
    return table;
}

// The words a table (font, colour) reads; the rest there are ignored.
void tableWord(RtfReader &r, RtfGroupState &s, const QByteArray &w, const RtfParameter &p)
{
    // Only reached for destinations other than Text; each case reads its own few words and ignores
    // the rest.
    switch (s.destination) {
    case RtfDestination::FontTable:
        // \f starts a new font entry and clears the name collected for it; a later \fcharset then
        // applies to that entry.
        if (w == "f") {
            r.m_fontEntry = p.n;
            r.m_fontName.clear();
        } else if (w == "fcharset") {
            r.m_fonts[r.m_fontEntry].codePage = codePageOfCharset(p.n);
        }
        return;
    case RtfDestination::ColorTable:
        // Each component overwrites the last value read for its channel.
        if (w == "red")
            r.m_red = p.n;
        else if (w == "green")
            r.m_green = p.n;
        else if (w == "blue")
            r.m_blue = p.n;
        return;
    case RtfDestination::ExpandedColorTable:
        // Any word beginning with cs names the colour space, stored as the word's own text. \c
        // components are scaled by 100000, so \c50000 gives 0.5, and at most 16 are kept.
        if (w.startsWith("cs"))
            r.m_colorSpace = QString::fromLatin1(w);
        else if (w == "c" && r.m_colorComponents.size() < 16)
            r.m_colorComponents.push_back(p.n / 100000.0f);
        return;
    case RtfDestination::Attachment:
        // An attachment's size, in twips.
        if (w == "width")
            r.m_attachmentSize.width = std::max(0.0f, p.twips);
        else if (w == "height")
            r.m_attachmentSize.height = std::max(0.0f, p.twips);
        return;
    default: return;
    }
}

// Returns true after running the handler when the table has the word; otherwise nothing changes.
bool runWord(const RtfWordTable &table, const QByteArray &w, RtfReader &r, RtfGroupState &s, const RtfParameter &p)
{
    const auto it = table.constFind(w);
    if (it == table.constEnd())
        return false;
    (*it)(r, s, p);
    return true;
}

}   // namespace

// Routes a control word through a fixed order of checks on the group's destination, and each step
// that handles the word returns at once.
void RtfReader::handleControlWord(const QByteArray &w, std::optional<long long> param)
{
    RtfGroupState &s = state();
    const int n = int(param.value_or(1));
    const RtfParameter p{n, n / 20.0f, param.value_or(0), param.has_value()};
    // The \* flag covers only the word right after it, so it is taken and cleared before any early
    // return.
    const bool ignorable = m_ignorable;
    m_ignorable = false;

    if (m_skip > 0 && w != "u") {
        --m_skip;
        return;
    }
    // A skipped group takes no words at all, not even known destinations.
    if (s.destination == RtfDestination::Skip)
        return;
    if (s.destination == RtfDestination::Picture) {
        // A \* group inside the picture (\picprop, \blipuid) holds no picture data.
        const RtfGroupState *enclosing = enclosingState();
        // An unknown \* word in a picture group whose enclosing group is also a picture skips that
        // nested group. The outermost picture group is never turned to Skip here.
        if (!runWord(pictureWords(), w, *this, s, p) && ignorable && enclosing
            && enclosing->destination == RtfDestination::Picture)
            s.destination = RtfDestination::Skip;
        return;
    }
    // A \pict in page text is left out before any shape word is tried.
    if (w == "pict" && inPageText()
        && (s.destination == RtfDestination::Text || s.destination == RtfDestination::PictureHolder)) {
        leaveOutPageTextPicture();
        s.destination = RtfDestination::Skip;
        return;
    }
    // Shape and text-box words come before the destination checks below, so they also act in
    // PictureHolder and ShapePropertyName groups.
    if (runWord(shapeWords(), w, *this, s, p) || runWord(textBoxWords(), w, *this, s, p))
        return;
    // Here any other word is ignored, and a \* word skips its group.
    if (s.destination == RtfDestination::PictureHolder || s.destination == RtfDestination::ShapePropertyName) {
        if (ignorable)
            s.destination = RtfDestination::Skip;
        return;
    }
    if (runWord(destinationWords(), w, *this, s, p) || runWord(pageSetupWords(), w, *this, s, p))
        return;
    if (isSkippedDestination(w)) {
        s.destination = RtfDestination::Skip;
        return;
    }
    // Table properties and numbering definitions read only their own table, and unknown words
    // there are ignored even when marked \*.
    if (s.destination == RtfDestination::TableProperties) {
        runWord(tableAndNoteWords(), w, *this, s, p);
        return;
    }
    if (s.destination == RtfDestination::Numbering) {
        runWord(numberingDefinitionWords(), w, *this, s, p);
        return;
    }
    // The font, colour and expanded colour tables, attachments and any other non-text destination
    // go to tableWord.
    if (s.destination != RtfDestination::Text) {
        tableWord(*this, s, w, p);
        return;
    }
    // The tables are tried in this order and the first match wins, so a word in two tables runs
    // only the earlier table's handler.
    for (const RtfWordTable *table : {&documentWords(), &specialCharacterWords(), &characterWords(), &paragraphWords(),
                                      &tableAndNoteWords(), &numberingWords()})
        if (runWord(*table, w, *this, s, p))
            return;
    // An unknown word without \* is ignored, and the group goes on as text.
    if (ignorable)
        s.destination = RtfDestination::Skip;   // an unknown \* destination
}
