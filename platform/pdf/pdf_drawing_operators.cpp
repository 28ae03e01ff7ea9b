// Recorded paths as PDF content operators.
#include "platform/pdf/pdf_drawing_operators.h"

#include "platform/graphics/recording_paint_device.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Up to four decimals, no trailing zeros.
QByteArray number(double value)
{
    // Fixed notation never writes an exponent; 1.5 becomes "1.5000", then "1.5" after the zeros
    // go, and 2.0 goes through "2.0000" and "2." to "2".
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is left as "-0", so it is written
    // as "0".
    return text == "-0" ? QByteArray("0") : text;
}

void appendPoint(QByteArray &out, const QPointF &p)
{
    out += number(p.x()) + ' ' + number(p.y()) + ' ';
}

// The path's segments; a subpath that ends where it began is closed, as Qt's writer closes it.
void appendPath(QByteArray &out, const QPainterPath &path)
{
    QPointF start, last;
    // A subpath is closed only when its last point equals its start exactly.
    const auto closeIfBack = [&] {
        if (last == start)
            out += "h\n";
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A new subpath first closes the one before it; at the first element there is none
            // yet.
            if (i > 0)
                closeIfBack();
            start = last = e;
            appendPoint(out, e);
            out += "m\n";
            break;
        case QPainterPath::LineToElement:
            last = e;
            appendPoint(out, e);
            out += "l\n";
            break;
        // Qt keeps a cubic as this element (first control point) and two data elements (second
        // control point, end point), so all three are written here and skipped over.
        case QPainterPath::CurveToElement:
            // A curve cut short of its two data elements ends the path output here, without
            // closing.
            if (i + 2 >= path.elementCount())
                return;
            appendPoint(out, e);
            appendPoint(out, path.elementAt(i + 1));
            last = path.elementAt(i + 2);
            appendPoint(out, last);
            out += "c\n";
            i += 2;
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    // The last subpath closes too; an empty path writes nothing.
    if (path.elementCount() > 0)
        closeIfBack();
}

bool isPlain(const QBrush &brush)
{
    return brush.style() == Qt::NoBrush || brush.style() == Qt::SolidPattern;
}

// A colour as fill ("rg", "g") or stroke ("RG", "G") operator; grey is the colour's luminance.
QByteArray colourOperator(const QColor &colour, bool grey, bool stroke)
{
    const double r = colour.redF(), g = colour.greenF(), b = colour.blueF();
    // Pure red, for example, gives the grey level 0.2125.
    if (grey)
        return number(0.2125 * r + 0.7154 * g + 0.0721 * b) + (stroke ? " G\n" : " g\n");
    return number(r) + ' ' + number(g) + ' ' + number(b) + (stroke ? " RG\n" : " rg\n");
}

int capStyle(Qt::PenCapStyle cap)
{
    // Caps as PDF numbers them: 1 round, 2 projecting square, 0 butt for any other Qt cap; joins
    // likewise: 1 round, 2 bevel, 0 miter.
    return cap == Qt::RoundCap ? 1 : cap == Qt::SquareCap ? 2 : 0;
}

int joinStyle(Qt::PenJoinStyle join)
{
    return join == Qt::RoundJoin ? 1 : join == Qt::BevelJoin ? 2 : 0;
}

}   // namespace

std::optional<PdfDrawingOperators> pdfDrawingOperators(const std::vector<RecordedDraw> &draws, bool grey)
{
    PdfDrawingOperators out;
    // Keyed by the formatted alphas, so draws whose alphas round alike share one state.
    std::map<std::pair<QByteArray, QByteArray>, QByteArray> stateNames;   // (ca, CA) to the name
    for (const RecordedDraw &d : draws) {
        const bool fills = d.brush.style() != Qt::NoBrush, strokes = d.pen.style() != Qt::NoPen;
        // One draw of any other kind rejects the whole list, even one that would paint nothing.
        if (d.kind != RecordedDraw::Kind::Path || d.composition != QPainter::CompositionMode_SourceOver
            || !isPlain(d.brush))
            return std::nullopt;
        if (strokes
            && (d.pen.style() != Qt::SolidLine || !isPlain(d.pen.brush()) || d.pen.isCosmetic() || d.pen.widthF() <= 0))
            return std::nullopt;
        if ((!fills && !strokes) || d.path.isEmpty())
            continue;
        QByteArray &o = out.operators;
        // Each draw sits in its own save and restore, so its clip, matrix and state don't reach
        // the next.
        o += "q\n";
        if (d.clipped) {
            appendPath(o, d.clip);
            // The clip is set without painting its path.
            o += d.clip.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
        }
        const QTransform &t = d.transform;
        // Written as a b c d e f: m11 m12 m21 m22 dx dy.
        if (!t.isIdentity())
            o += number(t.m11()) + ' ' + number(t.m12()) + ' ' + number(t.m21()) + ' ' + number(t.m22()) + ' '
                 + number(t.dx()) + ' ' + number(t.dy()) + " cm\n";
        const double opacity = std::clamp(d.opacity, 0.0, 1.0);
        // Opacity scales the colour's alpha: alpha 0.5 at opacity 0.5 writes "0.25"; a side not
        // painted counts as 1.
        const QByteArray fillAlpha = number(fills ? d.brush.color().alphaF() * opacity : 1);
        const QByteArray strokeAlpha = number(strokes ? d.pen.color().alphaF() * opacity : 1);
        if (fillAlpha != "1" || strokeAlpha != "1") {
            QByteArray &name = stateNames[{fillAlpha, strokeAlpha}];
            if (name.isEmpty()) {
                // The name follows the number of pairs so far: the first pair is /a0, the second
                // /a1.
                name = "/a" + QByteArray::number(qsizetype(stateNames.size() - 1));
                out.states += name + " << /ca " + fillAlpha + " /CA " + strokeAlpha + " >>\n";
            }
            o += name + " gs\n";
        }
        if (fills)
            o += colourOperator(d.brush.color(), grey, false);
        if (strokes) {
            const QPen &pen = d.pen;
            o += colourOperator(pen.color(), grey, true);
            o += number(pen.widthF()) + " w " + QByteArray::number(capStyle(pen.capStyle())) + " J "
                 + QByteArray::number(joinStyle(pen.joinStyle())) + " j " + number(pen.miterLimit()) + " M\n";
        }
        appendPath(o, d.path);
        const bool evenOdd = d.path.fillRule() == Qt::OddEvenFill;
        // Both together fill then stroke in one operator; even-odd takes the starred forms.
        o += fills && strokes ? (evenOdd ? "B*\n" : "B\n") : fills ? (evenOdd ? "f*\n" : "f\n") : "S\n";
        o += "Q\n";
    }
    return out;
}
