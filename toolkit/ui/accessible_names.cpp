#include "toolkit/ui/accessible_names.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// A label's text as a name: without its mnemonic and the colon that ends it.
QString withoutMnemonicAndColon(QString text)
{
    text = text.remove(QRegularExpression(QStringLiteral("&(?!&)"))).trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

bool layoutHolds(QLayout &layout, const QWidget &widget)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *item = layout.itemAt(i);
        if (item->widget() == &widget || (item->layout() && layoutHolds(*item->layout(), widget)))
            return true;
    }
    return false;
}

// The text of the label just before the widget in its row of a grid, without its mnemonic
// and colon. Qt's file dialog sets its "Look in" and "Files of type" combo boxes out so,
// beside their labels, but makes neither label their buddy.
QString labelBeforeInGridRow(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    auto *grid = parent ? qobject_cast<QGridLayout *>(parent->layout()) : nullptr;
    if (!grid)
        return {};
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem *item = grid->itemAt(i);
        if (item->widget() != &widget && !(item->layout() && layoutHolds(*item->layout(), widget)))
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem *before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        const auto *label = before ? qobject_cast<const QLabel *>(before->widget()) : nullptr;
        if (!label)
            return {};
        return withoutMnemonicAndColon(label->text());
    }
    return {};
}

// A combo box named by its label, its current choice its value, and its list of choices its
// one child, in which assistive technology finds the items and the one selected.
class LabelledComboBox : public QAccessibleWidget {
public:
    explicit LabelledComboBox(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo().currentText();
        const QString text = QAccessibleWidget::text(t);
        if (t != QAccessible::Name)
            return text;
        // A name from an accessible name is kept as given; one from a buddy label or the label
        // before the combo box loses the label's colon, whichever way it was found.
        if (!combo().accessibleName().isEmpty())
            return text;
        const QString label = withoutMnemonicAndColon(text.isEmpty() ? labelBeforeInGridRow(combo()) : text);
        // A combo box with no label at all is still named by what it shows.
        return label.isEmpty() ? combo().currentText() : label;
    }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == combo().view() ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo().showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox &combo() const { return *static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *namedByLabel(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox"))
        if (auto *combo = qobject_cast<QComboBox *>(object))
            return new LabelledComboBox(combo);
    // Reached only for widgets that no class of Qt's between them and QWidget answers for.
    if (className == QLatin1String("QWidget"))
        if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->isWindow())
            return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}   // namespace

void installAccessibleNames()
{
    static const bool installed = [] {
        QAccessible::installFactory(namedByLabel);
        return true;
    }();
    (void)installed;
}

void nameEditableField(QComboBox &combo)
{
    if (QLineEdit *field = combo.lineEdit())
        field->setAccessibleName(combo.accessibleName());
}
