// The export panel's rules for file names, formats and page lists.
#include "export/export_dispatch.h"

#include <gtest/gtest.h>

// A name keeps its extension when that extension already belongs to the format, in any letter case
// or spelling ("plan.jpeg", "plan.PDF"); any other extension stays and the format's own is
// appended, so "plan.png" as JPEG becomes "plan.png.jpg".
TEST(ExportNames, ExtensionsFitTheFormat)
{
    using enum FileFormat;
    struct Case {
        const char *name;
        FileFormat format;
        const char *result;
    };
    for (const Case &c :
         {Case{"plan", Jpeg, "plan.jpg"}, Case{"plan.jpeg", Jpeg, "plan.jpeg"}, Case{"plan.PDF", Pdf, "plan.PDF"},
          Case{"plan.tif", Tiff, "plan.tif"}, Case{"plan.png", Jpeg, "plan.png.jpg"},
          Case{"plan", EpsPaths, "plan.eps"}, Case{"plan.eps", EpsPaths, "plan.eps"},
          Case{"plan.svgz", Svg, "plan.svgz.svg"}, Case{"plan.j2k", Jpeg2000, "plan.j2k.jp2"}})
        EXPECT_EQ(controlFileExtension(c.name, c.format), QString(c.result)) << c.name;

    // A typed name chooses only a format the panel offers, "eps" the full EPS.
    EXPECT_EQ(exportFormatOfName("a/plan.JPEG"), Jpeg);
    // Both EPS writers use ".eps", and a typed ".eps" picks the full EPS.
    EXPECT_EQ(exportFormatOfName("plan.eps"), Eps);
    EXPECT_EQ(exportFormatOfName("plan.rtf"), std::nullopt);
    EXPECT_EQ(exportFormatOfName("plan"), std::nullopt);
    EXPECT_EQ(exportFormatNames(),
              QStringList({"jpg", "jp2", "pdf", "png", "tiff", "eps", "eps-simple", "icns", "svg"}));
}

// The typed order and repeats are kept, and later entries that are out of range or not numbers are
// dropped. A list fails whole when its first entry is 0, beyond the page count or absent.
TEST(ExportNames, PageListsTakeTheTypedOrderAndRefuseAnImproperLead)
{
    EXPECT_EQ(pagesFromList("2,9,1", 5), std::vector<int>({2, 1}));
    EXPECT_EQ(pagesFromList("3,abc", 5), std::vector<int>({3}));
    EXPECT_EQ(pagesFromList("2,2", 5), std::vector<int>({2, 2}));
    EXPECT_FALSE(pagesFromList("0,2", 5));
    EXPECT_FALSE(pagesFromList("9", 5));
    EXPECT_FALSE(pagesFromList("", 5));
}

TEST(ExportNames, PageFilesAreNumberedBesideTheChosenOne)
{
    struct Case {
        const char *path, *result;
    };
    // The number goes before the last extension of the file name only, so dots in folder names are
    // ignored; a name without an extension gets the number at its end.
    for (const Case &c : {Case{"out/plan.svg", "out/plan-3.svg"}, Case{"/a.b/plan.v2.svg", "/a.b/plan.v2-3.svg"},
                          Case{"plan", "plan-3"}})
        EXPECT_EQ(numberedPageFile(c.path, 3), QString(c.result)) << c.path;
}
