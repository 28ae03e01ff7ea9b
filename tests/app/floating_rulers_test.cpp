// The floating rulers in the application: the Window menu's toggles and their titles, the
// document whose zoom they measure, hiding when no document is left, and their colours.
#include "tests/app/shell_fixture.h"

#include "canvas/ui/floating_ruler.h"
#include "canvas/ui/floating_ruler_geometry.h"
#include "canvas/ui/vek_view.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The returned pointer is kept only so that the registration runs during static initialisation,
// before any test in this binary.
const auto *const configHome = ::testing::AddGlobalTestEnvironment(new PrivateConfigHome);

// The rulers belong to the whole run: each test starts and ends with both hidden.
class FloatingRulersInShell : public ShellTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the fixture's controller exists when the rulers are
        // reached through it.
        ShellTest::SetUp();
        // The rulers outlive each test, so a ruler left shown by an earlier test would change the
        // Show and Hide titles checked below.
        hideBoth();
    }
    void TearDown() override
    {
        // Rulers are hidden before the base TearDown so that no ruler stays visible into the next
        // test of the run.
        hideBoth();
        ShellTest::TearDown();
    }
    // One controller is shared by the whole process rather than belonging to this fixture's
    // controller, which is why SetUp and TearDown reset its rulers.
    static FloatingRulerController &rulers() { return FloatingRulerController::sharedFloatingRulerController(); }
    static void hideBoth()
    {
        // A ruler that has not been created yet gives a null pointer and is skipped.
        for (FloatingRulerView *ruler : {rulers().horizontalRuler(), rulers().verticalRuler()})
            if (ruler)
                ruler->hide();
    }
    QString titleOfItem(int tag)
    {
        // In the tests below, tag 0 is the horizontal ruler's item and tag 1 the vertical one's.
        // The title starts as "?", so a validation that sets no title shows up as a mismatch.
        ActionSender sender{tag, 0, QStringLiteral("?"), nullptr};
        EXPECT_TRUE(controller->responderChain().validateAction(QStringLiteral("toggleFloatingRuler"), sender));
        return sender.title;
    }
    void chooseItem(int tag)
    {
        EXPECT_TRUE(controller->responderChain().performAction(QStringLiteral("toggleFloatingRuler"),
                                                               ActionSender{tag, 0, {}, nullptr}));
    }
};

TEST_F(FloatingRulersInShell, EachItemTogglesItsOwnRulerAndSaysWhatItWillDo)
{
    controller->startUp({});
    EXPECT_EQ(titleOfItem(0), "Show Horizontal Ruler");
    EXPECT_EQ(titleOfItem(1), "Show Vertical Ruler");

    // Toggling the vertical ruler leaves the horizontal one hidden, and only item 1's title turns
    // to Hide.
    chooseItem(1);
    EXPECT_TRUE(rulers().verticalRulerIsVisible());
    EXPECT_FALSE(rulers().horizontalRulerIsVisible());
    EXPECT_EQ(titleOfItem(1), "Hide Vertical Ruler");
    EXPECT_EQ(titleOfItem(0), "Show Horizontal Ruler");

    // Showing the horizontal ruler and then toggling the vertical one again leaves only the
    // horizontal ruler shown.
    chooseItem(0);
    chooseItem(1);
    // On a first start the horizontal ruler opens in the lower part of the screen, off the
    // document window's menu bar and toolbar.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(rulers().horizontalRuler()->geometry(), defaultFloatingRulerFrame(true, screen));
    EXPECT_TRUE(rulers().horizontalRulerIsVisible());
    EXPECT_FALSE(rulers().verticalRulerIsVisible());
    EXPECT_EQ(titleOfItem(0), "Hide Horizontal Ruler");
}

TEST_F(FloatingRulersInShell, TheRulersMeasureTheCurrentDocumentAtItsZoom)
{
    controller->startUp({});
    // A zoom of 200 reaches the ruler as a factor of 2.0.
    windows().front()->vekView().setCurrentZoom(200);
    chooseItem(0);
    ASSERT_TRUE(rulers().horizontalRuler());
    EXPECT_EQ(rulers().currentDocument(), &windows().front()->document());
    EXPECT_DOUBLE_EQ(rulers().horizontalRuler()->zoomFactor(), 2.0);
}

TEST_F(FloatingRulersInShell, WhenTheLastDocumentClosesTheRulersHideAndStayHidden)
{
    controller->startUp({});
    chooseItem(0);
    chooseItem(1);
    windows().front()->close();
    // Running the pending work of the close before the checks lets the rulers react to the last
    // document going away.
    flushDeletes();
    QCoreApplication::processEvents();
    ASSERT_TRUE(windows().empty());
    EXPECT_FALSE(rulers().horizontalRulerIsVisible());
    EXPECT_FALSE(rulers().verticalRulerIsVisible());
    EXPECT_EQ(rulers().currentDocument(), nullptr);

    // A new document does not bring the rulers back; they stay hidden until an item is chosen
    // again.
    controller->docController().createVekUntitledDocument();
    EXPECT_FALSE(rulers().horizontalRulerIsVisible());
}

TEST_F(FloatingRulersInShell, TheRulerColoursAreThePreferencesColours)
{
    controller->startUp({});
    // The background colour is read from the preferences key cwFRbg, and the marks colour follows
    // a change to cwFRmk at once.
    EXPECT_EQ(controller->frBGColor(), controller->preferences().colorForKey(QStringLiteral("cwFRbg")));
    const Color marks = Color::colorWithCalibratedRed(0.5f, 0.1f, 0.1f);
    controller->preferences().setColorForKey(marks, QStringLiteral("cwFRmk"));
    EXPECT_EQ(controller->frMKColor(), marks);
}

}   // namespace
