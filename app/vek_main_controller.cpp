// The application controller: start-up, opening files by kind, the application's commands
// and the shell services.
#include "app/vek_main_controller.h"

#include "app/archive_coders.h"
#include "app/desktop_opening.h"
#include "app/document/document_info_canvas.h"
#include "app/document/find_panel.h"
#include "app/document/vek_doc_controller.h"
#include "app/document/vek_document_window.h"
#include "app/filter_panel_shell.h"
#include "app/help_files.h"
#include "app/main_menu.h"
#include "app/memo_panel.h"
#include "app/menu_keys_in_panels.h"
#include "app/menu_mnemonics.h"
#include "app/modal_dialog_stacking.h"
#include "app/object_sets/object_set_palette.h"
#include "app/preferences_window.h"
#include "app/splash_panel.h"
#include "app/tool_controller.h"
#include "app/updater/file_replacement.h"
#include "app/updater/update_files.h"
#include "app/updater/version_checker.h"
#include "canvas/ui/floating_ruler.h"
#include "canvas/ui/vek_view.h"
#include "document/print_info.h"
#include "export/file_formats.h"
#include "model/vek_obj_image.h"
#include "panels/colour_panel.h"
#include "panels/colour_panel_accessory.h"
#include "panels/docinfo/doc_info_controller.h"
#include "panels/document_dialogs.h"
#include "panels/filters/vek_if_controller.h"
#include "panels/obj_info/vek_obj_info_controller.h"
#include "panels/panel_canvas.h"
#include "panels/shadow/vek_shadow_controller.h"
#include "panels/table_options_panel.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "toolkit/ui/accessible_names.h"
#include "toolkit/ui/plain_text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace {

// The name patterns of the files the readers open, in both cases (name filters tell
// them apart).
QStringList patternsReadBy(std::initializer_list<FormatReader> readers)
{
    // Every row of the format table is visited; a row counts only when its reader is one of those
    // passed in.
    QStringList patterns;
    for (int i = 0; i < FileFormatCount; ++i) {
        const FileFormatRow &row = fileFormatRow(FileFormat(i));
        if (std::find(readers.begin(), readers.end(), row.reader) == readers.end())
            continue;
        // Null entries in a row's extension list are skipped; each other one gives two patterns,
        // so "svg" gives "*.svg" and "*.SVG".
        for (const char *extension : row.extensions)
            if (extension)
                patterns << QStringLiteral("*.") + QString::fromLatin1(extension)
                         << QStringLiteral("*.") + QString::fromLatin1(extension).toUpper();
    }
    return patterns;
}

// The picture files the image opener reads, as name patterns: ours, and those of the
// platform's image readers that no other reader of ours takes.
QString imagePatterns()
{
    QStringList patterns = patternsReadBy({FormatReader::Image});
    // A platform image format joins when not listed yet and either absent from our table or read
    // by our image reader, so a format another reader of ours takes stays out of the Pictures
    // filter.
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        // These formats come as the platform reports them, without an upper-case twin.
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format);
        // The pattern itself is passed as the path, so its extension decides the format.
        const std::optional<FileFormat> ours = fileFormatOfPath(pattern);
        if (!patterns.contains(pattern) && (!ours || fileFormatRow(*ours).reader == FormatReader::Image))
            patterns << pattern;
    }
    return patterns.join(QLatin1Char(' '));
}

// Every kind of file the program opens, first all together, then kind by kind.
QStringList openNameFilters()
{
    // One reader's patterns as a single space-separated list.
    const auto patterns = [](FormatReader reader) { return patternsReadBy({reader}).join(QLatin1Char(' ')); };
    // The order here is the order of the filters after the first.
    const std::vector<std::pair<QString, QString>> kinds = {
        {QStringLiteral("Vekanto Documents"), patterns(FormatReader::Document)},
        {QStringLiteral("SVG Drawings"), patterns(FormatReader::Svg)},
        {QStringLiteral("PDF Documents"), patterns(FormatReader::Pdf)},
        {QStringLiteral("Pictures"), imagePatterns()},
        {QStringLiteral("Rich Text"), patterns(FormatReader::RichText)},
        {QStringLiteral("Predecessor Documents"), patterns(FormatReader::Predecessor)},
    };
    QStringList all;
    for (const auto &[name, patterns] : kinds)
        all << patterns;
    // Each filter has the form "name (patterns)", which file dialogs split into a label and its
    // patterns; the first gathers every kind, and "All Files" comes last.
    QStringList filters = {localizedString(QStringLiteral("All Readable Files")) + QStringLiteral(" (")
                           + all.join(QLatin1Char(' ')) + QLatin1Char(')')};
    for (const auto &[name, patterns] : kinds)
        filters << localizedString(name) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    filters << localizedString(QStringLiteral("All Files")) + QStringLiteral(" (*)");
    return filters;
}

// What the import command places: PDF, predecessor, SVG and picture files.
const QStringList &importNameFilters()
{
    // Built once, on first use, for the rest of the run.
    static const QStringList filters = {
        QStringLiteral("PDF, predecessor, SVG and image files (%1 %2)")
            .arg(patternsReadBy({FormatReader::Pdf, FormatReader::Predecessor, FormatReader::Svg})
                     .join(QLatin1Char(' ')),
                 imagePatterns())};
    return filters;
}

}   // namespace

VekMainController::VekMainController(UserDefaults &defaults, QObject *parent)
    : QObject(parent), PreferenceServices(defaults), m_defaults(defaults)
{
    installAccessibleNames();
    // The document controller is owned through its Qt parent; the tool controller has none and is
    // deleted in the destructor.
    m_docController = new VekDocController(defaults, this);
    m_toolController = new VekToolController(m_preferences, defaults);
    // Alerts and other modal dialogs come up above the palette, never under it.
    new ModalDialogStacking(this);
    // The table panel follows the main document's current object.
    NotificationCenter::defaultCenter().addObserver(
        this, VekViewCurrentObjectDidChangeNotification, nullptr, [this](const Notification &n) {
            // Only notices from the current document's own view count; other documents' views
            // changing objects leave the table panel alone.
            if (VekDocumentWindow *window = m_docController->currentVekDocument();
                window && n.sender == &window->vekView())
                tablePanel().setCurrentObject(window->vekView().currentObject());
        });
    // Each new document window gets its own main menu.
    connect(m_docController, &VekDocController::documentWindowOpened, this, &VekMainController::installMenus);
    // The palette's menu is owned by the tool controller; its actions go to the responder chain of
    // the moment they fire, built from the current document and focus then.
    auto *paletteMenu = new QMenu(m_toolController);
    ::installMenus(*paletteMenu, [this] { return responderChain(); });
    m_toolController->setMenu(paletteMenu);
    new MenuKeysInPanels(*paletteMenu, this);
    m_findPanel = new FindPanel;
    // The find panel's action number travels as the sender's tag, with the panel as control, down
    // the current responder chain.
    m_findPanel->setTarget([this](int action) {
        ActionSender sender;
        sender.tag = action;
        sender.control = m_findPanel;
        responderChain().performAction(QStringLiteral("performFindPanelAction"), sender);
    });
    // The rulers and panels are wired after the document controller exists, since their providers
    // ask it for the current document.
    connectFloatingRulers();
    connectPanels();
    connectDocInfoPanel();
    // The memo is saved when the application is about to quit.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VekMainController::applicationWillTerminate);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationWillBecomeActive();
    });
}

void VekMainController::connectPanels()
{
    setPanelServices(this);
    setMainCanvasProvider([this]() -> PanelCanvas * {
        VekDocumentWindow *window = m_docController->currentVekDocument();
        // With no document window the panels get no canvas.
        return window ? &window->vekView() : nullptr;
    });
    // Asked once a closing window is wholly gone, since it still counts as current while it goes.
    connect(m_docController, &VekDocController::currentDocumentChanged, this, [this] {
        // The queued call is bound to this controller and is dropped if the controller goes first.
        QMetaObject::invokeMethod(
            this,
            [] {
                // The panel is told only when its shared controller already exists.
                if (VekObjInfoController::sharedObjInfoControllerExists())
                    VekObjInfoController::sharedObjInfoController().mainWindowChanged();
            },
            Qt::QueuedConnection);
    });
    m_filterPanelServices = std::make_unique<ShellFilterPanelServices>(*m_docController);
    setFilterPanelServices(m_filterPanelServices.get());
    // A closing document takes the filter panel's object with it, and the panel goes too.
    connect(m_docController, &VekDocController::documentWindowOpened, this, [](VekDocumentWindow *window) {
        // The handler captures nothing and checks the shared controller's existence, since the
        // filter panel may never have been opened.
        connect(window, &QObject::destroyed, [] {
            if (VekIFController::sharedIFControllerExists()
                && !VekIFController::sharedIFController().isCurrentReferentAlive())
                VekIFController::sharedIFController().hide();
        });
    });
}

void VekMainController::connectFloatingRulers()
{
    // The rulers measure the current document, or none when no document window is left.
    FloatingRulerController &rulers = FloatingRulerController::sharedFloatingRulerController();
    rulers.setCurrentDocumentProvider([this]() -> VekDocument * {
        VekDocumentWindow *window = m_docController->currentVekDocument();
        return window ? &window->document() : nullptr;
    });
    // A document window that loses the focus stops being main; one that gains it becomes main.
    const auto isDocumentWindow = [this](QWindow *window) {
        for (VekDocumentWindow *w : m_docController->documentWindows())
            if (window && w->windowHandle() == window)
                return true;
        return false;
    };
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [isDocumentWindow, previous = QPointer<QWindow>()](QWindow *now) mutable {
                FloatingRulerController &rulers = FloatingRulerController::sharedFloatingRulerController();
                // Focus moving from one document window to another sends a resignation for the old
                // one and then a change for the new; moving to a palette sends only the
                // resignation.
                if (previous && previous != now && isDocumentWindow(previous))
                    rulers.mainWindowResigned();
                if (isDocumentWindow(now))
                    rulers.mainWindowChanged(true);
                // previous is a guarded pointer kept in the mutable handler, so a destroyed window
                // reads as null and is never resigned.
                previous = now;
            });
    // The last document window gone: no main window is left. Asked once the closing window
    // is wholly destroyed, since it still counts as current while it goes.
    connect(m_docController, &VekDocController::currentDocumentChanged, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Only the loss of every document resigns here; a switch to another document is
                // left to the focus handler above.
                if (!m_docController->currentVekDocument())
                    FloatingRulerController::sharedFloatingRulerController().mainWindowResigned();
            },
            Qt::QueuedConnection);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        FloatingRulerController::sharedFloatingRulerController().setApplicationActive(state == Qt::ApplicationActive);
    });
}

void VekMainController::connectDocInfoPanel()
{
    // No Qt parent: deleted in the destructor.
    m_docInfo = new VekDocInfoController;
    // The canvas may be asked for with no current document; DocumentInfoCanvas::of then receives
    // null.
    m_docInfo->setCanvasProvider(
        [this]() -> DocInfoCanvas * { return DocumentInfoCanvas::of(m_docController->currentVekDocument()); });
    m_docInfo->setShadowPanelOpener(
        [] { VekShadowController::sharedShadowController().updateAndShowWindow(true, ShadowPanelLevel::Document); });
    // Asked once the change has settled: a closing window counts as current while it goes.
    connect(m_docController, &VekDocController::currentDocumentChanged, this, [this] {
        // Posted to the info controller, so the call is dropped if that controller is destroyed
        // before the queue runs.
        QMetaObject::invokeMethod(
            m_docInfo,
            [this] {
                if (m_docController->currentVekDocument())
                    m_docInfo->mainWindowChanged();
                else
                    m_docInfo->mainWindowResigned();
            },
            Qt::QueuedConnection);
    });
}

VekMainController::~VekMainController()
{
    // Global providers are cleared so nothing calls into a destroyed controller; each service is
    // cleared only while it still points here, leaving another owner's registration in place.
    FloatingRulerController::sharedFloatingRulerController().setCurrentDocumentProvider(nullptr);
    setMainCanvasProvider(nullptr);
    if (&panelServices() == this)
        setPanelServices(nullptr);
    NotificationCenter::defaultCenter().removeObserver(this);
    if (&filterPanelServices() == m_filterPanelServices.get())
        setFilterPanelServices(nullptr);
    if (&shellServices() == this)
        setShellServices(nullptr);
    if (&documentShellServices() == this)
        setDocumentShellServices(nullptr);
    // These objects have no Qt parent; those never made are still null, and deleting null does
    // nothing.
    delete m_docInfo;
    delete m_toolController;
    delete m_memoController;
    delete m_splashPanel;
    delete m_versionChecker;
    delete m_preferencesWindow;
    delete m_findPanel;
}

void VekMainController::startUp(const QStringList &files)
{
    // An update cut short is undone, a finished one loses the old files it kept, and the
    // downloads of programs killed meanwhile go.
    settleInterruptedUpdate(runningInstallRoot());
    // These run before any window shows or any file is opened.
    removeAbandonedDownloadFolders();
    updateHelpCaches(m_defaults);
    // The splash panel stays up until the first activation closes it.
    m_splashPanel = new SplashPanel;
    m_splashPanel->show();
    registerArchiveCoders();
    // Registered before any file is opened below.
    setShellServices(this);
    setDocumentShellServices(this);
    m_preferences.ensureStored();
    // The program runs on with its palette and menus when the last document closes; it
    // ends by the Quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    m_toolController->show();
    m_toolController->setupColorPanelAccessory();
    // Files given at start take the place of the start-up preference; each is opened on its own
    // and reports its own failure.
    if (files.isEmpty()) {
        openAtStartUp();
        return;
    }
    for (const QString &file : files)
        applicationOpenFile(file);
}

void VekMainController::openAtStartUp()
{
    // The start-up preference: 1 reopens the most recent document, falling back to a new untitled
    // one when there is none or it fails to open; 2 shows the Open panel, where cancelling leaves
    // no document; any other value makes a new untitled document.
    switch (m_preferences.startUp()) {
    case 1: {
        const QStringList recent = m_docController->recentDocumentURLs();
        if (recent.isEmpty() || !m_docController->openVekDocument(recent.first()))
            m_docController->createVekUntitledDocument();
        break;
    }
    case 2: openDocument(); break;
    default: m_docController->createVekUntitledDocument(); break;
    }
}

bool VekMainController::applicationOpenFile(const QString &path)
{
    QString reason;
    // A failure with an empty reason means the user cancelled, and no alert follows.
    const bool opened = m_docController->openFile(path, &reason);
    if (!opened)
        alertOpenFailure(path, reason);
    return opened;
}

void VekMainController::alertOpenFailure(const QString &path, const QString &reason)
{
    if (reason.isEmpty())
        return;   // the user cancelled
    // The text names the file: many window managers do not show an alert's title.
    QString why = reason;
    // The reason is not empty here, so its first character exists; "unknown format" becomes
    // "Unknown format." before it joins the text.
    why[0] = why[0].toUpper();
    if (!why.endsWith(QLatin1Char('.')))
        why += QLatin1Char('.');
    const QString name = QFileInfo(path).fileName();
    // The alert is placed over the current document, which may be null.
    documentDialogs().showAlert(
        m_docController->currentVekDocument(),
        localizedString(QStringLiteral("The file \"%1\" could not be opened.")).arg(name),
        localizedString(QStringLiteral("The file \"%1\" could not be opened. %2")).arg(name, why));
}

void VekMainController::openDocument()
{
    // The Open panel offers every readable kind together, each kind alone, and all files.
    const QStringList files = documentDialogs().runOpenPanel(
        m_docController->currentVekDocument(), localizedString(QStringLiteral("Open")), openNameFilters(), true);
    for (const QString &file : files)
        applicationOpenFile(file);
}

void VekMainController::importCommand()
{
    const QStringList files = documentDialogs().runOpenPanel(m_docController->currentVekDocument(),
                                                             localizedString(QStringLiteral("Import...")),
                                                             importNameFilters(), false);
    // Only the first chosen file is taken, and it is opened the same way as with Open.
    if (!files.isEmpty())
        applicationOpenFile(files.first());
}

void VekMainController::importPDFimageOnly()
{
    const QStringList files = documentDialogs().runOpenPanel(m_docController->currentVekDocument(),
                                                             localizedString(QStringLiteral("Select a pdf file...")),
                                                             {QStringLiteral("PDF (*.pdf *.PDF)")}, false);
    if (files.isEmpty())
        return;
    QString reason;
    // The failure's reason is shown under the file's path.
    if (!m_docController->importPDFimageOf(files.first(), &reason))
        documentDialogs().showAlert(m_docController->currentVekDocument(),
                                    localizedString(QStringLiteral("Sorry, failed to import:")),
                                    files.first() + QStringLiteral("\n") + reason);
}

// Windows close one at a time: the first refusal returns false, and the windows closed before it
// stay closed.
bool VekMainController::terminate()
{
    // Each document may ask about its changes; one that stays open stops the quitting.
    for (VekDocumentWindow *window : m_docController->documentWindows())
        if (!window->close())
            return false;
    // Palettes and panels close too before the event loop is told to quit.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
    return true;
}

VekPreferencesWindow &VekMainController::preferencesWindow()
{
    // Made on first use and kept.
    if (!m_preferencesWindow) {
        m_preferencesWindow = new VekPreferencesWindow(m_preferences);
        // The canvases draw the grid, knobs and control points in the preference colours.
        connect(m_preferencesWindow, &VekPreferencesWindow::displayColorsChanged, this, [this] {
            // Only the viewports are repainted; nothing else about the documents changes.
            for (VekDocumentWindow *window : m_docController->documentWindows())
                window->vekView().viewport()->update();
        });
    }
    return *m_preferencesWindow;
}

void VekMainController::applicationWillBecomeActive()
{
    // Only the first activation acts; every later one returns here.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    if (m_splashPanel)
        m_splashPanel->close();
    // The update check starts only when due, and then on its own thread, so the first activation
    // does not wait on the network.
    if (versionChecker().automaticCheckIsDue())
        versionChecker().checkInBackground();
}

VekVersionChecker &VekMainController::versionChecker()
{
    if (!m_versionChecker) {
        // Made on first use. The terminator goes through terminate, so each document may ask about
        // its changes; a refusal returns false, and the checker then starts no relaunch.
        m_versionChecker = new VekVersionChecker(m_preferences);
        // After an update the program ends as by Quit: the documents are asked about first.
        m_versionChecker->setTerminator([this] { return terminate(); });
    }
    return *m_versionChecker;
}

void VekMainController::openReadme()
{
    // Native separators make the path in the messages read the way the platform writes paths.
    const QString readme = QDir::toNativeSeparators(vekHelpPath() + QStringLiteral("/readme.html"));
    // The messages name the file, so that the user can open it another way.
    if (!QFileInfo::exists(readme)) {
        documentDialogs().showAlert(
            m_docController->currentVekDocument(), QString(),
            localizedString(QStringLiteral("Sorry, the readme file \"%1\" is missing.")).arg(readme));
        return;
    }
    openWithDesktop(readme, this, [this, readme] {
        documentDialogs().showAlert(
            m_docController->currentVekDocument(), QString(),
            localizedString(QStringLiteral("Sorry, no program is set up to open the readme file. "
                                           "It is \"%1\": open it in a web browser."))
                .arg(readme));
    });
}

void VekMainController::openExample()
{
    QWidget *window = m_docController->currentVekDocument();
    // One alert serves every failure: a missing example, a failed copy or a failed open.
    const auto fail = [window] {
        documentDialogs().showAlert(window, QString(),
                                    localizedString(QStringLiteral("Sorry, failed to open the example file.")));
    };
    const QString example = vekHelpPath() + QStringLiteral("/example.vek");
    // return fail() hands back fail's void result, ending the method.
    if (!QFileInfo::exists(example))
        return fail();
    const std::optional<QString> folder = documentDialogs().chooseFolder(
        window, localizedString(QStringLiteral("Select a folder to copy the example file...")),
        localizedString(QStringLiteral("Select")));
    // Cancelling the folder choice ends the command silently.
    if (!folder)
        return;
    const QString copy = exampleCopyPath(*folder);
    // QFile::copy does not overwrite an existing file, so an existing copy at that path fails too;
    // the copy is opened only once made.
    if (!QFile::copy(example, copy) || !m_docController->openVekDocument(copy))
        fail();
}

VekMemoController &VekMainController::memoController()
{
    // Made on first use.
    if (!m_memoController)
        m_memoController = new VekMemoController(m_defaults);
    return *m_memoController;
}

void VekMainController::applicationWillTerminate()
{
    // A memo controller that was never made has nothing to save.
    if (m_memoController)
        m_memoController->saveMemoToUserPreferences();
}

void VekMainController::installMenus(VekDocumentWindow *window)
{
    // A window's menus act on that window, whichever palette or panel has the focus.
    installMainMenu(*window,
                    [this, window = QPointer<VekDocumentWindow>(window)] { return responderChainFor(window); });
    // "Open Recent" after "Open...", filled from the recent files each time it opens.
    QMenu *file = window->menuBar()->actions().first()->menu();
    // "Open Recent" goes before the third item of the first menu, the File menu; with fewer than
    // three items value gives null, and the submenu goes at the end.
    QAction *before = file->actions().value(2);
    auto *recent = new QMenu(localizedString(QStringLiteral("Open Recent")), file);
    file->insertMenu(before, recent);
    // Mnemonics are assigned again to take in the new item.
    assignMnemonics(file->actions());
    connect(recent, &QMenu::aboutToShow, recent, [this, recent] {
        // Rebuilt on each opening, so the list is never stale.
        recent->clear();
        // Each entry shows the file name, with the full path as tooltip, and opens through
        // applicationOpenFile with its alerts.
        for (const QString &path : m_docController->recentDocumentURLs())
            recent
                ->addAction(escapedForMenu(QFileInfo(path).fileName()), this,
                            [this, path] { applicationOpenFile(path); })
                ->setToolTip(plainToolTip(path));
        assignMnemonics(recent->actions());
        // Disabled when no recent document is listed.
        recent->setEnabled(!recent->isEmpty());
    });
}

ResponderChain VekMainController::responderChain() const
{
    return responderChainFor(m_docController->currentVekDocument(), QApplication::focusWidget());
}

ResponderChain VekMainController::responderChainFor(VekDocumentWindow *window, QWidget *focused) const
{
    // The responders in the order they are asked.
    std::vector<Responder *> responders;
    auto add = [&responders](Responder *r) {
        // A responder met twice keeps its first place.
        if (r && std::find(responders.begin(), responders.end(), r) == responders.end())
            responders.push_back(r);
    };
    auto addFrom = [&add](QWidget *from) {
        // The focused widget and each of its parents, nearest first; widgets that are no Responder
        // are skipped.
        for (QWidget *w = from; w; w = w->parentWidget())
            add(dynamic_cast<Responder *>(w));
    };
    addFrom(focused);
    // The document's canvas keeps its place while a palette or panel has the focus, and
    // before the window has ever given it the focus (a first start shows the splash panel).
    if (window) {
        // The window's own focus widget and its parents come next, then its view.
        addFrom(window->focusWidget());
        add(&window->vekView());
    }
    add(window);
    // The controller is asked last; the cast drops const because the chain holds mutable
    // responders.
    add(const_cast<VekMainController *>(this));
    return ResponderChain(std::move(responders));
}

// ---- Responder ----

namespace {

const QStringList &applicationActions()
{
    // Each of these 23 names has a branch in performAction, and performAction handles no other.
    static const QStringList actions = {QStringLiteral("newDocument"),         QStringLiteral("openDocument"),
                                        QStringLiteral("importCommand"),       QStringLiteral("importPDFimageOnly"),
                                        QStringLiteral("showPreferences"),     QStringLiteral("terminate"),
                                        QStringLiteral("selectTool"),          QStringLiteral("toggleToolPanel"),
                                        QStringLiteral("toggleColorPanel"),    QStringLiteral("toggleFloatingRuler"),
                                        QStringLiteral("toggleObjInfoPanel"),  QStringLiteral("toggleDocInfoPanel"),
                                        QStringLiteral("togglePagePreview"),   QStringLiteral("toggleBorderPanel"),
                                        QStringLiteral("addDefaultObjectSet"), QStringLiteral("readinVekObjSet"),
                                        QStringLiteral("toggleMemoPanel"),     QStringLiteral("openIFPanel"),
                                        QStringLiteral("addDefaultPatterns"),  QStringLiteral("openReadme"),
                                        QStringLiteral("openExample"),         QStringLiteral("checkVekUpdate"),
                                        QStringLiteral("updateAutoCheck")};
    return actions;
}

}   // namespace

bool VekMainController::respondsToAction(const QString &action) const
{
    return applicationActions().contains(action);
}

namespace {

// The main document's current object when it is an image object.
std::shared_ptr<VekObjImage> currentImageObject(const VekDocController &documents)
{
    VekDocumentWindow *window = documents.currentVekDocument();
    // Null when there is no document or its current object is not an image object.
    return window ? std::dynamic_pointer_cast<VekObjImage>(window->vekView().currentObject()) : nullptr;
}

}   // namespace

bool VekMainController::validateAction(const QString &action, ActionSender &sender)
{
    if (action == QLatin1String("updateAutoCheck")) {
        // The state is the checkmark: 1 while the automatic check is on.
        sender.state = m_preferences.userPrefsValueFor(QStringLiteral("autoCheck")) != 0 ? 1 : 0;
        return true;
    }
    // Enabled only with an image object current in the main document.
    if (action == QLatin1String("openIFPanel"))
        return currentImageObject(*m_docController) != nullptr;
    if (action == QLatin1String("togglePagePreview") || action == QLatin1String("toggleBorderPanel")) {
        // Subpanel 1 is the page preview, 2 the border panel.
        const int number = action == QLatin1String("togglePagePreview") ? 1 : 2;
        const bool visible = m_docInfo->isVisibleSubpanel(number);
        const bool available = m_docInfo->isAvailableSubpanel(number);
        // Validating also closes a subpanel that is still visible but no longer available.
        if (!available && visible)
            m_docInfo->toggleSubPanel(number);
        const QString name = number == 1 ? QStringLiteral("Page Preview") : QStringLiteral("Border Panel");
        // "Close" only when available and visible: available but hidden gives "Open Page Preview",
        // and an unavailable one reads "Open" and is disabled.
        sender.title = localizedString((available && visible ? QStringLiteral("Close ") : QStringLiteral("Open "))
                                       + name);
        return available;
    }
    // The other toggles only get a title that follows their panel's visibility, and stay enabled.
    if (action == QLatin1String("toggleMemoPanel"))
        sender.title = localizedString(memoController().isVisible() ? QStringLiteral("Close Memo Panel")
                                                                    : QStringLiteral("Open Memo Panel"));
    else if (action == QLatin1String("toggleDocInfoPanel"))
        sender.title = localizedString(m_docInfo->isVisible() ? QStringLiteral("Close Document Info Panel")
                                                              : QStringLiteral("Open Document Info Panel"));
    else if (action == QLatin1String("toggleToolPanel"))
        sender.title = localizedString(m_toolController->isVisible() ? QStringLiteral("Close Tool Panel")
                                                                     : QStringLiteral("Open Tool Panel"));
    else if (action == QLatin1String("toggleObjInfoPanel"))
        sender.title = localizedString(VekObjInfoController::sharedObjInfoController().isVisible()
                                           ? QStringLiteral("Close Object Info Panel")
                                           : QStringLiteral("Open Object Info Panel"));
    else if (action == QLatin1String("toggleFloatingRuler")) {
        const FloatingRulerController &rulers = FloatingRulerController::sharedFloatingRulerController();
        // Tag 0 stands for the horizontal ruler, any other tag for the vertical one.
        if (sender.tag == 0)
            sender.title = localizedString(rulers.horizontalRulerIsVisible() ? QStringLiteral("Hide Horizontal Ruler")
                                                                             : QStringLiteral("Show Horizontal Ruler"));
        else
            sender.title = localizedString(rulers.verticalRulerIsVisible() ? QStringLiteral("Hide Vertical Ruler")
                                                                           : QStringLiteral("Show Vertical Ruler"));
    }
    // Every action not handled above is enabled.
    return true;
}

bool VekMainController::performAction(const QString &action, const ActionSender &sender)
{
    // Each branch runs one command; selectTool takes the tool's number from the tag and ignores
    // one vekToolFromNumber does not know, and updateAutoCheck stores the sender's state as the
    // new preference.
    if (action == QLatin1String("newDocument"))
        m_docController->createVekUntitledDocument();
    else if (action == QLatin1String("openDocument"))
        openDocument();
    else if (action == QLatin1String("importCommand"))
        importCommand();
    else if (action == QLatin1String("importPDFimageOnly"))
        importPDFimageOnly();
    else if (action == QLatin1String("showPreferences")) {
        // The preferences window is made on first show, then raised above other windows.
        preferencesWindow().show();
        preferencesWindow().raise();
    } else if (action == QLatin1String("terminate"))
        terminate();
    else if (action == QLatin1String("selectTool")) {
        // The menu item's tag is the tool's number.
        if (const std::optional<VekTool> tool = vekToolFromNumber(sender.tag))
            m_toolController->selectTool(*tool);
    } else if (action == QLatin1String("toggleToolPanel"))
        m_toolController->setVisible(!m_toolController->isVisible());
    else if (action == QLatin1String("toggleFloatingRuler"))
        FloatingRulerController::sharedFloatingRulerController().toggleRuler(sender.tag);
    else if (action == QLatin1String("openReadme"))
        openReadme();
    else if (action == QLatin1String("checkVekUpdate"))
        versionChecker().checkNewVersion(true);
    else if (action == QLatin1String("updateAutoCheck"))
        m_preferences.updateUserPreferences(QStringLiteral("prefs"), QStringLiteral("autoCheck"),
                                            PropertyList::fromInt(sender.state ? 1 : 0));
    else if (action == QLatin1String("openExample"))
        openExample();
    else if (action == QLatin1String("toggleObjInfoPanel")) {
        VekObjInfoController &inspector = VekObjInfoController::sharedObjInfoController();
        if (inspector.isVisible())
            inspector.hide();
        else
            inspector.showWindow();
    } else if (action == QLatin1String("toggleDocInfoPanel"))
        m_docInfo->toggleWindow();
    else if (action == QLatin1String("togglePagePreview"))
        m_docInfo->toggleSubPanel(1);
    else if (action == QLatin1String("toggleBorderPanel"))
        m_docInfo->toggleSubPanel(2);
    else if (action == QLatin1String("toggleMemoPanel"))
        memoController().setVisible(!memoController().isVisible());
    else if (action == QLatin1String("addDefaultPatterns")) {
        // The colour accessory is set up first, so it exists when the default pattern colours are
        // added.
        m_toolController->setupColorPanelAccessory();
        m_toolController->colourAccessory()->addDefaultPatternColors();
    } else if (action == QLatin1String("addDefaultObjectSet"))
        m_toolController->objectMatrix().addDefaultSet(true);
    else if (action == QLatin1String("readinVekObjSet"))
        m_toolController->objectMatrix().readinVekObjSet();
    else if (action == QLatin1String("openIFPanel"))
        VekIFController::sharedIFController().openIFPanel(currentImageObject(*m_docController));
    else if (action == QLatin1String("toggleColorPanel")) {
        ColourPanel &panel = ColourPanel::sharedColorPanel();
        if (panel.isVisible())
            panel.hide();
        else
            panel.orderFront();
    } else
        return false;
    // Reached by every handled action; an unknown one returned false above.
    return true;
}
