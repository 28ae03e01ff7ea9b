// Panels where a user expects them: each opens beside the active document window, within the
// screen's free area and clear of the document's menu bar and page, and one the user moved
// opens where it was left, also after the program started again.
#include "tests/app/desktop/desktop_driver.h"

#include "app/preferences_window.h"
#include "panels/docinfo/doc_info_controller.h"
#include "panels/filters/vek_if_controller.h"
#include "panels/obj_info/vek_obj_info_controller.h"
#include "tests/support/gtest_waits.h"
#include "toolkit/ui/panel_placement.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QScreen>

namespace {

// The Window menu's memo item, titled "Open ..." or "Close ..." as it last validated.
QAction *memoItem(QMainWindow &window)
{
    QAction *item = menuItem(window, QStringLiteral("Window"), QStringLiteral("Open Memo Panel"));
    return item ? item : menuItem(window, QStringLiteral("Window"), QStringLiteral("Close Memo Panel"));
}

QRect onScreen(const QWidget &widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

}   // namespace

TEST(PanelFrame, BesideTheDocumentOnThePreferredSideElseTheOtherElseAtTheEdge)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize panel(300, 400);
    const struct {
        const char *what;
        QRect document;
        QList<QRect> others;
        PanelSide side;
        QRect expected;
    } cases[] = {
        {"room on the right", {200, 50, 900, 800}, {}, PanelSide::Right, {1108, 50, 300, 400}},
        {"room on the left", {400, 50, 900, 800}, {}, PanelSide::Left, {92, 50, 300, 400}},
        {"no room on the left: the right", {200, 50, 900, 800}, {}, PanelSide::Left, {1108, 50, 300, 400}},
        {"below another panel", {200, 50, 900, 800}, {{1108, 50, 300, 200}}, PanelSide::Right, {1108, 258, 300, 400}},
        {"no room on the right: the left", {320, 50, 1100, 800}, {}, PanelSide::Right, {12, 50, 300, 400}},
        {"no room either side: the edge, below the menu bar",
         {100, 40, 1450, 900},
         {},
         PanelSide::Right,
         {1300, 110, 300, 400}},
        {"a document low on the screen: kept on the screen",
         {100, 700, 1450, 280},
         {},
         PanelSide::Right,
         {1300, 600, 300, 400}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect frame = panelFrameBeside(panel, c.document, c.others, screen, c.side, 70);
        EXPECT_EQ(frame, c.expected) << frame.x() << "," << frame.y();
    }
}

// Each panel, opened as a user opens it, lies within the screen's free area, off the
// document's menu bar and toolbar, and beside the document wherever the screen has room.
TEST_F(WindowTest, PanelsOpenBesideTheActiveDocumentAndStayWhereTheUserPutsThem)
{
    VekDocumentWindow &window = start();
    window.setGeometry(QRect(360, 40, 820, 900));
    activate(window);
    CanvasDriver canvas(window);
    // A picture for the image filters.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path(QStringLiteral("small.png"))));
    answerModal<QFileDialog>(
        [&] { menuItem(window, QStringLiteral("File"), QStringLiteral("Place Image..."))->trigger(); },
        [&](QFileDialog &panel) {
            auto *name = panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(path(QStringLiteral("small.png")));
            QTest::keyClick(name, Qt::Key_Return);
        });
    ASSERT_EQ(window.document().objects().size(), 1u);

    const QRect available = window.screen()->availableGeometry();
    const QRect document = window.frameGeometry();
    const QRect page = onScreen(*window.centralWidget());
    const QRect menus(document.topLeft(), QSize(document.width(), page.top() - document.top()));
    const auto expectBeside = [&](QWidget &panel, const char *name) {
        SCOPED_TRACE(name);
        QTRY_VERIFY(panel.isVisible());
        const QRect frame = panel.frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_FALSE(frame.intersects(menus)) << frame.x() << "," << frame.y();
        const bool roomBeside = frame.width() + 8
                                <= std::max(document.left() - available.left(), available.right() - document.right());
        if (roomBeside) {
            EXPECT_FALSE(frame.intersects(document)) << frame.x() << "," << frame.y();
        }
    };

    expectBeside(*palette, "Tools");
    // The window system placing the document window over the palette after the palette
    // opened (as openbox does on a first start): the palette goes beside it again.
    window.move(palette->frameGeometry().left(), document.top());
    // (QTest's QTRY_ macros only return from the test when they time out: gtest is told here.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return !palette->frameGeometry().intersects(window.frameGeometry()); }))
        << palette->frameGeometry().x() << "," << palette->frameGeometry().y();
    window.setGeometry(QRect(360, 40, 820, 900));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() == document; }));
    chooseTool(QStringLiteral("Object"));
    expectBeside(*visibleTopLevelTitled(QStringLiteral("Objects")), "Objects");
    chooseTool(QStringLiteral("Arrow"));
    activate(window);
    canvas.click(window.document().objects().front()->bounds().midX(),
                 window.document().objects().front()->bounds().midY());
    const std::pair<const char *, const char *> openers[] = {{"Window", "Open Object Info Panel"},
                                                             {"Window", "Open Document Info Panel"},
                                                             {"Window", "Open Memo Panel"},
                                                             {"Window", "Image Filters..."},
                                                             {"File", "Preferences..."}};
    for (const auto &[menu, item] : openers) {
        activate(window);
        QAction *action = menuItem(window, QString::fromLatin1(menu), QString::fromLatin1(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
    }
    expectBeside(VekObjInfoController::sharedObjInfoController(), "Object Info");
    expectBeside(controller->docInfoController(), "Document Info");
    expectBeside(*visibleTopLevelTitled(QStringLiteral("Memo")), "Memo");
    expectBeside(VekIFController::sharedIFController(), "Image Filters");
    expectBeside(controller->preferencesWindow(), "Preferences");

    // The user moves the memo panel and closes it: it opens there again, also after the
    // program started again (the defaults read anew from the file).
    QWidget *memo = visibleTopLevelTitled(QStringLiteral("Memo"));
    const QPoint chosen(available.left() + 20, available.bottom() - 300);
    memo->move(chosen);
    QTRY_COMPARE(memo->pos(), chosen);
    memoItem(window)->trigger();
    QTRY_VERIFY(!memo->isVisible());
    memoItem(window)->trigger();
    QTRY_VERIFY(memo->isVisible());
    EXPECT_EQ(memo->pos(), chosen);
    memoItem(window)->trigger();

    closeDocumentWindows(*controller);
    controller.reset();
    UserDefaults::standardUserDefaults().synchronize();
    VekDocumentWindow &again = start();
    memoItem(again)->trigger();
    QWidget *memoAgain = nullptr;
    QTRY_VERIFY((memoAgain = visibleTopLevelTitled(QStringLiteral("Memo"))));
    EXPECT_EQ(memoAgain->pos(), chosen);
    memoItem(again)->trigger();
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("panelFrame Memo"));
}
