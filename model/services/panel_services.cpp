// The built-in panel answers and the process-wide panels.
#include "model/services/panel_services.h"

#include "platform/foundation/archiving.h"
#include "platform/foundation/user_defaults.h"

namespace {

// Not owned: setPanelServices stores the caller's pointer, and null means the built-in panels
// answer.
PanelServices *installedPanels = nullptr;

}   // namespace

Color defaultShadowColor()
{
    return Color::colorWithCalibratedRed(0.5f, 0.5f, 0.5f, 0.9f);
}

// The built-in answer is an empty list for any dash number.
PropertyList PanelServices::dashInfoFor(int) const
{
    return {};
}

PropertyList PanelServices::defaultShadowValues() const
{
    // A stored shadow dictionary with any entry is used as it is, so its missing keys are not
    // filled from the defaults below.
    const PropertyList stored = UserDefaults::standardUserDefaults().dictionaryForKey(DefaultsKey::Shadow);
    if (stored.count() > 0)
        return stored;
    PropertyList values = PropertyList::dictionary();
    values.insert(QStringLiteral("angle"), PropertyList::fromFloat(180));
    values.insert(QStringLiteral("offset"), PropertyList::fromFloat(5));
    values.insert(QStringLiteral("blur"), PropertyList::fromFloat(5));
    // When archiving the colour fails, the defaults carry no "color" key.
    const auto color = archivedDataWithRootObject(defaultShadowColor());
    if (color)
        values.insert(QStringLiteral("color"), PropertyList::fromData(*color.value));
    return values;
}

void PanelServices::objectWillBeDeleted(const VekObject &) {}

PanelServices &panelServices()
{
    // Made on the first call and used whenever no panels are installed.
    static PanelServices builtIn;
    return installedPanels ? *installedPanels : builtIn;
}

void setPanelServices(PanelServices *panels)
{
    // Passing null returns to the built-in panels; the caller must keep the installed panels alive
    // while installed.
    installedPanels = panels;
}
