// Linking text boxes on the user's request: "Linked with next" asks before the chain's text
// flows into a box with text of its own, "Link to" makes a chosen box the next one (and
// refuses what would break a chain), and both are one undo step that undo and redo replay
// exactly.
#include "canvas/text_chains.h"

#include "canvas/arrange_commands.h"
#include "canvas/stacking_order.h"

#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "tests/canvas/command_fixture.h"
#include "tests/support/linked_boxes.h"

namespace {

using namespace linked_boxes;

struct Chains : CommandFixture {
    Chains() : CommandFixture(3) {}

    // A text box behind the objects added before it.
    std::shared_ptr<VekObjText> box(const Rect &bounds, const QString &text) { return addBoxBehind(doc, bounds, text); }
    PropertyList state() const { return objectsAsStored(doc); }
    // Undoing every step gives back `before` exactly, redoing them all `after`.
    void expectUndoAllRedoAll(const PropertyList &before, const PropertyList &after)
    {
        step();
        while (doc.undoManager()->canUndo())
            undo();
        EXPECT_EQ(state(), before);
        while (doc.undoManager()->canRedo())
            redo();
        EXPECT_EQ(state(), after);
    }
    std::function<bool(const VekObjText &)> answering(bool join)
    {
        return [this, join](const VekObjText &into) {
            asked.push_back(&into);
            return join;
        };
    }
    std::vector<const VekObjText *> asked;
};

// Words too short to be hyphenated, so that the boxes' texts put together give it back.
const QString Story = numberedWords(120, QStringLiteral("w"));
const QString BoxBreak = QString(QChar(BoxBreakCharacter));

}   // namespace

// The session's fault: the title behind the paragraph was the next box in order and got the
// paragraph's overflow in front of its own text.
TEST(TextChains, LinkingIntoABoxWithTextAsksAndWithoutAnAnswerRefuses)
{
    Chains f;
    const auto paragraph = f.box(Rect(20, 20, 150, 40), Story);
    const auto title = f.box(Rect(20, 120, 150, 40), QStringLiteral("Summer"));
    f.settle();
    const PropertyList before = f.state();

    // From a script: nobody to ask, nothing changes.
    LinkOutcome outcome = linkWithNext(f.doc, {paragraph}, nullptr);
    f.step();
    EXPECT_EQ(outcome.result, LinkOutcome::Refused);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(f.state(), before);
    EXPECT_FALSE(f.doc.undoManager()->canUndo());

    // The user says no: nothing changes.
    outcome = linkWithNext(f.doc, {paragraph}, f.answering(false));
    f.step();
    EXPECT_EQ(outcome.result, LinkOutcome::Declined);
    EXPECT_EQ(f.asked, std::vector<const VekObjText *>{title.get()});
    EXPECT_EQ(f.state(), before);
    EXPECT_FALSE(f.doc.undoManager()->canUndo());

    // The user joins the texts: the overflow goes in front of the title's own text, which
    // a box break keeps apart.
    outcome = linkWithNext(f.doc, {paragraph}, f.answering(true));
    f.step();
    EXPECT_EQ(outcome.result, LinkOutcome::Linked);
    EXPECT_TRUE(paragraph->groupWithNext());
    EXPECT_EQ(paragraph->contents().string() + title->contents().string(), Story + BoxBreak + QStringLiteral("Summer"));
    EXPECT_TRUE(title->contents().string().endsWith(BoxBreak + QStringLiteral("Summer")));
    EXPECT_GT(title->contents().length(), 7);
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Link Text Boxes"));
    f.expectUndoAllRedoAll(before, f.state());
}

// Joined, a box's own text follows the text flowing in after a box break and stays in its
// box: a box in front with room to spare takes none of it.
TEST(TextChains, JoinedTextsStayApartAndNothingPoursIntoTheBoxInFront)
{
    const QString night = QStringLiteral("Fireworks on Sunday night.");
    const struct {
        const char *why;
        QString text;
        bool linkTo;   // Link to... in place of Linked with next
        QString joined;
    } cases[] = {
        {"linked with next", night, false, night + BoxBreak},
        {"link to", night, true, night + BoxBreak},
        {"a text that ends its paragraph", night + u'\n', false, night + u'\n' + BoxBreak},
        {"a text that ends with a box break", night + BoxBreak, false, night + BoxBreak},
    };
    for (const auto &c : cases) {
        Chains f;
        const auto note = f.box(Rect(20, 20, 150, 200), c.text);
        const auto title = f.box(Rect(20, 250, 150, 40), QStringLiteral("Summer"));
        f.settle();
        const PropertyList before = f.state();
        const LinkOutcome outcome = c.linkTo ? linkTextBoxTo(f.doc, note, title, f.answering(true))
                                             : linkWithNext(f.doc, {note}, f.answering(true));
        f.step();
        ASSERT_EQ(outcome.result, LinkOutcome::Linked) << c.why;
        EXPECT_EQ(note->connectedTextObject(), title) << c.why;
        EXPECT_EQ(note->contents().string(), c.joined) << c.why;
        EXPECT_EQ(title->contents().string(), QStringLiteral("Summer")) << c.why;
        f.expectUndoAllRedoAll(before, f.state());
    }
}

// Put between two linked boxes, a box's own text would cut the chain's text in two.
TEST(TextChains, LinkToRefusesABoxWithTextBetweenTwoLinkedBoxes)
{
    Chains f;
    const auto first = f.box(Rect(20, 20, 150, 40), Story);
    const auto second = f.box(Rect(20, 120, 150, 200), QString());
    const auto title = f.box(Rect(200, 20, 150, 40), QStringLiteral("Summer"));
    ASSERT_EQ(linkWithNext(f.doc, {first}, nullptr).result, LinkOutcome::Linked);
    f.settle();
    const PropertyList before = f.state();
    const LinkOutcome outcome = linkTextBoxTo(f.doc, first, title, f.answering(true));
    f.step();
    EXPECT_EQ(outcome.result, LinkOutcome::Refused);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_TRUE(f.asked.empty());
    EXPECT_EQ(f.state(), before);
    EXPECT_EQ(first->connectedTextObject(), second);
}

TEST(TextChains, LinkingIntoAnEmptyBoxInOrderNeedsNoQuestion)
{
    Chains f;
    const auto first = f.box(Rect(20, 20, 150, 40), Story);
    f.add(Rect(0, 0, 300, 300));   // a shape between the boxes does not count
    const auto second = f.box(Rect(20, 120, 150, 200), QStringLiteral(" "));
    f.settle();
    const PropertyList before = f.state();
    const LinkOutcome outcome = linkWithNext(f.doc, {first}, nullptr);
    f.step();
    EXPECT_EQ(outcome.result, LinkOutcome::Linked);
    EXPECT_EQ((first->contents().string() + second->contents().string()).trimmed(), Story);
    EXPECT_FALSE(second->contents().string().trimmed().isEmpty());
    f.expectUndoAllRedoAll(before, f.state());
}

// The chosen box moves directly behind the source (and behind the source's clip shape,
// which keeps shaping it); the title that was next in order keeps its text.
TEST(TextChains, LinkToMakesTheChosenBoxTheNextOneAndLeavesTheOthersAlone)
{
    Chains f;
    const auto paragraph = f.box(Rect(20, 20, 150, 40), Story);
    auto clip = VekObjPath::create();
    clip->setBezierPath(BezierPath::bezierPathWithRect(Rect(10, 10, 170, 60)));
    clip->setBounds(Rect(10, 10, 170, 60));
    clip->setClipType(ClipKind::Inside);
    f.doc.insertObject(clip, 1, false);
    const auto title = f.box(Rect(20, 120, 150, 40), QStringLiteral("Summer"));
    const auto shape = f.add(Rect(10, 200, 20, 20));
    const auto chosen = f.box(Rect(20, 220, 150, 200), QString());
    f.settle();
    const PropertyList before = f.state();
    const QString paragraphText = paragraph->contents().string();

    const LinkOutcome outcome = linkTextBoxTo(f.doc, paragraph, chosen, nullptr);
    f.step();
    ASSERT_EQ(outcome.result, LinkOutcome::Linked) << outcome.message.toStdString();
    EXPECT_EQ(f.order(),
              (std::vector<VekObject *>{paragraph.get(), clip.get(), chosen.get(), title.get(), shape.get()}));
    EXPECT_EQ(paragraph->connectedTextObject(), chosen);
    EXPECT_EQ(title->contents().string(), QStringLiteral("Summer"));
    EXPECT_EQ(paragraph->contents().string() + chosen->contents().string(), paragraphText);
    EXPECT_FALSE(chosen->contents().string().isEmpty());
    EXPECT_EQ(f.doc.undoManager()->undoActionName(), QStringLiteral("Link Text Boxes"));
    f.expectUndoAllRedoAll(before, f.state());
}

// Linked from a box that already flows on, the chosen box goes between the two.
TEST(TextChains, LinkToFromALinkedBoxPutsTheChosenBoxIntoTheChain)
{
    Chains f;
    const auto first = f.box(Rect(20, 20, 150, 40), Story);
    const auto last = f.box(Rect(20, 400, 150, 200), QString());
    const auto chosen = f.box(Rect(20, 120, 150, 40), QString());
    f.settle();
    ASSERT_EQ(linkWithNext(f.doc, {first}, nullptr).result, LinkOutcome::Linked);
    f.settle();
    const PropertyList before = f.state();

    ASSERT_EQ(linkTextBoxTo(f.doc, first, chosen, nullptr).result, LinkOutcome::Linked);
    f.step();
    EXPECT_EQ(first->connectedTextObject(), chosen);
    EXPECT_EQ(chosen->connectedTextObject(), last);
    EXPECT_EQ(first->contents().string() + chosen->contents().string() + last->contents().string(), Story);
    EXPECT_FALSE(chosen->contents().string().isEmpty());
    f.expectUndoAllRedoAll(before, f.state());
}

TEST(TextChains, LinkToRefusesWhatWouldBreakAChainAndAsksBeforeJoiningText)
{
    Chains f;
    const auto first = f.box(Rect(20, 20, 150, 40), Story);
    const auto second = f.box(Rect(20, 120, 150, 40), QString());
    const auto otherFirst = f.box(Rect(200, 20, 150, 40), QStringLiteral("other chain"));
    const auto otherSecond = f.box(Rect(200, 120, 150, 40), QString());
    const auto shape = f.add(Rect(10, 300, 20, 20));
    const auto withText = f.box(Rect(200, 300, 150, 200), QStringLiteral("Summer"));
    ASSERT_EQ(linkWithNext(f.doc, {first, otherFirst}, nullptr).result, LinkOutcome::Linked);
    f.settle();
    const PropertyList before = f.state();

    const struct {
        const char *why;
        std::shared_ptr<VekObjText> source;
        std::shared_ptr<VekObject> target;
    } refusals[] = {
        {"itself", second, second},
        {"the start of its own chain (a circle)", second, first},
        {"a box of another chain", second, otherSecond},
        {"the first box of another chain", second, otherFirst},
        {"no text box", second, shape},
        {"a box with text and nobody to ask", second, withText},
    };
    for (const auto &c : refusals) {
        const LinkOutcome outcome = linkTextBoxTo(f.doc, c.source, c.target, nullptr);
        f.step();
        EXPECT_EQ(outcome.result, LinkOutcome::Refused) << c.why;
        EXPECT_FALSE(outcome.message.isEmpty()) << c.why;
        EXPECT_EQ(f.state(), before) << c.why;
        EXPECT_FALSE(f.doc.undoManager()->canUndo()) << c.why;
    }
    EXPECT_TRUE(f.asked.empty());

    EXPECT_EQ(linkTextBoxTo(f.doc, second, withText, f.answering(false)).result, LinkOutcome::Declined);
    f.step();
    EXPECT_EQ(f.state(), before);
    EXPECT_EQ(linkTextBoxTo(f.doc, second, withText, f.answering(true)).result, LinkOutcome::Linked);
    f.step();
    EXPECT_EQ(f.asked, (std::vector<const VekObjText *>{withText.get(), withText.get()}));
    EXPECT_EQ(second->connectedTextObject(), withText);
    EXPECT_TRUE(withText->contents().string().endsWith(QStringLiteral("Summer")));
    f.expectUndoAllRedoAll(before, f.state());
}

TEST(TextChains, TheLinksShownAreTheChainsInStackingOrder)
{
    Chains f;
    const auto a = f.box(Rect(20, 20, 150, 40), QStringLiteral("a"));
    f.add(Rect(0, 0, 10, 10));
    const auto b = f.box(Rect(20, 120, 150, 40), QStringLiteral("b"));
    const auto c = f.box(Rect(20, 220, 150, 40), QStringLiteral("c"));
    const auto d = f.box(Rect(20, 320, 150, 40), QStringLiteral("d"));
    // a -> b (a shape between), c unlinked, d linked with nothing behind it.
    a->setGroupWithNext(true);
    d->setGroupWithNext(true);
    const std::vector<TextLink> links = textLinksOf(f.doc);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].from, a);
    EXPECT_EQ(links[0].to, b);
    b->setGroupWithNext(true);
    EXPECT_EQ(textLinksOf(f.doc).size(), 2u);
}

// Copies go in front of everything: one that flowed on into a box left behind would flow
// into whatever text box lies behind it there.
TEST(TextChains, CopiesKeepOnlyTheLinksWhoseNextBoxCameAlong)
{
    ensureGuiApp();
    const auto linkedBox = [] {
        auto box = VekObjText::create();
        box->setGroupWithNext(true);
        return box;
    };
    const auto a = linkedBox(), b = linkedBox(), c = linkedBox();
    const auto shape = VekObject::create();
    unlinkBoxesWithoutTheirNext({a, shape, b, shape, c});
    EXPECT_TRUE(a->groupWithNext());
    EXPECT_TRUE(b->groupWithNext());
    EXPECT_FALSE(c->groupWithNext());
    const auto alone = linkedBox();
    unlinkBoxesWithoutTheirNext({alone, shape});
    EXPECT_FALSE(alone->groupWithNext());
}

// The objects table's sort and the stacking commands move boxes about: each box keeps the
// boxes before and after it in its chain, so that no text moves, and a linked box with no
// text box behind it gets none (it is unlinked instead).
TEST(TextChains, SortingAndStackingKeepEveryChainAsItWas)
{
    const struct {
        const char *why;
        std::function<void(Chains &, const std::vector<std::shared_ptr<VekObject>> &)> reorder;
    } cases[] = {
        {"sort by left edge",
         [](Chains &f, const auto &) {
             sortObjectsWithKey(f.doc, QStringLiteral("tcPosX"), f.doc.objects(), ObjectsTableOption::AllObjects);
         }},
        {"sort by top edge",
         [](Chains &f, const auto &) {
             sortObjectsWithKey(f.doc, QStringLiteral("tcPosY"), f.doc.objects(), ObjectsTableOption::AllObjects);
         }},
        {"sort by width",
         [](Chains &f, const auto &) {
             sortObjectsWithKey(f.doc, QStringLiteral("tcSzW"), f.doc.objects(), ObjectsTableOption::AllObjects);
         }},
        {"send the lone box to the back",
         [](Chains &f, const auto &o) {
             auto context = f.context({o[5]});
             sendToBack(context);
         }},
        {"bring the box linked with nothing to the front",
         [](Chains &f, const auto &o) {
             auto context = f.context({o[7]});
             bringToFront(context);
         }},
        {"send a shape and the middle box to the back",
         [](Chains &f, const auto &o) {
             auto context = f.context({o[0], o[2]});
             sendToBack(context);
         }},
    };
    for (const auto &reordering : cases) {
        // Front-most first: a shape, the chain a -> b -> c with a shape between b and c, a
        // lone box, a shape and a box linked with nothing behind it; placed and sized so
        // that every sort takes them out of this order.
        Chains f;
        const auto shape0 = f.add(Rect(60, 5, 30, 10));
        const auto a = f.box(Rect(100, 10, 150, 40), Story);
        const auto b = f.box(Rect(10, 120, 120, 40), QString());
        const auto shape1 = f.add(Rect(5, 300, 20, 10));
        const auto c = f.box(Rect(150, 60, 90, 300), QString());
        const auto lone = f.box(Rect(50, 0, 60, 30), QStringLiteral("Summer"));
        const auto shape2 = f.add(Rect(0, 200, 300, 10));
        const auto loose = f.box(Rect(0, 400, 100, 30), QStringLiteral("end"));
        ASSERT_EQ(linkWithNext(f.doc, {a, b}, nullptr).result, LinkOutcome::Linked);
        loose->setGroupWithNext(true);
        f.settle();
        ASSERT_EQ(a->connectedTextObject(), b);
        ASSERT_EQ(b->connectedTextObject(), c);
        const std::vector<std::shared_ptr<VekObjText>> boxes{a, b, c, lone, loose};
        const auto links = [&] {
            std::vector<std::pair<VekObjText *, VekObjText *>> all;
            for (const auto &box : boxes)
                all.emplace_back(box->preceedingConnectedTextObject().get(), box->connectedTextObject().get());
            return all;
        };
        const auto texts = [&] {
            QStringList all;
            for (const auto &box : boxes)
                all << box->contents().string();
            return all;
        };
        const auto linksBefore = links();
        const QStringList textsBefore = texts();
        const auto orderBefore = f.order();
        const PropertyList before = f.state();

        reordering.reorder(f, {shape0, a, b, shape1, c, lone, shape2, loose});
        f.step();
        EXPECT_NE(f.order(), orderBefore) << reordering.why;
        EXPECT_EQ(links(), linksBefore) << reordering.why;
        EXPECT_EQ(texts(), textsBefore) << reordering.why;
        f.expectUndoAllRedoAll(before, f.state());
    }
}
