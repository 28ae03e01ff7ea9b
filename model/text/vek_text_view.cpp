// The field editor: editing the shared text store, the insertion point and selection,
// input methods, undo, the clipboard and drawing.
#include "model/text/vek_text_view.h"

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/services/shell_services.h"
#include "model/text/text_finder.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/modifier_flags.h"
#include "platform/foundation/undo_manager.h"
#include "platform/graphics/graphics_context.h"
#include "platform/text/rtf.h"
#include "platform/text/text_storage.h"
#include "toolkit/text_extensions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Adapts TextClipboard to the Qt application clipboard; every MIME type given to setData goes into
// one QMimeData, so all forms of a copy are offered together and replace whatever the clipboard
// held.
class SystemClipboard : public TextClipboard {
public:
    void setData(const QHash<QString, QByteArray> &data) override
    {
        // Allocated with new because QClipboard::setMimeData takes ownership of the object it is
        // given.
        auto *mime = new QMimeData;
        for (auto it = data.begin(); it != data.end(); ++it)
            mime->setData(it.key(), it.value());
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    QByteArray data(const QString &mimeType) const override
    {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        // The clipboard may have no data at all; an empty byte array then stands for "absent",
        // which is how paste tests each form.
        return mime ? mime->data(mimeType) : QByteArray();
    }
};

}   // namespace

TextClipboard &TextClipboard::system()
{
    // A function-local static: one instance for the whole process, built on first use.
    static SystemClipboard clipboard;
    return clipboard;
}

KeyInput KeyInput::fromQKeyEvent(const QKeyEvent &event)
{
    // The Qt modifiers are translated to the platform's flags, which keyDown tests against
    // ShiftKeyMask and CommandKeyMask.
    return {event.key(), modifierFlagsFromQt(event.modifiers()), event.text()};
}

InputMethodInput InputMethodInput::fromQInputMethodEvent(const QInputMethodEvent &event)
{
    return {event.commitString(), event.preeditString(), event.replacementStart(), event.replacementLength()};
}

VekTextView::VekTextView(DocumentServices *document, VekObjText *textObject)
    : m_document(document), m_textObject(textObject)
{
    // The container is added once, here; the store comes and goes through setTextStorage.
    m_layout.addTextContainer(&m_container);
}

VekTextView::~VekTextView()
{
    // The shared store is detached before the member container is removed, so the layout is left
    // holding neither the box's text nor this editor's container.
    m_layout.setTextStorage(nullptr);
    m_layout.removeTextContainer(&m_container);
}

// Only the pointers change; the store, selection and typing attributes stay until setTextStorage
// resets them.
void VekTextView::updateSender(DocumentServices *document, VekObjText *textObject)
{
    m_document = document;
    m_textObject = textObject;
}

// A new store starts with the insertion point at 0; the typing attributes come from its first
// character, or stay as they were when the store is null or empty, and the layout is told either
// way.
void VekTextView::setTextStorage(TextStorage *storage)
{
    m_storage = storage;
    m_layout.setTextStorage(storage);
    m_selection = {0, 0};
    m_selectionAnchor = 0;
    m_markedText.clear();
    if (storage && storage->length() > 0)
        m_typingAttributes = storage->text().attributesAt(0);
    m_layout.setTypingAttributes(m_typingAttributes);
}

// Clamped to the text, location first: with length 10, {8, 5} becomes {8, 2} and {-3, 4} becomes
// {0, 4}.
void VekTextView::setSelectedRange(TextRange range)
{
    const int length = m_storage ? m_storage->length() : 0;
    const int start = std::clamp(range.location, 0, length);
    m_selection = {start, std::clamp(range.length, 0, length - start)};
    if (m_storage && length > 0) {
        // Typing continues in the attributes of the character before the insertion point.
        const int from = m_selection.location > 0 && m_selection.isEmpty() ? m_selection.location - 1
                                                                           : std::min(m_selection.location, length - 1);
        // Insertion point at 5 takes character 4's attributes; a selection {3, 4} takes character
        // 3's; an insertion point at the end of a 10-character text takes character 9's.
        m_typingAttributes = m_storage->text().attributesAt(from);
        // Link and anchor are dropped from the typing attributes, so text typed right after a link
        // does not join it.
        m_typingAttributes.link.reset();
        m_typingAttributes.anchor.reset();
    }
    // The box hears of every call, even when the range is unchanged.
    if (m_textObject)
        m_textObject->textViewDidChangeSelection();
}

void VekTextView::setTypingAttributes(const TextAttributes &attributes)
{
    m_typingAttributes = attributes;
    m_layout.setTypingAttributes(attributes);
}

void VekTextView::replaceCharacters(TextRange range, const AttributedString &text)
{
    if (!m_storage)
        return;
    // What the user puts in is the user's own: a "-" typed after (or over) a hyphen the
    // flow of linked boxes added must not be taken away with it.
    AttributedString typed = text;
    if (!typed.isEmpty())
        typed.modifyAttributes({0, typed.length()}, [](TextAttributes &a) { a.insertedHyphen = false; });
    // The box registers the undo, so that it outlives this editor.
    if (m_textObject)
        m_textObject->replaceCharactersUndoably(range, typed);
    else
        m_storage->replaceCharacters(range, typed);
    // The insertion point goes after the new text: replacing {4, 2} with 3 characters leaves it at
    // 7. It is set directly, not through setSelectedRange, so the typing attributes stay as they
    // were and the box hears only textDidChange.
    m_selection = {range.location + text.length(), 0};
    m_selectionAnchor = m_selection.location;
    if (m_textObject)
        m_textObject->textDidChange();
    // Typed keys coalesce into steps "Typing", keyed by the box (the shared editor serves
    // one box after another) or, for an editor with a store of its own, by this editor.
    if (UndoManager *undo = m_document ? m_document->undoManager() : nullptr; undo && m_typing)
        undo->noteTyping(m_textObject ? static_cast<const void *>(m_textObject) : this, text.string());
}

// Ends coalescing, so the next typed key opens a new undo step; called on moves, clicks, select
// all and find.
void VekTextView::breakTyping()
{
    if (UndoManager *undo = m_document ? m_document->undoManager() : nullptr)
        undo->breakCoalescing();
}

void VekTextView::raisebaselineByHalf()
{
    shiftBaselineByHalf(true);
}

void VekTextView::lowerBaselineByHalf()
{
    shiftBaselineByHalf(false);
}

// Needs a selection inside the text; the selected run is replaced by a copy with its baseline
// changed, then the same range is selected again, since the replacement left an insertion point
// after it.
void VekTextView::shiftBaselineByHalf(bool raise)
{
    if (!m_storage || m_selection.isEmpty())
        return;
    const TextRange range = intersectionRange(m_selection, {0, m_storage->length()});
    if (range.isEmpty())
        return;
    replaceCharacters(range, withBaselineByHalf(m_storage->text().substring(range), raise));
    setSelectedRange(range);
}

void VekTextView::insertText(const QString &text)
{
    // Typed text takes the typing attributes, not those of the characters it replaces.
    insertAttributedText(AttributedString(text, m_typingAttributes));
}

void VekTextView::insertAttributedText(const AttributedString &text)
{
    replaceCharacters(m_selection, text);
}

// Takes the attributes of the first selected character, or the typing attributes when the
// selection is empty or lies outside the text.
void VekTextView::replaceSelectedCharacters(const QString &text)
{
    if (!m_storage)
        return;
    const TextRange range = intersectionRange(m_selection, {0, m_storage->length()});
    const TextAttributes attributes = range.isEmpty() ? m_typingAttributes
                                                      : m_storage->text().attributesAt(range.location);
    replaceCharacters(range, AttributedString(text, attributes));
}

void VekTextView::performFindPanelAction(int action)
{
    breakTyping();
    const TextRange before = m_selection;
    TextFinder::shared().performAction(*this, action);
    const TextRange after = m_selection;
    // Continuing elsewhere needs a document, a box and the shell's setting; a change of selection
    // length returns at once.
    if (!m_document || !m_textObject || !shellServices().continueFindInOthers() || after.length != before.length)
        return;
    // Only Next, ReplaceAndFind and Previous can be stuck; other actions never continue. Example:
    // selection {40, 5}, Next lands on {12, 5} by wrapping round; 12 <= 40, so the search carries
    // on into the next box.
    const bool forward = action == FindPanelNext || action == FindPanelReplaceAndFind;
    const bool stuck = (forward && after.location <= before.location)
                       || (action == FindPanelPrevious && after.location >= before.location);
    // The document may re-target this editor at another box: nothing here is used after.
    if (stuck)
        m_document->continueFindAfter(*m_textObject, action);
}

// Removes the selection, or else the one character before the insertion point; with a surrogate
// pair at 3 and 4 and the insertion point at 5, from becomes 3 and {3, 2} goes, so the pair is
// never split.
void VekTextView::deleteBackward()
{
    if (!m_selection.isEmpty())
        replaceCharacters(m_selection, AttributedString());
    else if (m_selection.location > 0) {
        int from = m_selection.location - 1;
        if (from > 0 && m_storage->string()[from].isLowSurrogate())
            --from;
        replaceCharacters({from, m_selection.location - from}, AttributedString());
    }
}

// Removes the selection, or else the character at the insertion point; with a pair at 3 and 4, to
// moves from 4 to 5 and {3, 2} goes.
void VekTextView::deleteForward()
{
    if (!m_selection.isEmpty())
        replaceCharacters(m_selection, AttributedString());
    else if (m_storage && m_selection.location < m_storage->length()) {
        int to = m_selection.location + 1;
        if (to < m_storage->length() && m_storage->string()[to].isLowSurrogate())
            ++to;
        replaceCharacters({m_selection.location, to - m_selection.location}, AttributedString());
    }
}

void VekTextView::selectAll()
{
    breakTyping();
    // The anchor at 0 makes a following Shift-arrow extend from the text's start.
    m_selectionAnchor = 0;
    setSelectedRange({0, m_storage ? m_storage->length() : 0});
}

void VekTextView::copy()
{
    if (!m_storage || m_selection.isEmpty())
        return;
    // An injected clipboard (setClipboard) takes the place of the system one.
    TextClipboard &clipboard = m_clipboard ? *m_clipboard : TextClipboard::system();
    const AttributedString &text = m_storage->text();
    // Three forms of one selection: RTF and RTFD with the attributes, and the selected UTF-16
    // units as UTF-8 plain text.
    clipboard.setData({{RTFMimeType, RTFFromRange(text, m_selection)},
                       {RTFDMimeType, RTFDFromRange(text, m_selection)},
                       {PlainTextMimeType, text.string().mid(m_selection.location, m_selection.length).toUtf8()}});
}

void VekTextView::cut()
{
    // Copies first; without a selection nothing is copied or removed.
    copy();
    if (!m_selection.isEmpty())
        replaceCharacters(m_selection, AttributedString());
}

void VekTextView::paste()
{
    TextClipboard &clipboard = m_clipboard ? *m_clipboard : TextClipboard::system();
    // The richest form first: RTFD keeps attachments, RTF the styles, plain text only characters.
    if (const QByteArray rtfd = clipboard.data(RTFDMimeType); !rtfd.isEmpty()) {
        if (auto text = attributedStringWithRTFD(rtfd)) {
            insertAttributedText(*text);
            return;
        }
    }
    if (const QByteArray rtf = clipboard.data(RTFMimeType); !rtf.isEmpty()) {
        if (auto text = attributedStringWithRTF(rtf)) {
            insertAttributedText(*text);
            return;
        }
    }
    if (const QByteArray plain = clipboard.data(PlainTextMimeType); !plain.isEmpty())
        insertText(QString::fromUtf8(plain));
}

bool VekTextView::clickedOnLink(const QString &link, int)
{
    // Only "#" links are handled; false for others lets mouseDown move the insertion point
    // instead.
    if (!link.startsWith(u'#') || !m_document || !m_textObject)
        return false;
    const Rect target = m_document->anchorInView(link);
    // An anchor whose rectangle meets this box is selected here; otherwise the canvas scrolls to
    // it. Both paths answer true, even with no canvas or an empty target.
    if (intersectsRect(target, m_textObject->bounds())) {
        const TextRange range = m_textObject->rangeOfAnchor(link);
        if (!range.isEmpty())
            setSelectedRange(range);
        return true;
    }
    if (CanvasServices *view = m_document->vekView(); view && !target.isEmpty())
        view->scrollRectToVisible(target);
    return true;
}

Point VekTextView::toContainer(Point canvasPoint) const
{
    // Subtracts the frame origin: frame at (100, 50), point (130, 62) gives (30, 12).
    return {canvasPoint.x - frame().minX(), canvasPoint.y - frame().minY()};
}

int VekTextView::characterIndexAtPoint(Point point)
{
    return m_layout.characterIndexForInsertionAtPoint(toContainer(point), &m_container);
}

Rect VekTextView::insertionPointRect()
{
    // With a selection there is no insertion point: the zero rectangle, which drawInContext tests
    // with isEmpty.
    if (!m_selection.isEmpty())
        return Rect();
    Rect r = m_layout.insertionPointRectForCharacterIndex(m_selection.location);
    r.origin.x += frame().minX();
    r.origin.y += frame().minY();
    return r;
}

Rect VekTextView::selectionBounds()
{
    if (m_selection.isEmpty())
        return insertionPointRect();
    Rect bounds;
    // The first rectangle seeds the union, so the zero rectangle never widens it toward the
    // container's origin.
    for (const Rect &r : m_layout.selectionRectsForCharacterRange(m_selection, &m_container))
        bounds = bounds.isEmpty() ? r : unionRect(bounds, r);
    bounds.origin.x += frame().minX();
    bounds.origin.y += frame().minY();
    return bounds;
}

void VekTextView::moveInsertionPoint(int index, bool extend)
{
    breakTyping();
    const int length = m_storage ? m_storage->length() : 0;
    // The index is clamped to 0..length; without extend the anchor follows and the selection
    // collapses.
    index = std::clamp(index, 0, length);
    if (!extend)
        m_selectionAnchor = index;
    // The selection spans anchor and index on either side: anchor 10, index 6 gives {6, 4}.
    setSelectedRange({std::min(index, m_selectionAnchor), std::abs(index - m_selectionAnchor)});
}

int VekTextView::lineStart(int index)
{
    TextRange line;
    // Capped at the last character, so an insertion point at the end still finds the last line; an
    // empty store asks for 0.
    m_layout.lineFragmentRectForGlyphAtIndex(std::min(index, std::max(m_storage->length() - 1, 0)), &line);
    return line.location;
}

int VekTextView::lineEnd(int index)
{
    TextRange line;
    m_layout.lineFragmentRectForGlyphAtIndex(std::min(index, std::max(m_storage->length() - 1, 0)), &line);
    int end = line.end();
    // The line's trailing paragraph separator is left out, so End stops before the break: a line
    // {0, 6} ending in a newline gives 5.
    if (end > line.location && end <= m_storage->length() && isParagraphSeparator(m_storage->string()[end - 1]))
        --end;
    return end;
}

int VekTextView::verticalNeighbour(int index, int direction)
{
    // A zero rectangle at the origin means the index has no layout, and the insertion point stays.
    const Rect caret = m_layout.insertionPointRectForCharacterIndex(index);
    if (caret.isEmpty() && caret.origin == Point{})
        return index;
    // Probes one point above or below the insertion point's rectangle at its x; above the top
    // gives 0.
    const float y = direction < 0 ? caret.minY() - 1 : caret.maxY() + 1;
    if (y < 0)
        return 0;
    const int found = m_layout.characterIndexForInsertionAtPoint({caret.minX(), y}, &m_container);
    // Going down and landing on the same index (the last line) moves to the end of the text.
    return found == index && direction > 0 ? m_storage->length() : found;
}

bool VekTextView::keyDown(const KeyInput &key)
{
    if (!m_storage)
        return false;
    const bool extend = key.modifierFlags & ShiftKeyMask;
    const bool command = key.modifierFlags & CommandKeyMask;
    // The moving end of the selection: with anchor 10, {6, 4} gives 6 and {10, 3} gives 13.
    const int caret = m_selection.location == m_selectionAnchor ? m_selection.end() : m_selection.location;
    switch (key.key) {
    case Qt::Key_Left:
        // Left without Shift collapses a selection to its start and Right to its end; otherwise
        // the moving end steps by one, clamped later.
        moveInsertionPoint(!extend && !m_selection.isEmpty() ? m_selection.location : caret - 1, extend);
        return true;
    case Qt::Key_Right:
        moveInsertionPoint(!extend && !m_selection.isEmpty() ? m_selection.end() : caret + 1, extend);
        return true;
    case Qt::Key_Up: moveInsertionPoint(verticalNeighbour(caret, -1), extend); return true;
    case Qt::Key_Down: moveInsertionPoint(verticalNeighbour(caret, 1), extend); return true;
    case Qt::Key_Home: moveInsertionPoint(lineStart(caret), extend); return true;
    case Qt::Key_End: moveInsertionPoint(lineEnd(caret), extend); return true;
    default: break;
    }
    // Typed keys: a run of them is one undo step.
    const QScopedValueRollback<bool> typing(m_typing, true);
    switch (key.key) {
    case Qt::Key_Backspace: deleteBackward(); return true;
    case Qt::Key_Delete: deleteForward(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: insertText(QStringLiteral("\n")); return true;
    case Qt::Key_Tab: insertText(QStringLiteral("\t")); return true;
    default: break;
    }
    if (command) {
        // Command keys run with m_typing false, so a paste or cut is its own undo step.
        const QScopedValueRollback<bool> notTyping(m_typing, false);
        switch (key.key) {
        case Qt::Key_A: selectAll(); return true;
        case Qt::Key_C: copy(); return true;
        case Qt::Key_X: cut(); return true;
        case Qt::Key_V: paste(); return true;
        default: return false;
        }
    }
    // Printable text only: control characters come as the keys above.
    QString text = key.text;
    // Keys whose text is only control characters (Escape, for one) end up empty and report the key
    // unused.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    if (text.isEmpty())
        return false;
    insertText(text);
    return true;
}

void VekTextView::inputMethodEvent(const InputMethodInput &input)
{
    if (!m_storage)
        return;
    if (!input.commitString.isEmpty() || input.replacementLength > 0) {
        // A replacement counts from the insertion point, and only when nothing is selected:
        // insertion point 8, start -2, length 2 selects {6, 2}, which the commit replaces, or
        // removes when it is empty.
        if (input.replacementLength > 0 && m_selection.isEmpty()) {
            const int start = std::clamp(m_selection.location + input.replacementStart, 0, m_storage->length());
            const int end = std::clamp(start + input.replacementLength, start, m_storage->length());
            m_selection = {start, end - start};
        }
        const QScopedValueRollback<bool> typing(m_typing, true);
        insertText(input.commitString);
    }
    // The composed text is kept whatever happened above, and an empty preedit clears it;
    // drawInContext shows it.
    m_markedText = input.preeditString;
}

TextRange VekTextView::unitRangeAt(int index, int clickCount) const
{
    const QString &s = m_storage->string();
    // Words for clickCount 2 and sentences for any other.
    const auto kind = clickCount == 2 ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(kind, s);
    finder.setPosition(std::min<qsizetype>(index, s.size()));
    // A boundary inside the text starts the unit; otherwise the previous boundary does. In "hello
    // world" a double click at 2 gives {0, 5}, one at 5 gives {5, 1}; a missing boundary (-1)
    // becomes 0 or the text's end.
    const int start = finder.isAtBoundary() && index < s.size() ? index : int(finder.toPreviousBoundary());
    finder.setPosition(std::min<qsizetype>(index, s.size()));
    const int end = int(finder.toNextBoundary());
    return {std::max(start, 0), std::max(0, (end < 0 ? int(s.size()) : end) - std::max(start, 0))};
}

void VekTextView::mouseDown(Point point, unsigned modifierFlags, int clickCount)
{
    breakTyping();
    m_followedLink = false;
    if (!m_storage)
        return;
    const int index = characterIndexAtPoint(point);
    m_clickUnit = 1;
    // A multiple click selects its unit and returns before the link test, so double-clicking a
    // link selects it.
    if (clickCount >= 2 && m_storage->length() > 0) {
        m_clickUnit = clickCount;
        m_clickedUnit = unitRangeAt(index, clickCount);
        m_selectionAnchor = m_clickedUnit.location;
        setSelectedRange(m_clickedUnit);
        return;
    }
    // A click on a link follows it.
    if (!(modifierFlags & ShiftKeyMask) && index < m_storage->length()) {
        if (const auto &link = m_storage->text().attributesAt(index).link; link && clickedOnLink(*link, index)) {
            // Marks the gesture so the drag and button-up that follow leave the link's result
            // alone.
            m_followedLink = true;
            return;
        }
    }
    moveInsertionPoint(index, modifierFlags & ShiftKeyMask);
}

void VekTextView::mouseDragged(Point point)
{
    // The click followed a link: what it selected or scrolled to stays.
    if (m_followedLink)
        return;
    const int index = characterIndexAtPoint(point);
    // A single click drags from the anchor; no store also takes this path.
    if (m_clickUnit < 2 || !m_storage) {
        moveInsertionPoint(index, true);
        return;
    }
    // After a double or triple click the selection grows by whole words or sentences
    // from the one clicked, and the button going up keeps it.
    const TextRange unit = unitRangeAt(index, m_clickUnit);
    // The union of the clicked unit and the one under the pointer: word {10, 5} dragged onto {20,
    // 4} gives {10, 14}.
    const int start = std::min(unit.location, m_clickedUnit.location);
    setSelectedRange({start, std::max(unit.end(), m_clickedUnit.end()) - start});
}

void VekTextView::mouseUp(Point point)
{
    // Ends the gesture exactly as one last drag would.
    mouseDragged(point);
}

void VekTextView::drawInContext(GraphicsContext &context, float zoom)
{
    if (!m_storage)
        return;
    // Highlight first, then glyphs, then the insertion point and composed text on top; the saver
    // restores the context's state on return.
    GraphicsStateSaver saver(context);
    const Point origin = frame().origin;
    if (!m_selection.isEmpty()) {
        context.setFillColor(Color::colorWithCalibratedRed(0.7f, 0.8f, 1.0f));
        for (Rect r : m_layout.selectionRectsForCharacterRange(m_selection, &m_container)) {
            r.origin.x += origin.x;
            r.origin.y += origin.y;
            context.fillRect(r);
        }
    }
    if (m_storage->length() > 0)
        m_layout.drawGlyphsForGlyphRange({0, m_storage->length()}, origin);
    Rect caret = insertionPointRect();
    if (!caret.isEmpty()) {
        // One device pixel wide at any zoom.
        caret.size.width = zoom > 0 ? 1.0f / zoom : 1.0f;
        context.setFillColor(Color::colorWithCalibratedWhite(0));
        context.fillRect(caret);
        if (!m_markedText.isEmpty()) {
            // The composed text stands underlined at the insertion point.
            TextAttributes marked = m_typingAttributes;
            marked.underlineStyle = 1;
            // The composed text is not in the store; a temporary layout with zero padding draws it
            // from the insertion point's origin.
            LayoutManager preedit;
            TextContainer container;
            container.setLineFragmentPadding(0);
            preedit.addTextContainer(&container);
            preedit.setAttributedString(AttributedString(m_markedText, marked));
            preedit.drawGlyphsForGlyphRange({0, int(m_markedText.size())}, caret.origin);
        }
    }
}
