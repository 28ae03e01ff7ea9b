// Pages from the print settings, the print settings value and its archive, and the header
// and footer settings.
#include "document/vek_document.h"

#include "platform/foundation/archiving.h"
#include "platform/text/rtf.h"

#include <gtest/gtest.h>

// Each case sets the paper, one margin for all four sides and the resolution on a fresh document,
// then reads the draw area per page in pixels of that resolution. For example, 600 x 800 paper
// with 50-point margins at 72 dpi gives 600 - 50 - 50 = 500 by 800 - 50 - 50 = 700, and the same
// paper with no margins at 144 dpi gives twice the points, 1200 x 1600.
TEST(PrintSettings, PageSizeFollowsPaperMarginsAndResolution)
{
    // The paper is in points, the margin goes on every side, the resolution is in dots per inch,
    // and the page is the expected draw area in pixels at that resolution.
    const struct {
        Size paper;
        float margin;
        int resolution;
        Size page;
    } cases[] = {
        {{595.92f, 842}, 0, 72, {596, 842}},   // within 0.09 below a whole number: rounded up
        {{595.5f, 842}, 0, 72, {595.5f, 842}},
        {{600, 800}, 0, 144, {1200, 1600}},
        {{600, 800}, 50, 72, {500, 700}},
    };
    for (const auto &c : cases) {
        VekDocument doc;
        PrintInfo info = doc.printInfo();
        info.paperSize = c.paper;
        info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = c.margin;
        doc.setPrintInfo(info);
        doc.setResolution(c.resolution);
        const Size page = doc.drawAreaSizePerPage();
        EXPECT_FLOAT_EQ(page.width, c.page.width) << c.paper.width;
        EXPECT_FLOAT_EQ(page.height, c.page.height) << c.paper.width;
        // Scales the page by 72 / resolution, so 1200 x 1600 at 144 dpi comes back as 600 x 800.
        EXPECT_EQ(VekDocument::convertDefaultSizeToResolution(page, c.resolution),
                  (Size{page.width * 72 / c.resolution, page.height * 72 / c.resolution}));
        // The scaling factor follows the resolution: 72 / 144 = 0.5, and 72 / 72 = 1.
        EXPECT_FLOAT_EQ(doc.printInfo().scalingFactor, 72.0f / float(c.resolution));
    }
    // A resolution below 72 is refused and the document stays at 72; a draw area only 5 wide is
    // not taken as given.
    VekDocument doc;
    doc.setResolution(50);
    EXPECT_EQ(doc.resolution(), 72);
    doc.setDrawAreaSizePerPage({5, 500});
    EXPECT_NE(doc.drawAreaSizePerPage().width, 5);
}

// Unequal top and bottom margins (36 and 72) turn off vertical centring while horizontal centring
// stays. Each document keeps its own print settings, so b still has the default top margin.
TEST(PrintSettings, EachDocumentHasItsOwnAndUnequalMarginsEndCentring)
{
    VekDocument a, b;
    PrintInfo info = a.printInfo();
    info.horizontallyCentered = info.verticallyCentered = true;
    info.topMargin = 36;
    info.bottomMargin = 72;
    a.setPrintInfo(info);
    EXPECT_FALSE(a.printInfo().verticallyCentered);
    EXPECT_TRUE(a.printInfo().horizontallyCentered);
    EXPECT_EQ(b.printInfo().topMargin, PrintInfo::defaults().topMargin);   // untouched by a's change
}

// The archive holds the "NSPrintInfo" name and reads back equal to what was written; bytes that
// are no archive give an empty result.
TEST(PrintSettings, ArchiveAndDictionaryRoundTripAndRefuseDamage)
{
    PrintInfo info = PrintInfo::defaults();
    info.paperName = QStringLiteral("Letter");
    info.paperSize = {612, 792};
    info.orientation = PrintInfo::Orientation::Landscape;
    info.leftMargin = 10;
    info.scalingFactor = 0.5f;
    info.verticallyCentered = true;
    const QByteArray data = archivedPrintInfo(info);
    EXPECT_TRUE(data.contains("NSPrintInfo"));
    const auto back = unarchivePrintInfo(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, info);
    EXPECT_FALSE(unarchivePrintInfo("not an archive"));

    // The dictionary form with three values spoiled: a NaN and overlarge paper size, a margin
    // stored as the string "-5", and a zero scaling factor. Each falls back to its default on
    // reading, and the scaling factor falls back to 1.
    PropertyList damaged = info.dictionary();
    damaged.insert(QStringLiteral("NSPaperSize"), PropertyList::fromSize({NAN, 1e30f}));
    damaged.insert(QStringLiteral("NSLeftMargin"), PropertyList(QStringLiteral("-5")));
    damaged.insert(QStringLiteral("NSPrintScalingFactor"), PropertyList::fromFloat(0));
    const PrintInfo read = PrintInfo::fromDictionary(damaged);
    EXPECT_EQ(read.paperSize, PrintInfo::defaults().paperSize);
    EXPECT_EQ(read.leftMargin, PrintInfo::defaults().leftMargin);
    EXPECT_EQ(read.scalingFactor, 1.0f);
}

// The header and footer cells are stored as RTFD data under short keys. The lambda decodes a cell
// to its plain string, or to an empty string when the data does not decode.
TEST(HeaderFooterSettings, DefaultsAndUpdates)
{
    VekDocument doc;
    const PropertyList &info = doc.borderInfoWithDefaults();
    const auto cell = [&](const char *key) {
        const auto text = attributedStringWithRTFD(info.value(QLatin1String(key)).dataValue());
        return text ? text->string() : QString();
    };
    EXPECT_EQ(cell("hdLt"), QStringLiteral("#VTITLE"));
    EXPECT_EQ(cell("hdRt"), QStringLiteral("#VDATE"));
    EXPECT_EQ(cell("ftMd"), QStringLiteral("- #VPAGE -"));
    EXPECT_FALSE(info.contains(QStringLiteral("hdLtO")));
    EXPECT_EQ(info.value(QStringLiteral("pad")).floatValue(), 6.0f);

    // Updating a key with an empty value removes that cell and marks the document edited.
    doc.updateBorderInfoForKey(PropertyList(), QStringLiteral("hdLt"));
    EXPECT_FALSE(doc.borderInfo().contains(QStringLiteral("hdLt")));
    EXPECT_TRUE(doc.isDocumentEdited());

    // A document that has never had border info keeps it absent when a key is cleared, and neither
    // that nor setAddBorder(0) marks it edited.
    VekDocument fresh;
    fresh.updateBorderInfoForKey(PropertyList(), QStringLiteral("hdLt"));
    EXPECT_TRUE(fresh.borderInfo().isAbsent());
    EXPECT_FALSE(fresh.isDocumentEdited());
    fresh.setAddBorder(0);
    EXPECT_FALSE(fresh.isDocumentEdited());
}

// Accepting an unchanged layout five times leaves 300 dpi as it is, although its scaling factor is
// 72 / 300 = 0.24. A factor of 0.5 gives 72 / 0.5 = 144 dpi; 2.0 would give 36, below 72, and 0
// gives nothing, so both leave 144.
TEST(PrintSettings, AcceptingThePageLayoutSetsTheResolutionWithoutDrift)
{
    VekDocument doc;
    doc.setResolution(300);
    for (int i = 0; i < 5; ++i)
        doc.pageLayoutAccepted(doc.printInfo());
    EXPECT_EQ(doc.resolution(), 300);

    PrintInfo info = doc.printInfo();
    info.scalingFactor = 0.5f;   // 50 %: twice the resolution
    doc.pageLayoutAccepted(info);
    EXPECT_EQ(doc.resolution(), 144);
    info.scalingFactor = 2.0f;   // 200 % would be 36 dpi, which is ignored
    doc.pageLayoutAccepted(info);
    EXPECT_EQ(doc.resolution(), 144);
    info.scalingFactor = 0;
    doc.pageLayoutAccepted(info);
    EXPECT_EQ(doc.resolution(), 144);
}

// A custom paper carries no name; the paper can be fitted to the page and its margins.
TEST(PrintSettings, CustomPaperMatchingThePage)
{
    VekDocument doc;
    doc.setPrintInfo(PrintInfo::defaults());
    doc.setResolution(144);
    doc.setDrawAreaSizePerPage({1000, 1200});   // 500 x 600 points
    doc.setPaperSizeTo({600, 700}, QStringLiteral("Poster"));
    EXPECT_EQ(doc.printInfo().paperName, QStringLiteral("Poster"));
    doc.setPaperSizeTo({610, 710});
    EXPECT_TRUE(doc.printInfo().paperName.isEmpty());
    EXPECT_EQ(doc.printInfo().paperSize, (Size{610, 710}));

    // Margins of 55 on the left and right and 90 on the top and bottom, used by the fit below.
    PrintInfo margins = doc.printInfo();
    margins.leftMargin = margins.rightMargin = 55;
    margins.topMargin = margins.bottomMargin = 90;
    doc.setPrintInfo(margins);
    // 0.5 x 1000 + 55 + 55 and 0.5 x 1200 + 90 + 90, in whole points.
    doc.setPaperSizeToMatchCurrentPage();
    EXPECT_EQ(doc.printInfo().paperSize, (Size{610, 780}));
}
