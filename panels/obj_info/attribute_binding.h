// AttributeBinding: one row of the inspector's table that ties a control to an attribute of
// the selected objects: how a value goes to one object, the name of the undo step it makes
// and how the refresh reads the value back from the shown object. Adding an attribute to
// the inspector is one row (panels/obj_info/vek_obj_info_bindings.cpp).
//
// Every bound control carries one number: a switch is 0 or 1, a choice of buttons its
// checked column, a pop-up its item's number (the item's data where the items carry data,
// else its index), a slider its value.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QObject;
class VekObject;

// How the field beside a slider shows and takes the slider's value.
enum class FieldFormat {
    Decimal,   // as typed: "2.5"
    Whole,     // the whole part: "45"
    Percent,   // a share of one in percent: 0.5 shows "50"
};

struct AttributeBinding {
    QObject *control = nullptr;   // a QCheckBox, QButtonGroup, QComboBox or FloatSlider
    QString undoName;             // empty: the step keeps the name the setter gave it
    // Sets the value on one selected object; an object without the attribute ignores it.
    // `released`: a slider was let go (or a value typed), not just moved.
    std::function<void(VekObject &object, double value, bool released)> apply;
    // The shown object's value; absent leaves the control as it is. A binding without it is
    // shown by the refresh's own rules.
    std::function<std::optional<double>(VekObject &object)> read;
    QLineEdit *field = nullptr;   // the field typed beside a slider, or none
    FieldFormat fieldFormat = FieldFormat::Decimal;
};

// The number a bound control holds.
double controlValue(const QObject *control);
// Shows the number in the control without sending anything.
void showControlValue(QObject *control, double value);
// The field's text for a value, and the value its text stands for.
QString fieldText(FieldFormat format, double value);
double fieldValue(FieldFormat format, const QString &text);
