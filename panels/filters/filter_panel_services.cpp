/*
 * Gives the built-in answers to the filter panel's questions: a TIFF save panel, a confirmation
 * before deleting a filter, and showing a written file's folder. A global pointer lets another
 * implementation take their place; the built-in one answers whenever none is installed.
 */
#include "panels/filters/filter_panel_services.h"

#include "export/file_formats.h"
#include "platform/foundation/localized_strings.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

FilterPanelServices *installed = nullptr;

}   // namespace

std::optional<QString> FilterPanelServices::runTiffSavePanel(QWidget *parent)
{
    QFileDialog panel(parent);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setNameFilter(QStringLiteral("TIFF (*.tif)"));
    panel.setDefaultSuffix(QStringLiteral("tif"));
    panel.selectFile(QStringLiteral("image.tif"));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = panel.selectedFiles().first();
    // A path that is not recognised as TIFF gets ".tif" appended, so "photo.png" becomes
    // "photo.png.tif".
    if (fileFormatOfPath(path) != FileFormat::Tiff)
        path += QStringLiteral(".tif");
    return path;
}

bool FilterPanelServices::confirmDeleteFilter(QWidget *parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(localizedString(QStringLiteral("Delete")));
    box.setText(localizedString(QStringLiteral("Are you sure to delete the selected filter?")));
    // Only the Delete button gives true; Cancel or closing the box gives false.
    QPushButton *remove = box.addButton(localizedString(QStringLiteral("Delete")), QMessageBox::AcceptRole);
    box.addButton(localizedString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box.setDefaultButton(remove);
    box.exec();
    return box.clickedButton() == remove;
}

void FilterPanelServices::revealFile(const QString &path)
{
    // The file's folder is opened rather than the file itself.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

FilterPanelServices &filterPanelServices()
{
    static FilterPanelServices builtIn;
    return installed ? *installed : builtIn;
}

void setFilterPanelServices(FilterPanelServices *services)
{
    installed = services;
}
