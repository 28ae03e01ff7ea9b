// The undo history of commands on ten thousand selected objects: a hundred nudges (an arrow
// key held down) and a new fill keep the history small, and undoing everything then redoing
// everything gives back every object's place and style exactly.
#include "tests/canvas/ui/canvas_session.h"

#include "platform/foundation/address_space_limit.h"
#include "platform/foundation/undo_manager.h"
#include "tests/support/resident_memory.h"

namespace {

constexpr int Count = 10000;

class ManyObjectsHistory : public CanvasSession {
protected:
    void SetUp() override
    {
        CanvasSession::SetUp();
        // 100 x 100 small squares; fractional places near 0 as well, where a nudge and its
        // reverse do not always add up exactly in floats. Three fills, and some without one.
        for (int i = 0; i < Count; ++i) {
            auto o = filledRect(Rect(float(i % 100) * 3.9f + 0.1f, float(i / 100) * 2.9f + 0.3f, 2.5f, 1.7f));
            if (i % 7 == 0)
                o->setFillColor(std::nullopt);
            else
                o->setFillColor(i % 3 == 0 ? Color::redColor() : Color::colorWithCalibratedRed(0, 0, 1));
            doc.insertObject(o, int(doc.objects().size()), false);
        }
        view->selection().selectAll();
        doc.undoManager()->closeEventGroup();
        doc.undoManager()->removeAllActions();
    }

    // Every object's place (exact) and dictionary form (its style). Not its path's points,
    // which follow the bounds (refitted to them in floats, as ever).
    struct State {
        Rect bounds;
        PropertyList dictionary;
        bool operator==(const State &) const = default;
    };
    std::vector<State> states() const
    {
        std::vector<State> all;
        all.reserve(doc.objects().size());
        for (const auto &o : doc.objects()) {
            all.push_back({o->bounds(), o->propertyListRepresentation()});
            all.back().dictionary.remove(QStringLiteral("path"));
        }
        return all;
    }
    void expectStates(const std::vector<State> &expected, const char *when) const
    {
        const std::vector<State> now = states();
        ASSERT_EQ(now.size(), expected.size()) << when;
        for (size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(now[i].bounds, expected[i].bounds) << when << ", object " << i;
            ASSERT_EQ(now[i].dictionary, expected[i].dictionary) << when << ", object " << i;
        }
    }
    // One press of an arrow key (0xF700 up, 0xF701 down, 0xF702 left, 0xF703 right), a step.
    void nudge(int step)
    {
        static constexpr unsigned short arrows[] = {0xF703, 0xF701, 0xF703, 0xF700, 0xF702, 0xF701};
        ASSERT_TRUE(view->keyDownWithCharacter(QChar(arrows[step % 6]), step % 4 == 0 ? unsigned(ControlKeyMask) : 0u));
        doc.undoManager()->closeEventGroup();
    }
};

// Each step used to keep a closure an object (about 100 bytes): 100 steps of 10,000 objects
// held 100 MB. Now a nudge keeps one offset, the list of objects (shared by steps of the same
// selection: 160 KB once) and the exact bounds of the few objects the offset does not bring
// back exactly; 2 MB bounds the estimate and 24 MB the process's growth (noise included).
TEST_F(ManyObjectsHistory, AHundredNudgesHoldLittleMemoryAndUndoAndRedoExactly)
{
    UndoManager &undo = *doc.undoManager();
    const std::vector<State> start = states();
    nudge(0);
    malloc_trim(0);
    const qint64 resident = residentBytes();
    for (int step = 1; step < 100; ++step)
        nudge(step);
    malloc_trim(0);
    EXPECT_LT(undo.memoryUsed(), std::size_t(2) << 20);
    if (AddressSpaceLimitApplies) {   // AddressSanitizer's quarantine keeps freed memory resident
        EXPECT_LT(residentBytes() - resident, qint64(24) << 20);
    }
    EXPECT_EQ(undo.undoActionName(), "Nudge");
    const std::vector<State> nudged = states();
    EXPECT_NE(nudged, start);

    int steps = 0;
    while (undo.canUndo() && steps < 200) {
        undo.undo();
        ++steps;
    }
    EXPECT_EQ(steps, 100);
    expectStates(start, "after undoing every nudge");
    EXPECT_LT(undo.memoryUsed(), std::size_t(2) << 20);
    while (undo.canRedo())
        undo.redo();
    expectStates(nudged, "after redoing every nudge");
    EXPECT_EQ(view->selectedObjects().size(), std::size_t(Count));
}

// A new fill for all: the step keeps the common old fill once and, for the other objects,
// which of the few other fills each had: 8 bytes an object at most, against a closure and a
// copy of the colour (over 150 bytes) an object before.
TEST_F(ManyObjectsHistory, ANewFillForAllHoldsItsOldFillsSharedAndUndoesExactly)
{
    UndoManager &undo = *doc.undoManager();
    nudge(0);   // a step before, of the same objects
    const std::vector<State> before = states();
    const std::size_t used = undo.memoryUsed();
    VekObject::setFillColorTogether(view->selectedObjects(), Color::greenColor());
    undo.setActionName(QStringLiteral("Set Object Color"));
    undo.closeEventGroup();
    EXPECT_LT(undo.memoryUsed() - used, std::size_t(Count) * 8 + 4096);
    for (const auto &o : doc.objects())
        ASSERT_EQ(o->storedFillColor(), Color::greenColor());
    const std::vector<State> after = states();

    undo.undo();
    expectStates(before, "after undoing the fill");
    undo.undo();
    undo.redo();
    undo.redo();
    expectStates(after, "after redoing the fill");
    EXPECT_EQ(undo.undoActionName(), "Set Object Color");
}

}   // namespace
