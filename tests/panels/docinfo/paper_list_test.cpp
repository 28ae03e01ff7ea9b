// The paper list: merging the printers' papers, the name questions and the best paper for a
// page size.
#include "panels/docinfo/paper_list.h"

#include "document/print_info.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

namespace {

// Builds one list from the printers in the order given, so a later printer's paper can replace an
// earlier one of the same name.
PaperList listOf(const std::vector<PrinterPapers> &printers)
{
    PaperList list;
    list.build(printers);
    return list;
}

}   // namespace

TEST(PaperList, ALaterPrintersPaperReplacesAnEarlierOneAndTheListIsSortedWithoutCase)
{
    // Printer "one" lists b5 and A4 and gives no margins. Printer "two" lists b5 again at 498 x
    // 708 without a display name and gives minimum margins.
    const PaperList list = listOf(
        {{QStringLiteral("one"), {{"b5", {500, 700}, "B5 one"}, {"A4", {595, 842}, "A4"}}, {}},
         {QStringLiteral("two"), {{"b5", {498, 708}, ""}}, PaperMargins{1, 2, 3, 4}}});
    // Two entries, not three: "two"'s b5 replaces "one"'s, and the sort puts "A4" before "b5".
    ASSERT_EQ(list.papers().size(), 2u);
    EXPECT_EQ(list.papers()[0].name, QStringLiteral("A4"));
    EXPECT_EQ(list.papers()[1].size, Size(498, 708));
    // Listed under its name: the later printer's paper has no display name.
    EXPECT_EQ(PaperList::titleOf(list.papers()[1]), QStringLiteral("b5"));
    // The tooltip gives the paper's width and height, here 498 x 708.
    EXPECT_EQ(PaperList::toolTipOf(list.papers()[1]), QStringLiteral("498 x 708"));
    // Margins are kept per printer name; the fourth value given, 4, reads back as the bottom.
    EXPECT_EQ(list.minimumMarginsOf(QStringLiteral("two"))->bottom, 4.0f);
    EXPECT_FALSE(list.minimumMarginsOf(QStringLiteral("one")));
    // An unknown paper name yields an empty size rather than a failure.
    EXPECT_EQ(list.paperSizeForPaperName(QStringLiteral("none")), Size());
}

TEST(PaperList, WithoutAPaperListTheBuiltInTableNamesThePapers)
{
    // An empty printer list leaves no papers and no current printer, and name lookups fall back to
    // the built-in table.
    PaperList list;
    list.build({});
    EXPECT_TRUE(list.papers().empty());
    EXPECT_EQ(list.currentPrinter(), QString());
    struct Case {
        const char *name, *shown;
    } cases[] = {{"Executive", "USExecutiveEnvelope"},
                 {"na-letter", "USLetter"},
                 {"na-legal", "USLegal"},
                 {"iso-a0", "A0"},
                 {"iso-a8", "A8"},
                 {"iso-b0", "B0"},
                 {"iso-b8", "B8"},
                 {"jis-b0", "JISB0"},
                 {"jis-b5", "JISB5"},
                 {"jis-b7", "JISB7"},
                 {"jis-b10", "JISB10"},
                 // No shown name, and never another paper's.
                 {"jis-b6", ""},
                 {"A4", ""}};
    // "Executive" shows as the envelope name. "jis-b6" is not in the built-in table, and "A4" is
    // not a built-in name ("iso-a4" is), so both give an empty name.
    for (const Case &c : cases)
        EXPECT_EQ(list.paperLocalNameForName(QLatin1String(c.name)), QLatin1String(c.shown)) << c.name;
    // A listed paper without a display name ends the search there.
    const PaperList listed = listOf({{QStringLiteral("p"), {{"iso-a4", {595.28f, 841.89f}, ""}}, {}}});
    EXPECT_EQ(listed.paperLocalNameForName(QStringLiteral("iso-a4")), QString());
}

TEST(PaperList, TheBuiltInTableHoldsThe31PapersAtTheirStandardSizes)
{
    const std::vector<Paper> &papers = builtInPapers();
    // Sizes are in points with a 0.005 tolerance, for example iso-a4 at 595.28 x 841.89.
    ASSERT_EQ(papers.size(), 31u);
    struct Case {
        const char *name;
        Size size;
    } cases[] = {{"Executive", {522, 756}},      {"na-letter", {612, 792}},        {"na-legal", {612, 1008}},
                 {"iso-a4", {595.28f, 841.89f}}, {"iso-a0", {2383.94f, 3370.39f}}, {"iso-b5", {498.9f, 708.66f}},
                 {"jis-b5", {515.91f, 728.5f}},  {"jis-b10", {90.71f, 127.56f}}};
    for (const Case &c : cases) {
        const Paper *paper = builtInPaper(QLatin1String(c.name));
        ASSERT_TRUE(paper) << c.name;
        EXPECT_NEAR(paper->size.width, c.size.width, 0.005) << c.name;
        EXPECT_NEAR(paper->size.height, c.size.height, 0.005) << c.name;
    }
    EXPECT_FALSE(builtInPaper(QStringLiteral("jis-b6")));
    // The default print settings name a paper that the built-in table holds.
    EXPECT_EQ(PrintInfo::defaults().paperName, QStringLiteral("iso-a4"));
}

TEST(PaperList, WithoutPrintersTheBuiltInPapersPrintToPdfWithQtsMinimumMargins)
{
    ensureGuiApp();
    const std::vector<PrinterPapers> printers = PaperList::installedPrinters();
    // With real printers the merged list depends on the machine, so only a printerless machine is
    // checked.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    // Without printers the installed list holds a single entry, the PDF output, carrying every
    // built-in paper.
    ASSERT_EQ(printers.size(), 1u);
    PaperList list;
    list.build(printers);
    EXPECT_EQ(list.papers().size(), builtInPapers().size());
    EXPECT_EQ(PaperList::titleOf(list.papers().front()),
              QStringLiteral("USExecutiveEnvelope"));   // "Executive" sorts first
    EXPECT_EQ(list.currentPrinter(), QStringLiteral("Print to PDF"));
    ASSERT_TRUE(list.minimumMarginsOf(list.currentPrinter()));
    // The expected margins come from Qt's own PDF printer, read in points so they compare with the
    // list's values.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    QPageLayout layout = pdf.pageLayout();
    layout.setUnits(QPageLayout::Point);
    EXPECT_EQ(list.minimumMarginsOf(list.currentPrinter())->left, float(layout.minimumMargins().left()));
}

TEST(PaperList, TheDefaultPrinterIsTheCurrentOneElseTheFirstNamedPrinter)
{
    const PrinterPapers a{QStringLiteral("a"), {}, PaperMargins{1, 1, 1, 1}, false};
    const PrinterPapers b{QStringLiteral("b"), {}, PaperMargins{2, 2, 2, 2}, true};
    const PrinterPapers unnamed{QString(), {}, PaperMargins{3, 3, 3, 3}, true};
    // "b" is flagged as current, so it wins over the earlier "a".
    EXPECT_EQ(listOf({a, b}).currentPrinter(), QStringLiteral("b"));
    // A flagged printer without a name is passed over for the first named one.
    EXPECT_EQ(listOf({unnamed, a}).currentPrinter(), QStringLiteral("a"));
    // Only an unnamed printer leaves no printer whose margins can be found.
    EXPECT_FALSE(listOf({unnamed}).minimumMarginsOf(QString()));
}
