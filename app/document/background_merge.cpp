// Merging a chosen file into the document's background.
#include "app/document/background_merge.h"

#include "document/vek_document.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/native_path_files.h"
#include "toolkit/ui/plain_text.h"

#include <QFileDialog>
#include <QMessageBox>

// False when the path is not a readable regular file or when the document refuses the bytes; any
// file is passed to mergeBackgroundPDF as its raw bytes.
bool mergeBackgroundFromFile(VekDocument &document, const QString &path)
{
    const std::optional<QByteArray> data = readRegularFile(path);
    return data && document.mergeBackgroundPDF(*data);
}

void mergeBackgroundInteractively(QWidget *parent, VekDocument &document)
{
    const QString path = QFileDialog::getOpenFileName(
        parent, localizedString(QStringLiteral("Merge background image...")), QString(),
        QStringLiteral("PDF and images (*.pdf *.png *.jpg *.jpeg *.jp2 *.tif *.tiff *.bmp *.gif)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives an empty path and returns quietly; only a failed merge shows the
    // warning.
    if (path.isEmpty() || mergeBackgroundFromFile(document, path))
        return;
    showPlainMessage(parent, QMessageBox::Warning, localizedString(QStringLiteral("Sorry, failed to merge:")), path);
}
