// New path objects: glyph outlines of text (lines, fonts and the character each glyph
// belongs to), paths placed for an image object, and the chosen object set in place of a
// drawn shape; each against the document and its undo.
#include "canvas/glyph_outlines.h"
#include "canvas/path_object_commands.h"

#include "model/vek_obj_path.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/recording_paint_device.h"
#include "platform/text/text_drawing.h"
#include "tests/canvas/command_fixture.h"
#include "tests/model/fakes.h"
#include "tests/support/path_helpers.h"

namespace {

// Helvetica at the given size over the whole string, so every glyph shares one font unless a test
// changes a range.
AttributedString text(const QString &string, float size = 24)
{
    TextAttributes attributes;
    attributes.font = Font{QStringLiteral("Helvetica"), size};
    return AttributedString(string, attributes);
}

// Bounds of the outline path of all the characters.
Rect outlineBounds(const AttributedString &t)
{
    return bezierPathWithText(t, {0, t.length()}).bounds();
}

// The union of the glyphs the text draws when a text box sets it.
QRectF drawnGlyphsBounds(const AttributedString &t)
{
    RecordingPaintDevice device(QSize(800, 200));
    {
        // The inner block ends the scope and the context before the recorded draws are read.
        GraphicsContext context(&device, GraphicsContext::Output::Bitmap);
        GraphicsContext::Scope scope(context);
        drawAttributedStringAtPoint(t, {0, 0});
    }
    QRectF united;
    // Each draw's path is in device coordinates, and their union is compared with the outline
    // bounds.
    for (const RecordedDraw &draw : device.draws())
        united |= draw.devicePath.boundingRect();
    return united;
}

// Hands back whatever objects the test puts in set as the chosen object set.
class SetShell : public ShellServices {
public:
    std::vector<std::shared_ptr<VekObject>> set;
    std::vector<std::shared_ptr<VekObject>> selectedObjectSetObjects() const override { return set; }
};

}   // namespace

TEST(GlyphOutlines, EachLineBreakStartsANewLineAtXZeroOneStepLower)
{
    ensureGuiApp();
    const Rect a = outlineBounds(text(QStringLiteral("A")));
    const Rect b = outlineBounds(text(QStringLiteral("B")));
    const Rect ab = outlineBounds(text(QStringLiteral("AB")));
    ASSERT_GT(b.height(), 10);
    // One line step is B's height rounded up plus 5.
    const float step = std::ceil(b.height()) + 5;

    // The outlines begin at (0.5, 0.5).
    const BezierPath single = bezierPathWithText(text(QStringLiteral("A")), {0, 1});
    EXPECT_TRUE(pointNear(single.controlPointBounds().origin, {0.5f, 0.5f}));

    struct Case {
        QString string;
        int lineSteps;
    };
    for (const Case &c :
         {Case{QStringLiteral("A\nB"), 1}, Case{QStringLiteral("A\rB"), 1}, Case{QStringLiteral("A\r\nB"), 1},
          Case{QStringLiteral("A\n\nB"), 2}, Case{QString::fromUtf16(u"A\u2029B"), 1}}) {
        const Rect r = outlineBounds(text(c.string));
        SCOPED_TRACE(c.string.toStdString());
        // B starts again at x 0: the lines overlap instead of running on.
        EXPECT_LT(r.width(), ab.width() - 5);
        // The height grows by one step per break over a single line's, so A over B gives step plus
        // A's height, within 1.5.
        EXPECT_NEAR(r.height(), float(c.lineSteps) * step + a.height(), 1.5f);
    }
}

TEST(GlyphOutlines, CombinedCharactersKeepTheLineBreakAfterThem)
{
    ensureGuiApp();
    // "e" with a combining accent shapes into one glyph for two characters; the line feed
    // after it must still break the line.
    const Rect accented = outlineBounds(text(QString::fromUtf16(u"e\u0301")));
    const Rect broken = outlineBounds(text(QString::fromUtf16(u"e\u0301\nB")));
    const Rect b = outlineBounds(text(QStringLiteral("B")));
    // Taller than both lines stacked, so the line feed after the two-character glyph broke the
    // line.
    EXPECT_GT(broken.height(), accented.height() + b.height());
    // Narrower than the two side by side, so B went back to x 0.
    EXPECT_LT(broken.width(), accented.width() + b.width());
}

TEST(GlyphOutlines, EveryGlyphIsSetInItsOwnCharactersFont)
{
    ensureGuiApp();
    AttributedString mixed = text(QStringLiteral("AB"), 10);
    TextAttributes large;
    large.font = Font{QStringLiteral("Helvetica"), 40};
    // Only B, the range {1, 1}, is set at 40 points.
    mixed.setAttributes(large, {1, 1});
    const Rect small = outlineBounds(text(QStringLiteral("A"), 10));
    const Rect big = outlineBounds(text(QStringLiteral("B"), 40));
    const Rect r = outlineBounds(mixed);
    // The line is as tall as the big B alone and as wide as the two glyphs side by side, within 4.
    EXPECT_NEAR(r.height(), big.height(), 0.5f);
    EXPECT_NEAR(r.width(), small.width() + big.width(), 4.0f);
}

TEST(GlyphOutlines, LetterSpacingSpreadsTheOutlinesAsItSpreadsTheDrawnText)
{
    ensureGuiApp();
    // Kerned as the font says (a spacing of 0 turns kerning off).
    const float kernedWidth = outlineBounds(text(QStringLiteral("Wave"))).width();
    for (const float spacing : {0.0f, 3.0f, -1.5f}) {
        SCOPED_TRACE(spacing);
        AttributedString spaced = text(QStringLiteral("Wave"));
        spaced.modifyAttributes({0, 4}, [&](TextAttributes &a) { a.kerning = spacing; });
        const Rect outlines = outlineBounds(spaced);
        const QRectF drawn = drawnGlyphsBounds(spaced);
        // For each spacing the outlines match the drawn text within 0.05.
        EXPECT_NEAR(outlines.width(), drawn.width(), 0.05);
        EXPECT_NEAR(outlines.height(), drawn.height(), 0.05);
        if (spacing != 0) {   // three gaps between four glyphs
            // A spacing of 3 widens the word by 9 and -1.5 narrows it by 4.5 against the kerned
            // width.
            EXPECT_NEAR(outlines.width() - kernedWidth, 3 * spacing, 0.05);
        }
    }
}

TEST(GlyphOutlines, TextWithoutOutlinesGivesAnEmptyPath)
{
    ensureGuiApp();
    // The empty string, spaces, and line breaks around a tab draw nothing.
    for (const QString &s : {QString(), QStringLiteral("   "), QStringLiteral("\n\t\n")})
        EXPECT_TRUE(bezierPathWithText(text(s), {0, int(s.size())}).isEmpty());
}

TEST(PathObjectCommands, GlyphObjectLiesAtTheRectangleSelectedAndUndoable)
{
    CommandFixture f;
    const auto behind = f.add({0, 0, 5, 5});
    f.settle();
    auto context = f.context();
    // Text set into the rectangle (100, 200, 300, 50) with nothing selected.
    const auto object = makeGlyphObjectsFrom(context, text(QStringLiteral("Word")), Rect(100, 200, 300, 50));
    f.step();
    ASSERT_TRUE(object);
    // The new object goes in front of the existing one.
    EXPECT_EQ(f.order(), (std::vector<VekObject *>{object.get(), behind.get()}));
    EXPECT_EQ(object->className(), QStringLiteral("VekObjPath"));
    // The outlines start half a point in from the rectangle's corner, just as they start at (0.5,
    // 0.5) without one.
    EXPECT_TRUE(pointNear(object->bezierPath().controlPointBounds().origin, {100.5f, 200.5f}, 1e-3f));
    EXPECT_EQ(object->bounds(), object->bezierPath().bounds());
    // The new object becomes the host's only selection.
    EXPECT_EQ(f.host.selected, std::vector<std::shared_ptr<VekObject>>{object});

    f.undo();
    EXPECT_EQ(f.order(), std::vector<VekObject *>{behind.get()});

    // Text without outlines makes no object, so the document keeps only its one object.
    EXPECT_FALSE(makeGlyphObjectsFrom(context, text(QString()), Rect(0, 0, 100, 100)));
    EXPECT_FALSE(makeGlyphObjectsFrom(context, text(QStringLiteral("  ")), Rect(0, 0, 100, 100)));
    EXPECT_EQ(f.doc.objects().size(), 1u);
}

TEST(PathObjectCommands, ChosenObjectSetReplacesTheDrawnShapeScaledToIt)
{
    CommandFixture f;
    SetShell shell;
    ScopedShell scoped(shell);
    // The set spans (0, 0) to (20, 20), with an oval path in its top-left quarter and a plain
    // object in its bottom-right.
    const auto first = VekObjPath::create();
    first->setBounds({0, 0, 10, 10});
    first->setBezierPath(BezierPath::bezierPathWithOvalInRect({0, 0, 10, 10}));
    const auto last = VekObject::create();
    last->setBounds({10, 10, 10, 10});
    shell.set = {first, last};

    const auto behind = f.add({0, 0, 5, 5});
    // Drawn 100 by 50, five times the set's width and two and a half times its height.
    const auto drawn = f.add({10.2f, 20.7f, 100, 50});
    f.settle();
    auto context = f.context();
    createObjPathFromObjObj(context, drawn);
    f.step();

    const auto &objects = f.doc.objects();
    ASSERT_EQ(objects.size(), 3u);
    // The drawn shape is gone, and the two new objects sit in front of the object behind.
    EXPECT_EQ(objects[2], behind);
    // The last member at (10, 10) scales to an offset of (50, 25), so 10.5 + 50 = 60.5 and 20.5 +
    // 25 = 45.5, and its 10 by 10 becomes 50 by 25.
    EXPECT_EQ(objects[0]->bounds(), Rect(60.5f, 45.5f, 50, 25));   // the set's last, front-most
    // The drawn origin (10.2, 20.7) comes out at (10.5, 20.5).
    EXPECT_EQ(objects[1]->bounds(), Rect(10.5f, 20.5f, 50, 25));
    EXPECT_EQ(objects[1]->bezierPath().bounds(), Rect(10.5f, 20.5f, 50, 25));
    // The oval keeps its source size of 10 by 10 as its natural size.
    ASSERT_TRUE(objects[1]->naturalSizing());
    EXPECT_EQ(objects[1]->naturalSizing()->originalSize(), Size(10, 10));
    EXPECT_EQ(first->bounds(), Rect(0, 0, 10, 10));   // the set itself is not changed

    f.undo();
    // Undo takes the new objects away and brings the drawn shape back.
    EXPECT_EQ(f.order(), (std::vector<VekObject *>{behind.get(), drawn.get()}));

    // Without a chosen set the drawn shape stays.
    shell.set.clear();
    createObjPathFromObjObj(context, drawn);
    EXPECT_EQ(f.order(), (std::vector<VekObject *>{behind.get(), drawn.get()}));
}
