// The export panel: a non-native save dialog with the accessory view of the export
// (format, JPEG quality, selection only, PDF/X-3 flattening, reveal afterwards). It only
// gathers the choices; the writers run through saveArea (export_dispatch.h).
#pragma once

#include "app/document/accessory_save_panel.h"
#include "export/export_dispatch.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;
class VekDocument;
class VekObject;

class ExportPanel : public AccessorySavePanel {
    Q_OBJECT
public:
    // hasSelection offers "selected only" (on); grabbedArea names the file after the area.
    ExportPanel(QWidget *parent, const QString &displayName, bool hasSelection, bool grabbedArea);

    FileFormat format() const;
    bool selectedOnly() const;
    float compressionFactor() const;
    int flattenResolution() const;
    // SVG: text written as glyph outlines rather than as text.
    bool textAsOutlines() const;
    // SVG of the whole document: a file a page rather than all pages one below the other.
    bool filePerPage() const;
    // The chosen path with an extension that fits the format (a typed extension of a format
    // has chosen that format).
    QString chosenPath() const;
    // Stores the format as "lastSaveFormat" and the reveal choice as "showInFinder".
    void rememberChoices() const;

private:
    void formatChanged();
    // A typed name whose extension names another format chooses that format.
    void nameChanged(const QString &name);

    QComboBox *m_format = nullptr;
    QSlider *m_quality = nullptr;
    QCheckBox *m_selectedOnly = nullptr;
    QCheckBox *m_flatten = nullptr;
    QSpinBox *m_flattenResolution = nullptr;
    QCheckBox *m_textOutlines = nullptr;
    QComboBox *m_pages = nullptr;
};

// The proposed file name of an export: the display name without its extension, with
// "_selectedArea" for a grabbed area or "_selected" with a selection, and the format's
// extension.
QString proposedExportName(const QString &displayName, bool hasSelection, bool grabbedArea, FileFormat format);

// The export command: the panel, then the writer of the chosen format with the selection
// (in stacking order) when "selected only" is on, or a file a page when the page choice says
// so (the user confirms replacing numbered files that exist); "Sorry, failed to save." when
// it fails. A file to write that is one of `readFrom` (the files the document was read from,
// also through a link) is refused with an alert and nothing is written. False when cancelled,
// refused or failed.
bool exportDocument(QWidget *parent, VekDocument &document, const QString &displayName,
                    const std::vector<std::shared_ptr<VekObject>> &selection, const QStringList &readFrom = {});

// The export of a grabbed area: the panel (name "_selectedArea"), then the writer with the
// area and the objects that meet it, unclipped. False when cancelled: the canvas keeps the
// area. After OK the area is done with, even when the writer failed or the file was refused
// as one of `readFrom` (either says so).
bool saveSelectedPart(QWidget *parent, VekDocument &document, const QString &displayName, const Rect &area,
                      const std::vector<std::shared_ptr<VekObject>> &objects, const QStringList &readFrom = {});
