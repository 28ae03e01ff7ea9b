// The tool palette: selection, satellite panels, marker state, cursors and notifications.
#include "tests/app/shell_fixture.h"

#include "app/main_menu.h"
#include "app/menu_mnemonics.h"
#include "app/preferences_window.h"
#include "app/tool_controller.h"
#include "canvas/ui/vek_view.h"
#include "model/vek_obj_grid.h"
#include "panels/colour_well.h"
#include "panels/format_options_panel.h"
#include "panels/table_options_panel.h"
#include "platform/foundation/notification_center.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Counts the posts of one notification from any sender (the null sender). The observer is
// registered under this object's address, and the lambda captures this. The destructor removes it,
// so the lambda is never called after the counter is gone. The counter is meant to stay in place
// as a local.
struct NotificationCounter {
    explicit NotificationCounter(const QString &name)
    {
        NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const Notification &) { ++count; });
    }
    ~NotificationCounter() { NotificationCenter::defaultCenter().removeObserver(this); }
    int count = 0;
};

}   // namespace

TEST_F(ShellTest, SelectingToolsPostsAndIgnoresNumbersOutOfRange)
{
    VekToolController &tools = controller->toolController();
    controller->startUp({});
    NotificationCounter changes(VekSelectedToolDidChangeNotification);
    EXPECT_EQ(tools.selectedTool(), VekTool::Arrow);
    // The menu's tag is the tool's number: one out of range, or the tool selected, does nothing.
    for (int n : {9, -1, 0, 1 << 30}) {
        // Tags 9, -1 and 1 << 30 lie outside the tools, and 0 is the arrow that is already
        // selected. None of them changes the tool, and selecting Arrow again posts no notification
        // either.
        controller->performAction(QStringLiteral("selectTool"), ActionSender{n, 0, {}, nullptr});
        EXPECT_EQ(tools.selectedTool(), VekTool::Arrow);
    }
    tools.selectTool(VekTool::Arrow);
    EXPECT_EQ(changes.count, 0);

    // Tag 5 is the marker. The selection is reported the same way by the controller and by the
    // shell services, and each real change posts once: the marker and then the arrow make 2.
    controller->performAction(QStringLiteral("selectTool"), ActionSender{5, 0, {}, nullptr});
    EXPECT_EQ(tools.selectedTool(), VekTool::Marker);
    EXPECT_EQ(shellServices().selectedTool(), VekTool::Marker);
    EXPECT_EQ(changes.count, 1);
    tools.selectArrowTool();
    EXPECT_EQ(changes.count, 2);
}

TEST_F(ShellTest, TheFieldAndTableToolsShowTheirOptionPanelsForNewObjects)
{
    VekToolController &tools = controller->toolController();
    FormatOptionsPanel &fields = tools.formatOptPanel();
    TableOptionsPanel &tables = tools.gridOptPanel();
    // The field tool is for new fields, so its panel shows with no edited field, and its type,
    // page and date controls are enabled.
    tools.selectTool(VekTool::Field);
    EXPECT_TRUE(fields.isVisible());
    EXPECT_TRUE(fields.formatTypes->isVisible() && fields.formatTypes->isEnabled());
    EXPECT_TRUE(fields.formatsPage->isEnabled() && fields.formatsDate->isEnabled());
    EXPECT_EQ(fields.editedField(), nullptr);
    // The table tool leaves the field panel open; its panel takes counts, not cell settings.
    tools.selectTool(VekTool::Table);
    EXPECT_TRUE(fields.isVisible());
    EXPECT_TRUE(tables.isVisible());
    // For a new table only the counts and the colour apply. Adding columns and the cell font are
    // left disabled, as they need an existing table.
    EXPECT_TRUE(tables.gridColumnsField->isEnabled() && tables.gridRowsField->isEnabled()
                && tables.gridColor->isEnabled());
    EXPECT_FALSE(tables.gridAddCol->isEnabled());
    EXPECT_FALSE(tables.gridCellFont->isEnabled());
    // The test expects the visible option to remain Field after the table tool is chosen, while
    // Shape replaces it and Text clears it.
    EXPECT_EQ(tools.visibleToolOption(), VekTool::Field);
    tools.selectTool(VekTool::Shape);
    EXPECT_EQ(tools.visibleToolOption(), VekTool::Shape);
    // The arrow selected directly leaves the panels to the caller.
    tools.selectArrowTool();
    EXPECT_TRUE(tools.shapePanel().isVisible());
    tools.selectTool(VekTool::Text);
    EXPECT_EQ(tools.visibleToolOption(), std::nullopt);
    // Closing a panel by its close box goes back to the arrow.
    tools.selectTool(VekTool::Table);
    // Closing the panel by its close box drops its tool: the selection falls back to the arrow.
    tables.close();
    EXPECT_EQ(tools.selectedTool(), VekTool::Arrow);
}

TEST_F(ShellTest, TheFieldToolsCursorShowsTheExampleOfTheChosenFormat)
{
    VekToolController &tools = controller->toolController();
    FormatOptionsPanel &fields = tools.formatOptPanel();
    NotificationCounter cursorChanges(VekSelectedToolCursorDidChangeNotification);
    tools.selectTool(VekTool::Field);
    const int plainWidth = tools.cursorForSelectedTool().pixmap().width();
    // The format "< %d >" is chosen and the panel's handler is called directly with the combo box.
    // The cursor is expected to show the example "< 1 >", which makes its pixmap wider than the
    // plain one.
    fields.formatsPage->setCurrentIndex(fields.formatsPage->findText(QStringLiteral("< %d >")));
    fields.updateFormatsPage(fields.formatsPage);
    EXPECT_GE(cursorChanges.count, 1);
    EXPECT_EQ(fields.selectedFormatExample().string(), QStringLiteral("< 1 >"));
    EXPECT_GT(tools.cursorForSelectedTool().pixmap().width(), plainWidth);
}

TEST_F(ShellTest, MarkerStateIsClampedAndRedrawsItsCursor)
{
    VekToolController &tools = controller->toolController();
    EXPECT_EQ(tools.currentMarkerColorNumber(), 1);
    EXPECT_EQ(tools.currentMarkerThickness(), 6.0f);
    // The colour number is clamped to 1..5 (0 gives 1, 7 gives 5) and the thickness to at least
    // 0.5 (0.2 gives 0.5).
    tools.setMarkerColorNumber(0);
    EXPECT_EQ(tools.currentMarkerColorNumber(), 1);
    tools.setMarkerColorNumber(7);
    EXPECT_EQ(tools.currentMarkerColorNumber(), 5);
    tools.setMarkerThickness(0.2f);
    EXPECT_EQ(tools.currentMarkerThickness(), 0.5f);

    // The label drops the fraction: 6.5 shows as "6", and 12 as "12".
    EXPECT_EQ(ToolCursors::markerLabel(6.5f), QStringLiteral("6"));
    EXPECT_EQ(ToolCursors::markerLabel(12.0f), QStringLiteral("12"));

    // The counter is made only now, so the clamping calls above are not counted.
    NotificationCounter cursorChanges(VekSelectedToolCursorDidChangeNotification);
    // Building the cursor while another tool is selected posts nothing.
    tools.cursors().markCursor(controller->markerColor(5), 6);
    tools.setMarkerThickness(8);
    EXPECT_EQ(cursorChanges.count, 0);
    // From here on the marker is selected. Selecting it and changing its colour together post
    // exactly one cursor change.
    tools.selectTool(VekTool::Marker);
    tools.setMarkerColorNumber(2);
    EXPECT_EQ(cursorChanges.count, 1);
    // The picture takes the (green, half-transparent) marker colour where it is opaque.
    const QImage picture = tools.cursorForSelectedTool().pixmap().toImage();
    // Pixel (8, 8) must be fully opaque and clearly green (green beats red by more than 60, and
    // red equals blue). The corner (0, 0) must stay transparent.
    const QColor tip = picture.pixelColor(8, 8);
    EXPECT_EQ(tip.alpha(), 255);
    EXPECT_GT(tip.green(), tip.red() + 60);
    EXPECT_EQ(tip.red(), tip.blue());
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
}

TEST_F(ShellTest, TheCanvasShowsThePalettesCursorOfTheSelectedTool)
{
    controller->startUp({});
    VekView &view = windows().front()->vekView();
    // The cursor rectangles are rebuilt, then a move to the middle of the viewport is sent
    // synchronously, so the cursor is already updated when the lambda returns.
    const auto cursorAfterMove = [&view] {
        view.resetCursorRects();
        // The middle of the viewport lies on the page.
        const QPointF middle = QRectF(view.viewport()->rect()).center();
        QMouseEvent move(QEvent::MouseMove, middle, view.viewport()->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &move);
        return view.viewport()->cursor();
    };
    VekToolController &tools = controller->toolController();
    // The freehand and marker tools must show exactly the palette's bitmap, compared pixel by
    // pixel. The shape tool falls back to a standard cross.
    for (const VekTool tool : {VekTool::Freehand, VekTool::Marker}) {
        SCOPED_TRACE(int(tool));
        tools.selectTool(tool);
        const QCursor shown = cursorAfterMove();
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
        EXPECT_EQ(shown.pixmap().toImage(), tools.cursorForSelectedTool().pixmap().toImage());
    }
    tools.selectTool(VekTool::Shape);
    EXPECT_EQ(cursorAfterMove().shape(), Qt::CrossCursor);
}

TEST_F(ShellTest, PreferencesPersistInTheDefaultsFile)
{
    VekPreferences &prefs = controller->preferences();
    // A ruler unit of 2 is the default read before anything is written.
    EXPECT_EQ(prefs.userPrefsValueFor(QStringLiteral("rulerUnit")), 2);
    prefs.updateUserPreferences(QStringLiteral("prefs"), QStringLiteral("startUp"), PropertyList::fromInt(2));
    prefs.updateLastStates(PropertyList(QStringLiteral("x")), QStringLiteral("userFontName"));
    prefs.setColorForKey(Color::colorWithCalibratedRed(0, 0, 1, 0.5f), QStringLiteral("cwMarker3"));

    // A fresh UserDefaults and VekPreferences read the same file, so these checks prove the values
    // reached the file and not only memory.
    UserDefaults reread(defaults->filePath());
    VekPreferences again(reread);
    EXPECT_EQ(again.startUp(), 2);
    EXPECT_EQ(again.lastStatesForKey(QStringLiteral("userFontName")).stringValue(), QStringLiteral("x"));
    EXPECT_EQ(again.markerColor(3), Color::colorWithCalibratedRed(0, 0, 1, 0.5f));
    // Numbers out of range give marker colour 1.
    for (int n : {0, 6, -1})
        EXPECT_EQ(again.markerColor(n), again.markerColor(1));

    // Margins missing from "prefs": 57 beside a page side of exactly 480 or 728, else 0.
    for (int width : {480, 481}) {
        // Clearing marginL with an empty list makes marginFor derive the margin: a width of 480
        // gives 57, and 481 gives 0.
        prefs.updateUserPreferences(QStringLiteral("prefs"), QStringLiteral("marginL"), PropertyList());
        prefs.updateUserPreferences(QStringLiteral("prefs"), QStringLiteral("viewSzW"), PropertyList::fromInt(width));
        EXPECT_EQ(prefs.marginFor(QStringLiteral("marginL")), width == 480 ? 57 : 0);
    }

    // Writing an empty list removes the key instead of storing an empty value.
    prefs.updateLastStates(PropertyList(), QStringLiteral("userFontName"));
    EXPECT_TRUE(prefs.lastStatesForKey(QStringLiteral("userFontName")).isAbsent());
    // Old top-level keys move into "lastStates".
    defaults->setObject(PropertyList(QStringLiteral("set")), QStringLiteral("selectedSet"));
    EXPECT_EQ(prefs.lastStatesForKey(QStringLiteral("selectedSet")).stringValue(), QStringLiteral("set"));
    EXPECT_TRUE(defaults->objectForKey(QStringLiteral("selectedSet")).isAbsent());
}

TEST_F(ShellTest, StartUpPreferenceChoosesWhatOpens)
{
    auto setStartUp = [this](int choice) {
        controller->preferences().updateUserPreferences(QStringLiteral("prefs"), QStringLiteral("startUp"),
                                                        PropertyList::fromInt(choice));
    };
    // The last document, when it no longer exists: a new one.
    setStartUp(1);
    // The recent document was never written, so start-up choice 1 falls back to one new window.
    controller->docController().noteNewRecentDocument(path(QStringLiteral("gone.vek")));
    controller->startUp({});
    EXPECT_EQ(windows().size(), 1u);
    // Files named on the command line open instead.
    controller->docController().windowBecameMain(windows().front());
    windows().front()->saveToPath(path(QStringLiteral("named.vek")), true);
    windows().front()->close();
    flushDeletes();
    // A second controller on the same defaults starts up with a named file. That file opens
    // instead of what the start-up choice would open.
    VekMainController again(*defaults);
    again.startUp({path(QStringLiteral("named.vek"))});
    ASSERT_EQ(again.docController().documentWindows().size(), 1u);
    EXPECT_EQ(again.docController().documentWindows().front()->filePath(), path(QStringLiteral("named.vek")));
    again.docController().documentWindows().front()->close();
    flushDeletes();
    // The global services are pointed back at the fixture's controller, so later calls do not go
    // to the second controller. The new untitled document gives the last check one window.
    setShellServices(controller.get());
    setDocumentShellServices(controller.get());
    controller->docController().createVekUntitledDocument();

    // The open panel, cancelled: nothing opens.
    setStartUp(2);
    // An empty list of files stands for a cancelled open panel, so the count stays at the one
    // untitled window.
    dialogs.openPanelFiles.clear();
    controller->openAtStartUp();
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(ShellTest, MenuItemsValidateThroughTheChain)
{
    controller->startUp({});
    // One sender is reused for every call. The title is checked right after the first call because
    // later validations can overwrite it.
    ResponderChain chain = controller->responderChain();
    ActionSender sender;
    controller->toolController().hide();
    EXPECT_TRUE(chain.validateAction(QStringLiteral("toggleToolPanel"), sender));
    EXPECT_EQ(sender.title, QStringLiteral("Open Tool Panel"));
    // Nothing to undo yet, an untitled document cannot revert, nobody takes an unknown action.
    EXPECT_FALSE(chain.validateAction(QStringLiteral("undo"), sender));
    EXPECT_FALSE(chain.validateAction(QStringLiteral("revertDocumentToSaved"), sender));
    EXPECT_FALSE(chain.validateAction(QStringLiteral("noSuchAction"), sender));
    EXPECT_TRUE(chain.validateAction(QStringLiteral("saveDocument"), sender));
    EXPECT_FALSE(windows().front()->menuBar()->actions().isEmpty());
}

TEST_F(ShellTest, ThePreferencesWindowStoresEachChangeAtOnce)
{
    VekPreferencesWindow &window = controller->preferencesWindow();
    // Each widget change must reach the file without an explicit save. 1.26 comes back as 1.3, so
    // the stored value is rounded to one decimal place.
    window.findChild<QDoubleSpinBox *>(QStringLiteral("gridScale"))->setValue(1.26);
    window.findChild<QComboBox *>(QStringLiteral("rulerUnit"))->setCurrentIndex(1);
    window.findChild<QCheckBox *>(QStringLiteral("saveXML"))->setChecked(true);
    window.findChild<QSpinBox *>(QStringLiteral("viewSzW"))->setValue(500);

    UserDefaults reread(defaults->filePath());
    const PropertyList prefs = reread.dictionaryForKey(QStringLiteral("prefs"));
    EXPECT_FLOAT_EQ(prefs.value(QStringLiteral("gridScale")).floatValue(), 1.3f);
    EXPECT_EQ(prefs.value(QStringLiteral("rulerUnit")).intValue(), 1);
    EXPECT_EQ(prefs.value(QStringLiteral("saveXML")).intValue(), 1);
    EXPECT_EQ(prefs.value(QStringLiteral("viewSzW")).intValue(), 500);
    // The stored values also reach the controller: the checked saveXML box is read back as
    // saveFormatted, and viewSzW as the view width.
    EXPECT_TRUE(controller->saveFormatted());
    EXPECT_EQ(controller->userPrefViewSize().width, 500);
}

// A responder of the kind the canvas becomes: takes "group" while something is selected,
// and shows the grid state as the item's check mark.
struct FakeCanvas : QWidget, Responder {
    // selection decides whether "group" is enabled, grid is reported as the check state of
    // "snapsToGrid", and groups counts every perform.
    bool selection = false;
    bool grid = true;
    int groups = 0;
    // Only these two actions are claimed, so items such as Make Straight find no taker in this
    // responder.
    bool respondsToAction(const QString &action) const override
    {
        return action == QLatin1String("group") || action == QLatin1String("snapsToGrid");
    }
    // "snapsToGrid" is always enabled and reports its state as 1 or 0. Any other action asked here
    // is enabled only while selection is set.
    bool validateAction(const QString &action, ActionSender &sender) override
    {
        if (action == QLatin1String("snapsToGrid")) {
            sender.state = grid ? 1 : 0;
            return true;
        }
        return selection;
    }
    // The returned count is at least 1, so every perform reports success, whatever the action.
    bool performAction(const QString &, const ActionSender &) override { return ++groups; }
};

TEST_F(ShellTest, MenusReachTheMainDocumentsFocusedResponderFirst)
{
    controller->startUp({});
    VekDocumentWindow *window = windows().front();
    // The canvas is parented into the main window, given strong focus, shown and focused. This
    // makes it the focused responder that the menus are expected to reach first.
    auto *canvas = new FakeCanvas;
    canvas->setParent(window->centralWidget());
    canvas->setFocusPolicy(Qt::StrongFocus);
    canvas->show();
    canvas->setFocus();

    QMenu *arrange = nullptr, *page = nullptr;
    for (QAction *m : window->menuBar()->actions()) {
        if (withoutMnemonic(m->text()) == QLatin1String("Arrange"))
            arrange = m->menu();
        if (withoutMnemonic(m->text()) == QLatin1String("Page"))
            page = m->menu();
    }
    ASSERT_TRUE(arrange && page);
    auto item = [](QMenu *menu, const char *title) {
        for (QAction *a : menu->actions())
            if (withoutMnemonic(a->text()) == QLatin1String(title))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    validateMenu(*arrange, controller->responderChain());
    // With nothing selected Group is disabled. Once the flag is set, validation enables it, and
    // triggering it reaches the canvas exactly once.
    EXPECT_FALSE(item(arrange, "Group")->isEnabled());
    EXPECT_FALSE(item(arrange, "Make Straight")->isEnabled());   // nobody takes it yet
    canvas->selection = true;
    validateMenu(*arrange, controller->responderChain());
    EXPECT_TRUE(item(arrange, "Group")->isEnabled());
    item(arrange, "Group")->trigger();
    EXPECT_EQ(canvas->groups, 1);
    // The check mark of Snap to Grid comes from the state of 1 that the canvas sets during
    // validation.
    validateMenu(*page, controller->responderChain());
    EXPECT_TRUE(item(page, "Snap to Grid")->isChecked());
}

TEST_F(ShellTest, OpenRecentListsTheRecentFilesAndOpensThem)
{
    controller->startUp({});
    // Saving records the file as recent. Its menu is filled on aboutToShow, with the file name as
    // the only item and its first letter, 'r', as the mnemonic.
    ASSERT_TRUE(windows().front()->saveToPath(path(QStringLiteral("recent.vek")), false));
    QMenu *file = windows().front()->menuBar()->actions().first()->menu();
    QMenu *recent = nullptr;
    for (QAction *a : file->actions())
        if (a->menu() && withoutMnemonic(a->text()) == QLatin1String("Open Recent"))
            recent = a->menu();
    ASSERT_TRUE(recent);
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(withoutMnemonic(recent->actions().first()->text()), QStringLiteral("recent.vek"));
    EXPECT_EQ(mnemonicOf(recent->actions().first()->text()), u'r');
    windows().front()->close();
    flushDeletes();
    recent = nullptr;
    // The closed window's menu went with it, so Open Recent is looked up again in the menu bar of
    // the new untitled window. Its item opens the saved file in the newest window.
    controller->docController().createVekUntitledDocument();
    file = windows().front()->menuBar()->actions().first()->menu();
    for (QAction *a : file->actions())
        if (a->menu() && withoutMnemonic(a->text()) == QLatin1String("Open Recent"))
            recent = a->menu();
    ASSERT_TRUE(recent);
    emit recent->aboutToShow();
    recent->actions().first()->trigger();
    EXPECT_EQ(windows().back()->filePath(), path(QStringLiteral("recent.vek")));
}

TEST_F(ShellTest, ThePaletteCarriesTheMenusForWhenNoDocumentIsOpen)
{
    // The palette's menu button carries the menus for use without a document. Its File > New is
    // expected to leave exactly one document window.
    auto *button = controller->toolController().findChild<QToolButton *>(QStringLiteral("menuButton"));
    ASSERT_TRUE(button && button->menu());
    QMenu *file = button->menu()->actions().first()->menu();
    ASSERT_TRUE(file);
    for (QAction *a : file->actions())
        if (withoutMnemonic(a->text()) == QLatin1String("New"))
            a->trigger();
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(ShellTest, TheFieldAndTableToolsReadTheirOptionPanels)
{
    // The defaults give at least one column and one row and a non-empty field format.
    EXPECT_GE(controller->gridCurrentColumnCount(), 1);
    EXPECT_GE(controller->gridCurrentRowCount(), 1);
    EXPECT_FALSE(controller->selectedFormat().isEmpty());

    // Editing a table shows its panel; ending the editing hides it.
    const auto table = VekObjGrid::create();
    table->setBounds(Rect(0, 0, 100, 50));
    // The table is set up from the current options and then edited through the controller. There
    // must be exactly one TableOptionsPanel under the palette, and it hides again once editing
    // ends.
    table->setupOnCurrentCondition();
    controller->showToolOptionPanelFor(*table, true);
    const auto panels = controller->toolController().findChildren<TableOptionsPanel *>();
    ASSERT_EQ(panels.size(), 1);
    EXPECT_TRUE(panels.front()->isVisible());
    controller->orderOutToolOptionPanelFor(*table);
    EXPECT_FALSE(panels.front()->isVisible());
}
