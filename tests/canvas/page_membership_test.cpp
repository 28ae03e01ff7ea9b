// Which objects lie on a page: the rectangle query by mode and the owning page.
#include "canvas/page_geometry.h"
#include "canvas/page_membership.h"

#include "tests/canvas/command_fixture.h"

namespace {

// One object's bounds and, for each query mode, whether it should be found on page 2.
struct MembershipCase {
    const char *name;
    Rect bounds;
    bool intersecting, contained, crossingBottom, crossingTop;
};

}   // namespace

// Only the vertical extent decides containment, so the rows with negative x and with x past 200
// count as contained; horizontally the object need only overlap, and touching x 200 or y 200 from
// outside is no overlap.
TEST(PageMembership, ModesOnTheSecondPage)
{
    // Page 2 is {0, 100, 200, 100}.
    const MembershipCase cases[] = {
        {"inside", {10, 120, 20, 20}, true, true, true, true},
        {"crossing the bottom edge", {10, 180, 20, 40}, true, false, true, false},
        {"crossing the top edge", {10, 80, 20, 40}, true, false, false, true},
        {"spanning the whole page", {10, 50, 20, 200}, true, false, true, true},
        {"vertical line of zero width", {50, 110, 0, 50}, true, true, true, true},
        {"negative x", {-10, 120, 30, 20}, true, true, true, true},
        {"sticking out on the right", {190, 120, 30, 20}, true, true, true, true},
        {"right of the page", {200, 120, 30, 20}, false, false, false, false},
        {"touching the bottom edge from below", {10, 200, 20, 10}, false, false, false, false},
    };
    // A fresh three-page document for each case, so a result of size 1 means that object was
    // found.
    for (const MembershipCase &c : cases) {
        CommandFixture f(3);
        auto object = f.add(c.bounds);
        const Rect page = pageRect(f.doc, 2);
        const auto found = [&](PageMembership mode) { return objectsInRectOrdered(f.doc, page, mode).size() == 1; };
        EXPECT_EQ(found(PageMembership::Intersecting), c.intersecting) << c.name;
        EXPECT_EQ(found(PageMembership::Contained), c.contained) << c.name;
        EXPECT_EQ(found(PageMembership::ContainedOrCrossingBottom), c.crossingBottom) << c.name;
        EXPECT_EQ(found(PageMembership::ContainedOrCrossingTop), c.crossingTop) << c.name;
        EXPECT_EQ(object->bounds(), c.bounds) << "the query leaves the object as it is";
    }
}

TEST(PageMembership, ResultsComeInListOrder)
{
    CommandFixture f(1);
    auto front = f.add({10, 10, 10, 10});
    // Lies at x 300, right of the page's width of 200, so it is left out between the two that are
    // found.
    f.add({300, 10, 10, 10});
    auto back = f.add({50, 50, 10, 10});
    EXPECT_EQ(objectsInRectOrdered(f.doc, pageRect(f.doc, 1), PageMembership::Intersecting),
              (std::vector<std::shared_ptr<VekObject>>{front, back}));
}

TEST(PageMembership, EveryObjectOwnedByThePageHoldingItsTopEdge)
{
    // A top of 99.5 stays on page 1 and 100 starts page 2; tops above the first page or below the
    // last clamp, -40 to 1 and 1000 to 3.
    const struct {
        float top;
        int page;
    } cases[] = {{0, 1}, {99.5f, 1}, {100, 2}, {150, 2}, {-40, 1}, {280, 3}, {1000, 3}};
    for (const auto &c : cases) {
        CommandFixture f(3);
        // At height 50 the object with top 99.5 reaches into page 2, yet only its top edge counts.
        auto object = f.add({10, c.top, 20, 50});
        EXPECT_EQ(owningPage(f.doc, *object), c.page) << "top " << c.top;
    }
}

TEST(PageMembership, RepeatingObjectsBelongToEveryPage)
{
    CommandFixture f(3);
    auto object = f.add({10, 110, 20, 20});
    object->setRepeatType(RepeatKind::EveryPage);
    // owningPage gives 0 for it, and neither page 1 nor page 2, where it lies, owns it.
    EXPECT_EQ(owningPage(f.doc, *object), 0);
    EXPECT_TRUE(objectsOwnedByPage(f.doc, 1).empty());
    EXPECT_TRUE(objectsOwnedByPage(f.doc, 2).empty());
}
