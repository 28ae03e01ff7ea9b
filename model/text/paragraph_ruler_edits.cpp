// The text ruler's paragraph edits on an edited text box.
#include "model/text/paragraph_ruler_edits.h"

#include "model/text/vek_text_view.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/undo_manager.h"
#include "platform/text/text_storage.h"

#include <algorithm>

namespace {

// Keeps the stops sorted by location with at most one stop per location. Any stop at the new
// location is removed first, then the new stop is inserted before the first stop lying further
// right. Example: stops at 36, 72, 108 plus a new one at 72 leave 36, new 72, 108.
void insertTab(QList<TextTab> &tabs, const TextTab &tab)
{
    tabs.removeIf([&](const TextTab &t) { return t.location == tab.location; });
    const auto at = std::find_if(tabs.begin(), tabs.end(), [&](const TextTab &t) { return t.location > tab.location; });
    tabs.insert(at, tab);
}

// The paragraphs the selection touches; empty when it lies in an empty last paragraph.
TextRange touchedParagraphs(const VekTextView &editor)
{
    const TextStorage *storage = editor.textStorage();
    if (!storage || storage->length() == 0)
        return {};
    // The selection is clipped to the text, so a range running past the end never reaches
    // paragraphRange().
    const TextRange selection = intersectionRange(editor.selectedRange(), {0, storage->length()});
    return storage->text().paragraphRange(selection);
}

}   // namespace

void applyParagraphEdit(ParagraphStyle &style, const ParagraphEdit &edit)
{
    switch (edit.kind) {
    case ParagraphEdit::Kind::Alignment: style.alignment = edit.alignment; break;
    case ParagraphEdit::Kind::AddTab: insertTab(style.tabStops, edit.tab); break;
    // removeOne() matches the whole tab, so a paragraph without exactly this stop is left
    // unchanged. The stop keeps its type and takes `value` as its new location.
    case ParagraphEdit::Kind::MoveTab:
        if (style.tabStops.removeOne(edit.tab))
            insertTab(style.tabStops, TextTab{edit.tab.type, edit.value});
        break;
    case ParagraphEdit::Kind::RemoveTab: style.tabStops.removeOne(edit.tab); break;
    // Head indents are clamped at zero. The tail indent is stored as given.
    case ParagraphEdit::Kind::FirstLineIndent: style.firstLineHeadIndent = std::max(edit.value, 0.0f); break;
    case ParagraphEdit::Kind::HeadIndent: style.headIndent = std::max(edit.value, 0.0f); break;
    case ParagraphEdit::Kind::TailIndent: style.tailIndent = edit.value; break;
    case ParagraphEdit::Kind::LineHeight:
        // A multiple of exactly 1 is stored as 0 (natural), and negative values become 0. The
        // other spacing fields are cleared, so simpleLineHeightMultiple() reads the value back
        // rather than giving none.
        style.lineHeightMultiple = edit.value == 1.0f ? 0 : std::max(edit.value, 0.0f);
        style.lineSpacing = 0;
        style.minimumLineHeight = 0;
        style.maximumLineHeight = 0;
        break;
    }
}

ParagraphStyle rulerParagraphStyle(const VekTextView &editor)
{
    const TextRange paragraphs = touchedParagraphs(editor);
    // With no touched paragraph the ruler shows what the next typed character will get. Otherwise
    // it shows the style at the start of the first touched paragraph.
    const TextAttributes &attributes = paragraphs.isEmpty()
                                           ? editor.typingAttributes()
                                           : editor.textStorage()->text().attributesAt(paragraphs.location);
    return attributes.paragraphStyle.value_or(ParagraphStyle{});
}

std::optional<float> simpleLineHeightMultiple(const ParagraphStyle &style)
{
    // Any other spacing set means the style cannot be shown as a plain multiple.
    if (style.lineSpacing != 0 || style.minimumLineHeight != 0 || style.maximumLineHeight != 0)
        return std::nullopt;
    // A stored 0 (natural) reads back as 1.0, matching how LineHeight stores a multiple of 1.
    return style.lineHeightMultiple > 0 ? style.lineHeightMultiple : 1.0f;
}

bool applyParagraphEditInEditor(VekObjText &box, VekTextView &editor, const ParagraphEdit &edit)
{
    TextStorage *storage = editor.textStorage();
    if (!storage)
        return false;
    // Each run keeps the rest of its own paragraph style; only the edited part changes.
    const auto change = [&edit](TextAttributes &a) {
        ParagraphStyle style = a.paragraphStyle.value_or(ParagraphStyle{});
        applyParagraphEdit(style, edit);
        a.paragraphStyle = style;
    };
    const TextRange paragraphs = touchedParagraphs(editor);
    if (paragraphs.isEmpty()) {
        // Nothing to restyle yet: what is typed next takes the style.
        TextAttributes typing = editor.typingAttributes();
        change(typing);
        editor.setTypingAttributes(typing);
        // This returns false even though the typing attributes changed, because the stored text
        // did not.
        return false;
    }
    // The whole text is copied so the result can be compared. An edit that changes nothing
    // (removing a stop no paragraph has, say) returns false, names no undo step and calls no
    // textDidChange().
    const AttributedString before = storage->text();
    box.restyleRange(paragraphs, change);
    if (storage->text() == before)
        return false;
    // The undo step is named only once a change is known to have happened.
    if (UndoManager *undo = box.undoManager())
        undo->setActionName(undoActionName(edit.kind));
    // Wider indents may need a taller box (which flows a chain on).
    box.textDidChange();
    return true;
}

QString undoActionName(ParagraphEdit::Kind kind)
{
    // Every Kind is given a name, and the three indent kinds share one. The name is passed through
    // localizedString().
    const char *name = "";
    switch (kind) {
    case ParagraphEdit::Kind::Alignment: name = "Set Alignment"; break;
    case ParagraphEdit::Kind::AddTab: name = "Add Tab Stop"; break;
    case ParagraphEdit::Kind::MoveTab: name = "Move Tab Stop"; break;
    case ParagraphEdit::Kind::RemoveTab: name = "Remove Tab Stop"; break;
    case ParagraphEdit::Kind::FirstLineIndent:
    case ParagraphEdit::Kind::HeadIndent:
    case ParagraphEdit::Kind::TailIndent: name = "Set Indent"; break;
    case ParagraphEdit::Kind::LineHeight: name = "Set Line Spacing"; break;
    }
    return localizedString(QString::fromLatin1(name));
}
