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

#include <QTextBoundaryFinder>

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

// A straight piece of the flattened path and the length along the path where it starts; a
// move-to starts a new stretch without adding to the length.
struct StraightPiece {
    Point from, to;
    double start = 0, length = 0;
};

std::vector<StraightPiece> straightPieces(const BezierPath &lines)
{
    std::vector<StraightPiece> pieces;
    Point current, first;
    double travelled = 0;
    for (int i = 0; i < lines.elementCount(); ++i) {
        const PathElement &e = lines.element(i);
        if (e.kind == MoveToBezierPathElement) {
            current = first = e.points[0];
            continue;
        }
        const Point to = e.kind == ClosePathBezierPathElement ? first : e.points[0];
        const double length = distanceBetweenPoints(current, to);
        if (length > 0 && std::isfinite(length)) {
            pieces.push_back({current, to, travelled, length});
            travelled += length;
        }
        current = to;
    }
    return pieces;
}

// A point along the path: where it is, the direction of travel there (radians, clockwise on
// the page) and the straight piece it falls on.
struct PathPoint {
    Point point;
    double direction;
    size_t piece;
};

// The point `distance` along the pieces, or nothing where the distance falls off the path.
std::optional<PathPoint> pointAlong(const std::vector<StraightPiece> &pieces, double distance)
{
    if (pieces.empty() || !(distance >= 0) || distance > pieces.back().start + pieces.back().length)
        return std::nullopt;
    auto piece = std::upper_bound(pieces.begin(), pieces.end(), distance,
                                  [](double d, const StraightPiece &p) { return d < p.start; });
    if (piece != pieces.begin())
        --piece;
    const StraightPiece &p = *piece;
    const double f = std::min((distance - p.start) / p.length, 1.0);
    const double dx = double(p.to.x) - p.from.x, dy = double(p.to.y) - p.from.y;
    return PathPoint{Point(float(p.from.x + dx * f), float(p.from.y + dy * f)), std::atan2(dy, dx),
                     size_t(piece - pieces.begin())};
}

// Whether a glyph may be set on one line with the glyph before it: none of its characters
// reads right to left (a piece of several glyphs is laid out left to right).
bool readsLeftToRight(QStringView cluster)
{
    for (const QChar c : cluster)
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDF:
        case QChar::DirPDI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI: return false;
        default: break;
        }
    return true;
}

// The ranges of a run's string after the characters `kept` does not mark are taken out:
// `keptBefore[i]` counts the kept characters before index i; ranges left empty go.
template <typename Item, typename RangeOf>
void keepRanges(std::vector<Item> &items, const std::vector<int> &keptBefore, RangeOf rangeOf)
{
    const int size = int(keptBefore.size()) - 1;
    for (Item &item : items) {
        TextRange &range = rangeOf(item);
        const int from = keptBefore[size_t(std::clamp(range.location, 0, size))];
        const int to = keptBefore[size_t(std::clamp(range.end(), 0, size))];
        range = TextRange{from, to - from};
    }
    std::erase_if(items, [&](Item &item) { return rangeOf(item).length <= 0; });
}

// The state with a colour in place of each paint that is none: a gradient or pattern (whose
// outlines the import fills itself) or none at all takes dark grey.
void withColours(SvgGraphicsState &state)
{
    const Color darkGrey = svgColor(1.0f / 3, 1.0f / 3, 1.0f / 3);
    if (!state.fillColor.isColor())
        state.fillColor = SvgPaint{darkGrey, nullptr};
    if (!state.strokeColor.isColor())
        state.strokeColor = SvgPaint{darkGrey, nullptr};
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
        const QString text = boundedText(tspanString(boundedText(raw, tables), holder.text->xmlSpace,
                                                     tables.whiteSpaceStatus, svgTextNodePlace(node)),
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
    std::optional<QString> pathData;
    bool rightSide = false;
    for (const auto &[name, value] : svgAttributes(element)) {
        if (name == u"xlink:href" || name == u"href")
            href = value;
        else if (name == u"path")
            pathData = value;
        else if (name == u"startOffset")
            startOffset = value;
        else if (name == u"side")
            rightSide = value == u"right";
        else if (name == u"style")
            cssStyle(value, state);
        else if (name != u"class" && name != u"id" && name != u"method" && name != u"spacing")
            xmlStyle(name, value, state);
    }
    // A path written on the element itself goes before the one its href names.
    std::optional<BezierPath> path;
    if (pathData && !pathData->trimmed().isEmpty()) {
        SvgGraphicsState pathState = state;
        if (BezierPath own = dToPath(*pathData, pathState).path; !own.isEmpty())
            path = std::move(own);
    } else {
        path = referencedPath(href, state);
    }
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
    const QString dominant = state.text->dominantBaseline;
    auto run = std::make_shared<SvgTextRun>();
    // Each grapheme cluster (a letter with its marks, a surrogate pair) is a glyph placed on its
    // own: where it starts in the string and its advance in page units, kerned with the
    // cluster after it in its span and widened by its span's letter spacing.
    std::vector<int> clusterStarts;
    std::vector<double> advances;
    // Whether the cluster may share a line with the one before it: in the same span, not
    // spaced apart (the layout of a line adds no letter spacing here) and read left to right.
    std::vector<bool> joinsBefore;
    double advance = 0;
    for (PathTextPiece &piece : pieces) {
        SvgGraphicsState &span = piece.state;
        const double size = span.text->fontSize;
        if (size == 0 || !std::isfinite(size))
            continue;
        if (span.text->fontChanged) {
            fontWithGstate(span);
            span.text.edit().fontChanged = false;
        }
        withColours(span);
        const Font font{span.text->fontName, float(scale * size)};
        TextAttributes attributes = runAttributes(span, font);
        attributes.kerning.reset();
        const RunMeasure measure(span, font, 1);
        const double shift = baselineTableShift(dominant, measure.metrics());
        attributes.baselineOffset = float(scale * (span.text->baselineOffset + shift));
        std::vector<TextRange> capitals;
        if (span.text->smallCaps && svgFontHasSmallCapitals(font))
            capitals = toSmallCapitals(piece.text);
        const double letter = scale * span.text->letterSpacing;
        const int at = int(run->string.size());
        const QString &text = piece.text;
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        auto clusterEnd = [&](qsizetype i) {
            clusters.setPosition(i);
            const qsizetype end = clusters.toNextBoundary();
            return end > i ? end : i + 1;
        };
        for (qsizetype g = 0; g < text.size();) {
            const qsizetype end = clusterEnd(g), next = end < text.size() ? clusterEnd(end) : end;
            const double own = measure.advance(text, g, next, capitals) - measure.advance(text, end, next, capitals)
                               + letter;
            clusterStarts.push_back(at + int(g));
            advances.push_back(own);
            joinsBefore.push_back(g > 0 && letter == 0 && readsLeftToRight(QStringView(text).sliced(g, end - g)));
            advance += own;
            g = end;
        }
        for (const TextRange &range : capitals)
            run->smallCapitals.push_back(TextRange{at + range.location, range.length});
        run->string += text;
        run->styledSpans.push_back({TextRange{at, int(text.size())}, attributes});
    }
    // The text starts at the start offset (a length, or a share of the path's length) and
    // is anchored there: middle text centred on it, end text ending at it. Each glyph is
    // centred on the point of the path at its middle's distance and turned to the path's
    // direction there; glyphs whose middle falls off the path are not drawn. Glyphs that
    // follow each other on one straight piece of the path lie on one line, and where they may
    // share it they are one piece of text set there as a line: a path of long straight
    // stretches makes a piece for each stretch, not for each of its glyphs.
    const BezierPath along = flattened(rightSide ? path->bezierPathByReversingPath() : *path);
    const std::vector<StraightPiece> straight = straightPieces(along);
    const double total = straight.empty() ? 0 : straight.back().start + straight.back().length;
    const double offset = startOffset.endsWith(u'%') ? svgLeadingDouble(startOffset) / 100 * total
                                                     : scale * unitToPix(startOffset, state, 0);
    const double anchor = state.text->textAnchor == 2 ? 0.5 : state.text->textAnchor == 1 ? 1 : 0;
    const double textTurn = state.rotate * 180 / M_PI;
    double pen = offset - anchor * advance;
    QString drawn;
    std::vector<int> keptBefore(size_t(run->string.size()) + 1, 0);
    std::optional<size_t> lineOfLastPiece;   // the straight piece the last glyph drawn lies on
    for (size_t k = 0; k < advances.size(); ++k) {
        const int from = clusterStarts[k];
        const int to = k + 1 < advances.size() ? clusterStarts[k + 1] : int(run->string.size());
        const double own = advances[k];
        const std::optional<PathPoint> middle = pointAlong(straight, pen + own / 2);
        pen += own;
        if (middle && !(joinsBefore[k] && lineOfLastPiece == middle->piece)) {
            const Point point = middle->point;
            const double direction = middle->direction;
            run->glyphOrigins.push_back(
                Point(float(point.x - std::cos(direction) * own / 2), float(point.y - std::sin(direction) * own / 2)));
            run->pieceStarts.push_back(int(drawn.size()));
            run->pieceRotations.push_back(float(direction * 180 / M_PI - textTurn));
        }
        lineOfLastPiece = middle ? std::optional(middle->piece) : std::nullopt;
        if (middle)
            drawn += QStringView(run->string).sliced(from, to - from);
        for (int i = from; i < to; ++i)
            keptBefore[size_t(i) + 1] = keptBefore[size_t(i)] + (middle ? 1 : 0);
    }
    keepRanges(run->styledSpans, keptBefore, [](TextRun &span) -> TextRange & { return span.range; });
    keepRanges(run->smallCapitals, keptBefore, [](TextRange &range) -> TextRange & { return range; });
    run->string = drawn;
    if (run->string.isEmpty() || run->styledSpans.empty())
        return state;
    // The run's own attributes are in the text path's font, at the size its user units take
    // on the page (the spans draw in theirs).
    if (state.text->fontChanged) {
        fontWithGstate(state);
        state.text.edit().fontChanged = false;
    }
    SvgGraphicsState own = state;
    withColours(own);
    run->attributes = runAttributes(own, Font{state.text->fontName, float(scale * state.text->fontSize)});
    run->alongPath = along;
    info.objectKind = SvgTextObject;
    info.text = std::move(run);
    state.textGraphic = true;
    info.state = state;
    return state;
}
