// The layout manager's text and containers, and its typesetting: paragraph by paragraph,
// line by line into the containers' fragments. Also the word count of a string.
#include "platform/text/layout_manager.h"
#include "platform/text/layout_manager_private.h"

#include "platform/text/paragraph_shaping.h"
#include "platform/text/text_storage.h"
#include "platform/text/unbreakable_stretches.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

LayoutManager::LayoutManager() = default;

// Removing the storage observer here means the callback that captures this never runs after
// destruction; each container's back pointer is also cleared so it does not refer to a dead
// manager.
LayoutManager::~LayoutManager()
{
    setTextStorage(nullptr);
    for (TextContainer *c : m_containers)
        c->m_layoutManager = nullptr;
}

// The observer on the old storage is removed before the pointer is replaced; m_observer 0 means
// none is registered.
void LayoutManager::setTextStorage(TextStorage *storage)
{
    if (m_storage)
        m_storage->removeObserver(m_observer);
    m_storage = storage;
    m_observer = 0;
    if (storage) {
        m_text = storage->text();
        // On every edit, the store's text is copied and the layout is marked stale; the relayout
        // waits for the next query.
        m_observer = storage->addObserver([this](const TextStorage &s, const TextEdit &) {
            m_text = s.text();
            invalidateLayout();
        });
    }
    invalidateLayout();
}

void LayoutManager::setAttributedString(const AttributedString &text)
{
    // Detaching first stops later edits of a previous store from overwriting this fixed copy.
    setTextStorage(nullptr);
    m_text = text;
    invalidateLayout();
}

void LayoutManager::addTextContainer(TextContainer *container)
{
    // A container belongs to one manager at a time, so it is first taken from any other manager.
    if (container->m_layoutManager)
        container->m_layoutManager->removeTextContainer(container);
    container->m_layoutManager = this;
    m_containers.push_back(container);
    invalidateLayout();
}

void LayoutManager::removeTextContainer(TextContainer *container)
{
    auto it = std::find(m_containers.begin(), m_containers.end(), container);
    // Removing a container that is not in the list does nothing.
    if (it == m_containers.end())
        return;
    container->m_layoutManager = nullptr;
    m_containers.erase(it);
    invalidateLayout();
}

void LayoutManager::setHyphenationFactor(float factor)
{
    // The factor is held between 0 and 1, so for example 1.5 becomes 1.
    m_hyphenationFactor = std::clamp(factor, 0.0f, 1.0f);
    invalidateLayout();
}

void LayoutManager::setTypingAttributes(const TextAttributes &attributes)
{
    m_typingAttributes = attributes;
    // Only an empty text's layout, its extra line fragment, depends on the typing attributes, so a
    // non-empty text keeps its layout.
    if (m_text.isEmpty())
        invalidateLayout();
}

void LayoutManager::invalidateLayout()
{
    m_valid = false;
}

void LayoutManager::ensureLayout()
{
    if (!m_valid)
        layout();
}

// m_valid is set first, so the queries used during layout do not start another layout. Paragraphs
// are split first: for "ab\ncd\n", the ranges are {0,3} and {3,3}, each with textLength 2, plus an
// empty {6,0} that takes the style of the last character.
void LayoutManager::layout()
{
    m_valid = true;
    m_paragraphs.clear();
    m_fragments.clear();
    // m_firstUnlaid stays 0 unless every paragraph fits or layoutParagraph records where the
    // containers ran out.
    m_firstUnlaid = 0;
    const QString &s = m_text.string();
    // Paragraphs; a text ending with a separator gets an empty last paragraph.
    int pos = 0;
    while (pos < m_text.length()) {
        auto p = std::make_unique<Paragraph>();
        p->range = m_text.paragraphRange({pos, 0});
        int len = p->range.length;
        // Trailing separators are kept in the range but not counted in textLength, so they are not
        // laid out as text.
        while (len > 0 && isParagraphSeparator(s[p->range.location + len - 1]))
            --len;
        p->textLength = len;
        p->style = m_text.attributesAt(p->range.location).paragraphStyle.value_or(ParagraphStyle{});
        m_paragraphs.push_back(std::move(p));
        pos = m_paragraphs.back()->range.end();
    }
    if (!m_text.isEmpty() && isParagraphSeparator(s.back())) {
        auto p = std::make_unique<Paragraph>();
        p->range = {m_text.length(), 0};
        p->style = m_text.attributesAt(m_text.length() - 1).paragraphStyle.value_or(ParagraphStyle{});
        m_paragraphs.push_back(std::move(p));
    }
    m_extraLineFragment = LineFragment{};
    if (m_text.isEmpty()) {
        // An empty text has no fragments, only the extra fragment for the insertion point.
        layoutExtraLineFragment();
        return;
    }
    // The container index and y are passed by reference, so each paragraph continues where the
    // previous one stopped.
    int container = 0;
    float y = 0;
    for (int i = 0; i < int(m_paragraphs.size()); ++i) {
        // A false return stops the layout: later paragraphs get no lines, and m_firstUnlaid holds
        // the value layoutParagraph set.
        if (!layoutParagraph(i, container, y))
            return;
    }
    m_firstUnlaid = m_text.length();
}

// An empty text still has a line for the insertion point: the first container's first
// fragment, as high as a line in the typing attributes.
void LayoutManager::layoutExtraLineFragment()
{
    // Without containers the extra fragment keeps its empty rectangle, and
    // insertionPointRectForCharacterIndex then answers the zero rectangle.
    if (m_containers.empty())
        return;
    const ParagraphStyle style = m_typingAttributes.paragraphStyle.value_or(ParagraphStyle{});
    // One space in the typing attributes supplies the metrics for the line's height.
    AttributedString sample(QStringLiteral(" "), m_typingAttributes);
    const LineMetrics m = metricsOf(sample, {0, 1});
    const float height = lineHeight(m, style) + style.lineSpacing;
    TextContainer *c = m_containers.front();
    Rect rest;
    const Rect frag = c->lineFragmentRectForProposedRect(Rect(0, 0, c->containerSize().width, height),
                                                         LineSweepDirection::Right, LineMovementDirection::MovesDown,
                                                         &rest);
    if (frag.isEmpty())
        return;
    m_extraLineFragment.rect = Rect(frag.origin, {frag.width(), std::max(frag.height(), height)});
    // The used rectangle is two paddings wide, clamped to the fragment width, as if it held an
    // empty line.
    m_extraLineFragment.usedRect = Rect(frag.origin, {std::min(2 * c->lineFragmentPadding(), frag.width()), height});
    // For example, with a line height of 14, a descent of 3 and a leading of 1, the baseline sits
    // 10 below the fragment's top.
    m_extraLineFragment.baseline = frag.minY() + lineHeight(m, style) - m.descent - m.leading;
    m_extraLineFragment.characters = {0, 0};
    // Line -1 marks that this fragment has no QTextLayout line.
    m_extraLineFragment.line = -1;
}

// Lays out one paragraph from y in container; false when the containers are full.
bool LayoutManager::layoutParagraph(int index, int &container, float &y)
{
    Paragraph &p = *m_paragraphs[index];
    const ParagraphStyle &style = p.style;
    // These are set before any container is asked for a fragment, so the container can read
    // currentParagraphRange and currentParagraphStyle.
    m_currentParagraph = p.range;
    m_currentStyle = style;
    AttributedString &text = m_text;
    p.layout = makeLayout(text, p.range, p.textLength, style);
    QTextLayout &layout = *p.layout;
    const QString &s = layout.text();
    // A paragraph factor above 0 overrides the manager's factor.
    float factor = style.hyphenationFactor > 0 ? style.hyphenationFactor : m_hyphenationFactor;

    layout.beginLayout();
    Rect remaining;
    bool firstLine = true;
    int lineIndex = 0;
    float lineTop = y;
    const bool hasTabs = s.contains(u'\t');
    const UnbreakableStretches stretches(s);
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The break mode of each new line depends on whether an unbreakable stretch begins at the
        // line's start.
        setBreaksAnywhere(layout, stretches.beginsAt(line.textStart()));
        // This check only succeeds with no containers at all, since later overflow returns at the
        // check further below; the unlaid text then starts at 0.
        if (container >= int(m_containers.size())) {
            layout.endLayout();
            m_firstUnlaid = p.range.location + line.textStart();
            return false;
        }
        int start = line.textStart();
        // Before the line's text is known, the metrics at its start give a first estimate of the
        // height to propose.
        LineMetrics estimate = metricsOf(text, {p.range.location + start, 0});
        // Spacing before a paragraph applies to its first line only, and never to the first
        // paragraph.
        float before = firstLine && index > 0 ? style.paragraphSpacingBefore : 0;
        float height = before + lineHeight(estimate, style) + style.lineSpacing;
        bool placed = false;
        // Each turn either places the line, moves it below a fragment, or moves it to the next
        // container.
        while (!placed) {
            TextContainer *c = m_containers[container];
            bool newLine = remaining.isEmpty();
            // A new row spans the whole container width at lineTop; otherwise the line is proposed
            // in the rectangle the container left beside the previous fragment.
            Rect proposed = newLine ? Rect(0, lineTop, c->containerSize().width, height)
                                    : Rect(remaining.origin, {remaining.width(), height});
            Rect rest;
            Rect frag;
            float lineH = 0, after = 0;
            LineMetrics m;
            bool hyphenated = false;
            // The line is set into the returned width and measured; if it needs more height than
            // was proposed, a taller rectangle is proposed, because the container may return a
            // different fragment. After 4 attempts the last fragment is kept, and fragHeight then
            // covers the real height.
            for (int attempt = 0; attempt < 4; ++attempt) {
                frag = c->lineFragmentRectForProposedRect(proposed, LineSweepDirection::Right,
                                                          LineMovementDirection::MovesDown, &rest);
                if (frag.isEmpty())
                    break;
                float pad = c->lineFragmentPadding();
                float indent = newLine ? (firstLine ? style.firstLineHeadIndent : style.headIndent) : 0;
                float left = frag.minX() + pad + indent;
                float right = frag.maxX() - pad;
                // A positive tail indent is a position from the left; zero or a negative value is
                // an offset from the right. For example, with frag 0–300 and pad 5, right is 295:
                // a tail indent of -20 gives 275, and 200 gives 200.
                if (style.tailIndent > 0)
                    right = std::min(right, style.tailIndent);
                else
                    right += style.tailIndent;
                float width = std::max(right - left, 0.0f);
                line.setPosition(QPointF(left, 0));
                if (hasTabs)
                    applyTabs(layout, style, left - frag.minX(), width);
                line.setLineWidth(width);
                hyphenated = false;
                int end = line.textStart() + line.textLength();
                // Hyphenation is tried only for a line that does not end the paragraph and is
                // underfilled: natural width 150 in width 300 gives 0.5, which is below a factor
                // of 0.7.
                if (factor > 0 && width > 0 && end < s.size() && line.naturalTextWidth() / width < factor)
                    hyphenated = hyphenate(line, s, width, fontOf(text.attributesAt(p.range.location + end)));
                m = metricsOf(text, {p.range.location + line.textStart(), line.textLength()});
                bool last = line.textStart() + line.textLength() >= s.size();
                after = last ? style.paragraphSpacing : 0;
                lineH = lineHeight(m, style);
                float needed = before + lineH + style.lineSpacing + after;
                // The 0.001 margin absorbs float rounding, so an exact fit is not proposed again.
                if (needed <= proposed.height() + 0.001f)
                    break;
                proposed.size.height = needed;
            }
            if (frag.isEmpty()) {
                // An empty answer beside an earlier fragment moves the line below that row; an
                // empty answer on a new row moves it to the top of the next container.
                if (!newLine) {
                    // No room beside the earlier fragment: the line goes on below it.
                    remaining = Rect();
                    lineTop += height;
                    continue;
                }
                ++container;
                lineTop = 0;
                remaining = Rect();
                // When the last container is full, the text from this line's start stays unlaid.
                if (container >= int(m_containers.size())) {
                    layout.endLayout();
                    m_firstUnlaid = p.range.location + start;
                    return false;
                }
                continue;
            }
            // The fragment is at least as high as the proposed rectangle.
            float fragHeight = std::max(proposed.height(), before + lineH + style.lineSpacing + after);
            float baseline = frag.minY() + before + lineH - m.descent - m.leading;
            // A QTextLine is positioned by its top, so subtracting the ascent puts its baseline on
            // the computed baseline.
            line.setPosition(QPointF(line.position().x(), baseline - line.ascent()));
            LineFragment f;
            f.container = container;
            f.rect = Rect(frag.minX(), frag.minY(), frag.width(), fragHeight);
            float pad = c->lineFragmentPadding();
            // The hyphen's width is added when hyphenated; lines of a justified paragraph other
            // than the last are stretched, so they use the full line width.
            float textWidth = float(line.naturalTextWidth())
                              + (hyphenated
                                     ? hyphenWidth(fontOf(text.attributesAt(p.range.location + line.textStart())))
                                     : 0);
            float usedLeft = float(line.cursorToX(line.textStart())) - pad;
            if (style.alignment == TextAlignment::Justified && line.textStart() + line.textLength() < s.size())
                textWidth = float(line.width());
            // The used rectangle starts at the leftmost of the text's start or the line's x, minus
            // padding, never left of the fragment, and is no wider than the fragment.
            f.usedRect = Rect(std::max(frag.minX(), std::min(usedLeft, float(line.x()) - pad)), frag.minY(),
                              std::min(textWidth + 2 * pad, frag.width()), fragHeight);
            f.baseline = baseline;
            int startChar = p.range.location + line.textStart();
            int endChar = p.range.location + line.textStart() + line.textLength();
            // A paragraph's last line extends to the paragraph's end, so its fragment includes the
            // separator.
            if (line.textStart() + line.textLength() >= s.size())
                endChar = p.range.end();
            f.characters = {startChar, endChar - startChar};
            f.hyphenated = hyphenated;
            f.paragraph = index;
            f.line = lineIndex;
            m_fragments.push_back(f);
            placed = true;
            firstLine = false;
            // If the container left room beside this fragment, the next line goes there at the
            // same height; otherwise it starts below this fragment.
            if (!rest.isEmpty() && rest.width() > 0) {
                remaining = rest;
                height = fragHeight;
            } else {
                remaining = Rect();
                lineTop = frag.minY() + fragHeight;
            }
        }
        ++lineIndex;
    }
    layout.endLayout();
    // The line after a fragment that left a remaining rectangle starts below it.
    if (!remaining.isEmpty() && !m_fragments.empty())
        lineTop = m_fragments.back().rect.maxY();
    y = lineTop;
    return true;
}

// Counts segments between consecutive word boundaries that hold a letter or digit: "Hi, you!"
// splits into "Hi", ",", " ", "you" and "!", which gives 2. An empty text gives 0.
int wordCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int count = 0;
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        qsizetype end = finder.position();
        for (qsizetype i = start; i < end; ++i) {
            if (text[i].isLetterOrNumber()) {
                ++count;
                break;
            }
        }
        start = end;
    }
    return count;
}
