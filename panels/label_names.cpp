// Accessible names for a panel's controls from their labels.
#include "panels/label_names.h"

#include "toolkit/ui/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include <map>

namespace {

// Removes mnemonic ampersands, trims, and drops one trailing colon: "&Rotate: " gives "Rotate".
QString labelName(const QLabel &label)
{
    QString text = label.text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// A widget that already has an accessible name is never renamed. Of the rest, only buttons without
// text, line edits, sliders, combo boxes and spin boxes need a name.
bool needsName(const QWidget &w)
{
    if (!w.accessibleName().isEmpty())
        return false;
    if (const auto *button = qobject_cast<const QAbstractButton *>(&w))
        return button->text().isEmpty();
    return qobject_cast<const QLineEdit *>(&w) || qobject_cast<const QAbstractSlider *>(&w)
           || qobject_cast<const QComboBox *>(&w) || qobject_cast<const QAbstractSpinBox *>(&w);
}

// The layout's items in reading order, each row starting afresh.
std::vector<std::vector<QLayoutItem *>> rowsOf(QLayout &layout)
{
    std::vector<std::vector<QLayoutItem *>> rows;
    // A form row lists its label, field and spanning item in that order. A row with no items is
    // still added, as an empty row.
    if (auto *form = qobject_cast<QFormLayout *>(&layout)) {
        for (int r = 0; r < form->rowCount(); ++r) {
            std::vector<QLayoutItem *> row;
            for (const auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                if (QLayoutItem *item = form->itemAt(r, role))
                    row.push_back(item);
            rows.push_back(row);
        }
    } else if (auto *grid = qobject_cast<QGridLayout *>(&layout)) {
        // The map orders cells by row, then column, so items come out in reading order. An item
        // that spans cells is keyed by its top-left cell only.
        std::map<std::pair<int, int>, QLayoutItem *> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int r = 0, c = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &r, &c, &rowSpan, &columnSpan);
            cells[{r, c}] = grid->itemAt(i);
        }
        // A new row starts at each change of row number; -1 makes the first cell always start one.
        int currentRow = -1;
        for (const auto &[at, item] : cells) {
            if (at.first != currentRow) {
                rows.emplace_back();
                currentRow = at.first;
            }
            rows.back().push_back(item);
        }
    } else {
        // A box: one row, so that a label names the controls after it.
        rows.emplace_back();
        for (int i = 0; i < layout.count(); ++i)
            rows.back().push_back(layout.itemAt(i));
    }
    return rows;
}

// Declared ahead because nameLayout and nameRow call each other for nested layouts.
void nameRow(const std::vector<QLayoutItem *> &row, QString name);

void nameLayout(QLayout &layout, const QString &outerName)
{
    for (const auto &row : rowsOf(layout))
        nameRow(row, outerName);
}

// `name` is a copy. Each label replaces it with the outer name plus the label's text, so two
// labels in one row do not add up. "Pages" then "to" only reach "Pages to" when the "to" row is a
// layout nested after "Pages".
void nameRow(const std::vector<QLayoutItem *> &row, QString name)
{
    const QString outerName = name;
    for (QLayoutItem *item : row) {
        if (QLayout *inner = item->layout()) {
            // A nested layout starts from the current name, and its labels do not change the name
            // for the items after it in this row.
            nameLayout(*inner, name);
        } else if (QWidget *w = item->widget()) {
            if (const auto *label = qobject_cast<const QLabel *>(w)) {
                if (!labelName(*label).isEmpty())
                    name = outerName.isEmpty() ? labelName(*label) : outerName + QLatin1Char(' ') + labelName(*label);
            } else if (needsName(*w) && !name.isEmpty()) {
                w->setAccessibleName(name);
            } else if (w->layout()) {
                nameLayout(*w->layout(), name);
            }
        }
    }
}

}   // namespace

void nameControlsByTheirLabels(QWidget &panel)
{
    // The panel and every descendant with a layout are walked. A layout reached through an outer
    // walk is walked again with no prefix, but controls named the first time keep that name
    // because needsName skips any control with a name.
    QList<QWidget *> widgets = panel.findChildren<QWidget *>();
    widgets.prepend(&panel);
    for (QWidget *w : widgets)
        if (w->layout())
            nameLayout(*w->layout(), QString());
    // Runs after the layouts, so each combo box already carries the name its editable field takes.
    for (QComboBox *combo : panel.findChildren<QComboBox *>())
        nameEditableField(*combo);
}

QString controlTitle(const QObject *control)
{
    // A button's text wins over its accessible name. A non-widget gives an empty title.
    if (const auto *button = qobject_cast<const QAbstractButton *>(control); button && !button->text().isEmpty())
        return button->text();
    const auto *widget = qobject_cast<const QWidget *>(control);
    return widget ? widget->accessibleName() : QString();
}
