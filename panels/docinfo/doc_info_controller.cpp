// The document info panel: set-up, following the main window, the notifications it observes
// and the sub-panels.
#include "panels/docinfo/doc_info_controller.h"

#include "canvas/canvas_notifications.h"
#include "document/vek_document.h"
#include "model/services/shell_services.h"
#include "model/vek_object.h"
#include "panels/docinfo/document_settings.h"
#include "panels/docinfo/groups_tab.h"
#include "panels/docinfo/info_tab.h"
#include "panels/docinfo/objects_tab.h"
#include "panels/docinfo/page_preview_panel.h"
#include "panels/docinfo/print_tab.h"
#include "panels/docinfo/text_statistics_tab.h"
#include "panels/header_footer/border_controller.h"
#include "panels/label_names.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "toolkit/ui/panel_placement.h"

#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds a floating, tabbed tool window with five tabs, each tagged with a short identifier in its
// tab data, and owns two parentless sub-panels: the page preview and the border controller. The
// window tracks one canvas in m_shown, a guarded pointer taken from the canvas provider on first
// display and when the main window changes. Every tab reads the shown document back through the
// controller. Notifications are subscribed to only on the first showing, and each handler checks
// the sender, or that a canvas is shown, before refreshing. Refills of the objects table and group
// outline are merged through a zero-delay timer, while updateInfo refreshes everything at once.
QString localized(const char *text)
{
    return localizedString(QString::fromLatin1(text));
}

}   // namespace

// On top of the document windows, as the other panels: a window manager leaves a tool window
// without a parent window below the document window that is activated.
VekDocInfoController::VekDocInfoController(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DocInfoPanel"));
    setWindowTitle(localized("Document Info"));
    placeBesideDocument(*this, QStringLiteral("DocumentInfo"));
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    infoTab = new InfoTab(*this, m_tabs);
    m_tabs->addTab(infoTab, localized("Info"));
    // The tab data holds the identifier that selectedTabIdentifier and selectTab compare, so
    // callers never depend on tab positions; count() - 1 is the index of the tab just added.
    m_tabs->tabBar()->setTabData(m_tabs->count() - 1, QStringLiteral("info"));
    printTab = new PrintTab(*this, m_tabs);
    m_tabs->addTab(printTab, localized("Print"));
    m_tabs->tabBar()->setTabData(m_tabs->count() - 1, QStringLiteral("print"));
    objectsTab = new ObjectsTab(*this, m_tabs);
    m_tabs->addTab(objectsTab, localized("Objects"));
    m_tabs->tabBar()->setTabData(m_tabs->count() - 1, QStringLiteral("obj"));
    groupsTab = new GroupsTab(*this, m_tabs);
    m_tabs->addTab(groupsTab, localized("Groups"));
    m_tabs->tabBar()->setTabData(m_tabs->count() - 1, QStringLiteral("grp"));
    textTab = new TextStatisticsTab(*this, m_tabs);
    m_tabs->addTab(textTab, localized("Text"));
    m_tabs->tabBar()->setTabData(m_tabs->count() - 1, QStringLiteral("txt"));
    // Both sub-panels are created without a parent, so Qt does not delete them with this widget;
    // the destructor deletes them explicitly.
    borderController = new VekBorderController;
    previewPanel = new PagePreviewPanel;
    // The source reads m_shown each time the preview draws, so it always follows the canvas shown
    // at that moment; with none it returns an empty image. The print tab's margin checkbox decides
    // whether margins are included.
    previewPanel->setImageSource(
        [this] { return m_shown ? m_shown->previewOfCurrentPage(printTab->optShowMargin->isChecked()) : QImage(); });
    // Any header or footer change redraws the preview, so the preview never shows stale borders.
    borderController->bordersChanged = [this] { updatePagePreview(); };
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { tabSelected(); });
    nameControlsByTheirLabels(*this);
    // m_shown is still null here, so this puts every tab into its no-document state and hides the
    // preview.
    updateInfo();
}

VekDocInfoController::~VekDocInfoController()
{
    // Every observer lambda captures this, so they must be removed before the object goes away;
    // this is harmless when the panel was never shown and nothing was added.
    NotificationCenter::defaultCenter().removeObserver(this);
    delete borderController;
    delete previewPanel;
}

void VekDocInfoController::setShadowPanelOpener(std::function<void()> open)
{
    infoTab->setShadowPanelOpener(std::move(open));
    // Refilling the tab re-evaluates the shadow button, which is enabled only when an opener
    // exists.
    infoTab->updateDocumentInfo();
}

VekDocument *VekDocInfoController::currentDocument() const
{
    // m_shown is a QPointer, so a canvas that has been destroyed reads as null here instead of
    // dangling.
    return m_shown ? &m_shown->document() : nullptr;
}

void VekDocInfoController::showWindow()
{
    // Runs before show() so that the canvas is picked and the observers are registered before the
    // first paint.
    setupForFirstDisplay();
    show();
    raise();
}

void VekDocInfoController::toggleWindow()
{
    if (isVisible())
        hide();
    else
        showWindow();
}

void VekDocInfoController::setupForFirstDisplay()
{
    if (!m_isFirstDisplay)
        return;
    // The flag is cleared before anything else, so later showWindow calls never register the
    // observers a second time.
    m_isFirstDisplay = false;
    // If no main canvas exists yet, m_shown stays null but the observers are still added;
    // mainWindowChanged fills the panel later.
    if (DocInfoCanvas *canvas = m_canvasProvider ? m_canvasProvider() : nullptr) {
        m_shown = canvas;
        updateInfo();
    }
    observeNotifications();
}

bool VekDocInfoController::postedByShownCanvas(const void *sender) const
{
    // Canvas notifications carry the canvas's identity object as sender, not the canvas pointer,
    // so the comparison uses canvasIdentity().
    return m_shown && sender == m_shown->canvasIdentity();
}

void VekDocInfoController::observeNotifications()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, VekViewFrameDidChangeNotification, nullptr, [this](const Notification &n) {
        if (postedByShownCanvas(n.sender))
            updatePrintInfo();
    });
    // The ruler unit can change from any sender; the print tab shows sizes in that unit, so it is
    // refreshed whenever something is shown.
    center.addObserver(this, VekRulerUnitDidChangeNotification, nullptr, [this](const Notification &) {
        if (m_shown)
            updatePrintInfo();
    });
    // The objects' rows follow the canvas's selection at once, and the list, the groups and
    // the bounds once the change is complete (the table may be the one editing them).
    center.addObserver(this, VekViewSelectionDidChangeNotification, nullptr, [this](const Notification &n) {
        if (postedByShownCanvas(n.sender)) {
            objectsTab->updateSelectionFromCanvas();
            scheduleObjectsRefresh();
        }
    });
    // These four notifications come from any sender and are only merged into one pending refill,
    // so a burst of changes costs a single rebuild.
    for (const QString &name : {VekViewGroupsDidChangeNotification, VekObjectBoundsDidChangeNotification,
                                VekObjectsDidChangeNotification, VekViewPageDidChangeNotification})
        center.addObserver(this, name, nullptr, [this](const Notification &) {
            if (m_shown)
                scheduleObjectsRefresh();
        });
    for (const QString &name : {UndoManagerDidUndoChangeNotification, UndoManagerDidRedoChangeNotification})
        center.addObserver(this, name, nullptr, [this](const Notification &n) {
            // Only undo and redo on the shown document's own undo manager matter; those from other
            // documents are ignored.
            if (currentDocument() && n.sender == currentDocument()->undoManager())
                scheduleObjectsRefresh();
        });
    // The word count follows typing; the preview follows the objects and the page.
    center.addObserver(this, VekObjectWordcountDidChangeNotification, nullptr, [this](const Notification &) {
        if (m_shown)
            textTab->updateWordCount();
    });
    for (const QString &name : {VekObjectDidChangeNotification, VekObjectsDidChangeNotification})
        center.addObserver(this, name, nullptr, [this](const Notification &) {
            if (m_shown)
                updatePagePreview();
        });
    // Undo and redo of the panel's own changes refill it.
    center.addObserver(this, VekDocumentSettingsDidChangeNotification, nullptr, [this](const Notification &n) {
        // changeDocumentSetting posts with the document as sender, so an edit, undo or redo on
        // another document's settings leaves this panel alone.
        if (n.sender == currentDocument())
            updateInfo();
    });
}

void VekDocInfoController::updateInfo()
{
    infoTab->updateDocumentInfo();
    updatePrintInfo();
    objectsTab->updateObjectsTableDisplay();
    groupsTab->updateGroupTable();
    textTab->updateWordCount();
    updatePagePreview();
    // false only sets the border controller to the shown canvas (or to none) and does not open its
    // panel.
    borderController->setupFor(m_shown, false);
}

void VekDocInfoController::scheduleObjectsRefresh()
{
    // Merging example: a selection change followed by a bounds change in the same event pass sets
    // the flag once, queues one timer, and refills both tables once.
    if (m_objectsRefreshPending)
        return;
    m_objectsRefreshPending = true;
    // A zero-delay timer runs after the current event processing, once the change is complete.
    // Passing this as the context drops the call if the controller is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_objectsRefreshPending = false;
        objectsTab->updateObjectsTableDisplay();
        groupsTab->updateGroupTable();
    });
}

void VekDocInfoController::updatePrintInfo()
{
    printTab->updatePrintInfo();
}

void VekDocInfoController::updatePagePreview()
{
    if (!m_shown)
        previewPanel->hidePreview();
    else
        previewPanel->updatePreview();
}

void VekDocInfoController::mainWindowChanged()
{
    DocInfoCanvas *canvas = m_canvasProvider ? m_canvasProvider() : nullptr;
    // With no main canvas the previous document stays shown; the same canvas needs no refill.
    if (!canvas || canvas == m_shown)
        return;
    // Sub-panels opened for the old canvas are closed before switching; m_shown is nulled there
    // and set again just below.
    closePanelsKeepingWindow();
    m_shown = canvas;
    updateInfo();
}

void VekDocInfoController::mainWindowResigned()
{
    DocInfoCanvas *canvas = m_canvasProvider ? m_canvasProvider() : nullptr;
    // The provider may still answer the shown canvas after the resign, in which case nothing
    // changes.
    if (canvas && canvas == m_shown)
        return;
    m_shown = nullptr;
    updateInfo();
    // The whole window is hidden only when no document window is left; another canvas simply
    // leaves the panel empty until mainWindowChanged.
    if (!canvas)
        closePanels();
}

void VekDocInfoController::closePanelsKeepingWindow()
{
    m_shown = nullptr;
    borderController->setupFor(nullptr, false);
    previewPanel->hidePreview();
    textTab->fontInfoPanel->hide();
}

void VekDocInfoController::closePanels()
{
    closePanelsKeepingWindow();
    hide();
}

QString VekDocInfoController::selectedTabIdentifier() const
{
    // With no tabs currentIndex is -1, and the invalid tab data converts to an empty string.
    return m_tabs->tabBar()->tabData(m_tabs->currentIndex()).toString();
}

void VekDocInfoController::selectTab(const QString &identifier)
{
    // An unknown identifier leaves the selection unchanged; the loop does not stop at a match, so
    // with duplicate identifiers the last one wins.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabBar()->tabData(i).toString() == identifier)
            m_tabs->setCurrentIndex(i);
}

bool VekDocInfoController::isVisibleSubpanel(int number) const
{
    if (number == 1)
        return previewPanel->isVisible();
    if (number == 2)
        return borderController->borderPanelIsVisible();
    return false;
}

void VekDocInfoController::toggleSubPanel(int number)
{
    if (number == 1) {
        // Shows only when a canvas is shown and the preview is hidden; every other case hides it,
        // so toggling with nothing shown always closes it.
        if (m_shown && !previewPanel->isVisible())
            previewPanel->showPreview();
        else
            previewPanel->hidePreview();
    }
    if (number == 2) {
        // Opening needs a shown canvas and a hidden panel; otherwise setupFor(nullptr, false)
        // detaches and closes it.
        const bool open = m_shown && !borderController->borderPanelIsVisible();
        borderController->setupFor(open ? m_shown.data() : nullptr, open);
    }
}

void VekDocInfoController::showBorderPanel()
{
    if (m_shown)
        borderController->setupFor(m_shown, true);
}

bool VekDocInfoController::grpPartialSelectionIsAllowed() const
{
    // All three must hold: a hidden panel, another tab, or an unchecked option each mean groups
    // are selected as a whole.
    return isVisible() && selectedTabIdentifier() == QLatin1String("grp")
           && groupsTab->optGrpPartialSelection->isChecked();
}

void VekDocInfoController::tabSelected()
{
    // The font info panel is closed on every tab switch; the word count is refreshed only for the
    // text and objects tabs, which display it.
    textTab->fontInfoPanel->hide();
    const QString tab = selectedTabIdentifier();
    if (tab == QLatin1String("txt") || tab == QLatin1String("obj"))
        textTab->updateWordCount();
}
