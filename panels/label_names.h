// Accessible names for a panel's controls from the labels laid out before them: a field or
// slider that a label only precedes on the screen has no name for assistive technology.
#pragma once

class QWidget;

// Walks the layouts of `panel`: each control without a name of its own (no text, no
// accessible name, no buddy label) is named by the label before it in its row ("Rotate:"
// names the slider and the field after it; "Pages:" then "to" name "Pages" and "Pages to").
void nameControlsByTheirLabels(QWidget &panel);
