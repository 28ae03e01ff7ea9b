// Stacking-order sorts and the objects table's column sort.
#include "canvas/stacking_order.h"

#include "canvas/text_chains.h"
#include "document/vek_document.h"
#include "model/vek_object.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

using Objects = std::vector<std::shared_ptr<VekObject>>;

QHash<const VekObject *, int> stackingIndexes(const VekDocument &document)
{
    QHash<const VekObject *, int> indexes;
    const Objects &list = document.objects();
    indexes.reserve(int(list.size()));
    for (int i = 0; i < int(list.size()); ++i)
        indexes.insert(list[size_t(i)].get(), i);
    return indexes;
}

// Each displayed object, or for a grouped one every object of its group's whole tree in
// stacking order; every object once.
Objects expandedToGroupTrees(const VekDocument &document, const Objects &sorted)
{
    Objects expanded;
    QSet<const VekObject *> taken;
    for (const auto &object : sorted) {
        Objects members;
        // Only an ID naming a group the document knows is expanded. An empty ID, an unknown group
        // or a group with no objects falls back to the object alone.
        if (!object->groupID().isEmpty() && document.groupFor(object->groupID()))
            members = sortObjectsInOrder(document, document.objectsOfGroup(object->groupID()));
        if (members.empty())
            members = {object};
        for (const auto &member : members) {
            // Several displayed rows of one group add its tree once, at the first of those rows,
            // because later rows find its members already taken.
            if (!taken.contains(member.get())) {
                taken.insert(member.get());
                expanded.push_back(member);
            }
        }
    }
    return expanded;
}

// The document's list with `block` taken out and put back as one block where the front-most
// of its objects stood.
Objects listWithBlockInPlace(const VekDocument &document, const Objects &block)
{
    // Ranks the block by stacking position. For example, with the list A,B,C,D,E and the block
    // D,B, the lowest index is 1 (B). Taking D and B out leaves A,C,E, and inserting at 1 gives
    // A,D,B,C,E.
    const auto indexes = stackingIndexes(document);
    QSet<const VekObject *> inBlock;
    // Starts above every index, so the lowest index among the block's objects wins. A block object
    // missing from the document leaves the position as it is, through value's default.
    int position = std::numeric_limits<int>::max();
    for (const auto &object : block) {
        inBlock.insert(object.get());
        position = std::min(position, indexes.value(object.get(), position));
    }
    Objects list;
    for (const auto &object : document.objects()) {
        if (!inBlock.contains(object.get()))
            list.push_back(object);
    }
    // Every object in front of the front-most block object stays, so the position is never
    // beyond the shortened list.
    position = std::min(position, int(list.size()));
    list.insert(list.begin() + position, block.begin(), block.end());
    return list;
}

// True only when the list holds exactly the document's objects, each once. A list that is too
// short, too long, holds a foreign object or repeats one fails.
bool isPermutationOfList(const VekDocument &document, const Objects &list)
{
    if (list.size() != document.objects().size())
        return false;
    const auto indexes = stackingIndexes(document);
    QSet<const VekObject *> seen;
    for (const auto &object : list) {
        if (!indexes.contains(object.get()) || seen.contains(object.get()))
            return false;
        seen.insert(object.get());
    }
    return true;
}

// Any key other than the first three gives the width, so callers must check the key first, as
// objectSortsBefore does.
float sortValue(const VekObject &object, const QString &key)
{
    const Rect bounds = object.bounds();
    if (key == QLatin1String("tcPosY"))
        return bounds.origin.y;
    if (key == QLatin1String("tcPosX"))
        return bounds.origin.x;
    if (key == QLatin1String("tcSzH"))
        return bounds.size.height;
    return bounds.size.width;
}

}   // namespace

Objects sortObjectsInOrder(const VekDocument &document, const Objects &objects)
{
    const auto indexes = stackingIndexes(document);
    // Objects outside the document all rank at the int maximum, so the stable sort keeps them last
    // in their given order.
    const int missing = std::numeric_limits<int>::max();
    Objects sorted = objects;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto &a, const auto &b) {
        return indexes.value(a.get(), missing) < indexes.value(b.get(), missing);
    });
    return sorted;
}

bool objectSortsBefore(const VekObject &a, const VekObject &b, const QString &key)
{
    if (key == QLatin1String("tcNote"))
        return a.note() < b.note();
    if (key == QLatin1String("tcPosY") || key == QLatin1String("tcPosX") || key == QLatin1String("tcSzH")
        || key == QLatin1String("tcSzW"))
        return sortValue(a, key) < sortValue(b, key);
    // Returning false for every pair makes the stable sort leave the rows in their order.
    return false;
}

void sortObjectsByKey(Objects &objects, const QString &key)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [&key](const auto &a, const auto &b) { return objectSortsBefore(*a, *b, key); });
}

bool sortObjectsWithKey(VekDocument &document, const QString &key, const Objects &displayed, ObjectsTableOption option)
{
    // With no rows there is nothing to sort, and the document is left unchanged.
    if (displayed.empty())
        return false;
    Objects sorted = displayed;
    sortObjectsByKey(sorted, key);
    // Without any group top nodes, no group tree can be expanded, so the sorted rows are used
    // directly.
    const bool hasGroups = !document.groupTopNodes().isEmpty();

    Objects list;
    switch (option) {
    case ObjectsTableOption::CurrentPage: list = listWithBlockInPlace(document, sorted); break;
    case ObjectsTableOption::CurrentPageOnePerGroup:
        list = listWithBlockInPlace(document, hasGroups ? expandedToGroupTrees(document, sorted) : sorted);
        break;
    case ObjectsTableOption::OnePerGroup: list = hasGroups ? expandedToGroupTrees(document, sorted) : sorted; break;
    // Takes the sorted rows as the whole new list. This passes the check below only when they are
    // every object of the document.
    default: list = sorted; break;
    }
    // Refuses any list that would lose or repeat an object before the document is touched.
    if (!isPermutationOfList(document, list))
        return false;
    // The result is true here even when keeping the chains leaves the order as it was.
    reorderKeepingTextChains(document, list);
    return true;
}
