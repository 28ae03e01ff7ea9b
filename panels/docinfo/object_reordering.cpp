// Moving blocks of objects in the stacking order.
#include "panels/docinfo/object_reordering.h"

#include "canvas/text_chains.h"
#include "document/vek_document.h"
#include "model/vek_group.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"

#include <algorithm>

// Looks up the object's group and returns the first ID, among its ancestor, its parent and its
// own, that the document can find as a group. An ancestor or parent ID that names no group is
// passed over. The result is empty only when the document has no group for the object's group ID.
QString topGroupOf(const VekDocument &document, const VekObject &object)
{
    const std::shared_ptr<VekGroup> group = document.groupFor(object.groupID());
    if (!group)
        return QString();
    const QString ancestor = group->ancestorID();
    if (!ancestor.isEmpty() && document.groupFor(ancestor))
        return ancestor;
    const QString parent = group->parentID();
    if (!parent.isEmpty() && document.groupFor(parent))
        return parent;
    return group->groupID();
}

namespace {

// False when the order, its text chains kept, stays as it was.
bool applyOrder(VekDocument &document, const ObjectList &order)
{
    // When the chain-keeping reorder refuses or changes nothing, no undo name is set and the
    // caller reports that nothing moved.
    if (!reorderKeepingTextChains(document, order))
        return false;
    // The undo step is named only after the reorder went through, so a refused move leaves no
    // "Reorder" entry.
    document.undoManager()->setActionName(localizedString(QStringLiteral("Reorder")));
    return true;
}

bool contains(const ObjectList &list, const std::shared_ptr<VekObject> &object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

}   // namespace

bool moveObjects(VekDocument &document, ObjectList moving, ObjectsTableOption option, bool towardsFront,
                 const std::shared_ptr<VekObject> &anchor)
{
    if (moving.empty())
        return false;
    // In the one-row-per-group views, each moving object is replaced by every object under its top
    // group, without duplicates. For example, moving [a] where a's top group holds a, b and c
    // gives [a, b, c], so the whole group moves as its single row suggests.
    if (option == ObjectsTableOption::OnePerGroup || option == ObjectsTableOption::CurrentPageOnePerGroup) {
        ObjectList whole;
        for (const auto &object : moving) {
            const QString top = topGroupOf(document, *object);
            for (const auto &member : top.isEmpty() ? ObjectList{object} : document.objectsLowerThanGroup(top))
                if (!contains(whole, member))
                    whole.push_back(member);
        }
        moving = whole;
    }
    const ObjectList &all = document.objects();
    // The block is put in document order, and objects the document no longer holds are dropped. If
    // nothing is left, or the block covers every object, there is nowhere to move it.
    ObjectList block = sortObjectsInOrder(document, moving);
    std::erase_if(block, [&all](const auto &o) { return !contains(all, o); });
    if (block.empty() || all.size() <= block.size())
        return false;
    // `order` is the document without the block, with the remaining objects in their relative
    // order. The block is inserted into it as one piece at `at`.
    ObjectList order;
    for (const auto &object : all)
        if (!contains(block, object))
            order.push_back(object);

    int at = 0;
    // The block lands in front of the anchor when moving towards the front, and behind it
    // otherwise. For example, with order [p, q, r] and anchor q, `at` is 1 towards the front and 2
    // towards the back. An anchor that is itself in the block is not found, so nothing moves.
    if (anchor) {
        const auto found = std::find(order.begin(), order.end(), anchor);
        if (found == order.end())
            return false;
        at = int(found - order.begin()) + (towardsFront ? 0 : 1);
    } else {
        // The neighbour is the object just in front of the block's first member or just behind its
        // last. For example, a block at indexes 3 to 4 moving towards the front passes index 2,
        // while a block at index 0 gets -1 and stays put.
        const int first = document.indexOfObject(block.front().get());
        const int last = document.indexOfObject(block.back().get());
        const int neighbourIndex = towardsFront ? first - 1 : last + 1;
        if (neighbourIndex < 0 || neighbourIndex >= int(all.size()))
            return false;
        const std::shared_ptr<VekObject> neighbour = all[size_t(neighbourIndex)];
        std::shared_ptr<VekObject> passed = neighbour;
        // A grouped neighbour is passed as a whole top-level group: the block goes before that
        // group's first member when moving towards the front, and after its last member otherwise.
        if (const QString top = topGroupOf(document, *neighbour); !top.isEmpty()) {
            const ObjectList members = sortObjectsInOrder(document, document.objectsLowerThanGroup(top));
            if (!members.empty())
                passed = towardsFront ? members.front() : members.back();
        }
        at = int(std::find(order.begin(), order.end(), passed) - order.begin()) + (towardsFront ? 0 : 1);
    }
    // Keeps the insertion point within 0 to order.size(). For example, when `passed` is not in
    // `order`, moving away from the front gives size + 1, which is clamped to size, so the block
    // is appended at the back.
    at = std::clamp(at, 0, int(order.size()));
    order.insert(order.begin() + at, block.begin(), block.end());
    return applyOrder(document, order);
}

// Swaps the object with the adjacent entry of the object list. Both must carry the same non-empty
// group ID. An object that is not in the document has index -1 and is refused.
bool moveWithinGroup(VekDocument &document, const std::shared_ptr<VekObject> &object, bool towardsFront)
{
    const ObjectList &all = document.objects();
    const int index = document.indexOfObject(object.get());
    const int other = towardsFront ? index - 1 : index + 1;
    if (index < 0 || other < 0 || other >= int(all.size()) || object->groupID().isEmpty()
        || all[size_t(other)]->groupID() != object->groupID())
        return false;
    ObjectList order = all;
    std::swap(order[size_t(index)], order[size_t(other)]);
    return applyOrder(document, order);
}
