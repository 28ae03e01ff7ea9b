// Page headers and footers: cells, even and odd pages, variables and the first/last page rules.
#include "canvas/page_headers.h"

#include "document/vek_document.h"
#include "platform/text/rtf.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

namespace {

// Stores the text as RTFD of its full range, the form updateBorderInfoForKey is given here.
PropertyList cellData(const QString &text)
{
    const AttributedString cell(text);
    return PropertyList::fromData(RTFDFromRange(cell, {0, cell.length()}));
}

// Fixed values keep the expected strings stable: author Ann, and the date format %Y with a 2024
// clock gives 2024.
PageVariables variables(int page, int count, const QString &title = "Plan")
{
    PageVariables v;
    v.page = page;
    v.pageCount = count;
    v.title = title;
    v.author = "Ann";
    v.dateFormat = "%Y";
    v.now = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    return v;
}

}   // namespace

TEST(PageHeaders, VariablesAreReplacedEverywhereAndInsertedTextIsNotSearchedAgain)
{
    ensureGuiApp();
    struct Case {
        const char *cell, *title, *shown;
    };
    // #VPAGETOTAL is matched whole as 5, while #VPAGES is #VPAGE followed by S, giving 2S.
    for (const Case &c :
         {Case{"Page #VPAGE of #VPAGETOTAL", "Plan", "Page 2 of 5"}, Case{"#VPAGE/#VPAGE", "Plan", "2/2"},
          Case{"#VTITLE by #VAUTHOR, #VDATE", "Plan", "Plan by Ann, 2024"},
          // A title holding a variable's name is shown as it is (and ends).
          Case{"#VTITLE", "#VTITLE #VPAGE", "#VTITLE #VPAGE"}, Case{"#VPAGES", "x", "2S"}})
        EXPECT_EQ(changeVarToConst(AttributedString(c.cell), variables(2, 5, c.title)).string(), QString(c.shown))
            << c.cell;
}

TEST(PageHeaders, EvenAndOddCellsStandInForEmptyCellsAndTabsAlignTheParts)
{
    ensureGuiApp();
    VekDocument doc;
    doc.borderInfoWithDefaults();   // the defaults: title left, date right, "- #VPAGE -" in the footer's middle
    doc.updateBorderInfoForKey(cellData("even"), "hdLtE");
    auto header = pageHeader(doc, variables(2, 5), 400);
    ASSERT_TRUE(header);
    // Page 2 still shows the title cell while the every-page cell is set; the even cell only fills
    // in for an empty one.
    EXPECT_EQ(header->string(), "Plan\t2024");   // the every-page cell wins
    // Clearing the every-page left cell lets even page 2 show the even cell and leaves the left
    // part of odd page 3 empty.
    doc.updateBorderInfoForKey(PropertyList(), "hdLt");
    header = pageHeader(doc, variables(2, 5), 400);
    EXPECT_EQ(header->string(), "even\t2024");
    header = pageHeader(doc, variables(3, 5), 400);
    EXPECT_EQ(header->string(), "\t2024");
    // The parts are joined by tabs, with one right tab stop at the width passed, 400, so the right
    // part ends at that edge.
    ASSERT_TRUE(header->attributesAt(0).paragraphStyle);
    const auto &tabs = header->attributesAt(0).paragraphStyle->tabStops;
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs[0].type, TextTabType::Right);
    EXPECT_EQ(tabs[0].location, 400);
    EXPECT_EQ(pageFooter(doc, variables(3, 5), 400)->string(), "\t- 3 -");
}

TEST(PageHeaders, FirstAndLastPageExceptions)
{
    ensureGuiApp();
    VekDocument doc;
    EXPECT_FALSE(pageShowsHeaderAndFooter(doc, 1, 3));   // the document adds none
    doc.setAddBorder(1);
    EXPECT_TRUE(pageShowsHeaderAndFooter(doc, 1, 3));
    // exFirst hides the header and footer of page 1 only.
    doc.updateBorderInfoForKey(PropertyList::fromInt(1), "exFirst");
    EXPECT_FALSE(pageShowsHeaderAndFooter(doc, 1, 3));
    EXPECT_TRUE(pageShowsHeaderAndFooter(doc, 3, 3));
    // exLast hides them on page 3 of 3, while the middle page 2 still shows them.
    doc.updateBorderInfoForKey(PropertyList::fromInt(1), "exLast");
    EXPECT_FALSE(pageShowsHeaderAndFooter(doc, 3, 3));
    EXPECT_TRUE(pageShowsHeaderAndFooter(doc, 2, 3));
}
