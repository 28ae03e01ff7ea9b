// Accessible names for a panel's controls from the labels laid out before them: a field or
// slider that a label only precedes on the screen has no name for assistive technology.
#pragma once

class QObject;
class QString;
class QWidget;

// Walks the layouts of `panel`: each control without a name of its own (no text, no
// accessible name, no buddy label) is named by the label before it in its row ("Rotate:"
// names the slider and the field after it; "Pages:" then "to" name "Pages" and "Pages to").
// The text field of an editable combo box takes the combo box's name.
void nameControlsByTheirLabels(QWidget &panel);

// The title a user knows a control by: a button's text, else its accessible name (the
// label's); it names the undo steps the control makes.
QString controlTitle(const QObject *control);
