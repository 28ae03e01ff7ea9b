// The preferences in the user defaults.
#include "app/preferences.h"

#include "document/print_info.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/user_defaults.h"
#include "toolkit/cmyk_color.h"

#include <QDebug>

namespace {

PropertyList archivedColor(const Color &color)
{
    // A colour that cannot be archived is stored as empty data, and colorForKey then falls back to
    // the built-in colour.
    return PropertyList::fromData(archivedDataWithRootObject(color).value.value_or(QByteArray()));
}

struct BuiltInColor {
    const char *key;
    const char *label;   // what the preferences window calls it
    Color color;
};

const std::vector<BuiltInColor> &builtInColors()
{
    // This one table feeds defaultColors, colorKeys, colorLabel and the fallback in colorForKey. A
    // colour added here therefore appears in all four.
    static const std::vector<BuiltInColor> colors = {
        {"cwGrid", "Grid", Color::colorWithCalibratedRed(0.8f, 0.85f, 1.0f)},
        {"cwGridM", "Major grid lines", Color::colorWithCalibratedRed(0.6f, 0.7f, 1.0f)},
        {"cwFRbg", "Floating ruler background", Color::colorWithCalibratedRed(1.0f, 1.0f, 0.9f, 0.9f)},
        {"cwFRmk", "Floating ruler marks", Color::colorWithCalibratedRed(0.0f, 0.0f, 0.0f)},
        {"cwKnob", "Resize knobs", Color::colorWithCalibratedRed(0.2f, 0.4f, 1.0f)},
        {"cwCtrlLine", "Control lines", Color::colorWithCalibratedRed(0.5f, 0.5f, 0.5f)},
        {"cwCtrlPts", "Curve handles", Color::colorWithCalibratedRed(0.6f, 0.6f, 0.6f)},
        {"cwCtrlPtO", "Path points", Color::colorWithCalibratedRed(1.0f, 1.0f, 1.0f)},
        {"cwCtrlPtB", "First point of a path", Color::colorWithCalibratedRed(0.0f, 0.8f, 0.0f)},
        {"cwCtrlPtC", "Selected point", Color::colorWithCalibratedRed(1.0f, 0.0f, 0.0f)},
        {"cwCtrlPtE", "Last point of a path", Color::colorWithCalibratedRed(0.0f, 0.0f, 1.0f)},
        {"cwMarker1", "Marker 1", Color::colorWithCalibratedRed(1.0f, 1.0f, 0.0f, 0.5f)},
        {"cwMarker2", "Marker 2", Color::colorWithCalibratedRed(0.4f, 1.0f, 0.4f, 0.5f)},
        {"cwMarker3", "Marker 3", Color::colorWithCalibratedRed(1.0f, 0.5f, 0.8f, 0.5f)},
        {"cwMarker4", "Marker 4", Color::colorWithCalibratedRed(0.4f, 0.8f, 1.0f, 0.5f)},
        {"cwMarker5", "Marker 5", Color::colorWithCalibratedRed(1.0f, 0.6f, 0.2f, 0.5f)},
    };
    return colors;
}

}   // namespace

VekPreferences::VekPreferences(UserDefaults &defaults) : m_defaults(defaults) {}

PropertyList VekPreferences::defaultPrefs()
{
    const PrintInfo info = PrintInfo::defaults();
    float left = info.leftMargin, right = info.rightMargin, top = info.topMargin, bottom = info.bottomMargin;
    const Size paper = info.paperSize;
    float width = paper.width - left - right;
    // When the two margins plus 8 do not fit within the paper, both margins drop to 0 and the view
    // spans the whole width. Example: on paper 612 wide, margins of 72 leave 468, while margins of
    // 310 each give 0, 0 and 612. The negated test also catches NaN.
    if (!(left + right + 8 < paper.width)) {
        left = right = 0;
        width = paper.width;
    }
    float height = paper.height - top - bottom;
    if (!(top + bottom + 8 < paper.height)) {
        top = bottom = 0;
        height = paper.height;
    }
    PropertyList prefs = PropertyList::dictionary();
    auto setInt = [&prefs](const char *key, qint64 value) {
        prefs.insert(QLatin1String(key), PropertyList::fromInt(value));
    };
    // Every entry here is what the accessors fall back to when no "prefs" dictionary is stored.
    setInt("startUp", 0);
    setInt("keepBackup", 1);
    setInt("rulerUnit", 2);
    prefs.insert(QStringLiteral("gridScale"), PropertyList::fromFloat(1.0f));
    setInt("optGrid", 0);
    setInt("optPts", 1);
    setInt("optLines", 1);
    setInt("optShadow", 0);
    setInt("myPopupMaxNr", 10);
    setInt("continueFind", 1);
    setInt("showInFinder", 0);
    // The view size and margins are stored truncated to whole numbers.
    setInt("viewSzW", qint64(width));
    setInt("viewSzH", qint64(height));
    setInt("marginL", qint64(left));
    setInt("marginR", qint64(right));
    setInt("marginT", qint64(top));
    setInt("marginB", qint64(bottom));
    setInt("autoCheck", 0);
    setInt("saveXML", 0);
    setInt("optRWBase", 0);
    // No "fRulerFrameH"/"fRulerFrameV": a ruler never moved opens where its screen leaves room
    // for it (defaultFloatingRulerFrame); a stored frame is one the user chose.
    if (!info.paperName.isEmpty())
        prefs.insert(QStringLiteral("paperName"), PropertyList(info.paperName));
    else
        qWarning(" no default paperName.");
    return prefs;
}

PropertyList VekPreferences::defaultColors()
{
    PropertyList colors = PropertyList::dictionary();
    for (const BuiltInColor &c : builtInColors())
        colors.insert(QLatin1String(c.key), archivedColor(c.color));
    return colors;
}

const QStringList &VekPreferences::colorKeys()
{
    // The key list is built once, in the table's order.
    static const QStringList keys = [] {
        QStringList k;
        for (const BuiltInColor &c : builtInColors())
            k << QLatin1String(c.key);
        return k;
    }();
    return keys;
}

QString VekPreferences::colorLabel(const QString &key)
{
    for (const BuiltInColor &c : builtInColors())
        if (key == QLatin1String(c.key))
            return localizedString(QString::fromLatin1(c.label));
    // An unknown key is answered with the key itself.
    return key;
}

void VekPreferences::ensureStored()
{
    bool changed = false;
    // Only a missing or non-dictionary "colors" or "prefs" entry is replaced. Existing
    // dictionaries are not merged with keys added to the defaults, and the defaults are written
    // only when something changed.
    if (!m_defaults.dictionaryForKey(QStringLiteral("colors")).isDictionary()) {
        m_defaults.setObject(defaultColors(), QStringLiteral("colors"));
        changed = true;
    }
    if (!m_defaults.dictionaryForKey(QStringLiteral("prefs")).isDictionary()) {
        m_defaults.setObject(defaultPrefs(), QStringLiteral("prefs"));
        changed = true;
    }
    if (changed)
        m_defaults.synchronize();
}

int VekPreferences::userPrefsValueFor(const QString &key) const
{
    PropertyList prefs = m_defaults.dictionaryForKey(QStringLiteral("prefs"));
    // When no "prefs" dictionary is stored, the whole default dictionary answers instead.
    if (!prefs.isDictionary())
        prefs = defaultPrefs();
    return prefs.value(key).intValue();
}

float VekPreferences::userPrefsFloatFor(const QString &key) const
{
    PropertyList prefs = m_defaults.dictionaryForKey(QStringLiteral("prefs"));
    if (!prefs.isDictionary())
        prefs = defaultPrefs();
    return prefs.value(key).floatValue();
}

QString VekPreferences::userPrefsStringFor(const QString &key) const
{
    // Unlike the int and float lookups, this one has no fallback to the default preferences.
    return m_defaults.dictionaryForKey(QStringLiteral("prefs")).value(key).stringValue();
}

void VekPreferences::updateUserPreferences(const QString &dictionaryKey, const QString &itemKey,
                                           const PropertyList &value)
{
    m_defaults.updateObjectForKey(dictionaryKey, [&](PropertyList &dict) {
        // A missing dictionary is seeded from the built-in defaults first, so storing one key does
        // not leave the other preferences or colours missing.
        if (!dict.isDictionary()) {
            if (dictionaryKey == QLatin1String("prefs"))
                dict = defaultPrefs();
            else if (dictionaryKey == QLatin1String("colors"))
                dict = defaultColors();
            else
                dict = PropertyList::dictionary();
        }
        // An absent value removes the key rather than storing it.
        if (value.isAbsent())
            dict.remove(itemKey);
        else
            dict.insert(itemKey, value);
    });
    // The defaults are written after every single change.
    m_defaults.synchronize();
}

PropertyList VekPreferences::lastStatesForKey(const QString &key)
{
    const PropertyList value = m_defaults.dictionaryForKey(QStringLiteral("lastStates")).value(key);
    if (!value.isAbsent())
        return value;
    // Only "lastSaveFormat" and "selectedSet" are looked for at the top level. When found there,
    // the value is moved into "lastStates" and the top-level key is removed, so this happens once.
    if (key != QLatin1String("lastSaveFormat") && key != QLatin1String("selectedSet"))
        return {};
    const PropertyList old = m_defaults.objectForKey(key);
    if (old.isAbsent())
        return {};
    updateLastStates(old, key);
    m_defaults.removeObjectForKey(key);
    m_defaults.synchronize();
    return old;
}

void VekPreferences::updateLastStates(const PropertyList &value, const QString &key)
{
    updateUserPreferences(QStringLiteral("lastStates"), key, value);
}

Color VekPreferences::colorForKey(const QString &key) const
{
    const PropertyList stored = m_defaults.dictionaryForKey(QStringLiteral("colors")).value(key);
    // The stored colour is used only when it is data that decodes as a colour.
    if (stored.isData())
        if (ArchiveResult<Color> color = unarchiveColorWithData(stored.dataValue()))
            return *color.value;
    for (const BuiltInColor &c : builtInColors())
        if (key == QLatin1String(c.key))
            return c.color;
    return Color::blackColor();
}

void VekPreferences::setColorForKey(const Color &color, const QString &key)
{
    // Colours are converted to RGB before they are archived.
    updateUserPreferences(QStringLiteral("colors"), key, archivedColor(rgbColor(color)));
}

Color VekPreferences::markerColor(int number) const
{
    // Example: numbers 0 and 6 both give "cwMarker1".
    const int n = number >= 2 && number <= 5 ? number : 1;
    return rgbColor(colorForKey(QStringLiteral("cwMarker%1").arg(n)));
}

Size VekPreferences::userPrefViewSize() const
{
    int w = userPrefsValueFor(QStringLiteral("viewSzW"));
    int h = userPrefsValueFor(QStringLiteral("viewSzH"));
    // Values below 8, including a missing or zero value, fall back to 480 by 728.
    return {float(w < 8 ? 480 : w), float(h < 8 ? 728 : h)};
}

float VekPreferences::marginFor(const QString &key) const
{
    PropertyList prefs = m_defaults.dictionaryForKey(QStringLiteral("prefs"));
    if (!prefs.isDictionary())
        prefs = defaultPrefs();
    // A stored numeric margin wins and is truncated to a whole number.
    if (prefs.value(key).isNumber())
        return float(prefs.value(key).intValue());
    const Size view = userPrefViewSize();
    const bool horizontal = key == QLatin1String("marginL") || key == QLatin1String("marginR");
    // Otherwise the margin is 57 when the view size on that axis equals its fallback (480 wide or
    // 728 high), and 0 when it does not.
    return (horizontal ? view.width == 480 : view.height == 728) ? 57 : 0;
}

QString VekPreferences::userDefaultPaperName() const
{
    // When no "prefs" dictionary or paper name is stored, the answer is empty; there is no
    // fallback to the printing defaults.
    return m_defaults.dictionaryForKey(QStringLiteral("prefs")).value(QStringLiteral("paperName")).stringValue();
}
