// The document's object list: insertion, removal, moves and reordering with undo, and the
// queries over lists of objects.
#include "document/vek_document.h"

#include "model/services/canvas_services.h"
#include "model/text_wrap_objects.h"
#include "model/vek_group.h"
#include "model/vek_obj_text.h"
#include "model/vek_object.h"
#include "model/vek_object_exclusion.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// An exclusive object joined or left the list, or changed in a batch: the text boxes it
// stands over (or stood over) flow anew.
void announceExclusionChange(const VekDocument &document, const VekObject &object)
{
    if (document.hasWindow() && object.isExclusive())
        NotificationCenter::defaultCenter().postNotificationName(VekObjectExclusionDidChangeNotification, &object);
}

}   // namespace

// A lookup right after a change of the list searches it, as a run of insertions asks once
// between two changes; once several lookups have searched the same list (work over many of
// its objects) a table answers the rest at once.
std::shared_ptr<const TextWrapObjects> VekDocument::textWrapObjects() const
{
    const std::lock_guard lock(m_textWrapMutex);
    const std::pair generations{m_objects.generation(), VekObject::exclusionGeneration()};
    if (!m_textWrap || m_textWrapGenerations != generations) {
        m_textWrap = std::make_shared<const TextWrapObjects>(m_objects.all());
        m_textWrapGenerations = generations;
    }
    return m_textWrap;
}

int VekDocument::indexOfObject(const VekObject *object) const
{
    constexpr int SearchesBeforeTable = 4;
    if (m_objectIndexGeneration != m_objects.generation()) {
        if (m_searchedGeneration != m_objects.generation()) {
            m_searchedGeneration = m_objects.generation();
            m_searchesOfList = 0;
        }
        if (++m_searchesOfList <= SearchesBeforeTable) {
            for (size_t i = 0; i < m_objects.size(); ++i)
                if (m_objects[i].get() == object)
                    return int(i);
            return -1;
        }
        m_objectIndex.clear();
        m_objectIndex.reserve(m_objects.size());
        for (size_t i = 0; i < m_objects.size(); ++i)
            m_objectIndex.emplace(m_objects[i].get(), int(i));
        m_objectIndexGeneration = m_objects.generation();
    }
    const auto it = m_objectIndex.find(object);
    return it == m_objectIndex.end() ? -1 : it->second;
}

void VekDocument::insertObject(const std::shared_ptr<VekObject> &object, int index, bool ignoreGroup)
{
    // An object is in the list at most once; only an object of this document can be in it
    // already, so new objects are inserted without searching the list.
    if (!object || (object->document() == this && indexOfObject(object.get()) >= 0))
        return;
    index = std::clamp(index, 0, int(m_objects.size()));
    m_undo.registerUndoWithTarget(this, [this, index, ignoreGroup] { removeObjectAtIndex(index, ignoreGroup); });
    object->setDocument(this, false);
    if (!object->groupID().isEmpty()) {
        if (ignoreGroup)
            object->clearGroupID();
        else
            addMemberToGroup(object, object->groupID());
    }
    m_objects.insert(size_t(index), object);
    invalidateObject(*object);
    announceExclusionChange(*this, *object);
    // A box put into a chain takes its part of the chain's text.
    if (linkedTextBoxInFrontOf(*object))
        static_cast<VekObjText &>(*object).controlConnection();
}

std::shared_ptr<VekObjText> VekDocument::linkedTextBoxInFrontOf(const VekObject &object) const
{
    // Only what the user does in a window: documents being read or built are flowed as
    // they stand, and undo and redo put back the texts the flow changed.
    const auto *text = dynamic_cast<const VekObjText *>(&object);
    if (!text || !hasWindow() || m_undo.isUndoing() || m_undo.isRedoing())
        return nullptr;
    return text->preceedingConnectedTextObject();
}

void VekDocument::removeObjectAtIndex(int index, bool ignoreGroup)
{
    if (index < 0 || index >= int(m_objects.size()))
        return;
    const std::shared_ptr<VekObject> object = m_objects[size_t(index)];
    // Leaving its group may dissolve or collapse groups above it: a snapshot of the tree
    // comes back when the removal is undone, so the object and its neighbours regain the
    // groups they had.
    const QString groupID = object->groupID();
    if (!groupID.isEmpty()) {
        std::vector<std::shared_ptr<VekObject>> tree = objectsOfGroup(groupID);
        if (std::find(tree.begin(), tree.end(), object) == tree.end())
            tree.push_back(object);
        const GroupSnapshot snapshot = groupSnapshot(tree);
        removeMemberFromGroup(object, groupID, false);
        registerGroupSnapshot(snapshot);
    }
    // A box taken out of a chain: the box in front now flows into the one behind it.
    const auto front = linkedTextBoxInFrontOf(*object);
    m_objects.erase(size_t(index));
    invalidateObject(*object);
    announceExclusionChange(*this, *object);
    m_undo.registerUndoWithTarget(this,
                                  [this, object, index, ignoreGroup] { insertObject(object, index, ignoreGroup); });
    if (front)
        front->controlConnection();
}

void VekDocument::removeObject(const std::shared_ptr<VekObject> &object)
{
    const int index = indexOfObject(object.get());
    if (index >= 0)
        removeObjectAtIndex(index, false);
}

void VekDocument::setObjects(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    for (int i = int(m_objects.size()) - 1; i >= 0; --i)
        removeObjectAtIndex(i, false);
    // Each goes to the end: inserting at the front would move the whole list every time.
    for (const auto &object : objects)
        insertObject(object, int(m_objects.size()), false);
    if (m_vekView)
        m_vekView->selectObjectExclusively(nullptr);
}

namespace {

using ObjectList = std::vector<std::shared_ptr<VekObject>>;

// The clip shape directly behind the object at `index`, or null.
const VekObject *clipBehind(const ObjectList &list, size_t index)
{
    return index + 1 < list.size() && isClip(list[index + 1]->clipType()) ? list[index + 1].get() : nullptr;
}

// The next text box behind the one at `index` (where a linked box flows on), and the text
// box before it: the two ends of its links in the chain.
std::pair<const VekObject *, const VekObject *> textNeighbours(const ObjectList &list, size_t index)
{
    const VekObject *next = nullptr, *previous = nullptr;
    for (size_t i = index + 1; i < list.size() && !next; ++i)
        if (dynamic_cast<const VekObjText *>(list[i].get()))
            next = list[i].get();
    for (size_t i = index; i > 0 && !previous; --i)
        if (dynamic_cast<const VekObjText *>(list[i - 1].get()))
            previous = list[i - 1].get();
    return {next, previous};
}

// After a reordering from `before` to `now`: an object that gained or lost the clip shape
// behind it is clipped anew, and linked text boxes whose chain changed flow again.
void refreshStackingDependents(const ObjectList &now, const ObjectList &before)
{
    std::unordered_map<const VekObject *, size_t> oldIndex;
    for (size_t i = 0; i < before.size(); ++i)
        oldIndex.emplace(before[i].get(), i);
    // Taken first: flowing a chain may change the objects' texts, never the list.
    std::vector<std::shared_ptr<VekObject>> clipChanged;
    std::vector<std::shared_ptr<VekObjText>> chainChanged;
    for (size_t i = 0; i < now.size(); ++i) {
        const size_t was = oldIndex.at(now[i].get());
        if (clipBehind(now, i) != clipBehind(before, was))
            clipChanged.push_back(now[i]);
        else if (auto text = std::dynamic_pointer_cast<VekObjText>(now[i]);
                 text && textNeighbours(now, i) != textNeighbours(before, was))
            chainChanged.push_back(text);
    }
    for (const auto &object : clipChanged)
        object->clipDidChange();
    for (const auto &text : chainChanged)
        text->controlConnection();
}

}   // namespace

void VekDocument::setObjectsAsItIs(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    // Sorting must never drop or add an object: the new order holds exactly the same ones.
    if (objects.size() != m_objects.size())
        return;
    std::unordered_set<const VekObject *> present;
    for (const auto &object : m_objects)
        present.insert(object.get());
    for (const auto &object : objects)
        if (!present.erase(object.get()))
            return;
    const std::vector<std::shared_ptr<VekObject>> before = m_objects.all();
    m_undo.registerUndoWithTarget(this, [this, before] { setObjectsAsItIs(before); });
    m_undo.setActionName(localizedString(QStringLiteral("Sort")));
    m_objects.assign(objects);
    for (const auto &group : std::as_const(m_groups))
        group->objectOrderChanged();
    // What hangs on the order follows, in the same undo step.
    refreshStackingDependents(m_objects.all(), before);
    if (m_vekView)
        m_vekView->setNeedsDisplayInRect(m_vekView->bounds());
}

void VekDocument::beginChangeBatch()
{
    static std::atomic<quint64> lastMark{0};
    if (m_changeBatchDepth++ == 0)
        m_changeBatchMark = ++lastMark;
}

bool VekDocument::changedTogether(const VekObject *object) const
{
    return object && m_changeBatchMark != 0 && object->changeBatchMark() == m_changeBatchMark;
}

namespace {
// Past this many changed objects in a batch the view redraws all it shows: their areas
// before the change are not worth working out one by one.
constexpr size_t ManyChangedAreas = 256;
}   // namespace

void VekDocument::collectChange(const VekObject &object)
{
    if (object.changeBatchMark() == m_changeBatchMark)
        return;
    object.setChangeBatchMark(m_changeBatchMark);
    m_batchedObjects.push_back(object.weak_from_this());
    if (m_batchedAreas.size() < ManyChangedAreas)
        m_batchedAreas.push_back(object.boundsToRedraw());
}

void VekDocument::endChangeBatch()
{
    if (m_changeBatchDepth == 0 || --m_changeBatchDepth > 0)
        return;
    const std::vector<std::weak_ptr<const VekObject>> changed = std::exchange(m_batchedObjects, {});
    const std::vector<Rect> areas = std::exchange(m_batchedAreas, {});
    if (changed.empty()) {
        m_changeBatchMark = 0;
        return;
    }
    if (hasWindow()) {
        if (areas.size() < changed.size())
            m_vekView->display();
        else
            for (const Rect &area : areas)
                m_vekView->setNeedsDisplayInRect(insetRect(area, -5, -5));
        for (const auto &weak : changed)
            if (const auto object = weak.lock())
                m_vekView->invalidateObject(*object);
    }
    NotificationCenter::defaultCenter().postNotificationName(VekObjectsDidChangeNotification,
                                                             static_cast<const DocumentServices *>(this));
    // Text boxes know the objects they were cut around; one that moved over them they learn
    // of here.
    for (const auto &weak : changed)
        if (const auto object = weak.lock())
            announceExclusionChange(*this, *object);
    m_changeBatchMark = 0;
}

void VekDocument::invalidateObject(const VekObject &object)
{
    if (hasWindow())
        m_vekView->invalidateObject(object);
}

void VekDocument::vekViewNeedsDisplayInRect(const Rect &r)
{
    if (hasWindow())
        m_vekView->setNeedsDisplayInRect(r);
}

std::vector<std::shared_ptr<VekObject>> VekDocument::objectsOnPage(int page, const Rect &rect) const
{
    std::vector<std::shared_ptr<VekObject>> onPage;
    for (const auto &object : m_objects)
        if (object->shouldDrawOnPage(page, rect))
            onPage.push_back(object);
    return onPage;
}

int VekDocument::objectIsIncludedIn(const VekObject *object, const std::vector<int> &pages) const
{
    if (!object || pages.empty() || object->repeats())
        return 0;
    const float height = const_cast<VekDocument *>(this)->drawAreaSizePerPage().height;
    for (int page : pages) {
        const Rect pageRect = m_vekView ? m_vekView->rectForPage(page)
                                        : Rect(0, float(page - 1) * height,
                                               const_cast<VekDocument *>(this)->drawAreaSizePerPage().width, height);
        if (intersectsRect(pageRect, object->bounds()))
            return page;
    }
    return -1;
}

Rect VekDocument::boundsForObjects(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    Rect bounds;
    bool first = true;
    for (const auto &object : objects) {
        Rect b = object->bounds();
        b.size.width = std::max(b.size.width, 0.1f);
        b.size.height = std::max(b.size.height, 0.1f);
        bounds = first ? b : unionRect(bounds, b);
        first = false;
    }
    return bounds;
}
