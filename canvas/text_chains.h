// Chains of linked text boxes as the user sees and makes them: the links to show on the
// canvas, "Linked with next" and "Link to...".
//
// A chain runs through the stacking order: a linked box continues in the first text box
// behind it. Linking never pours a chain's text into a box that holds text of its own
// unless the caller's question says so; a caller with nobody to ask (no question given)
// gets a refusal instead, so that nothing is overwritten silently.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class VekDocument;
class VekObject;
class VekObjText;

// One link of a chain: `from` flows on into `to`.
struct TextLink {
    std::shared_ptr<VekObjText> from;
    std::shared_ptr<VekObjText> to;
};

// Every link of the document's chains, front-most first; a linked box with no text box
// behind it has none.
std::vector<TextLink> textLinksOf(const VekDocument &document);

// Every box of the chain `box` belongs to, first to last (just `box` when it is in none).
std::vector<std::shared_ptr<VekObjText>> textChainOf(const std::shared_ptr<VekObjText> &box);
// The objects with the whole chain of every text box among them that is in one, each chain
// in its order where the first of its boxes stands: a reordering that moves these keeps
// every chain as it was.
std::vector<std::shared_ptr<VekObject>> withWholeTextChains(const std::vector<std::shared_ptr<VekObject>> &objects);

// `order`, a new stacking order of the document's objects, with every chain of the document
// kept: each chain's boxes follow one another in their order where the front-most of them
// stands in `order`. Only text boxes move, into the places text boxes take in `order`; every
// other object stays where `order` puts it (objects between linked boxes do not count).
std::vector<std::shared_ptr<VekObject>> orderKeepingTextChains(const VekDocument &document,
                                                               const std::vector<std::shared_ptr<VekObject>> &order);
// Gives the document that order (setObjectsAsItIs) and, in the same undo step, unlinks each
// linked box that has no next box and would find one behind it there: no box's chain changes
// through a reordering. False, and nothing changes, when the order stays as it is.
bool reorderKeepingTextChains(VekDocument &document, const std::vector<std::shared_ptr<VekObject>> &order);

// Copies (pasted, duplicated) are put in front of everything: a linked box among them whose
// next box is not among them would flow on into whatever text box lies behind it there. Such
// boxes are unlinked; `objects` are in stacking order, front-most first, and in no document.
void unlinkBoxesWithoutTheirNext(const std::vector<std::shared_ptr<VekObject>> &objects);

// Asked before a chain's text flows into `into`, a box that holds text of its own: true
// joins that text to the chain. It follows the text flowing in, in a paragraph of its own,
// and stays in its box: linking only moves on what the box in front cannot hold.
using JoinTextQuestion = std::function<bool(const VekObjText &into)>;

struct LinkOutcome {
    enum Result { Linked, Declined, Refused };
    Result result = Refused;
    // Why it was refused, for the user; empty otherwise.
    QString message;
};

// Turns "Linked with next" on for the text boxes among `objects`, each to the next text box
// in the stacking order. A box whose next box holds text is linked only when `askToJoin`
// says so (without a question it is refused). One undo step "Link Text Boxes" when any box
// was linked; the outcome is that of the last box that was not linked (Linked when all were).
LinkOutcome linkWithNext(VekDocument &document, const std::vector<std::shared_ptr<VekObject>> &objects,
                         const JoinTextQuestion &askToJoin);

// Makes `target` the box `source` flows on into: `target` (with the clip shape directly
// behind it) moves directly behind `source` (and its own clip shape) in the stacking order
// and `source` is linked; a box `source` already flowed into follows `target`. Refused with
// a message when `target` is no text box, lies in `source`'s own chain (the chain would run
// in a circle) or in another chain, or holds text and would go between two linked boxes;
// when `target` holds text, linked only when `askToJoin` says so. One undo step "Link Text
// Boxes".
LinkOutcome linkTextBoxTo(VekDocument &document, const std::shared_ptr<VekObjText> &source,
                          const std::shared_ptr<VekObject> &target, const JoinTextQuestion &askToJoin);
