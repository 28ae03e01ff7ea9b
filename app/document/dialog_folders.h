// Where a document window's file dialogs (export, print to a file) start: in the document's
// own folder, not the folder the program happened to be started from.
#pragma once

#include <QString>

class QWidget;

// The folder of the document shown in `window` (its window file path); for a document never
// saved, the folder last chosen in the dialog titled `dialog`; else the home folder.
QString dialogStartFolder(const QWidget *window, const QString &dialog);
// Remembers the folder of `chosenFile` as the last one chosen in the dialog titled `dialog`.
void rememberDialogFolder(const QString &dialog, const QString &chosenFile);
