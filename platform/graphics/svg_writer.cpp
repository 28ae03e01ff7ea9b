// Recorded drawing as an SVG document.
#include "platform/graphics/svg_writer.h"

#include "platform/foundation/c_locale.h"
#include "platform/graphics/recording_paint_device.h"
#include "platform/image/png_encoder.h"

#include <QBuffer>
#include <QGradient>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Numbers to a thousandth, without trailing zeros or exponents (SVG's number syntax).
QByteArray number(qreal value)
{
    return formatFixedTrimmed(std::round(value * 1000) / 1000, 3);
}

QByteArray hexColor(const QColor &color)
{
    return color.toRgb().name(QColor::HexRgb).toLatin1();
}

QByteArray matrix(const QTransform &t)
{
    return "matrix(" + number(t.m11()) + ' ' + number(t.m12()) + ' ' + number(t.m21()) + ' ' + number(t.m22()) + ' '
           + number(t.dx()) + ' ' + number(t.dy()) + ')';
}

// Qt strokes a subpath that ends where it began as closed (joined, no caps), and that is
// how a closed path reaches the paint device: such a subpath gets its "Z" so that other
// renderers join its corner too.
QByteArray pathData(const QPainterPath &path)
{
    QByteArray d;
    QPointF start, last;
    int segments = 0;
    const auto endSubpath = [&] {
        if (segments > 1 && last == start)
            d += 'Z';
        segments = 0;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            endSubpath();
            d += 'M' + number(e.x) + ' ' + number(e.y);
            start = last = e;
            break;
        case QPainterPath::LineToElement:
            d += 'L' + number(e.x) + ' ' + number(e.y);
            last = e;
            ++segments;
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            d += 'C' + number(e.x) + ' ' + number(e.y) + ' ' + number(c2.x) + ' ' + number(c2.y) + ' ' + number(end.x)
                 + ' ' + number(end.y);
            last = end;
            ++segments;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;
        }
    }
    endSubpath();
    return d;
}

// "Nimbus Sans [UKWN]" is Qt's name for a family of one foundry among several: other
// programs know the family by its own name.
QString familyWithoutFoundry(QString family)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return family.remove(foundry);
}

// The face's own weight, style and stretch as the attributes that ask for them where they
// are not the regular ones, from its OS/2 table: Qt reports the weight and style a face
// was asked for, and nothing of them when it was picked by its style name ("Thin Italic").
// Qt's report for a face without that table (Type 1).
QByteArray faceAttributes(const QRawFont &font)
{
    int weight = font.weight();
    QFont::Style style = font.style();
    int widthClass = 5;
    const QByteArray os2 = font.fontTable("OS/2");
    if (os2.size() >= 64) {
        const auto u16 = [&](int at) { return (uchar(os2[at]) << 8) | uchar(os2[at + 1]); };
        weight = u16(4) < 10 ? u16(4) * 100 : u16(4);   // some old faces count 1 to 9
        widthClass = u16(6);
        const int selection = u16(62);
        style = selection & 0x1 ? QFont::StyleItalic : selection & 0x200 ? QFont::StyleOblique : QFont::StyleNormal;
    }
    static const char *const stretches[] = {"ultra-condensed", "extra-condensed", "condensed",
                                            "semi-condensed",  "normal",          "semi-expanded",
                                            "expanded",        "extra-expanded",  "ultra-expanded"};
    QByteArray a;
    if (weight > 0 && weight != QFont::Normal)
        a += " font-weight=\"" + QByteArray::number(std::min(weight, 1000)) + '"';
    if (style == QFont::StyleItalic)
        a += " font-style=\"italic\"";
    else if (style == QFont::StyleOblique)
        a += " font-style=\"oblique\"";
    if (widthClass >= 1 && widthClass <= 9 && widthClass != 5)
        a += " font-stretch=\"" + QByteArray(stretches[widthClass - 1]) + '"';
    return a;
}

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(u'"', QStringLiteral("&quot;")).toUtf8();
}

// A picture as a data URL, deflated on all cores where the banded encoder takes its format.
QByteArray pngData(const QImage &image)
{
    QByteArray png;
    if (pngEncoderTakes(image)) {
        png = encodePng(image);
    } else {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    return "data:image/png;base64," + png.toBase64();
}

class SvgBuilder {
public:
    SvgBuilder(QSizeF size, bool textAsText) : m_size(size), m_textAsText(textAsText) {}

    // A fill followed by the stroke of the same outline (as objects draw) becomes one
    // element, which an editor reads as one shape.
    static bool strokesFillOf(const RecordedDraw &fill, const RecordedDraw &stroke)
    {
        return fill.kind == RecordedDraw::Kind::Path && stroke.kind == RecordedDraw::Kind::Path
               && fill.pen.style() == Qt::NoPen && stroke.brush.style() == Qt::NoBrush && fill.path == stroke.path
               && fill.transform == stroke.transform && fill.opacity == stroke.opacity && fill.clipped == stroke.clipped
               && (!fill.clipped || fill.clip == stroke.clip);
    }

    void addFilledAndStroked(const RecordedDraw &fill, const RecordedDraw &stroke)
    {
        setClip(fill);
        addPath(fill.path, fill.brush, stroke.pen, fill);
    }

    void add(const RecordedDraw &draw)
    {
        setClip(draw);
        switch (draw.kind) {
        case RecordedDraw::Kind::Path: addPath(draw.path, draw.brush, draw.pen, draw); break;
        case RecordedDraw::Kind::Image: addImage(draw); break;
        case RecordedDraw::Kind::Text: {
            if (!draw.link.isEmpty())
                m_body += "<a xlink:href=\"" + escaped(draw.link) + "\">\n";
            if (!m_textAsText || !addText(draw)) {
                // Text runs as their outlines, filled with the pen's brush as the painter fills them.
                QPainterPath outline = draw.path;
                if (outline.isEmpty() && !draw.text.isEmpty())
                    outline.addText(draw.position, draw.font, draw.text);
                addPath(outline, draw.pen.brush(), Qt::NoPen, draw);
            }
            if (!draw.link.isEmpty())
                m_body += "</a>\n";
            break;
        }
        }
    }

    // Opens and closes groups so that the next element lies in `names` (outermost first).
    // A group opens as a `g` when `holdsSeveral(level)` says more than that element lies in it.
    void enterGroups(const QStringList &names, const std::function<bool(qsizetype level)> &holdsSeveral)
    {
        qsizetype common = 0;
        while (common < qsizetype(m_groups.size()) && common < names.size()
               && m_groups[size_t(common)].name == names[common])
            ++common;
        if (common == qsizetype(m_groups.size()) && common == names.size())
            return;
        closeClip();
        while (qsizetype(m_groups.size()) > common) {
            if (m_groups.back().written)
                m_body += "</g>\n";
            m_groups.pop_back();
        }
        for (qsizetype level = common; level < names.size(); ++level) {
            const bool written = holdsSeveral(level);
            if (written)
                m_body += "<g>\n";
            m_groups.push_back({names[level], written});
        }
    }

    QByteArray finish()
    {
        enterGroups({}, {});
        // A user unit is a point, as the SVG import reads it, so that a drawing comes back at
        // its size; renderers draw it at one pixel a point.
        const QByteArray w = number(m_size.width()), h = number(m_size.height());
        QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                         "version=\"1.1\" width=\""
                         + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + ' ' + h + "\">\n";
        if (!m_defs.isEmpty())
            svg += "<defs>\n" + m_defs + "</defs>\n";
        return svg + m_body + "</svg>\n";
    }

private:
    QByteArray newId(const char *prefix) { return prefix + QByteArray::number(++m_ids); }

    // Consecutive draws under the same clip share one group that carries it.
    void setClip(const RecordedDraw &draw)
    {
        const bool clipped = draw.clipped && !draw.clip.isEmpty();
        if (clipped == m_inClip && (!clipped || draw.clip == m_clip))
            return;
        closeClip();
        if (!clipped)
            return;
        const QByteArray id = newId("clip");
        m_defs += "<clipPath id=\"" + id + "\"><path d=\"" + pathData(draw.clip) + "\" clip-rule=\""
                  + (draw.clip.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd") + "\"/></clipPath>\n";
        m_body += "<g clip-path=\"url(#" + id + ")\">\n";
        m_inClip = true;
        m_clip = draw.clip;
    }

    void closeClip()
    {
        if (m_inClip)
            m_body += "</g>\n";
        m_inClip = false;
        m_clip = QPainterPath();
    }

    // The paint of a brush: a colour, a gradient or an image pattern defined once here.
    // Returns the paint and multiplies *opacity by the colour's alpha.
    QByteArray paintFor(const QBrush &brush, qreal *opacity)
    {
        switch (brush.style()) {
        case Qt::LinearGradientPattern:
        case Qt::RadialGradientPattern: return "url(#" + gradient(brush) + ')';
        case Qt::TexturePattern: return "url(#" + texture(brush) + ')';
        default: *opacity *= brush.color().alphaF(); return hexColor(brush.color());
        }
    }

    QByteArray gradient(const QBrush &brush)
    {
        const QGradient &g = *brush.gradient();
        const QByteArray id = newId("paint");
        QByteArray element;
        if (g.type() == QGradient::LinearGradient) {
            const auto &linear = static_cast<const QLinearGradient &>(g);
            element = "<linearGradient id=\"" + id + "\" x1=\"" + number(linear.start().x()) + "\" y1=\""
                      + number(linear.start().y()) + "\" x2=\"" + number(linear.finalStop().x()) + "\" y2=\""
                      + number(linear.finalStop().y()) + '"';
        } else {
            const auto &radial = static_cast<const QRadialGradient &>(g);
            element = "<radialGradient id=\"" + id + "\" cx=\"" + number(radial.center().x()) + "\" cy=\""
                      + number(radial.center().y()) + "\" r=\"" + number(radial.radius()) + "\" fx=\""
                      + number(radial.focalPoint().x()) + "\" fy=\"" + number(radial.focalPoint().y()) + '"';
        }
        element += g.coordinateMode() == QGradient::ObjectBoundingMode || g.coordinateMode() == QGradient::ObjectMode
                       ? " gradientUnits=\"objectBoundingBox\""
                       : " gradientUnits=\"userSpaceOnUse\"";
        if (!brush.transform().isIdentity())
            element += " gradientTransform=\"" + matrix(brush.transform()) + '"';
        if (g.spread() == QGradient::ReflectSpread)
            element += " spreadMethod=\"reflect\"";
        else if (g.spread() == QGradient::RepeatSpread)
            element += " spreadMethod=\"repeat\"";
        element += '>';
        for (const QGradientStop &stop : g.stops())
            element += "<stop offset=\"" + number(stop.first) + "\" stop-color=\"" + hexColor(stop.second)
                       + "\" stop-opacity=\"" + number(stop.second.alphaF()) + "\"/>";
        m_defs += element + (g.type() == QGradient::LinearGradient ? "</linearGradient>\n" : "</radialGradient>\n");
        return id;
    }

    // A texture tiles from the brush origin (the user-space origin) under the brush's transform.
    QByteArray texture(const QBrush &brush)
    {
        const QImage image = brush.textureImage();
        const QByteArray id = newId("paint");
        const QByteArray w = number(image.width()), h = number(image.height());
        m_defs += "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\" width=\"" + w + "\" height=\"" + h + '"'
                  + (brush.transform().isIdentity() ? QByteArray()
                                                    : " patternTransform=\"" + matrix(brush.transform()) + '"')
                  + "><image width=\"" + w + "\" height=\"" + h + "\" xlink:href=\"" + pngData(image)
                  + "\"/></pattern>\n";
        return id;
    }

    void addPath(const QPainterPath &path, const QBrush &brush, const QPen &pen, const RecordedDraw &draw)
    {
        const bool fills = brush.style() != Qt::NoBrush;
        const bool strokes = pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush;
        if (path.isEmpty() || (!fills && !strokes))
            return;
        QByteArray element = "<path d=\"" + pathData(path) + '"';
        if (!draw.transform.isIdentity())
            element += " transform=\"" + matrix(draw.transform) + '"';
        if (fills) {
            qreal opacity = draw.opacity;
            element += " fill=\"" + paintFor(brush, &opacity) + '"';
            if (opacity < 1)
                element += " fill-opacity=\"" + number(opacity) + '"';
            if (path.fillRule() == Qt::OddEvenFill)
                element += " fill-rule=\"evenodd\"";
        } else {
            element += " fill=\"none\"";
        }
        if (strokes)
            element += strokeAttributes(pen, draw.opacity);
        m_body += element + "/>\n";
    }

    QByteArray strokeAttributes(const QPen &pen, qreal opacity)
    {
        QByteArray a = " stroke=\"" + paintFor(pen.brush(), &opacity) + '"';
        if (opacity < 1)
            a += " stroke-opacity=\"" + number(opacity) + '"';
        // A cosmetic pen keeps its width in device units whatever the transform; width 0 is one unit.
        const qreal width = pen.widthF() > 0 ? pen.widthF() : 1;
        a += " stroke-width=\"" + number(width) + '"';
        if (pen.isCosmetic())
            a += " vector-effect=\"non-scaling-stroke\"";
        if (pen.capStyle() == Qt::RoundCap)
            a += " stroke-linecap=\"round\"";
        else if (pen.capStyle() == Qt::SquareCap)
            a += " stroke-linecap=\"square\"";
        if (pen.joinStyle() == Qt::RoundJoin)
            a += " stroke-linejoin=\"round\"";
        else if (pen.joinStyle() == Qt::BevelJoin)
            a += " stroke-linejoin=\"bevel\"";
        else if (pen.miterLimit() != 4)
            a += " stroke-miterlimit=\"" + number(std::max<qreal>(pen.miterLimit(), 1)) + '"';
        if (pen.style() != Qt::SolidLine) {
            // Qt's dashes are in units of the pen's width; SVG's in user units.
            QByteArray dashes;
            for (const qreal dash : pen.dashPattern())
                dashes += (dashes.isEmpty() ? "" : " ") + number(dash * width);
            if (!dashes.isEmpty())
                a += " stroke-dasharray=\"" + dashes + '"';
            if (pen.dashOffset() != 0)
                a += " stroke-dashoffset=\"" + number(pen.dashOffset() * width) + '"';
        }
        return a;
    }

    // A glyph run whose characters are known as a text element in the run's font: with one
    // glyph a character, every character at its glyph's position; otherwise (ligatures,
    // characters outside the basic plane) the run from its first glyph, stretched to the
    // run's width, as long as all of it stands on one baseline. False for anything else.
    bool addText(const RecordedDraw &draw)
    {
        const QList<QPointF> positions = draw.glyphs.positions();
        const QString &characters = draw.characters;
        if (characters.isEmpty() || positions.isEmpty())
            return false;
        const bool glyphEach = characters.size() == positions.size();
        QByteArray xs, ys, content;
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const QChar c = characters[i];
            if ((glyphEach && c.isSurrogate()) || c.unicode() < 0x20 || c.category() == QChar::Other_Format)
                return false;
            content += c == u'&'   ? QByteArray("&amp;")
                       : c == u'<' ? QByteArray("&lt;")
                       : c == u'>' ? QByteArray("&gt;")
                                   : QString(c).toUtf8();
        }
        const QRawFont font = draw.glyphs.rawFont();
        QByteArray placement;
        if (glyphEach) {
            for (qsizetype i = 0; i < positions.size(); ++i) {
                xs += (i ? " " : "") + number(positions[i].x());
                ys += (i ? " " : "") + number(positions[i].y());
            }
            placement = " x=\"" + xs + "\" y=\"" + ys + '"';
        } else {
            for (const QPointF &p : positions)
                if (p.y() != positions.first().y())
                    return false;
            const QList<QPointF> advances = font.advancesForGlyphIndexes(
                QList<quint32>{draw.glyphs.glyphIndexes().last()});
            const qreal width = positions.last().x() + (advances.isEmpty() ? 0 : advances.first().x())
                                - positions.first().x();
            placement = " x=\"" + number(positions.first().x()) + "\" y=\"" + number(positions.first().y())
                        + "\" textLength=\"" + number(width) + "\" lengthAdjust=\"spacingAndGlyphs\"";
        }
        qreal opacity = draw.opacity;
        QByteArray element = "<text xml:space=\"preserve\"" + placement;
        if (!draw.transform.isIdentity())
            element += " transform=\"" + matrix(draw.transform) + '"';
        element += " font-family=\"" + escaped(familyWithoutFoundry(font.familyName())) + "\" font-size=\""
                   + number(font.pixelSize()) + '"';
        element += faceAttributes(font);
        element += " fill=\"" + paintFor(draw.pen.brush(), &opacity) + '"';
        if (opacity < 1)
            element += " fill-opacity=\"" + number(opacity) + '"';
        m_body += element + '>' + content + "</text>\n";
        return true;
    }

    // An image drawn once is written where it is drawn. One drawn again (the same pixels,
    // whole: a picture shared by many objects) goes into the definitions as the first drawing
    // wrote it, and each later drawing refers to it: thousands of drawings of one picture
    // write and encode its pixels twice and once, not thousands of times.
    void addImage(const RecordedDraw &draw)
    {
        const QRect source = draw.source.isEmpty() ? draw.image.rect() : draw.source.toAlignedRect();
        const bool whole = source == draw.image.rect();
        const QImage part = whole ? draw.image : draw.image.copy(source);
        if (part.isNull() || draw.target.isEmpty())
            return;
        QByteArray attributes;
        if (draw.opacity < 1)
            attributes += " opacity=\"" + number(draw.opacity) + '"';
        if (!draw.hints.testFlag(QPainter::SmoothPixmapTransform))
            attributes += " image-rendering=\"optimizeSpeed\"";
        DrawnImage *drawn = whole ? &m_drawnImages[part.cacheKey()] : nullptr;
        if (drawn && drawn->dataLength > 0) {
            if (drawn->id.isEmpty()) {
                drawn->id = newId("image");
                m_defs += "<image id=\"" + drawn->id
                          + "\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\" xlink:href=\""
                          + m_body.mid(drawn->dataAt, drawn->dataLength) + "\"/>\n";
            }
            const QRectF &t = draw.target;
            const QTransform place = QTransform(t.width(), 0, 0, t.height(), t.x(), t.y()) * draw.transform;
            m_body += "<use xlink:href=\"#" + drawn->id + "\" transform=\"" + matrix(place) + '"' + attributes + "/>\n";
            return;
        }
        QByteArray element = "<image x=\"" + number(draw.target.x()) + "\" y=\"" + number(draw.target.y())
                             + "\" width=\"" + number(draw.target.width()) + "\" height=\""
                             + number(draw.target.height()) + "\" preserveAspectRatio=\"none\"";
        if (!draw.transform.isIdentity())
            element += " transform=\"" + matrix(draw.transform) + '"';
        m_body += element + attributes + " xlink:href=\"";
        const QByteArray data = pngData(part);
        if (drawn)
            *drawn = {{}, m_body.size(), data.size()};
        m_body += data + "\"/>\n";
    }

    QSizeF m_size;
    bool m_textAsText;
    QByteArray m_defs;
    QByteArray m_body;
    int m_ids = 0;
    // Whole images drawn so far, by their pixels' key: where the first drawing wrote their
    // data in the body, and the id of their definition once they are drawn again.
    struct DrawnImage {
        QByteArray id;
        qsizetype dataAt = 0, dataLength = 0;
    };
    QHash<qint64, DrawnImage> m_drawnImages;
    bool m_inClip = false;
    QPainterPath m_clip;
    struct OpenGroup {
        QString name;
        bool written;   // a group of one element is that element alone
    };
    std::vector<OpenGroup> m_groups;
};

// Whether two name chains agree up to and including `level`.
bool sameUpTo(const QStringList &a, const QStringList &b, qsizetype level)
{
    if (a.size() <= level || b.size() <= level)
        return false;
    for (qsizetype i = 0; i <= level; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}   // namespace

QByteArray svgDocumentFromDraws(const std::vector<RecordedDraw> &draws, QSizeF size, bool textAsText)
{
    // The elements: single draws, and fills with the stroke of their outline after them.
    struct Element {
        size_t first;
        bool withStroke;
    };
    std::vector<Element> elements;
    for (size_t i = 0; i < draws.size(); ++i) {
        const bool pair = i + 1 < draws.size() && SvgBuilder::strokesFillOf(draws[i], draws[i + 1])
                          && draws[i].groups == draws[i + 1].groups;
        elements.push_back({i, pair});
        if (pair)
            ++i;
    }
    SvgBuilder builder(size, textAsText);
    for (size_t e = 0; e < elements.size(); ++e) {
        const RecordedDraw &draw = draws[elements[e].first];
        builder.enterGroups(draw.groups, [&](qsizetype level) {
            return e + 1 < elements.size() && sameUpTo(draw.groups, draws[elements[e + 1].first].groups, level);
        });
        if (elements[e].withStroke)
            builder.addFilledAndStroked(draw, draws[elements[e].first + 1]);
        else
            builder.add(draw);
    }
    return builder.finish();
}
