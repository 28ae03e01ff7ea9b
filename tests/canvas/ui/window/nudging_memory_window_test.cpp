// A thousand selected shapes in a real window nudged thousands of times, each nudge an
// undoable step and drawn before the next: the process's resident memory stays near where
// it started. The drawing threads free and take again what every frame needs (tiles, stroke
// outlines, glyph runs); the memory they freed must not pile up in the C library's heaps.
#include "canvas/ui/vek_view.h"

#include "document/vek_document.h"
#include "model/vek_obj_path.h"
#include "platform/foundation/address_space_limit.h"
#include "platform/foundation/modifier_flags.h"
#include "platform/foundation/undo_manager.h"
#include "tests/support/golden_image.h"
#include "tests/support/resident_memory.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<VekObject> strokedShape(const BezierPath &path, const Color &fill)
{
    auto o = VekObjPath::create();
    o->setBezierPath(path);
    o->setBounds(path.bounds());
    o->setFillColor(fill);
    o->setLineWidth(2);
    return o;
}

// One press of shift and an arrow key: twenty steps right, twenty down, twenty left and
// twenty up, round and round, so the shapes stay on the page.
void nudge(VekView &view, VekDocument &doc, int step)
{
    static constexpr unsigned short arrows[] = {0xF703, 0xF701, 0xF702, 0xF700};
    ASSERT_TRUE(view.keyDownWithCharacter(QChar(arrows[step / 20 % 4]), unsigned(ShiftKeyMask)));
    doc.undoManager()->closeEventGroup();
}

}   // namespace

// Shift and an arrow key move by the grid's 7.2 points: every step brings each shape to a
// place whose fraction it had not had, and the stroke outlines it needs there are new.
// Before, the outlines made and dropped piled up to 160 MB over the start in the drawing
// threads' heaps; now 25-35 MB, the bounded outlines kept and what is freed between trims.
TEST(NudgingMemoryWindow, ThousandsOfNudgesOfAThousandShapesKeepTheProcessNearItsStart)
{
    ensureWidgetApp();
    VekDocument doc;
    doc.setDrawAreaSizePerPage({1560, 960});
    // 40 x 25 rectangles and ovals of their own sizes, with fills and 2-point strokes.
    for (int i = 0; i < 1000; ++i) {
        const Rect r(float(i % 40) * 28.37f + 3.13f, float(i / 40) * 28.41f + 4.7f, 16.3f + float(i % 13) * 0.7f,
                     14.9f + float(i % 11) * 0.9f);
        const BezierPath path = i % 2 ? BezierPath::bezierPathWithOvalInRect(r) : BezierPath::bezierPathWithRect(r);
        doc.insertObject(
            strokedShape(path, i % 3 ? Color::redColor() : Color::colorWithCalibratedRed(0.2f, 0.4f, 0.9f)),
            int(doc.objects().size()), false);
    }
    VekView view(doc);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(1600, 1000);
    view.show();
    waitForExposure(view);
    ASSERT_TRUE(view.windowHandle()->isExposed());
    view.setGridSpacing(7.2f);
    view.selection().selectAll();
    doc.undoManager()->removeAllActions();

    const auto nudgeAndDraw = [&](int step) {
        nudge(view, doc, step);
        view.viewport()->repaint();
    };
    // The first frames start the drawing threads.
    for (int step = 0; step < 4; ++step)
        nudgeAndDraw(step);
    const qint64 start = residentBytes();
    for (int step = 4; step < 2000; ++step)
        nudgeAndDraw(step);
    const qint64 grown = residentBytes() - start;
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Nudge");
    if (AddressSpaceLimitApplies) {   // AddressSanitizer's quarantine keeps freed memory resident
        EXPECT_LT(grown, qint64(60) << 20) << "grew by " << (grown >> 20) << " MB";
    }
}
