/*
 * Turns the keys the canvas leaves to the selected tool into that tool's effect. Marker and
 * contour keys get their own handling first. After that, non-arrow keys recolour any selected
 * markers, and the rest go to moveKeys. moveKeys nudges the selection or, for the selection kind
 * with nothing selected, turns the page. Marker colour and thickness live in the shell services,
 * page turns go through the command context's host, and nudges go through the target's
 * nudgeSelection callback.
 */
#include "canvas/ui/tools/tool_keys.h"

#include "canvas/contour_capture.h"
#include "canvas/ui/control_gesture.h"
#include "canvas/ui/interactions/interaction_canvas.h"
#include "document/vek_document.h"
#include "model/services/shell_services.h"
#include "model/vek_obj_marker.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"

#include <algorithm>

namespace {

bool isAnArrowKey(QChar c)
{
    // The four arrow codes are consecutive, 0xF700 to 0xF703, so one range test covers them all.
    return c.unicode() >= UpArrow && c.unicode() <= RightArrow;
}

bool containsMarker(const InteractionCanvas::ObjectList &objects)
{
    return std::any_of(objects.begin(), objects.end(),
                       [](const auto &object) { return object->kind() == ObjectKind::Marker; });
}

// Up and down turn the pages while nothing is selected.
bool turnPage(InteractionCanvas &canvas, QChar c)
{
    CanvasCommandContext context = canvas.commandContext();
    const int pages = canvas.document().numberOfPages();
    // With a single page there is nothing to turn to, and returning false leaves the key unused.
    if (pages < 2)
        return false;
    // Pages count from 1. Up stops at the first page and down at the last: on page 3 of 3, down
    // returns false.
    if (c.unicode() == UpArrow && context.currentPage > 1)
        return context.host.setCurrentPageTo(context.currentPage - 1), true;
    if (c.unicode() == DownArrow && context.currentPage < pages)
        return context.host.setCurrentPageTo(context.currentPage + 1), true;
    return false;
}

// The arrow keys move the selection by a point, half a point with control, the grid's
// spacing with shift.
bool nudge(ToolKeyTarget &target, QChar c, unsigned flags)
{
    InteractionCanvas &canvas = target.canvas;
    // Shift wins over control: shift with control still moves by the grid spacing, for example 20
    // points at the default spacing.
    const float distance = (flags & ShiftKeyMask) ? canvas.gridSpacing() : hasControlGesture(flags) ? 0.5f : 1.0f;
    Point offset{0, 0};
    switch (c.unicode()) {
    case LeftArrow: offset.x = -distance; break;
    case RightArrow: offset.x = distance; break;
    case UpArrow: offset.y = -distance; break;
    // Down is the default case because callers reach nudge only after isAnArrowKey.
    default: offset.y = distance; break;
    }
    target.nudgeSelection(offset);
    // The rulers' markers follow the moved selection at once, and only when the rulers show.
    if (canvas.rulersVisible())
        canvas.updateRulers();
    return true;
}

bool moveKeys(ToolKeyTarget &target, QChar c, unsigned flags, bool turnsPages)
{
    // With nothing selected, only the selection kind can use a key, and then only an up or down
    // that actually turns a page.
    if (target.canvas.selectedObjects().empty())
        return turnsPages && turnPage(target.canvas, c);
    // With a selection, keys other than arrows stay unused here.
    return isAnArrowKey(c) && nudge(target, c, flags);
}

// Digits choose the marker colour and recolour the selected markers; with the marker tool
// up and down change the thickness.
bool markerKeys(InteractionCanvas &canvas, QChar c, bool thickness)
{
    ShellServices &shell = shellServices();
    // Only digits 1 to 5 choose a colour, and digitValue gives that same number.
    if (c >= QLatin1Char('1') && c <= QLatin1Char('5'))
        shell.setMarkerColorNumber(c.digitValue());
    // Thickness moves by one per press; any limit is left to the shell services.
    if (thickness && c.unicode() == UpArrow)
        shell.setMarkerThickness(shell.currentMarkerThickness() + 1);
    if (thickness && c.unicode() == DownArrow)
        shell.setMarkerThickness(shell.currentMarkerThickness() - 1);
    const InteractionCanvas::ObjectList selected = canvas.selectedObjects();
    // With nothing selected, every key counts as used, even one that changed nothing.
    if (selected.empty())
        return true;
    const int colour = shell.currentMarkerColorNumber();
    // With a current colour number of 0, nothing is recoloured and the key is reported unused.
    if (colour == 0)
        return false;
    // Every key that gets this far recolours the markers, an arrow or another letter included, not
    // only a digit.
    bool recoloured = false;
    for (const auto &object : selected)
        if (auto *marker = dynamic_cast<VekObjMarker *>(object.get())) {
            marker->setColorNumber(colour);
            recoloured = true;
        }
    // The undo step is named only when at least one marker actually changed.
    if (recoloured)
        canvas.document().undoManager()->setActionName(localizedString(QStringLiteral("Marker Change")));
    return true;
}

}   // namespace

bool toolKeyDown(ToolKeys keys, ToolKeyTarget &target, QChar c, unsigned modifierFlags)
{
    switch (keys) {
    // The marker tool gives every key to markerKeys, so its arrow keys never nudge the selection.
    case ToolKeys::Marker: return markerKeys(target.canvas, c, true);
    case ToolKeys::Contour:
        // Escape is used only while a contour is being captured; otherwise it falls through to the
        // shared handling below.
        if (c.unicode() == EscapeKey && target.contour.isCapturing()) {
            target.contour.cancel();
            target.canvas.setNeedsDisplay();
            return true;
        }
        break;
    case ToolKeys::Selection:
    case ToolKeys::Drawing: break;
    }
    // Selected markers take the other tools' non-arrow keys, without the thickness change.
    if (!isAnArrowKey(c) && containsMarker(target.canvas.selectedObjects()))
        return markerKeys(target.canvas, c, false);
    // Only the selection kind may turn pages; the drawing and contour kinds only nudge.
    return moveKeys(target, c, modifierFlags, keys == ToolKeys::Selection);
}
