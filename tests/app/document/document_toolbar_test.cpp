// The document window's toolbar through its widgets: the items, zoom and pages in step with
// the canvas, align, spacing and add page as undo steps, the recent fonts, sizes and colours
// in the user defaults, and customisation.
#include "app/document/document_toolbar.h"
#include "app/document/recent_popups.h"
#include "app/document/toolbar_customize_dialog.h"
#include "app/document/vek_document_window.h"

#include "canvas/ui/vek_view.h"
#include "document/vek_document.h"
#include "model/vek_obj_path.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The whole program keeps its defaults in a folder of its own.
class PrivateConfigHome : public ::testing::Environment {
public:
    // XDG_CONFIG_HOME is pointed at a temporary folder before the first test, and the folder is
    // removed when the environment object is destroyed.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit()); }

private:
    QTemporaryDir m_home;
};
// The environment is registered during static initialisation; googletest owns it and runs its
// SetUp before any test.
const auto *const configHome = ::testing::AddGlobalTestEnvironment(new PrivateConfigHome);

// The toolbar configuration is stored in the defaults under this key, and a toolbar reads it when
// it is built.
const QString ConfigurationKey = QStringLiteral("NSToolbar Configuration Vekanto Document Toolbar ID");

UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

// The identifiers are stored as an array under "TB Item Identifiers" inside a dictionary, the form
// the customisation test reads back.
void storeConfiguration(const QStringList &items)
{
    PropertyList list = PropertyList::array();
    for (const QString &item : items)
        list.append(PropertyList(item));
    PropertyList configuration = PropertyList::dictionary();
    configuration.insert(QStringLiteral("TB Item Identifiers"), list);
    defaults().setObject(configuration, ConfigurationKey);
}

class DocumentToolbarTest : public ::testing::Test {
protected:
    // Clearing the configuration, recent lists and preferences makes each test start from the
    // built-in values, whatever an earlier test stored.
    void SetUp() override
    {
        ensureWidgetApp();
        for (const QString &key : {ConfigurationKey, QString(DefaultsKey::MyColors), QString(DefaultsKey::MySizes),
                                   QString(DefaultsKey::MyFonts), QString(DefaultsKey::Prefs)})
            defaults().removeObjectForKey(key);
    }
    // When no window was opened, window is null and the delete does nothing.
    void TearDown() override { delete window; }

    // A window on a new document, its toolbar built from the configuration stored now.
    void openWindow()
    {
        auto document = std::make_unique<VekDocument>();
        document->setDrawAreaSizePerPage({400, 300});
        window = new VekDocumentWindow(std::move(document), QString(), QStringLiteral("Untitled"));
        // With delete-on-close off, only the fixture deletes the window, so it is never freed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void openWindowWithAllItems()
    {
        QStringList all;
        // Every allowed identifier is stored, so items that the default set leaves out, such as
        // font, size, colour and spacing, are built as well.
        for (const ToolbarItemDescription &item : DocumentToolbar::allowedItems())
            all << item.identifier;
        storeConfiguration(all);
        openWindow();
    }
    VekView &view() { return window->vekView(); }
    VekDocument &document() { return window->document(); }
    VekToolbar &toolbar() { return *window->documentToolbar().toolbar(); }
    // Toolbar widgets are found by object name, either an item identifier or a part name such as
    // "zoomField".
    template <typename T = QWidget> T *part(const QString &name) { return toolbar().findChild<T *>(name); }
    QToolButton *button(const QString &name) { return part<QToolButton>(name); }
    void type(const QString &fieldName, const QString &text)
    {
        QLineEdit *field = part<QLineEdit>(fieldName);
        field->setText(text);
        // Emitting returnPressed directly does what pressing Enter in the field would.
        emit field->returnPressed();
    }
    std::shared_ptr<VekObject> addRectangle(const Rect &r)
    {
        auto path = VekObjPath::create();
        path->setBezierPath(BezierPath::bezierPathWithRect(r));
        path->setBounds(r);
        document().insertObject(path, 0, false);
        // Clearing the undo actions after the insert means the only undoable step is the one the
        // test takes, which the canUndo checks rely on.
        document().undoManager()->removeAllActions();
        return path;
    }
    // Ends the present undo step as the end of an event-loop pass does.
    void endOfEvent() { QCoreApplication::processEvents(); }

    VekDocumentWindow *window = nullptr;
};

// The default set must show zoom, page, view and align, and must leave out add page, spacing,
// font, size and colour.
TEST_F(DocumentToolbarTest, TheDefaultSetAndAStoredSetOfItemsAreShown)
{
    openWindow();
    for (const QString &item : {VekDocTBItemZoom, VekDocTBItemPage, VekDocTBItemView, VekDocTBItemAlign})
        EXPECT_NE(part(item), nullptr) << item.toStdString();
    for (const QString &item :
         {VekDocTBItemPageAdd, VekDocTBItemSpace, VekDocTBItemFont, VekDocTBItemSize, VekDocTBItemColor})
        EXPECT_EQ(part(item), nullptr) << item.toStdString();
    EXPECT_EQ(part(VekDocTBItemZoom)->toolTip(), QStringLiteral("Zoom value in %."));
    // The first window is deleted here and openWindow replaces the pointer, so TearDown deletes
    // only the second window.
    delete window;

    // Unknown identifiers and a second copy of an item are passed over.
    storeConfiguration({VekDocTBItemColor, QStringLiteral("no such item"), VekDocTBItemFont, VekDocTBItemColor,
                        VekTBItemSeparator, VekTBItemSeparator});
    openWindow();
    EXPECT_NE(part(VekDocTBItemColor), nullptr);
    EXPECT_NE(part(VekDocTBItemFont), nullptr);
    EXPECT_EQ(part(VekDocTBItemZoom), nullptr);
    // The stored configuration drops the unknown identifier and the second colour, but keeps both
    // separators.
    EXPECT_EQ(toolbar().configuration().itemIdentifiers,
              QStringList({VekDocTBItemColor, VekDocTBItemFont, VekTBItemSeparator, VekTBItemSeparator}));
}

TEST_F(DocumentToolbarTest, TheZoomItemSetsTheCanvasZoomAndFollowsIt)
{
    openWindow();
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("zoomField"))->text(), QStringLiteral("100"));

    // Typed values are kept within 10 and 900.
    // A value out of range that the canvas already shows still leaves the field right.
    const std::pair<const char *, int> typed[] = {{"5", 10}, {"2000", 900}, {"150", 150}, {"abc", 10}, {"3", 10}};
    for (const auto &[text, zoom] : typed) {
        type(QStringLiteral("zoomField"), QString::fromLatin1(text));
        EXPECT_EQ(view().currentZoom(), zoom) << text;
        EXPECT_EQ(part<QLineEdit>(QStringLiteral("zoomField"))->text(), QString::number(zoom)) << text;
    }

    // From the lower limit of 10, zoom in gives 35 and zoom out goes back to 10, which disables
    // zoom out.
    button(QStringLiteral("zoomIn"))->click();
    EXPECT_EQ(view().currentZoom(), 35);
    button(QStringLiteral("zoomOut"))->click();
    EXPECT_EQ(view().currentZoom(), 10);
    EXPECT_FALSE(button(QStringLiteral("zoomOut"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("zoomIn"))->isEnabled());

    // A zoom the canvas takes from elsewhere shows in the item.
    view().setCurrentZoom(900);
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("zoomField"))->text(), QStringLiteral("900"));
    EXPECT_FALSE(button(QStringLiteral("zoomIn"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("zoomOut"))->isEnabled());
}

TEST_F(DocumentToolbarTest, ThePageItemTurnsPagesAndFollowsTheCanvas)
{
    openWindow();
    QLineEdit *field = part<QLineEdit>(QStringLiteral("pageField"));
    // One page: nothing to turn to.
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("previousPage"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("nextPage"))->isEnabled());

    // The new page count reaches the page item once the view has updated its frame.
    document().setNumberOfPages(3);
    view().updateFrame();
    EXPECT_TRUE(field->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("previousPage"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("nextPage"))->isEnabled());
    EXPECT_EQ(part(VekDocTBItemPage)->toolTip(), QStringLiteral("Showing page 1 of 3."));

    button(QStringLiteral("nextPage"))->click();
    EXPECT_EQ(view().currentPage(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    EXPECT_TRUE(button(QStringLiteral("previousPage"))->isEnabled());

    // A number beyond the pages goes to the last one, also when it is shown already.
    for (int repeat = 0; repeat < 2; ++repeat) {
        type(QStringLiteral("pageField"), QStringLiteral("9"));
        EXPECT_EQ(view().currentPage(), 3);
        EXPECT_EQ(field->text(), QStringLiteral("3"));
    }
    EXPECT_FALSE(button(QStringLiteral("nextPage"))->isEnabled());
    EXPECT_EQ(part(VekDocTBItemPage)->toolTip(), QStringLiteral("Showing page 3 of 3."));

    // The canvas turning the page itself.
    view().setCurrentPageTo(1);
    EXPECT_EQ(field->text(), QStringLiteral("1"));
}

TEST_F(DocumentToolbarTest, AlignAndSpacingFollowTheSelectionAndAreOneUndoStep)
{
    openWindowWithAllItems();
    auto a = addRectangle(Rect(10, 10, 20, 20));
    auto b = addRectangle(Rect(50, 40, 30, 20));
    // a spans x 10 to 30 and y 10 to 30; b spans y 40 to 60; c starts at y 100.
    auto c = addRectangle(Rect(90, 100, 10, 10));
    EXPECT_FALSE(part(VekDocTBItemAlign)->isEnabled());

    view().selectObjects({a, b});
    // Aligning needs two selected objects and spacing needs three.
    EXPECT_TRUE(part(VekDocTBItemAlign)->isEnabled());
    EXPECT_FALSE(part(VekDocTBItemSpace)->isEnabled());
    view().selectObjects({a, b, c});
    EXPECT_TRUE(part(VekDocTBItemSpace)->isEnabled());

    // Left edges on the first selected object's.
    button(QStringLiteral("align0"))->click();
    endOfEvent();
    // Both b and c take a's left edge of 10, and their other coordinates stay the same.
    EXPECT_EQ(b->bounds(), Rect(10, 40, 30, 20));
    EXPECT_EQ(c->bounds(), Rect(10, 100, 10, 10));
    document().undoManager()->undo();
    EXPECT_EQ(b->bounds(), Rect(50, 40, 30, 20));
    EXPECT_EQ(c->bounds(), Rect(90, 100, 10, 10));
    // A single undo restores both objects and leaves nothing more to undo, so the whole alignment
    // was one undo step.
    EXPECT_FALSE(document().undoManager()->canUndo());

    // Bottom edges.
    view().selectObjects({a, b, c});
    button(QStringLiteral("align5"))->click();
    endOfEvent();
    // a's bottom edge is 10 plus 20, so b and c end at 30.
    EXPECT_EQ(b->bounds().maxY(), 30);
    EXPECT_EQ(c->bounds().maxY(), 30);
    document().undoManager()->undo();

    // Vertical spacing: the gap between the first two repeats.
    view().selectObjects({a, b, c});
    button(QStringLiteral("space0"))->click();
    endOfEvent();
    // The gap between a's bottom at 30 and b's top at 40 is 10, and b ends at 60, so c moves to 60
    // plus 10, which is 70.
    EXPECT_EQ(c->bounds().origin.y, 70);
    document().undoManager()->undo();
    EXPECT_EQ(c->bounds().origin.y, 100);
}

TEST_F(DocumentToolbarTest, AddPageIsUndoableAndShowsInThePageItem)
{
    openWindowWithAllItems();
    button(QStringLiteral("addPage"))->click();
    // The undo step is closed only when the event is over, so the undo below removes the added
    // page.
    endOfEvent();
    EXPECT_EQ(document().numberOfPages(), 2);
    EXPECT_TRUE(button(QStringLiteral("nextPage"))->isEnabled());
    document().undoManager()->undo();
    EXPECT_EQ(document().numberOfPages(), 1);
    EXPECT_FALSE(button(QStringLiteral("nextPage"))->isEnabled());
}

TEST_F(DocumentToolbarTest, TheViewOptionsGoToTheCanvasAndThePreferences)
{
    openWindowWithAllItems();
    // Built-in: no grid, control points and lines shown.
    EXPECT_FALSE(button(QStringLiteral("viewOption0"))->isChecked());
    EXPECT_TRUE(button(QStringLiteral("viewOption1"))->isChecked());
    // viewOption0 switches the grid on and viewOption1 switches control points off, and both go
    // into the stored preferences.
    button(QStringLiteral("viewOption0"))->click();
    button(QStringLiteral("viewOption1"))->click();
    EXPECT_TRUE(view().gridDraw());
    EXPECT_FALSE(view().shouldDrawControlPoints());
    const PropertyList prefs = defaults().dictionaryForKey(DefaultsKey::Prefs);
    EXPECT_TRUE(prefs.value(QStringLiteral("optGrid")).boolValue());
    EXPECT_FALSE(prefs.value(QStringLiteral("optPts")).boolValue());
    // The lines option stays on in the preferences, as no button for it was clicked.
    EXPECT_TRUE(prefs.value(QStringLiteral("optLines")).boolValue());
}

QStringList titles(const QComboBox &popup)
{
    QStringList list;
    for (int i = 0; i < popup.count(); ++i)
        list << popup.itemText(i);
    return list;
}

std::vector<Color> storedColors()
{
    std::vector<Color> colors;
    // Each stored entry is archived colour data, which is decoded and dereferenced.
    for (const PropertyList &entry : defaults().arrayForKey(DefaultsKey::MyColors).elements())
        colors.push_back(*unarchiveColorWithData(entry.dataValue()).value);
    return colors;
}

TEST_F(DocumentToolbarTest, RecentColorsAreSelectedAddedOnTopAndLimited)
{
    openWindowWithAllItems();
    auto *popup = part<RecentColorsPopup>(QStringLiteral("myColor"));
    // The built-in colours are C00 black, C01 red and C02 blue, with black selected.
    EXPECT_EQ(titles(*popup), QStringList({"C00", "C01", "C02"}));
    EXPECT_EQ(popup->selectedColor(), Color::blackColor());

    // A colour in the list is selected, not added.
    document().updateMyColorWith(Color::redColor());
    EXPECT_EQ(popup->count(), 3);
    EXPECT_EQ(popup->currentIndex(), 1);

    // New colours go on top under the first free number; past ten the oldest goes.
    std::vector<Color> added;
    for (int i = 1; i <= 8; ++i) {
        added.push_back(Color::colorWithCalibratedRed(i / 10.0f, 0.5f, 0.5f));
        document().updateMyColorWith(added.back());
    }
    EXPECT_EQ(popup->count(), 10);
    // The eight new colours take C03 to C10, newest first; the eleventh entry, blue, is dropped,
    // which leaves red last.
    EXPECT_EQ(popup->itemText(0), QStringLiteral("C10"));
    EXPECT_EQ(popup->selectedColor(), added.back());
    EXPECT_EQ(popup->colors().back(), Color::redColor());
    document().updateMyColorWith(Color::greenColor());
    EXPECT_EQ(popup->count(), 10);
    // Green drops red, which leaves black last.
    EXPECT_EQ(popup->colors().back(), Color::blackColor());
    // C02 (blue) left the list, so its number is free again.
    EXPECT_EQ(popup->itemText(0), QStringLiteral("C02"));
    // The stored list holds the same colours, in the same order, as the popup.
    EXPECT_EQ(storedColors(), popup->colors());

    // Another window reads the same list.
    VekDocumentWindow *first = window;
    // The first window stays open while a second one reads the same defaults, and is deleted
    // afterwards.
    openWindowWithAllItems();
    EXPECT_EQ(part<RecentColorsPopup>(QStringLiteral("myColor"))->colors(), storedColors());
    delete first;
}

// Unreadable entries are not listed, but stay stored after the listed ones.
TEST_F(DocumentToolbarTest, RecentColorsSkipUnreadableEntriesKeepThemAndStopWhenAllNamesAreTaken)
{
    PropertyList stored = PropertyList::array();
    stored.append(PropertyList::fromData(QByteArray("not an archive")));
    stored.append(PropertyList::fromData(*archivedDataWithRootObject(Color::greenColor()).value));
    stored.append(PropertyList::fromData(*archivedDataWithRootObject(Color::greenColor()).value));
    defaults().setObject(stored, DefaultsKey::MyColors);
    openWindowWithAllItems();
    auto *popup = part<RecentColorsPopup>(QStringLiteral("myColor"));
    // The two greens show as one colour, and the unreadable entry is not shown.
    EXPECT_EQ(popup->colors(), std::vector<Color>{Color::greenColor()});
    document().updateMyColorWith(Color::redColor());
    const PropertyList written = defaults().arrayForKey(DefaultsKey::MyColors);
    ASSERT_EQ(written.count(), 3);
    // After red is added, the stored list is red, green, then the unreadable entry: the duplicate
    // green is gone and the unreadable entry comes after the listed ones.
    EXPECT_EQ(written.at(2), stored.at(0));

    PropertyList prefs = PropertyList::dictionary();
    prefs.insert(QStringLiteral("myPopupMaxNr"), PropertyList::fromInt(200));
    defaults().setObject(prefs, DefaultsKey::Prefs);
    for (int i = 0; i < 120; ++i)
        document().updateMyColorWith(Color::colorWithCalibratedWhite(i / 200.0f));
    // The preference allows 200, yet the listing stops at 100, as the names C00 to C99 are all in
    // use.
    EXPECT_EQ(popup->count(), 100);
    EXPECT_EQ(popup->findText(QStringLiteral("C99")) >= 0, true);
}

TEST_F(DocumentToolbarTest, RecentSizesAndFontsLoadFilteredAndSortedAndKeepOneEntryEach)
{
    // Nothing stored: the three built-in sizes.
    openWindowWithAllItems();
    auto *sizes = part<RecentTitlesPopup>(QStringLiteral("mySize"));
    EXPECT_EQ(titles(*sizes), QStringList({"10.0", "11.0", "12.0"}));

    // A size that is listed but not selected is selected, not added again.
    document().updateMySizeWith(12);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("12.0"));
    EXPECT_EQ(sizes->count(), 3);
    document().updateMySizeWith(9.25f);
    // 9.25 is shown with one decimal as "9.2" and goes before 10.0 in ascending order, and the
    // stored strings match the titles.
    EXPECT_EQ(titles(*sizes), QStringList({"9.2", "10.0", "11.0", "12.0"}));
    EXPECT_EQ(defaults().arrayForKey(DefaultsKey::MySizes).stringListValue(), titles(*sizes));

    // Unusable stored entries are dropped; entries that are no text are not listed but stay
    // stored after the listed ones.
    PropertyList stored = PropertyList::array();
    // The empty, zero and blank entries are dropped, "12.0" is kept, and the number 7, which is
    // not text, is kept only in storage.
    for (const char *entry : {"", "0", " ", "12.0"})
        stored.append(PropertyList(QString::fromLatin1(entry)));
    stored.append(PropertyList::fromInt(7));
    defaults().setObject(stored, DefaultsKey::MySizes);
    defaults().setObject(PropertyList::array(), DefaultsKey::MyFonts);
    delete window;
    // The new window reads the sizes just stored and an empty font list.
    openWindowWithAllItems();
    EXPECT_EQ(titles(*part<QComboBox>(QStringLiteral("mySize"))), QStringList({"12.0"}));
    document().updateMySizeWith(15);
    const PropertyList written = defaults().arrayForKey(DefaultsKey::MySizes);
    ASSERT_EQ(written.count(), 3);
    // After 15 is added, the stored list holds the new size, "12.0" and, last, the number 7.
    EXPECT_EQ(written.at(2), PropertyList::fromInt(7));
    delete window;

    // A maximum lowered in the preferences applies when the list is read.
    stored = PropertyList::array();
    for (const char *entry : {"9.0", "8.0", "14.0", "13.0", "12.0"})
        stored.append(PropertyList(QString::fromLatin1(entry)));
    defaults().setObject(stored, DefaultsKey::MySizes);
    PropertyList prefs = PropertyList::dictionary();
    prefs.insert(QStringLiteral("myPopupMaxNr"), PropertyList::fromInt(3));
    defaults().setObject(prefs, DefaultsKey::Prefs);
    openWindowWithAllItems();
    // Of the five stored sizes, three are listed, in ascending order.
    EXPECT_EQ(titles(*part<QComboBox>(QStringLiteral("mySize"))), QStringList({"12.0", "13.0", "14.0"}));
    auto *fonts = part<RecentTitlesPopup>(QStringLiteral("myFont"));
    EXPECT_EQ(fonts->count(), 1);   // the system font

    // Fonts applied to text reach the list through the document, newest on top.
    document().updateMyFontWith(QStringLiteral("Times-Roman"));
    // Courier, added last, comes before Times-Roman in the popup and in the stored list.
    document().updateMyFontWith(QStringLiteral("Courier"));
    EXPECT_EQ(fonts->itemText(0), QStringLiteral("Courier"));
    EXPECT_EQ(fonts->itemText(1), QStringLiteral("Times-Roman"));
    EXPECT_EQ(defaults().arrayForKey(DefaultsKey::MyFonts).stringListValue().mid(0, 2),
              QStringList({"Courier", "Times-Roman"}));
}

TEST_F(DocumentToolbarTest, ChoosingARecentColorStrokesTheSelectedObjects)
{
    openWindowWithAllItems();
    auto a = addRectangle(Rect(10, 10, 20, 20));
    view().selectObjects({a});
    auto *popup = part<RecentColorsPopup>(QStringLiteral("myColor"));
    // Index 2 is the built-in blue; emitting activated does what choosing it in the popup would.
    popup->setCurrentIndex(2);
    emit popup->activated(2);
    EXPECT_EQ(a->strokeColor(), Color::blueColor());
}

TEST_F(DocumentToolbarTest, ClosingTheCustomisationDialogPostsOnceAndTheWindowShowsTheNewSet)
{
    openWindow();
    window->setGeometry(100, 120, 700, 500);
    const QRect frame = window->geometry();
    VekToolbar *before = &toolbar();
    int notices = 0;
    // The observer counts only close notices sent by this first toolbar.
    NotificationCenter::defaultCenter().addObserver(this, VekToolbarDidClosePanelNotification, before,
                                                    [&notices](const Notification &) { ++notices; });

    before->runCustomizationPalette();
    ToolbarCustomizeDialog *dialog = before->customizationPalette();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(before->customizationPaletteIsRunning());
    dialog->addItem(VekDocTBItemColor);
    dialog->addItem(VekDocTBItemColor);                                           // once only
    // The move goes to -100, which is out of range, so the colour stays last.
    dialog->moveItem(dialog->configuration().itemIdentifiers.size() - 1, -100);   // out of range: stays
    dialog->removeItemAt(0);                                                      // the zoom item
    dialog->accept();
    // Processing events lets the close notice and the toolbar rebuild run before the checks.
    QCoreApplication::processEvents();
    NotificationCenter::defaultCenter().removeObserver(this);

    EXPECT_EQ(notices, 1);
    // The window builds a new toolbar object from the new configuration, while the window frame
    // stays as set.
    EXPECT_NE(&toolbar(), before);
    EXPECT_EQ(part(VekDocTBItemZoom), nullptr);
    EXPECT_NE(part(VekDocTBItemColor), nullptr);
    EXPECT_EQ(window->geometry(), frame);
    // One identifier was removed and one added, so the stored list keeps seven identifiers.
    EXPECT_EQ(defaults().dictionaryForKey(ConfigurationKey).value(QStringLiteral("TB Item Identifiers")).count(), 7);
}

TEST_F(DocumentToolbarTest, EveryToolbarReportsTheCloseOfItsOwnDialog)
{
    openWindow();
    VekDocumentWindow *first = window;
    openWindow();
    VekToolbar *toolbars[] = {first->documentToolbar().toolbar(), window->documentToolbar().toolbar()};
    std::vector<const void *> senders;
    // A null sender makes the observer receive the close notices of every toolbar, in the order
    // the dialogs close.
    NotificationCenter::defaultCenter().addObserver(this, VekToolbarDidClosePanelNotification, nullptr,
                                                    [&senders](const Notification &n) { senders.push_back(n.sender); });
    // Both dialogs open at once; a cancelled one reports its close too.
    toolbars[0]->runCustomizationPalette();
    toolbars[1]->runCustomizationPalette();
    // The first dialog starts from the default set, adds the size item and is accepted; the second
    // is cancelled.
    toolbars[0]->customizationPalette()->useDefaultSet();
    toolbars[0]->customizationPalette()->addItem(VekDocTBItemSize);
    toolbars[0]->customizationPalette()->accept();
    toolbars[1]->customizationPalette()->reject();
    QCoreApplication::processEvents();
    NotificationCenter::defaultCenter().removeObserver(this);

    EXPECT_EQ(senders, (std::vector<const void *>{toolbars[0], toolbars[1]}));
    // Both windows rebuilt from the stored configuration, which the first dialog changed.
    EXPECT_NE(first->documentToolbar().toolbar()->findChild<QWidget *>(VekDocTBItemSize), nullptr);
    EXPECT_NE(part(VekDocTBItemSize), nullptr);
    delete first;
}

}   // namespace
