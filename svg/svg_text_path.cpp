// Text along a path: the path a textPath names, cut into straight pieces, and the spans laid
// along it from their start offset.
#include "svg/svg_text.h"

#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_path_data.h"
#include "svg/svg_references.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"
#include "svg/svg_styles.h"
#include "svg/svg_text_content.h"
#include "svg/svg_text_run.h"
#include "toolkit/path_measure.h"

#include <algorithm>
#include <cmath>

namespace {

// The outline of the path element an href names, in page coordinates (under the text's
// transform and the path's own), or nothing when it names no path with data.
std::optional<BezierPath> referencedPath(const QString &href, const SvgGraphicsState &state)
{
    if (!href.startsWith(u'#'))
        return std::nullopt;
    const SvgDefinitionRef definition = svgDefinitionById(href.mid(1), state);
    if (!definition || !definition->element || svgQualifiedName(definition->element) != u"path")
        return std::nullopt;
    SvgGraphicsState pathState = state;
    QString d;
    for (const auto &[name, value] : svgAttributes(definition->element)) {
        if (name == u"transform")
            pathState = svgTransform(value, pathState);
        else if (name == u"d")
            d = value;
    }
    BezierPath path = dToPath(d, pathState).path;
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The path as short straight pieces (curves cut into pieces of about a unit of the page,
// at most 65,536 of them for the whole path beyond one a curve): lengths along it, and the
// points the path text places its glyphs at, are then those of the curve itself.
BezierPath flattened(const BezierPath &path)
{
    const auto hullOf = [](Point from, const PathElement &e) {
        return double(distanceBetweenPoints(from, e.points[0]) + distanceBetweenPoints(e.points[0], e.points[1])
                      + distanceBetweenPoints(e.points[1], e.points[2]));
    };
    double hulls = 0;
    for (int i = 1; i < path.elementCount(); ++i)
        if (path.element(i).kind == CurveToBezierPathElement)
            hulls += hullOf(path.element(i - 1).endPoint(), path.element(i));
    const double density = hulls > 65536 ? 65536 / hulls : 1;
    BezierPath lines;
    Point current, start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const PathElement &e = path.element(i);
        switch (e.kind) {
        case MoveToBezierPathElement: lines.moveToPoint(current = start = e.points[0]); break;
        case LineToBezierPathElement: lines.lineToPoint(current = e.points[0]); break;
        case ClosePathBezierPathElement:
            lines.closePath();
            current = start;
            break;
        case CurveToBezierPathElement: {
            const BezierCurve curve(current, e);
            const double hull = hullOf(current, e) * density;
            const int pieces = std::isfinite(hull) ? std::clamp(int(std::ceil(std::min(hull, 1024.0))), 1, 1024) : 1;
            for (int k = 1; k < pieces; ++k)
                lines.lineToPoint(pointOnCurve(float(k) / float(pieces), curve));
            lines.lineToPoint(current = e.points[2]);
            break;
        }
        }
    }
    return lines;
}

// The part of the path from `length` along it to its end; a length before the start
// lengthens the path backwards along its first piece.
BezierPath pathFrom(const BezierPath &path, double length)
{
    if (length < 0 && path.elementCount() > 1 && path.element(0).kind == MoveToBezierPathElement
        && path.element(1).kind == LineToBezierPathElement) {
        const Point start = path.element(0).points[0], next = path.element(1).points[0];
        const double piece = distanceBetweenPoints(start, next);
        if (piece > 0) {
            const double back = -length / piece;
            BezierPath longer;
            longer.moveToPoint(
                Point(float(start.x - (next.x - start.x) * back), float(start.y - (next.y - start.y) * back)));
            for (int i = 1; i < path.elementCount(); ++i) {
                const PathElement &e = path.element(i);
                if (e.kind == MoveToBezierPathElement)
                    longer.moveToPoint(e.points[0]);
                else if (e.kind == LineToBezierPathElement)
                    longer.lineToPoint(e.points[0]);
                else if (e.kind == ClosePathBezierPathElement)
                    longer.closePath();
            }
            return longer;
        }
    }
    if (!(length > 0))
        return path;
    const double total = totalLength(path);
    if (length >= total)
        return BezierPath();
    return bezierPathByTrimmingToLength(path.bezierPathByReversingPath(), total - length).bezierPathByReversingPath();
}

// A stretch of the text along a path with the state of the element that holds it.
struct PathTextPiece {
    QString text;
    SvgGraphicsState state;
};

// The style a span inside text along a path gives its text; its positions and transform
// are left out, as the path places the glyphs.
SvgGraphicsState pathSpanState(xmlNode *element, const SvgGraphicsState &parent)
{
    SvgGraphicsState state = parent;
    for (const auto &[name, value] : svgAttributes(element)) {
        if (name == u"style")
            cssStyle(value, state);
        else if (name == u"xml:space")
            state.text.edit().xmlSpace = value != u"preserve";
        else if (!QStringList{"x", "y", "dx", "dy", "rotate", "transform", "class", "id", "href", "xlink:href",
                              "xml:lang"}
                      .contains(name))
            xmlStyle(name, value, state);
    }
    return state;
}

// The text of a textPath's content in reading order, each stretch with the state of the
// span that holds it: nested spans keep their own fill, size and weight along the path.
void collectPathText(xmlNode *element, const SvgGraphicsState &state, std::vector<PathTextPiece> &pieces)
{
    SvgImportTables &tables = *state.tables;
    auto add = [&](const QString &raw, const SvgGraphicsState &holder, const xmlNode *node) {
        const QString text = boundedText(
            tspanString(boundedText(raw, tables), holder.text->xmlSpace, tables.whiteSpaceStatus, textFollows(node)),
            tables);
        if (text.isEmpty())
            return;
        tables.textCharacters += text.size();
        pieces.push_back({text, holder});
    };
    for (xmlNode *child = element->children; child; child = child->next) {
        if (svgIsText(child)) {
            add(svgTextContent(child), state, child);
        } else if (svgIsElement(child)) {
            const SvgGraphicsState span = pathSpanState(child, state);
            if (svgQualifiedName(child) == u"tref") {
                for (const auto &[name, value] : svgAttributes(child))
                    if (name == u"xlink:href" || name == u"href")
                        add(referencedText(value, state), span, child);
            } else {
                collectPathText(child, span, pieces);
            }
        }
    }
}

}   // namespace

std::optional<SvgGraphicsState> textPathElement(xmlNode *element, const SvgGraphicsState &parent, SvgObjectInfo &info)
{
    SvgGraphicsState state = parent;
    QString href, startOffset;
    bool rightSide = false;
    for (const auto &[name, value] : svgAttributes(element)) {
        if (name == u"xlink:href" || name == u"href")
            href = value;
        else if (name == u"startOffset")
            startOffset = value;
        else if (name == u"side")
            rightSide = value == u"right";
        else if (name == u"style")
            cssStyle(value, state);
        else if (name != u"class" && name != u"id" && name != u"method" && name != u"spacing")
            xmlStyle(name, value, state);
    }
    const std::optional<BezierPath> path = referencedPath(href, state);
    if (!path) {
        // Without a path to follow the text has nowhere to go: neither it nor its spans are
        // drawn (what they define still counts).
        state.displayed = false;
        return state;
    }
    std::vector<PathTextPiece> pieces;
    collectPathText(element, state, pieces);
    const double sx = state.scaleX, sy = state.scaleY;
    if (pieces.empty() || sx == 0 || sy == 0)
        return state;

    // Page units per user unit along the path.
    const double scale = (std::abs(sx) + std::abs(sy)) / 2;
    const double letter = scale * state.text->letterSpacing;
    const QString dominant = state.text->dominantBaseline;
    auto run = std::make_shared<SvgTextRun>();
    double advance = 0;
    std::vector<double> advances;   // each character's, its spacing included
    for (PathTextPiece &piece : pieces) {
        SvgGraphicsState &span = piece.state;
        const double size = span.text->fontSize;
        if (size == 0 || !std::isfinite(size))
            continue;
        if (span.text->fontChanged) {
            fontWithGstate(span);
            span.text.edit().fontChanged = false;
        }
        if (!span.fillColor.isColor())
            span.fillColor = SvgPaint{svgColor(1.0f / 3, 1.0f / 3, 1.0f / 3), nullptr};
        if (!span.strokeColor.isColor())
            span.strokeColor = SvgPaint{svgColor(1.0f / 3, 1.0f / 3, 1.0f / 3), nullptr};
        const Font font{span.text->fontName, float(scale * size)};
        TextAttributes attributes = runAttributes(span, font);
        // The text's letter spacing goes between the glyphs the path places; a span that
        // sets its own widens (or narrows) its glyphs' advances by the difference, so that
        // only its glyphs move apart and the text after it goes on from its end.
        const double spanLetter = scale * span.text->letterSpacing;
        attributes.kerning.reset();
        if (spanLetter != letter)
            attributes.kerning = float(spanLetter - letter);
        const RunMeasure measure(span, font, 1);
        const double shift = baselineTableShift(dominant, measure.metrics());
        attributes.baselineOffset = float(scale * (span.text->baselineOffset + shift));
        std::vector<TextRange> capitals;
        if (span.text->smallCaps)
            capitals = toSmallCapitals(piece.text);
        advance += measure.advance(piece.text, 0, piece.text.size(), capitals) + spanLetter * double(piece.text.size());
        for (qsizetype i = 0; i < piece.text.size(); ++i)
            advances.push_back(measure.advance(piece.text, i, i + 1, capitals) + spanLetter);
        const int at = int(run->string.size());
        for (const TextRange &range : capitals)
            run->smallCapitals.push_back(TextRange{at + range.location, range.length});
        run->string += piece.text;
        run->styledSpans.push_back({TextRange{at, int(piece.text.size())}, attributes});
    }
    // The text starts at the start offset (a length, or a share of the path's length) and
    // is anchored there: middle text centred on it, end text ending at it.
    const BezierPath along = flattened(rightSide ? path->bezierPathByReversingPath() : *path);
    const double total = totalLength(along);
    const double offset = startOffset.endsWith(u'%') ? svgLeadingDouble(startOffset) / 100 * total
                                                     : scale * unitToPix(startOffset, state, 0);
    const double anchor = state.text->textAnchor == 2 ? 0.5 : state.text->textAnchor == 1 ? 1 : 0;
    // Glyphs whose middle falls before the path's start are not drawn.
    double start = offset - anchor * advance;
    int dropped = 0;
    while (dropped < int(advances.size()) && start + advances[size_t(dropped)] / 2 < 0)
        start += advances[size_t(dropped++)];
    run->string.remove(0, std::min<qsizetype>(dropped, run->string.size()));
    auto keepDrawn = [dropped](auto &ranges, auto &&rangeOf) {
        for (auto &item : ranges) {
            TextRange &range = rangeOf(item);
            const int from = std::max(range.location - dropped, 0), to = std::max(range.end() - dropped, 0);
            range = TextRange{from, to - from};
        }
        std::erase_if(ranges, [&](auto &item) { return rangeOf(item).length == 0; });
    };
    keepDrawn(run->styledSpans, [](TextRun &span) -> TextRange & { return span.range; });
    keepDrawn(run->smallCapitals, [](TextRange &range) -> TextRange & { return range; });
    if (run->string.isEmpty() || run->styledSpans.empty())
        return state;
    run->attributes = run->styledSpans.front().attributes;
    run->alongPath = pathFrom(along, start);
    run->spaceAlongPath = float(letter);
    info.objectKind = SvgTextObject;
    info.text = std::move(run);
    state.textGraphic = true;
    info.state = state;
    return state;
}
