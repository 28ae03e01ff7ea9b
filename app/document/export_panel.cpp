// The export panel's accessory view and its file-name rules.
#include "app/document/export_panel.h"

#include "app/document/export_preferences.h"
#include "document/vek_document.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/ui/plain_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

// Takes the display name without its last suffix, adds a localized marker for a grabbed area
// (which wins) or else for a selection, and lets controlFileExtension settle the extension for the
// format; "Poster.vek" with a selection becomes "Poster" plus the selection marker, then the
// format's extension.
QString proposedExportName(const QString &displayName, bool hasSelection, bool grabbedArea, FileFormat format)
{
    // completeBaseName drops only the last suffix, so "a.b.vek" keeps "a.b".
    QString name = QFileInfo(displayName).completeBaseName();
    if (grabbedArea)
        name += localizedString(QStringLiteral("_selectedArea"));
    else if (hasSelection)
        name += localizedString(QStringLiteral("_selected"));
    return controlFileExtension(name, format);
}

// The accessory rows are built first, then the name filter and proposed name (which need a filled
// format pop-up), then the connections, and finally one formatChanged call so the enabled states
// match the starting format.
ExportPanel::ExportPanel(QWidget *parent, const QString &displayName, bool hasSelection, bool grabbedArea)
    : AccessorySavePanel(parent, localizedString(QStringLiteral("Export")))
{
    QWidget *accessory = this->accessory();
    QFormLayout *form = accessoryForm();
    m_format = new QComboBox(accessory);
    m_format->setObjectName(QStringLiteral("exportFormat"));
    m_format->addItems(exportFormatNames());
    // A stored format name not in the list gives -1, and the first format is chosen instead.
    const int last = m_format->findText(lastSaveFormatPreference());
    m_format->setCurrentIndex(last >= 0 ? last : 0);
    form->addRow(localizedString(QStringLiteral("Format:")), m_format);
    m_quality = new QSlider(Qt::Horizontal, accessory);
    // The slider is in percent; compressionFactor divides by 100, so the default 90 becomes 0.9.
    m_quality->setRange(10, 100);
    m_quality->setValue(90);
    form->addRow(localizedString(QStringLiteral("Quality:")), m_quality);
    m_selectedOnly = new QCheckBox(localizedString(QStringLiteral("Selected objects only")), accessory);
    m_selectedOnly->setObjectName(QStringLiteral("selectedOnly"));
    // The box is checked and enabled only when there is something to restrict to; selectedOnly
    // reads both, so a disabled box never counts.
    m_selectedOnly->setChecked(hasSelection || grabbedArea);
    m_selectedOnly->setEnabled(hasSelection || grabbedArea);
    form->addRow(m_selectedOnly);
    m_flatten = new QCheckBox(localizedString(QStringLiteral("PDF/X-3, flattened at")), accessory);
    m_flattenResolution = new QSpinBox(accessory);
    // The resolution is only reported while the flatten box is checked; otherwise
    // flattenResolution returns 0.
    m_flattenResolution->setRange(72, 2400);
    m_flattenResolution->setValue(300);
    m_flattenResolution->setSuffix(QStringLiteral(" dpi"));
    form->addRow(m_flatten, m_flattenResolution);
    m_textOutlines = new QCheckBox(localizedString(QStringLiteral("Text as outlines")), accessory);
    m_textOutlines->setObjectName(QStringLiteral("textAsOutlines"));
    form->addRow(m_textOutlines);
    m_pages = new QComboBox(accessory);
    m_pages->setObjectName(QStringLiteral("svgPages"));
    m_pages->addItem(localizedString(QStringLiteral("All in one, one below the other")));
    m_pages->addItem(localizedString(QStringLiteral("One file a page")));
    form->addRow(localizedString(QStringLiteral("Pages:")), m_pages);
    addShowInFileManagerRow();

    // One pattern per extension; formats sharing an extension would otherwise repeat it, hence
    // removeDuplicates.
    QStringList filters;
    for (const QString &name : exportFormatNames())
        filters << QStringLiteral("*.") + extensionForFormat(*fileFormatNamed(name));
    filters.removeDuplicates();
    setNameFilter(filters.join(QLatin1Char(' ')));
    selectFile(proposedExportName(displayName, hasSelection, grabbedArea, format()));
    // Connected after the starting index is set, so setup fires nothing; formatChanged is run by
    // hand below instead.
    connect(m_format, &QComboBox::currentIndexChanged, this, &ExportPanel::formatChanged);
    connect(m_selectedOnly, &QCheckBox::toggled, this, &ExportPanel::formatChanged);
    // The name field is found by object name; without such a child, neither name-driven format
    // switching nor extension rewriting happens.
    if (auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(nameField, &QLineEdit::textChanged, this, &ExportPanel::nameChanged);
    formatChanged();
}

FileFormat ExportPanel::format() const
{
    // The pop-up holds the names of the panel's formats alone.
    return *fileFormatNamed(m_format->currentText());
}

bool ExportPanel::selectedOnly() const
{
    return m_selectedOnly->isEnabled() && m_selectedOnly->isChecked();
}

float ExportPanel::compressionFactor() const
{
    return m_quality->value() / 100.0f;
}

int ExportPanel::flattenResolution() const
{
    return m_flatten->isChecked() ? m_flattenResolution->value() : 0;
}

bool ExportPanel::textAsOutlines() const
{
    return m_textOutlines->isEnabled() && m_textOutlines->isChecked();
}

bool ExportPanel::filePerPage() const
{
    return m_pages->isEnabled() && m_pages->currentIndex() == 1;
}

QString ExportPanel::chosenPath() const
{
    // Nothing selected gives an empty path; otherwise the first file is forced to the chosen
    // format's extension.
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : controlFileExtension(files.first(), format());
}

void ExportPanel::rememberChoices() const
{
    // Called from requestFromPanel, so the choices are stored even when a later alert stops the
    // export or the write fails.
    setLastSaveFormatPreference(m_format->currentText());
    setShowInFinderPreference(showInFileManager());
}

void ExportPanel::formatChanged()
{
    const FileFormat current = format();
    // Each control is enabled only for the formats it affects: quality for lossy ones, flattening
    // for PDF, outlines and pages for SVG.
    m_quality->setEnabled(fileFormatRow(current).lossy);
    m_flatten->setEnabled(current == FileFormat::Pdf);
    m_flattenResolution->setEnabled(current == FileFormat::Pdf);
    m_textOutlines->setEnabled(current == FileFormat::Svg);
    // A selection goes into one file whatever the page choice.
    m_pages->setEnabled(current == FileFormat::Svg && !selectedOnly());
    // The name field keeps its name and takes the format's extension.
    auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!nameField)
        return;
    const QString name = nameField->text();
    const QString fitting = controlFileExtension(name, current);
    // The text is rewritten only when the suffix would change, so a name already fitting the
    // format is left as typed.
    if (QFileInfo(fitting).suffix() != QFileInfo(name).suffix())
        nameField->setText(QFileInfo(name).completeBaseName() + QLatin1Char('.') + extensionForFormat(current));
}

// Typing a name whose extension names an export format switches the pop-up; that fires
// formatChanged, whose rewrite then finds the suffix already fitting, so the two slots stop after
// one round.
void ExportPanel::nameChanged(const QString &name)
{
    const std::optional<FileFormat> named = exportFormatOfName(name);
    // "eps" names both EPS formats: the simple one stays chosen.
    if (named && extensionForFormat(*named) != extensionForFormat(format()))
        m_format->setCurrentText(QString::fromLatin1(fileFormatRow(*named).name));
}

namespace {

// The request of the panel's choices for the whole document.
ExportRequest requestFromPanel(const ExportPanel &panel, const QString &displayName)
{
    // Stores the choices before the request is built, whatever happens to the export later.
    panel.rememberChoices();
    ExportRequest request;
    request.path = panel.chosenPath();
    request.format = panel.format();
    request.compressionFactor = panel.compressionFactor();
    request.flattenResolution = panel.flattenResolution();
    request.textAsOutlines = panel.textAsOutlines();
    request.displayName = displayName;
    return request;
}

// Writes the request; tells of a failure or a fallback, reveals the file when asked.
bool runExport(QWidget *parent, VekDocument &document, const ExportPanel &panel, const ExportRequest &request)
{
    QString error, warning;
    // saveArea fills error on failure and may fill warning when it fell back from what was asked.
    if (!saveArea(document, request, &error, &warning)) {
        showPlainMessage(parent, QMessageBox::Warning, localizedString(QStringLiteral("Sorry, failed to save.")),
                         error);
        return false;
    }
    if (!warning.isEmpty())
        showPlainMessage(parent, QMessageBox::Information, localizedString(QStringLiteral("PDF/X-3")), warning);
    // The file is revealed only after a successful write.
    if (panel.showInFileManager())
        revealInFileManager(request.path);
    return true;
}

// Whether the request writes over none of the files the document was read from; else an
// alert says which (the panel's question to replace it does not cover losing the original).
bool writesOverNoInput(QWidget *parent, const ExportRequest &request, const QStringList &readFrom)
{
    // An empty result means no written file is one of the inputs.
    const QString input = writtenFileThatIsAnInput(request, readFrom);
    if (input.isEmpty())
        return true;
    QMessageBox::warning(parent, localizedString(QStringLiteral("The file was not written.")),
                         localizedString(QStringLiteral("\"%1\" is the file this document was read from; "
                                                        "exporting over it would lose it. Choose another name."))
                             .arg(QFileInfo(input).fileName()));
    return false;
}

// The panel confirmed replacing the file it names, not the numbered files of the pages:
// those that exist are replaced only when the user says so.
bool mayReplacePageFiles(QWidget *parent, const ExportRequest &request)
{
    // With fewer than two page files only the single file the panel already confirmed is written.
    if (request.pageFiles.size() < 2)
        return true;
    QStringList existing;
    for (const QString &path : filesWrittenBy(request))
        if (QFileInfo::exists(path))
            existing << QFileInfo(path).fileName();
    if (existing.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, localizedString(QStringLiteral("Replace the existing files?")),
                    localizedString(QStringLiteral("These files exist already and would be replaced: %1"))
                        .arg(existing.join(QStringLiteral(", "))),
                    QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);   // the files' names as they are written
    const QPushButton *replace = box.addButton(localizedString(QStringLiteral("Replace")), QMessageBox::AcceptRole);
    // Cancel is the default, so pressing Enter does not replace anything.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // Only the Replace button counts; Cancel or closing the box returns false.
    return box.clickedButton() == replace;
}

}   // namespace

// Shows the panel, builds the request, narrows it to the selection or splits it into one file per
// page, checks for overwriting, then writes; false means cancelled, refused or failed.
bool exportDocument(QWidget *parent, VekDocument &document, const QString &displayName,
                    const std::vector<std::shared_ptr<VekObject>> &selection, const QStringList &readFrom)
{
    ExportPanel panel(parent, displayName, !selection.empty(), false);
    if (panel.exec() != QDialog::Accepted)
        return false;
    ExportRequest request = requestFromPanel(panel, displayName);
    // A selection wins over per-page output; the pages pop-up is also disabled while selected-only
    // is on, so filePerPage is false then anyway.
    if (panel.selectedOnly() && !selection.empty()) {
        request.objects = selection;
        request.area = selectionArea(selection, request.format);
        // The exported area comes from the selection's bounds for the format, and drawing is
        // clipped to it.
        request.clip = true;
    } else if (panel.filePerPage()) {
        // Pages are numbered from 1, one entry each, so a three-page document lists 1, 2 and 3.
        for (int page = 1; page <= document.numberOfPages(); ++page)
            request.pageFiles.push_back(page);
    }
    // The replace question for page files is asked only once the input check has passed.
    if (!writesOverNoInput(parent, request, readFrom) || !mayReplacePageFiles(parent, request))
        return false;
    return runExport(parent, document, panel, request);
}

bool saveSelectedPart(QWidget *parent, VekDocument &document, const QString &displayName, const Rect &area,
                      const std::vector<std::shared_ptr<VekObject>> &objects, const QStringList &readFrom)
{
    // grabbedArea is true, so the selected-only box starts checked and enabled, and the proposed
    // name carries the area marker.
    ExportPanel panel(parent, displayName, false, true);
    if (panel.exec() != QDialog::Accepted)
        return false;
    ExportRequest request = requestFromPanel(panel, displayName);
    // The caller's area and objects replace the whole-document request; no page files are set, so
    // no replace question is needed.
    request.area = area;
    request.objects = objects;
    // Returns true once the panel is accepted, whether or not the write then happened or
    // succeeded.
    if (writesOverNoInput(parent, request, readFrom))
        runExport(parent, document, panel, request);
    return true;
}
