// The highlighter marker: its colour number, colour and dictionary key.
#include "model/vek_obj_marker.h"

#include "model/services/shell_services.h"

#include <algorithm>

namespace {

const QString MarkerColorKey = QStringLiteral("markerColor");

int clampedColorNumber(int number)
{
    // Numbers outside 1..5 are pulled to the nearest end: 0 gives 1 and 9 gives 5.
    return std::clamp(number, 1, 5);
}

}   // namespace

std::shared_ptr<VekObjMarker> VekObjMarker::create()
{
    auto marker = makeObject<VekObjMarker>();
    const ShellServices &shell = shellServices();
    marker->m_colorNumber = clampedColorNumber(shell.currentMarkerColorNumber());
    marker->setLineWidth(shell.currentMarkerThickness());
    marker->setNoShadow(true);
    marker->setNote(QStringLiteral("M"));
    return marker;
}

Color VekObjMarker::strokeColor() const
{
    // The colour is looked up by number on each call, so the marker follows the shell's current
    // colour for that number.
    return shellServices().markerColor(m_colorNumber);
}

void VekObjMarker::setColorNumber(int number)
{
    // Clamped before the comparison, so that an out-of-range number equal to the stored one
    // after clamping makes no undo step.
    number = clampedColorNumber(number);
    if (number == m_colorNumber)
        return;
    registerUndo([old = m_colorNumber](VekObject &object) { static_cast<VekObjMarker &>(object).setColorNumber(old); });
    m_colorNumber = number;
    didChange();
}

void VekObjMarker::writePropertyListKeys(PropertyList &dict) const
{
    VekObjFree::writePropertyListKeys(dict);
    dict.insert(MarkerColorKey, PropertyList::fromInt(m_colorNumber));
}

void VekObjMarker::readPropertyListKeys(const PropertyList &dict)
{
    VekObjFree::readPropertyListKeys(dict);
    // This goes through setColorNumber, so a stored number is clamped to 1..5, and a changed value
    // also registers undo and calls didChange.
    if (dict.contains(MarkerColorKey))
        setColorNumber(dict.value(MarkerColorKey).intValue());
}

void VekObjMarker::copyAttributesTo(VekObject &copy) const
{
    VekObjFree::copyAttributesTo(copy);
    // The number is copied directly, with no undo and no change notice.
    static_cast<VekObjMarker &>(copy).m_colorNumber = m_colorNumber;
}
