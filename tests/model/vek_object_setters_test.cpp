// The drawing object's attributes: defaults, the undoable setters with their notifications,
// the clamps and side effects, the colour getters and the dash migration.
#include "fakes.h"

#include "platform/foundation/notification_center.h"
#include "toolkit/cmyk_color.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Renders an optional colour as comparable text: "none" when absent, otherwise the colour-space
// name followed by the first numberOfComponents() values from getComponents. Getters that return
// colours go through this, so a before/after comparison sees both a colour change and a
// colour-space change.
QString text(const std::optional<Color> &c)
{
    if (!c)
        return QStringLiteral("none");
    float v[Color::maxComponents + 1];
    c->getComponents(v);
    QStringList parts{c->colorSpaceName()};
    for (int i = 0; i < c->numberOfComponents(); ++i)
        parts << QString::number(v[i]);
    return parts.join(' ');
}

// Counts the change notifications an object posts.
class ChangeCounter {
public:
    // Registers an observer on the default centre for VekObjectDidChangeNotification, filtered to
    // this one object, so notifications from other objects in the same document do not count.
    // Every post from it adds one to count.
    explicit ChangeCounter(const VekObject &object)
    {
        m_token = NotificationCenter::defaultCenter().addObserver(this, VekObjectDidChangeNotification, &object,
                                                                  [this](const Notification &) { ++count; });
    }
    // Removing by token in the destructor stops the callback from outliving the counter, since the
    // lambda captures this.
    ~ChangeCounter() { NotificationCenter::defaultCenter().removeObserver(m_token); }
    int count = 0;

private:
    NotificationCenter::ObserverToken m_token;
};

// One attribute: how to change it, how to read it (as text), and how many change
// notifications one change posts.
struct AttributeCase {
    // Used as the SCOPED_TRACE label, so a failing expectation names the attribute it came from.
    const char *name;
    // Optional setup run before the undo history is cleared (see adoptedObject), so what it
    // changes is part of the starting state and not of the recorded change.
    std::function<void(VekObject &)> prepare;
    std::function<void(VekObject &)> set;
    // Returns text so that values of any type, or several values joined, can be compared as
    // before, after and restored.
    std::function<QString(const VekObject &)> get;
    // Expected notifications for one change; undo and redo are each expected to post the same
    // number again. It is 0 for note, groupID and anchorName, 1 for most attributes and 2 for
    // noShadow.
    int posts;
};

std::vector<AttributeCase> attributeCases()
{
    // Turns any number or bool into text; bools become "0" or "1".
    const auto n = [](auto v) { return QString::number(v); };
    return {
        {"simpleClip",
         {},
         [](VekObject &o) { o.setSimpleClip(false); },
         [=](const VekObject &o) { return n(o.simpleClip()); },
         1},
        {"groupWithNext",
         {},
         [](VekObject &o) { o.setGroupWithNext(true); },
         [=](const VekObject &o) { return n(o.groupWithNext()); },
         1},
        {"exclusive",
         {},
         [](VekObject &o) { o.setExclusive(true); },
         [=](const VekObject &o) { return n(o.isExclusive()); },
         1},
        {"note", {}, [](VekObject &o) { o.setNote("remember"); }, [](const VekObject &o) { return o.note(); }, 0},
        {"groupID",
         {},
         [](VekObject &o) { o.setGroupID("g1"); },
         [](const VekObject &o) { return o.groupID().isNull() ? "nil" : o.groupID(); },
         0},
        {"anchorName",
         {},
         [](VekObject &o) { o.setAnchorName("#top"); },
         [](const VekObject &o) { return o.anchorName().isNull() ? "nil" : o.anchorName(); },
         0},
        {"repeatStart",
         {},
         [](VekObject &o) { o.setRepeatStart(2); },
         [=](const VekObject &o) { return n(o.repeatStartPage()); },
         1},
        {"repeatEnd",
         {},
         [](VekObject &o) { o.setRepeatEnd(2); },
         [=](const VekObject &o) { return n(o.repeatEndPage()); },
         1},
        {"capStyle",
         {},
         [](VekObject &o) { o.setCapStyle(1); },
         [=](const VekObject &o) { return n(o.capStyle()); },
         1},
        {"joinStyle",
         {},
         [](VekObject &o) { o.setJoinStyle(2); },
         [=](const VekObject &o) { return n(o.joinStyle()); },
         1},
        {"flatness",
         {},
         [](VekObject &o) { o.setFlatness(0.5f); },
         [=](const VekObject &o) { return n(o.flatness()); },
         1},
        {"fillAlpha",
         {},
         [](VekObject &o) { o.setFillAlpha(0.25f); },
         [=](const VekObject &o) { return n(o.fillAlpha()); },
         1},
        {"fillRule",
         {},
         [](VekObject &o) { o.setFillRule(1); },
         [=](const VekObject &o) { return n(o.fillRule()); },
         1},
        {"drawsStroke",
         {},
         [](VekObject &o) { o.setDrawsStroke(false); },
         [=](const VekObject &o) { return n(o.drawsStroke()); },
         1},
        // Switching the fill on replaces the nearly transparent colour and the alpha: undo
        // must bring all three back.
        {"drawsFill", [](VekObject &o) { o.setFillColor(Color::redColor().colorWithAlphaComponent(0.05f)); },
         [](VekObject &o) { o.setDrawsFill(true); },
         [=](const VekObject &o) {
             // All three values are read together, so the undo check fails unless the flag, the
             // colour and the alpha all return to their prepared values.
             return n(o.drawsFill()) + " " + text(o.storedFillColor()) + " " + n(o.fillAlpha());
         },
         1},
        // An object stroking in the default black strokes again after undo.
        {"strokeColor",
         {},
         [](VekObject &o) { o.setStrokeColor(Color::blueColor()); },
         [=](const VekObject &o) { return text(o.storedStrokeColor()) + " " + n(o.drawsStroke()); },
         1},
        {"fillColor", [](VekObject &o) { o.setFillColor(Color::redColor()); },
         [](VekObject &o) { o.setFillColor(Color::greenColor()); },
         [](const VekObject &o) { return text(o.storedFillColor()); }, 1},
        {"lineDrawIntensity",
         {},
         [](VekObject &o) { o.setLineDrawIntensity(0.8f, true); },
         [=](const VekObject &o) { return n(o.lineDrawIntensity()); },
         1},
        {"lineDrawPattern",
         {},
         [](VekObject &o) { o.setLineDrawPattern(LineDrawPattern::SprayScatter, true); },
         [=](const VekObject &o) { return n(int(o.lineDrawPattern())); },
         1},
        {"dashScale",
         {},
         [](VekObject &o) { o.setDashScale(2.0f, true); },
         [=](const VekObject &o) { return n(o.dashScale()); },
         1},
        {"gradientType", [](VekObject &o) { o.setFillColor(Color::redColor()); },
         [](VekObject &o) { o.setGradientType(GradientType::Linear, true); },
         [=](const VekObject &o) { return n(int(o.objGradientType())) + " " + n(o.drawsFill()); }, 1},
        {"gradientRotate",
         {},
         [](VekObject &o) { o.setGradientRotate(45, true); },
         [=](const VekObject &o) { return n(o.gradientRotate()); },
         1},
        {"gradientFlip",
         {},
         [](VekObject &o) { o.setGradientFlip(1, true); },
         [=](const VekObject &o) { return n(o.gradientFlip()); },
         1},
        {"gradientCenter",
         {},
         [](VekObject &o) {
             // The y of -2 lies outside 0..1, so with the clamping flag the stored centre is the
             // normalised one; get reads back whatever was stored.
             o.setGradientCenter({0.5f, -2}, true);
         },
         [](const VekObject &o) { return stringFromPoint(o.gradientCenter()); },
         1},
        // The old area (with its shadow) and the new one are both announced.
        {"noShadow",
         {},
         [](VekObject &o) { o.setNoShadow(true); },
         [=](const VekObject &o) { return n(o.noShadow()); },
         2},
        {"lineWidth",
         {},
         [](VekObject &o) { o.setLineWidth(3); },
         [=](const VekObject &o) { return n(o.lineWidth()); },
         1},
        // Shadow settings redraw through the canvas instead of announcing a change.
        {"ownShadow",
         {},
         [](VekObject &o) { o.setOwnShadowValue(PropertyList::fromInt(1), ShadowStateKey); },
         [=](const VekObject &o) { return n(o.hasOwnShadow()); },
         1},
    };
}

class SetterTable : public ::testing::Test {
protected:
    // Three pages let repeatStart and repeatEnd move to page 2 without being clamped. The panels
    // start with the same shadow angle and offset as the document.
    void SetUp() override
    {
        doc.pages = 3;
        doc.shadowValues.insert(ShadowAngleKey, PropertyList::fromFloat(90));
        doc.shadowValues.insert(ShadowOffsetKey, PropertyList::fromFloat(4));
        panels.shadowDefaults = doc.shadowValues;
    }

    // Each case gets a fresh adopted object. Its undo history, open group, change count and
    // invalidated list are then reset after prepare. As a result, the changeCount of 1 expected
    // later comes only from the set under test.
    std::shared_ptr<VekObject> adoptedObject(const AttributeCase &c)
    {
        auto object = VekObject::create();
        doc.adopt(object);
        if (c.prepare)
            c.prepare(*object);
        doc.undo.removeAllActions();
        doc.undo.closeEventGroup();
        doc.undo.clearChangeCount();
        doc.invalidated.clear();
        return object;
    }

    FakeDocument doc;
    FakePanels panels;
    // Declared after panels, so the member it refers to is constructed first. It installs the fake
    // panels for the fixture's lifetime.
    ScopedPanels installPanels{panels};
};

}   // namespace

// Shows a new, loose object: a 1×1 bounds, no document, and no selected element or point (both
// -1). The note is empty but not null, while groupID is null. fillColor() reports clear because
// the fill is off, and strokeColor() reports black because the stroke is on.
TEST(VekObjectDefaults, NewObject)
{
    const auto o = VekObject::create();
    EXPECT_EQ(o->bounds(), Rect(0, 0, 1, 1));
    EXPECT_EQ(o->lineWidth(), 1.0f);
    EXPECT_EQ(o->flatness(), 1.0f);
    EXPECT_EQ(o->fillAlpha(), 1.0f);
    EXPECT_EQ(o->lineDrawIntensity(), 0.5f);
    EXPECT_EQ(o->dashScale(), 0.0f);
    EXPECT_TRUE(o->drawsStroke());
    EXPECT_FALSE(o->drawsFill());
    EXPECT_TRUE(o->simpleClip());
    EXPECT_EQ(o->repeatStartPage(), 1);
    EXPECT_EQ(o->selectedElementIndex(), -1);
    EXPECT_EQ(o->selectedPointIndex(), -1);
    EXPECT_FALSE(o->note().isNull());
    EXPECT_TRUE(o->note().isEmpty());
    EXPECT_TRUE(o->groupID().isNull());
    EXPECT_FALSE(o->pathCreated());
    EXPECT_EQ(o->document(), nullptr);
    EXPECT_EQ(o->fillColor(), Color::clearColor());
    EXPECT_EQ(o->strokeColor(), Color::blackColor());
}

// For each attribute, one set must change the text, post c.posts notifications and leave an undo.
// Setting the same value again must record and post nothing. Undo and redo must each restore the
// text and post c.posts more. For example, noShadow's posts of 2 gives running counts of 2, 4 and
// 6.
TEST_F(SetterTable, SetNotifyUndoRedo)
{
    for (const AttributeCase &c : attributeCases()) {
        SCOPED_TRACE(c.name);
        auto object = adoptedObject(c);
        const QString before = c.get(*object);
        ChangeCounter changes(*object);

        c.set(*object);
        const QString after = c.get(*object);
        EXPECT_NE(after, before);
        EXPECT_EQ(changes.count, c.posts);
        ASSERT_TRUE(doc.undo.canUndo());
        // Closing the group here means a second set that recorded anything would open a new group
        // and raise changeCount to 2.
        doc.undo.closeEventGroup();

        // The same value again changes nothing and records nothing.
        c.set(*object);
        doc.undo.closeEventGroup();
        EXPECT_EQ(changes.count, c.posts);
        EXPECT_EQ(doc.undo.changeCount(), 1);

        doc.undo.undo();
        EXPECT_EQ(c.get(*object), before);
        EXPECT_EQ(changes.count, 2 * c.posts);
        doc.undo.redo();
        EXPECT_EQ(c.get(*object), after);
        EXPECT_EQ(changes.count, 3 * c.posts);
    }
}

// Covers three situations where no notification may be posted: an adopted object whose document
// has no window, an object loading its property list, and a loose object with no document. Only in
// the last one is the value itself also checked to change.
TEST_F(SetterTable, SilentWithoutWindowWhileLoadingAndWhenLoose)
{
    for (const AttributeCase &c : attributeCases()) {
        SCOPED_TRACE(c.name);
        {
            // The fixture's document is shared by every case, so window is switched back on at the
            // end of this block before the next situation and the next attribute.
            doc.window = false;
            auto object = adoptedObject(c);
            ChangeCounter changes(*object);
            c.set(*object);
            EXPECT_EQ(changes.count, 0);
            EXPECT_TRUE(doc.undo.canUndo());   // the change is still undoable
            doc.window = true;
        }
        {
            auto object = adoptedObject(c);
            ChangeCounter changes(*object);
            object->setIsLoadingPropertyList(true);
            c.set(*object);
            EXPECT_EQ(changes.count, 0);
            // While loading, the document's invalidated list must also stay empty, not only the
            // notification count.
            EXPECT_TRUE(doc.invalidated.empty());
        }
        {
            // Not adopted, so the object has no document and no undo manager to record into;
            // prepare is run directly.
            auto object = VekObject::create();
            if (c.prepare)
                c.prepare(*object);
            const QString before = c.get(*object);
            ChangeCounter changes(*object);
            c.set(*object);
            EXPECT_EQ(changes.count, 0);
            EXPECT_NE(c.get(*object), before);
        }
    }
}

// Worked clamps: line-draw intensity 0.05 becomes 0.1 and 3 becomes 1. Alpha -1 becomes 0 and 2
// becomes 1. Fill rule 5 becomes 1. Flatness 0 becomes 1.0 rather than keeping the previous 0.5.
// Line width -2 becomes 0, and join style 7 becomes 0.
TEST(VekObjectSetters, ClampsAndNormalising)
{
    const auto o = VekObject::create();
    o->setLineDrawIntensity(0.05f, true);
    EXPECT_FLOAT_EQ(o->lineDrawIntensity(), 0.1f);
    o->setLineDrawIntensity(3, true);
    EXPECT_EQ(o->lineDrawIntensity(), 1.0f);
    o->setFillAlpha(-1);
    EXPECT_EQ(o->fillAlpha(), 0.0f);
    o->setFillAlpha(2);
    EXPECT_EQ(o->fillAlpha(), 1.0f);
    o->setFillRule(5);
    EXPECT_EQ(o->fillRule(), 1);
    o->setFlatness(0.5f);
    o->setFlatness(0);
    EXPECT_EQ(o->flatness(), 1.0f);
    o->setLineWidth(-2);
    EXPECT_EQ(o->lineWidth(), 0.0f);
    o->setJoinStyle(7);
    EXPECT_EQ(o->joinStyle(), 0);
    o->setAnchorName("#");
    // A lone "#" is stored as a null name, while "#a" is kept as given.
    EXPECT_TRUE(o->anchorName().isNull());
    o->setAnchorName("#a");
    EXPECT_EQ(o->anchorName(), "#a");

    // With the flag set, the centre {0.05, 1.7} becomes {0, 1} and rotation 400 becomes 0. Without
    // it, both are stored unchanged.
    o->setGradientCenter({0.05f, 1.7f}, true);
    EXPECT_EQ(o->gradientCenter(), Point({0, 1}));
    o->setGradientCenter({0.05f, 1.7f}, false);   // stored as it comes
    EXPECT_EQ(o->gradientCenter(), Point({0.05f, 1.7f}));
    o->setGradientRotate(400, true);
    EXPECT_EQ(o->gradientRotate(), 0.0f);
    o->setGradientRotate(400, false);
    EXPECT_EQ(o->gradientRotate(), 400.0f);
}

// With 3 pages, end 9 becomes 3. With start at 2, end 1 pulls start down to 1. Start -4 becomes 1.
// Raising start to 3 pushes end from 2 to 3, and one undo restores both values, so the pair must
// be recorded in one group.
TEST(VekObjectSetters, RepeatStartAndEndMoveEachOtherAndUndoTogether)
{
    FakeDocument doc;
    doc.pages = 3;
    const auto o = VekObject::create();
    doc.adopt(o);
    o->setRepeatEnd(9);
    EXPECT_EQ(o->repeatEndPage(), 3);
    o->setRepeatStart(2);
    o->setRepeatEnd(1);
    EXPECT_EQ(o->repeatEndPage(), 1);
    EXPECT_EQ(o->repeatStartPage(), 1);
    o->setRepeatStart(-4);
    EXPECT_EQ(o->repeatStartPage(), 1);

    o->setRepeatEnd(2);
    doc.undo.closeEventGroup();
    o->setRepeatStart(3);
    EXPECT_EQ(o->repeatEndPage(), 3);
    doc.undo.undo();
    EXPECT_EQ(o->repeatStartPage(), 1);
    EXPECT_EQ(o->repeatEndPage(), 2);
    doc.undo.redo();
    EXPECT_EQ(o->repeatStartPage(), 3);
    EXPECT_EQ(o->repeatEndPage(), 3);

    // An end of 0 becomes the page count, 4 here, and follows the document's current page count.
    doc.pages = 4;
    o->setRepeatEnd(0);
    EXPECT_EQ(o->repeatEndPage(), 4);
}

// A faint (alpha 0.05) stroke colour is stored but switches the stroke off and is not added to
// recent colours. Setting that same colour again still switches the stroke off. Blue keeps the
// stroke and is added to recent colours exactly once.
TEST(VekObjectSetters, ColoursSwitchStrokeAndFill)
{
    FakeDocument doc;
    const auto o = VekObject::create();
    doc.adopt(o);

    const Color faint = Color::redColor().colorWithAlphaComponent(0.05f);
    o->setStrokeColor(faint);
    EXPECT_EQ(o->storedStrokeColor(), faint);
    EXPECT_FALSE(o->drawsStroke());
    EXPECT_TRUE(doc.recentColors.empty());
    o->setDrawsStroke(true);
    o->setStrokeColor(faint);   // the same colour: only the stroke flag is set again
    EXPECT_FALSE(o->drawsStroke());
    o->setStrokeColor(Color::blueColor());
    ASSERT_EQ(doc.recentColors.size(), 1u);
    EXPECT_EQ(doc.recentColors[0], Color::blueColor());

    // A fill colour switches the fill on, and no colour switches it off. The exception is a
    // non-None gradient type, which keeps the fill on.
    o->setFillColor(Color::redColor());
    EXPECT_TRUE(o->drawsFill());
    o->setFillColor(std::nullopt);
    EXPECT_FALSE(o->drawsFill());

    o->setFillColor(Color::redColor());
    o->setGradientType(GradientType::Angular, false);
    o->setFillColor(std::nullopt);
    EXPECT_TRUE(o->drawsFill());   // the gradient still fills
}

// Turning the fill on with no colour stored gives white. A 0.05-alpha red is replaced by opaque
// red with fill alpha 1. A 0.5-alpha red is kept, and the fill alpha becomes 0.5.
TEST(VekObjectSetters, SwitchingTheFillOn)
{
    const auto white = VekObject::create();
    white->setDrawsFill(true);
    EXPECT_EQ(white->storedFillColor(), Color::whiteColor());

    const auto faint = VekObject::create();
    faint->setGradientType(GradientType::None, false);
    faint->setFillColor(Color::redColor().colorWithAlphaComponent(0.05f));
    faint->setDrawsFill(true);
    EXPECT_EQ(faint->storedFillColor(), Color::redColor());
    EXPECT_EQ(faint->fillAlpha(), 1.0f);

    const auto half = VekObject::create();
    half->setFillColor(Color::redColor().colorWithAlphaComponent(0.5f));
    half->setDrawsFill(false);
    half->setDrawsFill(true);
    EXPECT_EQ(half->storedFillColor(), Color::redColor().colorWithAlphaComponent(0.5f));
    EXPECT_EQ(half->fillAlpha(), 0.5f);
}

// In a CMYK document, colour getters convert to CMYK, and a switched-off fill reads as device cyan
// with all five values 0. A switched-off stroke reads as clearColor, not as a converted colour.
TEST(VekObjectColors, CmykDocumentHandsOutCmyk)
{
    FakeDocument doc;
    doc.cmyk = true;
    const auto o = VekObject::create();
    doc.adopt(o);
    EXPECT_EQ(o->strokeColor(), cmykColor(Color::blackColor()));
    EXPECT_TRUE(o->strokeColor().isCMYK());
    EXPECT_EQ(o->fillColor(), Color::colorWithDeviceCyan(0, 0, 0, 0, 0));
    o->setFillColor(Color::redColor());
    EXPECT_EQ(o->fillColor(), cmykColor(Color::redColor()));
    o->setDrawsStroke(false);
    EXPECT_EQ(o->strokeColor(), Color::clearColor());
}

TEST(VekObjectDocument, VersionOneDashesMigrateOnlyWhenReadFromTheFile)
{
    struct Case {
        int dash;
        int dashAfter;
        int lineDrawAfter;
        float scaleAfter;
    };
    // Each row gives the dash set before adoption, then the expected dash, line-draw pattern and
    // dash scale after reading. Dash 7 and dash 6 become dash 0 with line-draw patterns 2 and 1.
    // Dash 5 becomes 10 and dash 3 stays 3, both with scale 1. Dash 0 stays 0.
    const Case cases[] = {{7, 0, 2, 0}, {6, 0, 1, 0}, {5, 10, 0, 1}, {3, 3, 0, 1}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dash);
        FakeDocument old;
        old.version = "1";
        const auto read = VekObject::create();
        read->setDashPatternUpdate(c.dash, false);
        old.adopt(read, true);
        EXPECT_EQ(read->objDashPattern(), c.dashAfter);
        EXPECT_EQ(int(read->lineDrawPattern()), c.lineDrawAfter);
        EXPECT_EQ(read->dashScale(), c.scaleAfter);
        // The migration happens on adoption and must leave no undo step behind.
        EXPECT_FALSE(old.undo.canUndo());

        // Adopted again when the window is set up: nothing more changes.
        read->setDocument(&old, true);
        EXPECT_EQ(read->objDashPattern(), c.dashAfter);

        // Made or pasted later in the same document: kept as the user chose.
        const auto fresh = VekObject::create();
        fresh->setDashPatternUpdate(c.dash, false);
        // Passing false to adopt keeps the dash even in a version "1" document.
        old.adopt(fresh, false);
        EXPECT_EQ(fresh->objDashPattern(), c.dash);

        // A document whose version is not set to "1" leaves both the dash and the scale alone.
        FakeDocument current;
        const auto now = VekObject::create();
        now->setDashPatternUpdate(c.dash, false);
        current.adopt(now, true);
        EXPECT_EQ(now->objDashPattern(), c.dash);
        EXPECT_EQ(now->dashScale(), 0.0f);
    }
}

// didChange adds one invalidated entry while the document has a window and none once window is
// false.
TEST(VekObjectDocument, DidChangeInvalidatesOnlyWithAWindow)
{
    FakeDocument doc;
    const auto o = VekObject::create();
    doc.adopt(o);
    o->didChange();
    EXPECT_EQ(doc.invalidated.size(), 1u);
    doc.window = false;
    o->didChange();
    EXPECT_EQ(doc.invalidated.size(), 1u);
}
