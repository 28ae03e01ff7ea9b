// Linking text boxes on the user's request, and the links the canvas shows.
#include "canvas/text_chains.h"

#include "document/vek_document.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/undo_manager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

using ObjectList = std::vector<std::shared_ptr<VekObject>>;

const char *const LinkStepName = "Link Text Boxes";

LinkOutcome refused(const char *message)
{
    return {LinkOutcome::Refused, localizedString(QString::fromLatin1(message))};
}

// Whether a chain's text may flow into `into`: always when it holds no text of its own.
LinkOutcome mayFlowInto(const VekObjText &into, const JoinTextQuestion &askToJoin)
{
    if (!into.holdsText())
        return {LinkOutcome::Linked, {}};
    if (!askToJoin)
        return refused("The next text box holds text of its own; it was not linked.");
    return askToJoin(into) ? LinkOutcome{LinkOutcome::Linked, {}} : LinkOutcome{LinkOutcome::Declined, {}};
}

// Whether the object at `index` has a clip shape directly behind it (which shapes it).
bool hasClipBehind(const ObjectList &order, size_t index)
{
    return index + 1 < order.size() && isClip(order[index + 1]->clipType());
}

// The stacking order with `target`, and the clip shape behind it, directly behind `source`
// and the clip shape behind that.
ObjectList orderWithTargetBehind(const ObjectList &objects, const VekObject &source, const VekObject &target)
{
    const auto indexIn = [](const ObjectList &list, const VekObject &object) {
        return size_t(std::find_if(list.begin(), list.end(), [&](const auto &o) { return o.get() == &object; })
                      - list.begin());
    };
    ObjectList order = objects;
    const size_t targetIndex = indexIn(order, target);
    ObjectList moving{order[targetIndex]};
    if (hasClipBehind(order, targetIndex) && order[targetIndex + 1].get() != &source)
        moving.push_back(order[targetIndex + 1]);
    order.erase(order.begin() + std::ptrdiff_t(targetIndex),
                order.begin() + std::ptrdiff_t(targetIndex + moving.size()));
    size_t at = indexIn(order, source) + 1;
    if (hasClipBehind(order, at - 1))
        ++at;
    order.insert(order.begin() + std::ptrdiff_t(at), moving.begin(), moving.end());
    return order;
}

void nameLinkStep(VekDocument &document)
{
    document.undoManager()->setActionName(localizedString(QString::fromLatin1(LinkStepName)));
}

}   // namespace

std::vector<std::shared_ptr<VekObjText>> textChainOf(const std::shared_ptr<VekObjText> &box)
{
    // Chains run towards the back of the stacking order, so neither walk comes round.
    std::shared_ptr<VekObjText> first = box;
    while (auto previous = first->preceedingConnectedTextObject())
        first = previous;
    std::vector<std::shared_ptr<VekObjText>> chain{first};
    while (auto next = chain.back()->connectedTextObject())
        chain.push_back(next);
    return chain;
}

ObjectList withWholeTextChains(const ObjectList &objects)
{
    ObjectList all;
    std::unordered_set<const VekObject *> taken;
    for (const auto &object : objects) {
        const auto box = std::dynamic_pointer_cast<VekObjText>(object);
        if (!box || !box->isInChain()) {
            if (taken.insert(object.get()).second)
                all.push_back(object);
            continue;
        }
        for (const auto &member : textChainOf(box))
            if (taken.insert(member.get()).second)
                all.push_back(member);
    }
    return all;
}

std::vector<TextLink> textLinksOf(const VekDocument &document)
{
    // From the back: the text box seen last is the one a linked box in front of it flows into.
    std::vector<TextLink> links;
    std::shared_ptr<VekObjText> behind;
    const ObjectList &objects = document.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        auto text = std::dynamic_pointer_cast<VekObjText>(*it);
        if (!text)
            continue;
        if (text->groupWithNext() && behind)
            links.push_back({text, behind});
        behind = text;
    }
    std::reverse(links.begin(), links.end());
    return links;
}

ObjectList orderKeepingTextChains(const VekDocument &document, const ObjectList &order)
{
    // Each chain's boxes, first to last: the links come front-most first, so a chain's links
    // come in its order.
    std::vector<std::vector<std::shared_ptr<VekObjText>>> chains;
    std::unordered_map<const VekObject *, size_t> chainIndex;
    for (const TextLink &link : textLinksOf(document)) {
        auto found = chainIndex.find(link.from.get());
        if (found == chainIndex.end()) {
            found = chainIndex.emplace(link.from.get(), chains.size()).first;
            chains.push_back({link.from});
        }
        chains[found->second].push_back(link.to);
        chainIndex.emplace(link.to.get(), found->second);
    }
    const auto isTextBox = [](const std::shared_ptr<VekObject> &o) { return dynamic_cast<VekObjText *>(o.get()); };
    ObjectList boxes;
    std::vector<bool> placed(chains.size(), false);
    for (const auto &object : order) {
        if (!isTextBox(object))
            continue;
        const auto found = chainIndex.find(object.get());
        if (found == chainIndex.end()) {
            boxes.push_back(object);
        } else if (!placed[found->second]) {
            placed[found->second] = true;
            boxes.insert(boxes.end(), chains[found->second].begin(), chains[found->second].end());
        }
    }
    ObjectList kept = order;
    auto box = boxes.begin();
    for (auto &object : kept)
        if (isTextBox(object))
            object = *box++;
    return kept;
}

bool reorderKeepingTextChains(VekDocument &document, const ObjectList &order)
{
    const ObjectList kept = orderKeepingTextChains(document, order);
    if (kept == document.objects())
        return false;
    // Unlinked before the order changes, so that the new order flows nothing into them.
    bool textBoxBehind = false;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        auto *text = dynamic_cast<VekObjText *>(it->get());
        if (!text)
            continue;
        if (textBoxBehind && text->groupWithNext() && !text->connectedTextObject())
            text->setGroupWithNext(false);
        textBoxBehind = true;
    }
    document.setObjectsAsItIs(kept);
    return true;
}

void unlinkBoxesWithoutTheirNext(const ObjectList &objects)
{
    bool nextBehind = false;   // a text box lies behind the one looked at
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        auto *text = dynamic_cast<VekObjText *>(it->get());
        if (!text)
            continue;
        if (text->groupWithNext() && !nextBehind)
            text->setGroupWithNext(false);
        nextBehind = true;
    }
}

LinkOutcome linkWithNext(VekDocument &document, const ObjectList &objects, const JoinTextQuestion &askToJoin)
{
    LinkOutcome outcome{LinkOutcome::Linked, {}};
    bool linkedAny = false;
    for (const auto &object : objects) {
        const auto box = std::dynamic_pointer_cast<VekObjText>(object);
        if (!box || box->groupWithNext())
            continue;
        const auto next = box->nextTextObjectInOrder();
        if (next) {
            if (const LinkOutcome allowed = mayFlowInto(*next, askToJoin); allowed.result != LinkOutcome::Linked) {
                outcome = allowed;
                continue;
            }
        }
        box->linkWithNextFlowingOn(next && next->holdsText());
        linkedAny = true;
    }
    if (linkedAny)
        nameLinkStep(document);
    return outcome;
}

LinkOutcome linkTextBoxTo(VekDocument &document, const std::shared_ptr<VekObjText> &source,
                          const std::shared_ptr<VekObject> &target, const JoinTextQuestion &askToJoin)
{
    const auto box = std::dynamic_pointer_cast<VekObjText>(target);
    if (!source || document.indexOfObject(source.get()) < 0)
        return refused("Choose the text box to link from first.");
    if (!box || document.indexOfObject(box.get()) < 0)
        return refused("Only a text box can take the text on.");
    const auto chain = textChainOf(source);
    if (std::find(chain.begin(), chain.end(), box) != chain.end())
        return refused("That text box is part of this chain already: the text would run in a circle.");
    if (box->isInChain())
        return refused("That text box belongs to another chain. Unlink it there first.");
    // Put between two boxes, its own text would split the chain's text in two.
    if (source->groupWithNext() && box->holdsText())
        return refused("That text box holds text of its own: it can follow only the last box of a chain.");
    if (const LinkOutcome allowed = mayFlowInto(*box, askToJoin); allowed.result != LinkOutcome::Linked)
        return allowed;

    const bool sourceWasLinked = source->groupWithNext();
    const ObjectList order = orderWithTargetBehind(document.objects(), *source, *box);
    if (order != document.objects())
        document.setObjectsAsItIs(order);
    // A box the source flowed into before now follows the new one.
    if (sourceWasLinked)
        box->setGroupWithNext(true);
    else
        source->linkWithNextFlowingOn(box->holdsText());
    nameLinkStep(document);
    return {LinkOutcome::Linked, {}};
}
