// The filter panel's stack window: the outline of the applied filters, and the saved stacks
// (save, rename, delete, replay).
#include "panels/filters/vek_if_controller.h"

#include "panels/document_dialogs.h"
#include "panels/filters/filter_panel_services.h"
#include "panels/filters/filter_stack.h"
#include "panels/filters/filter_stack_files.h"
#include "panels/filters/filter_stack_model.h"
#include "panels/filters/filter_types.h"
#include "panels/filters/vek_if_view.h"
#include "platform/foundation/localized_strings.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

// Builds the stack window once. It has no parent widget, so it is its own top-level tool window
// and stays above other windows, and every control below is parented to it. reloadStack,
// showFilterStack, updateIBOutletState and the saved-stack actions all use these members, so this
// must run before any of them.
void VekIFController::buildStackWindow()
{
    m_stackWindow = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    m_stackWindow->setObjectName(QStringLiteral("FilterStackWindow"));
    m_stackWindow->setWindowTitle(localizedString(QStringLiteral("Filter Stack")));
    m_stackModel = new FilterStackModel(m_stackWindow);
    m_stackView = new QTreeView(m_stackWindow);
    m_stackView->setObjectName(QStringLiteral("filterStackView"));
    m_stackView->setModel(m_stackModel);
    m_stackView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Each time the model resets, its top-level rows are expanded again, so every applied filter
    // shows its child rows without a click.
    connect(m_stackModel, &QAbstractItemModel::modelReset, m_stackView, [this] { m_stackView->expandToDepth(0); });

    m_savedFiltersPopup = new QComboBox(m_stackWindow);
    m_savedFiltersPopup->setObjectName(QStringLiteral("pupSavedFilters"));
    // A new selection in the popup changes whether Rename and Delete can be used, so the buttons'
    // state is worked out again.
    connect(m_savedFiltersPopup, &QComboBox::currentIndexChanged, this, [this] { updateIBOutletState(); });
    m_filterName = new QLineEdit(m_stackWindow);
    m_filterName->setObjectName(QStringLiteral("filterName"));
    m_filterName->setPlaceholderText(localizedString(QStringLiteral("Filter name")));
    // Each button is built the same way. With autoDefault off, a focused button does not become
    // the default one that Return presses.
    const auto makeButton = [this](const char *title, const char *name, void (VekIFController::*action)()) {
        auto *b = new QPushButton(localizedString(QString::fromLatin1(title)), m_stackWindow);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    m_useSaved = makeButton("Apply Saved", "btnUseSavedFilter", &VekIFController::useSavedFilter);
    m_saveFilter = makeButton("Save", "btnSaveFilter", &VekIFController::saveFilter);
    m_renameFilter = makeButton("Rename", "btnRenameFilter", &VekIFController::renameFilter);
    m_deleteFilter = makeButton("Delete", "btnDeleteFilter", &VekIFController::deleteFilter);

    auto *saved = new QGridLayout;
    saved->addWidget(m_savedFiltersPopup, 0, 0, 1, 2);
    saved->addWidget(m_useSaved, 0, 2);
    saved->addWidget(m_filterName, 1, 0);
    saved->addWidget(m_saveFilter, 1, 1);
    saved->addWidget(m_renameFilter, 1, 2);
    saved->addWidget(m_deleteFilter, 2, 2);
    auto *layout = new QVBoxLayout(m_stackWindow);
    layout->addWidget(m_stackView, 1);
    layout->addLayout(saved);
    m_stackWindow->resize(420, 360);
}

void VekIFController::reloadStack()
{
    // The model is handed the whole current stack. Every change to m_filterStack goes through
    // here, so the outline never shows an older stack.
    m_stackModel->setStack(m_filterStack);
}

void VekIFController::showFilterStack()
{
    m_stackWindow->show();
    m_stackWindow->raise();
    // The buttons' state is worked out on showing, because selectFilter skips updateIBOutletState
    // while this window is hidden.
    updateIBOutletState();
}

void VekIFController::updateIBOutletState()
{
    // Save needs at least one applied filter. Apply Saved needs a saved stack and no run in
    // progress. Rename and Delete also need a selected item.
    const bool hasSaved = m_savedFiltersPopup->count() > 0, selected = m_savedFiltersPopup->currentIndex() >= 0;
    m_saveFilter->setEnabled(m_filterStack.count() > 0);
    m_savedFiltersPopup->setEnabled(hasSaved);
    m_useSaved->setEnabled(hasSaved && !m_running);
    m_renameFilter->setEnabled(hasSaved && selected);
    m_deleteFilter->setEnabled(hasSaved && selected);
}

void VekIFController::readinSavedFilters()
{
    // The popup and m_savedFilters are rebuilt side by side, so popup item i names the file at
    // path i. Every other action here relies on that shared order.
    m_savedFiltersPopup->clear();
    m_savedFilters.clear();
    for (const SavedFilterStack &stack : ::readinSavedFilters()) {
        m_savedFiltersPopup->addItem(stack.title);
        m_savedFilters.push_back(stack.path);
    }
    updateIBOutletState();
}

QString VekIFController::typedFilterName()
{
    // An empty name raises the alert and comes back empty, and each caller stops on an empty
    // result.
    const QString name = m_filterName->text();
    if (name.isEmpty()) {
        documentDialogs().showAlert(m_stackWindow, QString(),
                                    localizedString(QStringLiteral("Please enter a filter name.")));
        m_filterName->setFocus();
    }
    return name;
}

void VekIFController::saveFilter()
{
    const QString name = typedFilterName();
    if (name.isEmpty())
        return;
    // An empty path means the stack was not written. In that case the lists are left untouched.
    const QString path = saveFilterStack(m_filterStack, name);
    if (path.isEmpty()) {
        documentDialogs().showAlert(m_stackWindow, localizedString(QStringLiteral("Error")),
                                    localizedString(QStringLiteral("Sorry, the current filter could not be saved.")));
        return;
    }
    // The new stack goes first in both the paths and the popup, which keeps their indices matched,
    // and it becomes the selection.
    m_savedFilters.insert(m_savedFilters.begin(), path);
    m_savedFiltersPopup->insertItem(0, name);
    m_savedFiltersPopup->setCurrentIndex(0);
    updateIBOutletState();
}

void VekIFController::renameFilter()
{
    const int index = m_savedFiltersPopup->currentIndex();
    // An index outside the path list means nothing is selected, or the two lists have fallen out
    // of step. Either way, nothing is renamed.
    if (index < 0 || size_t(index) >= m_savedFilters.size())
        return;
    const QString name = typedFilterName();
    if (name.isEmpty())
        return;
    // The saved file is renamed using the current applied stack. The popup then shows the base
    // name of the returned path rather than the typed text: for example, a path ending in
    // Soft.stack shows Soft.
    const QString path = renameSavedFilterStack(m_savedFilters[size_t(index)], name, m_filterStack);
    if (path.isEmpty()) {
        documentDialogs().showAlert(
            m_stackWindow, localizedString(QStringLiteral("Error")),
            localizedString(QStringLiteral("Sorry, the selected filter could not be renamed.")));
        return;
    }
    m_savedFilters[size_t(index)] = path;
    m_savedFiltersPopup->setItemText(index, QFileInfo(path).completeBaseName());
}

void VekIFController::deleteFilter()
{
    // The user is asked to confirm before the selection is checked, so a cancel changes nothing.
    if (!filterPanelServices().confirmDeleteFilter(m_stackWindow))
        return;
    const int index = m_savedFiltersPopup->currentIndex();
    if (index < 0 || size_t(index) >= m_savedFilters.size())
        return;
    // The file is removed first, then the path and the popup item at the same index, which keeps
    // the two lists in step.
    QFile::remove(m_savedFilters[size_t(index)]);
    m_savedFilters.erase(m_savedFilters.begin() + index);
    m_savedFiltersPopup->removeItem(index);
    updateIBOutletState();
}

void VekIFController::useSavedFilter()
{
    if (m_running || m_imageView->image().isNull())
        return;
    // With exactly one saved stack, that stack is used even when the popup has no current item
    // (index -1).
    const int index = m_savedFiltersPopup->count() == 1 ? 0 : m_savedFiltersPopup->currentIndex();
    if (index < 0 || size_t(index) >= m_savedFilters.size())
        return;
    m_savedFiltersPopup->setCurrentIndex(index);
    const PropertyList stack = readFilterStack(m_savedFilters[size_t(index)]);
    // Each entry sets the sliders and the marker as the user would, and its filter is built
    // from them; entries of unknown filters are left out.
    std::vector<FilterSettings> steps;
    for (const PropertyList &entry : stack.elements()) {
        // Each entry resets the outlets to its own type and values before currentSettings reads
        // them, so every step captures its own sliders. Afterwards the outlets show the last known
        // entry, while the filter-type popup is left unchanged.
        const int type = filterTypeFor(filterNameOfEntry(entry));
        if (resetParameterOutletsFor(type, parametersOfEntry(entry)))
            steps.push_back(currentSettings(type));
    }
    // All steps run as one replayed batch: one undo step covers them, and a batch in which every
    // filter fails raises no alert.
    if (!steps.empty())
        runFilters(std::move(steps), true);
}
