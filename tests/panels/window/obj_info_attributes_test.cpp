// The inspector driven as a user drives it: objects selected on the canvas, each group of
// attributes changed through its control, the objects checked, and each step undone and
// redone exactly.
#include "tests/panels/window/obj_info_fixture.h"

#include "model/gradient/vek_gradient_view.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_text.h"
#include "panels/filters/vek_if_controller.h"
#include "panels/gradient_strip.h"
#include "platform/image/image.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

TEST_F(InspectorWindow, StrokeAndFillGoThroughTheirControlsAsOneUndoStepEach)
{
    const auto a = addRect(Rect(40, 40, 120, 80));
    // select() clicks the rectangle's middle and then drops the selection's own undo steps, so the
    // first undo step after this line is the inspector's.
    select({a});
    EXPECT_EQ(inspector().objectKindLabel->text(), "Current Object: Path");
    EXPECT_TRUE(inspector().fillColorWell->isEnabled());

    // Each step compares the whole document before and after, so a control that also changed
    // another attribute or object would show up in the undo round trip.
    PropertyList before = snapshot();
    pickInPanel(inspector().fillColorWell, Color::colorWithCalibratedRed(1, 0, 0));
    EXPECT_EQ(a->fillColor(), Color::colorWithCalibratedRed(1, 0, 0));
    expectOneUndoableStep(before, "Set Object Color");

    before = snapshot();
    pickInPanel(inspector().strokeColorWell, Color::colorWithDeviceRed(0, 0, 1));
    // A device colour is kept in calibrated RGB.
    EXPECT_EQ(a->strokeColor(), Color::colorWithCalibratedRed(0, 0, 1));
    expectOneUndoableStep(before, "Set Object Color");

    before = snapshot();
    // Typing and confirming with Return must move the slider too, since the field and slider show
    // one value.
    type(inspector().lineWidthField, "4.5");
    EXPECT_FLOAT_EQ(a->lineWidth(), 4.5f);
    EXPECT_DOUBLE_EQ(inspector().lineWidthSlider->floatValue(), 4.5);
    expectOneUndoableStep(before, "Set Object Property");

    // A width too thin to see is none; a wide one raises the slider's maximum.
    type(inspector().lineWidthField, "0.05");
    // 0.05 is stored as 0, so the object is left with no visible stroke.
    EXPECT_FLOAT_EQ(a->lineWidth(), 0);
    type(inspector().lineWidthField, "300");
    EXPECT_FLOAT_EQ(a->lineWidth(), 300);
    EXPECT_DOUBLE_EQ(inspector().lineWidthSlider->floatMaximum(), 300);
    // The three width changes were not checked one by one, so their steps are dropped; the next
    // undo name then belongs to the stroke check alone.
    doc.undoManager()->removeAllActions();

    before = snapshot();
    // A check box's step is named "Object Property", not "Set Object Property" as for fields,
    // menus and choices.
    press(inspector().strokeCheck);
    EXPECT_FALSE(a->drawsStroke());
    expectOneUndoableStep(before, "Object Property");

    before = snapshot();
    // Choice button 1 sets fill rule 1, so the button's position is the stored value.
    press(inspector().fillRuleChoice->button(1));
    EXPECT_EQ(a->fillRule(), 1);
    expectOneUndoableStep(before, "Set Object Property");

    before = snapshot();
    // 50 typed as a percentage is stored as alpha 0.5.
    type(inspector().fillOpacityField, "50");
    EXPECT_FLOAT_EQ(a->fillAlpha(), 0.5f);
    // This step carries an empty undo name, so expectOneUndoableStep cannot be used and the undo
    // is checked by hand against the snapshot.
    EXPECT_EQ(doc.undoManager()->undoActionName(), "");
    doc.undoManager()->undo();
    settle();
    EXPECT_EQ(snapshot(), before);
    // Above 100 % is full opacity.
    type(inspector().fillOpacityField, "150");
    EXPECT_FLOAT_EQ(a->fillAlpha(), 1.0f);
}

TEST_F(InspectorWindow, LineStylesArrowsAndPatternsExcludeEachOther)
{
    const auto a = addRect(Rect(40, 40, 120, 80));
    select({a});
    PropertyList before = snapshot();
    // Cap button 1 gives cap style 1, as with the fill rule.
    press(inspector().lineCapChoice->button(1));
    EXPECT_EQ(a->capStyle(), 1);
    expectOneUndoableStep(before, "Set Object Property");

    before = snapshot();
    press(inspector().endArrowChoice->button(2));
    EXPECT_EQ(a->endArrow(), 2);
    expectOneUndoableStep(before, "Set Object Property");

    before = snapshot();
    // slide() sets the nearest integer slider position to 12, so the stored length can be off by a
    // rounding step; hence the 0.05 tolerance.
    slide(inspector().arrowLengthSlider, 12);
    EXPECT_NEAR(a->arrowLength(), 12, 0.05);
    doc.undoManager()->undo();
    settle();
    EXPECT_EQ(snapshot(), before);
    // The arrow length step was undone but is still on the redo stack, so it is cleared before the
    // dash step is counted.
    doc.undoManager()->removeAllActions();

    before = snapshot();
    choose(inspector().dashMenu, 2);
    // The dash pattern stored is the menu item's data, not its row, so row 2 is compared with the
    // data held at row 2.
    EXPECT_EQ(a->objDashPattern(), inspector().dashMenu->itemData(2).toInt());
    EXPECT_EQ(a->dashInfo(), inspector().dashInfoFor(a->objDashPattern()));
    EXPECT_TRUE(inspector().dashScaleSlider->isEnabled());
    // While a dash is set, the line pattern menu is disabled: the two exclude each other.
    EXPECT_FALSE(inspector().linePatternMenu->isEnabled());
    expectOneUndoableStep(before, "Set Object Property");

    // The dash goes back to none before `before` is taken, so the line pattern menu is enabled
    // again and the reset is not part of the checked step.
    choose(inspector().dashMenu, 0);
    before = snapshot();
    choose(inspector().linePatternMenu, 1);
    // Row 1 of the line pattern menu is Spray.
    EXPECT_EQ(a->lineDrawPattern(), LineDrawPattern::Spray);
    // A line pattern leaves no cap, join or dash to choose.
    EXPECT_FALSE(inspector().dashMenu->isEnabled());
    EXPECT_FALSE(inspector().lineCapChoice->button(0)->isEnabled());
    EXPECT_TRUE(inspector().patternIntensitySlider->isEnabled());
    expectOneUndoableStep(before, "Set Object Property");
    // Going back to no pattern re-enables the dash menu and the join choice.
    choose(inspector().linePatternMenu, 0);
    EXPECT_TRUE(inspector().dashMenu->isEnabled());
    EXPECT_TRUE(inspector().lineJoinChoice->button(0)->isEnabled());
}

TEST_F(InspectorWindow, GradientTypeStripAndPresets)
{
    const auto a = addRect(Rect(40, 40, 160, 100), Color::colorWithCalibratedRed(0.2f, 0.6f, 0.2f));
    select({a});
    PropertyList before = snapshot();
    // Row 1 of the type menu makes the gradient Linear and creates the gradient view the strip
    // then edits.
    choose(inspector().gradientTypeMenu, 1);
    EXPECT_EQ(a->objGradientType(), GradientType::Linear);
    ASSERT_TRUE(a->gradientView());
    // The strip must show the object's own gradient view, the same pointer, so its edits reach the
    // object.
    EXPECT_EQ(inspector().gradientStrip->gradientModel(), a->gradientView());
    EXPECT_TRUE(inspector().keepGradientButton->isEnabled());
    expectOneUndoableStep(before, "Set Object Property");

    before = snapshot();
    // A rotation typed into the field is stored in degrees as typed; like the fill opacity, its
    // undo is checked by hand.
    type(inspector().gradientRotationField, "45");
    EXPECT_FLOAT_EQ(a->gradientRotate(), 45);
    doc.undoManager()->undo();
    settle();
    EXPECT_EQ(snapshot(), before);
    doc.undoManager()->removeAllActions();

    before = snapshot();
    press(inspector().flipGradientCheck);
    EXPECT_EQ(a->gradientFlip(), 1);
    expectOneUndoableStep(before, "Object Property");

    // The third built-in preset applied: five stops.
    inspector().gradientPresetStepper->setValue(2);
    settle();
    EXPECT_EQ(inspector().gradientPresetLabel->text(),
              QStringLiteral("3/%1").arg(inspector().gradientPresets().count()));
    before = snapshot();
    press(inspector().applyGradientButton);
    EXPECT_EQ(a->gradientView()->colors().size(), 5u);
    expectOneUndoableStep(before, "Set Object Property");
}

TEST_F(InspectorWindow, OptionsRepetitionClippingAndShadowSwitches)
{
    const auto a = addRect(Rect(40, 40, 120, 80));
    select({a});
    PropertyList before = snapshot();
    // Row 3 of the repeat menu is EveryPage.
    choose(inspector().repeatMenu, 3);
    EXPECT_EQ(a->repeatType(), RepeatKind::EveryPage);
    expectOneUndoableStep(before, "Set Object Property");

    before = snapshot();
    // Clip button 2 is Outside.
    press(inspector().clipChoice->button(2));
    EXPECT_EQ(a->clipType(), ClipKind::Outside);
    expectOneUndoableStep(before, "Set Object Property");

    before = snapshot();
    press(inspector().exclusiveCheck);
    EXPECT_TRUE(a->isExclusive());
    expectOneUndoableStep(before, "Object Property");

    before = snapshot();
    // Giving the object its own shadow enables the button that edits the shadow's values.
    press(inspector().ownShadowCheck);
    EXPECT_TRUE(a->hasOwnShadow());
    EXPECT_TRUE(inspector().shadowValuesButton->isEnabled());
    doc.undoManager()->undo();
    settle();
    EXPECT_EQ(snapshot(), before);
    // The redo restores the object's own shadow, so the no-shadow press below starts from an
    // object that has one.
    doc.undoManager()->redo();
    settle();

    press(inspector().noShadowCheck);
    EXPECT_TRUE(a->noShadow());
    // With no shadow, the own-shadow check is disabled.
    EXPECT_FALSE(inspector().ownShadowCheck->isEnabled());
}

TEST_F(InspectorWindow, TextOptionsReachTextObjectsAndTheFillReachesAll)
{
    auto text = VekObjText::create();
    text->setBounds(Rect(250, 40, 150, 60));
    text->setContents(AttributedString(QStringLiteral("Inspected text")));
    // The rectangle is added after the text, so the text stays the only object selected until the
    // two are selected together.
    add(text);
    const auto a = addRect(Rect(40, 40, 120, 80));
    select({text});
    EXPECT_EQ(inspector().objectKindLabel->text(), "Current Object: Text");
    // The padding slider is enabled only because a text object is shown.
    EXPECT_TRUE(inspector().textPaddingSlider->isEnabled());

    PropertyList before = snapshot();
    type(inspector().textPaddingField, "12");
    EXPECT_FLOAT_EQ(text->tcPadding(), 12);
    doc.undoManager()->undo();
    settle();
    EXPECT_EQ(snapshot(), before);
    doc.undoManager()->removeAllActions();

    before = snapshot();
    // The toggle is checked against the value read before the press, so the test does not depend
    // on the text's default clipping.
    const bool simpleClip = text->simpleClip();
    press(inspector().simpleClipCheck);
    EXPECT_NE(text->simpleClip(), simpleClip);
    expectOneUndoableStep(before, "Object Property");

    // Two objects: the outline colour goes to the text only, the fill to both.
    select({a, text});
    EXPECT_EQ(inspector().objectKindLabel->text(), "Current Object: -- multiple --");
    // A fill picked with both selected goes to each of them.
    pickInPanel(inspector().fillColorWell, Color::colorWithCalibratedRed(1, 1, 0));
    EXPECT_EQ(a->fillColor(), Color::colorWithCalibratedRed(1, 1, 0));
    EXPECT_EQ(text->fillColor(), Color::colorWithCalibratedRed(1, 1, 0));
    doc.undoManager()->removeAllActions();
    select({text});
    before = snapshot();
    // The path's own form is kept so the outline colour can be shown to leave it untouched.
    const PropertyList pathBefore = a->propertyListRepresentation();
    // The checks fail early if the selection did not shrink to the text alone or the outline well
    // stayed disabled.
    ASSERT_EQ(view->selectedObjects().size(), 1u);
    ASSERT_TRUE(inspector().textOutlineColorWell->isEnabled());
    pickInPanel(inspector().textOutlineColorWell, Color::colorWithCalibratedRed(0, 0.5f, 0));
    EXPECT_EQ(a->propertyListRepresentation(), pathBefore);
    expectOneUndoableStep(before, "Set Object Color");
}

TEST_F(InspectorWindow, ImageOptionsTintAndCompositing)
{
    auto image = VekObjImage::create();
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    image->setImage(Image(picture));
    image->setBounds(Rect(60, 60, 80, 60));
    add(image);
    select({image});
    EXPECT_EQ(inspector().objectKindLabel->text(), "Current Object: Image");
    // The field shows the integer part of the pixel width divided by 28.35: 40 / 28.35 is about
    // 1.41, so it reads "1".
    EXPECT_EQ(inspector().pixelWidthField->text(), QString::number(int(40 / 28.35f)));
    EXPECT_TRUE(inspector().imageFiltersButton->isEnabled());

    PropertyList before = snapshot();
    // Row 5 of the compositing menu stores operation 5, so the row is the operation.
    choose(inspector().compositingMenu, 5);
    EXPECT_EQ(image->compositeOperation(), 5u);
    expectOneUndoableStep(before, "Set Object Property");

    before = snapshot();
    pickInPanel(inspector().tintColorWell, Color::colorWithCalibratedRed(1, 0, 1));
    ASSERT_TRUE(image->colorizingColor());
    EXPECT_TRUE(inspector().noTintButton->isEnabled());
    expectOneUndoableStep(before, "Set Object Color");

    press(inspector().noTintButton);
    // After the no-tint button, either no tint colour or one with zero alpha passes.
    EXPECT_FALSE(image->colorizingColor().has_value() && image->colorizingColor()->alphaComponent() > 0);

    // The filter panel opens on the image and the inspector makes way for it.
    press(inspector().imageFiltersButton);
    VekIFController &filters = VekIFController::sharedIFController();
    EXPECT_TRUE(filters.isVisible());
    EXPECT_EQ(filters.currentObject(), image);
    EXPECT_FALSE(inspector().isVisible());
    // The filter panel is shared and would stay shown into later tests, so it is hidden here.
    filters.hide();
}

TEST_F(InspectorWindow, TheLabelNamesWhatIsShown)
{
    const auto a = addRect(Rect(40, 40, 120, 80));
    const auto b = addRect(Rect(240, 40, 120, 80));
    select({});
    EXPECT_EQ(inspector().objectKindLabel->text(), "Current Object: -- none --");
    EXPECT_FALSE(inspector().fillColorWell->isEnabled());
    // With nothing selected, the location field shows "--" instead of a number.
    EXPECT_EQ(inspector().locationXField->text(), "--");
    select({a, b});
    EXPECT_EQ(inspector().objectKindLabel->text(), "Current Object: -- multiple --");
    // With two objects selected, the fill check shows the mixed state.
    EXPECT_EQ(inspector().fillCheck->checkState(), Qt::PartiallyChecked);
    // A change of an object that is not the one shown leaves the panel as it is.
    select({a});
    const QString width = inspector().widthField->text();
    // b's bounds are changed directly, not through the panel, while only a is shown.
    b->setBounds(Rect(240, 40, 300, 80));
    settle();
    EXPECT_EQ(inspector().widthField->text(), width);
}

// Each control shows the selected object's own value, and the next object's when it is
// selected: a control that read back another attribute, or kept the last one, shows here.
TEST_F(InspectorWindow, EachControlShowsTheSelectedObjectsValue)
{
    const auto styled = addRect(Rect(40, 40, 120, 80));
    const auto plain = addRect(Rect(240, 40, 120, 80));
    // Every attribute in the table below is set away from its default on the styled object only.
    styled->setFillRule(1);
    styled->setCapStyle(2);
    styled->setJoinStyle(1);
    styled->setFlatness(2.5f);
    styled->setStartArrow(1);
    styled->setEndArrow(3);
    styled->setArrowLength(12, 30);
    styled->setFillAlpha(0.4f);
    styled->setExclusive(true);
    styled->setGradientType(GradientType::Angular, true);
    styled->setGradientFlip(1, true);
    styled->setGradientRotate(90, true);
    styled->setGradientCenter(Point(0.5f, -0.25f), true);
    styled->setFlippedHorizontally(true);
    styled->setSkewY(0.25f, true);
    settle();

    VekObjInfoController &panel = inspector();
    struct Shown {
        const char *what;
        QObject *control;
        // The value each control should show for the styled object and for the plain one.
        double styled, plain;
    };
    const Shown shown[] = {{"fill rule", panel.fillRuleChoice, 1, 0},
                           {"cap", panel.lineCapChoice, 2, 0},
                           {"join", panel.lineJoinChoice, 1, 0},
                           {"flatness", panel.flatnessSlider, 2.5, plain->flatness()},
                           {"start arrow", panel.startArrowChoice, 1, 0},
                           {"end arrow", panel.endArrowChoice, 3, 0},
                           {"arrow length", panel.arrowLengthSlider, 12, plain->arrowLength()},
                           {"arrow angle", panel.arrowAngleSlider, 30, double(plain->arrowAngle())},
                           {"fill opacity", panel.fillOpacitySlider, 0.4, 1},
                           {"exclusive", panel.exclusiveCheck, 1, 0},
                           {"gradient", panel.gradientTypeMenu, 2, 0},
                           {"gradient flip", panel.flipGradientCheck, 1, 0},
                           {"gradient rotation", panel.gradientRotationSlider, 90, 0},
                           {"gradient centre x", panel.gradientCenterXSlider, 0.5, 0},
                           {"gradient centre y", panel.gradientCenterYSlider, -0.25, 0},
                           {"flip", panel.flipHorizontallyCheck, 1, 0},
                           {"skew y", panel.skewYSlider, 0.25, 0}};
    select({styled});
    for (const Shown &s : shown)
        EXPECT_NEAR(controlValue(s.control), s.styled, 1e-4) << s.what;
    // Alpha 0.4 is shown as the percentage 40.
    EXPECT_EQ(panel.fillOpacityField->text(), "40");
    EXPECT_EQ(panel.gradientRotationField->text(), "90");
    EXPECT_EQ(panel.skewYField->text(), "0.25");
    select({plain});
    for (const Shown &s : shown)
        EXPECT_NEAR(controlValue(s.control), s.plain, 1e-4) << s.what;
    // The plain object's full opacity shows as 100, so the field did not keep the styled object's
    // 40.
    EXPECT_EQ(panel.fillOpacityField->text(), "100");
    EXPECT_EQ(panel.skewYField->text(), "0");
}

}   // namespace

namespace {

TEST_F(InspectorWindow, AnObjectStyledThroughTheInspectorLooksAsStyled)
{
    const auto a = addRect(Rect(40, 40, 160, 100));
    select({a});
    pickInPanel(inspector().fillColorWell, Color::colorWithCalibratedRed(1, 0.8f, 0));
    pickInPanel(inspector().strokeColorWell, Color::colorWithCalibratedRed(0, 0, 0.6f));
    type(inspector().lineWidthField, "6");
    choose(inspector().dashMenu, 1);
    press(inspector().lineJoinChoice->button(1));
    // Deselected, so that no knobs show.
    click(Point(595, 495));
    QCoreApplication::processEvents();
    // The rectangle spans 40 to 200 by 40 to 140 on the canvas; the grab starts at canvas point
    // (20, 20) and runs 220 by 160, to (240, 180), leaving 20 points of margin above and to the
    // left and 40 below and to the right.
    const QPoint origin = (view->rulerCanvasOrigin() + QPointF(20, 20)).toPoint();
    const QImage shot = view->viewport()->grab(QRect(origin, QSize(220, 160))).toImage();
    expectMatchesGolden(shot, QStringLiteral("obj_info_styled.png"), 0.02);
}

}   // namespace
