// What the SVG writer makes of pens, fill rules, gradients, clips and transforms.
#include "platform/graphics/recording_paint_device.h"
#include "platform/graphics/svg_writer.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QLinearGradient>
#include <QRawFont>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Records what the callback draws on a 100 by 100 recording device. It ends the painter when the
// inner block closes, then writes the recorded draws as an SVG document of the same size.
QByteArray svgOf(const std::function<void(QPainter &)> &draw)
{
    RecordingPaintDevice device(QSize(100, 100));
    {
        QPainter painter(&device);
        draw(painter);
    }
    return svgDocumentFromDraws(device.draws(), QSizeF(100, 100));
}

// A 30 by 30 square at (10, 10), added as a rectangle so that it runs back to its start.
QPainterPath square()
{
    QPainterPath path;
    path.addRect(10, 10, 30, 30);
    return path;
}

// The element tree of the document's body: "g(path path) path", a group with a clip path
// written "clip(...)"; definitions left out.
QString skeleton(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    QString tree;
    // depth counts open elements so that the root svg element, at depth 1, can be skipped. Once
    // inside defs, defs counts nesting, so everything down to the matching end tag is left out.
    int depth = 0, defs = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (defs || xml.name() == u"defs") {
                ++defs;
                continue;
            }
            if (depth == 1)
                continue;   // the svg element
            // A space goes between siblings, but none right after an opening parenthesis.
            if (!tree.isEmpty() && !tree.endsWith('('))
                tree += ' ';
            // An element with a clip-path attribute is written "clip" in place of its name. Clip
            // groups are g elements, so they still open and close parentheses.
            const bool clip = xml.attributes().hasAttribute("clip-path");
            tree += clip ? QStringLiteral("clip") : xml.name().toString();
            if (xml.name() == u"g")
                tree += '(';
        } else if (xml.isEndElement()) {
            --depth;
            if (defs) {
                --defs;
                continue;
            }
            if (xml.name() == u"g")
                tree += ')';
        }
    }
    // A parse error fails the test, but the tree built so far is still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tree;
}

}   // namespace

TEST(SvgWriter, PenBecomesStrokeAttributes)
{
    struct Case {
        QPen pen;
        std::vector<QByteArray> attributes;
    };
    // The dash pattern {3, 1} and offset 1 are in units of the pen width. At width 2 they become
    // "6 2" and an offset of 2.
    QPen dashed(Qt::red, 2, Qt::CustomDashLine, Qt::RoundCap, Qt::BevelJoin);
    dashed.setDashPattern({3, 1});
    dashed.setDashOffset(1);
    // Alpha 128 gives 128/255, or 0.50196, expected written to three places as "0.502".
    QPen mitred(QColor(0, 0, 255, 128), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    mitred.setMiterLimit(10);
    for (const Case &c : {Case{dashed,
                               {"stroke=\"#ff0000\"", "stroke-width=\"2\"", "stroke-linecap=\"round\"",
                                "stroke-linejoin=\"bevel\"", "stroke-dasharray=\"6 2\"", "stroke-dashoffset=\"2\""}},
                          Case{mitred,
                               {"stroke=\"#0000ff\"", "stroke-opacity=\"0.502\"", "stroke-width=\"4\"",
                                "stroke-linecap=\"square\"", "stroke-miterlimit=\"10\""}}}) {
        const QByteArray svg = svgOf([&](QPainter &p) {
            p.setPen(c.pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(square());
        });
        SCOPED_TRACE(svg.toStdString());
        EXPECT_TRUE(svg.contains("fill=\"none\""));
        for (const QByteArray &attribute : c.attributes)
            EXPECT_TRUE(svg.contains(attribute)) << attribute.toStdString();
    }
}

// A subpath that returns to its start is stroked closed on our canvas: the SVG closes it too,
// so that its first corner is joined; an open one stays open.
TEST(SvgWriter, SubpathsThatEndWhereTheyBeganAreClosed)
{
    // After the square, which ends back at (10, 10), comes an open subpath from (50, 50) to (60,
    // 60).
    QPainterPath closedAndOpen = square();
    closedAndOpen.moveTo(50, 50);
    closedAndOpen.lineTo(60, 50);
    closedAndOpen.lineTo(60, 60);
    const QByteArray svg = svgOf([&](QPainter &p) {
        p.setPen(QPen(Qt::black, 4));
        p.drawPath(closedAndOpen);
    });
    SCOPED_TRACE(svg.toStdString());
    // Z follows the square's return to its start. The open subpath ends at the closing quote with
    // no Z.
    EXPECT_TRUE(svg.contains("L10 10ZM50 50L60 50L60 60\""));
}

TEST(SvgWriter, FillRuleGradientTransformAndClip)
{
    const QByteArray svg = svgOf([](QPainter &p) {
        // The gradient runs from 0 to 40 in user units, and x2="40" is expected unchanged.
        QLinearGradient gradient(0, 0, 40, 0);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        // The clip is set before the translate and rotate, so it is written untransformed as (0,
        // 0, 20, 100). Rotating by 90 degrees and then translating by (5, 6) gives matrix(0 1 -1 0
        // 5 6).
        p.setClipRect(QRectF(0, 0, 20, 100));
        p.translate(5, 6);
        p.rotate(90);
        QPainterPath path = square();
        path.setFillRule(Qt::OddEvenFill);
        p.drawPath(path);
    });
    EXPECT_TRUE(svg.contains("fill-rule=\"evenodd\""));
    EXPECT_TRUE(svg.contains("<linearGradient id=\"paint2\" x1=\"0\" y1=\"0\" x2=\"40\" y2=\"0\""));
    EXPECT_TRUE(svg.contains("fill=\"url(#paint2)\""));
    EXPECT_TRUE(svg.contains("transform=\"matrix(0 1 -1 0 5 6)\""));
    EXPECT_TRUE(svg.contains("<clipPath id=\"clip1\"><path d=\"M0 0L20 0L20 100L0 100L0 0Z\""));
    EXPECT_TRUE(svg.contains("<g clip-path=\"url(#clip1)\">"));
}

TEST(SvgWriter, RecordingGroupsNestAndAGroupOfOneElementIsThatElement)
{
    const QByteArray svg = svgOf([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        {
            // Groups are declared in scopes, so each one closes when its scope ends. Object b's
            // group, declared after a's scope, is still inside outer's.
            const RecordingGroup outer({QStringLiteral("group g0")});
            {
                const RecordingGroup object({QStringLiteral("a")});
                p.drawPath(square());
                p.drawEllipse(QRectF(50, 50, 10, 10));
            }
            const RecordingGroup object({QStringLiteral("b")});
            p.drawPath(square());
        }
        {
            // A fill and the stroke of its outline are one element.
            const RecordingGroup object({QStringLiteral("c")});
            p.setPen(QPen(Qt::blue, 2));
            p.setBrush(Qt::NoBrush);
            // save and restore let the square be filled green with no pen, then stroked blue with
            // no brush. The regex below expects both on one element.
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::green);
            p.drawPath(square());
            p.restore();
            p.drawPath(square());
        }
        // Clipped draws of one object: the clip's group inside the object's.
        const RecordingGroup object({QStringLiteral("d")});
        p.setClipRect(QRectF(0, 0, 20, 20));
        p.drawPath(square());
        p.drawEllipse(QRectF(5, 5, 10, 10));
        p.setClipping(false);
        p.drawPath(square());
    });
    // Object a's two draws make a group, while b's single draw and c's merged fill and stroke each
    // appear as a bare path.
    EXPECT_EQ(skeleton(svg), "g(g(path path) path) path g(clip(path path) path)") << svg.toStdString();
    EXPECT_TRUE(QRegularExpression("fill=\"#00ff00\"[^>]* stroke=\"#0000ff\"").match(QString::fromUtf8(svg)).hasMatch())
        << svg.toStdString();
}

TEST(SvgWriter, TextKeepsGlyphPositionsOrTheRunsWidthWhenGlyphsAndCharactersDoNotPair)
{
    ensureGuiApp();
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPixelSize(20);
    bold.setWeight(QFont::Bold);
    bold.setItalic(true);
    const QRawFont font = QRawFont::fromFont(bold);
    ASSERT_TRUE(font.isValid());
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(font.glyphIndexesForString(QStringLiteral("ab")));
    // The glyphs are placed at x 10 and 22 on baseline 50.
    run.setPositions({QPointF(10, 50), QPointF(22, 50)});
    // The advance of "b" gives the run's width from its first glyph: 12 plus that advance. It is
    // rounded to three places as the textLength is expected.
    const qreal bAdvance = font.advancesForGlyphIndexes(QList<quint32>{run.glyphIndexes().last()}).first().x();
    struct Case {
        QString characters;
        QByteArray placement;
    };
    // When each character pairs with a glyph, each gets its own x and y. When three characters go
    // with two glyphs, only the start is given, along with the run's width stretched to fit.
    for (const Case &c : {Case{QStringLiteral("ab"), "x=\"10 22\" y=\"50 50\""},
                          // two glyphs for three characters, as a ligature makes them
                          Case{QStringLiteral("a&b"), "x=\"10\" y=\"50\" textLength=\""
                                                          + QByteArray::number(qRound((12 + bAdvance) * 1000) / 1000.0)
                                                          + "\" lengthAdjust=\"spacingAndGlyphs\""}}) {
        const QByteArray svg = svgOf([&](QPainter &p) {
            p.setPen(QColor(200, 0, 0));
            // told is alive during the drawGlyphRun call, and the written text is expected to be
            // c.characters.
            const GlyphRunCharacters told(c.characters);
            RecordingPaintDevice::drawGlyphRun(p, run);
        });
        SCOPED_TRACE(svg.toStdString());
        EXPECT_TRUE(svg.contains("<text xml:space=\"preserve\" " + c.placement
                                 + " font-family=\"DejaVu Sans\" font-size=\"20\" font-weight=\"700\""));
        // Either oblique or italic is accepted for the italic font.
        EXPECT_TRUE(svg.contains("font-style=\"oblique\"") || svg.contains("font-style=\"italic\""));
        // The pen color (200, 0, 0) gives #c80000, and "&" is expected escaped as "&amp;".
        EXPECT_TRUE(svg.contains("fill=\"#c80000\">" + c.characters.toHtmlEscaped().toUtf8() + "</text>"));
    }
}
