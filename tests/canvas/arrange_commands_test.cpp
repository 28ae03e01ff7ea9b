// Group and ungroup, front and back, and delete of the selection.
#include "canvas/arrange_commands.h"

#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "tests/canvas/command_fixture.h"
#include "tests/support/path_helpers.h"

namespace {

// Four 5 x 5 objects in a row at x 0, 10, 20 and 30, inserted in that order.
struct Four : CommandFixture {
    Four()
    {
        for (int i = 0; i < 4; ++i)
            o.push_back(add({10.0f * float(i), 10, 5, 5}));
        settle();
    }
    // Turns indexes into o into raw pointers in the given order, so an expected stacking order
    // reads as a list of indexes.
    std::vector<VekObject *> expect(std::initializer_list<int> indexes) const
    {
        std::vector<VekObject *> out;
        for (int i : indexes)
            out.push_back(o[size_t(i)].get());
        return out;
    }
    std::vector<std::shared_ptr<VekObject>> o;
};

}   // namespace

TEST(ArrangeCommands, FrontAndBackKeepTheSelectionOrder)
{
    // A (selected first) at index 3, B (selected second) at index 1.
    Four f;
    auto context = f.context({f.o[3], f.o[1]});
    // The selected objects go to the start of the order in selection order, 3 then 1, and the rest
    // keep their relative order.
    bringToFront(context);
    f.step();
    EXPECT_EQ(f.order(), f.expect({3, 1, 0, 2}));
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Bring To Front"));
    EXPECT_EQ(f.notifications, QStringList{VekViewSelectionDidChangeNotification});

    // Send to back puts the same two at the end, again in selection order.
    sendToBack(context);
    f.step();
    EXPECT_EQ(f.order(), f.expect({0, 2, 3, 1}));
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Send To Back"));

    // Each command is its own undo step. Two undos reach the starting order, and redo brings back
    // the first command's result.
    f.undo();
    EXPECT_EQ(f.order(), f.expect({3, 1, 0, 2}));
    f.undo();
    EXPECT_EQ(f.order(), f.expect({0, 1, 2, 3}));
    f.redo();
    EXPECT_EQ(f.order(), f.expect({3, 1, 0, 2}));
}

TEST(ArrangeCommands, CommandsNeedTheirSelection)
{
    Four f;
    // An empty selection gives front, back and delete nothing to act on.
    auto none = f.context();
    bringToFront(none);
    sendToBack(none);
    deleteSelection(none);
    // A single object cannot be grouped, and it has no group to leave.
    auto one = f.context({f.o[0]});
    groupSelection(one);
    ungroupSelection(one);
    f.step();
    EXPECT_FALSE(f.doc.undoManager()->canUndo());
    EXPECT_TRUE(f.notifications.isEmpty());
    EXPECT_TRUE(f.doc.groups().isEmpty());
}

TEST(ArrangeCommands, GroupAndUngroupTheSelection)
{
    Four f;
    auto context = f.context({f.o[0], f.o[2]});
    groupSelection(context);
    f.step();
    // Grouping gives both selected objects the same new, non-empty group ID.
    const QString group = f.o[0]->groupID();
    EXPECT_FALSE(group.isEmpty());
    EXPECT_EQ(f.o[2]->groupID(), group);
    EXPECT_EQ(f.notifications, QStringList{VekViewGroupsDidChangeNotification});

    ungroupSelection(context);
    f.step();
    EXPECT_TRUE(f.o[0]->groupID().isEmpty());
    EXPECT_TRUE(f.doc.groups().isEmpty());
    // Undoing the ungroup restores the same ID; undoing the grouping leaves no groups at all.
    f.undo();
    EXPECT_EQ(f.o[2]->groupID(), group);
    f.undo();
    EXPECT_TRUE(f.doc.groups().isEmpty());
}

TEST(ArrangeCommands, DeleteRemovesTheSelectedObjects)
{
    Four f;
    auto context = f.context({f.o[2], f.o[0]});
    deleteSelection(context);
    f.step();
    // Both objects go regardless of selection order, with one ruler update for the whole delete.
    EXPECT_EQ(f.order(), f.expect({1, 3}));
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Delete"));
    EXPECT_EQ(f.notifications, QStringList{VekViewSelectionDidChangeNotification});
    EXPECT_EQ(f.host.rulerUpdates, 1);
    f.undo();
    EXPECT_EQ(f.order(), f.expect({0, 1, 2, 3}));
}

TEST(ArrangeCommands, DeleteRemovesOnlyTheSelectedPathPoint)
{
    CommandFixture f;
    auto path = VekObjPath::create();
    path->setBezierPath(polyline({{0, 0}, {50, 0}, {50, 50}}));
    f.doc.insertObject(path, 0, false);
    f.settle();
    // Selects the path's third point, index 2, of the three the polyline has.
    path->setSelectedElementIndex(2, 0);

    auto context = f.context({path});
    deleteSelection(context);
    f.step();
    // Only the point goes: the path stays in the document, one element shorter, under an undo
    // title other than Delete.
    ASSERT_EQ(f.doc.objects().size(), 1u);
    EXPECT_EQ(path->bezierPath().elementCount(), 2);
    EXPECT_NE(f.doc.undoManager()->undoActionName(), QStringLiteral("Delete"));

    // With no point selected the object itself goes.
    path->setSelectedElementIndex(-1, -1);
    deleteSelection(context);
    f.step();
    EXPECT_TRUE(f.doc.objects().empty());
}

// Moved alone, a box of a chain would leave it, and the box behind the one in front of it
// would take its text.
TEST(ArrangeCommands, FrontAndBackTakeALinkedBoxsWholeChainAlong)
{
    Four f;   // 0 to 3, with a chain a -> b -> c between them: 0 a 1 b 2 c 3
    std::vector<std::shared_ptr<VekObjText>> chain;
    for (int i = 0; i < 3; ++i) {
        auto box = VekObjText::create();
        box->setBounds(Rect(10, 50.0f * float(i) + 30, 100, 40));
        box->setContents(AttributedString(QStringLiteral("box %1").arg(i), TextAttributes()));
        // Box i goes to index 2i + 1, after the fixture's object i, which gives the interleaving 0
        // a 1 b 2 c 3.
        f.doc.insertObject(box, 2 * i + 1, false);
        chain.push_back(box);
    }
    // a links to b and b to c, which connectedTextObject reports below.
    chain[0]->setGroupWithNext(true);
    chain[1]->setGroupWithNext(true);
    f.settle();
    const auto texts = [&] {
        QStringList all;
        for (const auto &box : chain)
            all << box->contents().string();
        return all;
    };
    const QStringList before = texts();
    const auto a = chain[0].get(), b = chain[1].get(), c = chain[2].get();

    // Only the middle box is selected, yet a, b and c all come forward in chain order, right after
    // o[3].
    auto context = f.context({f.o[3], chain[1]});
    bringToFront(context);
    f.step();
    EXPECT_EQ(f.order(), (std::vector<VekObject *>{f.o[3].get(), a, b, c, f.o[0].get(), f.o[1].get(), f.o[2].get()}));
    EXPECT_EQ(chain[0]->connectedTextObject(), chain[1]);
    EXPECT_EQ(chain[1]->connectedTextObject(), chain[2]);

    // Selecting the last box alone is enough to send the whole chain back.
    auto back = f.context({chain[2]});
    sendToBack(back);
    f.step();
    EXPECT_EQ(f.order(), (std::vector<VekObject *>{f.o[3].get(), f.o[0].get(), f.o[1].get(), f.o[2].get(), a, b, c}));
    // Every box still holds its own text, so no text flowed between boxes when the order changed.
    EXPECT_EQ(texts(), before);
    // Two undos bring back the interleaved order the chain started in.
    f.undo();
    f.undo();
    EXPECT_EQ(f.order(), (std::vector<VekObject *>{f.o[0].get(), a, f.o[1].get(), b, f.o[2].get(), c, f.o[3].get()}));
    EXPECT_EQ(texts(), before);
}
