// The group tree operations that the group outline offers, undone and redone as a whole: each
// step back gives exactly the tree before it, each step forward exactly the tree after it.
#include "document/vek_document.h"

#include "model/vek_group.h"
#include "model/vek_object.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every group record and every object's group, as one comparable text.
QString treeOf(const VekDocument &document)
{
    QString text;
    // Groups are read from the document's group dictionary, one record per group id, each record
    // holding a parent id and a member list.
    const PropertyList base = document.groupBaseDictionary();
    // Ids and members are sorted so the text depends only on the tree, not on the order in which
    // the dictionary or a member list returns them.
    QStringList ids = base.keys();
    ids.sort();
    for (const QString &id : ids) {
        const PropertyList record = base.value(id);
        QStringList members;
        for (qsizetype i = 0; i < record.value(GroupMembersKey).count(); ++i)
            members << record.value(GroupMembersKey).at(i).stringValue();
        members.sort();
        // Each group becomes "id<parent>members;", such as "g1<g0>a,b;", where g1, g0, a and b
        // stand for whatever ids the record holds.
        text += id + QLatin1Char('<') + record.value(GroupParentIDKey).stringValue() + QLatin1Char('>')
                + members.join(QLatin1Char(',')) + QLatin1Char(';');
    }
    // Objects are added in stacking order with their group ids, so an object that changes group
    // also changes the text.
    for (const auto &object : document.objects())
        text += QLatin1Char('|') + object->groupID();
    return text;
}

// One change under test: it gets the fresh document, its four objects and the ids of the inner and
// outer groups.
struct Case {
    const char *name;
    std::function<void(VekDocument &, const std::vector<std::shared_ptr<VekObject>> &, const QString &inner,
                       const QString &outer)>
        change;
};

}   // namespace

TEST(GroupUndo, UngroupingUndoesAndRedoesExactly)
{
    ensureGuiApp();
    const Case cases[] = {
        {"downwards from the top",
         [](VekDocument &d, auto &, const QString &, const QString &outer) { d.ungroupDownwards(outer); }},
        {"downwards from the inner group",
         [](VekDocument &d, auto &, const QString &inner, const QString &) { d.ungroupDownwards(inner); }},
        {"locally at the top",
         [](VekDocument &d, auto &, const QString &, const QString &outer) { d.ungroupLocally(outer); }},
        {"locally the inner group",
         [](VekDocument &d, auto &, const QString &inner, const QString &) { d.ungroupLocally(inner); }},
        {"a member taken out", [](VekDocument &d, auto &o, const QString &,
                                  const QString &) { d.removeMemberFromGroup(o[2], o[2]->groupID(), true); }},
    };
    for (const Case &c : cases) {
        VekDocument document;
        std::vector<std::shared_ptr<VekObject>> objects;
        for (int i = 0; i < 4; ++i) {
            objects.push_back(VekObject::create());
            objects.back()->setBounds(Rect(10.0f * float(i), 10, 20, 20));
            document.insertObject(objects.back(), i, false);
        }
        // Objects 0 and 1 form the inner group, which then joins object 2 in the outer group;
        // object 3 stays ungrouped.
        document.groupObjects({objects[0], objects[1]});
        const QString inner = objects[0]->groupID();
        document.groupObjects({objects[0], objects[1], objects[2]});
        const QString outer = objects[2]->groupID();
        // Closing the group and then clearing every action leaves the grouping steps out of the
        // undo history, so the undo below reverts only the change under test.
        document.undoManager()->closeEventGroup();
        document.undoManager()->removeAllActions();
        const QString before = treeOf(document);

        c.change(document, objects, inner, outer);
        // Closing the event group makes the whole change one undo step.
        document.undoManager()->closeEventGroup();
        const QString after = treeOf(document);
        // The change must alter the tree, or the undo check below would pass without testing
        // anything.
        EXPECT_NE(after, before) << c.name;
        document.undoManager()->undo();
        EXPECT_EQ(treeOf(document), before) << c.name;
        document.undoManager()->redo();
        EXPECT_EQ(treeOf(document), after) << c.name;
        // Undoing after the redo checks that the redone change is again a single step that undo
        // takes back whole.
        document.undoManager()->undo();
        EXPECT_EQ(treeOf(document), before) << c.name;
    }
}
