// The floating rulers as windows on an X server: showing and hiding, the stored frame on
// every mouse-up, the resize handle with its cursors, and hiding with no document.
#include "canvas/ui/floating_ruler.h"

#include "canvas/ui/floating_ruler_geometry.h"
#include "platform/foundation/user_defaults.h"
#include "tests/canvas/ui/ruler_canvas_fixture.h"
#include "tests/support/golden_image.h"

#include <QTemporaryDir>

namespace {

// Each test gets its own preferences file in a fresh temporary folder. Members are built in
// declaration order, so the folder exists before the defaults open a file in it, and the
// controller is then built on those defaults.
struct FloatingFixture {
    FloatingFixture() : defaults(dir.filePath(QStringLiteral("prefs.plist"))), controller(defaults)
    {
        ensureWidgetApp();
    }
    // Reads the frame string stored under key in the Prefs dictionary; the tests turn it into a
    // Rect with rectFromString.
    QString storedFrame(const char *key) const
    {
        return defaults.objectForKey(DefaultsKey::Prefs).value(QString::fromLatin1(key)).stringValue();
    }

    QTemporaryDir dir;
    UserDefaults defaults;
    FloatingRulerController controller;
};

}   // namespace

TEST(FloatingRulerWindow, TheMenuShowsAndHidesEachRulerOnItsOwn)
{
    FloatingFixture f;
    EXPECT_FALSE(f.controller.horizontalRulerIsVisible());
    // Index 0 is the horizontal ruler and 1 the vertical one. Showing one creates both, which is
    // why the vertical ruler's frame can be checked below while it is still hidden.
    f.controller.toggleRuler(0);
    ASSERT_TRUE(f.controller.horizontalRuler());
    waitForExposure(*f.controller.horizontalRuler());
    EXPECT_TRUE(f.controller.horizontalRulerIsVisible());
    EXPECT_FALSE(f.controller.verticalRulerIsVisible());
    // The preferences file is fresh and holds no frame, so these are the frames the rulers start
    // with.
    EXPECT_EQ(f.controller.horizontalRuler()->geometry(), QRect(50, 864, 600, 40));
    EXPECT_EQ(f.controller.verticalRuler()->geometry(), QRect(50, 100, 40, 600));
    EXPECT_TRUE(f.controller.horizontalRuler()->isHorizontal());
    EXPECT_FALSE(f.controller.verticalRuler()->isHorizontal());

    f.controller.toggleRuler(1);
    EXPECT_TRUE(f.controller.verticalRulerIsVisible());
    // Toggling index 0 a second time hides only the horizontal ruler.
    f.controller.toggleRuler(0);
    EXPECT_FALSE(f.controller.horizontalRulerIsVisible());
    EXPECT_TRUE(f.controller.verticalRulerIsVisible());
}

TEST(FloatingRulerWindow, EveryMouseUpStoresTheFrameAndTheHandleResizes)
{
    FloatingFixture f;
    f.controller.toggleRuler(0);
    FloatingRulerView &ruler = *f.controller.horizontalRuler();
    waitForExposure(ruler);

    // A plain click.
    sendMouse(ruler, QEvent::MouseButtonPress, {300, 20});
    // The release stores the frame even though nothing moved between press and release.
    sendMouse(ruler, QEvent::MouseButtonRelease, {300, 20});
    EXPECT_EQ(rectFromString(f.storedFrame("fRulerFrameH")), Rect(50, 864, 600, 40));

    // The handle dragged far to the left: the minimum and the one-way cursor.
    const QPointF handle = QRectF(ruler.resizeArea()).center();
    sendMouse(ruler, QEvent::MouseButtonPress, handle);
    EXPECT_TRUE(ruler.isResizing());
    // Moving 550 to the left would leave 600 − 550 = 50, which is below the minimum, so the width
    // stops at 100.
    sendMouse(ruler, QEvent::MouseMove, handle - QPointF(550, 0));
    EXPECT_EQ(ruler.geometry(), QRect(50, 864, 100, 40));
    EXPECT_TRUE(ruler.isAtMinimum());
    EXPECT_EQ(ruler.cursor().shape(), Qt::BitmapCursor);
    // Moving 300 to the left gives 600 − 300 = 300, which is above the minimum, so the two-way
    // cursor comes back.
    sendMouse(ruler, QEvent::MouseMove, handle - QPointF(300, 0));
    EXPECT_EQ(ruler.geometry(), QRect(50, 864, 300, 40));
    EXPECT_FALSE(ruler.isAtMinimum());
    EXPECT_EQ(ruler.cursor().shape(), Qt::SizeHorCursor);
    sendMouse(ruler, QEvent::MouseButtonRelease, handle - QPointF(300, 0));
    EXPECT_FALSE(ruler.isResizing());
    EXPECT_EQ(rectFromString(f.storedFrame("fRulerFrameH")), Rect(50, 864, 300, 40));
    // The handle moved with the end.
    EXPECT_EQ(ruler.resizeArea().right(), 300 - 5 - 1);

    // Dragging the background moves the window.
    sendMouse(ruler, QEvent::MouseButtonPress, {100, 20});
    sendMouse(ruler, QEvent::MouseMove, {130, 45});
    sendMouse(ruler, QEvent::MouseButtonRelease, {130, 45});
    // The press moved by (30, 25), so the frame goes from (50, 864) to (80, 889) and keeps its
    // size.
    EXPECT_EQ(ruler.geometry(), QRect(80, 889, 300, 40));

    // Opened again, the ruler takes its stored frame.
    FloatingRulerController second(f.defaults);
    second.createRulers();
    EXPECT_EQ(second.horizontalRuler()->geometry(), QRect(80, 889, 300, 40));
}

TEST(FloatingRulerWindow, WithoutADocumentAResigningWindowHidesBothForGood)
{
    FloatingFixture f;
    f.controller.toggleRuler(0);
    f.controller.toggleRuler(1);
    VekDocument doc;
    f.controller.setCurrentDocumentProvider([&doc] { return &doc; });
    // While a document is present, losing the main window leaves the rulers shown.
    f.controller.mainWindowResigned();
    EXPECT_TRUE(f.controller.horizontalRulerIsVisible());

    f.controller.setCurrentDocumentProvider([] { return nullptr; });
    f.controller.mainWindowResigned();
    EXPECT_FALSE(f.controller.horizontalRulerIsVisible());
    EXPECT_FALSE(f.controller.verticalRulerIsVisible());
    f.controller.setCurrentDocumentProvider([&doc] { return &doc; });
    // Once hidden for lack of a document, the rulers stay hidden even when a window with a
    // document becomes main again.
    f.controller.mainWindowChanged(true);
    EXPECT_FALSE(f.controller.horizontalRulerIsVisible());

    // Deactivating the application hides shown rulers until it is active again.
    f.controller.toggleRuler(1);
    f.controller.setApplicationActive(false);
    EXPECT_FALSE(f.controller.verticalRulerIsVisible());
    // Reactivation brings back only the ruler that was shown before; the horizontal one, hidden
    // earlier, stays hidden.
    f.controller.setApplicationActive(true);
    EXPECT_TRUE(f.controller.verticalRulerIsVisible());
    EXPECT_FALSE(f.controller.horizontalRulerIsVisible());
}

TEST(FloatingRulerWindow, TheScaleFollowsTheCurrentDocumentsZoom)
{
    FloatingFixture f;
    VekDocument doc;
    RulerTestCanvas unused;   // a widget application with a window
    f.controller.toggleRuler(0);
    EXPECT_EQ(f.controller.horizontalRuler()->zoomFactor(), 1.0);
    FakeCanvas canvas;
    canvas.zoom = 250;
    doc.setVekView(&canvas);
    f.controller.setCurrentDocumentProvider([&doc] { return &doc; });
    f.controller.updateFloatingRulers();
    // The zoom is a percentage, so 250 becomes a factor of 2.5.
    EXPECT_DOUBLE_EQ(f.controller.horizontalRuler()->zoomFactor(), 2.5);
    // Detaches the local canvas from the document before the grab; the golden image is named for
    // the 250 % scale the ruler took.
    doc.setVekView(nullptr);
    waitForExposure(*f.controller.horizontalRuler());
    expectMatchesGolden(f.controller.horizontalRuler()->grab().toImage(), QStringLiteral("floating_ruler_250.png"));
}
