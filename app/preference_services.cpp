// The shell's answers from the user's preferences.
#include "app/preference_services.h"

// The user defaults are wrapped in the VekPreferences member, which answers every query below.
PreferenceServices::PreferenceServices(UserDefaults &defaults) : m_preferences(defaults) {}

// ---- ShellServices ----

Color PreferenceServices::markerColor(int number) const
{
    // Marker numbers outside 2 through 5 give marker 1's colour.
    return m_preferences.markerColor(number);
}
MeasurementUnit PreferenceServices::selectedUnit() const
{
    // The stored integer is taken as the unit, and the default preferences store 2.
    return MeasurementUnit(m_preferences.selectedUnit());
}
bool PreferenceServices::displayOnRealWorldBase() const
{
    // Any nonzero stored value means true, and the default preferences store 0.
    return m_preferences.userPrefsValueFor(QStringLiteral("optRWBase")) != 0;
}
float PreferenceServices::gridScale() const
{
    // The default preferences store 1.0.
    return m_preferences.userPrefsFloatFor(QStringLiteral("gridScale"));
}
Color PreferenceServices::gridColor() const
{
    // Every colour query falls back to the built-in colour for its key, and to black for an
    // unknown key.
    return m_preferences.colorForKey(QStringLiteral("cwGrid"));
}
Color PreferenceServices::majorGridColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwGridM"));
}
bool PreferenceServices::continueFindInOthers() const
{
    // The default preferences store 1, so the search continues unless the user turned it off.
    return m_preferences.userPrefsValueFor(QStringLiteral("continueFind")) != 0;
}
Color PreferenceServices::knobColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwKnob"));
}
Color PreferenceServices::frBGColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwFRbg"));
}
Color PreferenceServices::frMKColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwFRmk"));
}
Color PreferenceServices::ctrlLineColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwCtrlLine"));
}
Color PreferenceServices::ctrlPtsColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwCtrlPts"));
}
Color PreferenceServices::ctrlPtCColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwCtrlPtC"));
}
Color PreferenceServices::ctrlPtBColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwCtrlPtB"));
}
Color PreferenceServices::ctrlPtEColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwCtrlPtE"));
}
Color PreferenceServices::ctrlPtOColor() const
{
    return m_preferences.colorForKey(QStringLiteral("cwCtrlPtO"));
}

// ---- DocumentShellServices ----

Size PreferenceServices::userPrefViewSize() const
{
    // A stored width or height below 8 gives 480 or 728.
    return m_preferences.userPrefViewSize();
}
DefaultMargins PreferenceServices::userDefaultMargins() const
{
    // The margins come in the order left, right, top, bottom. A margin missing from the stored
    // preferences is derived from the view size.
    return {m_preferences.marginFor(QStringLiteral("marginL")), m_preferences.marginFor(QStringLiteral("marginR")),
            m_preferences.marginFor(QStringLiteral("marginT")), m_preferences.marginFor(QStringLiteral("marginB"))};
}
QString PreferenceServices::userDefaultPaperName() const
{
    return m_preferences.userDefaultPaperName();
}
bool PreferenceServices::keepBackup() const
{
    return m_preferences.keepBackup();
}
bool PreferenceServices::saveFormatted() const
{
    return m_preferences.saveFormatted();
}
