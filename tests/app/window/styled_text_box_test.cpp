// A text box the user typed, sized to its text, styled from the Format menu while selected:
// its text stays on the screen, and undo and redo take the box back and forth.
#include "tests/app/window/window_driver.h"

#include "document/vek_document.h"
#include "model/vek_obj_text.h"

namespace {

// The dark pixels the canvas shows within the page rectangle.
int inkWithin(CanvasDriver &canvas, const Rect &r)
{
    QCoreApplication::processEvents();
    const QImage shot = canvas.canvas()->grab().toImage();
    const QRect area = QRect(canvas.at(r.minX(), r.minY()), canvas.at(r.maxX(), r.maxY())).intersected(shot.rect());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    return dark;
}

}   // namespace

TEST_F(WindowTest, BoldOnABoxSizedToItsTextKeepsTheTextOnTheScreen)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    chooseTool(QStringLiteral("Text"));
    canvas.click(40, 40);
    canvas.type(QStringLiteral("Hello bold world"));
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(300, 300);   // ends the editing: the box takes the size of its text
    ASSERT_EQ(window.document().objects().size(), 1u);
    auto *box = dynamic_cast<VekObjText *>(window.document().objects().front().get());
    ASSERT_TRUE(box);
    ASSERT_FALSE(window.vekView().editorView());
    const Rect typed = box->bounds();
    ASSERT_GT(inkWithin(canvas, typed), 0);

    canvas.click(typed.midX(), typed.midY());
    ASSERT_TRUE(window.vekView().objectIsSelected(*box));
    menuItem(window, QStringLiteral("Format"), QStringLiteral("Bold"))->trigger();
    canvas.click(300, 300);
    const Rect bold = box->bounds();
    EXPECT_GT(bold.width(), typed.width());
    EXPECT_EQ(bold.origin, typed.origin);
    EXPECT_GT(inkWithin(canvas, bold), 0);

    canvas.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->bounds(), typed);
    canvas.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->bounds(), bold);
    EXPECT_GT(inkWithin(canvas, bold), 0);
}
