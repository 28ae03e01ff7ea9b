// The built-in questions and panels, on Qt's dialogs.
#include "panels/document_dialogs.h"

#include "panels/page_layout_dialog.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/ui/plain_text.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The replacement set by setDocumentDialogs; null means the built-in dialogs answer.
DocumentDialogs *installedDialogs = nullptr;

// Each filter string is built once, so the comparison in runSavePanel matches exactly the text
// that was set.
const QString &archiveFilter()
{
    static const QString filter = QStringLiteral("Vekanto Document (*.vek)");
    return filter;
}

const QString &textFilter()
{
    static const QString filter = QStringLiteral("Vekanto Document, readable text (*.vek)");
    return filter;
}

}   // namespace

// Save maps to Save and Discard to DontSave; any other way out, including closing the box, is
// Cancel.
DocumentDialogs::CloseAnswer DocumentDialogs::askToSaveChanges(QWidget *window, const QString &displayName)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vekanto"),
                    localizedString(QStringLiteral("Do you want to save the changes you made in the document \"%1\"?"))
                        .arg(displayName),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setInformativeText(localizedString(QStringLiteral("Your changes will be lost if you don't save them.")));
    box.setTextFormat(Qt::PlainText);   // the document's name is shown as it is written
    // With Save as the default button, Return saves.
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return CloseAnswer::Save;
    case QMessageBox::Discard: return CloseAnswer::DontSave;
    default: return CloseAnswer::Cancel;
    }
}

bool DocumentDialogs::askToRevert(QWidget *window, const QString &displayName)
{
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Vekanto"),
        localizedString(QStringLiteral("Do you want to revert to the saved version of \"%1\"?")).arg(displayName),
        QMessageBox::Yes | QMessageBox::No, window);
    box.setTextFormat(Qt::PlainText);
    // Every answer other than Yes, closing the box included, keeps the changes.
    return box.exec() == QMessageBox::Yes;
}

std::optional<DocumentDialogs::SaveChoice> DocumentDialogs::runSavePanel(QWidget *window, const QString &suggestedPath,
                                                                         bool textForm)
{
    QFileDialog panel(window, localizedString(QStringLiteral("Save")));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setNameFilters({archiveFilter(), textFilter()});
    // Both filters use the same "*.vek" pattern, so the selected filter, not the file name,
    // carries the choice of form; the panel opens on the form that was asked for.
    panel.selectNameFilter(textForm ? textFilter() : archiveFilter());
    panel.setDefaultSuffix(QStringLiteral("vek"));
    panel.selectFile(suggestedPath);
    // An accepted panel with no file selected counts as cancelled.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return SaveChoice{panel.selectedFiles().first(), panel.selectedNameFilter() == textFilter()};
}

QStringList DocumentDialogs::runOpenPanel(QWidget *parent, const QString &title, const QStringList &nameFilters,
                                          bool multiple)
{
    QFileDialog panel(parent, title);
    panel.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    panel.setNameFilters(nameFilters);
    if (panel.exec() != QDialog::Accepted)
        return {};
    return panel.selectedFiles();
}

std::optional<QString> DocumentDialogs::askPassword(const QString &fileName)
{
    QInputDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Vekanto"));
    dialog.setLabelText(localizedString(QStringLiteral("The PDF file \"%1\" is protected. Password:")).arg(fileName));
    // The file's name is shown as it is written.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextEchoMode(QLineEdit::Password);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty field answers an empty string, which is not the same as the absent answer
    // for cancel.
    return dialog.textValue();
}

bool DocumentDialogs::askToReenterPassword()
{
    QMessageBox box(QMessageBox::Warning, localizedString(QStringLiteral("Invalid Password")),
                    localizedString(QStringLiteral("Do you want to reenter?")));
    QPushButton *reenter = box.addButton(localizedString(QStringLiteral("Reenter")), QMessageBox::AcceptRole);
    box.addButton(localizedString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box.setDefaultButton(reenter);
    box.exec();
    // Only the Reenter button gives true; Cancel or closing the box gives false.
    return box.clickedButton() == reenter;
}

std::optional<PrintInfo> DocumentDialogs::runPageLayout(QWidget *window, const PrintInfo &info)
{
    // The dialog starts from `info`, and its edited settings are returned only when it is
    // accepted.
    PageLayoutDialog dialog(info, window);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.printInfo();
}

void DocumentDialogs::showAlert(QWidget *parent, const QString &title, const QString &message)
{
    // Alerts name files and sets: a name is shown as it is written, never read as markup.
    showPlainMessage(parent, QMessageBox::Warning, title, message);
}

std::optional<QString> DocumentDialogs::chooseFolder(QWidget *parent, const QString &title, const QString &selectButton)
{
    QFileDialog panel(parent, title);
    // Directory mode with ShowDirsOnly lets only folders be chosen; the accept button carries the
    // caller's label.
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, selectButton);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().front();
}

int DocumentDialogs::askQuestion(QWidget *parent, const QString &title, const QString &message,
                                 const QStringList &buttons)
{
    // The box starts without title or text; setPlainTitleAndText sets both after the buttons are
    // added.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::NoButton, parent);
    std::vector<QAbstractButton *> added;
    // Roles follow position: the first is accept, the last is reject, the ones between are
    // destructive. Example: {"Save", "Don't Save", "Cancel"} gives accept, destructive, reject. A
    // single button is checked as first, so it is accept and also the escape button.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        added.push_back(box.addButton(buttons[i], i == 0                    ? QMessageBox::AcceptRole
                                                  : i + 1 == buttons.size() ? QMessageBox::RejectRole
                                                                            : QMessageBox::DestructiveRole));
    if (!added.empty()) {
        box.setDefaultButton(qobject_cast<QPushButton *>(added.front()));
        box.setEscapeButton(added.back());
    }
    // Questions quote what servers and files say: shown as written, never read as markup,
    // and never larger than the screen.
    setPlainTitleAndText(box, title, message);
    box.exec();
    const auto pressed = std::find(added.begin(), added.end(), box.clickedButton());
    // A press that matches no added button counts as the last button; with no buttons at all the
    // answer is -1.
    return pressed == added.end() ? int(buttons.size()) - 1 : int(pressed - added.begin());
}

DocumentDialogs &documentDialogs()
{
    // The built-in dialogs are created on the first call and answer whenever nothing is installed.
    static DocumentDialogs builtIn;
    return installedDialogs ? *installedDialogs : builtIn;
}

void setDocumentDialogs(DocumentDialogs *dialogs)
{
    // The pointer is not owned, so the caller keeps the dialogs alive while they are installed.
    installedDialogs = dialogs;
}
