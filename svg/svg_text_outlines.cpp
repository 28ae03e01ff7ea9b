// Glyph outlines of text runs: each piece laid out on its own, its first glyph's origin
// carried to the piece's place on the page through the text's transform.
#include "svg/svg_text_outlines.h"

#include "platform/geometry/affine_transform.h"
#include "platform/text/font_registry.h"
#include "platform/text/layout_manager.h"
#include "platform/text/text_container.h"
#include "svg/svg_clipping.h"
#include "svg/svg_colors.h"
#include "svg/svg_text.h"
#include "svg/svg_text_run.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

bool paintsWithServer(const SvgPaint &paint)
{
    return !paint.isColor() && paint.server;
}

// Whether the transform turns and scales alike in every direction, as a text box draws.
bool keepsGlyphShapes(const SvgMatrix &m)
{
    const double size = std::max({std::abs(m.m11), std::abs(m.m12), std::abs(m.m21), std::abs(m.m22)});
    return std::abs(m.m11 - m.m22) <= SvgEvenScaleTolerance * size
           && std::abs(m.m12 + m.m21) <= SvgEvenScaleTolerance * size;
}

bool hasOutlines(const SvgTextRun &run)
{
    return !run.glyphOrigins.empty() && run.attributes.font;
}

// Whether the run's text draws an underline, a line through or an overline.
bool isDecorated(const SvgTextRun &run)
{
    return run.attributes.underlineStyle.value_or(0) > 0 || run.attributes.strikethroughStyle.value_or(0) > 0
           || run.overline;
}

bool strokes(const SvgGraphicsState &s)
{
    return s.strokeWidth > 0
           && (paintsWithServer(s.strokeColor) || (s.strokeColor.color && s.strokeColor.color->alphaComponent() > 0));
}

// Text whose paint a text run cannot carry is drawn as outlines: a gradient or pattern, a
// transform that does not keep the glyphs' shapes, and a decoration under a stroke (a run
// fills its decorations only; outlined, they take the text's stroke too).
bool needsOutlines(const SvgObjectInfo &info)
{
    if (!hasOutlines(*info.text))
        return false;
    const SvgGraphicsState &s = info.state;
    return paintsWithServer(s.fillColor) || (paintsWithServer(s.strokeColor) && s.strokeWidth > 0)
           || !keepsGlyphShapes(s.ctm) || (isDecorated(*info.text) && strokes(s));
}

// The glyph outlines of a piece of text laid out on one line, its first glyph's origin (its
// leftmost where the line runs right to left) at (0, 0), y down, in the piece's font units.
BezierPath pieceOutlines(AttributedString piece)
{
    // Left aligned, whatever the anchor: the piece is placed by its first glyph.
    piece.modifyAttributes(TextRange{0, piece.length()}, [](TextAttributes &attributes) {
        if (attributes.paragraphStyle)
            attributes.paragraphStyle->alignment = TextAlignment::Left;
    });
    TextContainer container;
    container.setLineFragmentPadding(0);
    LayoutManager layout;
    layout.addTextContainer(&container);
    layout.setAttributedString(piece);
    const std::vector<LineFragment> &lines = layout.lineFragments();
    if (lines.empty())
        return {};
    const Point location = layout.locationForGlyphAtIndex(0);
    const float left = layout.boundingRectForGlyphRange(lines.front().characters, &container).minX();
    const Point first(std::min(lines.front().rect.origin.x + location.x, left),
                      lines.front().rect.origin.y + location.y);
    BezierPath outlines;
    for (const GlyphOutline &glyph : layout.glyphOutlinesForGlyphRange({0, piece.length()}, Point(-first.x, -first.y)))
        outlines.appendBezierPath(glyph.path);
    return outlines;
}

// Font units at the page size to the page: turned clockwise by `degrees` (y down), brought to
// user units, through the transform's linear part, onto `origin`.
AffineTransform placement(const SvgMatrix &m, double degrees, double toUser, Point origin)
{
    const double radians = degrees * M_PI / 180, c = std::cos(radians), s = std::sin(radians);
    // In the path's convention: x' = m11 x + m21 y + tX.
    return AffineTransform((m.m11 * c + m.m12 * s) * toUser, (m.m21 * c + m.m22 * s) * toUser,
                           (m.m12 * c - m.m11 * s) * toUser, (m.m22 * c - m.m21 * s) * toUser, origin.x, origin.y);
}

// The font's size over the text's own (user units per unit of the run's font).
double userUnitsPerFontUnit(const SvgObjectInfo &info)
{
    const double userSize = std::abs(info.state.text->fontSize);
    return userSize > 0 ? userSize / info.text->attributes.font->size : 1;
}

// The underline, line through and overline of a horizontal run not along a path (its glyph
// outlines hold none) on the page: bands along the run's advance from its first glyph, at the font's
// underline position, half its x-height and its ascender, raised with the baseline.
BezierPath decorationBands(const SvgObjectInfo &info)
{
    const SvgTextRun &run = *info.text;
    const TextAttributes &a = run.attributes;
    std::vector<double> heights;
    const FontMetrics metrics = fontMetrics(*a.font);
    const double size = a.font->size;
    if (a.underlineStyle.value_or(0) > 0)
        heights.push_back(metrics.underlinePosition < 0 ? metrics.underlinePosition : -size / 10);
    if (a.strikethroughStyle.value_or(0) > 0)
        heights.push_back(metrics.xHeight > 0 ? metrics.xHeight / 2 : size / 4);
    if (run.overline)
        heights.push_back(metrics.ascender > 0 ? metrics.ascender : 0.8 * size);
    BezierPath bands;
    if (run.vertical || run.alongPath || heights.empty())
        return bands;
    const double toUser = userUnitsPerFontUnit(info);
    const double thickness = metrics.underlineThickness > 0 ? metrics.underlineThickness : size / 20;
    const double raised = a.baselineOffset.value_or(0), length = (run.endX - run.startX) / toUser;
    for (const double height : heights)
        bands.appendBezierPathWithRect(
            Rect(0, float(-(height + raised) - thickness / 2), float(length), float(thickness)));
    return placement(info.state.ctm, 0, toUser, run.glyphOrigins.front()).transformBezierPath(bands);
}

// The run's glyph outlines on the page: each piece turned by its own angle (and a quarter
// turn when the text runs down the page and the piece is not upright) in user space, brought
// from the font's page size to user units, through the transform, onto its origin.
BezierPath runOutlines(const SvgObjectInfo &info)
{
    const SvgTextRun &run = *info.text;
    const AttributedString text = svgRunText(run);
    const double toUser = userUnitsPerFontUnit(info);
    const SvgMatrix &m = info.state.ctm;
    const int pieces = int(std::min<size_t>(run.glyphOrigins.size(), size_t(text.length())));
    auto pieceStart = [&](int k) { return k < int(run.pieceStarts.size()) ? run.pieceStarts[size_t(k)] : k; };
    SvgPieceCache<BezierPath> known;
    BezierPath outlines;
    for (int k = 0; k < pieces; ++k) {
        const int from = std::min(pieceStart(k), text.length() - 1);
        const int to = k + 1 < pieces ? std::clamp(pieceStart(k + 1), from + 1, text.length()) : text.length();
        const AttributedString piece = svgRunPiece(text, from, to, run.rightToLeft);
        const bool upright = size_t(k) < run.uprightPieces.size() && run.uprightPieces[size_t(k)];
        const double degrees = (size_t(k) < run.pieceRotations.size() ? run.pieceRotations[size_t(k)] : 0)
                               + (run.vertical && !upright ? 90 : 0);
        outlines.appendBezierPath(placement(m, degrees, toUser, run.glyphOrigins[size_t(k)])
                                      .transformBezierPath(known.of(piece, pieceOutlines)));
    }
    return outlines;
}

// The run as path infos of its glyph outlines and, apart, its decorations (so that where
// they cross the glyphs their windings cannot cancel out), painted as the run is. Glyph
// outlines wind alike; the stroke is the text's, in its user units.
void appendOutlined(SvgObjectInfo &&info, BezierPath glyphs, const std::optional<Rect> &textBox,
                    std::vector<SvgObjectInfo> &drawn)
{
    BezierPath bands = decorationBands(info);
    info.objectKind = SvgPathObject;
    info.bezierPath = std::move(glyphs);
    info.userBox = textBox;
    info.state.fillRule = 0;
    info.text.reset();
    drawn.push_back(std::move(info));
    if (!bands.isEmpty()) {
        SvgObjectInfo decoration = drawn.back();
        decoration.bezierPath = std::move(bands);
        drawn.push_back(std::move(decoration));
    }
}

}   // namespace

std::pair<BezierPath, BezierPath> svgTextRunOutlines(const SvgObjectInfo &run)
{
    if (!run.text || !hasOutlines(*run.text))
        return {};
    return {runOutlines(run), decorationBands(run)};
}

std::vector<size_t> svgOutlineTextRuns(std::vector<SvgObjectInfo> &runs)
{
    const bool any = std::any_of(runs.begin(), runs.end(), needsOutlines);
    std::vector<BezierPath> outlines(runs.size());
    std::optional<Rect> textBox;
    for (size_t i = 0; any && i < runs.size(); ++i) {
        if (!hasOutlines(*runs[i].text))
            continue;
        outlines[i] = runOutlines(runs[i]);
        SvgObjectInfo probe;
        probe.objectKind = SvgPathObject;
        probe.state.ctm = runs[i].state.ctm;
        probe.bezierPath = outlines[i];
        if (const std::optional<Rect> box = outlines[i].isEmpty() ? std::nullopt : svgUserBounds(probe))
            textBox = textBox ? unionRect(*textBox, *box) : *box;
    }
    const Color darkGrey = svgColor(1.0f / 3, 1.0f / 3, 1.0f / 3);
    std::vector<SvgObjectInfo> drawn;
    drawn.reserve(runs.size());
    std::vector<size_t> firsts;
    firsts.reserve(runs.size() + 1);
    for (size_t i = 0; i < runs.size(); ++i) {
        firsts.push_back(drawn.size());
        SvgObjectInfo &info = runs[i];
        if (!needsOutlines(info)) {
            info.state.fillColor.color = info.state.fillColor.color.value_or(darkGrey);
            info.state.strokeColor.color = info.state.strokeColor.color.value_or(darkGrey);
            drawn.push_back(std::move(info));
            continue;
        }
        appendOutlined(std::move(info), std::move(outlines[i]), textBox, drawn);
    }
    firsts.push_back(drawn.size());
    runs = std::move(drawn);
    return firsts;
}
