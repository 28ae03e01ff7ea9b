// The preferences a user changes in the preferences window take effect on the open
// document: the ruler unit and grid scale set the grid (its lines, snapping and the
// Shift-nudge), the grid colours colour it, and the real-world base scales the canvas.
#include "tests/app/window/window_driver.h"

#include "app/preferences_window.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "tests/support/gtest_waits.h"
#include "toolkit/image_functions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

// The preferences window, opened from the File menu.
QWidget &openPreferences(VekDocumentWindow &window)
{
    menuItem(window, QStringLiteral("File"), QStringLiteral("Preferences..."))->trigger();
    QWidget *preferences = nullptr;
    // The wait sits in a lambda returning nothing because a failing wait check returns from the
    // function it is in, and this function returns a reference.
    [&] { QTRY_VERIFY((preferences = visibleTopLevelTitled(QStringLiteral("Preferences")))); }();
    return *preferences;
}

void chooseUnit(QWidget &preferences, int unit)
{
    // `unit` is an index into the ruler-unit list. It is reached one arrow key at a time, so the
    // list changes as it does for a user rather than through a direct index set.
    auto *units = preferences.findChild<QComboBox *>(QStringLiteral("rulerUnit"));
    ASSERT_TRUE(units);
    units->setFocus();
    while (units->currentIndex() != unit)
        QTest::keyClick(units, units->currentIndex() < unit ? Qt::Key_Down : Qt::Key_Up);
}

// Counts the clearly red pixels of the canvas as it is on the screen.
int redPixels(VekView &view)
{
    // Repainting first makes the grab show the canvas as it is now, not as last painted.
    view.viewport()->repaint();
    const QImage shot = view.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts as red only with red above 200 and green and blue below 80; the true
            // comparison adds 1.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return red;
}

}   // namespace

TEST_F(WindowTest, TheRulerUnitAndGridScaleSetTheGridSnappingAndShiftNudges)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    QWidget &preferences = openPreferences(window);
    struct Case {
        int unit;
        double scale;
        float spacing;
    };
    // Each case holds a unit index, a grid scale and the grid spacing expected in points. Doubling
    // the scale for unit 3 doubles the spacing from 24 to 48.
    for (const Case c : {Case{0, 1.0, 14.1732f}, Case{1, 1.0, 18}, Case{3, 1.0, 24}, Case{3, 2.0, 48}}) {
        SCOPED_TRACE(c.unit);
        chooseUnit(preferences, c.unit);
        // Setting the spin box value emits its change signal, as typing into it would.
        auto *scale = preferences.findChild<QDoubleSpinBox *>(QStringLiteral("gridScale"));
        scale->setValue(c.scale);
        EXPECT_NEAR(window.vekView().gridSpacing(), c.spacing, 0.01);
    }
    // Inches, scale 1: a Shift-nudge moves by the grid, a move with snapping lands on it.
    chooseUnit(preferences, 1);
    preferences.findChild<QDoubleSpinBox *>(QStringLiteral("gridScale"))->setValue(1.0);
    activate(window);
    drawRectangle(canvas, {40, 40}, {100, 80});
    ASSERT_EQ(window.document().objects().size(), 1u);
    const std::shared_ptr<VekObject> box = window.document().objects().front();
    canvas.view.selectObjectExclusively(box);
    const float x = box->bounds().origin.x;
    // With inches at scale 1 the spacing is 18, so one Shift-nudge must move the box exactly 18
    // points right.
    canvas.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(box->bounds().origin.x, x + 18, 0.01);
    menuItem(window, QStringLiteral("Page"), QStringLiteral("Snap to Grid"))->trigger();
    ASSERT_TRUE(canvas.view.snapsToGrid());
    // The drag moves the box by 33 and 35 pixels, neither a multiple of 18. Only snapping can
    // leave both origin coordinates on the grid.
    canvas.drag({70, 60}, {103, 95});
    EXPECT_NEAR(std::fmod(box->bounds().origin.x, 18.0f), 0, 0.01);
    EXPECT_NEAR(std::fmod(box->bounds().origin.y, 18.0f), 0, 0.01);
    preferences.close();
}

TEST_F(WindowTest, TheGridColoursColourTheGrid)
{
    VekDocumentWindow &window = start();
    VekView &view = window.vekView();
    view.setGridDraw(true);
    // With the default grid colour no pixel passes the red test, so red found later comes from the
    // new colour.
    EXPECT_EQ(redPixels(view), 0);
    QWidget &preferences = openPreferences(window);
    auto *well = preferences.findChild<QPushButton *>(QStringLiteral("cwGrid"));
    ASSERT_TRUE(well);
    bool answered = false;
    // Clicking the colour well opens a modal colour dialog, and the click does not return until it
    // closes. The timer runs inside the dialog's own loop to pick red and accept it.
    QTimer::singleShot(50, well, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->setCurrentColor(Qt::red);
        dialog->accept();
        answered = true;
    });
    QTest::mouseClick(well, Qt::LeftButton);
    QTRY_VERIFY(answered);
    // Polling allows for the canvas to repaint the grid in red; more than 1000 such pixels means
    // the grid lines, not stray pixels.
    QTRY_VERIFY(redPixels(view) > 1000);
    preferences.close();
}

TEST_F(WindowTest, SizesOnARealWorldBaseScaleTheCanvas)
{
    VekDocumentWindow &window = start();
    VekView &view = window.vekView();
    QWidget &preferences = openPreferences(window);
    auto *realWorld = preferences.findChild<QCheckBox *>(QStringLiteral("optRWBase"));
    ASSERT_TRUE(realWorld);
    ASSERT_FALSE(realWorld->isChecked());
    // Screen pixels a page point takes.
    const auto pixelsPerPoint = [&view] {
        // Two window points 100 pixels apart map to page points. 100 divided by their page
        // distance gives pixels per point: at 144 dpi on a real-world base, 144 / 72 = 2.
        return 100.0 / (view.convertPointFromWindow({200, 100}).x - view.convertPointFromWindow({100, 100}).x);
    };
    EXPECT_NEAR(pixelsPerPoint(), 1.0, 0.001);
    // `click()` toggles the box and emits its signals as a mouse click would.
    realWorld->click();
    EXPECT_TRUE(shellServices().displayOnRealWorldBase());
    EXPECT_NEAR(pixelsPerPoint(), GetCurrentScreenResolution() / 72.0, 0.001);
    realWorld->click();
    EXPECT_FALSE(shellServices().displayOnRealWorldBase());
    preferences.close();
}
