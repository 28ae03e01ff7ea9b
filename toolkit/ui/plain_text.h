// Showing text that comes from a file, a document, a server or the system as it is written.
// Qt reads a label's, a message box's or a tool tip's text that looks like markup as markup:
// it would be drawn as such, and an image in it is loaded from whatever file it names (a
// FIFO blocks, /dev/zero never ends). Such text goes through these, or a label given
// Qt::PlainText.
#pragma once

#include <QMessageBox>
#include <QString>

// A modal message box with an OK button whose text is shown as written.
void showPlainMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text);

// Gives the box its title and text, shown as written and never larger than a screen: a long
// title is cut, and a long text shows its start in the box and the whole in a scrolled body
// below it (what a server or a file says may be any length). Call it once the buttons are
// added.
void setPlainTitleAndText(QMessageBox &box, const QString &title, const QString &text);

// The text as a tool tip shows it as written: escaped and marked as rich text, so that
// the tool tip neither reads it as markup nor shows the escapes.
QString plainToolTip(const QString &text);
