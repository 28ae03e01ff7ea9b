// The canvas's menu validation table.
#include "canvas/canvas_menu_validation.h"

#include "model/vek_obj_marker.h"
#include "model/vek_obj_points.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/localized_strings.h"

#include <algorithm>

namespace {

using Objects = std::vector<std::shared_ptr<VekObject>>;

// The selected objects the path commands reshape.
int pathOperationsCount(const Objects &selection)
{
    // Counts the selected objects that offer path operations; MergeBezierPaths needs two of them,
    // the other path commands one.
    return int(std::count_if(selection.begin(), selection.end(),
                             [](const auto &object) { return object->pathOperations() != nullptr; }));
}

bool holdsPointsOrMarker(const Objects &selection)
{
    return std::any_of(selection.begin(), selection.end(), [](const auto &object) {
        // Points and marker objects, matched by dynamic type, subclasses included, are the ones
        // ConvertToNormal accepts.
        return dynamic_cast<const VekObjPoints *>(object.get()) || dynamic_cast<const VekObjMarker *>(object.get());
    });
}

// Both optionals are left empty, so the item's check mark and title stay as they are.
MenuItemState enabledWhen(bool enabled)
{
    return {enabled, std::nullopt, std::nullopt};
}

}   // namespace

MenuItemState validateCanvasAction(CanvasAction action, const CanvasMenuState &state)
{
    const Objects &selection = state.selection;
    switch (action) {
    case CanvasAction::SnapsToGrid: return {true, state.snapsToGrid, std::nullopt};
    // Without a background PDF or image the item is disabled and its check mark is left alone.
    case CanvasAction::HideTemplate:
        if (!state.hasBackground)
            return enabledWhen(false);
        return {true, state.backgroundHidden, std::nullopt};
    // The check mark is reported even while the item is disabled, so it stays correct once a text
    // editor opens.
    case CanvasAction::ShowInvisibleChars: return {state.editingText, state.showInvisibleChars, std::nullopt};
    case CanvasAction::ShowAnchors: return {true, state.showAnchors, std::nullopt};
    case CanvasAction::MakeStraight:
    case CanvasAction::MakeSmoother:
    case CanvasAction::PathReverse:
    case CanvasAction::CloseBezierPath: return enabledWhen(pathOperationsCount(selection) > 0);
    case CanvasAction::ConvertToNormal: return enabledWhen(holdsPointsOrMarker(selection));
    case CanvasAction::BringToFront:
    case CanvasAction::SendToBack:
    case CanvasAction::Delete:
    case CanvasAction::Duplicate:
    case CanvasAction::Copy:
    case CanvasAction::Cut: return enabledWhen(!selection.empty());
    case CanvasAction::MakeSameWidth:
    case CanvasAction::MakeSameHeight:
    case CanvasAction::Group:
    case CanvasAction::Ungroup: return enabledWhen(selection.size() > 1);
    case CanvasAction::MergeBezierPaths:
        return enabledWhen(selection.size() > 1 && pathOperationsCount(selection) >= 2);
    case CanvasAction::ToggleRulers:
        // The title names what choosing the item would do: "Hide Rulers" while the rulers show.
        return {true, std::nullopt,
                localizedString(state.rulersVisible ? QStringLiteral("Hide Rulers") : QStringLiteral("Show Rulers"))};
    case CanvasAction::LinkTextBox:
        // Exactly one selected object, and it must be a text object.
        return enabledWhen(selection.size() == 1 && dynamic_cast<const VekObjText *>(selection.front().get()));
    case CanvasAction::Paste:
    // Paste and MakePositive fall through to the final return and are always enabled.
    case CanvasAction::MakePositive: break;
    }
    return enabledWhen(true);
}
