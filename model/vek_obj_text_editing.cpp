// In-place editing of a text box: the shared field editor (a private one while the shared
// one is busy), growing the box while typing and the end of editing.
#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/text/vek_text_view.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/undo_manager.h"
#include "platform/text/layout_manager.h"

#include <memory>
#include <utility>

namespace {

struct SharedEditor {
    std::unique_ptr<VekTextView> editor;
    bool inUse = false;
};

SharedEditor &sharedEditor()
{
    static SharedEditor shared;
    return shared;
}

// The editors made while the shared one was busy, owned until their editing ends.
std::vector<std::unique_ptr<VekTextView>> &privateEditors()
{
    static std::vector<std::unique_ptr<VekTextView>> editors;
    return editors;
}

}   // namespace

std::optional<TextRange> VekObjText::editedSelection() const
{
    if (!m_editor)
        return std::nullopt;
    return intersectionRange(m_editor->selectedRange(), {0, m_contents.length()});
}

void VekObjText::startEditingWithEvent(const MouseEvent &event, CanvasServices *view)
{
    if (!view || m_editor)
        return;
    const Size maximum = maxSize();
    m_boundsBeforeEditing = m_bounds;
    // Pages an earlier overflow added (and undo brought back) are not the edit's to keep.
    m_pagesBeforeEditing = m_document ? m_document->pagesBeforeOverflow() : view->numberOfPages();
    Rect frame = m_bounds;
    // A box shown on another page through repetition is edited where it was clicked.
    if (!intersectsRect(m_bounds, view->visibleRect()) && isClickEvent(event)) {
        const int page = view->pageIncludingPoint(view->convertPointFromWindow(event.locationInWindow));
        frame.origin.y += float(page - 1) * view->rectForPage(page).height();
    }
    SharedEditor &shared = sharedEditor();
    if (!shared.inUse) {
        if (!shared.editor)
            shared.editor = std::make_unique<VekTextView>(m_document, this);
        shared.inUse = true;
        shared.editor->updateSender(m_document, this);
        m_editor = shared.editor.get();
    } else {
        privateEditors().push_back(std::make_unique<VekTextView>(m_document, this));
        m_editor = privateEditors().back().get();
    }
    const bool dragged = m_bounds.width() > minSize().width + 1.0f;
    m_editor->textContainer().setContainerSize(dragged ? Size{m_bounds.width(), std::max(maximum.height, 1.0e6f)}
                                                       : Size{1.0e6f, 1.0e6f});
    m_editor->setResizesHorizontally(!dragged);
    m_editor->setFrame(frame);
    m_editingBounds = frame;
    m_editor->textContainer().setLineFragmentPadding(m_tcPadding);
    m_editor->layoutManager().setHyphenationFactor(m_hyphenFactor);
    m_editor->layoutManager().setShowsInvisibleCharacters(view->showInvisibleChars());
    m_editor->setTextStorage(&m_contents);
    view->setEditingObject(shared_from_this(), m_editor);
    // A new box's single space is selected, so that the first keystroke replaces it.
    if (m_contents.string() == QStringLiteral(" "))
        m_editor->setSelectedRange({0, 1});
    else
        m_editor->setSelectedRange({0, 0});
    didChange();
    if (frame != m_bounds)
        view->setNeedsDisplayInRect(insetRect(frame, -3, -3));
    if (isClickEvent(event))
        editWithEvent(event, view);
}

void VekObjText::editWithEvent(const MouseEvent &event, CanvasServices *view)
{
    if (!m_editor || !view)
        return;
    m_editor->mouseDown(view->convertPointFromWindow(event.locationInWindow), event.modifierFlags, event.clickCount);
    // The drag extends the selection until the button goes up.
    for (MouseEvent next = event; next.type != EventType::LeftMouseUp;) {
        next = view->eventSource().nextEvent(DragOrUpMask);
        const Point p = view->convertPointFromWindow(next.locationInWindow);
        view->autoscroll(next);
        if (next.type == EventType::LeftMouseUp)
            m_editor->mouseUp(p);
        else
            m_editor->mouseDragged(p);
        view->setNeedsDisplayInRect(m_editor->frame());
    }
}

bool VekObjText::keyDownWhileEditing(QChar character, unsigned modifierFlags, CanvasServices *)
{
    if (!m_editor)
        return false;
    return m_editor->keyDown(KeyInput{0, modifierFlags, QString(character)});
}

bool VekObjText::deleteWhileEditing(CanvasServices *)
{
    if (!m_editor)
        return false;
    m_editor->deleteBackward();
    return true;
}

bool VekObjText::copyWhileEditing(CanvasServices *)
{
    if (!m_editor)
        return false;
    m_editor->copy();
    return true;
}

bool VekObjText::pasteWhileEditing(CanvasServices *)
{
    if (!m_editor)
        return false;
    m_editor->paste();
    return true;
}

void VekObjText::textDidChange()
{
    if (!m_editor)
        return;
    const float limit = m_editor->resizesHorizontally() ? 1.0e6f : m_bounds.width();
    const Size need = requiredSize(limit, m_bounds.origin);
    if (need.width > m_bounds.width() || need.height > m_bounds.height()) {
        const float width = m_editor->resizesHorizontally() ? std::max(need.width, m_bounds.width()) : m_bounds.width();
        setBounds(Rect(m_bounds.origin, {width, std::max(need.height, m_bounds.height())}));
    }
    // A box break ends the box at once: the text after it goes on into the next box, as the
    // chain reads once editing ends.
    if (const qsizetype boxBreak = m_contents.string().indexOf(QChar(BoxBreakCharacter));
        boxBreak >= 0 && boxBreak + 1 < m_contents.length() && connectedTextObject())
        reflow();
    CanvasServices *view = vekView();
    const Rect before = m_editingBounds;
    m_editingBounds.size = m_bounds.size;
    if (m_editingBounds != before) {
        m_editor->setFrame(m_editingBounds);
        if (view) {
            view->setNeedsDisplayInRect(insetRect(m_editingBounds, -3, -3));
            const int pageBefore = view->pageOfLocation({before.minX(), before.maxY()});
            const int pageAfter = view->pageOfLocation({m_editingBounds.minX(), m_editingBounds.maxY()});
            if (pageAfter > pageBefore && pageAfter > view->numberOfPages() && m_document)
                m_document->addLastPage();
        }
    }
    updateMyFonts(m_editor->selectedRange());
    cleanupLocalCache();
    // The word count follows the typing, so that the document's statistics stay current.
    const int words = m_contents.length() > 0 ? ::wordCount(m_contents.string()) : 0;
    if (words != wordCount()) {
        setWordCount(words);
        if (m_document)
            postNotification(VekObjectWordcountDidChangeNotification);
    }
}

void VekObjText::replaceCharactersUndoably(TextRange range, const AttributedString &text)
{
    range = intersectionRange(range, {0, m_contents.length()});
    const AttributedString old = m_contents.text().substring(range);
    const TextRange inserted{range.location, text.length()};
    registerUndo([inserted, old](VekObject &object) {
        auto &box = static_cast<VekObjText &>(object);
        box.replaceCharactersUndoably(inserted, old);
        if (box.m_editor)
            box.m_editor->setSelectedRange({inserted.location, old.length()});
    });
    m_contents.replaceCharacters(range, text);
    if (m_editor)
        m_editor->setSelectedRange({range.location + text.length(), 0});
}

void VekObjText::textViewDidChangeSelection()
{
    // Where the insertion point or selection stood and where it goes are drawn anew.
    if (CanvasServices *view = vekView(); view && m_editor)
        view->invalidateObject(*this);
    if (const auto selection = editedSelection(); selection && !selection->isEmpty())
        updateMyFonts(*selection);
}

void VekObjText::updateMyFonts(TextRange range)
{
    if (!m_document || range.isEmpty() || range.location >= m_contents.length())
        return;
    const TextAttributes &a = m_contents.text().attributesAt(range.location);
    if (a.font) {
        m_document->updateMyFontWith(a.font->name);
        m_document->updateMySizeWith(a.font->size);
    }
    if (a.foregroundColor)
        m_document->updateMyColorWith(*a.foregroundColor);
}

void VekObjText::giveEditorBack()
{
    VekTextView *editor = std::exchange(m_editor, nullptr);
    if (!editor)
        return;
    editor->setTextStorage(nullptr);
    editor->updateSender(nullptr, nullptr);
    SharedEditor &shared = sharedEditor();
    if (editor == shared.editor.get()) {
        shared.inUse = false;
    } else {
        auto &editors = privateEditors();
        editors.erase(std::remove_if(editors.begin(), editors.end(), [&](const auto &e) { return e.get() == editor; }),
                      editors.end());
    }
}

void VekObjText::stopEditingOnDestruction()
{
    if (!m_editor)
        return;
    if (CanvasServices *view = vekView(); view && view->editorView() == m_editor)
        view->setEditingObject(nullptr, nullptr);
    giveEditorBack();
}

void VekObjText::endEditingInView(CanvasServices *view)
{
    if (!view || view->editingObject().get() != this || !m_editor)
        return;
    if (UndoManager *undo = undoManager())
        undo->breakCoalescing();
    view->disableTextRulerAccessory();
    view->setEditingObject(nullptr, nullptr);
    m_editingBounds = Rect();
    giveEditorBack();
    // A linked box returns to its size from before editing; the text that no longer fits
    // flows on into the next box. A box of a chain that kept its size (text was deleted,
    // not added) flows all the same, so that the chain takes the following text back.
    const bool linked = connectedTextObject() != nullptr;
    if (linked && !m_boundsBeforeEditing.isEmpty() && m_bounds != m_boundsBeforeEditing)
        setBounds(m_boundsBeforeEditing);
    else if (linked || preceedingConnectedTextObject())
        reflow();
    m_boundsBeforeEditing = Rect();
    cleanupLocalCache();
    setWordCount(m_contents.length() > 0 ? ::wordCount(m_contents.string()) : 0);
    if (!m_isLoadingPropertyList && m_document)
        postNotification(VekObjectWordcountDidChangeNotification);
    didChange();
}
