// What a laid-out text answers: its fragments, which characters each container holds,
// where glyphs stand and which glyph a character is.
#include "platform/text/layout_manager.h"
#include "platform/text/layout_manager_private.h"

#include "platform/text/font_registry.h"
#include "platform/text/paragraph_shaping.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

const std::vector<LineFragment> &LayoutManager::lineFragments()
{
    // Every query that reads m_fragments lays the text out first; paragraphLayout and
    // paragraphStart below do not, and see the paragraphs as they stand.
    ensureLayout();
    return m_fragments;
}

int LayoutManager::firstUnlaidCharacterIndex()
{
    ensureLayout();
    return m_firstUnlaid;
}

// Out-of-range indices give null here and 0 from paragraphStart rather than failing, so callers
// may pass any index.
const QTextLayout *LayoutManager::paragraphLayout(int paragraph) const
{
    return paragraph >= 0 && paragraph < int(m_paragraphs.size()) ? m_paragraphs[paragraph]->layout.get() : nullptr;
}

int LayoutManager::paragraphStart(int paragraph) const
{
    return paragraph >= 0 && paragraph < int(m_paragraphs.size()) ? m_paragraphs[paragraph]->range.location : 0;
}

int LayoutManager::fragmentIndexForCharacter(int index)
{
    ensureLayout();
    // This needs m_fragments sorted by start. upper_bound finds the first fragment starting after
    // index, so the one before it is the last starting at or before it. For example, with
    // fragments at 0 (10 characters) and 10 (5 characters), index 12 gives end(), so k is 1, and
    // 12 lies in [10, 15).
    auto it = std::upper_bound(m_fragments.begin(), m_fragments.end(), index,
                               [](int i, const LineFragment &f) { return i < f.characters.location; });
    // An index before the first fragment's start belongs to no fragment.
    if (it == m_fragments.begin())
        return -1;
    int k = int(it - m_fragments.begin()) - 1;
    const LineFragment &f = m_fragments[k];
    // An empty fragment, such as an empty line, matches only its own location. An index in a gap
    // after the found fragment, or past the last one, gives -1.
    if (f.characters.contains(index) || (f.characters.isEmpty() && f.characters.location == index))
        return k;
    return -1;
}

TextRange LayoutManager::glyphRangeForTextContainer(const TextContainer *container)
{
    ensureLayout();
    // start comes from the container's first fragment and end from its last, so the range spans
    // any characters between them. A container with no fragments gives {0, 0}.
    int start = -1, end = -1;
    for (const LineFragment &f : m_fragments) {
        if (m_containers[f.container] != container)
            continue;
        if (start < 0)
            start = f.characters.location;
        end = f.characters.end();
    }
    return start < 0 ? TextRange{0, 0} : TextRange{start, end - start};
}

Rect LayoutManager::usedRectForTextContainer(const TextContainer *container)
{
    ensureLayout();
    Rect used;
    bool any = false;
    for (const LineFragment &f : m_fragments) {
        if (m_containers[f.container] != container)
            continue;
        // Fragments of empty lines have no width but still take height.
        Rect r = f.usedRect;
        if (r.width() <= 0)
            r.size.width = 0.001f;
        // The first fragment starts the union instead of being joined to a default Rect. A
        // container with no fragments returns that default Rect.
        used = any ? unionRect(used, r) : r;
        any = true;
    }
    return used;
}

Rect LayoutManager::boundingRectForGlyphRange(TextRange range, const TextContainer *container)
{
    ensureLayout();
    Rect result;
    bool any = false;
    for (const LineFragment &f : m_fragments) {
        if (m_containers[f.container] != container)
            continue;
        // Only the part of the range inside this fragment is measured; its x extent comes from the
        // fragment's QTextLine, and the rectangle spans the fragment's full height.
        TextRange part = intersectionRange(range, f.characters);
        if (part.isEmpty())
            continue;
        QTextLine line = m_paragraphs[f.paragraph]->layout->lineAt(f.line);
        int base = m_paragraphs[f.paragraph]->range.location;
        int lineEnd = line.textStart() + line.textLength();
        // Document indices become paragraph offsets, clamped to the end of the line's text,
        // because a fragment's characters can reach past it, for instance over the paragraph
        // separator.
        int a = std::min(part.location - base, lineEnd);
        int b = std::min(part.end() - base, lineEnd);
        float x1 = float(line.cursorToX(a));
        float x2 = float(line.cursorToX(b));
        // When the range runs past the text of a hyphenated line, the hyphen drawn there is
        // included, measured in the font of the range's last character.
        if (part.end() > base + lineEnd && f.hyphenated)
            x2 += hyphenWidth(fontOf(m_text.attributesAt(part.end() - 1)));
        // min and abs keep the width positive when cursorToX(b) lies left of cursorToX(a), as on
        // right-to-left lines.
        Rect r(std::min(x1, x2), f.rect.minY(), std::abs(x2 - x1), f.rect.height());
        if (r.width() <= 0)
            r.size.width = 0;
        result = any ? Rect(std::min(result.minX(), r.minX()), std::min(result.minY(), r.minY()),
                            std::max(result.maxX(), r.maxX()) - std::min(result.minX(), r.minX()),
                            std::max(result.maxY(), r.maxY()) - std::min(result.minY(), r.minY()))
                     : r;
        any = true;
    }
    return result;
}

Rect LayoutManager::lineFragmentRectForGlyphAtIndex(int index, TextRange *effectiveRange)
{
    int k = fragmentIndexForCharacter(index);
    if (k < 0) {
        if (effectiveRange)
            *effectiveRange = {index, 0};
        return Rect();
    }
    if (effectiveRange)
        *effectiveRange = m_fragments[k].characters;
    return m_fragments[k].rect;
}

Point LayoutManager::locationForGlyphAtIndex(int index)
{
    int k = fragmentIndexForCharacter(index);
    if (k < 0)
        return Point{};
    const LineFragment &f = m_fragments[k];
    QTextLine line = m_paragraphs[f.paragraph]->layout->lineAt(f.line);
    int offset = std::min(index - m_paragraphs[f.paragraph]->range.location, line.textStart() + line.textLength());
    // The point is relative to the fragment's rectangle: x is the pen position, y is the baseline.
    return Point{float(line.cursorToX(offset)) - f.rect.minX(), f.baseline - f.rect.minY()};
}

// The range is split at fragments and at attribute runs. Each piece starts at its first
// character's pen position, raised by the run's baseline offset. For example, with origin (10,
// 20), fragment at (0, 30), location (5, 12) and offset 2, the piece is placed at (15, 60).
std::vector<PlacedText> LayoutManager::placedText(TextRange range, Point origin)
{
    std::vector<PlacedText> pieces;
    for (const LineFragment &fragment : lineFragments()) {
        const TextRange line = intersectionRange(fragment.characters, range);
        if (line.isEmpty())
            continue;
        m_text.enumerateRuns(line, [&](const TextRun &run) {
            const TextRange piece = intersectionRange(run.range, line);
            if (piece.isEmpty())
                return;
            const Point at = locationForGlyphAtIndex(piece.location);
            pieces.push_back(
                {piece, Point(origin.x + fragment.rect.minX() + at.x,
                              origin.y + fragment.rect.minY() + at.y - run.attributes.baselineOffset.value_or(0))});
        });
    }
    return pieces;
}

// The fragment of the container nearest the point: the nearest line first, then the
// nearest fragment on it; null when the container has none.
const LineFragment *LayoutManager::nearestFragment(Point point, const TextContainer *container)
{
    ensureLayout();
    const LineFragment *best = nullptr;
    float bestDistance = 0;
    for (const LineFragment &f : m_fragments) {
        if (m_containers[f.container] != container)
            continue;
        // A point exactly on a boundary scores 0.001 for the line above and 0 for the line below,
        // so it goes to the lower line.
        const float dy = point.y < f.rect.minY()    ? f.rect.minY() - point.y
                         : point.y >= f.rect.maxY() ? point.y - f.rect.maxY() + 0.001f
                                                    : 0;
        const float dx = point.x < f.rect.minX()    ? f.rect.minX() - point.x
                         : point.x >= f.rect.maxX() ? point.x - f.rect.maxX()
                                                    : 0;
        // Weighting dy by 10000 lets line distance dominate. On a boundary, the upper line scores
        // 10, so it wins only if the lower fragment is more than 10 points further away sideways.
        const float d = dy * 10000 + dx;
        // The strict comparison keeps the earlier fragment on ties.
        if (!best || d < bestDistance) {
            best = &f;
            bestDistance = d;
        }
    }
    return best;
}

quint32 LayoutManager::glyphAtIndex(int index, bool *isValid)
{
    bool valid = index >= 0 && index < m_text.length();
    if (isValid)
        *isValid = valid;
    if (!valid)
        return 0;
    QChar c = m_text.string()[index];
    // Control characters and the line (U+2028) and paragraph (U+2029) separators get ControlGlyph
    // instead of a font glyph.
    if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
        return ControlGlyph;
    // A pair's glyph is reported at its high surrogate; the low one gives 0.
    if (c.isLowSurrogate())
        return 0;
    // A high surrogate is looked up together with the character after it; at the end of the text,
    // mid gives just the one.
    QString chars = c.isHighSurrogate() ? m_text.string().mid(index, 2) : QString(c);
    QList<quint32> glyphs = rawFont(fontOf(m_text.attributesAt(index))).glyphIndexesForString(chars);
    return glyphs.isEmpty() ? 0 : glyphs.first();
}
