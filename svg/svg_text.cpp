// Text runs: white space, fonts, positions and pieces, anchoring, and text along a path.
#include "svg/svg_text.h"

#include "platform/text/font_registry.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_path_data.h"
#include "svg/svg_references.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"
#include "svg/svg_styles.h"
#include "svg/svg_text_run.h"
#include "svg/svg_text_utilities.h"
#include "toolkit/path_measure.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QStringList positionItems(const QString &value)
{
    return value.split(QRegularExpression(QStringLiteral("[, \\t\\r\\n]+")), Qt::SkipEmptyParts);
}

// Later text nodes become `tspan` elements holding their text, so mixed content is walked
// as runs after the element's own text.
void wrapLaterTextNodes(xmlNode *element)
{
    bool first = true;
    for (xmlNode *child = element->children; child;) {
        xmlNode *next = child->next;
        if (svgIsText(child) && !first) {
            xmlNode *span = xmlNewDocNode(element->doc, nullptr, reinterpret_cast<const xmlChar *>("tspan"), nullptr);
            xmlReplaceNode(child, span);
            xmlAddChild(span, child);
        }
        first = false;
        child = next;
    }
}

QString firstTextNode(xmlNode *element, bool *found)
{
    *found = element->children && svgIsText(element->children);
    return *found ? svgTextContent(element->children) : QString();
}

QString referencedText(const QString &href, const SvgGraphicsState &state)
{
    if (!href.startsWith(u'#'))
        return QString();
    const SvgDefinitionRef definition = svgDefinitionById(href.mid(1), state);
    if (!definition || definition->elements.empty())
        return QString();
    return svgTextContent(definition->elements.front());
}

xmlNode *spanWithText(xmlNode *element, const QString &text)
{
    xmlNode *span = xmlNewDocNode(element->doc, nullptr, reinterpret_cast<const xmlChar *>("tspan"), nullptr);
    xmlNodeAddContent(span, reinterpret_cast<const xmlChar *>(text.toUtf8().constData()));
    // The tref's reference (already read) is not the run's text.
    for (const auto &[name, value] : svgAttributes(element))
        if (name != u"xlink:href" && name != u"href")
            xmlNewProp(span, reinterpret_cast<const xmlChar *>(name.toUtf8().constData()),
                       reinterpret_cast<const xmlChar *>(value.toUtf8().constData()));
    return span;
}

// Whether the character at i is East Asian wide or fullwidth (ideographs, kana, hangul,
// fullwidth forms): such characters stand upright in vertical text, the others are turned.
bool standsUpright(const QString &text, qsizetype i)
{
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[i], text[i + 1]);
    static constexpr std::pair<char32_t, char32_t> wide[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
        {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1B000, 0x1B2FF}, {0x1F200, 0x1F2FF},
        {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
    return std::any_of(std::begin(wide), std::end(wide),
                       [c](const auto &range) { return range.first <= c && c <= range.second; });
}

// The text cut to what the import's bound on text still allows; what is left out is
// counted so that the import can say so.
QString boundedText(const QString &text, SvgImportTables &tables)
{
    const qint64 room = std::max<qint64>(0, SvgMaximumTextCharacters - tables.textCharacters);
    if (text.size() <= room)
        return text;
    tables.textCharactersCut += text.size() - room;
    return text.left(room);
}

// Whether characters other than white space follow the text node in its text element, in
// the order they are read (spans, links and text along a path, their own text and their
// children's); a referenced text counts as following.
bool textFollows(const xmlNode *node)
{
    static const QStringList holders = {"tspan", "textPath", "a"};
    bool descend = false;
    for (const xmlNode *at = node; at;) {
        if (descend && at->children) {
            at = at->children;
        } else {
            while (at && !at->next) {
                at = at->parent;
                if (!at || !svgIsElement(at) || svgQualifiedName(at) == u"text")
                    return false;
            }
            if (!at)
                return false;
            at = at->next;
        }
        descend = false;
        if (svgIsText(at)) {
            const QString content = svgTextContent(at);
            if (std::any_of(content.begin(), content.end(), [](QChar c) { return !c.isSpace(); }))
                return true;
        } else if (svgIsElement(at)) {
            const QString name = svgQualifiedName(at);
            if (name == u"tref")
                return true;
            descend = holders.contains(name);
        }
    }
    return false;
}

}   // namespace

QString tspanString(const QString &text, bool collapse, int &status, bool textFollows)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const bool white = c.isSpace();
        if (!white) {
            if (status == 2)
                out.append(u' ');
            out.append(c);
            status = 1;
        } else if (collapse) {
            if (c == u'\n' || c == u'\r')
                continue;
            if (c == u'\t' || c == u' ') {
                if (status == 1)
                    status = 2;
            } else {
                out.append(c);
            }
        } else {
            if (c == u'\t' || c == u'\n')
                out.append(u' ');
            else if (c != u'\r')
                out.append(c);
        }
    }
    if (collapse && status == 2 && textFollows) {
        out.append(u' ');
        status = 0;   // the next text's leading blanks collapse into this space
    }
    return specialConvert(out);
}

void fontWithGstate(SvgGraphicsState &state)
{
    if (state.text->fontFamily.isEmpty())
        return;
    static const QHash<QString, QString> generic = {{"serif", "Times-Roman"},
                                                    {"sans-serif", "Helvetica"},
                                                    {"monospace", "Courier"},
                                                    {"cursive", "ZapfChancery-MediumItalic"},
                                                    {"fantasy", "Helvetica"}};
    const SvgTextSettings &text = *state.text;
    const bool italic = text.fontStyle == u"italic";
    // An installed family gives the face nearest the weight, width and slant asked for.
    auto installed = [&](const QString &family) {
        return installedFaceOfFamilyNear(family, text.fontWeight, text.fontWidth, italic);
    };
    QString name;
    bool withTraits = false;
    for (const QString &family : text.fontFamily) {
        if (const auto face = installed(family)) {
            name = *face;
            break;
        }
        // A PostScript name is taken as it stands; a core font's family name (Helvetica)
        // takes the face with the traits.
        if (fontExists(family)) {
            name = family;
            withTraits = fontFamilyName(family).compare(family, Qt::CaseInsensitive) == 0;
            break;
        }
        // A generic family takes the family the system's font configuration chooses for it
        // (as other SVG renderers on this system draw it), else a core PostScript font.
        if (const auto it = generic.constFind(family.toLower()); it != generic.constEnd()) {
            const FontFace configured = fontFace(family.toLower());
            if (const auto face = installed(configured.family)) {
                name = *face;
            } else {
                name = configured.postScriptName.isEmpty() ? *it : configured.postScriptName;
                withTraits = true;
            }
            break;
        }
        // A family this machine lacks takes the one the font configuration puts in its place
        // (Nimbus Roman for Times, Liberation Sans for Arial), as other renderers here draw
        // it; a family it knows nothing of leaves the choice to the next in the list.
        if (const std::optional<QString> stand = standInFamily(family)) {
            if (const auto face = installed(*stand)) {
                name = *face;
                break;
            }
        }
    }
    if (name.isEmpty())
        return;
    const bool bold = text.fontWeight >= 600;
    if (withTraits && (bold || italic))
        name = fontNameWithTraits(name, bold, italic);
    // Oblique text, and italic text of a family without an italic face, is slanted.
    const std::optional<FontTraits> traits = fontTraits(name);
    const bool slanted = text.fontStyle == u"oblique" || (italic && traits && !traits->italic);
    state.text.edit().obliqueness = slanted ? 0.2f : 0.0f;
    state.text.edit().fontName = name;
}

double svgXHeight(const SvgGraphicsState &state)
{
    SvgGraphicsState resolved = state;
    if (resolved.text->fontChanged)
        fontWithGstate(resolved);
    const Font font{resolved.text->fontName, resolved.text->fontSize};
    return fontExists(font.name) ? fontMetrics(font).xHeight : 0.5 * font.size;
}

SvgGraphicsState textElement(xmlNode *element, const SvgGraphicsState &parent, SvgObjectInfo &info)
{
    SvgGraphicsState state = parent;
    const QString tag = svgQualifiedName(element);
    const bool isText = tag == u"text";
    Point start = isText ? Point() : parent.currentPoint;
    // Absolute positions (x, y) and relative ones (dx, dy), one per glyph from the first;
    // read as written, resolved once the element's own font is known.
    std::vector<double> xs, ys, dxs, dys;
    std::vector<std::pair<QString, QString>> positions;
    std::optional<QString> xText, yText, rotateText;
    QString hrefText;
    bool hasHref = false, decorated = false;

    bool hasText = false;
    const QString ownText = firstTextNode(element, &hasText);
    wrapLaterTextNodes(element);

    for (const auto &[name, value] : svgAttributes(element)) {
        if (name == u"x" || name == u"y" || name == u"dx" || name == u"dy") {
            positions.emplace_back(name, value);
        } else if (name == u"rotate") {
            rotateText = value;
        } else if (name == u"xlink:href" || name == u"href") {
            if (value.startsWith(u'#')) {
                hrefText = referencedText(value, state);
                hasHref = true;
            }
        } else if (name == u"xml:space") {
            state.text.edit().xmlSpace = value != u"preserve";
        } else if (name == u"startOffset" || name == u"class" || name == u"id" || name == u"xml:lang") {
            // The language leaves the direction to the `direction` property.
            continue;
        } else if (name == u"style") {
            cssStyle(value, state);
            decorated = decorated || state.text->textDecoration.value_or(false);
        } else if (name == u"transform") {
            // Spans lie in their text element's user space: a transform on one is ignored.
            if (isText)
                state = svgTransform(value, state);
        } else if (name == u"d") {
            dToPath(value, state);
            start = state.currentPoint;
            std::erase_if(positions, [](const auto &p) { return p.first == u"x" || p.first == u"y"; });
        } else {
            xmlStyle(name, value, state);
            decorated = decorated || state.text->textDecoration.value_or(false);
        }
    }
    if (state.text->fontChanged) {
        fontWithGstate(state);
        state.text.edit().fontChanged = false;
    }
    // em and ex take the element's own font, whatever the order of its attributes.
    for (const auto &[name, value] : positions) {
        const bool horizontal = name == u"x" || name == u"dx";
        const double reference = !state.viewBox ? 0
                                 : horizontal   ? state.viewBox->size.width
                                                : state.viewBox->size.height;
        std::vector<double> list;
        for (const QString &item : positionItems(value))
            list.push_back(unitToPix(item, state, reference));
        if (list.empty())
            continue;
        (name == u"x" ? xs : name == u"y" ? ys : name == u"dx" ? dxs : dys) = list;
        (horizontal ? xText : yText) = value;
    }
    const Point base(xs.empty() ? start.x : float(xs.front()), ys.empty() ? start.y : float(ys.front()));
    const Color darkGrey = svgColor(1.0f / 3, 1.0f / 3, 1.0f / 3);
    if (!state.fillColor.isColor())
        state.fillColor = SvgPaint{darkGrey, nullptr};
    if (!state.strokeColor.isColor())
        state.strokeColor = SvgPaint{darkGrey, nullptr};
    if (decorated) {
        state.text.edit().textDecorateStrokeColor = state.strokeColor.color;
        state.text.edit().textDecorateFillColor = state.fillColor.color;
    }

    SvgImportTables &tables = *state.tables;
    // A chunk starts at the text element and at each absolute position, also where the
    // element holds no text of its own: its spans' text is anchored as one chunk with it.
    // Right-to-left text starts at the right: its start anchor is the chunk's end.
    const bool startsChunk = isText || !xs.empty() || !ys.empty();
    if (startsChunk) {
        ++tables.textChunks;
        const int anchor = state.text->textAnchor;
        tables.textChunkAnchor = state.text->writingDirection == 1 && anchor != 2 ? 1 - anchor : anchor;
    }
    int &status = tables.whiteSpaceStatus;
    QString text;
    if (hasHref) {
        text = hrefText;
    } else {
        if (!xs.empty())
            status = 0;
        text = hasText ? tspanString(boundedText(ownText, tables), state.text->xmlSpace, status,
                                     textFollows(element->children))
                       : QString();
    }
    text = boundedText(text, tables);
    const double sx = state.scaleX, sy = state.scaleY, size = state.text->fontSize;
    // Empty text, a zero font size or a zero scale make no run.
    if (text.isEmpty() || size == 0 || sx == 0 || sy == 0 || !std::isfinite(size)) {
        state.currentPoint = base;
        return state;
    }
    tables.textCharacters += text.size();

    const Font font{state.text->fontName, float(std::abs(sx == sy ? sx * size : size))};
    TextAttributes attributes = runAttributes(state, font);
    const double toUser = sx == sy ? 1 / std::abs(sx) : 1;
    RunMeasure measure(state, font, toUser);
    std::vector<TextRange> smallCapitals;
    if (state.text->smallCaps)
        smallCapitals = toSmallCapitals(text);
    // The baseline the text aligns on at its y: the alphabetic one unless the element (or
    // its text) names another of the font's baselines.
    const QString &alignment = state.text->alignmentBaseline;
    const bool ownAlignment = !alignment.isEmpty() && alignment != u"auto" && alignment != u"baseline"
                              && alignment != u"inherit";
    const FontMetrics metrics = measure.metrics();
    const double tableShift = baselineTableShift(ownAlignment ? alignment : state.text->dominantBaseline, metrics);
    attributes.baselineOffset = float(sx * (state.text->baselineOffset + tableShift));

    // The run is drawn in pieces, each from its own origin: a new piece starts at every
    // glyph that an x, y, dx or dy value places, at every glyph when letter spacing moves
    // them apart (the text layout draws a run's own spacing unspaced), and after every
    // blank when word spacing widens the blanks. The pen moves on by the piece's advance (the font's, kerning
    // included), the letter spacing after every character and the word spacing after
    // every blank; along y for vertical text.
    const bool vertical = state.text->vertical;
    // A kerning length adds to the spacing after every character, as the run's kerning draws it.
    const double kerning = state.text->kerning == u"auto" ? 0 : svgLeadingDouble(state.text->kerning);
    const double letter = state.text->letterSpacing + kerning, word = state.text->wordSpacing;
    const qsizetype count = text.size();
    const qsizetype placed = std::min<qsizetype>(
        count, qsizetype(std::max({xs.size(), ys.size(), dxs.size(), dys.size(), size_t(1)})));
    std::vector<Point> origins;
    std::vector<int> starts;
    std::vector<bool> upright;
    double penX = start.x, penY = start.y, startPen = 0;
    // Vertical glyphs are turned a quarter turn clockwise about their origin: their central
    // baseline (the middle of the font's height) runs down the text's x. Wide East Asian
    // characters stand upright instead, each centred on the text's x with the top of the
    // font's height at the pen, and move the pen down by that height.
    const double central = vertical ? (metrics.ascender + metrics.descender) / 2 : 0;
    const double height = metrics.ascender - metrics.descender;
    auto characterEnd = [&](qsizetype i) {
        return i + (text[i].isHighSurrogate() && i + 1 < count && text[i + 1].isLowSurrogate() ? 2 : 1);
    };
    for (qsizetype g = 0; g < count;) {
        const size_t k = size_t(g);
        if (g < placed) {
            if (k < xs.size())
                penX = xs[k];
            if (k < ys.size())
                penY = ys[k];
            if (k < dxs.size())
                penX += dxs[k];
            if (k < dys.size())
                penY += dys[k];
        }
        if (g == 0)
            startPen = vertical ? penY : penX;
        const bool standing = vertical && standsUpright(text, g);
        qsizetype end = characterEnd(g);
        while (!standing && end < count && end >= placed && letter == 0 && !(word != 0 && text[end - 1] == u' ')
               && !(vertical && standsUpright(text, end)))
            end = characterEnd(end);
        // A piece cut off before the run's end moves the pen as the whole run would: by its
        // advance kerned with the character after it.
        const qsizetype next = end < count && !standing ? characterEnd(end) : end;
        const double own = measure.advance(text, g, next, smallCapitals)
                           - measure.advance(text, end, next, smallCapitals);
        origins.push_back(standing ? Point(float(penX - own / 2), float(penY + metrics.ascender))
                                   : Point(float(penX - central), float(penY)));
        starts.push_back(int(g));
        upright.push_back(standing);
        const qsizetype blanks = word != 0 ? QStringView(text).sliced(g, end - g).count(u' ') : 0;
        const double advance = (standing ? height : own) + letter * double(end - g) + word * double(blanks);
        (vertical ? penY : penX) += advance;
        g = end;
    }

    info.objectKind = SvgTextObject;
    auto run = std::make_shared<SvgTextRun>();
    run->string = text;
    run->attributes = attributes;
    run->textTranslate = state.translate;
    run->textXPositionString = xText;
    run->textYPositionString = yText;
    run->textRotationString = rotateText;
    run->textAlignment = tables.textChunkAnchor;
    run->chunk = tables.textChunks;
    run->vertical = vertical;
    run->rightToLeft = state.text->writingDirection == 1;
    run->startX = startPen;
    run->endX = vertical ? penY : penX;
    for (const Point &origin : origins)
        run->glyphOrigins.push_back(state.ctm.map(origin.x, origin.y));
    run->pieceStarts = std::move(starts);
    if (std::find(upright.begin(), upright.end(), true) != upright.end())
        run->uprightPieces = std::move(upright);
    run->smallCapitals = std::move(smallCapitals);
    info.text = std::move(run);
    state.textGraphic = true;
    state.currentPoint = Point(float(penX), float(penY));
    info.state = state;
    if (vertical)
        info.state.rotate += M_PI / 2;
    return state;
}

void anchorTextChunks(std::vector<SvgObjectInfo> &runs)
{
    struct Extent {
        double start = HUGE_VAL, end = -HUGE_VAL;
        int anchor = 0;
    };
    QHash<int, Extent> chunks;
    for (const SvgObjectInfo &info : runs) {
        const SvgTextRun &run = *info.text;
        if (run.alongPath)   // anchored on its path already
            continue;
        Extent &extent = chunks[run.chunk];
        extent.start = std::min(extent.start, run.startX);
        extent.end = std::max(extent.end, run.endX);
        extent.anchor = run.textAlignment;
    }
    for (SvgObjectInfo &info : runs) {
        if (info.text->alongPath)
            continue;
        const Extent extent = chunks.value(info.text->chunk);
        // Anchor numbers: 0 start, 2 middle, 1 end.
        const double share = extent.anchor == 2 ? 0.5 : extent.anchor == 1 ? 1 : 0;
        const double shift = -(extent.end - extent.start) * share;
        if (shift == 0)
            continue;
        auto moved = std::make_shared<SvgTextRun>(*info.text);
        // The shift along the text's advance (its user space's x, or y when vertical) on the page.
        const SvgMatrix &m = info.state.ctm;
        const double along[2] = {moved->vertical ? m.m12 : m.m11, moved->vertical ? m.m22 : m.m21};
        for (Point &origin : moved->glyphOrigins)
            origin = Point(float(origin.x + along[0] * shift), float(origin.y + along[1] * shift));
        info.text = std::move(moved);
    }
}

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

std::optional<SvgGraphicsState> trefElement(xmlNode *element, const SvgGraphicsState &parent, SvgObjectInfo &info)
{
    SvgGraphicsState state = parent;
    const SvgAttributes attributes = svgAttributes(element);
    if (attributes.empty())
        return std::nullopt;
    QString text;
    for (const auto &[name, value] : attributes) {
        if ((name == u"xlink:href" || name == u"href") && value.startsWith(u'#'))
            text = referencedText(value, state);
    }
    if (text.isEmpty())
        return std::nullopt;
    xmlNode *span = spanWithText(element, text);
    SvgGraphicsState result = textElement(span, state, info);
    xmlFreeNode(span);
    return result;
}
