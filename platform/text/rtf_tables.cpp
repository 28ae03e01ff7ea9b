// RTF tables as text: each row becomes a paragraph of its own whose cells stand apart, a tab
// before each cell after the first and a tab stop where that cell begins, so that the
// columns line up. A nested table's rows are paragraphs of their own between the
// paragraphs of the row that holds them.
#include "platform/text/rtf_control_words.h"
#include "platform/text/rtf_reader_private.h"

#include <algorithm>

namespace {

constexpr int MaxTableLevel = 64;
constexpr int MaxCells = 256;

int outerOrNested(int level)
{
    return std::max(2, level);
}

}   // namespace

RtfTableRow &RtfReader::row(int level)
{
    const size_t index = size_t(std::clamp(level, 1, MaxTableLevel) - 1);
    if (m_tables.levels.size() <= index)
        m_tables.levels.resize(index + 1);
    return m_tables.levels[index];
}

// A row definition outside a nested table's properties is the outermost table's.
int RtfReader::rowDefinitionLevel()
{
    const RtfGroupState &s = state();
    return s.destination == RtfDestination::TableProperties ? outerOrNested(s.tableLevel) : 1;
}

bool RtfReader::paragraphHasText() const
{
    return !m_pendingText.isEmpty() || m_paragraphStart < m_result.length();
}

ParagraphStyle RtfReader::rowStyle(int level)
{
    const RtfTableRow &r = row(level);
    ParagraphStyle style = state().para;
    // A cell's own alignment or indents would move the whole row: the row keeps its columns.
    style.alignment = TextAlignment::Natural;
    // The sums are taken wide: each part may be as large as a parameter is read.
    const float start = std::max(0LL, static_cast<long long>(r.left) + r.gap) / 20.0f;
    style.headIndent = style.firstLineHeadIndent = start;
    style.tabStops.clear();
    std::vector<int> rights = r.cellRights;
    std::sort(rights.begin(), rights.end());
    // Each cell after the first begins at its left neighbour's right edge, past the gap.
    for (size_t i = 0; i + 1 < rights.size(); ++i) {
        const float location = (static_cast<long long>(rights[i]) + r.gap) / 20.0f;
        if (location > start && (style.tabStops.isEmpty() || location > style.tabStops.last().location))
            style.tabStops.append(TextTab{TextTabType::Left, location});
    }
    return style;
}

void RtfReader::breakBeforeRow(int level)
{
    if (!paragraphHasText())
        return;
    flushText();
    m_result.append(AttributedString(QStringLiteral("\n"), attributesFor(state().ch)));
    endParagraph(level > 1 && row(level - 1).open ? rowStyle(level - 1) : state().para);
}

void RtfReader::enterTableLevel(int level)
{
    level = std::clamp(level, 1, MaxTableLevel);
    for (int l = 1; l <= level; ++l) {
        RtfTableRow &r = row(l);
        if (r.open)
            continue;
        breakBeforeRow(l);
        r.open = true;
        r.owedTabs = 0;
        r.tabsWritten = 0;
        r.owedSpace = false;
    }
}

void RtfReader::defineRow()
{
    const int level = rowDefinitionLevel();
    if (level == 1 && state().destination == RtfDestination::Text) {
        // A row definition starts a table row even where no \intbl follows.
        state().tableLevel = std::max(state().tableLevel, 1);
        enterTableLevel(1);
    }
    RtfTableRow &r = row(level);
    r.cellRights.clear();
    r.left = r.gap = 0;
}

void RtfReader::setCellRight(int twips)
{
    RtfTableRow &r = row(rowDefinitionLevel());
    if (int(r.cellRights.size()) < MaxCells)
        r.cellRights.push_back(twips);
}

void RtfReader::setRowLeft(int twips)
{
    row(rowDefinitionLevel()).left = twips;
}

void RtfReader::setRowGap(int twips)
{
    row(rowDefinitionLevel()).gap = std::max(0, twips);
}

void RtfReader::endCell(int level)
{
    level = std::clamp(level, 1, MaxTableLevel);
    if (level < MaxTableLevel && row(level + 1).open)
        endRow(level + 1);   // a nested row left open ends with the cell that holds it
    enterTableLevel(level);
    RtfTableRow &r = row(level);
    ++r.owedTabs;
    r.owedSpace = false;
}

void RtfReader::endRow(int level)
{
    level = std::clamp(level, 1, MaxTableLevel);
    RtfTableRow &r = row(level);
    if (!r.open)
        return;
    if (level < MaxTableLevel && row(level + 1).open)
        endRow(level + 1);
    RtfTableRow &ended = row(level);
    ended.owedTabs = 0;
    ended.owedSpace = false;
    ended.open = false;
    // A row whose text all went into the rows nested in it leaves no empty paragraph.
    if (!paragraphHasText())
        return;
    flushText();
    m_result.append(AttributedString(QStringLiteral("\n"), attributesFor(state().ch)));
    endParagraph(rowStyle(level));
    if (level == 1)
        placeWaitingBoxTexts();
}

void RtfReader::writeOwedTabs()
{
    for (auto r = m_tables.levels.rbegin(); r != m_tables.levels.rend(); ++r) {
        if (!r->open)
            continue;
        const int tabs = std::exchange(r->owedTabs, 0);
        const bool space = std::exchange(r->owedSpace, false);
        if (tabs == 0 && !space)
            return;
        if (!m_pendingText.isEmpty() && !(m_pendingState == state().ch))
            flushText();
        if (m_pendingText.isEmpty())
            m_pendingState = state().ch;
        // Past as many cells as a row defines at most, cells are apart by a space: a line of
        // 100,000 tabs would be drawn a stretch at a time.
        const int kept = std::min(tabs, MaxCells - r->tabsWritten);
        r->tabsWritten += kept;
        m_pendingText.append(kept > 0 ? QString(kept, u'\t') : QStringLiteral(" "));
        return;
    }
}

bool RtfReader::paragraphMarkInTable()
{
    const bool rowOpen = std::any_of(m_tables.levels.begin(), m_tables.levels.end(),
                                     [](const RtfTableRow &r) { return r.open; });
    if (!rowOpen)
        return false;
    if (state().tableLevel > 0) {
        // A cell of several paragraphs: a line break would start the next line under the
        // first column and mix it with that column's text, so the cell's paragraphs are
        // joined with a space (written before the cell's next text, so that a cell or a
        // nested row that follows takes none) and the row stays one line of columns.
        for (auto r = m_tables.levels.rbegin(); r != m_tables.levels.rend(); ++r) {
            if (r->open) {
                r->owedSpace = r->owedTabs == 0;
                break;
            }
        }
        return true;
    }
    // A paragraph outside any table while a row is open: the row ended without its \row,
    // and this mark ends it.
    endRow(1);
    return true;
}

namespace {

void skipGroup(RtfReader &, RtfGroupState &s, const RtfParameter &)
{
    s.destination = RtfDestination::Skip;
}

}   // namespace

const RtfWordTable &tableAndNoteWords()
{
    using W = RtfWordHandler;
    static const RtfWordTable table = {
        {"trowd", W([](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.defineRow(); })},
        {"cellx", [](RtfReader &r, RtfGroupState &, const RtfParameter &p) { r.setCellRight(p.n); }},
        {"trleft", [](RtfReader &r, RtfGroupState &, const RtfParameter &p) { r.setRowLeft(p.n); }},
        {"trgaph", [](RtfReader &r, RtfGroupState &, const RtfParameter &p) { r.setRowGap(p.n); }},
        {"intbl",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             s.tableLevel = std::max(s.tableLevel, 1);
             r.enterTableLevel(1);
         }},
        {"itap",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &p) {
             s.tableLevel = std::clamp(p.n, 0, MaxTableLevel);
             if (s.tableLevel > 0)
                 r.enterTableLevel(s.tableLevel);
         }},
        {"cell", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.endCell(1); }},
        {"row", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.endRow(1); }},
        {"nestcell",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) { r.endCell(outerOrNested(s.tableLevel)); }},
        {"nestrow",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) { r.endRow(outerOrNested(s.tableLevel)); }},
        {"nesttableprops",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &) { s.destination = RtfDestination::TableProperties; }},
        // What a writer repeats for readers without nested tables: read as nested rows here.
        {"nonesttables", skipGroup},
        {"footnote", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.startNote(); }},
        {"chftn", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.addNoteMark(); }},
        // The separators and continuation notices of the page's notes: this text has one
        // separator of its own before its notes.
        {"ftnsepc", skipGroup},
        {"aftnsep", skipGroup},
        {"aftnsepc", skipGroup},
        {"ftncn", skipGroup},
        {"aftncn", skipGroup},
    };
    return table;
}
