// Keys that reach the canvas: Escape ends linking, the edited object has the keys first,
// then delete; the rest go to the selected tool's keys (canvas/ui/tools/tool_keys.h).
#include "canvas/ui/vek_view.h"

#include "canvas/arrange_commands.h"
#include "canvas/ui/busy_cursor.h"
#include "canvas/ui/tools/tool_behaviour.h"
#include "canvas/ui/tools/tool_keys.h"
#include "document/vek_document.h"
#include "model/object_editing.h"
#include "model/text/text_view.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "platform/ui/caps_lock.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// The character a Qt key press stands for, in the platform's codes.
QChar characterOfKey(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Escape: return QChar(EscapeKey);
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return QChar(DeleteKey);
    case Qt::Key_Up: return QChar(UpArrow);
    case Qt::Key_Down: return QChar(DownArrow);
    case Qt::Key_Left: return QChar(LeftArrow);
    case Qt::Key_Right: return QChar(RightArrow);
    default: return event.text().isEmpty() ? QChar() : event.text().front();
    }
}

// Caps lock, shift and option change the cursor over an edited or current path.
bool changesPathCursor(const QKeyEvent &event)
{
    const int key = event.key();
    return key == Qt::Key_CapsLock || key == Qt::Key_Shift || key == Qt::Key_Alt;
}

// The keys an open text editor uses itself although menu items carry them.
bool isTextEditorShortcut(const QKeyEvent &event)
{
    for (QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste})
        if (event.matches(key))
            return true;
    return false;
}

}   // namespace

bool VekView::event(QEvent *event)
{
    // While text is edited, its selection (not the objects) is what the clipboard keys and
    // Select All act on: the editor gets them before the menus' shortcuts.
    if (event->type() == QEvent::ShortcutOverride && m_editor
        && isTextEditorShortcut(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    // Tab belongs to the edited text (a tab, or the next table cell), not to moving the
    // focus between widgets.
    if (event->type() == QEvent::KeyPress && m_editor) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void VekView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_textLinks.boxBeingLinked()) {
        m_textLinks.cancelLinking();
        return;
    }
    if (changesPathCursor(*event))
        refreshCursor();
    if (m_editor && m_editor->keyDown(KeyInput::fromQKeyEvent(*event))) {
        viewport()->update();
        return;
    }
    const QChar c = characterOfKey(*event);
    if (c.isNull() || !keyDownWithCharacter(c, modifierFlagsWithCapsLock(event->modifiers())))
        QAbstractScrollArea::keyPressEvent(event);
}

void VekView::keyReleaseEvent(QKeyEvent *event)
{
    if (changesPathCursor(*event))
        refreshCursor();
    QAbstractScrollArea::keyReleaseEvent(event);
}

bool VekView::keyDownWithCharacter(QChar c, unsigned flags)
{
    if (const auto editing = m_editing.lock())
        if (ObjectEditing *editor = editing->editing(); editor && editor->keyDownWhileEditing(c, flags, this))
            return true;
    const bool used = doEventForChar(c, flags);
    if (used)
        viewport()->update();
    return used;
}

bool VekView::doEventForChar(QChar c, unsigned flags)
{
    if (c.unicode() == DeleteKey && !selectedObjects().empty()) {
        deleteSelection();
        return true;
    }
    ToolKeyTarget target{*this, m_contour, [this](Point offset) { moveSelectedObjectsByPoint(offset); }};
    return toolKeyDown(toolBehaviour(selectedTool()).keys, target, c, flags);
}

void VekView::moveSelectedObjectsByPoint(Point offset)
{
    const ObjectList selected = selectedObjects();
    if (selected.empty())
        return;
    BusyCursor busy(selected.size() >= BusyCursor::ManyObjects);
    hideKnobsMomentarily();
    m_document.beginChangeBatch();
    VekObject::moveTogetherBy(selected, offset);
    m_document.endChangeBatch();
    m_selection.boundsChanged();
    m_document.undoManager()->setActionName(localizedString(QStringLiteral("Nudge")));
}

void VekView::deleteSelection()
{
    if (const auto editing = m_editing.lock())
        if (ObjectEditing *editor = editing->editing(); editor && editor->deleteWhileEditing(this))
            return;
    CanvasCommandContext context = commandContext();
    ::deleteSelection(context);
}

void VekView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!m_editor)
        return QAbstractScrollArea::inputMethodEvent(event);
    m_editor->inputMethodEvent(InputMethodInput::fromQInputMethodEvent(*event));
    viewport()->update();
    event->accept();
}

QVariant VekView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (m_editor && query == Qt::ImEnabled)
        return true;
    if (m_editor && query == Qt::ImCursorRectangle) {
        const QPointF origin = canvasOrigin();
        const Rect frame = m_editor->frame();
        return QRectF(origin.x() + frame.origin.x * scale(), origin.y() + frame.origin.y * scale(), 1,
                      frame.height() * scale());
    }
    return QAbstractScrollArea::inputMethodQuery(query);
}
