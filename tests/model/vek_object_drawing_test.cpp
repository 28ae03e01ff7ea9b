// Drawing objects on the recording paint device: the fill, the drawing and redraw areas,
// the own shadow settings, selection markers and drawing on repeated pages.
#include "fakes.h"

#include "model/gradient/vek_gradient_view.h"
#include "model/object_drawing.h"
#include "platform/foundation/archiving.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/recording_paint_device.h"
#include "toolkit/cmyk_color.h"

#include <gtest/gtest.h>

namespace {

// A base object that draws only what every kind draws over its content, records the
// copies it is asked to draw on other pages, and whose repetition and clip type tests set
// directly.
class PageObject : public VekObject, public ObjectDrawing {
public:
    using VekObject::VekObject;
    // Writes the repeat type straight into the field instead of calling setRepeatType, so the
    // object keeps the given bounds. The geometry tests show that setRepeatType moves an object to
    // page one and adjusts its start and end pages.
    static std::shared_ptr<PageObject> make(const Rect &bounds, RepeatKind repeatType = RepeatKind::None)
    {
        auto o = makeObject<PageObject>();
        o->setBounds(bounds);
        o->m_repeatType = repeatType;
        return o;
    }
    // Sets the first page of the repetition without the setter's adjustments. The repeated-pages
    // test uses it to start odd-page repetition at page 2, so only page 3 remains.
    void setRepeatStartField(int page) { m_repeatStart = page; }
    // The fill as stored, without the setters' adjustments.
    void setFillFields(const Color &color, bool on)
    {
        m_fillColor = color;
        m_gFlags.drawsFill = on;
    }
    void setClipType(ClipKind kind) { m_clipType = kind; }
    // The object serves as its own ObjectDrawing, so drawing code reached through drawing() lands
    // on the overrides below.
    ObjectDrawing *drawing() override { return this; }
    void drawInViewIsSelected(CanvasServices *view, bool selected) override
    {
        // Hands the work to the shared frame-and-marker routine, so the SelectionMarkers tests
        // check exactly what every kind of object draws over its content.
        drawFrameAndSelectionMarkers(*this, view, selected);
    }
    // Records the rect each copy is asked to draw in instead of painting it. This lets the
    // repeated-pages tests see on which page, and at which offset, a copy appears.
    void drawInViewInRect(CanvasServices *, const Rect &rect) override { copies.push_back(rect); }

    // One entry per copy drawn on another page, in call order. It stays empty when the object is
    // drawn where it lies.
    std::vector<Rect> copies;
};

// Draws through a context on the recording device, as the window does.
class Recording {
public:
    // The members are initialised in declaration order: the device first, then the context that
    // takes its address, then the scope that makes that context current. The code under test then
    // draws onto the 600 x 1600 device for as long as the Recording lives.
    Recording() : device(QSize(600, 1600)), context(&device, GraphicsContext::Output::Window), scope(context) {}
    // Keeps only the fill draws, so strokes and images recorded on the same device do not change
    // the counts the fill tests expect.
    std::vector<RecordedDraw> fills() const
    {
        std::vector<RecordedDraw> out;
        for (const RecordedDraw &d : device.draws())
            if (d.isFill())
                out.push_back(d);
        return out;
    }

    RecordingPaintDevice device;
    GraphicsContext context;
    GraphicsContext::Scope scope;
};

// Compares each coordinate and size within 1e-3, because bounds grown by strokes, blur and shadow
// offsets come out of float arithmetic and need not match exactly.
void expectRect(const Rect &actual, const Rect &expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3);
}

// Builds a full shadow dictionary with all five keys. The colour is red, stored as archived data,
// and the state is 1, so a shadow made from these values is switched on.
PropertyList shadowSettings(float angle, float offset, float blur)
{
    PropertyList values = PropertyList::dictionary();
    values.insert(ShadowAngleKey, PropertyList::fromFloat(angle));
    values.insert(ShadowOffsetKey, PropertyList::fromFloat(offset));
    values.insert(ShadowBlurKey, PropertyList::fromFloat(blur));
    values.insert(ShadowColorKey, PropertyList::fromData(*archivedDataWithRootObject(Color::redColor()).value));
    values.insert(ShadowStateKey, PropertyList::fromInt(1));
    return values;
}

}   // namespace

TEST(Fillup, PlainFillsCmykPreFillAndTheAlphaRule)
{
    // preFilled expects an extra fill before the visible one; filled expects the visible fill
    // itself. The number of fill draws is their sum.
    struct Case {
        const char *name;
        float alpha;
        bool cmyk;
        bool fillOn;
        int gradient;
        bool preFilled;
        bool filled;
    };
    // The alpha rule cuts between 0.1, which still fills, and 0.09, which draws nothing. Gradient
    // type 1 with no model and no stored stops draws no fill at all.
    const Case cases[] = {
        {"visible", 1.0f, false, true, 0, false, true},
        {"alpha 0.1 fills", 0.1f, false, true, 0, false, true},
        {"alpha 0.09 does not", 0.09f, false, true, 0, false, false},
        {"fill off", 1.0f, false, false, 0, false, false},
        {"cmyk", 1.0f, true, true, 0, true, true},
        {"cmyk, fill off", 1.0f, true, false, 0, true, false},
        {"gradient without a model", 1.0f, false, true, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDocument doc;
        doc.cmyk = c.cmyk;
        const Rect bounds(10, 20, 50, 30);
        auto o = PageObject::make(bounds);
        // Adopting the object lets fillup see the document's cmyk flag.
        doc.adopt(o);
        o->setFillFields(Color::redColor().colorWithAlphaComponent(c.alpha), c.fillOn);
        // With false as the second argument no gradient model is made here, which is the state the
        // "gradient without a model" case needs.
        o->setGradientType(GradientType(c.gradient), false);
        // Fill rule 1 must come out as the odd-even rule of the recorded path.
        o->setFillRule(1);

        // The recording starts only after the setup, so it holds nothing but what fillup draws.
        Recording rec;
        const BezierPath path = BezierPath::bezierPathWithRect(bounds);
        o->fillup(&path);
        const auto fills = rec.fills();
        // For example, "cmyk" expects 1 + 1 = 2 fills and "cmyk, fill off" expects 1 + 0 = 1. The
        // pre-fill is made even when the fill itself is off.
        ASSERT_EQ(fills.size(), size_t(c.preFilled) + size_t(c.filled));
        if (c.preFilled) {
            // The pre-fill is fully transparent and covers the path's bounds {10, 20, 50, 30} in
            // device coordinates.
            EXPECT_EQ(fills.front().brush.color().alpha(), 0);
            EXPECT_EQ(fills.front().devicePath.boundingRect(), QRectF(10, 20, 50, 30));
        }
        if (c.filled) {
            const RecordedDraw &fill = fills.back();
            EXPECT_GT(fill.brush.color().alpha(), 0);
            EXPECT_EQ(fill.path.fillRule(), Qt::OddEvenFill);
            EXPECT_EQ(fill.devicePath.boundingRect(), QRectF(10, 20, 50, 30));
            // The red channel is checked only for RGB documents, because in a cmyk document the
            // colour is converted before it reaches the brush.
            if (!c.cmyk) {
                EXPECT_EQ(fill.brush.color().red(), 255);
            }
        }
    }
}

TEST(Fillup, NoPathDrawsNothing)
{
    // A bare object with no document, so the only reason for drawing nothing is the null path.
    auto o = VekObject::create();
    o->setFillColor(Color::redColor());
    Recording rec;
    o->fillup(nullptr);
    EXPECT_TRUE(rec.device.draws().empty());
}

TEST(DrawingBounds, GrowByTheStroke)
{
    struct Case {
        float lineWidth;
        bool stroked;
        float grow;
    };
    // The cases fit a growth of max(3, lineWidth / 2 + 2) for a stroked object and 3 without a
    // stroke: width 4 gives 4, 1 gives 2.5 rounded up to the floor of 3, and 10 gives 7.
    for (const Case &c : {Case{4, true, 4}, Case{1, true, 3}, Case{10, true, 7}, Case{4, false, 3}}) {
        auto o = PageObject::make({100, 100, 50, 40});
        o->setLineWidth(c.lineWidth);
        o->setDrawsStroke(c.stroked);
        expectRect(o->drawingBounds(), {100 - c.grow, 100 - c.grow, 50 + 2 * c.grow, 40 + 2 * c.grow});
    }
}

TEST(BoundsToRedraw, CoversTheShadowInEveryDirection)
{
    // drawingBounds of {100, 100, 50, 50} with line width 1 is {97, 97, 56, 56}; the result
    // grows by 2 * 1 + 3 = 5 around that and the cast shadow.
    struct Case {
        float angle;
        float blur;
        Rect expected;
    };
    // Trace for angle 180: the drawing bounds {97, 97, 56, 56} grow by 5 to {92, 92, 66, 66}. The
    // shadow copy lies 5 lower, so the union's height becomes 71.
    const Case cases[] = {
        {180, 0, {92, 92, 66, 71}},   // offset (0, -5): falls down the canvas
        {0, 0, {92, 87, 66, 71}},     // up
        {90, 0, {92, 92, 71, 66}},    // right
        {270, 0, {87, 92, 71, 66}},   // left
        {180, 4, {86, 91, 78, 78}},   // a blur of 4 spreads the cast shadow by 6
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        FakeDocument doc;
        auto o = PageObject::make({100, 100, 50, 50});
        doc.adopt(o);
        // The settings include state 1, so the own shadow is on and enlarges the redraw area.
        o->setOwnShadowValues(shadowSettings(c.angle, 5, c.blur));
        expectRect(o->boundsToRedraw(), c.expected);
    }
}

TEST(BoundsToRedraw, DocumentShadowRepeatedPagesAndNoShadow)
{
    FakeDocument doc;
    doc.pages = 3;
    auto o = PageObject::make({100, 100, 50, 50});
    doc.adopt(o);
    // No shadow and an unrepeated object: {97, 97, 56, 56} grown by 5 on each side. The document's
    // page count alone changes nothing.
    expectRect(o->boundsToRedraw(), {92, 92, 66, 66});

    doc.shadowOn = true;
    // The document's shadow with offset (0, -5) widens the area exactly as an own shadow at angle
    // 180 does.
    doc.shadowOffset = {0, -5};
    expectRect(o->boundsToRedraw(), {92, 92, 66, 71});
    // setNoShadow overrides the document's shadow, so the area shrinks back.
    o->setNoShadow(true);
    expectRect(o->boundsToRedraw(), {92, 92, 66, 66});

    // Seen on the visible page 2 when it repeats.
    auto repeating = PageObject::make({100, 100, 50, 50}, RepeatKind::EveryPage);
    doc.adopt(repeating);
    // The shadow is switched off first, so the only change left is the page shift.
    doc.shadowOn = false;
    // The visible rect is page 2, from y 800 to 1600. The repeated copy's bounds are shifted by
    // 800, so y 92 becomes 892.
    doc.canvas.visible = {0, 800, 600, 800};
    expectRect(repeating->boundsToRedraw(), {92, 892, 66, 66});
}

TEST(OwnShadow, DefaultsSizesAndUndo)
{
    FakeDocument doc;
    // The document shadow has angle 90, offset 5 and blur 2. Own settings are copied from these
    // when the first one is made.
    doc.shadowValues = shadowSettings(90, 5, 2);
    auto o = VekObject::create();
    doc.adopt(o);
    // With no own values the object has no own shadow, and its colour reads as clear.
    EXPECT_FALSE(o->hasOwnShadow());
    EXPECT_EQ(o->ownShadowColor(), Color::clearColor());

    // The first own setting starts from the document's shadow, switched off.
    o->setOwnShadowValue(PropertyList::fromFloat(7), ShadowOffsetKey);
    // The document's state key is not copied, so the new own shadow stays off until the state is
    // set.
    EXPECT_FALSE(o->ownShadowValues().contains(ShadowStateKey));
    EXPECT_EQ(o->ownShadowAngle(), 90.0f);
    EXPECT_EQ(o->ownShadowOffset(), 7.0f);
    EXPECT_EQ(o->ownShadowColor(), Color::redColor());
    // Angle 90 with offset 7 gives the size (7, 0). Angle 180 with offset 5 further down gives (0,
    // -5).
    EXPECT_NEAR(o->ownShadowSize().width, 7, 1e-5);
    EXPECT_NEAR(o->ownShadowSize().height, 0, 1e-5);

    o->setOwnShadowValue(PropertyList::fromInt(1), ShadowStateKey);
    EXPECT_TRUE(o->hasOwnShadow());
    // Closing the group keeps switching on and switching off as separate undo steps, so one undo
    // goes back exactly one change.
    doc.undo.closeEventGroup();
    o->setOwnShadowValue(PropertyList::fromInt(0), ShadowStateKey);
    // Setting the state to 0 discards all own values, not just the flag.
    EXPECT_TRUE(o->ownShadowValues().isAbsent());
    // The undo restores the whole set of values, including the offset 7 set earlier.
    doc.undo.undo();
    EXPECT_TRUE(o->hasOwnShadow());
    EXPECT_EQ(o->ownShadowOffset(), 7.0f);

    // Undo goes back to no own settings at all.
    doc.undo.undo();
    EXPECT_TRUE(o->ownShadowValues().isAbsent());

    // After the undo there are no own values, so this first setting copies the document's values
    // again, offset 5, and the size becomes (0, -5).
    o->setOwnShadowValue(PropertyList::fromFloat(180), ShadowAngleKey);
    EXPECT_NEAR(o->ownShadowSize().width, 0, 1e-5);
    EXPECT_NEAR(o->ownShadowSize().height, -5, 1e-5);
    o->setOwnShadowValue(PropertyList::fromInt(1), ShadowStateKey);
    // setNoShadow hides the own shadow even though its state is 1.
    o->setNoShadow(true);
    EXPECT_FALSE(o->hasOwnShadow());
}

TEST(OwnShadow, PanelDefaultsWithoutADocumentAndCmykForPdf)
{
    FakePanels panels;
    panels.shadowDefaults = shadowSettings(180, 5, 5);
    // Installs the fake panels as the source of defaults for as long as this scope lives.
    ScopedPanels installed(panels);
    auto loose = VekObject::create();
    // Without a document the defaults come from the panels. As with document defaults, the state
    // key is left out.
    loose->createDefaultShadowValues();
    EXPECT_EQ(loose->ownShadowBlur(), 5.0f);
    EXPECT_FALSE(loose->ownShadowValues().contains(ShadowStateKey));

    FakeDocument doc;
    doc.cmyk = true;
    auto o = VekObject::create();
    doc.adopt(o);
    o->setOwnShadowValues(shadowSettings(180, 5, 5));
    // A recording is needed so that a current context exists, whose output standFor can then
    // change.
    Recording rec;
    EXPECT_EQ(o->ownShadowColor(), Color::redColor());
    rec.context.standFor(GraphicsContext::Output::PDF);
    // The same stored red is returned converted to cmyk only while the current output is PDF in a
    // cmyk document.
    EXPECT_EQ(o->ownShadowColor(), cmykColor(Color::redColor()));
}

TEST(SelectionMarkers, KnobsOnlyWhenSelectedAndNotSaving)
{
    FakeDocument doc;
    auto o = PageObject::make({100, 100, 50, 50});
    doc.adopt(o);
    Recording rec;
    FakeCanvas &canvas = doc.canvas;

    // Knobs are drawn only when the object is selected, a view is given and the current context
    // shows the selection; each of the three checks below leaves out one of these.
    o->drawInViewIsSelected(&canvas, false);
    EXPECT_TRUE(canvas.knobsDrawn.empty());
    o->drawInViewIsSelected(nullptr, true);
    EXPECT_TRUE(canvas.knobsDrawn.empty());
    rec.context.setShowsSelection(false);
    o->drawInViewIsSelected(&canvas, true);
    EXPECT_TRUE(canvas.knobsDrawn.empty());
    rec.context.setShowsSelection(true);

    o->drawInViewIsSelected(&canvas, true);
    // Eight knobs run from the top-left corner (100, 100) to the bottom-right (150, 150).
    ASSERT_EQ(canvas.knobsDrawn.size(), 8u);
    EXPECT_EQ(canvas.knobsDrawn[0].first, Point({100, 100}));
    EXPECT_EQ(canvas.knobsDrawn[7].first, Point({150, 150}));
    EXPECT_EQ(canvas.knobsDrawn[0].second, shellServices().knobColor());
    EXPECT_TRUE(rec.device.draws().empty());   // a plain object draws no frame of its own
}

TEST(SelectionMarkers, ObjectBeingCreatedShowsItsFrame)
{
    FakeDocument doc;
    auto o = PageObject::make({100, 100, 50, 50});
    // The object is not adopted; it is marked only as the one being created on the canvas.
    doc.canvas.creating = o;
    Recording rec;
    o->drawInViewIsSelected(&doc.canvas, false);
    // Exactly one draw, a stroke around the bounds, even though the object is not selected.
    ASSERT_EQ(rec.device.draws().size(), 1u);
    const RecordedDraw &frame = rec.device.draws()[0];
    EXPECT_TRUE(frame.isStroke());
    EXPECT_EQ(frame.path.boundingRect(), QRectF(100, 100, 50, 50));
}

TEST(RepeatedPages, DrawnAsCopiesOnTheirPages)
{
    FakeDocument doc;
    doc.pages = 3;
    FakeCanvas &canvas = doc.canvas;
    // The canvas's page count is set as well as the document's.
    canvas.pages = 3;
    auto everyPage = PageObject::make({100, 100, 50, 50}, RepeatKind::EveryPage);
    doc.adopt(everyPage);
    Recording rec;

    // Page 1 is where the object lies, so it is drawn in place: no copy is recorded, and the knobs
    // sit on its own bounds.
    everyPage->drawOnPage(&canvas, true, 1, canvas.rectForPage(1));
    EXPECT_TRUE(everyPage->copies.empty());
    ASSERT_EQ(canvas.knobsDrawn.size(), 8u);
    EXPECT_EQ(canvas.knobsDrawn[0].first, Point({100, 100}));

    canvas.knobsDrawn.clear();
    // On page 3 the copy is shifted by 2 * 800 = 1600, so y 100 becomes 1700, and the knobs follow
    // the copy.
    everyPage->drawOnPage(&canvas, true, 3, canvas.rectForPage(3));
    ASSERT_EQ(everyPage->copies.size(), 1u);
    EXPECT_EQ(everyPage->copies[0], Rect(100, 1700, 50, 50));
    ASSERT_EQ(canvas.knobsDrawn.size(), 8u);
    EXPECT_EQ(canvas.knobsDrawn[0].first, Point({100, 1700}));

    // Odd pages only, from page 2: nothing on pages 1 and 2.
    auto odd = PageObject::make({100, 100, 50, 50}, RepeatKind::OddPages);
    doc.adopt(odd);
    // Odd pages from page 2 leave only page 3: page 1 lies before the start and page 2 is even.
    odd->setRepeatStartField(2);
    odd->drawOnPage(&canvas, false, 2, canvas.rectForPage(2));
    odd->drawOnPage(&canvas, false, 1, canvas.rectForPage(1));
    odd->drawOnPage(&canvas, false, 3, canvas.rectForPage(3));
    ASSERT_EQ(odd->copies.size(), 1u);
    EXPECT_EQ(odd->copies[0], Rect(100, 1700, 50, 50));

    // A plain object is drawn only on the page it lies on.
    auto plain = PageObject::make({100, 100, 50, 50});
    doc.adopt(plain);
    canvas.knobsDrawn.clear();
    // An unrepeated object lying on page 1 draws neither a copy nor knobs on page 2, even when
    // selected.
    plain->drawOnPage(&canvas, true, 2, canvas.rectForPage(2));
    EXPECT_TRUE(plain->copies.empty());
    EXPECT_TRUE(canvas.knobsDrawn.empty());
}

TEST(Fillup, GradientFillsDrawTheModelsImageInsideThePath)
{
    auto object = PageObject::make({10, 20, 80, 40});
    // With true the gradient model is made at once, and the fill is switched on with it.
    object->setGradientType(GradientType::Linear, true);
    ASSERT_TRUE(object->gradientView());
    EXPECT_TRUE(object->drawsFill());

    BezierPath path = BezierPath::bezierPathWithOvalInRect({10, 20, 80, 40});
    Recording recording;
    object->fillup(&path);
    std::vector<RecordedDraw> images;
    // Gradient fills show up as image draws rather than as fills.
    for (const RecordedDraw &d : recording.device.draws())
        if (d.kind == RecordedDraw::Kind::Image)
            images.push_back(d);
    ASSERT_EQ(images.size(), 1u);
    // The image is clipped to the oval, whose bounding width is the 80 of the rect.
    EXPECT_TRUE(images[0].clipped);
    EXPECT_NEAR(images[0].clip.boundingRect().width(), 80, 0.5);

    // Back at type 0 the model stays, and the plain fill draws again.
    object->setGradientType(GradientType::None, true);
    Recording plain;
    // The red fill is stored directly so the plain fill has a visible colour again.
    object->setFillFields(Color::redColor(), true);
    object->fillup(&path);
    // Exactly one plain fill and no image, although the model still exists.
    EXPECT_EQ(plain.fills().size(), 1u);
}

TEST(Fillup, StopsReadFromADictionaryMakeTheModelAtTheFirstFill)
{
    auto object = PageObject::make({0, 0, 50, 50});
    // With false no model exists yet; the stops below are only held.
    object->setGradientType(GradientType::Circular, false);
    PropertyList colors = PropertyList::array();
    for (const Color &c : {Color::redColor(), Color::blackColor(), Color::whiteColor()})
        colors.append(PropertyList::fromData(*archivedDataWithRootObject(c).value));
    // Two shares between the three colours, stored as an array of floats.
    PropertyList shares = PropertyList::array();
    shares.append(PropertyList::fromFloat(0.25f));
    shares.append(PropertyList::fromFloat(0.75f));
    object->setGradientColors(colors);
    object->setGradientColorRects(shares);
    object->setFillFields(Color::redColor(), true);
    ASSERT_FALSE(object->gradientView());

    BezierPath path = BezierPath::bezierPathWithRect({0, 0, 50, 50});
    Recording recording;
    object->fillup(&path);
    // The first fillup builds the model from the held colours and shares, and then releases them.
    ASSERT_TRUE(object->gradientView());
    EXPECT_EQ(object->gradientView()->colors().size(), 3u);
    EXPECT_TRUE(object->heldGradientColors().isAbsent());
}
