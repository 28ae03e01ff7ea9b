// VekGroup: membership, the cycle guard, the ancestor walk and the undoable note of a group node.
#include "model/vek_group.h"

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/vek_object.h"
#include "platform/foundation/undo_manager.h"

#include <QSet>

#include <algorithm>

// An empty parent is stored as a null string. Duplicate child identifiers keep their first place.
// Children given here skip the cycle check that addGroupMember runs.
VekGroup::VekGroup(const QString &name, const QString &parent, const QStringList &members, DocumentServices *document)
    : m_groupID(name), m_parentID(parent.isEmpty() ? QString() : parent), m_document(document)
{
    for (const QString &member : members)
        if (!m_grpmembers.contains(member))
            m_grpmembers.append(member);
}

std::shared_ptr<VekGroup> VekGroup::groupFromRecord(const QString &name, const PropertyList &record,
                                                    DocumentServices *document)
{
    QStringList members;
    // Only non-empty strings in the members value are kept; any other element is skipped.
    for (const PropertyList &member : record.value(GroupMembersKey).elements())
        if (member.isString() && !member.stringValue().isEmpty())
            members.append(member.stringValue());
    auto group = std::make_shared<VekGroup>(name, record.value(GroupParentIDKey).stringValue(), members, document);
    const PropertyList note = record.value(GroupNoteKey);
    // The note is set only from a string; setNote from a null note registers no undo.
    if (note.isString())
        group->setNote(note.stringValue());
    return group;
}

PropertyList VekGroup::groupRecord() const
{
    PropertyList record = PropertyList::dictionary();
    // parentID turns a null parent into "", so the key is written for every group.
    record.insert(GroupParentIDKey, PropertyList(parentID()));
    record.insert(GroupMembersKey, PropertyList::fromStringList(m_grpmembers));
    if (!m_note.isNull())
        record.insert(GroupNoteKey, PropertyList(m_note));
    return record;
}

QString VekGroup::parentID() const
{
    return m_parentID.isNull() ? QStringLiteral("") : m_parentID;
}

std::shared_ptr<VekGroup> VekGroup::lookUp(const QString &groupID) const
{
    // A null document or an empty identifier gives null without asking the document.
    if (!m_document || groupID.isEmpty())
        return nullptr;
    return m_document->groupFor(groupID);
}

void VekGroup::addObjectMember(const std::shared_ptr<VekObject> &object)
{
    if (!object)
        return;
    // The object is stamped even when it is already a member, and the sorted cache is dropped
    // either way.
    object->setGroupID(m_groupID);
    if (std::find(m_objmembers.begin(), m_objmembers.end(), object) == m_objmembers.end())
        m_objmembers.push_back(object);
    m_sortedObjMembers.reset();
}

bool VekGroup::attachGroup(const std::shared_ptr<VekGroup> &group)
{
    // noMemberAncestors runs on the candidate with its own parent, so a candidate whose parent
    // chain passes one of its children or loops is refused.
    if (group.get() == this || (!group->isTopGroup() && !group->noMemberAncestors(group->m_parentID)))
        return false;
    // Attaching one of this group's own parents below it would close a loop.
    QSet<const VekGroup *> passed{this};
    // Walks up from this group's parent; passed ends the walk at a repeat. With g2 -> g1 -> g0,
    // attaching g0 below g2 meets g0 among the parents and fails.
    for (auto parent = lookUp(m_parentID); parent && !passed.contains(parent.get());
         parent = lookUp(parent->m_parentID)) {
        if (parent == group)
            return false;
        passed.insert(parent.get());
    }
    return true;
}

void VekGroup::addGroupMember(const QString &groupID)
{
    if (m_grpmembers.contains(groupID))
        return;
    const auto group = lookUp(groupID);
    // An identifier that names no group is added without either check.
    if (group && !attachGroup(group))
        return;
    m_grpmembers.append(groupID);
    if (group)
        group->setAncestorID(m_groupID);
}

void VekGroup::removeMember(const std::shared_ptr<VekGroup> &group)
{
    // Only the identifier goes; the child keeps its parent and ancestor identifiers.
    if (group)
        m_grpmembers.removeAll(group->m_groupID);
}

void VekGroup::removeMember(const std::shared_ptr<VekObject> &object)
{
    if (!object)
        return;
    // Erase-remove drops every copy of the pointer. The group identifier is cleared even when the
    // object was not a member.
    m_objmembers.erase(std::remove(m_objmembers.begin(), m_objmembers.end(), object), m_objmembers.end());
    object->setGroupID(QString());
    m_sortedObjMembers.reset();
}

bool VekGroup::noMemberAncestors(const QString &ancestorID) const
{
    QSet<const VekGroup *> passed;
    for (auto group = lookUp(ancestorID); group; group = lookUp(group->m_parentID)) {
        // A chain that comes back to a group it passed is damaged: refuse rather than loop.
        if (passed.contains(group.get()))
            return false;
        passed.insert(group.get());
        if (m_grpmembers.contains(group->m_groupID))
            return false;
    }
    return true;
}

void VekGroup::setAncestorID(const QString &ancestorID)
{
    // hadAncestor is read before the reset, because a null argument clears the parent only when no
    // ancestor was recorded.
    const bool hadAncestor = !m_ancestorID.isNull();
    m_ancestorID = QString();
    if (!ancestorID.isNull()) {
        if (m_parentID.isEmpty())
            m_parentID = ancestorID;
        else if (m_parentID != ancestorID)
            m_ancestorID = ancestorID;
    } else if (!hadAncestor && m_parentID.size() > 1) {
        m_parentID = QString();
    }
}

QString VekGroup::ancestorID() const
{
    QString found;
    QSet<const VekGroup *> passed{this};
    // From g2 (parent g1, whose parent is top group g0), found becomes g1, then g0, and g0 being
    // top returns "g0". A recorded ancestor met on the way is returned at once.
    for (const VekGroup *node = this;;) {
        if (node->isTopGroup())
            return found;
        if (!node->m_ancestorID.isNull())
            return node->m_ancestorID;
        const auto parent = lookUp(node->m_parentID);
        // When a parent identifier names no group, the last group reached is returned. This is
        // null on the first step.
        if (!parent)
            return found;
        // Parents that loop have no top group.
        if (passed.contains(parent.get()))
            return QString();
        passed.insert(parent.get());
        found = parent->m_groupID;
        node = parent.get();
    }
}

std::optional<std::vector<std::shared_ptr<VekObject>>> VekGroup::sortedObjMembers()
{
    // The cache lasts until addObjectMember, removeMember or objectOrderChanged resets it. An
    // absent result is not cached, so the canvas is asked again next time.
    if (m_sortedObjMembers)
        return m_sortedObjMembers;
    CanvasServices *view = m_document ? m_document->vekView() : nullptr;
    if (m_objmembers.empty() || !view)
        return std::nullopt;
    m_sortedObjMembers = view->sortObjectsInOrder(m_objmembers);
    return m_sortedObjMembers;
}

std::vector<VekGroup::Member> VekGroup::allMembers()
{
    // Each identifier becomes the QString alternative of Member.
    std::vector<Member> members(m_grpmembers.begin(), m_grpmembers.end());
    if (const auto sorted = sortedObjMembers())
        members.insert(members.end(), sorted->begin(), sorted->end());
    return members;
}

void VekGroup::setNote(const QString &note)
{
    // The same text returns early. Null to null does not return, and simply stores null again.
    if (!m_note.isNull() && !note.isNull() && note == m_note)
        return;
    // Only replacing an existing note is undoable; the first note registers nothing.
    if (!m_note.isNull() && m_document) {
        if (UndoManager *undo = m_document->undoManager()) {
            // The closure keeps the node alive, as the undo manager keeps every target.
            undo->registerUndoWithTarget(this, [self = shared_from_this(), old = m_note] { self->setNote(old); });
        }
    }
    m_note = note;
}
