// withoutGroupContents: the content between a group's two markers leaves the page for the
// group (groups inside it leave it in turn), its saves and restores balanced, with the unit
// square its begin marker's corners give; markers that do not pair go alone and what they
// surround stays on the page.
#include "platform/pdf/pdf_group_resolution.h"

#include "platform/graphics/pdf_picture_stand_ins.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// A marker as Qt writes a fill of the rectangle (10, 20)-(110, 70) in its colour (inside
// the saved state of the drawing around it).
std::string marker(quint32 number, bool begins)
{
    const QRgba64 colour = pdfGroupMarkerColour({number, begins});
    const auto component = [](quint16 value) { return QByteArray::number(value / 65535.0, 'f', 9).toStdString(); };
    return "/CSp cs " + component(colour.red()) + ' ' + component(colour.green()) + ' ' + component(colour.blue())
           + " scn\n/GSa gs\n10 20 m\n110 20 l\n110 70 l\n10 70 l\n10 20 l\nh\nf*\n";
}

std::string begin(quint32 number)
{
    return marker(number, true);
}

std::string end(quint32 number)
{
    return marker(number, false);
}

}   // namespace

TEST(PdfGroupResolution, MarkerColoursCarryTheNumberAndKind)
{
    for (const quint32 number : {1u, 255u, 256u, 70000u, 0xFFFFFFu})
        for (const bool begins : {true, false}) {
            const QRgba64 colour = pdfGroupMarkerColour({number, begins});
            const std::optional<PdfGroupMarker> read = pdfGroupMarkerOf(colour.red(), colour.green(), colour.blue());
            ASSERT_TRUE(read) << number;
            EXPECT_EQ(read->number, number);
            EXPECT_EQ(read->begins, begins);
        }
    // An 8-bit colour is never a marker.
    EXPECT_FALSE(pdfGroupMarkerOf(0x5B5B, 0x0101, 0x0101));
}

TEST(PdfGroupResolution, CutsEachGroupsContentOutOfThePage)
{
    const std::string a = "q\n0 0 1 rg\n0 0 5 5 re\nf\nQ\n", b = "Q\nq\n1 1 8 8 re W n\n", c = "q\n1 0 0 rg\nQ\n";
    struct Case {
        const char *name;
        std::string contents;
        std::string page;                        // what stays on the page
        std::map<quint32, std::string> groups;   // each group's content
    };
    const Case cases[] = {
        // Its saves balance within the group: b restores what was saved before it.
        {"one group", "A\n" + begin(3) + a + b + end(3) + "Z\n", "A\nZ\n", {{3, "q\n" + a + b + "Q\n"}}},
        {"a group inside another",
         begin(1) + a + begin(2) + c + end(2) + b + end(1),
         "",
         {{1, "q\n" + a + b + "Q\n"}, {2, c}}},
        {"restores twice, saves once", begin(5) + "Q\nQ\nq\n" + a + end(5), "", {{5, "q\nq\nQ\nQ\nq\n" + a + "Q\n"}}},
        {"two groups side by side", begin(1) + a + end(1) + begin(2) + c + end(2), "", {{1, a}, {2, c}}},
        {"an end of another number", "A\n" + begin(1) + a + end(2) + "Z\n", "A\n" + a + "Z\n", {}},
        {"a begin without end", begin(4) + a, a, {}},
        {"no marker", a, a, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::map<quint32, PdfGroupContent> groups;
        const std::optional<std::string> page = withoutGroupContents(c.contents, &groups);
        if (c.contents == a) {
            EXPECT_FALSE(page);
            continue;
        }
        ASSERT_TRUE(page);
        EXPECT_EQ(*page, c.page);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (const auto &[number, content] : c.groups) {
            ASSERT_TRUE(groups.count(number)) << number;
            EXPECT_EQ(groups[number].operators, content);
            // (0, 1) to the top left (10, 20), (1, 1) to (110, 20), (0, 0) to (10, 70).
            const std::array<double, 6> square{100, 0, 0, -50, 10, 70};
            EXPECT_EQ(groups[number].unitSquare, square);
        }
    }
}
