/*
 * Builds the save dialog the export panels derive from and makes Return take a full path typed in
 * the name field. The constructor places the accessory widget under the dialog's grid and finds
 * the name field by its object name; each showEvent then moves this filter in front of the name
 * completer. The derived panels add their own rows to the accessory form, then the "Show in file
 * manager" row, and read the result through chosenPathWithExtension and showInFileManager.
 */
#include "app/document/accessory_save_panel.h"

#include "app/document/dialog_folders.h"
#include "app/document/export_preferences.h"
#include "platform/foundation/localized_strings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>

AccessorySavePanel::AccessorySavePanel(QWidget *parent, const QString &title) : QFileDialog(parent)
{
    // Only the non-native dialog has a Qt layout to hold the accessory and a name field that
    // findChild can reach.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setWindowTitle(title);
    setDirectory(dialogStartFolder(parent, title));
    connect(this, &QFileDialog::fileSelected, this,
            [title](const QString &file) { rememberDialogFolder(title, file); });
    m_accessory = new QWidget(this);
    m_form = new QFormLayout(m_accessory);
    // The accessory takes a new row spanning every column below the dialog's grid; when the layout
    // is not a grid, it is created but never placed.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_accessory, grid->rowCount(), 0, 1, grid->columnCount());
    // Null when no child has that name; showEvent checks for it before installing the filter.
    m_name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

void AccessorySavePanel::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    // Installed (again) once the panel has set up its name completer, so that this filter
    // sees the keys before the completer's; the completer's list, while it shows, gets the
    // keys before the name field.
    if (!m_name)
        return;
    // Removing before installing keeps a single copy of the filter across repeated shows and puts
    // it last, and Qt calls filters in reverse order of installation.
    m_name->removeEventFilter(this);
    m_name->installEventFilter(this);
    if (QCompleter *completer = m_name->completer()) {
        completer->popup()->removeEventFilter(this);
        completer->popup()->installEventFilter(this);
    }
}

bool AccessorySavePanel::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *offered = m_name && m_name->completer() ? m_name->completer()->popup() : nullptr;
    if ((watched == m_name || watched == offered) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QFileInfo typed(m_name->text().trimmed());
        // A completion the user moved to in the list is taken as the completer takes it.
        const bool pickingCompletion = watched == offered && offered->currentIndex().isValid();
        // Typing /home/u/a.png and pressing Return accepts the dialog at once; a relative name, a
        // folder path or a pick from the completer's list goes on to the dialog as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && typed.isAbsolute() && !typed.isDir()
            && !pickingCompletion) {
            // Clearing the list's selection leaves the name field's path as the choice, not a
            // folder selected while the path was typed.
            if (auto *files = findChild<QAbstractItemView *>(QStringLiteral("listView")))
                files->clearSelection();
            if (QCompleter *completer = m_name->completer(); completer && completer->popup())
                completer->popup()->hide();
            accept();
            // Consuming the key keeps the completer and the dialog from handling the same Return
            // again.
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

bool AccessorySavePanel::showInFileManager() const
{
    return m_show->isChecked();
}

void AccessorySavePanel::addShowInFileManagerRow()
{
    m_show = new QCheckBox(localizedString(QStringLiteral("Show in file manager")), m_accessory);
    m_show->setChecked(showInFinderPreference());
    m_form->addRow(m_show);
}

QString AccessorySavePanel::chosenPathWithExtension(const QString &extension) const
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return QString();
    const QString &path = files.first();
    // With extension "png": "a" gives "a.png" and "a.png" stays; the comparison is case-sensitive,
    // so "a.PNG" gives "a.PNG.png". An empty selection gives an empty string.
    return QFileInfo(path).suffix() == extension ? path : path + QLatin1Char('.') + extension;
}
