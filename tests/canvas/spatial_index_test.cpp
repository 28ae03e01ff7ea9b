// The spatial index when many objects crowd the same cells: objects leave and join cells in
// any order (each remembering its place in a cell), and objects moved together by a drag,
// resized on the way or leaving the document, answer every query as an index built afresh
// does, during the drag and after it.
#include "canvas/spatial_index.h"

#include "document/vek_document.h"
#include "model/vek_obj_path.h"
#include "platform/foundation/undo_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace {

std::vector<const VekObject *> found(const SpatialIndex &index, const Rect &rect)
{
    std::vector<const VekObject *> objects;
    for (const auto &o : index.objectsMeeting(rect))
        objects.push_back(o.get());
    return objects;
}

}   // namespace

TEST(SpatialIndexCrowd, MovedAreasAnswerAsAFreshIndex)
{
    VekDocument doc;
    doc.setDrawAreaSizePerPage({1000, 1000});
    doc.undoManager()->disableUndoRegistration();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(0, 300), size(2, 40);
    for (int i = 0; i < 400; ++i) {   // hundreds an area of a few cells
        const Rect r(place(random), place(random), size(random), size(random));
        auto o = VekObjPath::create();
        o->setBezierPath(BezierPath::bezierPathWithRect(r));
        o->setBounds(r);
        doc.insertObject(o, 0, false);
    }
    SpatialIndex kept(doc);
    const auto answersAsFresh = [&](const char *when, int round) {
        SpatialIndex fresh(doc);
        for (const Rect &query : {Rect(0, 0, 1000, 1000), Rect(100, 100, 60, 60), Rect(-200, -200, 250, 250),
                                  Rect(250, 0, 10, 400), Rect(127, 127, 2, 2)})
            ASSERT_EQ(found(kept, query), found(fresh, query)) << when << ", round " << round;
    };
    std::uniform_real_distribution<float> step(-90, 90);
    for (int round = 0; round < 30; ++round) {
        // A drag of a random part of the objects by three steps, small and large alike (some
        // stay in their cells, some change them); now and then one of them is resized on the
        // way and told to the index, and the drag ends with the index told of every object
        // or of none.
        std::vector<std::shared_ptr<VekObject>> dragged = doc.objects();
        std::shuffle(dragged.begin(), dragged.end(), random);
        dragged.resize(150);
        for (const auto &object : dragged)
            object->startBoundsManipulation();
        kept.beginMove(dragged);
        for (int s = 0; s < 3; ++s) {
            const float dx = round % 3 == 0 ? 1.5f : step(random), dy = round % 3 == 0 ? -2 : step(random);
            for (const auto &object : dragged)
                object->moveBy(dx, dy);
            kept.moveAllBy(dx, dy);
            if (s == 1 && round % 2 == 0) {
                auto &resized = *dragged[size_t(round) % dragged.size()];
                resized.setBounds(insetRect(resized.bounds(), -30, -30));
                kept.update(resized);
            }
            answersAsFresh("during the drag", round);
        }
        for (const auto &object : dragged)
            object->stopBoundsManipulation();
        if (round % 4 == 1)
            for (const auto &object : dragged)
                kept.update(*object);
        kept.endMove();
        answersAsFresh("after the drag", round);
    }
}

// Objects that leave the document while they move, or join it, are answered as a fresh
// index answers, and the moving rest go on with the move.
TEST(SpatialIndexCrowd, TheListChangingDuringAMoveKeepsTheIndexRight)
{
    VekDocument doc;
    doc.setDrawAreaSizePerPage({1000, 1000});
    doc.undoManager()->disableUndoRegistration();
    for (int i = 0; i < 40; ++i) {
        const Rect r(float(i % 8) * 50, float(i / 8) * 50, 20, 20);
        auto o = VekObjPath::create();
        o->setBezierPath(BezierPath::bezierPathWithRect(r));
        o->setBounds(r);
        doc.insertObject(o, int(doc.objects().size()), false);
    }
    SpatialIndex kept(doc);
    const std::vector<std::shared_ptr<VekObject>> dragged(doc.objects().begin(), doc.objects().begin() + 20);
    kept.beginMove(dragged);
    const auto moveAll = [&](float dx, float dy) {
        for (const auto &object : dragged)
            object->moveBy(dx, dy);
        kept.moveAllBy(dx, dy);
    };
    moveAll(130, 7);
    doc.removeObjectAtIndex(3, false);    // a moving object goes
    doc.removeObjectAtIndex(30, false);   // and one that stays
    auto joining = VekObjPath::create();
    joining->setBezierPath(BezierPath::bezierPathWithRect(Rect(600, 600, 10, 10)));
    joining->setBounds(Rect(600, 600, 10, 10));
    doc.insertObject(joining, 0, false);   // every position shifts
    kept.refresh();
    moveAll(-260, 90);
    const auto expectAsFresh = [&] {
        SpatialIndex fresh(doc);
        for (const Rect &query : {Rect(-500, -500, 2000, 2000), Rect(0, 0, 100, 100), Rect(-130, 90, 60, 60)})
            EXPECT_EQ(found(kept, query), found(fresh, query));
    };
    expectAsFresh();
    kept.endMove();
    expectAsFresh();
}

// A coordinate that overflowed makes an area reaching infinity, or not a number where two
// infinities meet: such an object is kept out of the cells, and every query finds it (a
// page-wide one, one in a corner, one of an area that is not a number), beside the objects
// kept in cells, whether it is still or moving.
TEST(SpatialIndexCrowd, AreasBeyondNumbersAreFoundByEveryQuery)
{
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();
    for (const Rect &unbounded :
         {Rect(-Infinity, 10, Infinity, 10), Rect(10, 10, Infinity, Infinity), Rect(NotANumber, NotANumber, 5, 5)}) {
        VekDocument doc;
        doc.setDrawAreaSizePerPage({1000, 1000});
        doc.undoManager()->disableUndoRegistration();
        auto bounded = VekObjPath::create();
        bounded->setBezierPath(BezierPath::bezierPathWithRect(Rect(100, 100, 20, 20)));
        bounded->setBounds(Rect(100, 100, 20, 20));
        doc.insertObject(bounded, 0, false);
        auto overflowed = VekObjPath::create();
        overflowed->setBezierPath(BezierPath::bezierPathWithRect(unbounded));
        overflowed->setBounds(unbounded);
        doc.insertObject(overflowed, 1, false);
        SpatialIndex index(doc);
        const auto has = [&](const Rect &query, const VekObject *object) {
            const auto objects = found(index, query);
            return std::find(objects.begin(), objects.end(), object) != objects.end();
        };
        for (int moving = 0; moving < 2; ++moving) {
            if (moving)
                index.beginMove({overflowed});
            EXPECT_TRUE(has(Rect(0, 0, 1000, 1000), overflowed.get())) << unbounded.origin.x;
            EXPECT_TRUE(has(Rect(0, 0, 1000, 1000), bounded.get())) << unbounded.origin.x;
            EXPECT_TRUE(has(Rect(900, 900, 10, 10), overflowed.get())) << unbounded.origin.x;
            EXPECT_TRUE(has(Rect(NotANumber, 0, 10, 10), overflowed.get())) << unbounded.origin.x;
        }
        index.endMove();
    }
}
