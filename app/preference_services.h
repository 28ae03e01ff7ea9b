// PreferenceServices: what the drawing objects and the documents ask of the shell that the
// user's preferences answer alone, with no window: marker, grid and handle colours, the
// unit, the grid scale, the page, margins and paper of new documents, backups and the saved
// form. The application controller adds the tool palette, the option panels and the cursors
// on top; the command line's conversions need no more than this.
#pragma once

#include "app/document/document_shell_services.h"
#include "app/preferences.h"
#include "model/services/shell_services.h"

class UserDefaults;

class PreferenceServices : public ShellServices, public DocumentShellServices {
public:
    explicit PreferenceServices(UserDefaults &defaults);

    VekPreferences &preferences() { return m_preferences; }

    // ---- ShellServices ----
    Color markerColor(int number) const override;
    MeasurementUnit selectedUnit() const override;
    bool displayOnRealWorldBase() const override;
    float gridScale() const override;
    Color gridColor() const override;
    Color majorGridColor() const override;
    bool continueFindInOthers() const override;
    Color knobColor() const override;
    Color frBGColor() const override;
    Color frMKColor() const override;
    Color ctrlLineColor() const override;
    Color ctrlPtsColor() const override;
    Color ctrlPtCColor() const override;
    Color ctrlPtBColor() const override;
    Color ctrlPtEColor() const override;
    Color ctrlPtOColor() const override;

    // ---- DocumentShellServices ----
    Size userPrefViewSize() const override;
    DefaultMargins userDefaultMargins() const override;
    QString userDefaultPaperName() const override;
    bool keepBackup() const override;
    bool saveFormatted() const override;

protected:
    VekPreferences m_preferences;
};
