// Glyph outlines of a text: the layout manager sets the text on lines that break only at its
// line breaks, and its glyph outlines, placed as a text box draws them (faces, kerning,
// letter spacing, tabs), are stacked line under line.
#include "canvas/glyph_outlines.h"

#include "platform/geometry/affine_transform.h"
#include "platform/text/font_registry.h"
#include "platform/text/layout_manager.h"
#include "toolkit/path_editing.h"

#include <QRawFont>

#include <cmath>

namespace {

// What text without a font attribute is set in (the layout manager's default).
const Font DefaultFont{QStringLiteral("Helvetica"), 12};

// The height of the face's bounding box (the "head" table's yMin to yMax) at the raw
// font's size; its ascent plus descent when the table is missing.
float fontBoxHeight(const QRawFont &font)
{
    const QByteArray head = font.fontTable("head");
    if (head.size() >= 44) {
        auto u16 = [&head](int at) { return quint16((uchar(head[at]) << 8) | uchar(head[at + 1])); };
        const int unitsPerEm = u16(18);
        const int yMin = qint16(u16(38)), yMax = qint16(u16(42));
        if (unitsPerEm > 0)
            return float((yMax - yMin) * font.pixelSize() / unitsPerEm);
    }
    return float(font.ascent() + font.descent());
}

// The line breaks among the characters (a CR LF pair is one).
int lineBreaksIn(const QString &string, TextRange range)
{
    int breaks = 0;
    for (int i = range.location; i < range.end(); ++i)
        if (endsLine(string[i]) && !(string[i] == u'\r' && i + 1 < range.end() && string[i + 1] == u'\n'))
            ++breaks;
    return breaks;
}

}   // namespace

BezierPath bezierPathWithText(const AttributedString &text, TextRange range)
{
    range = intersectionRange(range, {0, text.length()});
    const QString &string = text.string();
    TextContainer unbounded({1.0e6f, 1.0e6f});
    unbounded.setLineFragmentPadding(0);
    LayoutManager layout;
    layout.addTextContainer(&unbounded);
    layout.setAttributedString(text);

    BezierPath outlines;
    float penY = 0;
    int pendingBreaks = 0;
    for (const LineFragment &line : layout.lineFragments()) {
        const TextRange part = intersectionRange(range, line.characters);
        if (part.isEmpty())
            continue;
        int first = part.location;
        while (first < part.end() && endsLine(string[first]))
            ++first;
        // Each line starts at x 0 with its baseline at y 0, then moves down to the pen.
        const float left = layout.boundingRectForGlyphRange(line.characters, &unbounded).minX();
        const std::vector<GlyphOutline> glyphs = layout.glyphOutlinesForGlyphRange(part, {-left, -line.baseline});
        if (pendingBreaks > 0 && first < part.end()) {
            // One line step per break: the height of the line's first glyph rounded up plus 5,
            // or the font's box height for a first character without an outline (a space).
            const bool outlined = !glyphs.empty() && glyphs.front().characters.location <= first;
            const float step = outlined ? std::ceil(glyphs.front().path.bounds().height()) + 5.0f
                                        : std::ceil(fontBoxHeight(
                                            rawFont(text.attributesAt(first).font.value_or(DefaultFont))));
            penY += step * float(pendingBreaks);
            pendingBreaks = 0;
        }
        BezierPath placed;
        for (const GlyphOutline &glyph : glyphs)
            placed.appendBezierPath(glyph.path);
        AffineTransform down;
        down.translateXBy(0, penY);
        placed.transformUsingAffineTransform(down);
        outlines.appendBezierPath(placed);
        pendingBreaks += lineBreaksIn(string, part);
    }
    if (outlines.isEmpty())
        return outlines;
    return keepAtBase(outlines);
}
