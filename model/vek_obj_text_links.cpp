// Linked text boxes: the text of a chain flows through its boxes in order, each box holding
// what fits into it and the last one the rest. A change of a box's room or text flows the
// chain again from the box before it (which may take text back) until the boxes behind
// begin as they did, so that the chain always reads as if flowed from its first box.
//
// Every box whose text a flow replaces registers the replacement with the undo manager, in
// the step of the change that caused the flow; undo and redo replay those replacements and
// therefore never flow themselves.
//
// The box break (BoxBreakCharacter, platform/text/attributed_string.h) ends a box's share of
// the chain here (boxEnd). Elsewhere: typed by "Insert Box Break"
// (canvas/ui/text_menu_commands.cpp), flowed on at once while typing
// (vek_obj_text_editing.cpp), read and written as \column, \page or \sect
// (platform/text/rtf_*), a line break in text export (export/text_export.cpp), a paragraph
// end to the layout (isParagraphSeparator) and a reason to flow on placing text
// (canvas/text_placement.cpp).
#include "model/services/document_services.h"
#include "model/text/chain_text.h"
#include "model/text/vek_text_view.h"
#include "model/vek_obj_text.h"
#include "model/vek_obj_text_layout.h"
#include "platform/foundation/undo_manager.h"
#include "platform/text/hyphenator.h"
#include "toolkit/text_extensions.h"

#include <cmath>

namespace {

// The shortest word that may be hyphenated at a box boundary.
constexpr int MinHyphenatedWord = 5;
// The first slice of the chain's text laid out to find what fits into a box.
constexpr int FirstSlice = 4096;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'\'' || c == QChar(0x2019);
}

// The text without the hyphen an earlier flow added at its end; a "-" the user typed stays.
int lengthWithoutAddedHyphen(const AttributedString &text)
{
    const int last = text.length() - 1;
    return last >= 0 && text.string().back() == u'-' && text.attributesAt(last).insertedHyphen ? last : text.length();
}

struct BoxEnd {
    int end = 0;           // where the box's part of the chain's text ends
    bool hyphen = false;   // the box shows a hyphen after it
};

bool isBoxBreak(QChar c)
{
    return c == BoxBreakCharacter;
}

// Where a box into which `fit` characters from `start` fit ends. A box break among them,
// or right after them, ends it right after the break. A word cut in two there moves on whole, or is hyphenated
// when it is long enough and has a break point; a word that begins the box and does not
// fit keeps the part that fits, so that the box shows something and the chain moves on.
BoxEnd boxEnd(const ChainText &text, int start, int fit)
{
    const int cut = start + fit;
    if (const int boxBreak = text.find(start, cut, isBoxBreak); boxBreak < cut)
        return {boxBreak + 1};
    // A break just after what fits (on an empty line of its own) still ends this box: at the
    // top of the next it would leave that box empty.
    if (fit > 0 && cut < text.length() && isBoxBreak(text.at(cut)))
        return {cut + 1};
    if (fit <= 0 || cut >= text.length() || !isWordCharacter(text.at(cut - 1)) || !isWordCharacter(text.at(cut)))
        return {cut};
    int wordStart = cut;
    while (wordStart > start && isWordCharacter(text.at(wordStart - 1)))
        --wordStart;
    const int kept = cut - wordStart;
    if (kept >= MinHyphenatedWord) {
        const int wordEnd = text.find(cut, text.length(), [](QChar c) { return !isWordCharacter(c); });
        int best = -1;
        for (int p : hyphenationPoints(text.slice(wordStart, wordEnd).string())) {
            if (p > 0 && p < kept - 2)
                best = p;
        }
        if (best > 0)
            return {wordStart + best, true};
    }
    return {wordStart > start ? wordStart : cut};
}

AttributedString withAddedHyphen(const AttributedString &text)
{
    AttributedString hyphenated = addHyphen(text);
    hyphenated.modifyAttributes({hyphenated.length() - 1, 1}, [](TextAttributes &a) { a.insertedHyphen = true; });
    return hyphenated;
}

}   // namespace

std::shared_ptr<VekObjText> VekObjText::connectedTextObject() const
{
    return m_grpWithNxt ? nextTextObjectInOrder() : nullptr;
}

std::shared_ptr<VekObjText> VekObjText::nextTextObjectInOrder() const
{
    if (!m_document)
        return nullptr;
    const auto &objects = m_document->objects();
    auto it = std::find_if(objects.begin(), objects.end(), [&](const auto &o) { return o.get() == this; });
    if (it == objects.end())
        return nullptr;
    for (++it; it != objects.end(); ++it) {
        if (auto text = std::dynamic_pointer_cast<VekObjText>(*it))
            return text;
    }
    return nullptr;
}

bool VekObjText::holdsText() const
{
    const QString &text = m_contents.string();
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

std::shared_ptr<VekObjText> VekObjText::preceedingConnectedTextObject() const
{
    if (!m_document)
        return nullptr;
    const auto &objects = m_document->objects();
    auto it = std::find_if(objects.begin(), objects.end(), [&](const auto &o) { return o.get() == this; });
    while (it != objects.begin() && it != objects.end()) {
        --it;
        if (auto text = std::dynamic_pointer_cast<VekObjText>(*it))
            return text->groupWithNext() ? text : nullptr;
    }
    return nullptr;
}

std::vector<std::shared_ptr<VekObjText>> VekObjText::chainToFlow(bool fromPredecessor) const
{
    std::vector<std::shared_ptr<VekObjText>> chain;
    if (!m_document)
        return chain;
    const auto &objects = m_document->objects();
    const auto self = std::find_if(objects.begin(), objects.end(), [&](const auto &o) { return o.get() == this; });
    if (self == objects.end())
        return chain;
    auto from = self;
    for (auto it = self; fromPredecessor && it != objects.begin();) {
        --it;
        if (auto text = std::dynamic_pointer_cast<VekObjText>(*it)) {
            if (text->groupWithNext())
                from = it;
            break;
        }
    }
    for (auto it = from; it != objects.end(); ++it) {
        auto text = std::dynamic_pointer_cast<VekObjText>(*it);
        if (!text)
            continue;
        chain.push_back(text);
        if (!text->groupWithNext())
            break;
    }
    return chain;
}

int VekObjText::charactersThatFit(const ChainText &text, int start, int expected)
{
    // A box holds a small part of a long chain's text, so it is given growing slices until it
    // fills before a slice ends. The lines of a paragraph never depend on the paragraphs
    // after it, so a count within whole paragraphs is the one the whole text gives. A slice
    // that ends inside a paragraph (at a space, or inside a long word) may break its last line
    // differently, so its count holds only when at least half of the slice is left over.
    for (int size = std::max(FirstSlice, 2 * expected + 1024);; size *= 2) {
        const int want = start + size;
        int end = text.length();
        bool wholeParagraphs = true;
        // The box ends at a box break at the latest: what follows it is never laid out here,
        // so that a text of many short parts costs a layout of each part, not of a slice.
        const int boxBreak = text.find(start, std::min(want, end), isBoxBreak);
        const bool endsAtBreak = boxBreak < std::min(want, end);
        if (endsAtBreak) {
            end = boxBreak + 1;
        } else if (want < end) {
            const int separator = text.find(want, want + size, isParagraphSeparator);
            if (separator < text.length() && separator < want + size) {
                end = separator + 1;
                if (text.at(separator) == u'\r' && end < text.length() && text.at(end) == u'\n')
                    ++end;
            } else {
                // A paragraph without a space for as long as the slice (a run of digits) is
                // cut inside its word: laying out the rest of it for every box would cost the
                // whole paragraph again for each.
                const int limit = std::min(want + size, text.length());
                end = text.find(want, limit, [](QChar c) { return c.isSpace(); });
                if (end == limit && limit < text.length())
                    end = want;
                wholeParagraphs = end == text.length();
            }
        }
        int fit = 0;
        {
            TextBoxLayout layout(*this, text.slice(start, end), m_bounds.size);
            fit = layout.charactersThatFit();
        }
        const int laid = end - start;
        if (endsAtBreak || end == text.length() || (wholeParagraphs && fit < laid) || fit <= laid / 2)
            return fit;
        size = std::max(size, laid);
    }
}

void VekObjText::takeFlowedText(const AttributedString &text)
{
    if (text == m_contents.text())
        return;
    const std::optional<TextRange> selection = m_editor ? std::optional(m_editor->selectedRange()) : std::nullopt;
    setContents(text);
    if (selection) {
        const int start = std::min(selection->location, text.length());
        m_editor->setSelectedRange({start, std::min(selection->length, text.length() - start)});
    }
}

bool VekObjText::fitsItsText()
{
    return m_contents.length() > 0
           && std::abs(requiredSize(m_bounds.width(), m_bounds.origin).height - m_bounds.height()) < 0.5f;
}

bool VekObjText::showsAllItsText()
{
    if (m_contents.length() == 0)
        return true;
    TextBoxLayout layout(*this, m_contents.text(), m_bounds.size);
    return layout.charactersThatFit() >= m_contents.length();
}

void VekObjText::reflow(bool takeBack)
{
    if (m_isLoadingPropertyList)
        return;
    if (UndoManager *undo = undoManager(); undo && (undo->isUndoing() || undo->isRedoing()))
        return;
    // While this box is edited the box before leaves its text alone, so that the text under
    // the insertion point stays in place; it takes text back when editing ends.
    const auto chain = chainToFlow(!m_editor);
    if (chain.size() < 2)
        return;
    std::vector<ChainText::Piece> pieces;
    pieces.reserve(chain.size());
    for (const auto &box : chain)
        pieces.push_back({box->contents().text(), lengthWithoutAddedHyphen(box->contents().text())});
    const ChainText text(std::move(pieces));
    // The boxes from this one on may change where they end; the one before only takes back.
    const size_t changed = chain.front().get() == this ? 0 : 1;
    int start = 0;
    int previousFit = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        VekObjText &box = *chain[i];
        if (i + 1 == chain.size()) {
            // A last box fitted to its text fits the text that flows into it, as typing in it
            // would fit it; one the user sized keeps its size.
            const bool fitted = !box.m_editor && box.fitsItsText();
            box.takeFlowedText(text.slice(start, text.length()));
            if (fitted && !box.showsAllItsText())
                box.setToNaturalSize();
            break;
        }
        BoxEnd end = boxEnd(text, start, box.charactersThatFit(text, start, previousFit));
        if (!takeBack && end.end > text.pieceStart(int(i) + 1))
            end = {text.pieceStart(int(i) + 1)};
        const AttributedString kept = text.slice(start, end.end);
        box.takeFlowedText(end.hyphen ? withAddedHyphen(kept) : kept);
        previousFit = end.end - start;
        start = end.end;
        // The boxes behind begin as they did, with the room they had: they stay as they are.
        if (i >= changed && start == text.pieceStart(int(i) + 1))
            break;
    }
}

int VekObjText::takeTextFrom(const AttributedString &text, int start)
{
    const ChainText whole({{text, text.length()}});
    const BoxEnd end = boxEnd(whole, start, charactersThatFit(whole, start, 0));
    const AttributedString kept = whole.slice(start, end.end);
    setContents(end.hyphen ? withAddedHyphen(kept) : kept);
    return end.end;
}

void VekObjText::controlConnection()
{
    reflow();
}

void VekObjText::linkWithNextFlowingOn(bool joinText)
{
    // The texts flow as one from now on; the box break keeps the next box's own text from
    // being pulled up into this box when this one gets room to spare.
    const auto next = nextTextObjectInOrder();
    const AttributedString &own = m_contents.text();
    if (joinText && next && !(own.length() > 0 && own.string().back() == BoxBreakCharacter)) {
        AttributedString apart = own;
        const TextAttributes &attributes = own.length() > 0 ? own.attributesAt(own.length() - 1)
                                                            : next->contents().text().attributesAt(0);
        apart.append(AttributedString(QString(QChar(BoxBreakCharacter)), attributes));
        setContents(apart);
    }
    VekObject::setGroupWithNext(true);
    reflow(false);
}
