// The document controller: the open windows, untitled documents, recent files and the
// main document.
#include "app/document/vek_doc_controller.h"

#include "app/desktop_recent_files.h"
#include "app/document/document_reading.h"
#include "app/document/document_shell_services.h"
#include "app/document/vek_document_window.h"
#include "app/document/window_frame.h"
#include "document/vek_document.h"
#include "export/file_formats.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/user_defaults.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QScreen>

namespace {

// The user-defaults key for the recent files: an array of path strings.
const QString RecentDocumentsKey = QStringLiteral("recentDocuments");
constexpr int MaxRecentDocuments = 10;

QString canonicalPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so such paths fall back to the
    // absolute path and can still be compared.
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// The type the desktop knows the file by; a document of ours is named so even where the
// program's type is not installed (a build run from its folder).
QString mimeTypeOfDocument(const QString &path)
{
    // A known format with a type of its own gives that type; anything else gets the type
    // database's guess from the file.
    if (const std::optional<FileFormat> format = fileFormatOfPath(path); format && fileFormatRow(*format).mime)
        return QString::fromLatin1(fileFormatRow(*format).mime);
    return QMimeDatabase().mimeTypeForFile(path).name();
}

// A new window is cascaded from the open ones and kept within the screen's free area.
void placeNewWindow(QWidget &window, const std::vector<VekDocumentWindow *> &open)
{
    // Falls back to the primary screen. With no screen at all the window keeps its geometry.
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QList<QRect> others;
    // The window itself and hidden windows are left out of the cascade.
    for (const VekDocumentWindow *other : open)
        if (other != &window && other->isVisible())
            others << other->geometry();
    window.setGeometry(cascadedWindowFrame(window.geometry(), others, screen->availableGeometry()));
}

}   // namespace

const QString VekDocController::DocumentTypeName = QStringLiteral("Vekanto Document Type");

VekDocController::VekDocController(UserDefaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults) {}

VekDocController::~VekDocController() = default;

std::vector<VekDocumentWindow *> VekDocController::documentWindows() const
{
    std::vector<VekDocumentWindow *> windows;
    // QPointer turns null when its window is destroyed, so windows already gone are skipped.
    for (const QPointer<VekDocumentWindow> &w : m_windows)
        if (w)
            windows.push_back(w);
    return windows;
}

VekDocumentWindow *VekDocController::currentVekDocument() const
{
    // m_current is also a QPointer, so a destroyed current window falls back to the oldest open
    // one.
    if (m_current)
        return m_current;
    const std::vector<VekDocumentWindow *> windows = documentWindows();
    return windows.empty() ? nullptr : windows.front();
}

VekDocumentWindow *VekDocController::showDocument(std::unique_ptr<VekDocument> document, const QString &filePath,
                                                  const QString &importedFrom)
{
    // A titled file gets no untitled name. An import takes the source file's name without using up
    // a number. Otherwise the counter, which never goes down, gives "Untitled", then "Untitled 2"
    // and so on, so closed windows' numbers are not reused.
    QString untitledName;
    if (filePath.isEmpty() && !importedFrom.isEmpty()) {
        untitledName = QFileInfo(importedFrom).fileName();
    } else if (filePath.isEmpty()) {
        ++m_untitledCount;
        untitledName = localizedString(QStringLiteral("Untitled"));
        if (m_untitledCount > 1)
            untitledName += QStringLiteral(" %1").arg(m_untitledCount);
    }
    auto *window = new VekDocumentWindow(std::move(document), filePath, untitledName);
    m_windows.emplace_back(window);
    connect(window, &VekDocumentWindow::becameMain, this, &VekDocController::windowBecameMain);
    connect(window, &VekDocumentWindow::fileSaved, this, &VekDocController::noteNewRecentDocument);
    connect(window, &VekDocumentWindow::aboutToBeDestroyed, this, &VekDocController::forgetWindow);
    // Emitted before the window is placed and shown.
    emit documentWindowOpened(window);
    placeNewWindow(*window, documentWindows());
    window->show();
    // The new window becomes current directly, without going through windowBecameMain.
    m_current = window;
    emit currentDocumentChanged(window);
    return window;
}

void VekDocController::forgetWindow(VekDocumentWindow *window)
{
    // The window is going: it is neither listed nor current when the others hear of it.
    std::erase_if(m_windows, [window](const QPointer<VekDocumentWindow> &w) { return w.isNull() || w == window; });
    if (m_current == window)
        m_current = nullptr;
    // Emitted every time, even when the current window stayed the same.
    emit currentDocumentChanged(currentVekDocument());
}

VekDocumentWindow *VekDocController::createVekUntitledDocument()
{
    return showDocument(makeUntitledDocument(), QString());
}

void VekDocController::windowBecameMain(VekDocumentWindow *window)
{
    // The same window again changes nothing and emits no signal.
    if (m_current == window)
        return;
    // The tool palette goes back to the arrow when another document becomes the main one.
    if (m_current) {
        m_current->windowDidResignMain();
        documentShellServices().selectArrowTool();
    }
    m_current = window;
    window->windowDidBecomeMain();
    emit currentDocumentChanged(window);
}

VekDocumentWindow *VekDocController::windowForFile(const QString &path) const
{
    // Both sides are made canonical, so two spellings of one file match. Windows without a file
    // are never matched.
    const QString wanted = canonicalPath(path);
    for (VekDocumentWindow *w : documentWindows())
        if (!w->filePath().isEmpty() && canonicalPath(w->filePath()) == wanted)
            return w;
    return nullptr;
}

QStringList VekDocController::recentDocumentURLs() const
{
    QStringList paths;
    const PropertyList stored = m_defaults.arrayForKey(RecentDocumentsKey);
    // Entries that are not strings are skipped.
    for (qsizetype i = 0; i < stored.count(); ++i)
        if (stored.at(i).isString())
            paths << stored.at(i).stringValue();
    return paths;
}

void VekDocController::noteNewRecentDocument(const QString &path)
{
    // Stored as an absolute path, not a canonical one.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentDocumentURLs();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    // An older copy of the path is removed first, so it appears once, at the front. When there are
    // more than ten, the oldest drop off: with ten stored, a new path pushes the tenth out.
    while (paths.size() > MaxRecentDocuments)
        paths.removeLast();
    PropertyList array = PropertyList::array();
    for (const QString &p : paths)
        array.append(PropertyList(p));
    m_defaults.setObject(array, RecentDocumentsKey);
    // Written out at once, not left for later.
    m_defaults.synchronize();
    addToDesktopRecentFiles(absolute, mimeTypeOfDocument(absolute));
}
