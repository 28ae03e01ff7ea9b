/*
 * Chooses where a window's file dialogs open, using a map of folders per dialog title that lasts
 * for one run of the program.
 */
#include "app/document/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QWidget>

namespace {

// For this run of the program: the last folder chosen in each dialog.
QHash<QString, QString> &lastFolders()
{
    // Keyed by dialog title, so dialogs with the same title share a folder across every window.
    static QHash<QString, QString> folders;
    return folders;
}

}   // namespace

QString dialogStartFolder(const QWidget *window, const QString &dialog)
{
    const QString document = window ? window->window()->windowFilePath() : QString();
    if (!document.isEmpty())
        return QFileInfo(document).absolutePath();
    const QString last = lastFolders().value(dialog);
    // A remembered folder that is no longer a folder falls back to the home folder.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void rememberDialogFolder(const QString &dialog, const QString &chosenFile)
{
    if (!chosenFile.isEmpty())
        lastFolders().insert(dialog, QFileInfo(chosenFile).absolutePath());
}
