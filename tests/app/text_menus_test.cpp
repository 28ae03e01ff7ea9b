// The text commands of the menus, chosen as a user does (validated, then triggered) in a
// real document window: styling of an edited selection and of selected boxes with undo,
// find across text boxes on two pages, and anchors, links and following a link.
#include "tests/app/shell_fixture.h"

#include "app/document/find_panel.h"
#include "canvas/ui/vek_view.h"
#include "model/text/text_finder.h"
#include "model/text/vek_text_view.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "platform/text/font_registry.h"
#include "tests/model/fakes.h"

#include "app/main_menu.h"
#include "app/menu_mnemonics.h"

#include <QLineEdit>
#include <QMenuBar>

#include <functional>

namespace {

// gtest takes ownership of the environment and runs its SetUp once before any test of the program.
// The pointer is kept only so that the registration runs during static initialisation.
const auto *const configHome = ::testing::AddGlobalTestEnvironment(new PrivateConfigHome);

// A missing font, or a font whose traits are unknown (value_or yields a default FontTraits),
// counts as not bold rather than failing.
bool isBold(const TextAttributes &a)
{
    return a.font && fontTraits(a.font->name).value_or(FontTraits{}).bold;
}

class TextMenusTest : public ShellTest {
protected:
    // startUp with no files is expected to open at least one window, since front() is taken at
    // once. The fixed size makes the later checks on what is visible repeatable, and the focus
    // makes the view the focused part of the window when menus are validated.
    void SetUp() override
    {
        ShellTest::SetUp();
        controller->startUp({});
        window = windows().front();
        window->resize(700, 500);
        view().setFocus();
    }

    VekView &view() const { return window->vekView(); }
    VekDocument &doc() const { return window->document(); }
    // The document is expected to own an undo manager, as it is dereferenced without a check.
    UndoManager &undo() const { return *doc().undoManager(); }

    // A box in 12-point Helvetica, in front of the others, with a clean history.
    std::shared_ptr<VekObjText> addText(const QString &text, const Rect &bounds)
    {
        // Inserting at index 0 puts the box in front of the others. The settle call afterwards
        // removes the insertion from the history, so undo checks see only the command under test.
        auto box = VekObjText::create();
        box->setBounds(bounds);
        TextAttributes attributes;
        attributes.font = Font{QStringLiteral("Helvetica"), 12};
        box->setContents(AttributedString(text, attributes));
        doc().insertObject(box, 0, false);
        settle();
        return box;
    }
    void edit(const std::shared_ptr<VekObjText> &box, TextRange selection)
    {
        // Editing is ended first so that an editor left open on another box does not keep the
        // focus of the text commands. The ASSERT returns only from this helper, not from the
        // calling test.
        view().endEditing();
        view().selectObjectExclusively(box);
        box->startEditingWithEvent(MouseEvent{}, &view());
        ASSERT_TRUE(box->editor());
        box->editor()->setSelectedRange(selection);
        settle();
    }
    void settle()
    {
        // The open group is closed before the history is cleared, so no half-built step survives.
        // After this, undoActionName reports only what is chosen next.
        undo().closeEventGroup();
        undo().removeAllActions();
    }

    // The item at the end of the path of titles, and the menu holding it.
    std::pair<QMenu *, QAction *> item(const QStringList &path) const
    {
        // The path is walked one title at a time, with mnemonics stripped before comparing. When
        // titles repeat, the last match wins. Each submenu passed through gets aboutToShow first,
        // because lists such as font sizes and families are filled only then. A path that stops on
        // a submenu returns nulls, and a leaf on the menu bar itself returns a null menu.
        QList<QAction *> actions = window->menuBar()->actions();
        QMenu *menu = nullptr;
        for (const QString &title : path) {
            QAction *found = nullptr;
            for (QAction *a : actions)
                if (withoutMnemonic(a->text()) == title)
                    found = a;
            if (!found)
                return {nullptr, nullptr};
            if (found->menu()) {
                menu = found->menu();
                emit menu->aboutToShow();   // fills lists made on opening
                actions = menu->actions();
            } else {
                return {menu, found};
            }
        }
        return {nullptr, nullptr};
    }
    // Validates the item as opening its menu does; chooses it when it is enabled.
    bool choose(const QStringList &path)
    {
        // Validation runs on the menu that holds the item, as opening that menu would, because
        // enabling and check marks are set only during validation. Closing the event group after
        // the trigger makes the command one finished step whose name can be read. A missing item
        // both records a failure and returns false; a disabled one only returns false.
        auto [menu, action] = item(path);
        EXPECT_TRUE(action) << path.join(QLatin1Char('/')).toStdString();
        if (!action)
            return false;
        validateMenu(*menu, controller->responderChain());
        if (!action->isEnabled())
            return false;
        action->trigger();
        undo().closeEventGroup();
        return true;
    }
    bool isChecked(const QStringList &path)
    {
        // Check marks are refreshed by validation, so the menu is validated before the state is
        // read.
        auto [menu, action] = item(path);
        validateMenu(*menu, controller->responderChain());
        return action && action->isChecked();
    }
    // Where a point of the canvas lies in the window, at 100 %.
    Point inWindow(Point canvasPoint) const
    {
        // origin is the canvas point under window point (0, 0), so subtracting it maps canvas to
        // window. For example, with origin (-20, 100), canvas point (40, 52) lies at window point
        // (60, -48). This holds only while nothing is scaled.
        const Point origin = view().convertPointFromWindow({0, 0});
        return {canvasPoint.x - origin.x, canvasPoint.y - origin.y};
    }

    // The window is set in SetUp and belongs to the controller, not to the fixture.
    VekDocumentWindow *window = nullptr;
};

// Holds the menu path of one style command, the undo name it must leave, and a test of whether its
// style reached given attributes.
struct StyleCase {
    QStringList path;
    const char *undoName;
    std::function<bool(const TextAttributes &)> applied;
};

const std::vector<StyleCase> &styleCases()
{
    // The list is built once on the first call. The tests dereference the font, which every box
    // from addText has. Starting from 12 points, Bigger and Smaller are expected to give 13 and
    // 11, and Raise and Lower to set the baseline offset to exactly +1 and -1.
    static const std::vector<StyleCase> cases = {
        {{"Format", "Font", "Bold"}, "Bold", isBold},
        {{"Format", "Font", "Italic"},
         "Italic",
         [](const TextAttributes &a) {
             return fontTraits(a.font->name).value_or(FontTraits{}).italic || a.obliqueness.value_or(0) != 0;
         }},
        {{"Format", "Font", "Underline"}, "Underline", [](const TextAttributes &a) { return a.underlineStyle == 1; }},
        {{"Format", "Font", "Size", "24"}, "Set Font Size", [](const TextAttributes &a) { return a.font->size == 24; }},
        {{"Format", "Font", "Bigger"}, "Bigger", [](const TextAttributes &a) { return a.font->size == 13; }},
        {{"Format", "Font", "Smaller"}, "Smaller", [](const TextAttributes &a) { return a.font->size == 11; }},
        {{"Format", "Baseline", "Superscript"},
         "Superscript",
         [](const TextAttributes &a) { return a.baselineOffset.value_or(0) > 0; }},
        {{"Format", "Baseline", "Subscript"},
         "Subscript",
         [](const TextAttributes &a) { return a.baselineOffset.value_or(0) < 0; }},
        {{"Format", "Baseline", "Raise"},
         "Raise Baseline",
         [](const TextAttributes &a) { return a.baselineOffset == 1.0f; }},
        {{"Format", "Baseline", "Lower"},
         "Lower Baseline",
         [](const TextAttributes &a) { return a.baselineOffset == -1.0f; }},
    };
    return cases;
}

}   // namespace

TEST_F(TextMenusTest, StylingAnEditedSelectionIsOneNamedUndoStepAndLeavesTheRestAlone)
{
    // The selection {0, 5} (location, length) is "Hello". Indices 0 and 4 are its ends, and
    // substring {5, 6} is " world", which must stay as it was.
    auto box = addText(QStringLiteral("Hello world"), Rect(40, 40, 200, 60));
    edit(box, {0, 5});
    const AttributedString original = box->contents().text();
    for (const StyleCase &c : styleCases()) {
        SCOPED_TRACE(c.path.join(QLatin1Char('/')).toStdString());
        ASSERT_TRUE(choose(c.path));
        const AttributedString &text = box->contents().text();
        EXPECT_TRUE(c.applied(text.attributesAt(0)));
        EXPECT_TRUE(c.applied(text.attributesAt(4)));
        EXPECT_EQ(text.substring({5, 6}), original.substring({5, 6}));
        EXPECT_EQ(box->editor()->selectedRange(), (TextRange{0, 5}));
        EXPECT_EQ(undo().undoActionName(), QString::fromLatin1(c.undoName));
        // Undo must restore the text exactly and redo must reapply the style. The last undo brings
        // back the original text, and the selection is set again so that every case starts from
        // the same state.
        undo().undo();
        EXPECT_EQ(box->contents().text(), original);
        undo().redo();
        EXPECT_TRUE(c.applied(box->contents().text().attributesAt(0)));
        undo().undo();
        box->editor()->setSelectedRange({0, 5});
    }
}

TEST_F(TextMenusTest, TogglesShowAndTurnOverTheStateOfTheSelection)
{
    auto box = addText(QStringLiteral("Hello world"), Rect(40, 40, 200, 60));
    edit(box, {0, 5});
    // The check mark follows the selection: not bold before the command, bold after it.
    EXPECT_FALSE(isChecked({"Format", "Font", "Bold"}));
    ASSERT_TRUE(choose({"Format", "Font", "Bold"}));
    EXPECT_TRUE(isChecked({"Format", "Font", "Bold"}));
    // A selection that starts bold turns bold off over all of it.
    box->editor()->setSelectedRange({0, 11});
    ASSERT_TRUE(choose({"Format", "Font", "Bold"}));
    for (int i : {0, 4, 8})
        EXPECT_FALSE(isBold(box->contents().text().attributesAt(i)));

    // Alignment goes to the whole paragraph of the insertion point.
    box->editor()->setSelectedRange({3, 0});
    EXPECT_TRUE(isChecked({"Format", "Text", "Align Left"}));
    ASSERT_TRUE(choose({"Format", "Text", "Center"}));
    for (int i : {0, 10})
        EXPECT_EQ(box->contents().text().attributesAt(i).paragraphStyle->alignment, TextAlignment::Center);
    EXPECT_TRUE(isChecked({"Format", "Text", "Center"}));
    EXPECT_FALSE(isChecked({"Format", "Text", "Align Left"}));

    // With nothing selected, the next characters typed take the style.
    ASSERT_TRUE(choose({"Format", "Font", "Underline"}));
    box->editor()->insertText(QStringLiteral("!"));
    EXPECT_EQ(box->contents().text().attributesAt(3).underlineStyle, 1);
    EXPECT_FALSE(box->contents().text().attributesAt(4).underlineStyle);
}

TEST_F(TextMenusTest, SelectedBoxesTakeTheCommandOnTheirWholeTextAsOneStep)
{
    // The two boxes are selected as objects, not edited, together with a shape that has no text.
    // The shape does not disable Bold, and both boxes change over their whole text, from the first
    // to the last index.
    auto first = addText(QStringLiteral("first box"), Rect(40, 40, 200, 60));
    auto second = addText(QStringLiteral("second box"), Rect(40, 140, 200, 60));
    auto shape = VekObjPath::create();
    shape->setBezierPath(BezierPath::bezierPathWithRect(Rect(300, 40, 50, 50)));
    shape->setBounds(Rect(300, 40, 50, 50));
    doc().insertObject(shape, 0, false);
    settle();
    const AttributedString firstBefore = first->contents().text();
    const AttributedString secondBefore = second->contents().text();
    view().selectObjects({first, second, shape});
    settle();

    ASSERT_TRUE(choose({"Format", "Font", "Bold"}));
    for (const auto &box : {first, second})
        for (int i : {0, box->contents().length() - 1})
            EXPECT_TRUE(isBold(box->contents().text().attributesAt(i)));
    // Both boxes change in one step, so a single undo brings both texts back.
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Bold"));
    undo().undo();
    EXPECT_EQ(first->contents().text(), firstBefore);
    EXPECT_EQ(second->contents().text(), secondBefore);

    // Each command adds its own step: after Family and Justify, two undos return the first box to
    // where it started.
    ASSERT_TRUE(choose({"Format", "Font", "Family", "DejaVu Serif"}));
    EXPECT_EQ(fontFamilyName(second->contents().text().attributesAt(0).font->name), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(isChecked({"Format", "Font", "Family", "DejaVu Serif"}));
    ASSERT_TRUE(choose({"Format", "Text", "Justify"}));
    EXPECT_EQ(first->contents().text().attributesAt(0).paragraphStyle->alignment, TextAlignment::Justified);
    undo().undo();
    undo().undo();
    EXPECT_EQ(first->contents().text(), firstBefore);
}

TEST_F(TextMenusTest, TextCommandsAreDisabledWithoutTextInReach)
{
    // With only a shape selected, none of these can act: the style, alignment and link commands
    // need text, and Find Next and Jump to Selection need a text being searched.
    const QStringList commands[] = {{"Format", "Font", "Bold"},
                                    {"Format", "Font", "Size", "12"},
                                    {"Format", "Text", "Center"},
                                    {"Format", "Baseline", "Superscript"},
                                    {"Format", "Set Link..."},
                                    {"Edit", "Find", "Find Next"},
                                    {"Edit", "Find", "Jump to Selection"}};
    auto shape = VekObjPath::create();
    shape->setBezierPath(BezierPath::bezierPathWithRect(Rect(300, 40, 50, 50)));
    shape->setBounds(Rect(300, 40, 50, 50));
    doc().insertObject(shape, 0, false);
    view().selectObjectExclusively(shape);
    for (const QStringList &path : commands)
        EXPECT_FALSE(choose(path)) << path.join(QLatin1Char('/')).toStdString();
    // A selected shape can still be named as an anchor; find can always be asked for.
    auto [menu, anchor] = item({"Format", "Set Anchor..."});
    validateMenu(*menu, controller->responderChain());
    EXPECT_TRUE(anchor->isEnabled());
    auto [editMenu, find] = item({"Edit", "Find", "Find..."});
    validateMenu(*editMenu, controller->responderChain());
    EXPECT_TRUE(find->isEnabled());
    // An edited box without a selection offers no link.
    auto box = addText(QStringLiteral("text"), Rect(40, 40, 200, 60));
    // An insertion point ({1, 0}) gives no characters to link, so Set Link stays disabled even
    // while a box is edited.
    edit(box, {1, 0});
    EXPECT_FALSE(choose({"Format", "Set Link..."}));
}

TEST_F(TextMenusTest, FindGoesOnIntoTheTextBoxOnTheNextPageAndScrollsToIt)
{
    doc().setNumberOfPages(2);
    view().updateFrame();
    // The top of page two serves as the page height. The second box is placed 300 below that top,
    // so it starts out of view.
    const float pageHeight = view().rectForPage(2).minY();
    auto second = addText(QStringLiteral("another apple"), Rect(40, pageHeight + 300, 200, 40));
    auto first = addText(QStringLiteral("one apple"), Rect(40, 40, 200, 40));

    // Find... starts editing the front box ("one apple") even before anything is searched.
    ASSERT_TRUE(choose({"Edit", "Find", "Find..."}));
    EXPECT_EQ(view().editingObject(), first);
    FindPanel &panel = controller->findPanel();
    EXPECT_TRUE(panel.isVisible());
    // "APPLE" matches "apple" whatever the case: {4, 5} in "one apple" and {8, 5} in "another
    // apple". The visibleRect checks show that the view scrolled to each match.
    panel.findField()->setText(QStringLiteral("APPLE"));
    panel.perform(FindPanelNext);
    ASSERT_EQ(view().editingObject(), first);
    EXPECT_EQ(first->editor()->selectedRange(), (TextRange{4, 5}));

    // No further match in the first box: the search moves on to the next one.
    ASSERT_TRUE(choose({"Edit", "Find", "Find Next"}));
    ASSERT_EQ(view().editingObject(), second);
    EXPECT_EQ(second->editor()->selectedRange(), (TextRange{8, 5}));
    EXPECT_TRUE(intersectsRect(view().visibleRect(), second->editor()->selectionBounds()));

    ASSERT_TRUE(choose({"Edit", "Find", "Find Previous"}));
    ASSERT_EQ(view().editingObject(), first);
    EXPECT_EQ(first->editor()->selectedRange(), (TextRange{4, 5}));
    EXPECT_TRUE(intersectsRect(view().visibleRect(), first->editor()->selectionBounds()));

    first->editor()->setSelectedRange({0, 3});
    // The selection {0, 3} is "one", which becomes the shared search string.
    ASSERT_TRUE(choose({"Edit", "Find", "Use Selection for Find"}));
    EXPECT_EQ(TextFinder::shared().settings.findString, QStringLiteral("one"));
}

TEST_F(TextMenusTest, AnAnchorNamedInOneBoxIsTheTargetOfALinkThatAClickFollows)
{
    doc().setNumberOfPages(2);
    view().updateFrame();
    const float pageHeight = view().rectForPage(2).minY();
    auto target = addText(QStringLiteral("the target here"), Rect(40, pageHeight + 300, 200, 40));
    auto source = addText(QStringLiteral("Go to the target"), Rect(40, 40, 200, 40));

    // {4, 6} covers "target" in "the target here", so index 3 (a space) is left without an anchor.
    // The queued name answers the anchor dialog, and the anchor is stored as "#target".
    edit(target, {4, 6});
    dialogs.anchorNames.push_back(QStringLiteral("target"));
    ASSERT_TRUE(choose({"Format", "Set Anchor..."}));
    EXPECT_EQ(dialogs.anchorPanelShowed, QStringList{QStringLiteral("#")});
    EXPECT_EQ(target->contents().text().attributesAt(4).anchor, QStringLiteral("#target"));
    EXPECT_FALSE(target->contents().text().attributesAt(3).anchor);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Anchor"));
    EXPECT_EQ(doc().anchorNames(), QStringList{QStringLiteral("#target")});
    // The anchor's name and characters come and go together with undo.
    undo().undo();
    EXPECT_FALSE(target->contents().text().attributesAt(4).anchor);
    EXPECT_TRUE(doc().anchorNames().isEmpty());
    undo().redo();
    EXPECT_EQ(doc().anchorNames(), QStringList{QStringLiteral("#target")});

    // {0, 5} is "Go to". The link dialog offers the anchors of the document, and the queued
    // destination is taken from them.
    edit(source, {0, 5});
    dialogs.linkDestinations.push_back(QStringLiteral("#target"));
    ASSERT_TRUE(choose({"Format", "Set Link..."}));
    EXPECT_EQ(dialogs.linkPanelOffered, QStringList{QStringLiteral("#target")});
    EXPECT_EQ(source->contents().text().attributesAt(0).link, QStringLiteral("#target"));
    EXPECT_FALSE(source->contents().text().attributesAt(5).link);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Link"));
    undo().undo();
    EXPECT_FALSE(source->contents().text().attributesAt(0).link);
    undo().redo();

    // A click on the link scrolls the canvas to the anchor on the next page.
    const Rect anchor = doc().anchorInView(QStringLiteral("#target"));
    ASSERT_FALSE(anchor.isEmpty());
    EXPECT_GT(anchor.minY(), pageHeight);
    view().scrollRectToVisible(source->bounds());
    ASSERT_FALSE(intersectsRect(view().visibleRect(), anchor));
    ScriptedEventSource events;
    view().setEventSource(&events);
    const Point onLink = inWindow({source->bounds().minX() + 12, source->bounds().minY() + 8});
    // The release is queued before the press so that the view, reading further events from the
    // scripted source, sees a click at one point. The offset of 12 and 8 lands inside "Go to".
    events.up(onLink);
    view().mouseDownWithEvent({EventType::LeftMouseDown, onLink, 0, 1});
    EXPECT_TRUE(intersectsRect(view().visibleRect(), anchor));
    EXPECT_EQ(view().editingObject(), source);

    // A link to an anchor in the same text selects the anchor's characters, and the
    // release of the button leaves them selected.
    edit(target, {11, 4});
    dialogs.linkDestinations.push_back(QStringLiteral("#target"));
    ASSERT_TRUE(choose({"Format", "Set Link..."}));
    const Rect here = target->editor()->selectionBounds();
    target->editor()->setSelectedRange({0, 0});
    view().scrollRectToVisible(target->bounds());
    const Point onHere = inWindow({here.midX(), here.midY()});
    events.up(onHere);
    view().mouseDownWithEvent({EventType::LeftMouseDown, onHere, 0, 1});
    // The view's event source is cleared before the local source goes out of scope, so the view
    // keeps no pointer to it.
    view().setEventSource(nullptr);
    EXPECT_EQ(target->editor()->selectedRange(), (TextRange{4, 6}));
}
