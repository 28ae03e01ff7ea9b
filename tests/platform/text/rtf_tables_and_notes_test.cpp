// Tables and notes read from RTF: each table row one paragraph with its cells apart by tabs
// and tab stops where the cells begin, footnotes and endnotes after the text under a
// separator, and both kept through our own writer and back.
#include "platform/text/rtf.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One paragraph of a read text, in the form the cases state what they expect.
struct Paragraph {
    QString text;                  // without its paragraph mark
    std::vector<float> tabStops;   // points; checked for rows only (empty: not checked)
};

// An RTF source and the paragraphs it must read as, in order.
struct ReadCase {
    const char *name;
    const char *rtf;
    std::vector<Paragraph> paragraphs;
};

// Walks the text one paragraph at a time, taking paragraphRange of an empty range at start and
// going on from the range's end. This relies on each range ending past start, or the loop would
// not move on. Each paragraph takes the tab stops of the style at its first character.
std::vector<Paragraph> paragraphsOf(const AttributedString &text)
{
    std::vector<Paragraph> paragraphs;
    const QString &s = text.string();
    int start = 0;
    while (start < s.length()) {
        const TextRange range = text.paragraphRange({start, 0});
        Paragraph p{s.mid(range.location, range.length), {}};
        // Only a trailing '\n' is removed, so a last paragraph without a mark is compared as it
        // stands.
        if (p.text.endsWith(u'\n'))
            p.text.chop(1);
        if (const auto &style = text.attributesAt(range.location).paragraphStyle)
            for (const TextTab &tab : style->tabStops)
                p.tabStops.push_back(tab.location);
        paragraphs.push_back(p);
        start = range.location + range.length;
    }
    return paragraphs;
}

void expectParagraphs(const AttributedString &text, const std::vector<Paragraph> &expected, const char *name)
{
    const std::vector<Paragraph> got = paragraphsOf(text);
    // A failed ASSERT returns from this helper only, so the calling loop goes on to the next case.
    ASSERT_EQ(got.size(), expected.size()) << name << ": " << text.string().toStdString();
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, expected[i].text) << name << " paragraph " << i;
        if (!expected[i].tabStops.empty()) {
            EXPECT_EQ(got[i].tabStops, expected[i].tabStops) << name << " paragraph " << i;
        }
    }
}

// The paragraph the reader puts between the body and the notes.
const QString Separator = QStringLiteral("__________");

// Rows as word processors write them: the definition before the cells (with borders,
// heights and alignment words) and again in a group of its own before \row.
constexpr char WordProcessorTable[] =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Helvetica;}}
\pard\plain Intro\par
\trowd\irow0\ts11\trgaph108\trleft-108\trrh300\trkeep\clvertalt\clbrdrt\brdrs\brdrw10\cellx2052
\clvertalt\clbrdrt\brdrs\brdrw10\cellx4212\clvertalt\cellx6372\pard\plain\ql\intbl{\*\tblind0\tblindtype3}
{Alpha\cell }{\cell }{\qc Gamma\cell }\pard\plain\intbl{\trowd\irow0\trgaph108\trleft-108\cellx2052
\cellx4212\cellx6372\row }
\trowd\irow1\lastrow\trgaph108\trleft-108\cellx2052\cellx4212\cellx6372\pard\plain\intbl
{D\cell E\cell F{\*\atnid x}\cell }\pard\plain\intbl{\trowd\irow1\lastrow\trgaph108\trleft-108\cellx2052
\cellx4212\cellx6372\row }\pard\plain After the table.\par})";

// A table in the first cell of another, with the copy older readers take.
constexpr char NestedTable[] =
    R"({\rtf1\ansi\trowd\cellx3000\cellx6000\pard\intbl Outer one\par
\pard\intbl\itap2 Inner A\nestcell Inner B\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}
{\nonesttables\par}\pard\intbl\itap2 Inner C\nestcell Inner D\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}
{\nonesttables\par}\pard\intbl\itap1\cell Outer two\cell\row\pard After.})";

// Built once and shared by the reading test and the round-trip test.
const std::vector<ReadCase> &tableCases()
{
    // Expected stops are the ends of every cell but the last, in points from the row's left edge:
    // cellx2000 gives 100, and cellx2052 with trleft-108 gives (2052 + 108) / 20 = 108. The
    // paragraphs of one cell join with a space, an empty cell leaves two tabs side by side, and a
    // row without \row still ends at the next paragraph mark.
    static const std::vector<ReadCase> cases = {
        {"a bare row",
         R"({\rtf1\ansi\trowd\cellx2000\cellx4000 Alpha\cell Beta\cell\row After.})",
         {{"Alpha\tBeta", {100}}, {"After.", {}}}},
        {"rows written by a word processor",
         WordProcessorTable,
         {{"Intro", {}}, {"Alpha\t\tGamma", {108, 216}}, {"D\tE\tF", {108, 216}}, {"After the table.", {}}}},
        {"a cell of two paragraphs",
         R"({\rtf1\ansi\trowd\cellx2000\cellx4000\pard\intbl One\par Two\cell X\cell\row})",
         {{"One Two\tX", {100}}}},
        {"text before a row without a paragraph mark",
         R"({\rtf1\ansi Before\trowd\cellx1000\cellx2000 A\cell B\cell\row})",
         {{"Before", {}}, {"A\tB", {50}}}},
        {"a row left without its end",
         R"({\rtf1\ansi\trowd\cellx1000\cellx2000\intbl A\cell B\cell\pard\par Next})",
         {{"A\tB", {50}}, {"Next", {}}}},
        {"a nested table",
         NestedTable,
         {{"Outer one", {150}},
          {"Inner A\tInner B", {50}},
          {"Inner C\tInner D", {50}},
          {"\tOuter two", {150}},
          {"After.", {}}}},
    };
    return cases;
}

// Notes with \chftn marks (footnote and endnote numbered together), with a literal mark and
// with word-processor side groups.
const std::vector<ReadCase> &noteCases()
{
    // The footnote and the \ftnalt endnote share one numbering, 1 then 2. Each note follows the
    // separator as its own paragraph starting with its mark, and side groups such as \ftnsep and
    // \atnid add no text.
    static const std::vector<ReadCase> cases = {
        {"numbered notes",
         R"({\rtf1\ansi Text{\super\chftn}{\footnote\pard{\super\chftn} First note.} more{\chftn}{\*\footnote\ftnalt{\chftn} End note.}.\par Last.})",
         {{"Text1 more2.", {}}, {"Last.", {}}, {Separator, {}}, {"1 First note.", {}}, {"2 End note.", {}}}},
        {"a literal mark",
         R"({\rtf1\ansi Text*{\footnote * Literal note.} goes on.})",
         {{"Text* goes on.", {}}, {Separator, {}}, {"* Literal note.", {}}}},
        {"a note that does not write its number",
         R"({\rtf1\ansi Word{\chftn}{\footnote Plain note.}})",
         {{"Word1", {}}, {Separator, {}}, {"1 Plain note.", {}}}},
        {"word-processor side groups",
         R"({\rtf1\ansi{\*\ftnsep\pard\plain{\chftnsep}\par}{\*\ftnsepc\chftnsepc\par}\pard\plain Body{\cs16\super\chftn}
{\footnote\pard\plain\s15{\cs16\super\chftn}{ Note with a comment}{\*\atnid AB}{\*\atnauthor Someone}\par}
 and more.\par})",
         {{"Body1 and more.", {}}, {Separator, {}}, {"1 Note with a comment", {}}}},
        {"a note in a table cell",
         R"({\rtf1\ansi\trowd\cellx2000\cellx4000 A{\chftn}{\footnote{\chftn} In a cell.}\cell B\cell\row})",
         {{"A1\tB", {100}}, {Separator, {}}, {"1 In a cell.", {}}}},
    };
    return cases;
}

}   // namespace

TEST(RtfTables, EachRowIsAParagraphWithItsCellsAtTabStops)
{
    ensureGuiApp();
    for (const ReadCase &c : tableCases())
        expectParagraphs(*attributedStringWithRTF(c.rtf), c.paragraphs, c.name);
}

TEST(RtfNotes, NotesFollowTheTextNumberedUnderASeparator)
{
    ensureGuiApp();
    for (const ReadCase &c : noteCases())
        expectParagraphs(*attributedStringWithRTF(c.rtf), c.paragraphs, c.name);
}

TEST(RtfNotes, FormattingInsideANoteIsKept)
{
    ensureGuiApp();
    const auto text = attributedStringWithRTF(
        R"({\rtf1\ansi{\fonttbl{\f0 Helvetica;}{\f1 Times;}}\f0 Text{\b strong}{\chftn}
{\footnote{\chftn} Plain {\b strong} {\f1\fs32 big}.}})");
    ASSERT_TRUE(text);
    const QString &s = text->string();
    // The first "strong" is the body's and the last is the note's. Both are bold, so they must
    // share a font, which must differ from the note's plain text.
    const int body = s.indexOf(QStringLiteral("strong"));
    const int inNote = s.lastIndexOf(QStringLiteral("strong"));
    const int plain = s.indexOf(QStringLiteral("Plain"));
    const int big = s.indexOf(QStringLiteral("big"));
    ASSERT_TRUE(body >= 0 && inNote > body && plain > 0 && big > 0) << s.toStdString();
    EXPECT_EQ(text->attributesAt(inNote).font, text->attributesAt(body).font);
    EXPECT_NE(text->attributesAt(inNote).font, text->attributesAt(plain).font);
    // \fs counts half-points, so fs32 must read as a font of size 16.
    EXPECT_EQ(text->attributesAt(big).font->size, 16);
}

TEST(RtfTablesAndNotes, OurWriterKeepsRowsTabStopsAndNotes)
{
    ensureGuiApp();
    // Each case is read, written through RTFFromRange over the whole text and read again, and must
    // give the same paragraphs and tab stops as reading the source did.
    for (const auto *cases : {&tableCases(), &noteCases()}) {
        for (const ReadCase &c : *cases) {
            const auto read = attributedStringWithRTF(c.rtf);
            ASSERT_TRUE(read);
            const auto back = attributedStringWithRTF(RTFFromRange(*read, {0, read->length()}));
            ASSERT_TRUE(back) << c.name;
            expectParagraphs(*back, c.paragraphs, c.name);
        }
    }
}
