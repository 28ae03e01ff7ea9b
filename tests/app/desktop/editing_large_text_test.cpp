// Large text edited as a new user edits it: the canvas keeps its place when the text ruler
// first shows, a size that makes the text run past the page adds no page that stays, and
// undoing everything and redoing it draws the same pixels.
#include "tests/app/desktop/desktop_driver.h"

#include "canvas/ui/ruler_host.h"
#include "canvas/ui/text_ruler_accessory.h"
#include "model/vek_obj_text.h"

namespace {

// The toolbar's "Showing page n of m." and the canvas's current page agree with the document:
// the page shown exists.
void expectTheShownPageExists(VekDocumentWindow &window)
{
    const int pages = window.document().numberOfPages();
    EXPECT_LE(window.vekView().currentPage(), pages);
    const QString shown = QStringLiteral("Showing page %1 of %2.").arg(window.vekView().currentPage()).arg(pages);
    for (QWidget *w : window.findChildren<QWidget *>())
        if (w->toolTip().startsWith(QLatin1String("Showing page")) && w->toolTip() != shown)
            ADD_FAILURE() << w->toolTip().toStdString() << " with " << pages << " pages";
}

}   // namespace

class LargeTextTest : public WindowTest {
protected:
    // A window at a desktop's size.
    void startAtDesktopSize()
    {
        VekDocumentWindow &window = start();
        window.resize(1600, 1000);
        activate(window);
        canvas = std::make_unique<CanvasDriver>(window);
    }
    // A text box typed and fitted to its 12-point text at `top` on page 1.
    std::shared_ptr<VekObjText> fittedBox(float top, const QString &text)
    {
        canvas->view.scrollRectToVisible(Rect(0, top - 200, 600, 400));
        QCoreApplication::processEvents();
        chooseTool(QStringLiteral("Text"));
        canvas->drag({40, top}, {420, top + 30});
        canvas->type(text);
        chooseTool(QStringLiteral("Arrow"));
        clickAway();
        return onlyObjectOf<VekObjText>(canvas->window.document());
    }
    // Format > Font > Size on all the box's text, edited in place.
    void setSizeOfAllText(const VekObjText &box, const char *size)
    {
        canvas->doubleClick(box.bounds().minX() + 4, box.bounds().midY());
        ASSERT_TRUE(canvas->view.editingObject());
        canvas->key(Qt::Key_A, Qt::ControlModifier);
        menuItem(canvas->window, QStringLiteral("Format"), QString::fromLatin1(size))->trigger();
        QCoreApplication::processEvents();
    }
    float pageBottom() const { return canvas->view.rectForPage(1).maxY(); }
    void clickAway()
    {
        canvas->click(520, canvas->view.visibleRect().midY());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CanvasDriver> canvas;
};

TEST_F(LargeTextTest, TheCanvasKeepsItsPlaceWhenTheTextRulerFirstShows)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 1000);
    activate(window);
    CanvasDriver canvas(window);
    ASSERT_TRUE(window.vekView().rulersVisible());
    const auto onScreen = [&](Point p) { return canvas.canvas()->mapToGlobal(canvas.at(p.x, p.y)); };
    const QPoint before = onScreen({300, 300});
    chooseTool(QStringLiteral("Text"));
    canvas.drag({40, 40}, {420, 100});
    canvas.type(QStringLiteral("Summer"));
    const RulerHost &rulers = window.vekView().rulerHost();
    QTRY_VERIFY(rulers.textRulerAccessory() && rulers.textRulerAccessory()->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(onScreen({300, 300}), before);
    // Nor when the editing ends and the ruler greys.
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(500, 500);
    EXPECT_EQ(onScreen({300, 300}), before);
}

// A box near the page's bottom fitted to 12-point text, set to 72 points while edited: its
// text runs a word a line past the page, which adds a page; the fit after the click away
// brings it back onto page 1, and the added page goes in that step.
TEST_F(LargeTextTest, APageAddedForTextRunningPastThePageGoesWithIt)
{
    startAtDesktopSize();
    const auto box = fittedBox(pageBottom() - 150, QStringLiteral("Fair"));
    ASSERT_TRUE(box);
    VekDocumentWindow &window = canvas->window;
    VekDocument &document = window.document();
    ASSERT_EQ(document.numberOfPages(), 1);

    setSizeOfAllText(*box, "72");
    ASSERT_EQ(document.numberOfPages(), 2) << "the text at 72 points runs past page 1";
    // The user goes to the new page, where the text runs on, and clicks away there.
    canvas->view.setCurrentPageTo(2);
    QCoreApplication::processEvents();
    clickAway();
    ASSERT_FALSE(canvas->view.editingObject());
    ASSERT_LE(box->bounds().maxY(), pageBottom()) << "the fit did not bring the text back onto page 1";
    EXPECT_EQ(document.numberOfPages(), 1);
    expectTheShownPageExists(window);

    // Step by step back to the empty page and forward again, the shown page always exists.
    UndoManager &undo = *document.undoManager();
    window.vekView().setFocus();
    while (undo.canUndo()) {
        canvas->key(Qt::Key_Z, Qt::ControlModifier);
        expectTheShownPageExists(window);
    }
    EXPECT_EQ(document.numberOfPages(), 1);
    while (undo.canRedo()) {
        canvas->key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        expectTheShownPageExists(window);
    }
    EXPECT_EQ(document.numberOfPages(), 1);
    ASSERT_EQ(document.objects().size(), 1u);
    EXPECT_EQ(document.objects().front()->bounds(), box->bounds());
}

// The same box at 72 and back at 12 points in one edit: the fit leaves one page. Undo brings
// the added page back, empty; an edit begun then and ended keeps the pages the text needs, not
// the count it began with, which came from the overflow.
TEST_F(LargeTextTest, AnEmptyPageThatUndoBroughtBackGoesWhenTheNextEditEnds)
{
    startAtDesktopSize();
    const auto box = fittedBox(pageBottom() - 150, QStringLiteral("Fair"));
    ASSERT_TRUE(box);
    VekDocumentWindow &window = canvas->window;
    VekDocument &document = window.document();
    setSizeOfAllText(*box, "72");
    ASSERT_EQ(document.numberOfPages(), 2);
    menuItem(window, QStringLiteral("Format"), QStringLiteral("12"))->trigger();
    QCoreApplication::processEvents();
    clickAway();
    ASSERT_EQ(document.numberOfPages(), 1);

    window.vekView().setFocus();
    for (int i = 0; i < 2; ++i)
        canvas->key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(document.numberOfPages(), 2) << "undo brings the added page back";

    canvas->doubleClick(box->bounds().minX() + 4, box->bounds().midY());
    ASSERT_TRUE(canvas->view.editingObject());
    clickAway();
    EXPECT_EQ(document.numberOfPages(), 1);
    expectTheShownPageExists(window);
}

TEST_F(LargeTextTest, UndoingAllAndRedoingAllDraws72PointTextPixelForPixel)
{
    // The canvas's tiles are drawn on several threads, each of which has drawn 12-point text
    // before the 72-point line.
    startAtDesktopSize();
    const auto box = fittedBox(pageBottom() - 200, QStringLiteral("Summer Fair"));
    ASSERT_TRUE(box);
    setSizeOfAllText(*box, "72");
    clickAway();
    ASSERT_FALSE(canvas->view.editingObject());
    const Rect fitted = canvas->window.document().objects().front()->bounds();
    QCoreApplication::processEvents();
    const QImage before = shotOf(*canvas);
    undoAllThenRedoAll(
        *canvas, [&] { EXPECT_TRUE(canvas->window.document().objects().empty()); },
        [&] {
            ASSERT_EQ(canvas->window.document().objects().size(), 1u);
            EXPECT_EQ(canvas->window.document().objects().front()->bounds(), fitted);
        });
    canvas->view.setFocus();
    clickAway();   // as before: nothing selected
    const QImage after = shotOf(*canvas);
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            differing += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_EQ(differing, 0);
}
