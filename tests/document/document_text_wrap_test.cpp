// Linked text boxes with an exclusive object over the first, in a document with a window:
// every change of the object (coming, going, moving, wrap turned off or on, alone or with
// others) flows the chain anew, as a fresh flow of the new state would, and undo and redo
// give back the boxes' texts and lines exactly.
#include "document/vek_document.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/undo_manager.h"
#include "tests/model/fakes.h"
#include "tests/support/gui_app.h"
#include "tests/support/linked_boxes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a box shows: its text and where each of its lines' pieces starts.
struct BoxLayout {
    QString text;
    std::vector<std::tuple<int, int, float, float>> pieces;
    bool operator==(const BoxLayout &) const = default;
};

std::vector<BoxLayout> layoutOf(const std::vector<std::shared_ptr<VekObjText>> &boxes)
{
    std::vector<BoxLayout> all;
    for (const auto &box : boxes) {
        BoxLayout layout{box->contents().string(), {}};
        for (const PlacedText &piece : box->placedText())
            layout.pieces.emplace_back(piece.characters.location, piece.characters.length, piece.baseline.x,
                                       piece.baseline.y);
        all.push_back(layout);
    }
    return all;
}

class DocumentTextWrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        doc.setVekView(&canvas);
        doc.setHasWindow(true);
        last = linked_boxes::addBoxBehind(doc, Rect(20, 400, 300, 300), QString());
        first = linked_boxes::sansTextBox(Rect(20, 20, 300, 160),
                                          linked_boxes::numberedWords(120, QStringLiteral("w")));
        doc.insertObject(first, 0, false);
        first->setGroupWithNext(true);
        obstacle = VekObjPath::create();
        obstacle->setBezierPath(BezierPath::bezierPathWithRect(Rect(80, 40, 150, 70)));
        obstacle->setBounds(Rect(80, 40, 150, 70));
        obstacle->setExclusive(true);
        doc.undoManager()->closeEventGroup();
        doc.undoManager()->removeAllActions();
    }
    void TearDown() override { doc.setVekView(nullptr); }

    std::vector<BoxLayout> layout() const { return layoutOf({first, last}); }

    // The chain as flowed now equals what flowing it afresh gives (which changes nothing then).
    void expectFlowed()
    {
        const std::vector<BoxLayout> now = layout();
        first->controlConnection();
        doc.undoManager()->closeEventGroup();
        const bool flowed = layout() == now;
        EXPECT_TRUE(flowed) << "the first box held " << now[0].text.size() << " characters, a fresh flow gives it "
                            << first->contents().string().size();
        if (!flowed)
            doc.undoManager()->undo();
    }

    FakeCanvas canvas;
    VekDocument doc;
    std::shared_ptr<VekObjText> first, last;
    std::shared_ptr<VekObject> obstacle;
};

}   // namespace

TEST_F(DocumentTextWrap, AChangeOfAnObjectTheTextFlowsAroundFlowsTheChainAndUndoRestoresItExactly)
{
    struct Operation {
        std::string name;
        std::function<void()> run;
    };
    const auto moveTogether = [&](float dx, float dy) {
        doc.beginChangeBatch();
        obstacle->moveSimplyBy(dx, dy);
        doc.endChangeBatch();
    };
    const std::vector<Operation> operations = {
        {"placed over the text", [&] { doc.insertObject(obstacle, 0, false); }},
        {"moved within the box", [&] { obstacle->setBounds(Rect(60, 90, 180, 60)); }},
        {"moved out of the box", [&] { obstacle->setBounds(Rect(400, 90, 180, 60)); }},
        {"moved back with others", [&] { moveTogether(-350, -40); }},
        {"wrap turned off", [&] { obstacle->setExclusive(false); }},
        {"wrap turned on", [&] { obstacle->setExclusive(true); }},
        {"removed", [&] { doc.removeObject(obstacle); }},
    };
    UndoManager &undo = *doc.undoManager();
    for (const Operation &operation : operations) {
        SCOPED_TRACE(operation.name);
        const std::vector<BoxLayout> before = layout();
        operation.run();
        undo.closeEventGroup();
        expectFlowed();
        const std::vector<BoxLayout> done = layout();
        EXPECT_NE(done, before);
        undo.undo();
        EXPECT_EQ(layout(), before);
        undo.redo();
        EXPECT_EQ(layout(), done);
    }
    // The story stays whole throughout.
    EXPECT_EQ(layout()[0].text + layout()[1].text, linked_boxes::numberedWords(120, QStringLiteral("w")));
}
