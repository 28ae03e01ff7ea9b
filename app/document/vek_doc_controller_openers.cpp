// The document controller's openers: what a reader made of the file, shown in a new window.
#include "app/document/document_reading.h"
#include "app/document/vek_doc_controller.h"
#include "app/document/vek_document_window.h"
#include "canvas/ui/vek_view.h"

#include "document/vek_document.h"
#include "panels/document_dialogs.h"
#include "platform/foundation/localized_strings.h"

#include <QFileInfo>

namespace {

// A locked PDF asks the user, as long as the user tries.
PasswordQuestions askTheUser()
{
    return {[](const QString &fileName) { return documentDialogs().askPassword(fileName); },
            [] { return documentDialogs().askToReenterPassword(); }};
}

}   // namespace

bool VekDocController::openFile(const QString &path, QString *reason)
{
    if (raiseWindowForFile(path))
        return true;
    // The user's own drawings read whatever they link to.
    return showRead(readDocumentFile(path, reason, askTheUser(), ReadPurpose::Editing, {}, SvgFileAccess::everywhere()),
                    path);
}

bool VekDocController::openVekDocument(const QString &path, QString *reason)
{
    if (raiseWindowForFile(path))
        return true;
    return showRead(readVekDocument(path, reason), path);
}

bool VekDocController::importPDFimageOf(const QString &path, QString *reason)
{
    return showRead(readPDFImageOf(path, reason), path);
}

bool VekDocController::raiseWindowForFile(const QString &path)
{
    VekDocumentWindow *open = windowForFile(path);
    if (!open)
        return false;
    open->raise();
    open->activateWindow();
    return true;
}

bool VekDocController::showRead(std::optional<ReadDocument> read, const QString &path)
{
    if (!read)
        return false;
    VekDocumentWindow *window = showDocument(std::move(read->document), read->filePath, read->importedFrom);
    window->setOpenedFrom(path);
    if (!read->filePath.isEmpty())
        noteNewRecentDocument(read->filePath);
    if (read->textBox) {
        window->vekView().clearSelection();
        window->vekView().selectObject(read->textBox);
    }
    // The file opened, but the user should know what of it was left out.
    if (!read->notes.isEmpty())
        documentDialogs().showAlert(
            window, localizedString(QStringLiteral("Part of \"%1\" was left out.")).arg(QFileInfo(path).fileName()),
            read->notes.join(QLatin1Char('\n')));
    return true;
}
