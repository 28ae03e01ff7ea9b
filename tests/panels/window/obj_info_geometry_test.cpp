// Location and size typed in centimetres for three objects, with relative move on and off,
// rotation of a selection, and the point table of a path: a point edited in the table and
// the points copied as text.
#include "tests/panels/window/obj_info_fixture.h"

#include "model/services/shell_services.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/notification_center.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Centimetres to points: each typed centimetre value is multiplied by this before it is compared
// with bounds, so 5 cm is 141.75 points and 2.5 cm is 70.875 points.
constexpr float PointsPerCm = 28.35f;

// Fixture adding three helpers: one builds a three-object selection, one captures every object's
// geometry, and one checks that a change is a single undoable and redoable step.
class InspectorGeometry : public InspectorWindow {
protected:
    void selectThree()
    {
        // The three rectangles differ in position and size, so a relative move or a proportional
        // resize gives a different result for each one.
        objects = {addRect(Rect(30, 30, 60, 40)), addRect(Rect(150, 80, 40, 40)), addRect(Rect(300, 200, 80, 20))};
        select({objects[0], objects[1], objects[2]});
        // The inspector's typed values refer to this object, so expected results are derived from
        // its bounds.
        current = inspector().currentObject();
        ASSERT_TRUE(current);
    }
    // Every object's bounds, rotation and path points: what a geometry step changes. Turning
    // back a path rounds its points, so undo is compared within a thousandth of a point.
    std::vector<float> geometry() const
    {
        std::vector<float> values;
        for (const auto &o : doc.objects()) {
            const Rect b = o->bounds();
            // Five values per object, then that object's point pairs, in document order; before
            // and after vectors line up only because the object order does not change.
            values.insert(values.end(), {b.origin.x, b.origin.y, b.width(), b.height(), o->objRotation()});
            const BezierPath path = o->bezierPath();
            for (int i = 0; i < path.elementCount(); ++i) {
                // Room for a curve element's three points; only pointCount of them are appended,
                // so a line element adds one pair.
                Point points[3];
                const int count = path.element(i).pointCount();
                path.elementAtIndex(i, points);
                for (int j = 0; j < count; ++j)
                    values.insert(values.end(), {points[j].x, points[j].y});
            }
        }
        return values;
    }
    static void expectNear(const std::vector<float> &actual, const std::vector<float> &expected)
    {
        // The sizes are checked first so the loop never indexes past the shorter vector; the index
        // is streamed so a failure names the value.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-3) << i;
    }
    // Runs after a single change: checks the undo name, that undo restores the before values and
    // that redo restores the after values. The stack is then emptied so the next step's name and
    // undo are its own.
    void expectGeometryStep(const std::vector<float> &before, const QString &name)
    {
        const std::vector<float> after = geometry();
        // Exact inequality, so a step that changed nothing fails here rather than passing the
        // round-trip checks trivially.
        EXPECT_NE(after, before);
        EXPECT_EQ(doc.undoManager()->undoActionName(), name);
        doc.undoManager()->undo();
        // Undo is followed by settle so the document and inspector finish updating before geometry
        // is read.
        settle();
        expectNear(geometry(), before);
        doc.undoManager()->redo();
        settle();
        expectNear(geometry(), after);
        doc.undoManager()->removeAllActions();
    }
    void setOption(QCheckBox *option, bool on)
    {
        // Pressing toggles the box, so it is pressed only when its state differs; calling this
        // twice with the same value is harmless.
        if (option->isChecked() != on)
            press(option);
    }
    std::vector<std::shared_ptr<VekObject>> objects;
    std::shared_ptr<VekObject> current;
};

TEST_F(InspectorGeometry, ALocationInCentimetresMovesThreeObjectsRelativelyOrLinesThemUp)
{
    selectThree();
    EXPECT_EQ(inspector().unitLabel->text(), "Unit: Centimeters");
    EXPECT_TRUE(inspector().moveRelativelyCheck->isEnabled());
    EXPECT_FALSE(inspector().selectionBoundsLabel->text().isEmpty());

    // With relative move on, every selected object is shifted by the same distance as the current
    // object.
    setOption(inspector().moveRelativelyCheck, true);
    std::vector<float> xs;
    for (const auto &o : objects)
        xs.push_back(o->bounds().origin.x);
    // The distance takes the current object from its x to 5 cm. Were it the rectangle at x 30, d
    // would be 141.75 − 30 = 111.75, and the one at 150 would go to 261.75.
    const float d = 5 * PointsPerCm - current->bounds().origin.x;
    PropertyList before = snapshot();
    type(inspector().locationXField, "5");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(objects[i]->bounds().origin.x, xs[i] + d, 1e-3) << i;
    // The field rewrites the typed value with two decimals.
    EXPECT_EQ(inspector().locationXField->text(), "5.00");
    expectOneUndoableStep(before, "Set Bounds");

    // With relative move off, each object's own y is set to the typed value, so all three line up
    // at 70.875 points.
    setOption(inspector().moveRelativelyCheck, false);
    before = snapshot();
    type(inspector().locationYField, "2.5");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(objects[i]->bounds().origin.y, 2.5f * PointsPerCm, 1e-3) << i;
    expectOneUndoableStep(before, "Set Bounds");

    // Within 0.1 point of where it is: no step at all.
    doc.undoManager()->removeAllActions();
    type(inspector().locationYField, "2.5");
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(InspectorGeometry, ASizeInCentimetresGoesToAllOrScalesThemInProportion)
{
    selectThree();
    // Both options are off, so the typed width goes to each object unchanged and heights are not
    // touched.
    setOption(inspector().resizeProportionallyCheck, false);
    setOption(inspector().resizeTogetherCheck, false);
    std::vector<float> before = geometry();
    type(inspector().widthField, "3");
    for (const auto &o : objects)
        EXPECT_NEAR(o->bounds().width(), 3 * PointsPerCm, 1e-3);
    expectGeometryStep(before, "Set Bounds");

    setOption(inspector().resizeProportionallyCheck, true);
    setOption(inspector().moveRelativelyCheck, true);
    std::vector<Rect> old;
    for (const auto &o : objects)
        old.push_back(o->bounds());
    // Scale factor for heights: 2 cm over the current object's height. With a height of 40, k =
    // 56.7 / 40 = 1.4175, and each object's height is multiplied by it while widths stay as they
    // were.
    const float k = 2 * PointsPerCm / current->bounds().height();
    before = geometry();
    type(inspector().heightField, "2");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(objects[i]->bounds().height(), old[i].height() * k, 1e-3) << i;
        EXPECT_NEAR(objects[i]->bounds().width(), old[i].width(), 1e-3) << i;
    }
    expectGeometryStep(before, "Set Bounds");
    // Both options are left off again, as this test set them at its start.
    setOption(inspector().resizeProportionallyCheck, false);
    setOption(inspector().moveRelativelyCheck, false);
}

TEST_F(InspectorGeometry, RotatingASelectionTurnsEveryObjectAboutItsCentre)
{
    const auto a = addRect(Rect(60, 60, 80, 40));
    const auto b = addRect(Rect(200, 60, 40, 80));
    select({a, b});
    const std::vector<float> turned = geometry();
    // Every selected object gets the typed angle itself; the field shows it without decimals.
    type(inspector().rotationField, "30");
    EXPECT_FLOAT_EQ(a->objRotation(), 30);
    EXPECT_FLOAT_EQ(b->objRotation(), 30);
    EXPECT_EQ(inspector().rotationField->text(), "30");
    // The rotation names no step of its own.
    expectGeometryStep(turned, "");

    // One object flipped through its switch.
    select({a});
    const std::vector<float> unflipped = geometry();
    // Pressing the switch toggles the flip; its undo step carries the generic "Object Property"
    // name.
    press(inspector().flipHorizontallyCheck);
    EXPECT_TRUE(a->flippedHorizontally());
    expectGeometryStep(unflipped, "Object Property");
}

TEST_F(InspectorGeometry, APointEditedInTheTableMovesThePathsPoint)
{
    // A move and two lines, so the table gets one row per element; bounds are taken from the shape
    // so the object matches its path.
    auto path = VekObjPath::create();
    BezierPath shape;
    shape.moveToPoint(Point(100, 100));
    shape.lineToPoint(Point(200, 120));
    shape.lineToPoint(Point(150, 200));
    path->setBezierPath(shape);
    path->setBounds(shape.bounds());
    add(path);
    select({path});
    showPageOf(inspector().pointTable);
    // With the first reference option chosen, row 1 column 1 shows the second point's x, 200, as
    // given.
    press(inspector().pointReferenceChoice->button(0));
    QTableWidget *table = inspector().pointTable;
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(1, 1)->text(), "200.00");
    // Column 3 holds the element's letter, so "L" for a line; column 2, edited below, is y.
    EXPECT_EQ(table->item(1, 3)->text(), "L");

    // The user edits the y of the second point.
    inspector().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inspector()));
    PropertyList before = snapshot();
    table->setCurrentCell(1, 2);
    table->editItem(table->item(1, 2));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "150");
    // Return commits the edit; settle lets the path and table update.
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    Point points[3];
    path->bezierPath().elementAtIndex(1, points);
    EXPECT_EQ(points[0], Point(200, 150));
    // The edited row becomes the path's selected element.
    EXPECT_EQ(path->selectedElementIndex(), 1);
    doc.undoManager()->undo();
    settle();
    path->bezierPath().elementAtIndex(1, points);
    EXPECT_EQ(points[0], Point(200, 120));
    // Undo also restores the bounds, so the edit had recomputed them from the moved point.
    EXPECT_EQ(path->bounds(), shape.bounds());
    doc.undoManager()->redo();
    settle();
    path->bezierPath().elementAtIndex(1, points);
    EXPECT_EQ(points[0], Point(200, 150));
    (void)before;

    // Copied as text with keywords, then with brackets and commas.
    if (!inspector().copyKeywordsCheck->isChecked())
        press(inspector().copyKeywordsCheck);
    // Keywords on, brackets and commas off, whatever state earlier tests or saved states left.
    if (inspector().copyBracketsCheck->isChecked())
        press(inspector().copyBracketsCheck);
    if (inspector().copyCommasCheck->isChecked())
        press(inspector().copyCommasCheck);
    press(inspector().copyPointsButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "M 100.00 100.00 L 200.00 150.00 L 150.00 200.00");
    // Each press toggles the option, turning brackets and commas on. The list is then wrapped in
    // braces on lines of its own, each point is braced with a comma inside, and elements are
    // separated by ", ".
    press(inspector().copyBracketsCheck);
    press(inspector().copyCommasCheck);
    press(inspector().copyPointsButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "{\nM {100.00,100.00}, L {200.00,150.00}, L {150.00,200.00}\n}");
    // The options are remembered.
    const PropertyList states = UserDefaults::standardUserDefaults().dictionaryForKey(DefaultsKey::LastStates);
    // A value of 1 is stored for the options switched on.
    EXPECT_EQ(states.value("optPtsCopyP").intValue(), 1);
    EXPECT_EQ(states.value("optPtsCopyC").intValue(), 1);
}

}   // namespace

namespace {

TEST_F(InspectorGeometry, TheScaleSliderScalesTheSelectionAboutItsCentre)
{
    const auto a = addRect(Rect(100, 100, 100, 100));
    const auto b = addRect(Rect(200, 100, 100, 50));
    select({a, b});
    const std::vector<float> before = geometry();
    // The slider is a percentage: 150 scales the 200 by 100 selection by 1.5 about its centre, so
    // a goes from 100 to 50 and b's height from 50 to 75.
    slide(inspector().scaleSlider, 150);
    // 200 x 100 becomes 300 x 150 about the same centre (200, 150).
    EXPECT_NEAR(a->bounds().origin.x, 50, 1e-3);
    EXPECT_NEAR(a->bounds().origin.y, 75, 1e-3);
    EXPECT_NEAR(b->bounds().maxX(), 350, 1e-3);
    EXPECT_NEAR(b->bounds().height(), 75, 1e-3);
    // The slider returns to 100 after the step, so the next slide starts from the new size.
    EXPECT_DOUBLE_EQ(inspector().scaleSlider->floatValue(), 100);
    expectGeometryStep(before, "Set Bounds");
}

TEST_F(InspectorGeometry, ADashOfAnotherDocumentGetsANumberAndAPopUpItemOfThisRun)
{
    PropertyList pattern = PropertyList::array();
    for (float length : {7.0f, 3.0f, 1.0f, 3.0f})
        pattern.append(PropertyList::fromFloat(length));
    PropertyList foreign = PropertyList::dictionary();
    foreign.insert("pattern", pattern);
    foreign.insert("phase", PropertyList::fromFloat(2));
    auto path = VekObjPath::create();
    path->setBezierPath(BezierPath::bezierPathWithRect(Rect(50, 50, 100, 80)));
    path->setBounds(Rect(50, 50, 100, 80));
    path->setDashPatternUpdate(1, false);
    path->setDashInfo(foreign);
    add(path);
    // The count is taken before selecting, so the one item added for the foreign dash is measured.
    const int items = inspector().dashMenu->count();
    select({path});
    // The object's dash number is replaced by one above 1, under which the inspector keeps the
    // foreign pattern and phase.
    EXPECT_GT(path->objDashPattern(), 1);
    EXPECT_EQ(path->dashInfo(), foreign);
    EXPECT_EQ(inspector().dashInfoFor(path->objDashPattern()), foreign);
    // The pop-up offers it, and shows it chosen.
    EXPECT_EQ(inspector().dashMenu->count(), items + 1);
    EXPECT_EQ(inspector().dashMenu->currentData().toInt(), path->objDashPattern());
}

}   // namespace

namespace {

class InchShell : public ShellServices {
public:
    // Shell services reporting inches; installing it and posting the unit notification switches
    // the inspector's unit.
    MeasurementUnit selectedUnit() const override { return MeasurementUnit::Inches; }
};

TEST_F(InspectorGeometry, AUnitChangedWhileTheInspectorIsHiddenShowsWhenItComesBack)
{
    const auto a = addRect(Rect(72, 144, 36, 18));
    select({a});
    // 72 points at 28.35 points per centimetre is about 2.54 cm.
    EXPECT_EQ(inspector().locationXField->text(), formatC("%.2f", 72 / 28.35));
    inspector().hide();
    InchShell inches;
    setShellServices(&inches);
    NotificationCenter::defaultCenter().postNotificationName(VekRulerUnitDidChangeNotification, nullptr);
    EXPECT_EQ(inspector().unitLabel->text(), "Unit: Inches");
    // The hidden inspector's fields are refreshed: 72, 144 and 18 points read 1.00, 2.00 and 0.25,
    // that is 72 points to the inch.
    EXPECT_EQ(inspector().locationXField->text(), "1.00");
    EXPECT_EQ(inspector().locationYField->text(), "2.00");
    EXPECT_EQ(inspector().heightField->text(), "0.25");
    // The default services are restored and the notification is posted again, so the inspector
    // leaves inches before the fixture ends.
    setShellServices(nullptr);
    NotificationCenter::defaultCenter().postNotificationName(VekRulerUnitDidChangeNotification, nullptr);
}

}   // namespace
