// The document: its settings and shadow, the object list with undo, and the group tree.
#include "document/vek_document.h"

#include "model/services/panel_services.h"
#include "model/vek_group.h"
#include "model/vek_object.h"
#include "platform/foundation/archiving.h"
#include "tests/model/fakes.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<VekObject> boxAt(float x, float y, float side = 20)
{
    auto object = VekObject::create();
    object->setBounds(Rect(x, y, side, side));
    return object;
}

// A document holding `count` plain objects, front-most first, with nothing to undo.
struct Filled {
    explicit Filled(int count)
    {
        for (int i = 0; i < count; ++i) {
            objects.push_back(boxAt(10.0f * float(i), 10));
            doc.insertObject(objects.back(), i, false);
        }
        step();
        doc.undoManager()->removeAllActions();
    }
    void step() { doc.undoManager()->closeEventGroup(); }
    std::vector<VekObject *> order() const
    {
        std::vector<VekObject *> out;
        for (const auto &object : doc.objects())
            out.push_back(object.get());
        return out;
    }

    VekDocument doc;
    std::vector<std::shared_ptr<VekObject>> objects;
};

// The shadow panel's defaults, counting how often they are asked for.
struct CountedPanels : FakePanels {
    mutable int asked = 0;
    PropertyList defaultShadowValues() const override
    {
        ++asked;
        return FakePanels::defaultShadowValues();
    }
};

PropertyList shadowDefaults(float offset, const Color &color)
{
    PropertyList values = PropertyList::dictionary();
    values.insert(QStringLiteral("offset"), PropertyList::fromFloat(offset));
    values.insert(QStringLiteral("angle"), PropertyList::fromFloat(90));
    values.insert(QStringLiteral("blur"), PropertyList::fromFloat(2));
    values.insert(QStringLiteral("color"), PropertyList::fromData(*archivedDataWithRootObject(color).value));
    return values;
}

}   // namespace

// A document takes the user's shadow defaults when one of its shadow values is first used:
// one that draws no shadow (a conversion) never asks for them, which would read the
// preferences file. Every way in gets them: reading, changing one value, writing the file.
TEST(VekDocumentState, TheShadowDefaultsAreTakenOnFirstUse)
{
    const Color red = Color::colorWithCalibratedRed(1, 0, 0);
    CountedPanels panels;
    panels.shadowDefaults = shadowDefaults(9, red);
    ScopedPanels installed(panels);

    Filled unused(2);
    EXPECT_EQ(panels.asked, 0);

    VekDocument read;
    EXPECT_EQ(read.shadowOffset(), 9.0f);
    EXPECT_EQ(read.shadowAngle(), 90.0f);
    EXPECT_EQ(read.shadowBlur(), 2.0f);
    EXPECT_EQ(read.shadowColor(), red);
    EXPECT_EQ(panels.asked, 1);

    VekDocument changed;
    changed.setShadowAngle(45);
    EXPECT_EQ(changed.shadowAngle(), 45.0f);
    EXPECT_EQ(changed.shadowOffset(), 9.0f);
    VekDocument recoloured;
    recoloured.setShadowColor(Color::blueColor());
    EXPECT_EQ(recoloured.shadowOffset(), 9.0f);
    EXPECT_EQ(recoloured.shadowColor(), Color::blueColor());

    const QByteArray file = VekDocument().dataOfDocument(false);
    panels.shadowDefaults = shadowDefaults(1, Color::greenColor());
    VekDocument reopened;
    DocumentError error;
    ASSERT_TRUE(reopened.readFromData(file, &error));
    EXPECT_EQ(reopened.shadowOffset(), 9.0f);
    EXPECT_EQ(reopened.shadowColor(), red);
}

TEST(VekDocumentState, ANewDocumentHasTheDefaults)
{
    VekDocument doc;
    EXPECT_EQ(doc.numberOfPages(), 1);
    EXPECT_EQ(doc.storedLinkTextColor(), Color::blueColor());
    EXPECT_EQ(doc.linkTextULine(), 1);
    EXPECT_TRUE(doc.antialiasDraw());
    EXPECT_FALSE(doc.smoothFonts());
    EXPECT_FALSE(doc.useCMYK());
    EXPECT_EQ(doc.qlOption(), 1);
    EXPECT_EQ(doc.backgroundColor(), Color::clearColor());
    EXPECT_EQ(doc.documentVersion(), QStringLiteral("1.5.1"));
    EXPECT_EQ(doc.title(), QString());
    EXPECT_EQ(doc.shadowOffset(), 5.0f);
    EXPECT_EQ(doc.shadowAngle(), 180.0f);
    EXPECT_EQ(doc.shadowBlur(), 5.0f);
    EXPECT_TRUE(doc.documentMetaData().isAbsent());
    EXPECT_FALSE(doc.isDocumentEdited());
}

TEST(VekDocumentState, SettingsShadowAndMetadata)
{
    VekDocument doc;
    doc.setAuthor(QStringLiteral("Ann"));
    doc.setAuthor(QStringLiteral("Ann"));
    EXPECT_TRUE(doc.isDocumentEdited());
    doc.setKeywords(QStringLiteral("red, blue"));
    EXPECT_EQ(doc.documentMetaData().value(QStringLiteral("NSKeywordsDocumentAttribute")).count(), 2);

    // Angle 180 puts the shadow below.
    const Size below = doc.shadowOffsetSize();
    EXPECT_NEAR(below.width, 0, 1e-4);
    EXPECT_NEAR(below.height, -5, 1e-4);

    doc.setShadowState(1);
    doc.setShadowValues(PropertyList::dictionary());
    EXPECT_TRUE(doc.shadowState());
    EXPECT_EQ(doc.shadowOffset(), 0.0f);
    EXPECT_EQ(doc.shadowColor(), defaultShadowColor());

    doc.setUseCMYK(1, true);
    EXPECT_EQ(doc.storedLinkTextColor(), Color::blueColor());
    EXPECT_EQ(doc.linkTextColor().colorSpaceName(), DeviceCMYKColorSpace);
}

TEST(VekDocumentObjects, RemovalUndoesToTheSameIndexAndSortingNeverLosesObjects)
{
    Filled f(4);
    const auto before = f.order();
    f.doc.removeObject(f.objects[1]);
    EXPECT_EQ(f.objects[1]->document(), &f.doc);   // still reachable by undo
    EXPECT_EQ(f.doc.objects().size(), 3u);
    f.step();
    f.doc.undoManager()->undo();
    EXPECT_EQ(f.order(), before);

    // A new order must hold the same objects: one missing or one foreign changes nothing.
    f.doc.setObjectsAsItIs({f.objects[3], f.objects[2], f.objects[1]});
    f.doc.setObjectsAsItIs({f.objects[3], f.objects[2], f.objects[1], boxAt(0, 0)});
    EXPECT_EQ(f.order(), before);
    f.doc.setObjectsAsItIs({f.objects[3], f.objects[2], f.objects[1], f.objects[0]});
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Sort"));
    f.step();
    f.doc.undoManager()->undo();
    EXPECT_EQ(f.order(), before);
}

TEST(VekDocumentObjects, BoundsOfLists)
{
    ensureGuiApp();
    EXPECT_EQ(VekDocument::boundsForObjects({}), Rect());
    EXPECT_EQ(VekDocument::boundsForObjects({boxAt(10, 10, 0)}), Rect(10, 10, 0.1f, 0.1f));
}

TEST(VekDocumentGroups, GroupingIsOneStepAndDeletingAGroupedObjectUndoesWithItsGroup)
{
    Filled f(3);
    f.doc.groupObjects({f.objects[0], f.objects[1]});
    EXPECT_EQ(f.objects[0]->groupID(), QStringLiteral("g0"));
    EXPECT_EQ(f.objects[1]->groupID(), QStringLiteral("g0"));
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Group Objects"));
    f.step();
    // Grouping objects of one tree again changes nothing.
    f.doc.groupObjects({f.objects[0], f.objects[1]});
    f.step();
    EXPECT_EQ(f.doc.groups().size(), 1);

    // Deleting one member leaves a group of one, which dissolves; undo brings both back.
    f.doc.removeObject(f.objects[0]);
    EXPECT_TRUE(f.objects[1]->groupID().isEmpty());
    EXPECT_TRUE(f.doc.groups().isEmpty());
    f.step();
    f.doc.undoManager()->undo();
    EXPECT_EQ(f.objects[0]->groupID(), QStringLiteral("g0"));
    EXPECT_EQ(f.objects[1]->groupID(), QStringLiteral("g0"));
    ASSERT_TRUE(f.doc.groupFor(QStringLiteral("g0")));
    EXPECT_EQ(f.doc.objectsOfGroup(QStringLiteral("g0")).size(), 2u);

    f.doc.undoManager()->undo();   // the grouping
    EXPECT_TRUE(f.objects[0]->groupID().isEmpty());
    EXPECT_TRUE(f.doc.groups().isEmpty());
    EXPECT_EQ(f.doc.newGrpID(), QStringLiteral("g0"));
}

// Ungrouping downwards dissolves a middle group and the groups below it: all their objects
// become members of the group above; undo and redo give back each state exactly.
TEST(VekDocumentGroups, UngroupingDownwardsMovesTheObjectsBelowUpToTheParent)
{
    Filled f(4);
    f.doc.groupObjects({f.objects[0], f.objects[1]});   // g0
    f.doc.groupObjects({f.objects[0], f.objects[2]});   // g1 holds g0
    f.doc.groupObjects({f.objects[2], f.objects[3]});   // g2 holds g1
    f.step();
    const auto state = [&f] {
        QStringList ids;
        for (const auto &object : f.objects)
            ids << object->groupID();
        return std::pair{ids, f.doc.groupBaseDictionary()};
    };
    const auto before = state();

    f.doc.ungroupDownwards(QStringLiteral("g1"));
    f.step();
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Ungroup"));
    EXPECT_FALSE(f.doc.groupFor(QStringLiteral("g0")));
    EXPECT_FALSE(f.doc.groupFor(QStringLiteral("g1")));
    const auto top = f.doc.groupFor(QStringLiteral("g2"));
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->groupMemberIDs().isEmpty());
    EXPECT_EQ(top->objectMembers().size(), 4u);
    for (const auto &object : f.objects)
        EXPECT_EQ(object->groupID(), QStringLiteral("g2"));
    const auto after = state();

    f.doc.undoManager()->undo();
    EXPECT_EQ(state(), before);
    f.doc.undoManager()->redo();
    EXPECT_EQ(state(), after);
}

TEST(VekDocumentGroups, DeepTreesAreWalkedWholeAndCyclesEnd)
{
    Filled f(4);
    f.doc.groupObjects({f.objects[0], f.objects[1]});   // g0
    f.doc.groupObjects({f.objects[0], f.objects[2]});   // g1 holds g0
    f.doc.groupObjects({f.objects[2], f.objects[3]});   // g2 holds g1
    f.step();
    ASSERT_EQ(f.doc.groups().size(), 3);
    EXPECT_EQ(f.doc.objectsOfGroup(QStringLiteral("g0")).size(), 4u);
    EXPECT_EQ(f.doc.groupTopNodes(), QStringList{QStringLiteral("g2")});
    EXPECT_EQ(f.doc.objectsOnePerGroupOutOf(f.objects).size(), 1u);

    // Records that name each other as parents end every walk.
    PropertyList base = PropertyList::dictionary();
    for (const auto &[id, parent] : {std::pair{"g0", "g1"}, std::pair{"g1", "g0"}}) {
        PropertyList record = PropertyList::dictionary();
        record.insert(GroupParentIDKey, PropertyList(QString::fromLatin1(parent)));
        record.insert(GroupMembersKey, PropertyList::fromStringList({QString::fromLatin1(parent)}));
        base.insert(QString::fromLatin1(id), record);
    }
    f.doc.resetGroups(base, {{f.objects[0], QStringLiteral("g0")}});
    EXPECT_FALSE(f.doc.groupTopNodes().isEmpty());
    EXPECT_EQ(f.doc.objectsOfGroup(QStringLiteral("g0")).size(), 1u);
    f.doc.ungroupDownwards(QStringLiteral("g0"));
    EXPECT_FALSE(f.doc.groupFor(QStringLiteral("g0")));
}
