// Loading SVG bytes: the parse stages and the encoding fallback, and hostile input (external
// entities, entity bombs, deep nesting, use bombs, huge numbers) ending in bounded time with
// an error or a partial result.
#include "svg/svg_node_count.h"
#include "svg/svg_xml_loader.h"
#include "tests/support/machine_load.h"
#include "tests/svg/svg_test_support.h"

#include <QElapsedTimer>
#include <QTemporaryFile>

namespace {

// Hostile input must end well within this (the whole walk of a normal file takes milliseconds).
constexpr qint64 BoundedMilliseconds = 10000;

std::optional<SvgImportPropertyList> timedImport(const QByteArray &data, const SvgFileAccess &files = {})
{
    QElapsedTimer timer;
    timer.start();
    auto result = svgPropertyListFromData(data, QString(), {}, {}, files);
    EXPECT_LT(timer.elapsed(), boundInThisBuildOnThisMachine(BoundedMilliseconds));
    return result;
}

}   // namespace

TEST(SvgLoader, StagesAndEncodings)
{
    struct Case {
        QByteArray data;
        bool imports;            // false: no document, or one without a root element
        const char16_t *title;   // the title read, when there is one
    } cases[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg'><title>caf\xc3\xa9</title></svg>", true, u"caf\u00e9"},
        // Not UTF-8: read as Mac OS Roman, where the byte 0xE9 is the letter E with grave.
        {"<svg xmlns='http://www.w3.org/2000/svg'><title>caf\xe9</title></svg>", true, u"caf\u00c8"},
        // Well-formed but invalid against its own DTD: kept by the validating stage.
        {"<!DOCTYPE svg [<!ELEMENT svg EMPTY>]><svg><g/></svg>", true, nullptr},
        // Not well-formed: the recovering stage keeps what it can.
        {"<svg><rect width='1' height='1'></svg>", true, nullptr},
        {"", false, nullptr},
        {"no markup at all", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const SvgXmlDocument doc = MakeXMLDocumentWithData(c.data);
        if (!c.imports) {
            EXPECT_FALSE(GetPropertyListFromXMLDocument(doc.get(), QString()));
            continue;
        }
        ASSERT_TRUE(doc);
        if (c.title) {
            EXPECT_EQ(importSvgText(c.data).svgTitle.value_or(""), QString::fromUtf16(c.title));
        }
    }
}

TEST(SvgLoader, EntitiesNeverReachOutside)
{
    QTemporaryFile secret;
    ASSERT_TRUE(secret.open());
    secret.write("SECRET");
    secret.flush();
    const QByteArray external = "<!DOCTYPE svg [<!ENTITY x SYSTEM 'file://" + secret.fileName().toUtf8()
                                + "'>]><svg xmlns='http://www.w3.org/2000/svg'><title>&x;</title></svg>";
    const auto list = timedImport(external);
    if (list) {
        EXPECT_FALSE(list->svgTitle.value_or("").contains("SECRET"));
    }

    const QByteArray remoteDtd =
        "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
        "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'><svg xmlns='http://www.w3.org/2000/svg'/>";
    EXPECT_TRUE(timedImport(remoteDtd));

    // Internal entities still expand (some exporters name their namespaces with them).
    const auto internal = timedImport("<!DOCTYPE svg [<!ENTITY t 'named'>]><svg><title>&t;</title></svg>");
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->svgTitle.value_or(""), "named");
}

TEST(SvgLoader, HostileInputEndsBounded)
{
    QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a0 'lol'>";
    for (int i = 1; i <= 12; ++i)
        laughs += "<!ENTITY a" + QByteArray::number(i) + " '"
                  + QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "'>";
    laughs += "]><svg><title>&a12;</title></svg>";
    if (const auto list = timedImport(laughs)) {
        EXPECT_LT(list->svgTitle.value_or("").size(), 10000000);
    }

    const QByteArray deep = "<svg>" + QByteArray("<g>").repeated(100000) + "<rect width='1' height='1'/>"
                            + QByteArray("</g>").repeated(100000) + "</svg>";
    timedImport(deep);

    // Ten uses of the level below, nine levels deep: a billion rectangles if nothing stopped it.
    QByteArray bomb = "<svg xmlns:xlink='http://www.w3.org/1999/xlink'><defs><rect id='l0' width='1' height='1'/>";
    for (int level = 1; level <= 9; ++level) {
        bomb += "<g id='l" + QByteArray::number(level) + "'>";
        for (int i = 0; i < 10; ++i)
            bomb += "<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>";
        bomb += "</g>";
    }
    bomb += "</defs><use xlink:href='#l9'/></svg>";
    const auto bombed = timedImport(bomb);
    ASSERT_TRUE(bombed);
    EXPECT_LE(bombed->objectInfos.size(), size_t(SvgMaximumElements));

    const auto huge = timedImport(
        "<svg width='1e30' height='1e38' viewBox='0 0 1e-30 0'><rect width='1e38' height='1e38'/>"
        "<circle r='1e38'/><path d='M0 0 L1e38 1e38 A1e38 1 0 1 1 -1e38 0'/></svg>");
    ASSERT_TRUE(huge);
}

TEST(SvgLoader, ImagesReadOnlyLocalRegularFiles)
{
    ensureGuiApp();
    for (const char *href : {"/dev/zero", "http://example.invalid/a.png", "file:///dev/urandom", "/nonexistent.png"}) {
        SCOPED_TRACE(href);
        const QByteArray text = QByteArray("<svg><image width='10' height='10' href='") + href + "'/></svg>";
        // Any file may be read (as in the window): what keeps these out is their kind.
        const auto list = timedImport(text, SvgFileAccess::everywhere());
        ASSERT_TRUE(list);
        EXPECT_TRUE(drawnInfos(*list).empty());
    }
}

// The nodes counted from the bytes are never more than the parser makes: markup inside
// comments, character data and quoted values is no node, and a document type declaration
// (whose entities may add any number) leaves the count unknown.
TEST(SvgLoader, NodesCountedBeforeParsing)
{
    const struct {
        const char *bytes;
        std::optional<qint64> nodes;
    } cases[] = {
        {"<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg'><rect x='1' y=\"2\"/></svg>", 5},
        {"<svg><!-- <rect x='1'/> --><text>a &lt; b > c</text></svg>", 3},
        {"<svg><style><![CDATA[ a<b { x: 'y' } ]]></style><g a='x=<y>' b = '2'></g></svg>", 5},
        {"<svg>< 3 </ svg>", 1},
        {"<!DOCTYPE svg [<!ENTITY e '<g/><g/>'>]><svg>&e;</svg>", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<SvgNodeCounts> counted = svgLeastNodeCounts(c.bytes);
        EXPECT_EQ(counted ? std::optional(counted->nodes()) : std::nullopt, c.nodes) << c.bytes;
    }
}

// A file of millions of elements and attributes, whose tree would take more memory than the
// parser's bound, is refused before it is parsed: at once, not after a tree of millions of nodes.
TEST(SvgLoader, FilesOverTheTreeBoundAreRefusedBeforeParsing)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg'>"
                           + QByteArray("<rect x='1' y='2' width='3' height='4'/>").repeated(800000) + "</svg>";
    QElapsedTimer timer;
    timer.start();
    SvgXmlParseReport report;
    EXPECT_FALSE(MakeXMLDocumentWithData(svg, &report));
    EXPECT_EQ(report.refusal, SvgXmlRefusal::TreeTooLarge);
    EXPECT_LT(timer.elapsed(), boundInThisBuildOnThisMachine(200));
}
