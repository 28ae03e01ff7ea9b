// What assistive technology reads for the program's widgets where Qt's own answers fall short
// on Linux: Qt names a combo box by its current choice, and gives a window made of a plain
// widget (the panels, the tool palette) the role of a filler.
#pragma once

class QComboBox;

// From now on: a combo box is named by its accessible name, the label whose buddy it is or
// the label before it in its grid row (its current choice being its value), and a plain widget that is a window has the role of a
// window, named by its title. Installed once; later calls do nothing.
void installAccessibleNames();

// An editable combo box's text field, which assistive technology reaches on its own, takes
// the combo box's accessible name.
void nameEditableField(QComboBox &combo);
