// The one number a bound control of the inspector holds, read and shown by the kind of control.
#include "panels/obj_info/attribute_binding.h"

#include "panels/float_slider.h"
#include "platform/foundation/c_locale.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace {

// Pop-ups whose items carry a number answer it; the others answer the item's index.
bool itemsCarryNumbers(const QComboBox &popUp)
{
    // Only the first item decides. If it carries data, every item's data is read as its number.
    return popUp.count() > 0 && popUp.itemData(0).isValid();
}

}   // namespace

double controlValue(const QObject *control)
{
    if (const auto *slider = qobject_cast<const FloatSlider *>(control))
        return slider->floatValue();
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked() ? 1 : 0;
    if (const auto *popUp = qobject_cast<const QComboBox *>(control))
        return itemsCarryNumbers(*popUp) ? popUp->currentData().toInt() : popUp->currentIndex();
    if (const auto *choice = qobject_cast<const QButtonGroup *>(control))
        return std::max(0, choice->checkedId());
    return 0;
}

void showControlValue(QObject *control, double value)
{
    if (auto *slider = qobject_cast<FloatSlider *>(control))
        slider->setFloatValue(value);
    else if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
    else if (auto *popUp = qobject_cast<QComboBox *>(control))
        popUp->setCurrentIndex(itemsCarryNumbers(*popUp) ? std::max(0, popUp->findData(int(value))) : int(value));
    else if (auto *choice = qobject_cast<QButtonGroup *>(control))
        if (QAbstractButton *b = choice->button(int(value)))
            b->setChecked(true);
}

QString fieldText(FieldFormat format, double value)
{
    switch (format) {
    // The value goes through float and is then truncated toward zero: 45.9 shows "45" and, as a
    // percent, 0.509 shows "50".
    case FieldFormat::Whole: return QString::number(int(float(value)));
    case FieldFormat::Percent: return QString::number(int(float(value) * 100));
    case FieldFormat::Decimal: break;
    }
    return formatFloat(float(value));
}

double fieldValue(FieldFormat format, const QString &text)
{
    const float typed = floatValueOf(text);
    // Percent text is divided by 100: "50" gives 0.5.
    return format == FieldFormat::Percent ? typed / 100 : typed;
}
