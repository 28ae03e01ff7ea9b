// Text boxes typed into the canvas in a real window match small golden images: a line
// holding a composed character and a right-to-left word, and text flowing inside a clip
// oval (VEK_UPDATE_GOLDEN=1 writes them anew).
#include "canvas/ui/vek_view.h"

#include "document/vek_document.h"
#include "model/services/shell_services.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "tests/model/fakes.h"
#include "tests/support/golden_image.h"
#include "tests/support/widget_app.h"

#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reports Text as the selected tool until selectArrowTool switches it to Arrow, so typeBox sets
// Text again before each box.
class TextToolShell : public ShellServices {
public:
    VekTool tool = VekTool::Text;
    VekTool selectedTool() const override { return tool; }
    void selectArrowTool() override { tool = VekTool::Arrow; }
};

class TextWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureWidgetApp();
        setShellServices(&shell);
        doc.setDrawAreaSizePerPage({200, 150});
        view = std::make_unique<VekView>(doc);
        view->setFrameShape(QFrame::NoFrame);
        // With both scroll bars off, the viewport is the full 200 x 150, the size of the page.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(200, 150);
        view->show();
        // Tracking loops started by mouseDownWithEvent read the events scripted in events instead
        // of the real mouse.
        view->setEventSource(&events);
        waitForExposure(*view);
    }
    void TearDown() override
    {
        // The view is destroyed while the shell is still installed; only after that is the shell
        // removed, so no later test reaches this fixture's member.
        view.reset();
        setShellServices(nullptr);
    }

    // Drags a box out with the text tool and types into it; the click that ends the
    // editing lands on the empty canvas.
    void typeBox(Point from, Point to, const QString &keys, const QString &committed = {})
    {
        shell.tool = VekTool::Text;
        // This mouse-up is queued before the press, so the drag loop the press starts reads it and
        // ends the box at `to`.
        events.up(to);
        view->mouseDownWithEvent({EventType::LeftMouseDown, from, 0, 1});
        QTest::keyClicks(view.get(), keys);
        // keyClicks sends key events only. The remaining text arrives as an input method commit,
        // the way a composing input method delivers characters.
        if (!committed.isEmpty()) {
            QInputMethodEvent commit(QString(), {});
            commit.setCommitString(committed);
            QCoreApplication::sendEvent(view.get(), &commit);
        }
        events.up({199, 149});
        view->mouseDownWithEvent({EventType::LeftMouseDown, {199, 149}, 0, 1});
        // Closing the group makes each box its own undo step.
        doc.undoManager()->closeEventGroup();
    }
    QImage shot()
    {
        // Lets pending paints run before the viewport is grabbed.
        QCoreApplication::processEvents();
        return view->viewport()->grab().toImage();
    }

    TextToolShell shell;
    VekDocument doc;
    ScriptedEventSource events;
    std::unique_ptr<VekView> view;
};

TEST_F(TextWindow, AComposedCharacterAndAHebrewWordMatchTheGoldenImage)
{
    typeBox({10, 20}, {190, 50}, QStringLiteral("Caf"), QStringLiteral("\u00e9 \u05e9\u05dc\u05d5\u05dd"));
    ASSERT_EQ(doc.objects().size(), 1u);
    typeBox({10, 70}, {190, 100}, QStringLiteral("Two words"));
    ASSERT_EQ(doc.objects().size(), 2u);
    expectMatchesGolden(shot(), QStringLiteral("text_rtl_200.png"));
}

TEST_F(TextWindow, TextInsideAClipOvalMatchesTheGoldenImage)
{
    const Rect ovalRect(20, 10, 160, 130);
    auto oval = VekObjPath::create();
    oval->setBezierPath(BezierPath::bezierPathWithOvalInRect(ovalRect));
    oval->setBounds(ovalRect);
    doc.insertObject(oval, 0, false);
    oval->setClipType(ClipKind::Inside);
    auto box = VekObjText::create();
    box->setBounds(ovalRect);
    QString words;
    // Forty repetitions make 200 characters, far more than one line of the oval holds, so the text
    // has to wrap inside it.
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("oval ");
    TextAttributes body;
    body.font = Font{QStringLiteral("DejaVuSans"), 10};
    box->setContents(AttributedString(words, body));
    // Inserted at index 0 after the oval, the box stands in front of it.
    doc.insertObject(box, 0, false);
    expectMatchesGolden(shot(), QStringLiteral("text_oval_200.png"));
}

}   // namespace
