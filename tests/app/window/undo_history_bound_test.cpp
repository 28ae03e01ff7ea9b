// The undo history kept within its memory bound, as the Edit menu shows it: the oldest steps
// go, and the menu's Undo item names each step that is left until there is none.
#include "tests/app/window/window_driver.h"

#include "document/vek_document.h"
#include "model/vek_obj_path.h"

namespace {

// The Edit menu's item whose title starts with `prefix` ("Undo", "Redo"), titled and enabled
// as the open menu shows it.
QAction *editItem(QMainWindow &window, const QString &prefix)
{
    for (QAction *top : window.menuBar()->actions())
        if (menuText(top) == QLatin1String("Edit") && top->menu()) {
            emit top->menu()->aboutToShow();
            for (QAction *item : top->menu()->actions())
                if (menuText(item).startsWith(prefix))
                    return item;
        }
    return nullptr;
}

}   // namespace

TEST_F(WindowTest, TheOldestStepsGoFirstAndTheEditMenuNamesEveryStepLeft)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    UndoManager &undo = *document.undoManager();
    for (int i = 0; i < 3; ++i) {
        const Rect r(40 + float(i) * 60, 40, 40, 30);
        auto o = VekObjPath::create();
        o->setBezierPath(BezierPath::bezierPathWithRect(r));
        o->setBounds(r);
        o->setDrawsFill(true);
        document.insertObject(o, int(document.objects().size()), false);
    }
    activate(window);
    canvas.key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(canvas.view.selectedObjects().size(), 3u);
    undo.removeAllActions();
    const auto originals = document.objects();

    // Nudge, Duplicate, Nudge, Nudge; then the bound falls just below what they hold.
    canvas.key(Qt::Key_Right);
    canvas.key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(document.objects().size(), 6u);
    canvas.key(Qt::Key_Right);
    canvas.key(Qt::Key_Right);
    undo.closeEventGroup();
    undo.setMemoryLimit(undo.memoryUsed() - 1);
    EXPECT_LE(undo.memoryUsed(), undo.memoryLimit());

    // The first nudge can no longer be undone: the menu names the three steps left.
    QStringList titles;
    for (int step = 0; step < 10; ++step) {
        QAction *item = editItem(window, QStringLiteral("Undo"));
        ASSERT_TRUE(item);
        if (!item->isEnabled()) {
            EXPECT_EQ(menuText(item), "Undo");
            break;
        }
        titles << menuText(item);
        item->trigger();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(titles, QStringList({"Undo Nudge", "Undo Nudge", "Undo Duplicate"}));
    EXPECT_EQ(document.objects(), originals);
    EXPECT_EQ(originals.front()->bounds(), Rect(41, 40, 40, 30));
    QAction *redo = editItem(window, QStringLiteral("Redo"));
    ASSERT_TRUE(redo);
    EXPECT_EQ(menuText(redo), "Redo Duplicate");
    EXPECT_TRUE(redo->isEnabled());
}
