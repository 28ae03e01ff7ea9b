// The save-pages panel and the writing of the chosen pages.
#include "app/document/save_pages_panel.h"

#include "app/document/document_shell_services.h"
#include "app/document/export_preferences.h"
#include "document/vek_document.h"
#include "export/export_dispatch.h"
#include "platform/foundation/file_writing.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/ui/plain_text.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

// The panel offers only the program's own document format: the name filter and the default suffix
// are both that format's extension. The pages field starts empty, and its placeholder shows the
// comma-separated form that is expected.
SavePagesPanel::SavePagesPanel(QWidget *parent, const QString &displayName)
    : AccessorySavePanel(parent, localizedString(QStringLiteral("Save Pages")))
{
    const QString extension = extensionForFormat(FileFormat::Vek);
    setNameFilter(QStringLiteral("*.") + extension);
    setDefaultSuffix(extension);

    m_pages = new QLineEdit(accessory());
    m_pages->setObjectName(QStringLiteral("savePages"));
    m_pages->setPlaceholderText(QStringLiteral("1,3,4"));
    accessoryForm()->addRow(localizedString(QStringLiteral("Pages:")), m_pages);
    addShowInFileManagerRow();

    // The suggested name is the shown name without its last extension, then the localized
    // "_extract", then the format's extension. For example, "Plan.draft" becomes "Plan" plus that
    // suffix plus "." and the extension.
    selectFile(QFileInfo(displayName).completeBaseName() + localizedString(QStringLiteral("_extract"))
               + QLatin1Char('.') + extension);
}

QString SavePagesPanel::pageList() const
{
    // Returns the typed text unparsed; savePagesOfDocument checks it against the document's page
    // count.
    return m_pages->text();
}

QString SavePagesPanel::chosenPath() const
{
    return chosenPathWithExtension(extensionForFormat(FileFormat::Vek));
}

// ImproperPages comes when pagesFromList gives no list for the typed text and page count. Failed
// comes when storing yields no data or writing fails. error may be null.
SavePagesResult savePagesOfDocument(VekDocument &document, const QString &pageList, const QString &path, QString *error)
{
    const std::optional<std::vector<int>> pages = pagesFromList(pageList, document.numberOfPages());
    if (!pages)
        return SavePagesResult::ImproperPages;
    // The pages are stored in the form the preferences choose for saved documents.
    const QByteArray data = document.vekDocumentDataForObjects(document.objects(), pages, false,
                                                               documentShellServices().saveFormatted());
    // Empty data counts as a failure; the message is written only when the caller passed somewhere
    // to put it.
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("The pages could not be stored.");
        return SavePagesResult::Failed;
    }
    return writeWholeFile(path, data, error) ? SavePagesResult::Saved : SavePagesResult::Failed;
}

bool saveDocumentPages(QWidget *parent, VekDocument &document, const QString &displayName)
{
    SavePagesPanel panel(parent, displayName);
    if (panel.exec() != QDialog::Accepted)
        return false;
    const QString path = panel.chosenPath();
    // The preferences are stored once the panel is accepted and before saving, so they are kept
    // even when the save then fails.
    setLastSaveFormatPreference(QString::fromLatin1(fileFormatRow(FileFormat::Vek).name));
    setShowInFinderPreference(panel.showInFileManager());
    QString error;
    switch (savePagesOfDocument(document, panel.pageList(), path, &error)) {
    case SavePagesResult::ImproperPages:
        QMessageBox::warning(parent, localizedString(QStringLiteral("Improper page numbers")),
                             localizedString(QStringLiteral("Either no page number is entered or the entered page "
                                                            "numbers exceed the actual pages.")));
        return false;
    case SavePagesResult::Failed:
        showPlainMessage(parent, QMessageBox::Warning, localizedString(QStringLiteral("Sorry, failed to save.")),
                         error);
        return false;
    case SavePagesResult::Saved: break;
    }
    // The file manager is shown the file only after a successful save.
    if (panel.showInFileManager())
        revealInFileManager(path);
    return true;
}
