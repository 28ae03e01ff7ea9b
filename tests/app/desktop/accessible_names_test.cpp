// Every control of the windows and panels a user reaches has a name that assistive technology
// reads out: its text, its accessible name or the label it is the buddy of, never just what it
// shows. A tooltip alone only describes it. The panels are windows named by their titles, and
// the canvas is named too.
#include "tests/app/desktop/desktop_driver.h"

#include "app/preferences_window.h"
#include "panels/colour_panel.h"
#include "panels/docinfo/doc_info_controller.h"
#include "panels/filters/vek_if_controller.h"
#include "panels/obj_info/vek_obj_info_controller.h"
#include "panels/shadow/vek_shadow_controller.h"
#include "panels/table_options_panel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

namespace {

bool isControl(const QWidget &w)
{
    return qobject_cast<const QAbstractButton *>(&w) || qobject_cast<const QLineEdit *>(&w)
           || qobject_cast<const QTextEdit *>(&w) || qobject_cast<const QPlainTextEdit *>(&w)
           || (qobject_cast<const QAbstractSlider *>(&w) && !qobject_cast<const QScrollBar *>(&w))
           || qobject_cast<const QComboBox *>(&w) || qobject_cast<const QAbstractSpinBox *>(&w);
}

// Parts that Qt makes and names itself: a spin box's field, a tab bar's scroll arrows, a
// table's corner button, a toolbar's extension button. An editable combo box's text field is
// a control of its own: assistive technology reaches it by itself.
bool isPartOfAnotherControl(const QWidget &w)
{
    const QWidget *parent = w.parentWidget();
    return w.objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QAbstractSpinBox *>(parent)
           || (qobject_cast<const QComboBox *>(parent) && !qobject_cast<const QLineEdit *>(&w))
           || qobject_cast<const QTabBar *>(parent) || qobject_cast<const QAbstractItemView *>(parent);
}

QString describe(const QWidget &w)
{
    QStringList chain;
    for (const QWidget *at = &w; at; at = at->parentWidget())
        chain << QString::fromLatin1(at->metaObject()->className())
                     + (at->objectName().isEmpty() ? QString() : QLatin1Char('#') + at->objectName());
    return chain.join(QStringLiteral(" in ")) + QStringLiteral(" (tooltip \"") + w.toolTip() + QStringLiteral("\")");
}

// The controls under `root` that assistive technology cannot name, or names by what they
// show (a combo box by its current choice) instead of by their label.
QStringList unnamedControls(QWidget &root, const std::function<bool(const QWidget &)> &skip = {})
{
    QStringList unnamed;
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *w : widgets) {
        if (!isControl(*w) || isPartOfAnotherControl(*w) || (skip && skip(*w)))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
        const QString name = accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
        const auto *combo = qobject_cast<const QComboBox *>(w);
        if (name.isEmpty())
            unnamed << describe(*w);
        else if (combo && combo->count() > 0 && name == combo->currentText())
            unnamed << describe(*w) + QStringLiteral(" named by its choice \"") + name + u'"';
    }
    return unnamed;
}

}   // namespace

TEST_F(WindowTest, EveryControlOfTheWindowsAndPanelsHasAName)
{
    VekDocumentWindow &window = start();
    menuItem(window, QStringLiteral("File"), QStringLiteral("Preferences..."))->trigger();
    for (const char *panel :
         {"Open Object Info Panel", "Open Document Info Panel", "Colors", "Open Memo Panel", "Image Filters..."})
        menuItem(window, QStringLiteral("Window"), QString::fromLatin1(panel))->trigger();
    VekShadowController::sharedShadowController().updateAndShowWindow(true, ShadowPanelLevel::Document);
    controller->toolController().gridOptPanel().show();
    chooseTool(QStringLiteral("Object"));   // shows the Objects panel
    QCoreApplication::processEvents();

    QWidget *memo = visibleTopLevelTitled(QStringLiteral("Memo"));
    ASSERT_TRUE(memo);
    QWidget *objects = visibleTopLevelTitled(QStringLiteral("Objects"));
    ASSERT_TRUE(objects);
    QWidget &filters = VekIFController::sharedIFController();
    const std::vector<QWidget *> roots = {&window,
                                          palette,
                                          &VekObjInfoController::sharedObjInfoController(),
                                          &controller->docInfoController(),
                                          &controller->preferencesWindow(),
                                          &filters,
                                          &ColourPanel::sharedColorPanel(),
                                          memo,
                                          &controller->toolController().gridOptPanel(),
                                          &VekShadowController::sharedShadowController(),
                                          objects};
    for (QWidget *root : roots) {
        ASSERT_TRUE(root);
        // Each window is one to assistive technology, named by its title.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(root);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->role() == QAccessible::Window || window->role() == QAccessible::Dialog)
            << root->windowTitle().toStdString() << " has the role " << int(window->role());
        EXPECT_TRUE(
            window->text(QAccessible::Name).startsWith(QString(root->windowTitle()).remove(QStringLiteral("[*]"))))
            << window->text(QAccessible::Name).toStdString();
        // The filter panel's sliders take their names from the filter they set.
        const QStringList unnamed = unnamedControls(
            *root, [&](const QWidget &w) { return root == &filters && qobject_cast<const QAbstractSlider *>(&w); });
        EXPECT_TRUE(unnamed.isEmpty()) << root->windowTitle().toStdString() << ":\n  "
                                       << unnamed.join(QStringLiteral("\n  ")).toStdString();
    }
    // The canvas, where the drawing is, says so.
    for (QWidget *canvas : {static_cast<QWidget *>(&window.vekView()), window.vekView().viewport()}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(canvas);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Canvas"));
    }
}

namespace {

// What assistive technology learns of a combo box beyond its name: its current choice as its
// value, and its choices as the items of its one child, among them the current one.
QString comboWithoutItsValue(QComboBox &combo)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&combo);
    const QString name = accessible->text(QAccessible::Name);
    if (name.endsWith(u':'))
        return name + QStringLiteral(": the label's colon is in the name");
    if (accessible->text(QAccessible::Value) != combo.currentText())
        return name + QStringLiteral(": value \"") + accessible->text(QAccessible::Value) + u'"';
    QAccessibleInterface *list = accessible->childCount() > 0 ? accessible->child(0) : nullptr;
    if (!list || list->childCount() < combo.count())
        return name + QStringLiteral(": its choices are not its children");
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->text(QAccessible::Name) == combo.currentText())
            return {};
    return name + QStringLiteral(": no child is the current choice");
}

}   // namespace

// The file dialogs' combo boxes (with those of their accessories) are named by their labels,
// not by the folder or the filter they show, which is their value; one rule for the colon.
TEST_F(WindowTest, TheFileDialogsNameTheirComboBoxesByTheirLabels)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 1000);
    activate(window);
    CanvasDriver canvas(window);
    chooseTool(QStringLiteral("Text"));
    canvas.drag({40, 40}, {300, 100});
    canvas.type(QStringLiteral("Summer fair"));
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(500, 500);
    menuItem(window, QStringLiteral("Page"), QStringLiteral("Add Page"))->trigger();
    QStringList items = {QStringLiteral("Save As..."), QStringLiteral("Open..."), QStringLiteral("Export..."),
                         QStringLiteral("Save Pages As..."), QStringLiteral("Save Text As...")};
    if (QPrinterInfo::availablePrinters().isEmpty())
        items << QStringLiteral("Print...");   // prints to a PDF file
    for (const QString &item : items) {
        SCOPED_TRACE(item.toStdString());
        QStringList names, unnamed, withoutValue;
        answerModal<QFileDialog>(
            [&] { menuItem(window, QStringLiteral("File"), item)->trigger(); },
            [&](QFileDialog &panel) {
                for (QComboBox *combo : panel.findChildren<QComboBox *>())
                    if (combo->isVisible()) {
                        names << QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Name);
                        if (const QString fault = comboWithoutItsValue(*combo); !fault.isEmpty())
                            withoutValue << fault;
                    }
                unnamed = unnamedControls(
                    panel, [](const QWidget &w) { return !qobject_cast<const QComboBox *>(&w) || !w.isVisible(); });
                panel.reject();
            });
        QCoreApplication::processEvents();
        EXPECT_TRUE(names.contains(QStringLiteral("Look in"))) << names.join(u',').toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral("Files of type"))) << names.join(u',').toStdString();
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(withoutValue.isEmpty()) << withoutValue.join(QStringLiteral("\n")).toStdString();
    }
}
