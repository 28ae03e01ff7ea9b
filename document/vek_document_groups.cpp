// The document's group tree: grouping and ungrouping with undo snapshots, queries over
// groups, and the group records the file stores.
#include "document/vek_document.h"

#include "model/vek_group.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"

#include <algorithm>

namespace {

// Linear search, so the first-seen order is kept. An object reached through two groups, or reached
// twice in a cyclic walk, is stored only once.
void appendUnique(std::vector<std::shared_ptr<VekObject>> &to, const std::shared_ptr<VekObject> &object)
{
    if (std::find(to.begin(), to.end(), object) == to.end())
        to.push_back(object);
}

// The group's objects join its parent group, or no group at the top.
void moveObjectMembersUp(const VekGroup &group, const std::shared_ptr<VekGroup> &parent)
{
    // The loop runs over a copy of the member list, so if the calls below change the group's own
    // list, the loop does not break.
    for (const auto &member : std::vector(group.objectMembers())) {
        // Without a parent, only the object's group ID is cleared. Removing the group record
        // itself is left to the caller.
        if (parent)
            parent->addObjectMember(member);
        else
            member->setGroupID(QString());
    }
}

}   // namespace

std::shared_ptr<VekGroup> VekDocument::groupFor(const QString &groupID) const
{
    // An unknown ID gives a null pointer, which is QHash::value's default. Every caller tests the
    // result before use.
    return m_groups.value(groupID);
}

QString VekDocument::newGrpID() const
{
    // Returns the first unused ID of the form g0, g1 and so on. With g0 and g2 taken, the result
    // is g1. The loop ends because the dictionary is finite.
    for (int i = 0;; ++i) {
        const QString id = QStringLiteral("g%1").arg(i);
        if (!m_groups.contains(id))
            return id;
    }
}

void VekDocument::dropGroupCaches() const
{
    // Both caches are optionals that are rebuilt lazily. Any change to the dictionary or to a
    // parent link must reset them, or groupTopNodes and groupTopNodesSorted return stale lists.
    m_groupTopNodes.reset();
    m_groupTopNodesSorted.reset();
}

void VekDocument::forgetGroup(const QString &groupID)
{
    m_groups.remove(groupID);
    dropGroupCaches();
}

PropertyList VekDocument::groupBaseDictionary() const
{
    // The dictionary maps each group ID to that group's record. An undo snapshot stores it as its
    // base.
    PropertyList base = PropertyList::dictionary();
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        base.insert(it.key(), it.value()->groupRecord());
    return base;
}

std::vector<GroupMembership>
VekDocument::groupIDsOfObjects(const std::vector<std::shared_ptr<VekObject>> &objects) const
{
    std::vector<GroupMembership> pairs;
    // Empty IDs are recorded too, so that restoring a snapshot can put an object back outside any
    // group.
    for (const auto &object : objects)
        pairs.push_back({object, object->groupID()});
    return pairs;
}

VekDocument::GroupSnapshot VekDocument::groupSnapshot(const std::vector<std::shared_ptr<VekObject>> &objects) const
{
    // A snapshot holds the whole group dictionary but the memberships of the given objects only.
    // Objects left out keep whatever group ID they have at restore time.
    return {groupBaseDictionary(), groupIDsOfObjects(objects)};
}

void VekDocument::registerGroupSnapshot(const GroupSnapshot &snapshot)
{
    // The snapshot is captured by value. resetGroups registers the opposite snapshot when it runs,
    // so undo and redo alternate.
    m_undo.registerUndoWithTarget(this, [this, snapshot] { resetGroups(snapshot.base, snapshot.pairs); });
}

void VekDocument::resetGroups(const PropertyList &base, const std::vector<GroupMembership> &pairs)
{
    // A base that is not a dictionary changes nothing and registers no undo.
    if (!base.isDictionary())
        return;
    std::vector<std::shared_ptr<VekObject>> objects;
    for (const auto &pair : pairs)
        objects.push_back(pair.object);
    // The current state of the same objects is taken before clearing. The undo entry registered at
    // the end then reverses exactly this reset.
    const GroupSnapshot before = groupSnapshot(objects);
    m_groups.clear();
    for (const QString &id : base.keys())
        m_groups.insert(id, VekGroup::groupFromRecord(id, base.value(id), this));
    // Loops must be cut before memberships are restored, so that later walks up the parent chain
    // end.
    breakGroupCycles();
    for (const auto &pair : pairs) {
        // Objects no longer in the document are skipped.
        if (indexOfObject(pair.object.get()) < 0)
            continue;
        if (pair.groupID.isEmpty()) {
            pair.object->setGroupID(QString());
        } else {
            pair.object->setGroupID(pair.groupID);
            // If the record is missing, addMemberToGroup creates the group, so the restored ID
            // stays valid.
            addMemberToGroup(pair.object, pair.groupID);
        }
    }
    dropGroupCaches();
    registerGroupSnapshot(before);
}

void VekDocument::breakGroupCycles()
{
    // Records read from a file may name parents in a loop; the loop is cut at the group
    // where a walk up from it comes back, which then becomes a top group.
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        // The set starts with the group itself. For a→b→a, the walk from a adds b, meets a again
        // and clears a's parent. The walk from b then stops at a, which now has no parent.
        QSet<QString> seen{it.key()};
        QString parent = it.value()->parentID();
        // A parent ID naming no group ends the walk and is left as it is.
        while (!parent.isEmpty() && m_groups.contains(parent)) {
            if (seen.contains(parent)) {
                it.value()->setParentID(QString());
                break;
            }
            seen.insert(parent);
            parent = m_groups.value(parent)->parentID();
        }
    }
}

void VekDocument::addMemberToGroup(const std::shared_ptr<VekObject> &object, const QString &groupID)
{
    if (groupID.isEmpty())
        return;
    if (auto group = groupFor(groupID)) {
        group->addObjectMember(object);
        return;
    }
    // An ID with no record gets a new group under that ID, with no parent and no child groups.
    auto group = std::make_shared<VekGroup>(groupID, QString(), QStringList(), this);
    group->addObjectMember(object);
    m_groups.insert(groupID, group);
    dropGroupCaches();
}

void VekDocument::removeMemberFromGroup(const std::shared_ptr<VekObject> &object, const QString &groupID, bool needUndo)
{
    const auto group = groupFor(groupID);
    // The group is gone, so only the object's stale ID is cleared.
    if (!group) {
        object->setGroupID(QString());
        dropGroupCaches();
        return;
    }
    std::optional<GroupSnapshot> snapshot;
    if (needUndo) {
        const QString ancestor = group->ancestorID();
        // The snapshot covers the whole tree from its top ancestor, because the tidying below can
        // change the level above this group.
        snapshot = groupSnapshot(objectsOfGroup(ancestor.isEmpty() ? groupID : ancestor));
    }
    group->removeMember(object);
    const auto parent = groupFor(group->parentID());
    const auto &children = group->groupMemberIDs();
    const auto &members = group->objectMembers();
    // After removal the group is tidied. An empty group is dropped, a group of one object hands
    // that object up, and a group holding one group is replaced by that group. Only this level is
    // examined.
    if (children.isEmpty() && members.empty()) {
        if (parent)
            parent->removeMember(group);
        forgetGroup(groupID);
    } else if (children.isEmpty() && members.size() == 1) {
        // A group of one object is no group: the object moves up.
        const auto last = members.front();
        if (parent) {
            // For example, g1 holds A and B under g0. Removing A moves B into g0 and takes g1 out
            // of g0.
            group->removeMember(last);
            parent->addObjectMember(last);
            parent->removeMember(group);
        } else {
            last->setGroupID(QString());
        }
        forgetGroup(groupID);
    } else if (children.size() == 1 && members.empty() && groupFor(children.front())) {
        // A group holding one group is replaced by it.
        const auto child = groupFor(children.front());
        // The child's parent ID is cleared first. When there is a parent, the child is then handed
        // to it by ID; otherwise it stays a top group.
        child->setParentID(QString());
        if (parent) {
            parent->removeMember(group);
            parent->addGroupMember(child->groupID());
        }
        forgetGroup(groupID);
    }
    // An undo entry is registered only when needUndo was set; otherwise no snapshot exists.
    if (snapshot) {
        registerGroupSnapshot(*snapshot);
        m_undo.setActionName(localizedString(QStringLiteral("Ungroup")));
    }
}

void VekDocument::collectObjects(const QString &groupID, bool wholeTree, QSet<QString> &visited,
                                 std::vector<std::shared_ptr<VekObject>> &out) const
{
    // The visited set stops cycles in the records and repeat visits to a group. Objects come out
    // in order: the group's own members first, then each child group depth-first.
    if (visited.contains(groupID))
        return;
    visited.insert(groupID);
    const auto group = groupFor(groupID);
    if (!group)
        return;
    for (const auto &object : group->objectMembers())
        appendUnique(out, object);
    for (const QString &child : group->groupMemberIDs())
        collectObjects(child, wholeTree, visited, out);
    if (!wholeTree)
        return;
    // For a whole-tree walk, the climb to the ancestor collects the entire tree. Groups already
    // visited are skipped there.
    const QString ancestor = group->ancestorID();
    if (!ancestor.isEmpty())
        collectObjects(ancestor, wholeTree, visited, out);
}

std::vector<std::shared_ptr<VekObject>> VekDocument::objectsLowerThanGroup(const QString &groupID) const
{
    std::vector<std::shared_ptr<VekObject>> out;
    QSet<QString> visited;
    collectObjects(groupID, false, visited, out);
    return out;
}

std::vector<std::shared_ptr<VekObject>> VekDocument::objectsOfGroup(const QString &groupID) const
{
    std::vector<std::shared_ptr<VekObject>> out;
    QSet<QString> visited;
    collectObjects(groupID, true, visited, out);
    return out;
}

void VekDocument::groupObjects(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    // Fewer than two objects never form a group.
    if (objects.size() < 2)
        return;
    // Grouping objects that all lie in one tree changes nothing.
    QSet<QString> tops;
    // Any object outside every group, including one with a stale ID, forces a new group.
    bool ungrouped = false;
    for (const auto &object : objects) {
        const auto group = groupFor(object->groupID());
        if (!group) {
            ungrouped = true;
            break;
        }
        const QString ancestor = group->ancestorID();
        // The tree is named by its ancestor, or by the group itself when it has no ancestor. A in
        // g1 (ancestor g0) and B in g0 both give g0, so nothing is done.
        tops.insert(ancestor.isEmpty() ? group->groupID() : ancestor);
        if (tops.size() > 1)
            break;
    }
    if (!ungrouped && tops.size() < 2)
        return;

    const GroupSnapshot snapshot = groupSnapshot(objects);
    const QString id = newGrpID();
    auto created = std::make_shared<VekGroup>(id, QString(), QStringList(), this);
    // The new group is inserted before the loop, so groupFor can find it during the climbs below.
    m_groups.insert(id, created);
    for (const auto &object : objects) {
        const QString own = object->groupID();
        const auto group = groupFor(own);
        if (own.isEmpty()) {
            created->addObjectMember(object);
            continue;
        }
        // An object whose ID names no group is left out of the new group.
        if (!group)
            continue;
        // The object's whole tree joins the new group through its top group.
        QString top = group->groupID();
        // The climb follows parent IDs while each parent exists. The set ends the climb on a loop.
        // g2→g1→g0 gives g0.
        for (QSet<QString> seen;
             !groupFor(top)->parentID().isEmpty() && groupFor(groupFor(top)->parentID()) && !seen.contains(top);) {
            seen.insert(top);
            top = groupFor(top)->parentID();
        }
        // A climb that ends at the new group is not added as a member of itself.
        if (top != id)
            created->addGroupMember(top);
    }
    dropGroupCaches();
    registerGroupSnapshot(snapshot);
    m_undo.setActionName(localizedString(QStringLiteral("Group Objects")));
}

void VekDocument::ungroupObjects(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    if (objects.size() < 2)
        return;
    const GroupSnapshot snapshot = groupSnapshot(objects);
    QStringList tops;
    for (const auto &object : objects) {
        const auto group = groupFor(object->groupID());
        if (!group) {
            // A stale group ID is cleared so that the object ends up ungrouped like the rest.
            if (!object->groupID().isEmpty())
                object->setGroupID(QString());
            continue;
        }
        const QString ancestor = group->ancestorID();
        // The ancestor is used only when it still exists as a group; otherwise the object's own
        // group counts as the top.
        const QString top = !ancestor.isEmpty() && groupFor(ancestor) ? ancestor : group->groupID();
        if (!tops.contains(top))
            tops << top;
    }
    // Only the top groups are dissolved. Their child groups become top groups, with parent and
    // ancestor cleared, so a nested tree loses one level.
    for (const QString &id : tops) {
        const auto group = groupFor(id);
        if (!group)
            continue;
        for (const QString &child : group->groupMemberIDs())
            if (const auto childGroup = groupFor(child)) {
                childGroup->setParentID(QString());
                childGroup->setAncestorID(QString());
            }
        for (const auto &member : std::vector(group->objectMembers()))
            member->setGroupID(QString());
        // The record is removed directly. The caches are dropped once after the loop instead of
        // once per group.
        m_groups.remove(id);
    }
    dropGroupCaches();
    registerGroupSnapshot(snapshot);
    m_undo.setActionName(localizedString(QStringLiteral("Ungroup")));
}

void VekDocument::ungroupDownwards(const QString &groupID, bool looping)
{
    QSet<QString> dissolving;
    // Each call starts with an empty set, so groups dissolved by an earlier call do not block this
    // one.
    dissolveDownwards(groupID, looping, dissolving);
}

void VekDocument::dissolveDownwards(const QString &groupID, bool looping, QSet<QString> &dissolving)
{
    const auto group = groupFor(groupID);
    if (!group || dissolving.contains(groupID))
        return;
    // A group with no objects anywhere below it is simply dropped, with no undo entry.
    const auto objects = objectsLowerThanGroup(groupID);
    if (objects.empty()) {
        forgetGroup(groupID);
        return;
    }
    std::optional<GroupSnapshot> snapshot;
    // Only the outermost call takes a snapshot and turns registration off. Recursive calls pass
    // looping as true.
    if (!looping) {
        snapshot = groupSnapshot(objects);
        // The snapshot alone takes the change back: the objects' own undo of their group
        // identifiers would interleave with it and leave a wrong state to redo.
        m_undo.disableUndoRegistration();
    }
    // The group stays in the dictionary while its children dissolve, so that their objects
    // move up into it; the set ends the walk over records from a file that form a cycle.
    dissolving.insert(groupID);
    // The loop runs over a copy of the child IDs, because each recursive call removes its group
    // from this one.
    for (const QString &child : QStringList(group->groupMemberIDs()))
        dissolveDownwards(child, true, dissolving);
    const auto parent = groupFor(group->parentID());
    // Children dissolve first. With g0 ⊃ g1 ⊃ A, A first moves into g0, then out of g0 to no
    // group.
    moveObjectMembersUp(*group, parent);
    if (parent)
        parent->removeMember(group);
    m_groups.remove(groupID);
    dropGroupCaches();
    if (snapshot) {
        // Registration is turned back on before the snapshot is registered, so the snapshot entry
        // is recorded.
        m_undo.enableUndoRegistration();
        registerGroupSnapshot(*snapshot);
        m_undo.setActionName(localizedString(QStringLiteral("Ungroup")));
    }
}

void VekDocument::ungroupLocally(const QString &groupID)
{
    // Unlike dissolveDownwards, this removes only the one level of the named group.
    const auto group = groupFor(groupID);
    if (!group)
        return;
    const QString ancestor = group->ancestorID();
    const auto tree = objectsOfGroup(ancestor.isEmpty() ? groupID : ancestor);
    std::optional<GroupSnapshot> snapshot;
    // An empty tree registers no snapshot.
    if (!tree.empty())
        snapshot = groupSnapshot(tree);
    const auto parent = groupFor(group->parentID());
    moveObjectMembersUp(*group, parent);
    // Child groups are re-hung under the parent. With no parent, they become top groups.
    for (const QString &child : QStringList(group->groupMemberIDs()))
        if (const auto childGroup = groupFor(child)) {
            childGroup->setParentID(QString());
            if (parent)
                parent->addGroupMember(child);
        }
    if (parent)
        parent->removeMember(group);
    forgetGroup(groupID);
    if (snapshot)
        registerGroupSnapshot(*snapshot);
    m_undo.setActionName(localizedString(QStringLiteral("Ungroup")));
}

QStringList VekDocument::groupTopNodes() const
{
    // A top group is one whose parent ID is empty. A group with a dangling parent ID is not
    // counted.
    if (!m_groupTopNodes) {
        QStringList tops;
        for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
            if (it.value()->parentID().isEmpty())
                tops << it.key();
        m_groupTopNodes = tops;
    }
    return *m_groupTopNodes;
}

QStringList VekDocument::groupTopNodesSorted() const
{
    if (!m_groupTopNodesSorted) {
        const QStringList tops = groupTopNodes();
        QStringList sorted;
        // Tops are ordered by the first object in m_objects whose own group ID is the top. Tops
        // with no direct object follow, in groupTopNodes order. Objects x in g1 and then y in g0
        // give g1, g0.
        if (tops.size() > 1) {
            for (const auto &object : m_objects)
                if (tops.contains(object->groupID()) && !sorted.contains(object->groupID()))
                    sorted << object->groupID();
            for (const QString &top : tops)
                if (!sorted.contains(top))
                    sorted << top;
        } else {
            sorted = tops;
        }
        m_groupTopNodesSorted = sorted;
    }
    return *m_groupTopNodesSorted;
}

std::vector<std::shared_ptr<VekObject>>
VekDocument::objectsOnePerGroupOutOf(const std::vector<std::shared_ptr<VekObject>> &objects) const
{
    // A copy of the top list; each top is used up once an object stands for it.
    QStringList remaining = groupTopNodes();
    // With fewer than two objects, or no groups at all, the input comes back unchanged.
    if (objects.size() < 2 || remaining.isEmpty())
        return objects;
    std::vector<std::shared_ptr<VekObject>> result, covered;
    for (const auto &object : objects) {
        if (std::find(result.begin(), result.end(), object) != result.end()
            || std::find(covered.begin(), covered.end(), object) != covered.end())
            continue;
        const auto group = groupFor(object->groupID());
        if (!group) {
            result.push_back(object);
            continue;
        }
        // The key is the ancestor, then the parent, then the group's own ID.
        QString top = group->ancestorID();
        if (top.isEmpty())
            top = group->parentID();
        if (top.isEmpty())
            top = group->groupID();
        // A key that is not a remaining top, either already used or not a top group, drops the
        // object.
        if (!remaining.contains(top))
            continue;
        // Every object below the key is marked as covered, so later objects of the same tree are
        // skipped. A and B in g0 plus ungrouped C give A and C.
        for (const auto &member : objectsLowerThanGroup(top))
            covered.push_back(member);
        result.push_back(object);
        remaining.removeAll(top);
    }
    return result;
}
