// Text runs: white space, fonts, positions and pieces, and anchoring; text along a path is in
// svg_text_path.cpp.
#include "svg/svg_text.h"

#include "platform/text/font_registry.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_path_data.h"
#include "svg/svg_references.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"
#include "svg/svg_styles.h"
#include "svg/svg_text_content.h"
#include "svg/svg_text_run.h"
#include "svg/svg_text_utilities.h"
#include "toolkit/path_measure.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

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
            xmlNewProp(span, BAD_CAST SvgTextNodeSpan, BAD_CAST "");
            xmlReplaceNode(child, span);
            xmlAddChild(span, child);
        }
        first = false;
        child = next;
    }
}

bool hasElementChildren(const xmlNode *element)
{
    for (const xmlNode *child = element->children; child; child = child->next)
        if (svgIsElement(child))
            return true;
    return false;
}

QString firstTextNode(xmlNode *element, bool *found)
{
    *found = element->children && svgIsText(element->children);
    return *found ? svgTextContent(element->children) : QString();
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

// Whether the text's first strong letter reads right to left; none when it has none.
std::optional<bool> readsRightToLeft(const QString &text)
{
    for (QChar c : text) {
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirL)
            return false;
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return std::nullopt;
}

// Whether the text holds strong letters of both directions.
bool readsBothWays(const QString &text)
{
    bool left = false, right = false;
    for (QChar c : text) {
        const QChar::Direction direction = c.direction();
        left = left || direction == QChar::DirL;
        right = right || direction == QChar::DirR || direction == QChar::DirAL;
    }
    return left && right;
}

}   // namespace

QString tspanString(const QString &text, bool collapse, int &status, const SvgTextNodePlace &place)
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
                if (status == 1 || (status == 4 && !place.startsElement))
                    status = 2;
            } else {
                out.append(c);
            }
        } else if (c != u'\r') {
            // A preserved blank right after the space a collapsed run ended with stands for
            // that space: the two are one blank, as if the collapsed run had kept its own.
            if (status == 3 && (c == u'\t' || c == u'\n' || c == u' ')) {
                status = 0;
                continue;
            }
            out.append(c == u'\t' || c == u'\n' ? u' ' : c);
            status = c == u'\t' || c == u'\n' || c == u' ' ? 4 : 1;
        }
    }
    // The next text's leading blanks collapse into this space; preserved ones are blanks of
    // their own, but for the first where this text ends its element.
    if (collapse && status == 2 && place.textFollows) {
        out.append(u' ');
        status = place.endsElement ? 3 : 0;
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
    // No family of the list is here nor has a stand-in: the text takes the family the font
    // configuration matches for the first one, as other programs on this system show it,
    // rather than keep the face it had before.
    if (name.isEmpty()) {
        if (const auto face = installed(matchedFamily(text.fontFamily.first())))
            name = *face;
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

namespace {

// What a text element or span says of itself besides its style (which the reading applies to
// the state): its positions as written, the text an href names, its text length, whether it
// sets a decoration, and where a `d` puts its start.
struct OwnTextAttributes {
    // x, y, dx and dy as written, resolved once the element's own font is known.
    std::vector<std::pair<QString, QString>> positions;
    Point start;
    QString hrefText;
    bool hasHref = false, decorated = false;
    std::optional<QString> textLength;
    bool adjustsSpacing = true;
};

OwnTextAttributes readOwnAttributes(xmlNode *element, SvgGraphicsState &state, Point start)
{
    OwnTextAttributes own;
    own.start = start;
    const SvgImportTables &tables = *state.tables;
    for (const auto &[name, value] : svgAttributes(element)) {
        if (name == u"x" || name == u"y" || name == u"dx" || name == u"dy") {
            own.positions.emplace_back(name, value);
        } else if (name == u"rotate") {
            // Angles are plain numbers (degrees): a list holding anything else is ignored.
            std::vector<float> angles;
            bool valid = true;
            for (const QString &item : positionItems(value)) {
                angles.push_back(item.toFloat(&valid));
                if (!valid)
                    break;
            }
            if (valid && !angles.empty()) {
                state.text.edit().rotations = std::make_shared<const std::vector<float>>(std::move(angles));
                state.text.edit().rotationsFrom = tables.textElementCharacters;
            }
        } else if (name == u"xlink:href" || name == u"href") {
            // A link's target is where it leads, not text it shows.
            if (value.startsWith(u'#') && svgQualifiedName(element) != u"a") {
                own.hrefText = referencedText(value, state);
                own.hasHref = true;
            }
        } else if (name == u"xml:space") {
            state.text.edit().xmlSpace = value != u"preserve";
        } else if (name == u"textLength") {
            own.textLength = value;
        } else if (name == u"lengthAdjust") {
            own.adjustsSpacing = value != u"spacingAndGlyphs";
        } else if (name == u"startOffset" || name == u"class" || name == u"id" || name == u"xml:lang") {
            // The language leaves the direction to the `direction` property.
            continue;
        } else if (name == u"style") {
            cssStyle(value, state);
            own.decorated = own.decorated || value.contains(u"text-decoration");
        } else if (name == u"transform") {
            continue;   // taken before, by the text element alone
        } else if (name == u"d") {
            dToPath(value, state);
            own.start = state.currentPoint;
            std::erase_if(own.positions, [](const auto &p) { return p.first == u"x" || p.first == u"y"; });
        } else {
            xmlStyle(name, value, state);
            own.decorated = own.decorated || name == u"text-decoration";
        }
    }
    return own;
}

// The position lists in user units (x, y, dx, dy; empty where not given) and the x and y
// lists as written.
struct ResolvedPositions {
    std::vector<double> lists[4];
    std::optional<QString> xText, yText;
};

// em and ex take the element's own font, whatever the order of its attributes.
ResolvedPositions resolvedPositions(const std::vector<std::pair<QString, QString>> &positions,
                                    const SvgGraphicsState &state)
{
    ResolvedPositions resolved;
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
        resolved.lists[name == u"x" ? 0 : name == u"y" ? 1 : name == u"dx" ? 2 : 3] = list;
        (horizontal ? resolved.xText : resolved.yText) = value;
    }
    return resolved;
}

}   // namespace

SvgGraphicsState textElement(xmlNode *element, const SvgGraphicsState &parent, SvgObjectInfo &info)
{
    const QString tag = svgQualifiedName(element);
    const bool isText = tag == u"text";
    // A text element's transform first: its clip path, mask and lengths are in the user space
    // it makes, wherever the attribute stands. Spans lie in their text element's user space: a
    // transform on one is ignored.
    SvgGraphicsState state = isText ? svgTransformed(svgAttributes(element), parent) : parent;

    bool hasText = false;
    const QString ownText = firstTextNode(element, &hasText);
    wrapLaterTextNodes(element);
    SvgImportTables &tables = *state.tables;
    if (isText)
        tables.textElementCharacters = 0;

    const OwnTextAttributes own = readOwnAttributes(element, state, isText ? Point() : parent.currentPoint);
    const Point start = own.start;
    // A baseline shift moves a span off its parent's baseline: the text element itself and
    // the groups around it have none to move off, and a shift is not inherited.
    if (isText && state.text->baselineOffset != 0)
        state.text.edit().baselineOffset = 0;
    // The writing mode is the text element's: a span's own is ignored.
    if (!isText && state.text->vertical != parent.text->vertical)
        state.text.edit().vertical = parent.text->vertical;
    if (state.text->fontChanged) {
        fontWithGstate(state);
        state.text.edit().fontChanged = false;
    }
    const ResolvedPositions resolved = resolvedPositions(own.positions, state);
    const std::vector<double> &xs = resolved.lists[0], &ys = resolved.lists[1];
    // The lists reach the characters of the spans inside the element too, where those give
    // no value of their own. A chunk an absolute position starts takes the text-anchor of
    // the element giving it. Right-to-left text runs leftward from its start: a chunk of it
    // moves right to meet its anchor.
    const bool leftward = state.text->writingDirection == 1 && !state.text->vertical;
    const double anchor = (state.text->textAnchor == 2   ? 0.5
                           : state.text->textAnchor == 1 ? 1.0
                                                         : 0.0)
                          * (leftward ? 1 : -1);
    if (isText)
        state.text.edit().positions = {};
    for (size_t kind = 0; kind < 4; ++kind)
        if (!resolved.lists[kind].empty())
            state.text.edit().positions[kind] = std::make_shared<const SvgPositionList>(SvgPositionList{
                resolved.lists[kind], tables.textElementCharacters, anchor, state.text->positions[kind]});
    const Point base(xs.empty() ? start.x : float(xs.front()), ys.empty() ? start.y : float(ys.front()));
    // A gradient or pattern stays in the state, for the spans and for the run's outlines
    // (svgOutlineTextRuns); the run's text attributes and the decorations the element sets
    // take dark grey in its place. Decorations take the paint of the element that sets them
    // (the text's, for those its ancestors set): a span inside keeps drawing them in it.
    const Color darkGrey = svgColor(1.0f / 3, 1.0f / 3, 1.0f / 3);
    if ((own.decorated || isText) && state.text->textDecoration.value_or(false)) {
        state.text.edit().textDecorateStrokeColor = state.strokeColor.color.value_or(darkGrey);
        state.text.edit().textDecorateFillColor = state.fillColor.color.value_or(darkGrey);
    }
    SvgGraphicsState painted = state;
    painted.fillColor.color = state.fillColor.color.value_or(darkGrey);
    painted.strokeColor.color = state.strokeColor.color.value_or(darkGrey);

    // A chunk starts at the text element and at each glyph an absolute position places (in
    // a span too, by its text's list).
    const auto startChunk = [&tables](double chunkAnchor) {
        ++tables.textChunks;
        tables.textChunkAnchor = chunkAnchor;
    };
    if (isText)
        startChunk(anchor);
    int &status = tables.whiteSpaceStatus;
    QString text;
    if (own.hasHref) {
        text = own.hrefText;
    } else {
        if (!xs.empty())
            status = 0;
        text = hasText ? tspanString(boundedText(ownText, tables), state.text->xmlSpace, status,
                                     svgTextNodePlace(element->children))
                       : QString();
    }
    text = boundedText(text, tables);
    const double sx = state.scaleX, sy = state.scaleY, size = state.text->fontSize;
    const qint64 firstCharacter = tables.textElementCharacters;
    tables.textElementCharacters += text.size();
    // Empty text, a zero font size or a zero scale make no run.
    if (text.isEmpty() || size == 0 || sx == 0 || sy == 0 || !std::isfinite(size)) {
        state.currentPoint = base;
        return state;
    }
    tables.textCharacters += text.size();

    // Scales that differ by a rounding of the view box's size scale the font alike; text
    // scaled unevenly is drawn as outlines (svgOutlineTextRuns).
    const bool evenScale = std::abs(sx - sy) <= SvgEvenScaleTolerance * std::max(std::abs(sx), std::abs(sy));
    const Font font{state.text->fontName, float(std::abs(evenScale ? sx * size : size))};
    TextAttributes attributes = runAttributes(painted, font);
    const double toUser = evenScale ? 1 / std::abs(sx) : 1;
    RunMeasure measure(state, font, toUser);
    std::vector<TextRange> smallCapitals;
    if (state.text->smallCaps && svgFontHasSmallCapitals(font))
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
    // glyph that an x, y, dx or dy value moves from where the run would put it (or whose
    // absolute position starts a chunk anchored elsewhere than at its start), so that the
    // glyphs of a piece keep their shaping, at every glyph when letter spacing moves
    // them apart (the text layout draws a run's own spacing unspaced), after every
    // blank when word spacing widens the blanks, and at every glyph a rotate value turns
    // (each about its own origin). The pen moves on by the piece's advance (the font's, kerning
    // included), the letter spacing after every character and the word spacing after
    // every blank; along y for vertical text. The pieces follow one another the way the
    // run's text reads: leftward where its first strong letter reads right to left (or,
    // with none, where its direction does).
    const bool vertical = state.text->vertical;
    // A kerning length adds to the spacing after every character, as the run's kerning draws it.
    const double kerning = state.text->kerning == u"auto" ? 0 : svgLeadingDouble(state.text->kerning);
    double letter = state.text->letterSpacing + kerning;
    const double word = state.text->wordSpacing;
    const qsizetype count = text.size();
    // A text length, on an element whose text is all its own, makes the text reach that
    // length from its first character's start to its last one's end: by the spacing between
    // its characters (n characters share it out over n - 1 gaps), or, when its glyphs adjust
    // too, by stretching the whole run along x about its start.
    double stretch = 1;
    if (const std::optional<double> length = own.textLength && !hasElementChildren(element)
                                                 ? svgLength(*own.textLength, state, svgViewBoxWidth(state))
                                                 : std::nullopt;
        length && *length >= 0 && !vertical && count > 1) {
        const double natural = measure.advance(text, 0, count, smallCapitals) + letter * double(count - 1)
                               + word * double(text.count(u' '));
        if (own.adjustsSpacing)
            letter += (*length - natural) / double(count - 1);
        else if (natural > 0)
            stretch = *length / natural;
    }
    // Letters of cursive scripts (those that join) take no letter spacing: they stay joined.
    auto spacingBefore = [&](qsizetype end) {
        return svgJoiningFrom(text, end - 1, -1) == QChar::Joining_None ? letter : 0.0;
    };
    // The value of the nearest list of the kind (x, y, dx, dy) that reaches the glyph.
    auto listAt = [&](size_t kind, qsizetype g) -> const SvgPositionList * {
        const qint64 index = firstCharacter + g;
        for (const SvgPositionList *list = state.text->positions[kind].get(); list; list = list->outer.get())
            if (index >= list->from && index - list->from < qint64(list->values.size()))
                return list;
        return nullptr;
    };
    auto positionAt = [&](size_t kind, qsizetype g) -> std::optional<double> {
        const SvgPositionList *list = listAt(kind, g);
        return list ? std::optional(list->values[size_t(firstCharacter + g - list->from)]) : std::nullopt;
    };
    // Glyphs are placed a grapheme cluster at a time (a letter with its combining marks, a
    // surrogate pair): a position given to a character inside a cluster is passed over.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    auto characterEnd = [&](qsizetype i) {
        clusters.setPosition(i);
        const qsizetype end = clusters.toNextBoundary();
        return end > i ? end : i + 1;
    };
    // An override of the bidirectional order lays every character on its own, the way the
    // direction runs.
    const bool overridden = state.text->bidiOverride && !vertical;
    const bool readsLeftward = !vertical && (overridden ? leftward : readsRightToLeft(text).value_or(leftward));
    const double step = readsLeftward ? -1 : 1;
    // The advance of text[from, to) where a piece ends at `to`: kerned with the character after.
    auto pieceAdvance = [&](qsizetype from, qsizetype to) {
        const qsizetype next = to < count ? characterEnd(to) : to;
        return measure.advance(text, from, next, smallCapitals) - measure.advance(text, to, next, smallCapitals);
    };
    // Whether the lists place the glyph at g apart from (flowX, flowY), where the run brings it.
    auto placedApart = [&](qsizetype g, double flowX, double flowY) {
        const double tolerance = 1e-3 * size;
        for (size_t kind = 0; kind < 2; ++kind) {
            const SvgPositionList *list = listAt(kind, g);
            if (list
                && (list->anchor != 0
                    || std::abs(list->values[size_t(firstCharacter + g - list->from)] - (kind == 0 ? flowX : flowY))
                           > tolerance))
                return true;
        }
        return positionAt(2, g).value_or(0) != 0 || positionAt(3, g).value_or(0) != 0;
    };
    const std::vector<float> *rotations = state.text->rotations.get();
    auto angleAt = [&](qsizetype g) {
        if (!rotations)
            return 0.0f;
        const qint64 k = firstCharacter + g - state.text->rotationsFrom;
        return (*rotations)[size_t(std::clamp<qint64>(k, 0, qint64(rotations->size()) - 1))];
    };
    std::vector<Point> origins;
    std::vector<int> starts;
    std::vector<float> angles;
    std::vector<bool> upright;
    std::vector<SvgTextChunkPart> chunkParts;
    double penX = start.x, penY = start.y, startPen = 0;
    // The pieces before the first that an x value places after the run's start, and how far
    // they advance.
    std::optional<size_t> placedByX;
    double flowWidth = 0;
    bool joinedLetters = false;   // a piece holds letters that letter spacing leaves together
    // Vertical glyphs are turned a quarter turn clockwise about their origin: their central
    // baseline (the middle of the font's height) runs down the text's x. Wide East Asian
    // characters stand upright instead, each centred on the text's x with the top of the
    // font's height at the pen, and move the pen down by that height.
    const double central = vertical ? (metrics.ascender + metrics.descender) / 2 : 0;
    const double height = metrics.ascender - metrics.descender;
    for (qsizetype g = 0; g < count;) {
        const std::optional<double> x = positionAt(0, g), y = positionAt(1, g);
        if (g > 0 && x && !placedByX)
            placedByX = origins.size();
        penX = x.value_or(penX) + positionAt(2, g).value_or(0);
        penY = y.value_or(penY) + positionAt(3, g).value_or(0);
        if (const SvgPositionList *absolute = x ? listAt(0, g) : listAt(1, g))
            startChunk(absolute->anchor);
        if (g == 0)
            startPen = vertical ? penY : penX;
        const bool standing = vertical && standsUpright(text, g);
        qsizetype end = characterEnd(g);
        const float angle = angleAt(g);
        auto flowsOn = [&](qsizetype at) {
            if (!listAt(0, at) && !listAt(1, at))
                return !placedApart(at, penX, penY);
            const double along = step * pieceAdvance(g, at);
            return !placedApart(at, vertical ? penX : penX + along, vertical ? penY + along : penY);
        };
        while (!standing && !overridden && end < count && spacingBefore(end) == 0
               && !(word != 0 && text[end - 1] == u' ') && !(vertical && standsUpright(text, end)) && angle == 0
               && angleAt(end) == 0 && flowsOn(end))
            end = characterEnd(end);
        joinedLetters = joinedLetters || (letter != 0 && end > characterEnd(g));
        // A piece cut off before the run's end moves the pen as the whole run would: by its
        // advance kerned with the character after it.
        const double own = standing ? measure.advance(text, g, end, smallCapitals) : pieceAdvance(g, end);
        origins.push_back(standing        ? Point(float(penX - own / 2), float(penY + metrics.ascender))
                          : readsLeftward ? Point(float(penX - own), float(penY))
                                          : Point(float(penX - central), float(penY)));
        starts.push_back(int(g));
        angles.push_back(angle);
        upright.push_back(standing);
        const qsizetype blanks = word != 0 ? QStringView(text).sliced(g, end - g).count(u' ') : 0;
        const double advance = (standing ? height : own) + spacingBefore(end) + word * double(blanks);
        double &pen = vertical ? penY : penX;
        chunkParts.push_back({tables.textChunks, tables.textChunkAnchor, std::min(pen, pen + step * advance),
                              std::max(pen, pen + step * advance)});
        pen += step * advance;
        if (!placedByX)
            flowWidth += advance;
        g = end;
    }
    // Text that reads the other way from its line's direction lies on the line's side of its
    // start as a whole (its relative moves kept), up to a glyph an x value places.
    if (readsLeftward != leftward) {
        const double shift = -step * flowWidth;
        for (size_t k = 0; k < placedByX.value_or(origins.size()); ++k) {
            origins[k].x += float(shift);
            chunkParts[k].start += shift;
            chunkParts[k].end += shift;
        }
        if (!placedByX)
            penX += 2 * shift;
    }

    info.objectKind = SvgTextObject;
    auto run = std::make_shared<SvgTextRun>();
    run->string = text;
    // Letters kept together despite spacing (those that join) are drawn unspaced.
    if (joinedLetters)
        attributes.kerning = state.text->kerning == u"auto" ? std::nullopt : std::optional(0.0f);
    run->attributes = attributes;
    run->textTranslate = state.translate;
    run->textXPositionString = resolved.xText;
    run->textYPositionString = resolved.yText;
    run->vertical = vertical;
    // Pieces read the way they follow one another; a run in one piece whose letters read both
    // ways, as its line does.
    run->rightToLeft = origins.size() == 1 && readsBothWays(text) ? leftward : readsLeftward;
    if (state.text->overline.value_or(false))
        run->overline = svgDecorationColor(state);
    const double endPen = vertical ? penY : penX;
    run->startX = std::min(startPen, endPen);
    run->endX = std::max(startPen, endPen);
    run->pieceChunks = std::move(chunkParts);
    // A stretched run is drawn in its user space stretched along x about the run's start
    // (as outlines, its glyphs no longer keeping their shapes); the text after it goes on
    // from its stretched end.
    SvgMatrix ctm = state.ctm;
    if (stretch != 1) {
        const double fixed = startPen * (1 - stretch);
        ctm.tX += float(ctm.m11 * fixed);
        ctm.tY += float(ctm.m21 * fixed);
        ctm.m11 = float(ctm.m11 * stretch);
        ctm.m21 = float(ctm.m21 * stretch);
        penX = startPen + (penX - startPen) * stretch;
    }
    for (const Point &origin : origins)
        run->glyphOrigins.push_back(ctm.map(origin.x, origin.y));
    run->pieceStarts = std::move(starts);
    if (rotations)
        run->pieceRotations = std::move(angles);
    if (std::find(upright.begin(), upright.end(), true) != upright.end())
        run->uprightPieces = std::move(upright);
    run->smallCapitals = std::move(smallCapitals);
    info.text = std::move(run);
    state.textGraphic = true;
    state.currentPoint = Point(float(penX), float(penY));
    info.state = state;
    info.state.ctm = ctm;
    if (vertical)
        info.state.rotate += M_PI / 2;
    return state;
}

void anchorTextChunks(std::vector<SvgObjectInfo> &runs)
{
    struct Extent {
        double start = HUGE_VAL, end = -HUGE_VAL;
        double anchor = 0;
    };
    QHash<int, Extent> chunks;
    for (const SvgObjectInfo &info : runs) {
        if (info.text->alongPath)   // anchored on its path already
            continue;
        for (const SvgTextChunkPart &part : info.text->pieceChunks) {
            Extent &extent = chunks[part.chunk];
            extent.start = std::min(extent.start, part.start);
            extent.end = std::max(extent.end, part.end);
            extent.anchor = part.anchor;
        }
    }
    const auto shiftOf = [&chunks](int chunk) {
        const Extent extent = chunks.value(chunk);
        return (extent.end - extent.start) * extent.anchor;
    };
    for (SvgObjectInfo &info : runs) {
        const SvgTextRun &run = *info.text;
        if (run.alongPath
            || std::all_of(run.pieceChunks.begin(), run.pieceChunks.end(),
                           [&](const SvgTextChunkPart &part) { return shiftOf(part.chunk) == 0; }))
            continue;
        auto moved = std::make_shared<SvgTextRun>(run);
        // The shift along the text's advance (its user space's x, or y when vertical) on the page.
        const SvgMatrix &m = info.state.ctm;
        const double along[2] = {moved->vertical ? m.m12 : m.m11, moved->vertical ? m.m22 : m.m21};
        for (size_t k = 0; k < moved->glyphOrigins.size() && k < moved->pieceChunks.size(); ++k) {
            const double shift = shiftOf(moved->pieceChunks[k].chunk);
            Point &origin = moved->glyphOrigins[k];
            origin = Point(float(origin.x + along[0] * shift), float(origin.y + along[1] * shift));
        }
        info.text = std::move(moved);
    }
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
