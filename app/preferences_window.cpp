// The preferences window's controls, each bound to one preference.
#include "app/preferences_window.h"

#include "app/preferences.h"
#include "canvas/ui/floating_ruler.h"
#include "panels/docinfo/paper_list.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/color_conversion.h"
#include "toolkit/ui/panel_placement.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The top-level defaults dictionary that every control except the colour wells writes into;
// updateUserPreferences starts it from the built-in "prefs", so changing one item keeps the
// others.
const QString PrefsKey = QStringLiteral("prefs");

// Shows a colour in a well through the button's style sheet; QColor::name() gives the #rrggbb
// form, so the colour's alpha does not show in the well.
void paintWell(QPushButton *well, const Color &color)
{
    well->setStyleSheet(QStringLiteral("background-color: %1").arg(toQColor(color).name()));
}

// Looks a Latin-1 literal up in the localised strings, so every label below goes through the same
// table.
QString localized(const char *text)
{
    return localizedString(QString::fromLatin1(text));
}

}   // namespace

// Each control's object name is its preference key, which the colour reset later uses to find the
// wells again; each control reads its value once when built and writes back on every change.
VekPreferencesWindow::VekPreferencesWindow(VekPreferences &preferences, QWidget *parent)
    : QWidget(parent, Qt::Window), m_preferences(preferences)
{
    setWindowTitle(localized("Preferences"));
    placeBesideDocument(*this, QStringLiteral("Preferences"));
    auto *form = new QFormLayout(this);
    // The stored number is the item's index, so reordering these strings changes what a stored
    // startUp value means.
    addChoice(form, localized("At start-up open"), QStringLiteral("startUp"),
              {localized("A new document"), localized("The last document"), localized("The open panel")});
    addCheckBox(form, localized("Keep a backup when saving"), QStringLiteral("keepBackup"));
    addCheckBox(form, localized("Save documents as readable text"), QStringLiteral("saveXML"));
    addCheckBox(form, localized("Check for updates automatically"), QStringLiteral("autoCheck"));
    addCheckBox(form, localized("Show sizes on a real-world base"), QStringLiteral("optRWBase"));
    // As with startUp, the index is stored: the built-in rulerUnit 2 selects "Pixels".
    addChoice(
        form, localized("Ruler unit"), QStringLiteral("rulerUnit"),
        {localized("Centimeters"), localized("Inches"), localized("Pixels"), localized("Picas"), localized("Points")});
    addGridScale(form);
    addNumber(form, localized("Recent entries in pop-up menus"), QStringLiteral("myPopupMaxNr"), 1, 50);
    addPaperChoice(form);
    // The minimum of 8 matches userPrefViewSize, which replaces a side below 8 with 480 or 728.
    addNumber(form, localized("Page width"), QStringLiteral("viewSzW"), 8, 100000);
    addNumber(form, localized("Page height"), QStringLiteral("viewSzH"), 8, 100000);
    // Margins are read through marginFor, so a missing one shows 57 or 0 depending on the view
    // size.
    addNumber(form, localized("Left margin"), QStringLiteral("marginL"), 0, 10000);
    addNumber(form, localized("Right margin"), QStringLiteral("marginR"), 0, 10000);
    addNumber(form, localized("Top margin"), QStringLiteral("marginT"), 0, 10000);
    addNumber(form, localized("Bottom margin"), QStringLiteral("marginB"), 0, 10000);
    addColors(form);
}

void VekPreferencesWindow::addChoice(QFormLayout *form, const QString &label, const QString &key,
                                     const QStringList &choices)
{
    auto *box = new QComboBox(this);
    box->setObjectName(key);
    box->addItems(choices);
    // Set before the signal is connected, so filling the box neither writes the value back nor
    // posts a notification.
    box->setCurrentIndex(m_preferences.userPrefsValueFor(key));
    // Every index change is stored at once; only a ruler-unit change is also posted, with no
    // sender.
    connect(box, &QComboBox::currentIndexChanged, this, [this, key](int index) {
        m_preferences.updateUserPreferences(PrefsKey, key, PropertyList::fromInt(index));
        if (key == QLatin1String("rulerUnit"))
            NotificationCenter::defaultCenter().postNotificationName(VekRulerUnitDidChangeNotification, nullptr);
    });
    form->addRow(label, box);
}

void VekPreferencesWindow::addCheckBox(QFormLayout *form, const QString &label, const QString &key)
{
    auto *box = new QCheckBox(label, this);
    box->setObjectName(key);
    // Any non-zero stored value shows as checked; toggling stores exactly 1 or 0.
    box->setChecked(m_preferences.userPrefsValueFor(key) != 0);
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
        m_preferences.updateUserPreferences(PrefsKey, key, PropertyList::fromInt(on ? 1 : 0));
        // Only the real-world-base option posts a notification; the other check boxes only store.
        if (key == QLatin1String("optRWBase"))
            NotificationCenter::defaultCenter().postNotificationName(VekScaleBaseDidChangeNotification, nullptr);
    });
    form->addRow(box);
}

void VekPreferencesWindow::addNumber(QFormLayout *form, const QString &label, const QString &key, int minimum,
                                     int maximum)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(key);
    box->setRange(minimum, maximum);
    // Chooses the reader. Margins go through marginFor and view sizes through userPrefViewSize, so
    // a stored viewSzW of 0 shows 480. Other keys show the raw integer. setValue clamps to the
    // range before the signal is connected, so a clamped value is stored only once the user
    // changes it.
    const bool margin = key.startsWith(QLatin1String("margin"));
    const bool viewSize = key.startsWith(QLatin1String("viewSz"));
    box->setValue(margin     ? int(m_preferences.marginFor(key))
                  : viewSize ? int(key.endsWith(QLatin1Char('W')) ? m_preferences.userPrefViewSize().width
                                                                  : m_preferences.userPrefViewSize().height)
                             : m_preferences.userPrefsValueFor(key));
    // Each change is stored immediately, including intermediate values while a number is typed.
    connect(box, &QSpinBox::valueChanged, this, [this, key](int value) {
        m_preferences.updateUserPreferences(PrefsKey, key, PropertyList::fromInt(value));
    });
    form->addRow(label, box);
}

// The default paper: the papers of the installed printers; the item's paper name is stored,
// so papers listed without a display name can be chosen too.
void VekPreferencesWindow::addPaperChoice(QFormLayout *form)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QStringLiteral("paperName"));
    // findData returns -1 for a stored name that no installed printer lists; index -1 leaves the
    // box blank, and the "custom" placeholder shows instead.
    PaperList::shared().fillPopup(*box);
    const int current = box->findData(m_preferences.userDefaultPaperName());
    box->setCurrentIndex(current);
    if (current < 0)
        box->setPlaceholderText(localized("custom"));
    // activated fires only on a user's choice, not on the setCurrentIndex above, so opening the
    // window never overwrites the stored paper name.
    connect(box, &QComboBox::activated, this, [this, box] {
        m_preferences.updateUserPreferences(PrefsKey, QStringLiteral("paperName"),
                                            PropertyList(box->currentData().toString()));
    });
    form->addRow(localized("Paper"), box);
}

// The grid scale is kept to one decimal.
void VekPreferencesWindow::addGridScale(QFormLayout *form)
{
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(QStringLiteral("gridScale"));
    box->setRange(0.1, 10.0);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setValue(m_preferences.userPrefsFloatFor(QStringLiteral("gridScale")));
    connect(box, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // Rounds by text: formatting to one decimal and parsing back turns 0.30000000000000004
        // into "0.3" and then 0.3f, so the stored float carries no tail from the spin box's
        // double.
        const float rounded = floatValueOf(formatC("%.1f", value));
        m_preferences.updateUserPreferences(PrefsKey, QStringLiteral("gridScale"), PropertyList::fromFloat(rounded));
        NotificationCenter::defaultCenter().postNotificationName(VekGridScaleDidChangeNotification, nullptr);
    });
    form->addRow(localized("Grid scale"), box);
}

void VekPreferencesWindow::addColors(QFormLayout *form)
{
    // One well per key, in colorKeys order; the object name set below lets the reset button find
    // each well.
    for (const QString &key : VekPreferences::colorKeys()) {
        auto *well = new QPushButton(this);
        well->setObjectName(key);
        paintWell(well, m_preferences.colorForKey(key));
        connect(well, &QPushButton::clicked, this, [this, well, key] {
            // The dialog starts from the stored colour, is titled with the colour's label, and
            // allows alpha; cancelling returns an invalid colour and leaves the preference
            // untouched.
            const QColor chosen = QColorDialog::getColor(toQColor(m_preferences.colorForKey(key)), this,
                                                         VekPreferences::colorLabel(key),
                                                         QColorDialog::ShowAlphaChannel);
            if (!chosen.isValid())
                return;
            // The chosen colour is stored as calibrated RGB components, alpha included.
            m_preferences.setColorForKey(Color::colorWithCalibratedRed(float(chosen.redF()), float(chosen.greenF()),
                                                                       float(chosen.blueF()), float(chosen.alphaF())),
                                         key);
            // Repaints from what the preferences return for the key, not from the dialog's colour.
            paintWell(well, m_preferences.colorForKey(key));
            // Rulers redraw and displayColorsChanged is emitted, so views using the preference
            // colours can follow the change.
            FloatingRulerController::sharedFloatingRulerController().setRulersNeedsDisplay();
            emit displayColorsChanged();
        });
        form->addRow(VekPreferences::colorLabel(key), well);
    }
    auto *reset = new QPushButton(localized("Default Colors"), this);
    // Writes each built-in colour back one item at a time, each write storing and synchronising.
    // It then repaints every well found by its object name.
    connect(reset, &QPushButton::clicked, this, [this] {
        for (const QString &key : VekPreferences::colorKeys())
            m_preferences.updateUserPreferences(QStringLiteral("colors"), key,
                                                VekPreferences::defaultColors().value(key));
        for (const QString &key : VekPreferences::colorKeys())
            if (auto *well = findChild<QPushButton *>(key))
                paintWell(well, m_preferences.colorForKey(key));
        FloatingRulerController::sharedFloatingRulerController().setRulersNeedsDisplay();
        emit displayColorsChanged();
    });
    form->addRow(reset);
}
