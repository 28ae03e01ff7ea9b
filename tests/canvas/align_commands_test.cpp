// Align, same size, equal spacing and moving or scaling the selection with a base object.
#include "canvas/align_commands.h"

#include "tests/canvas/command_fixture.h"

namespace {

// One alignment edge with the bounds the 10 x 10 and the 30 x 30 object must end up with, and the
// undo title that alignment records.
struct AlignCase {
    AlignEdge edge;
    Rect expectedShort, expectedTall;
    const char *undoName;
};

}   // namespace

// Reference spans x 0 to 40 and y 100 to 120. For example, Right puts each other object's right
// edge at 40, so the 10 wide one starts at 30 and the 30 wide one at 10. Bottom puts their bottoms
// at 120, giving tops 110 and 90. The centres are x 20 and y 110.
TEST(AlignCommands, EveryObjectButTheFirstTakesTheReferenceEdge)
{
    // Reference {0, 100, 40, 20}; the others are 10 x 10 and 30 x 30.
    const AlignCase cases[] = {
        {AlignEdge::Left, {0, 5, 10, 10}, {0, 50, 30, 30}, "Align Edges"},
        {AlignEdge::Right, {30, 5, 10, 10}, {10, 50, 30, 30}, "Align Edges"},
        {AlignEdge::HorizontalCentre, {15, 5, 10, 10}, {5, 50, 30, 30}, "Align Horizontal Centers"},
        {AlignEdge::Top, {60, 100, 10, 10}, {80, 100, 30, 30}, "Align Edges"},
        {AlignEdge::Bottom, {60, 110, 10, 10}, {80, 90, 30, 30}, "Align Edges"},
        {AlignEdge::VerticalCentre, {60, 105, 10, 10}, {80, 95, 30, 30}, "Align Vertical Centers"},
    };
    // Each case builds its own fixture, so the moves and undo history of one case never reach the
    // next.
    for (const AlignCase &c : cases) {
        CommandFixture f;
        auto reference = f.add({0, 100, 40, 20});
        auto shortOne = f.add({60, 5, 10, 10});
        auto tallOne = f.add({80, 50, 30, 30});
        f.settle();
        // The reference comes first in the context; the test expects it to stay where it is.
        auto context = f.context({reference, shortOne, tallOne});
        alignSelection(context, c.edge);
        f.step();
        EXPECT_EQ(reference->bounds(), Rect(0, 100, 40, 20)) << int(c.edge);
        EXPECT_EQ(shortOne->bounds(), c.expectedShort) << int(c.edge);
        EXPECT_EQ(tallOne->bounds(), c.expectedTall) << int(c.edge);
        // Only the centre alignments get their own undo titles; the four edges share one.
        EXPECT_EQ(f.doc.undoManager()->undoActionName(), QString::fromLatin1(c.undoName));
        // One undo puts both moved objects back, so the alignment was a single step.
        f.undo();
        EXPECT_EQ(shortOne->bounds(), Rect(60, 5, 10, 10));
        EXPECT_EQ(tallOne->bounds(), Rect(80, 50, 30, 30));
    }
}

TEST(AlignCommands, ObjectsAlreadyInPlaceAreNotTouched)
{
    CommandFixture f;
    auto a = f.add({0, 0, 10, 10});
    auto b = f.add({0, 40, 20, 10});
    f.settle();
    auto context = f.context({a, b});
    // Both objects already start at x 0 and are both 10 high, so neither command has anything to
    // change and no undo step appears.
    alignSelection(context, AlignEdge::Left);
    makeSameHeight(context);
    f.step();
    EXPECT_FALSE(f.doc.undoManager()->canUndo());

    // A selection of one object has nothing to align against and records nothing.
    auto alone = f.context({a});
    alignSelection(alone, AlignEdge::Right);
    f.step();
    EXPECT_FALSE(f.doc.undoManager()->canUndo());
}

TEST(AlignCommands, SameSizeKeepsTheTopLeftCorner)
{
    CommandFixture f;
    auto first = f.add({0, 0, 40, 15});
    auto second = f.add({100, 50, 10, 30});
    f.settle();
    auto context = f.context({first, second});
    // The first object's size is the model: the second takes width 40 and keeps its origin at 100,
    // 50.
    makeSameWidth(context);
    f.step();
    EXPECT_EQ(second->bounds(), Rect(100, 50, 40, 30));
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Make Same Width"));
    // The same context again: the second object, now 40 x 30, takes height 15 from the first.
    makeSameHeight(context);
    f.step();
    EXPECT_EQ(second->bounds(), Rect(100, 50, 40, 15));
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Make Same Height"));
}

TEST(AlignCommands, EqualSpacingFollowsTheFirstGap)
{
    {
        // Tops 0, 50, 200 and heights 20: the gap is 30, the third top becomes 100; the
        // selection order does not matter.
        CommandFixture f;
        auto a = f.add({0, 0, 10, 20});
        auto b = f.add({0, 50, 10, 20});
        auto c = f.add({0, 200, 10, 20});
        // The objects are spaced by their position, not the selection order. d is placed 30 below
        // c's new bottom of 120, so its top becomes 150 whatever its own height.
        auto d = f.add({0, 300, 10, 5});
        f.settle();
        auto context = f.context({c, d, a, b});
        makeVerticallyEqualOffset(context);
        f.step();
        EXPECT_EQ(a->bounds().origin.y, 0);
        EXPECT_EQ(b->bounds().origin.y, 50);
        EXPECT_EQ(c->bounds().origin.y, 100);
        EXPECT_EQ(d->bounds().origin.y, 150);
        EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Offset Vertically Equal"));
    }
    {
        // Overlapping objects give a negative gap.
        CommandFixture f;
        auto a = f.add({0, 0, 30, 10});
        auto b = f.add({20, 0, 30, 10});
        auto c = f.add({200, 0, 30, 10});
        f.settle();
        auto context = f.context({a, b, c});
        // a spans 0 to 30 and b starts at 20, so the gap is 20 - 30 = -10. c then starts at b's
        // right edge 50 minus 10, which is 40.
        makeHorizontallyEqualOffset(context);
        f.step();
        EXPECT_EQ(c->bounds(), Rect(40, 0, 30, 10));
        EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Offset Horizontally Equal"));
    }
    {
        // With only two objects the first gap is the only gap, so nothing moves and no undo step
        // is recorded.
        CommandFixture f;
        auto a = f.add({0, 0, 30, 10});
        auto b = f.add({0, 90, 30, 10});
        f.settle();
        auto two = f.context({a, b});
        makeVerticallyEqualOffset(two);
        f.step();
        EXPECT_FALSE(f.doc.undoManager()->canUndo());
    }
}

TEST(AlignCommands, TheSelectionFollowsItsBaseObject)
{
    {
        // Same size: everything moves by the offset.
        CommandFixture f;
        auto base = f.add({10, 10, 20, 20});
        auto other = f.add({50, 40, 10, 10});
        f.settle();
        auto context = f.context({base, other});
        // The base moves from 10, 10 to 15, 30, an offset of 5, 20, and the other object moves by
        // the same amount.
        setSelectedObjectsBoundRelativeTo(context, {15, 30, 20, 20}, base);
        EXPECT_EQ(base->bounds(), Rect(15, 30, 20, 20));
        EXPECT_EQ(other->bounds(), Rect(55, 60, 10, 10));
        // The whole move is redrawn once, not once per object.
        EXPECT_EQ(f.host.redrawn.size(), 1u);
    }
    {
        // Twice as wide: the selection scales about its bounds and the base object lands
        // on the rectangle.
        CommandFixture f;
        auto base = f.add({10, 10, 20, 20});
        auto other = f.add({50, 40, 10, 10});
        f.settle();
        auto context = f.context({other, base});
        // The width scales by 40 / 20 = 2 about the selection's left edge at 10. The other
        // object's x goes from 50 to 10 + 40 * 2 = 90, and its width from 10 to 20. The base is
        // named explicitly, so its place in the context does not matter.
        setSelectedObjectsBoundRelativeTo(context, {10, 10, 40, 20}, base);
        EXPECT_EQ(base->bounds(), Rect(10, 10, 40, 20));
        EXPECT_EQ(other->bounds(), Rect(90, 40, 20, 10));
    }
    {
        // A rectangle of zero width scales with the width taken as 0.1.
        CommandFixture f;
        auto base = f.add({10, 10, 20, 20});
        auto other = f.add({50, 40, 10, 10});
        f.settle();
        auto context = f.context({base, other});
        // The scale is 0.1 / 20 = 0.005. The other object's width becomes 10 * 0.005 = 0.05 and
        // its x becomes 10 + 40 * 0.005 = 10.2.
        setSelectedObjectsBoundRelativeTo(context, {10, 10, 0, 20}, base);
        EXPECT_NEAR(base->bounds().size.width, 0.1f, 1e-5);
        EXPECT_NEAR(other->bounds().size.width, 0.05f, 1e-5);
        EXPECT_NEAR(other->bounds().origin.x, 10.2f, 1e-4);
    }
    {
        CommandFixture f;
        auto base = f.add({10, 10, 20, 20});
        f.settle();
        auto alone = f.context({base});
        // A base alone simply takes the rectangle.
        setSelectedObjectsBoundRelativeTo(alone, {0, 0, 5, 5}, base);
        EXPECT_EQ(base->bounds(), Rect(0, 0, 5, 5));
    }
}
