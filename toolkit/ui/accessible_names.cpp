#include "toolkit/ui/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

class LabelledComboBox : public QAccessibleWidget {
public:
    explicit LabelledComboBox(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo().currentText();
        const QString text = QAccessibleWidget::text(t);
        // A combo box with no label at all is still named by what it shows.
        return t == QAccessible::Name && text.isEmpty() ? combo().currentText() : text;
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
