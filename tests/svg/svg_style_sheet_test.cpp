// Style sheets of imported SVG files: which rules reach which element (selectors and
// combinators), the order of the cascade, rules that are skipped without harming the ones
// after them, and a hostile sheet that must not make an import slow.
#include "tests/support/machine_load.h"
#include "tests/svg/svg_test_support.h"

#include <QElapsedTimer>

namespace {

// Wraps a fragment in a 200 by 200 root element with the SVG namespace, so each case is imported
// as a whole document.
QByteArray svg(const QByteArray &content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">" + content + "</svg>";
}

// The fill of the last drawn object as 0xRRGGBB (black when it has none).
int lastFill(const SvgImportPropertyList &list)
{
    // Returns -1 when nothing was drawn, so a broken import cannot pass a case that expects 0.
    const auto drawn = drawnInfos(list);
    if (drawn.empty())
        return -1;
    const Color color = drawn.back()->state.fillColor.color.value_or(Color());
    // Components are fractions of one: a blue of 2/255 gives lround(2) = 2, and #000002 comes out
    // as 2.
    const auto channel = [](float c) { return int(std::lround(c * 255)); };
    return channel(color.redComponent()) << 16 | channel(color.greenComponent()) << 8 | channel(color.blueComponent());
}

// One cascade check: the sheet goes into a style element ahead of the body, and fill is the
// expected 0xRRGGBB of the last drawn element.
struct CascadeCase {
    const char *name;
    const char *sheet;
    const char *body;   // the last drawn element is the one checked
    // 0 means no rule in the sheet may reach the element.
    int fill;
};

// Each winning rule has its own small blue value, so a failure shows which rule won. For example,
// "important type beats normal id" expects 7, not the id rule's 3. The unclosed-block case expects
// 0xff0000 because its red block still counts once the sheet ends.
const CascadeCase cascadeCases[] = {
    {"class beats type whatever the order", ".a{fill:#000002} rect{fill:#000001}",
     R"(<rect class="a" width="5" height="5"/>)", 2},
    {"id beats class", "#i{fill:#000003} .a{fill:#000002}", R"(<rect id="i" class="a" width="5" height="5"/>)", 3},
    {"later rule wins at equal specificity", "rect{fill:#000001} rect{fill:#000004}", R"(<rect width="5" height="5"/>)",
     4},
    {"sheet beats presentation attribute", "rect{fill:#000005}", R"(<rect fill="#0000ff" width="5" height="5"/>)", 5},
    {"style attribute beats id rule", "#i{fill:#000003}", R"(<rect id="i" style="fill:#000006" width="5" height="5"/>)",
     6},
    {"style attribute beats later attribute", "", R"(<rect style="fill:#000006" fill="#0000ff" width="5" height="5"/>)",
     6},
    {"important rule beats style attribute", "rect{fill:#000007 ! important}",
     R"(<rect style="fill:#000006" width="5" height="5"/>)", 7},
    {"important style beats important rule", "#i{fill:#000007!important}",
     R"(<rect id="i" style="fill:#000008 !important" width="5" height="5"/>)", 8},
    {"important type beats normal id", "rect{fill:#000007 !important} #i{fill:#000003}",
     R"(<rect id="i" width="5" height="5"/>)", 7},
    {"universal", "*{fill:#000009}", R"(<rect width="5" height="5"/>)", 9},
    {"compound classes", ".a.b{fill:#00000a}", R"(<rect class=" b  a" width="5" height="5"/>)", 10},
    {"compound class missing", ".a.b{fill:#00000a}", R"(<rect class="a" width="5" height="5"/>)", 0},
    {"attribute present", "[stroke]{fill:#00000b}", R"(<rect stroke="none" width="5" height="5"/>)", 11},
    {"attribute unquoted value", "rect[data-k=v]{fill:#00000c}", R"(<rect data-k="v" width="5" height="5"/>)", 12},
    {"attribute value differs", "[data-k='v']{fill:#00000c}", R"(<rect data-k="vv" width="5" height="5"/>)", 0},
    {"attribute word", "[data-k~=\"b\"]{fill:#00000d}", R"(<rect data-k="a b c" width="5" height="5"/>)", 13},
    {"attribute word is not a part", "[data-k~=\"b\"]{fill:#00000d}", R"(<rect data-k="abc" width="5" height="5"/>)",
     0},
    {"attribute dash prefix", "[lang|=en]{fill:#00000e}", R"(<rect lang="en-GB" width="5" height="5"/>)", 14},
    {"attribute dash prefix needs the dash", "[lang|=en]{fill:#00000e}",
     R"(<rect lang="english" width="5" height="5"/>)", 0},
    {"descendant", "g.grp rect{fill:#00000f}", R"(<g class="grp"><g><rect width="5" height="5"/></g></g>)", 15},
    {"descendant outside", "g.grp rect{fill:#00000f}", R"(<g class="grp"/><g><rect width="5" height="5"/></g>)", 0},
    {"descendant needs every step", "svg g.x g rect{fill:#00000f}",
     R"(<g><g class="x"><rect width="5" height="5"/></g></g>)", 0},
    {"child", "g>rect{fill:#000010}", R"(<g><rect width="5" height="5"/></g>)", 16},
    {"child not grandchild", "g > rect{fill:#000010}", R"(<g><a><rect width="5" height="5"/></a></g>)", 0},
    {"adjacent sibling", "circle + rect{fill:#000011}", R"(<circle r="1"/><!-- c --><rect width="5" height="5"/>)", 17},
    {"adjacent sibling not further", "circle+rect{fill:#000011}",
     R"(<circle r="1"/><line/><rect width="5" height="5"/>)", 0},
    {"first child", "rect:first-child{fill:#000012}", R"(<g><rect width="5" height="5"/></g>)", 18},
    {"first child only", "rect:first-child{fill:#000012}",
     R"(<g><rect width="5" height="5"/><rect width="5" height="5"/></g>)", 0},
    {"selector group", "circle, rect {fill:#000013}", R"(<rect width="5" height="5"/>)", 19},
    {"sheet after the element", "", R"(<rect width="5" height="5"/><style>rect{fill:#000014}</style>)", 20},
    {"comments", "/* a{ */ rect /* b */ {fill:/* c */#000015} /* } */", R"(<rect width="5" height="5"/>)", 21},
    {"unsupported rules skipped, later ones kept",
     "rect:hover{fill:red} rect::before{fill:red} rect ~ rect{fill:red} svg|rect{fill:red} @media print{rect{fill:red}}"
     " @import 'x.css'; @font-face{font-family:x;src:url('a}b')} rect{fill:#000016}",
     R"(<rect width="5" height="5"/>)", 22},
    {"one unreadable selector drops its group", "rect{fill:#000017} rect, rect:hover{fill:red}",
     R"(<rect width="5" height="5"/>)", 23},
    {"an unclosed block closes at the end", "rect{fill:#000018} rect{fill:#ff0000", R"(<rect width="5" height="5"/>)",
     0xff0000},
    {"escaped class name", ".a\\:b{fill:#000019}", R"(<rect class="a:b" width="5" height="5"/>)", 25},
    {"group element rules reach content", "g.x{fill:#00001a}", R"(<g class="x"><rect width="5" height="5"/></g>)", 26},
    {"a clone keeps the rules its original matches", "g.x rect{fill:#00001b}",
     R"(<g class="x"><rect id="o" width="5" height="5"/></g><use href="#o"/>)", 27},
    {"a clone matches no rule by where it is copied to", "g rect{fill:#00001c} g>rect{fill:#00001c}",
     R"(<rect id="o" width="5" height="5"/><g><use href="#o"/></g>)", 0},
    {"a clone's content keeps its rules", "#o>rect{fill:#00001d}",
     R"(<g id="o"><rect width="5" height="5"/></g><use href="#o"/>)", 29},
};

}   // namespace

TEST(SvgStyleSheet, SelectorsAndCascade)
{
    // SCOPED_TRACE adds the case name to any failure inside this loop.
    for (const CascadeCase &c : cascadeCases) {
        SCOPED_TRACE(c.name);
        // Testing only the first character turns an empty sheet into no style element at all, so
        // the attribute-only cases run without one.
        const QByteArray sheet = *c.sheet ? "<style>" + QByteArray(c.sheet) + "</style>" : QByteArray();
        // The sheet comes before the body. The "sheet after the element" case instead puts its
        // style element inside the body, after the rect.
        EXPECT_EQ(lastFill(importSvgText(svg(sheet + c.body))), c.fill);
    }
}

// Checks which style elements are read, by type, by media and in CDATA, and that sheet rules also
// set stroke properties.
TEST(SvgStyleSheet, SheetsOfOtherLanguagesAndStrokes)
{
    // A sheet in another language or for another medium is not read; CDATA sheets are.
    EXPECT_EQ(lastFill(importSvgText(
                  svg(R"(<style type="text/x-other">rect{fill:#0000ff}</style><rect width="5" height="5"/>)"))),
              0);
    // A sheet only for print is not applied, so the rect keeps no fill from it and 0 is expected.
    EXPECT_EQ(
        lastFill(importSvgText(svg(R"(<style media="print">rect{fill:#0000ff}</style><rect width="5" height="5"/>)"))),
        0);
    // A media list that includes screen is applied, so the blue rule gives 0xff.
    EXPECT_EQ(lastFill(importSvgText(
                  svg(R"(<style media="screen, print">rect{fill:#0000ff}</style><rect width="5" height="5"/>)"))),
              0xff);
    // The rule sets stroke-width 3 against the attribute's 1. Because the sheet beats presentation
    // attributes, 3 must win.
    const auto list = importSvgText(svg(R"(<style><![CDATA[ g > rect { stroke: #00ff00; stroke-width: 3 } ]]></style>
        <g><rect width="5" height="5" stroke-width="1"/></g>)"));
    const auto drawn = drawnInfos(list);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0]->state.strokeWidth, 3);
    // A component of 1 is the full channel of #00ff00.
    EXPECT_FLOAT_EQ(drawn[0]->state.strokeColor.color.value_or(Color()).greenComponent(), 1);
}

// Imports a huge sheet over a deep tree and checks that it finishes in time and still draws every
// rect.
TEST(SvgStyleSheet, HostileSheetStaysFast)
{
    // Nearly 1 MB of rules that all need matching against a deep tree: long descendant
    // chains of universal selectors, attribute tests and many rules per element.
    QByteArray sheet;
    // Appends both chunks in each round until the sheet reaches at least 900,000 bytes.
    while (sheet.size() < 900'000) {
        // The rects have no x attribute, so this rule never matches. Each rect is tested against
        // it, and a matcher may walk the 30 universal steps over up to 200 ancestors before it
        // fails.
        sheet += "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * g rect[x~=\"y\"]{fill:#ff0000}";
        sheet += "*{fill:#00ff00} g rect{stroke:#0000ff}";
    }
    QByteArray body = "<style>" + sheet + "</style>";
    // Nests 200 g elements, so every rect has 200 g ancestors for the descendant chains to walk.
    for (int i = 0; i < 200; ++i)
        body += "<g>";
    // All 200 rects are siblings inside the innermost g.
    for (int i = 0; i < 200; ++i)
        body += "<rect width=\"5\" height=\"5\"/>";
    // Closes the g elements in the order they were opened, so the document stays well-formed.
    for (int i = 0; i < 200; ++i)
        body += "</g>";
    QElapsedTimer timer;
    timer.start();
    const auto list = importSvgText(svg(body));
    // The 10,000 ms budget passes through boundInThisBuildOnThisMachine before the comparison.
    EXPECT_LT(timer.elapsed(), boundInThisBuildOnThisMachine(10'000));
    // Every rect must still be drawn, so the import cannot meet the time limit by dropping
    // content.
    EXPECT_EQ(drawnInfos(list).size(), 200u);
}
