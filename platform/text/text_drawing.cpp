// Drawing laid-out text into the current graphics context: glyphs through Qt's glyph cache
// on screen and in images, text with embedded fonts in PDF and print, outlines for stroked,
// turned, slanted and large text on screen.
#include "platform/text/text_drawing.h"

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/recording_paint_device.h"
#include "platform/text/font_registry.h"
#include "platform/text/font_registry_private.h"
#include "platform/text/glyph_outline_faces.h"
#include "platform/text/layout_manager.h"
#include "platform/text/layout_manager_private.h"
#include "platform/text/paragraph_shaping.h"
#include "platform/text/text_attachment.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// Whether a run's font has glyphs to draw. Qt lays out text smaller than half a pixel of its
// size in a stand-in engine of no font at all (no family, tables or outlines; asking it for
// its family name crashes), whose runs have nothing to draw.
bool hasGlyphOutlines(const QRawFont &raw)
{
    return raw.isValid() && raw.pixelSize() > 0 && raw.unitsPerEm() > 0;
}

// The outline of a glyph at the raw font's size. Getting it from FreeType costs a glyph load
// every time, and a page repeats the same few glyphs, so outlines are kept (per thread,
// dropped all at once when many fonts and sizes have filled the cache).
QPainterPath glyphPath(const QRawFont &raw, quint32 glyph)
{
    using Key = std::tuple<QString, QString, double, quint32>;
    static thread_local std::map<Key, QPainterPath> outlines;
    Key key{raw.familyName(), raw.styleName(), raw.pixelSize(), glyph};
    if (const auto it = outlines.find(key); it != outlines.end())
        return it->second;
    if (outlines.size() > 20000)
        outlines.clear();
    return outlines.emplace(std::move(key), glyphOutline(raw, glyph)).first->second;
}

}   // namespace

QTransform runPlacement(float baseline, const TextAttributes &a, QPointF origin)
{
    const float raise = a.baselineOffset.value_or(0);
    const float slant = a.obliqueness.value_or(0);
    const float baseY = float(origin.y()) + baseline - raise;
    QTransform placement = QTransform::fromTranslate(origin.x(), origin.y() - raise);
    if (slant != 0)
        placement = placement * QTransform(1, 0, -slant, 1, slant * baseY, 0);   // x += slant * (base - y)
    return placement;
}

QPainterPath runPath(const QGlyphRun &run, float baseline, const TextAttributes &a, QPointF origin)
{
    QPainterPath path;
    QRawFont raw = run.rawFont();
    if (!hasGlyphOutlines(raw))
        return path;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        path.addPath(glyphPath(raw, glyphs[i]).translated(positions[i]));
    return runPlacement(baseline, a, origin).map(path);
}

namespace {

void fillAndStroke(GraphicsContext &gc, const QPainterPath &path, const TextAttributes &a)
{
    Color fill = a.foregroundColor.value_or(Color::blackColor());
    float width = a.strokeWidth.value_or(0);
    if (width <= 0)
        gc.fillPathWithBrush(path, gc.brushFor(fill));
    if (width != 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(std::abs(width) / 100.0f * fontOf(a).size);
        stroker.setJoinStyle(Qt::MiterJoin);
        gc.fillPathWithBrush(stroker.createStroke(path), gc.brushFor(a.strokeColor.value_or(fill)));
    }
}

bool sameFace(const QRawFont &a, const QRawFont &b)
{
    return a.isValid() && a.familyName() == b.familyName() && a.styleName() == b.styleName();
}

// The run in the same face loaded through the font database, which knows the face's file:
// PDF and print embed such a font and keep the glyphs as text, while a font loaded from
// data would be drawn as outlines. The face is the font's own or, for characters it lacks,
// the one Qt's layout took in its place (a Chinese or Japanese face for a Latin font). Empty
// when the database has no such face.
QGlyphRun fileBackedRun(const QGlyphRun &run, const TextAttributes &a)
{
    const QRawFont laidOut = run.rawFont();
    QRawFont file = databaseRawFont(fontOf(a));
    if (!sameFace(file, laidOut))
        file = databaseRawFontOfFace(laidOut.familyName(), laidOut.styleName());
    if (!sameFace(file, laidOut))
        return {};
    file.setPixelSize(laidOut.pixelSize());
    QGlyphRun copy = run;
    copy.setRawFont(file);
    return copy;
}

// The run's glyphs that may reach what the context shows, on a raster device: a band of a
// large bitmap draws the few glyphs of a 250,000-glyph line that fall into it, not the
// outline of all of them. Glyphs reach at most a few ems beyond their place (a stroke adds
// its width); PDF and print get the whole run.
QGlyphRun glyphsReaching(GraphicsContext &gc, const QGlyphRun &run, float baseline, const TextAttributes &a,
                         QPointF origin)
{
    const QPaintEngine *engine = gc.painter()->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || run.glyphIndexes().size() < 64)
        return run;
    bool invertible = false;
    const QTransform fromRun = runPlacement(baseline, a, origin).inverted(&invertible);
    const QRectF shown = gc.clipBounds();
    if (!invertible || shown.isEmpty())
        return run;
    const qreal reach = 4 * run.rawFont().pixelSize() * (1 + std::abs(a.strokeWidth.value_or(0)) / 100.0);
    const QRectF area = fromRun.mapRect(shown).adjusted(-reach, -reach, reach, reach);
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QList<quint32> keptGlyphs;
    QList<QPointF> keptPositions;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (area.contains(positions[i])) {
            keptGlyphs.append(glyphs[i]);
            keptPositions.append(positions[i]);
        }
    }
    if (keptGlyphs.size() == glyphs.size())
        return run;
    QGlyphRun kept = run;
    kept.setGlyphIndexes(keptGlyphs);
    kept.setPositions(keptPositions);
    return kept;
}

// Whether the run's glyphs are too large on the device for Qt's glyph cache: Qt draws such
// glyphs from its engine's outlines, which move by the sub-pixel offset of the last glyph the
// thread cached (so a tile's pixels would depend on what its thread drew before); they are
// drawn from outlines of our own instead. Qt's bound is 64 pixels; a little below it leaves
// no size to rounding.
bool tooLargeForGlyphCache(const QPainter &painter, const QGlyphRun &run, const QTransform &placement)
{
    const QTransform toDevice = placement * painter.combinedTransform() * painter.deviceTransform();
    const qreal pixels = run.rawFont().pixelSize() * std::sqrt(std::abs(toDevice.determinant()));
    return pixels >= 60;
}

// Draws one run of laid-out glyphs. Filled text is drawn as glyphs: in PDF and print as
// text, on screen and in images through Qt's glyph cache where the text stands upright and
// unslanted (turned and slanted glyphs come out of the cache on other pixels in each tile)
// and its glyphs fit the cache. Stroked, turned, slanted and large text on screen, and all of
// it when asked, is drawn as outlines through the context.
void drawRun(GraphicsContext &gc, const QGlyphRun &run, float baseline, const TextAttributes &a, QPointF origin,
             bool outlinesOnScreen, const std::vector<GlyphSpan> &spans = {})
{
    if (!hasGlyphOutlines(run.rawFont()))
        return;
    if (a.strokeWidth.value_or(0) == 0) {
        const QTransform placement = runPlacement(baseline, a, origin);
        const bool upright = !outlinesOnScreen
                             && (placement * gc.painter()->worldTransform()).type() <= QTransform::TxScale
                             && !tooLargeForGlyphCache(*gc.painter(), run, placement);
        QGlyphRun text = gc.hasFeature(OutputFeature::KeepsText) ? fileBackedRun(run, a) : upright ? run : QGlyphRun();
        if (!text.glyphIndexes().isEmpty()) {
            gc.drawGlyphRun(text, placement, gc.brushFor(a.foregroundColor.value_or(Color::blackColor())), spans);
            return;
        }
    }
    fillAndStroke(gc, runPath(glyphsReaching(gc, run, baseline, a, origin), baseline, a, origin), a);
}

// Whether the runs draw the characters one glyph each, as their one font maps them (tabs
// draw none): then no glyph stands for other characters, and finding spans is not needed.
bool drawsTheCharactersOwnGlyphs(const QList<QGlyphRun> &runs, QString characters)
{
    if (runs.isEmpty())
        return true;
    QList<quint32> drawn;
    for (const QGlyphRun &run : runs) {
        if (run.rawFont() != runs.first().rawFont())
            return false;
        drawn += run.glyphIndexes();
    }
    return runs.first().rawFont().glyphIndexesForString(characters.remove(u'\t')) == drawn;
}

// For each of `runs`, the line's glyph runs of the characters [from, from + length) of its
// text, the glyphs that stand for other characters than their font's character map gives
// them: ligatures, contextual forms, characters drawn in several glyphs. Asked for one
// character, the line gives the glyphs of that character's cluster, found among the runs by
// glyph and place. Each such question costs a pass over the whole line, so the characters are
// walked beside the glyphs and the line is asked only where a character is not its glyph in
// its font's map (a ligature, a line's last blank, right-to-left text). The passes over the
// line are taken from `budget` (characters passed over, kept for the whole line): once it is
// spent the rest of the characters are left to their glyphs' own characters, so that a line of
// a million characters costs a few passes, not a million. Callers ask only where
// drawsTheCharactersOwnGlyphs says no.
std::vector<std::vector<GlyphSpan>> glyphSpans(const QTextLine &line, const QString &text, int from, int length,
                                               const QList<QGlyphRun> &runs, qint64 &budget)
{
    struct Glyph {
        quint32 index;
        double x, y;
        qsizetype run, k;
        qsizetype flat;   // the glyph's place among all the runs' glyphs
    };
    std::vector<QList<quint32>> glyphs;
    std::vector<Glyph> all;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        glyphs.push_back(runs[r].glyphIndexes());
        const QList<QPointF> positions = runs[r].positions();
        for (qsizetype k = 0; k < glyphs.back().size(); ++k)
            all.push_back({glyphs.back()[k], positions[k].x(), positions[k].y(), r, k, qsizetype(all.size())});
    }
    // The glyphs by index and place, to find the one at a place without a pass over them all.
    std::vector<Glyph> byPlace = all;
    const auto order = [](const Glyph &a, const Glyph &b) { return std::tie(a.index, a.x) < std::tie(b.index, b.x); };
    std::sort(byPlace.begin(), byPlace.end(), order);
    const auto glyphAt = [&](quint32 glyph, QPointF place) -> const Glyph * {
        auto it = std::lower_bound(byPlace.begin(), byPlace.end(), Glyph{glyph, place.x() - 0.01, 0, 0, 0, 0}, order);
        for (; it != byPlace.end() && it->index == glyph && it->x < place.x() + 0.01; ++it)
            if (std::abs(it->y - place.y()) < 0.01)
                return &*it;
        return nullptr;
    };
    // Each run's font's glyph for each character, to pair characters with glyphs.
    std::vector<QList<quint32>> mapped(size_t(runs.size()));
    const auto mappedGlyph = [&](qsizetype r, int i) {
        QList<quint32> &own = mapped[size_t(r)];
        if (own.isEmpty()) {
            own.resize(length);
            int count = length;
            if (!runs[r].rawFont().glyphIndexesForChars(text.constData() + from, length, own.data(), &count)
                || count != length)
                own.fill(0);
        }
        return own[i];
    };
    // Each cluster by its run and first glyph in it: its glyph count and characters.
    std::map<std::pair<qsizetype, qsizetype>, std::pair<qsizetype, QString>> clusters;
    qsizetype next = 0;   // the glyph the walk expects for the next character
    for (int i = from; i < from + length && budget > 0;) {
        const int size = text[i].isHighSurrogate() && i + 1 < from + length && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (text[i] == u'\t') {   // draws no glyph
            ++i;
            continue;
        }
        if (size == 1 && next < qsizetype(all.size()) && !text[i].isSurrogate()
            && mappedGlyph(all[size_t(next)].run, i - from) == all[size_t(next)].index) {
            ++next;
            ++i;
            continue;
        }
        budget -= std::max(1, line.textLength());
        for (const QGlyphRun &part : line.glyphRuns(i, size)) {
            if (part.glyphIndexes().isEmpty())
                continue;
            const Glyph *at = glyphAt(part.glyphIndexes().first(), part.positions().first());
            if (!at)
                continue;
            auto &[count, characters] = clusters[{at->run, at->k}];
            count = part.glyphIndexes().size();
            characters += text.mid(i, size);
            next = at->flat + count;
            break;
        }
        i += size;
    }
    std::vector<std::vector<GlyphSpan>> spans(runs.size());
    for (const auto &[at, cluster] : clusters) {
        const auto &[r, k] = at;
        const auto &[count, characters] = cluster;
        const QList<quint32> &own = glyphs[size_t(r)];
        if (count == 1 && runs[r].rawFont().glyphIndexesForString(characters) == QList<quint32>{own[k]})
            continue;
        spans[size_t(r)].push_back({k, std::min(count, own.size() - k), characters});
    }
    return spans;
}

// Horizontal lines (underline, strikethrough) from x1 to x2 at y in a style.
void drawLine(GraphicsContext &gc, float x1, float x2, float y, float thickness, int style, const Color &color)
{
    if (style == 0 || x2 <= x1)
        return;
    int lineStyle = style & 0xFF;
    if (lineStyle == UnderlineStyleThick)
        thickness *= 2;
    QPainterPath path;
    auto addLine = [&](float yy) {
        QPainterPath line;
        line.moveTo(x1, yy);
        line.lineTo(x2, yy);
        QPainterPathStroker stroker;
        stroker.setWidth(thickness);
        stroker.setCapStyle(Qt::FlatCap);
        switch (style & 0x0F00) {
        case UnderlinePatternDot: stroker.setDashPattern(Qt::DotLine); break;
        case UnderlinePatternDash: stroker.setDashPattern(Qt::DashLine); break;
        case UnderlinePatternDashDot: stroker.setDashPattern(Qt::DashDotLine); break;
        case UnderlinePatternDashDotDot: stroker.setDashPattern(Qt::DashDotDotLine); break;
        default: break;
        }
        path.addPath(stroker.createStroke(line));
    };
    if (lineStyle == UnderlineStyleDouble) {
        addLine(y);
        addLine(y + 2 * thickness);
    } else {
        addLine(y);
    }
    gc.fillPathWithBrush(path, gc.brushFor(color));
}

// Runs of one font, left to right, joined into one: Qt shapes a long paragraph in parts of a
// few thousand characters, so a line across a seam comes as two runs of the same font, which
// are one run of text all the same (and as one tell their characters to outputs that keep
// text). Runs of several fonts or right to left stay as they are.
QList<QGlyphRun> joinedRunsOfOneFont(QList<QGlyphRun> runs)
{
    if (runs.size() < 2)
        return runs;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QRectF bounds;
    for (const QGlyphRun &run : runs) {
        if (run.rawFont() != runs.first().rawFont() || run.flags() != runs.first().flags() || run.isRightToLeft())
            return runs;
        glyphs += run.glyphIndexes();
        positions += run.positions();
        bounds |= run.boundingRect();
    }
    QGlyphRun joined = runs.first();
    joined.setGlyphIndexes(glyphs);
    joined.setPositions(positions);
    joined.setBoundingRect(bounds);
    return {joined};
}

}   // namespace

void LayoutManager::drawGlyphsForGlyphRange(TextRange range, Point origin)
{
    GraphicsContext *gc = GraphicsContext::current();
    if (!gc)
        return;
    ensureLayout();
    for (const LineFragment &f : m_fragments) {
        TextRange part = intersectionRange(range, f.characters);
        if (part.isEmpty())
            continue;
        const QTextLayout *layout = paragraphLayout(f.paragraph);
        QTextLine line = layout->lineAt(f.line);
        int base = paragraphStart(f.paragraph);
        int lineEnd = base + line.textStart() + line.textLength();
        QPointF at(origin.x, origin.y);
        // What finding the line's glyph spans may cost: some thirty million characters passed.
        qint64 spanBudget = 30'000'000;
        // Backgrounds first, then glyphs with their lines.
        m_text.enumerateRuns(part, [&](const TextRun &run) {
            if (!run.attributes.backgroundColor)
                return;
            float x1 = float(line.cursorToX(run.range.location - base));
            float x2 = float(line.cursorToX(std::min(run.range.end(), lineEnd) - base));
            gc->fillPathWithBrush(
                [&] {
                    QPainterPath p;
                    p.addRect(
                        QRectF(std::min(x1, x2), f.rect.minY(), std::abs(x2 - x1), f.rect.height()).translated(at));
                    return p;
                }(),
                gc->brushFor(*run.attributes.backgroundColor));
        });
        m_text.enumerateRuns(part, [&](const TextRun &run) {
            const TextAttributes &a = run.attributes;
            int from = run.range.location - base;
            int length = std::min(run.range.end(), lineEnd) - run.range.location;
            if (length <= 0)
                return;
            if (a.attachment) {
                QImage image = attachmentImage(*a.attachment);
                Size size = attachmentSize(*a.attachment);
                for (int k = 0; k < length && !image.isNull(); ++k) {
                    float x = float(line.cursorToX(from + k)) + origin.x;
                    float bottom = f.baseline + origin.y - a.baselineOffset.value_or(0);
                    const Rect target(x, bottom - size.height, size.width, size.height);
                    // A JPEG picture goes to the outputs that keep JPEG files as its own bytes.
                    if (!gc->placeJpeg(a.attachment->contents, image.width(), image.height(), target, 1.0f))
                        gc->drawImage(image, target, Rect(), CompositingOperation::SourceOver, 1.0f);
                }
                return;
            }
            // Each stretch between tabs is drawn alone (a tab shows nothing): a tab parts the
            // line's glyphs, and a stretch of a single glyph run (or of runs of one font,
            // joined) tells its characters and link to the outputs that keep text.
            const QString &paragraphText = layout->text();
            for (int piece = from, end = from + length; piece < end;) {
                if (paragraphText[piece] == u'\t') {
                    ++piece;
                    continue;
                }
                int pieceEnd = piece;
                while (pieceEnd < end && paragraphText[pieceEnd] != u'\t')
                    ++pieceEnd;
                const int pieceLength = pieceEnd - piece;
                QList<QGlyphRun> runs = line.glyphRuns(piece, pieceLength);
                runs.removeIf([](const QGlyphRun &glyphs) { return !hasGlyphOutlines(glyphs.rawFont()); });
                // Pixels need no joining, which would draw a long line as one outline in every tile.
                if (gc->hasFeature(OutputFeature::KeepsText))
                    runs = joinedRunsOfOneFont(std::move(runs));
                const GlyphRunCharacters characters(runs.size() == 1 ? m_text.string().mid(base + piece, pieceLength)
                                                                     : QString(),
                                                    a.link.value_or(QString()));
                const bool spansNeeded = gc->marksGlyphSpans()
                                         && !drawsTheCharactersOwnGlyphs(runs, paragraphText.mid(piece, pieceLength));
                const std::vector<std::vector<GlyphSpan>> spans =
                    spansNeeded ? glyphSpans(line, paragraphText, piece, pieceLength, runs, spanBudget)
                                : std::vector<std::vector<GlyphSpan>>(size_t(runs.size()));
                for (qsizetype r = 0; r < runs.size(); ++r)
                    drawRun(*gc, runs[r], f.baseline, a, at, m_drawsOutlines, spans[size_t(r)]);
                piece = pieceEnd;
            }
            FontMetrics m = fontMetrics(fontOf(a));
            float x1 = float(line.cursorToX(from)) + origin.x;
            float x2 = float(line.cursorToX(from + length)) + origin.x;
            float baseline = f.baseline + origin.y - a.baselineOffset.value_or(0);
            Color fg = a.foregroundColor.value_or(Color::blackColor());
            float thickness = m.underlineThickness > 0 ? m.underlineThickness : fontOf(a).size / 14;
            if (a.underlineStyle)
                drawLine(*gc, x1, x2, baseline - m.underlinePosition + thickness / 2, thickness, *a.underlineStyle,
                         a.underlineColor.value_or(fg));
            if (a.strikethroughStyle)
                drawLine(*gc, x1, x2, baseline - m.xHeight / 2, thickness, *a.strikethroughStyle,
                         a.strikethroughColor.value_or(fg));
        });
        if (m_showsInvisibles) {
            const QString &chars = m_text.string();
            for (int i = part.location; i < part.end(); ++i) {
                const TextAttributes &a = m_text.attributesAt(i);
                QChar c = chars[i];
                bool hasGlyph = c.isSurrogate() || rawFont(fontOf(a)).supportsCharacter(c);
                QChar mark = invisibleCharacterMark(c, hasGlyph);
                if (mark.isNull())
                    continue;
                float x = float(line.cursorToX(std::min(i, lineEnd) - base));
                drawAttributedStringAtPoint(AttributedString(QString(mark), a),
                                            {origin.x + x, origin.y + f.rect.minY()});
            }
        }
        if (f.hyphenated && part.end() >= lineEnd && lineEnd > base) {
            const TextAttributes &a = m_text.attributesAt(lineEnd - 1);
            QRawFont raw = rawFont(fontOf(a));
            QList<quint32> dash = raw.glyphIndexesForString(QStringLiteral("-"));
            if (!dash.isEmpty()) {
                QGlyphRun run;
                run.setRawFont(raw);
                run.setGlyphIndexes(dash);
                run.setPositions({QPointF(line.cursorToX(lineEnd - base), f.baseline)});
                drawRun(*gc, run, f.baseline, a, at, m_drawsOutlines);
            }
        }
    }
}

QChar invisibleCharacterMark(QChar c, bool hasGlyph)
{
    char16_t u = c.unicode();
    switch (u) {
    case u' ': return QChar(0x00B7);
    case u'\t':
    case 0x21E4:
    case 0x21E5: return QChar(0x2192);
    case u'\n': return QChar(0x00B6);
    case u'\f': return QChar(0x21CB);
    default: break;
    }
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || c.category() == QChar::Other_NotAssigned || !hasGlyph)
        return QChar(0xFFFD);
    return QChar();
}

namespace {

// A layout of the text on unbounded lines without padding.
struct FreeLayout {
    explicit FreeLayout(const AttributedString &text)
    {
        container.setLineFragmentPadding(0);
        manager.addTextContainer(&container);
        manager.setAttributedString(text);
    }
    TextContainer container{Size{1.0e7f, 1.0e7f}};
    LayoutManager manager;
};

}   // namespace

Size attributedStringSize(const AttributedString &text)
{
    if (text.isEmpty())
        return Size{};
    FreeLayout l(text);
    Rect used = l.manager.usedRectForTextContainer(&l.container);
    return Size{used.maxX(), used.maxY()};
}

void drawAttributedStringAtPoint(const AttributedString &text, Point point)
{
    FreeLayout l(text);
    l.manager.drawGlyphsForGlyphRange({0, text.length()}, point);
}
