// The canvas's menu commands as a responder: each action's validation (from the canvas's
// menu state) and what it runs (the canvas's own commands and those of canvas/*m_commands).
#include "canvas/ui/vek_view.h"

#include "canvas/align_commands.h"
#include "canvas/arrange_commands.h"
#include "canvas/canvas_menu_validation.h"
#include "canvas/page_commands.h"
#include "canvas/path_commands.h"
#include "canvas/ui/background_colour_target.h"
#include "canvas/ui/ruler_host.h"
#include "canvas/ui/text_menu_commands.h"
#include "canvas/zoom_commands.h"
#include "document/vek_document.h"
#include "model/vek_obj_text.h"

#include <QGuiApplication>

#include <functional>
#include <map>
#include <optional>

namespace {

// Each entry pairs an optional menu validation with what the action runs. validateAction skips
// building the menu state when validation is empty. performAction builds a fresh command context
// for every run and hands it over by reference.
struct CanvasCommand {
    std::optional<CanvasAction> validation;   // none: always enabled
    std::function<void(VekView &, CanvasCommandContext &, const ActionSender &)> run;
};

// A command of canvas/*m_commands.
template <void (*Command)(CanvasCommandContext &)>
CanvasCommand contextCommand(std::optional<CanvasAction> validation = std::nullopt)
{
    // The command is bound as a template argument, so the lambda captures nothing and converts
    // straight to the std::function. The view and sender are ignored; only the context reaches the
    // command.
    return {validation, [](VekView &, CanvasCommandContext &context, const ActionSender &) { Command(context); }};
}

// Captures the edge by value. Alignment carries no validation, so validateAction enables all four
// align actions whatever the selection.
CanvasCommand alignCommand(AlignEdge edge)
{
    return {std::nullopt,
            [edge](VekView &, CanvasCommandContext &context, const ActionSender &) { alignSelection(context, edge); }};
}

// Built once on first use, as a function-local static, and shared by respondsToAction,
// validateAction and performAction. A name missing from this table is handled only if it is a text
// action; otherwise it is refused.
const std::map<QString, CanvasCommand> &canvasCommands()
{
    using A = CanvasAction;
    // Parameters a command does not use are taken as auto& in generic lambdas. Entries given
    // std::nullopt (selectAll, changeBackgroundColor, and through their helpers align, page and
    // zoom) are always enabled.
    static const std::map<QString, CanvasCommand> commands = {
        {"copy", {A::Copy, [](VekView &v, auto &, auto &) { v.clipboard().copy(); }}},
        {"cut", {A::Cut, [](VekView &v, auto &, auto &) { v.clipboard().cut(); }}},
        {"paste",
         {A::Paste, [](VekView &v, auto &,
                       auto &) { v.clipboard().paste(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier); }}},
        {"duplicate", {A::Duplicate, [](VekView &v, auto &, auto &) { v.clipboard().duplicate(); }}},
        {"delete", {A::Delete, [](VekView &v, auto &, auto &) { v.deleteSelection(); }}},
        {"selectAll", {std::nullopt, [](VekView &v, auto &, auto &) { v.selection().selectAll(); }}},
        {"group", contextCommand<groupSelection>(A::Group)},
        {"ungroup", contextCommand<ungroupSelection>(A::Ungroup)},
        {"bringToFront", contextCommand<bringToFront>(A::BringToFront)},
        {"sendToBack", contextCommand<sendToBack>(A::SendToBack)},
        {"linkTextBox",
         {A::LinkTextBox,
          [](VekView &v, CanvasCommandContext &context, auto &) {
              // Linking starts only with exactly one object selected. With more or fewer, the
              // action does nothing, yet performAction still reports it as done.
              if (context.selection.size() == 1)
                  v.textLinks().startLinking(std::dynamic_pointer_cast<VekObjText>(context.selection.front()));
          }}},
        {"makeSameWidth", contextCommand<makeSameWidth>(A::MakeSameWidth)},
        {"makeSameHeight", contextCommand<makeSameHeight>(A::MakeSameHeight)},
        {"alignLeft", alignCommand(AlignEdge::Left)},
        {"alignRight", alignCommand(AlignEdge::Right)},
        {"alignTop", alignCommand(AlignEdge::Top)},
        {"alignBottom", alignCommand(AlignEdge::Bottom)},
        {"makeSmoother", contextCommand<makeSmoother>(A::MakeSmoother)},
        {"makeStraight", contextCommand<makeStraight>(A::MakeStraight)},
        {"makePositive", contextCommand<makePositive>(A::MakePositive)},
        {"pathReverse", contextCommand<pathReverse>(A::PathReverse)},
        {"closeBezierPath", contextCommand<closeBezierPaths>(A::CloseBezierPath)},
        {"mergeBezierPaths", contextCommand<mergeBezierPaths>(A::MergeBezierPaths)},
        {"convertToNormal", contextCommand<convertToNormal>(A::ConvertToNormal)},
        {"insertPage", contextCommand<insertPage>()},
        {"addPage", contextCommand<addPage>()},
        {"removePage", contextCommand<removePage>()},
        {"movePageUp", contextCommand<movePageUp>()},
        {"movePageDown", contextCommand<movePageDown>()},
        {"zoomIn", contextCommand<zoomIn>()},
        {"zoomOut", contextCommand<zoomOut>()},
        {"snapsToGrid", {A::SnapsToGrid, [](VekView &v, auto &, auto &) { v.setSnapsToGrid(!v.snapsToGrid()); }}},
        {"hideTemplate",
         {A::HideTemplate, [](VekView &v, auto &, auto &) { v.setBackgroundHidden(!v.backgroundHidden()); }}},
        {"showInvisibleChars",
         {A::ShowInvisibleChars, [](VekView &v, auto &, auto &) { v.setShowInvisibleChars(!v.showInvisibleChars()); }}},
        {"showAnchors", {A::ShowAnchors, [](VekView &v, auto &, auto &) { v.setShowAnchors(!v.showAnchors()); }}},
        {"toggleVekRulers", {A::ToggleRulers, [](VekView &v, auto &, auto &) { v.rulerHost().toggleVekRulers(); }}},
        {"changeBackgroundColor",
         {std::nullopt, [](VekView &v, auto &, auto &) { v.backgroundColourTarget().orderFrontColourPanel(); }}},
    };
    return commands;
}

}   // namespace

// A name is answered if either the canvas table or the text actions know it. Validation and
// performing check the text actions first, so a name known to both is treated as a text action.
bool VekView::respondsToAction(const QString &action) const
{
    return canvasCommands().count(action) > 0 || respondsToTextAction(action);
}

bool VekView::validateAction(const QString &action, ActionSender &sender)
{
    // Text actions take precedence over the canvas table.
    if (respondsToTextAction(action))
        return validateTextAction(*this, action, sender);
    const auto it = canvasCommands().find(action);
    if (it == canvasCommands().end())
        return false;
    // Always-enabled commands return before the menu state is gathered.
    if (!it->second.validation)
        return true;
    CanvasMenuState state;
    state.selection = selectedObjects();
    state.snapsToGrid = snapsToGrid();
    // There is a background when either a PDF background is present or the background image is
    // valid.
    state.hasBackground = m_document.backgroundPDF() || m_document.backgroundImage().isValid();
    state.backgroundHidden = backgroundHidden();
    // Text is being edited exactly when a text editor is open.
    state.editingText = m_editor != nullptr;
    state.showInvisibleChars = m_showInvisibleChars;
    state.showAnchors = m_showAnchors;
    state.rulersVisible = rulersVisible();
    const MenuItemState item = validateCanvasAction(*it->second.validation, state);
    // The sender's state and title are changed only when the validation supplies them, and are
    // otherwise left as they were. A checked item gives state 1, an unchecked one 0.
    if (item.checked)
        sender.state = *item.checked ? 1 : 0;
    if (item.title)
        sender.title = *item.title;
    return item.enabled;
}

bool VekView::performAction(const QString &action, const ActionSender &sender)
{
    // A command ends a run of typing: what is typed after it is a step of its own.
    m_document.undoManager()->breakCoalescing();
    if (respondsToTextAction(action)) {
        const bool done = performTextAction(*this, action, sender);
        viewport()->update();
        return done;
    }
    const auto it = canvasCommands().find(action);
    if (it == canvasCommands().end())
        return false;
    // The context is taken from the view just before running, so it reflects the current
    // selection.
    CanvasCommandContext context = commandContext();
    it->second.run(*this, context, sender);
    // After every canvas command the whole viewport is repainted, whatever the command changed.
    viewport()->update();
    return true;
}
