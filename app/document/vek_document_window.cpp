// The document window: set-up, title and edited mark, saving, reverting and closing.
#include "app/document/vek_document_window.h"

#include "app/document/background_merge.h"
#include "app/document/document_printing.h"
#include "app/document/document_shell_services.h"
#include "app/document/document_toolbar.h"
#include "app/document/export_panel.h"
#include "app/document/save_pages_panel.h"
#include "app/document/text_export_panel.h"
#include "app/document/window_frame.h"
#include "canvas/page_geometry.h"
#include "canvas/ui/busy_cursor.h"
#include "canvas/ui/vek_view.h"
#include "document/vek_document.h"
#include "model/services/shell_services.h"
#include "panels/docinfo/document_settings.h"
#include "panels/document_dialogs.h"
#include "panels/obj_info/vek_obj_info_controller.h"
#include "panels/shadow/vek_shadow_controller.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// The defaults key under which the last document window's frame is kept.
const QString DocumentWindowFrameKey = QStringLiteral("NSWindow Frame VekDocumentWindow");

// Returns the geometry of the screen the window is on, then of the primary screen, and a fixed
// 1024×768 area when there is no screen at all. Restoring a frame and picking a default size
// therefore always have a rectangle to fit into.
QRect screenArea(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// The backup goes in the same folder, with "~" after the complete base name: "/a/plan.v2.vek"
// becomes "/a/plan.v2~.vek", because completeBaseName keeps "plan.v2" and the suffix is "vek".
QString backupPathFor(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("~.") + info.suffix());
}

// True only when the file opens and its first byte is '{'. A file that cannot be read, or is
// empty, counts as not being in text form.
bool fileStartsWithBrace(const QString &path)
{
    QFile file(path);
    char first = 0;
    return file.open(QIODevice::ReadOnly) && file.getChar(&first) && first == '{';
}

}   // namespace

VekDocumentWindow::VekDocumentWindow(std::unique_ptr<VekDocument> document, const QString &filePath,
                                     const QString &untitledName, QWidget *parent)
    : QMainWindow(parent), m_document(std::move(document)), m_filePath(filePath), m_untitledName(untitledName)
{
    // Once a close is accepted, the window deletes itself. That runs the destructor, which frees
    // the document the window owns.
    setAttribute(Qt::WA_DeleteOnClose);
    // For an opened file, the form is read from the file itself, so Save writes it back the same
    // way. An untitled document takes the preferred form from the shell services.
    m_savedAsText = !filePath.isEmpty() ? fileStartsWithBrace(filePath) : documentShellServices().saveFormatted();
    setUpWindow();

    // The edited mark follows the undo history, which changes from many places.
    auto *markTimer = new QTimer(this);
    // Every 250 ms the mark is checked against the document. refreshEditedMark changes the window
    // only when the state differs, so most ticks do nothing.
    connect(markTimer, &QTimer::timeout, this, &VekDocumentWindow::refreshEditedMark);
    markTimer->start(250);
}

VekDocumentWindow::~VekDocumentWindow()
{
    emit aboutToBeDestroyed(this);
    // The observers registered in observeToolChanges capture this window and use m_view and
    // m_document. Removing them here stops them from running on a window that is being torn down.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The toolbar follows the canvas, so it is reset before the central widget is deleted. The
    // document member is destroyed only after this body, once both are gone.
    m_toolbar.reset();
    // The canvas goes before the document it shows.
    delete takeCentralWidget();
}

void VekDocumentWindow::setUpWindow()
{
    // A resolution below 1, such as 0, is replaced by 72. This happens before attachView builds
    // the canvas on the document.
    if (m_document->resolution() < 1)
        m_document->setResolution(72);

    const QRect screen = screenArea(this);
    // The frame is chosen in this order: the one saved in the document, then the last closed
    // window's frame from the defaults (see closeEvent), then a default size of at most 900×800.
    // The default leaves 100 and 80 pixels free, so a 1280×720 screen gives 900×640.
    std::optional<QRect> frame = windowFrameFromString(m_document->lastWindowFrame(), screen);
    if (!frame)
        frame = windowFrameFromString(UserDefaults::standardUserDefaults().stringForKey(DocumentWindowFrameKey),
                                      screen);
    if (frame)
        setGeometry(*frame);
    else
        resize(std::min(900, screen.width() - 100), std::min(800, screen.height() - 80));

    // The canvas must exist before the toolbar, the observers and the grid settings, because all
    // of them reach m_view.
    attachView();
    m_toolbar = std::make_unique<DocumentToolbar>(*this);
    observeToolChanges();
    applyGridPreferences();
    updateTitle();

    // A window that was just made shows an unchanged document.
    m_document->undoManager()->removeAllActions();
    m_document->documentWasSaved();
}

void VekDocumentWindow::attachView()
{
    // The window owns the canvas as its central widget; m_view only points at it.
    m_view = new VekView(*m_document, this);
    setCentralWidget(m_view);
    m_view->rulerHost().setRulersVisible(true);
    // The saver runs when a grab started by exportPart is finished. The grab ends only when saving
    // the part succeeds, so a cancelled or failed save leaves it open for another try.
    m_view->grabArea().setSaver([this](const Rect &area, const VekView::ObjectList &objects) {
        if (saveSelectedPart(this, *m_document, displayName(), area, objects, {m_filePath, m_openedFrom}))
            m_view->grabArea().end();
    });
    m_view->setFocus();
    // A document saved on a later page opens at the top of that page.
    const int page = m_document->lastCurrentPage();
    // A stored page of 1 needs no scrolling. A page beyond the document's count, such as 5 in a
    // 3-page document, is ignored.
    if (page >= 2 && page <= m_document->numberOfPages()) {
        m_view->scrollRectToVisible(m_view->rectForPage(page));
        m_view->setCurrentPageTo(page);
    }
}

void VekDocumentWindow::observeToolChanges()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // A creation tool starts from an empty selection; the canvas shows the new tool's cursors.
    center.addObserver(this, VekSelectedToolDidChangeNotification, nullptr, [this](const Notification &) {
        m_view->endEditing();
        if (documentShellServices().selectedTool() != VekTool::Arrow)
            m_view->clearSelection();
        m_view->resetCursorRects();
    });
    center.addObserver(this, VekSelectedToolCursorDidChangeNotification, nullptr,
                       [this](const Notification &) { m_view->resetCursorRects(); });
    // A setting changed from a panel (or its undo): the title and the page geometry follow.
    center.addObserver(this, VekDocumentSettingsDidChangeNotification, m_document.get(), [this](const Notification &) {
        updateTitle();
        // Setting the zoom to the value it already has is how the canvas is made to lay out its
        // pages again without changing the zoom.
        m_view->setCurrentZoom(m_view->currentZoom());
    });
    // The grid follows the ruler unit and the grid scale; sizes follow the scale base.
    for (const QString &name : {VekRulerUnitDidChangeNotification, VekGridScaleDidChangeNotification})
        center.addObserver(this, name, nullptr, [this](const Notification &) { applyGridPreferences(); });
    center.addObserver(this, VekScaleBaseDidChangeNotification, nullptr,
                       [this](const Notification &) { m_view->setCurrentZoom(m_view->currentZoom()); });
}

void VekDocumentWindow::applyGridPreferences()
{
    const ShellServices &shell = shellServices();
    m_view->setGridSpacing(gridSpacingForUnit(shell.selectedUnit(), shell.gridScale()));
    // The viewport is repainted so the new spacing shows at once.
    m_view->viewport()->update();
}

QString VekDocumentWindow::displayName() const
{
    // Only the file's name is shown, without its folder: "/docs/plan.vek" gives "plan.vek".
    return m_filePath.isEmpty() ? m_untitledName : QFileInfo(m_filePath).fileName();
}

bool VekDocumentWindow::isDocumentEdited() const
{
    return m_document->isDocumentEdited();
}

void VekDocumentWindow::updateTitle()
{
    setWindowFilePath(m_filePath);
    // The document's title, when it has one of its own, follows the file's name.
    // A title from the metadata may hold line breaks and tabs: the title bar shows one line.
    QString title = displayName();
    const QString documentTitle = m_document->title().simplified();
    // The document's title is added in brackets only when it differs from the name shown. File
    // "plan.vek" with the title "Ground  floor\n" shows "plan.vek [Ground floor]".
    if (!documentTitle.isEmpty() && documentTitle != title)
        title += QStringLiteral(" [%1]").arg(documentTitle);
    // "[*]" is Qt's placeholder for the modified mark. setWindowModified, called from
    // refreshEditedMark, shows or hides it.
    setWindowTitle(title + QStringLiteral("[*]"));
    refreshEditedMark();
}

void VekDocumentWindow::refreshEditedMark()
{
    const bool edited = isDocumentEdited();
    // Checking first means the 250 ms timer changes nothing while the state stays the same.
    if (isWindowModified() != edited)
        setWindowModified(edited);
}

QString VekDocumentWindow::currentFrameString() const
{
    // The frame is stored as a string made with the screen area. setUpWindow reads it back the
    // same way with windowFrameFromString.
    return windowFrameString(geometry(), screenArea(this));
}

bool VekDocumentWindow::saveToPath(const QString &path, bool textForm, QString *reason)
{
    // Only a regular file is copied aside: copying a FIFO would wait for a writer.
    const bool keepBackup = documentShellServices().keepBackup() && QFileInfo(path).isFile();
    // The old backup is removed first because QFile::copy does not replace an existing file. The
    // copy is made before writing, so it holds the previous saved contents. The result of either
    // call is not checked, so the save goes on regardless.
    if (keepBackup) {
        QFile::remove(backupPathFor(path));
        QFile::copy(path, backupPathFor(path));
    }
    // The frame is stored in the document before writing, so the file carries it for the next
    // opening.
    m_document->setLastWindowFrame(currentFrameString());
    DocumentError error;
    // When writing fails, the path, the form and the edited state all stay as they were. The
    // caller shows the reason, and another save can be tried.
    if (!m_document->writeToFile(path, textForm, &error)) {
        if (reason)
            *reason = error.description;
        return false;
    }
    // The document is marked as saved before updateTitle, so the refreshEditedMark inside it
    // clears the mark.
    m_document->documentWasSaved();
    // This comparison is made before m_filePath is overwritten. A plain Save to the same file
    // emits nothing; only a new path emits fileSaved.
    const bool renamed = path != m_filePath;
    m_filePath = path;
    m_savedAsText = textForm;
    updateTitle();
    if (renamed)
        emit fileSaved(path);
    return true;
}

bool VekDocumentWindow::saveDocument()
{
    // An untitled document has no file to write to, so Save becomes Save As.
    if (m_filePath.isEmpty())
        return saveDocumentAs();
    QString reason;
    // The form last read or saved is kept, so a document opened in text form is saved in text
    // form.
    if (saveToPath(m_filePath, m_savedAsText, &reason))
        return true;
    // The reason names the file.
    documentDialogs().showAlert(this, localizedString(QStringLiteral("The document could not be saved.")), reason);
    return false;
}

bool VekDocumentWindow::saveDocumentAs()
{
    // An untitled document suggests its untitled name with ".vek", for example "Untitled 2.vek".
    // Otherwise the current path is offered.
    const QString suggested = m_filePath.isEmpty() ? m_untitledName + QStringLiteral(".vek") : m_filePath;
    const std::optional<DocumentDialogs::SaveChoice> choice = documentDialogs().runSavePanel(this, suggested,
                                                                                             m_savedAsText);
    // A cancelled panel returns false without any alert.
    if (!choice)
        return false;
    QString path = choice->path;
    // Only a name without a suffix gets ".vek": "plan" becomes "plan.vek", while "plan.txt" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".vek");
    QString reason;
    if (saveToPath(path, choice->textForm, &reason))
        return true;
    documentDialogs().showAlert(this, localizedString(QStringLiteral("The document could not be saved.")), reason);
    return false;
}

bool VekDocumentWindow::revertDocumentToSaved()
{
    // An untitled document has nothing to revert to, and declining the question also ends here.
    if (m_filePath.isEmpty() || !documentDialogs().askToRevert(this, displayName()))
        return false;
    // The file is read into a new document first. If reading fails, the current document, canvas
    // and toolbar are left untouched.
    auto reread = std::make_unique<VekDocument>();
    DocumentError error;
    if (!reread->readFromFile(m_filePath, &error)) {
        documentDialogs().showAlert(this, localizedString(QStringLiteral("The document could not be reverted.")),
                                    QStringLiteral("\"%1\": %2").arg(m_filePath, error.description));
        return false;
    }
    // The old parts go in this order: panels let the document go, the toolbar goes before the
    // canvas it follows, and the canvas goes before the document it shows.
    cleanupBeforeCloseDocument();
    m_toolbar.reset();
    delete takeCentralWidget();
    // m_view is cleared so nothing reaches the deleted canvas before attachView makes a new one.
    m_view = nullptr;
    // The old document is destroyed here, after its canvas is gone.
    m_document = std::move(reread);
    attachView();
    applyGridPreferences();
    m_toolbar = std::make_unique<DocumentToolbar>(*this);
    // The freshly read document starts with no undo steps and no edited mark.
    m_document->undoManager()->removeAllActions();
    m_document->documentWasSaved();
    refreshEditedMark();
    return true;
}

void VekDocumentWindow::cleanupBeforeCloseDocument()
{
    if (m_view)
        m_view->endEditing();
    // The panels that show this document let it go.
    if (VekObjInfoController::sharedObjInfoControllerExists())
        VekObjInfoController::sharedObjInfoController().closePanels();
    // Each shared controller is only asked when it already exists.
    if (VekShadowController::sharedShadowControllerExists())
        VekShadowController::sharedShadowController().documentWillClose(*m_document);
}

void VekDocumentWindow::windowDidResignMain()
{
    // Editing ends first so that an edit in progress is finished before the selection is put
    // aside.
    m_view->endEditing();
    m_lastSelection.clear();
    for (const std::shared_ptr<VekObject> &object : m_view->selectedObjects())
        m_lastSelection.push_back(object);
    // The selection is cleared only when there was one to keep.
    if (!m_lastSelection.empty())
        m_view->clearSelection();
    m_toolbar->setCustomToolbarItemsEnabled(false);
}

void VekDocumentWindow::windowDidBecomeMain()
{
    // An object is selected again only if it still exists and is still in the document (index 0 or
    // more). An object removed from the document but kept alive elsewhere is skipped.
    for (const std::weak_ptr<VekObject> &weak : m_lastSelection)
        if (std::shared_ptr<VekObject> object = weak.lock(); object && m_document->indexOfObject(object.get()) >= 0)
            m_view->selectObject(object);
    // The list is cleared so a later activation does not select the same objects again.
    m_lastSelection.clear();
    m_toolbar->setCustomToolbarItemsEnabled(true);
}

void VekDocumentWindow::closeEvent(QCloseEvent *event)
{
    if (isDocumentEdited()) {
        switch (documentDialogs().askToSaveChanges(this, displayName())) {
        case DocumentDialogs::CloseAnswer::Save:
            // If saving fails or its panel is cancelled, the close is refused and the window stays
            // open with its changes.
            if (!saveDocument()) {
                event->ignore();
                return;
            }
            break;
        case DocumentDialogs::CloseAnswer::DontSave: break;
        case DocumentDialogs::CloseAnswer::Cancel: event->ignore(); return;
        }
    }
    // This point is reached for an unedited document, after a successful save, and after Don't
    // Save.
    cleanupBeforeCloseDocument();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The frame of the window closed last becomes the default for any document without a frame of
    // its own (see setUpWindow). synchronize writes it out at once.
    defaults.setObject(PropertyList(currentFrameString()), DocumentWindowFrameKey);
    defaults.synchronize();
    // Accepting the close lets WA_DeleteOnClose delete the window.
    event->accept();
}

void VekDocumentWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange is sent both on gaining and on losing activation. Only gaining it emits
    // becameMain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit becameMain(this);
}

void VekDocumentWindow::placeImage()
{
    // Each extension is listed in both cases, so the filter matches on file systems that tell case
    // apart.
    static const QStringList filters = {localizedString(QStringLiteral(
        "Images, PDF and SVG files (*.png *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.jp2 *.pdf *.svg *.svgz "
        "*.PNG *.JPG *.JPEG *.TIF *.TIFF *.GIF *.BMP *.JP2 *.PDF *.SVG *.SVGZ)"))};
    const QStringList files = documentDialogs().runOpenPanel(this, localizedString(QStringLiteral("Place Image")),
                                                             filters, false);
    // An empty list means the panel was cancelled.
    if (files.isEmpty())
        return;
    m_view->endEditing();
    QString reason;
    // Only the first chosen file is placed. The alert shows its path and the reason on separate
    // lines.
    if (!m_view->drops().placeFileOnCurrentPage(files.first(), &reason))
        documentDialogs().showAlert(this, localizedString(QStringLiteral("Sorry, failed to place the file:")),
                                    files.first() + QStringLiteral("\n") + reason);
}

// ---- Responder ----

namespace {

// These are the names this window answers to. respondsToAction checks this list, and performAction
// dispatches on the same names; a name listed here without a branch there returns false.
const QStringList &documentActions()
{
    static const QStringList actions = {QStringLiteral("saveDocument"),
                                        QStringLiteral("saveDocumentAs"),
                                        QStringLiteral("revertDocumentToSaved"),
                                        QStringLiteral("performClose"),
                                        QStringLiteral("undo"),
                                        QStringLiteral("redo"),
                                        QStringLiteral("runPageLayout"),
                                        QStringLiteral("exportCommand"),
                                        QStringLiteral("exportPart"),
                                        QStringLiteral("printCommand"),
                                        QStringLiteral("saveDocumentPagesAs"),
                                        QStringLiteral("saveTextAs"),
                                        QStringLiteral("mergeBasePdf"),
                                        QStringLiteral("placeImage")};
    return actions;
}

}   // namespace

bool VekDocumentWindow::respondsToAction(const QString &action) const
{
    return documentActions().contains(action);
}

bool VekDocumentWindow::validateAction(const QString &action, ActionSender &sender)
{
    // Revert is offered only for a document that has a file and unsaved changes.
    if (action == QLatin1String("revertDocumentToSaved"))
        return !m_filePath.isEmpty() && isDocumentEdited();
    // The Edit menu names the step that Undo and Redo take back.
    if (action == QLatin1String("undo")) {
        sender.title = m_document->undoManager()->undoMenuItemTitle();
        return m_document->undoManager()->canUndo();
    }
    if (action == QLatin1String("redo")) {
        sender.title = m_document->undoManager()->redoMenuItemTitle();
        return m_document->undoManager()->canRedo();
    }
    // Every other command this window knows is always enabled.
    return true;
}

bool VekDocumentWindow::performAction(const QString &action, const ActionSender &)
{
    if (action == QLatin1String("saveDocument"))
        return saveDocument();
    if (action == QLatin1String("saveDocumentAs"))
        return saveDocumentAs();
    if (action == QLatin1String("revertDocumentToSaved"))
        return revertDocumentToSaved();
    // close() runs closeEvent, so the question about unsaved changes still applies. It returns
    // false when the close is refused.
    if (action == QLatin1String("performClose"))
        return close();
    if (action == QLatin1String("runPageLayout")) {
        // The settings go to this document only; the scale sets the resolution it stands for.
        if (std::optional<PrintInfo> info = documentDialogs().runPageLayout(this, m_document->printInfo())) {
            m_document->pageLayoutAccepted(*info);
            m_view->updateFrame();
        }
        return true;
    }
    if (action == QLatin1String("exportCommand")) {
        // Any grab in progress ends before the whole document is exported.
        m_view->grabArea().end();
        return exportDocument(this, *m_document, displayName(), m_view->selection().selectedObjectsInObjectsOrder(),
                              {m_filePath, m_openedFrom});
    }
    if (action == QLatin1String("exportPart")) {
        // This only starts the grab. The part is saved later by the saver set in attachView.
        m_view->grabArea().begin();
        return true;
    }
    if (action == QLatin1String("saveDocumentPagesAs")) {
        m_view->grabArea().end();
        return saveDocumentPages(this, *m_document, displayName());
    }
    if (action == QLatin1String("saveTextAs"))
        return exportDocumentText(this, *m_document, displayName());
    if (action == QLatin1String("mergeBasePdf")) {
        mergeBackgroundInteractively(this, *m_document);
        return true;
    }
    if (action == QLatin1String("placeImage")) {
        placeImage();
        return true;
    }
    if (action == QLatin1String("printCommand")) {
        printDocumentInteractively(this, *m_document, displayName());
        return true;
    }
    if (action == QLatin1String("undo")) {
        UndoManager &undo = *m_document->undoManager();
        // The busy cursor is shown only when the step's size reaches BusyCursor::ManyObjects. It
        // goes away when busy leaves scope after the undo.
        BusyCursor busy(undo.undoStepSize() >= BusyCursor::ManyObjects);
        undo.undo();
        return true;
    }
    if (action == QLatin1String("redo")) {
        UndoManager &undo = *m_document->undoManager();
        BusyCursor busy(undo.redoStepSize() >= BusyCursor::ManyObjects);
        undo.redo();
        return true;
    }
    // An action name that is not listed returns false.
    return false;
}
