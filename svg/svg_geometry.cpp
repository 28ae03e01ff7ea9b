// SVG lengths, transform lists and matrix composition.
#include "svg/svg_geometry.h"

#include "platform/foundation/c_locale.h"
#include "svg/svg_css.h"
#include "svg/svg_scanner.h"

#include <cmath>

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;

// The numbers of a transform entry's arguments: between two numbers everything up to the
// next character of "0123456789-+." is skipped.
std::vector<double> argumentNumbers(QStringView arguments)
{
    std::vector<double> numbers;
    SvgScanner scanner(arguments, u", \t\n\r");
    // At most 16 numbers are collected, so any arguments past that count never reach svgTransform;
    // text the scanner cannot read as a number is skipped instead of ending the list.
    while (!scanner.isAtEnd() && numbers.size() < 16) {
        if (const auto n = scanner.scanDouble()) {
            numbers.push_back(*n);
            continue;
        }
        // Skip to the next character that may start a number.
        QStringView rest = scanner.remaining();
        // Starting at 1 always passes over the character that failed to scan, even when it is a
        // sign or dot such as a lone "-", so the loop cannot stall. For "12abc3" the 12 is read,
        // then "abc" is skipped and 3 is read.
        qsizetype i = 1;
        while (i < rest.size() && !QStringView(u"0123456789-+.").contains(rest[i]))
            ++i;
        scanner.setLocation(scanner.location() + (i < rest.size() ? i : rest.size()));
        // Nothing left could start a number, so the entry ends here.
        if (i >= rest.size())
            break;
    }
    return numbers;
}

}   // namespace

// Reads one number and an optional unit, and returns the length in user units. It gives nothing
// when the number is missing or the unit is unknown. For example, "10mm" gives 10·96/25.4, about
// 37.8.
std::optional<double> svgLength(QStringView value, const SvgGraphicsState &state, double reference)
{
    SvgScanner scanner(value, u" \t\n\r\f");
    const std::optional<double> number = scanner.scanDouble();
    if (!number)
        return std::nullopt;
    // The unit follows the number directly; only blanks may follow the unit.
    const QStringView rest = scanner.remaining();
    const QStringView unit = rest.trimmed();
    // A blank between the number and the unit rejects the length, so "5 mm" gives nothing. Blanks
    // after the unit still pass, because only the first character of the rest is tested.
    if (!unit.isEmpty() && rest.front().isSpace())
        return std::nullopt;
    const auto is = [&](QStringView name) { return unit.compare(name, Qt::CaseInsensitive) == 0; };
    // A user unit is a CSS pixel (one point on the page); the absolute units keep CSS's ratio
    // to it (96 to the inch), so that lengths in px and in mm agree within one file.
    if (unit.isEmpty() || is(u"px"))
        return *number;
    if (is(u"pt"))
        return *number * 96 / 72;
    if (is(u"pc"))
        return *number * 16;
    if (is(u"mm"))
        return *number * 96 / 25.4;
    if (is(u"cm"))
        return *number * 96 / 2.54;
    if (is(u"in"))
        return *number * 96;
    // Both em and ex dereference state.text, so it must be set whenever such a length is read.
    if (is(u"em"))
        return *number * state.text->fontSize;
    // An ex is half an em, for shapes and font sizes alike, as SVG renderers take it: the
    // font's own x-height would make one value two lengths in one file.
    if (is(u"ex"))
        return *number * state.text->fontSize / 2;
    // The "%" unit is matched exactly. For example, 50% of a reference of 200 gives 100.
    if (unit == u"%")
        return *number * 0.01 * reference;
    return std::nullopt;
}

// Every text that svgLength rejects, including an empty one, yields the fallback.
double unitToPix(QStringView value, const SvgGraphicsState &state, double reference, double fallback)
{
    return svgLength(value, state, reference).value_or(fallback);
}

// Without a viewBox these return 0, so lengths measured against them also come out as 0.
double svgViewBoxWidth(const SvgGraphicsState &s)
{
    return s.viewBox ? s.viewBox->size.width : 0;
}
double svgViewBoxHeight(const SvgGraphicsState &s)
{
    return s.viewBox ? s.viewBox->size.height : 0;
}

// Returns sqrt((w² + h²)/2), which equals the side for a square box. For example, a 300 by 400 box
// gives about 353.6, and no viewBox gives 0.
double svgViewportDiagonal(const SvgGraphicsState &state)
{
    if (!state.viewBox)
        return 0;
    const double w = state.viewBox->size.width, h = state.viewBox->size.height;
    return std::sqrt((w * w + h * h) / 2);
}

// Returns m times the matrix [a c e; b d f; 0 0 1], so the new matrix acts on a point first and m
// acts afterwards. Each result field is narrowed to float.
SvgMatrix svgNewMatrix(const SvgMatrix &m, double a, double c, double e, double b, double d, double f)
{
    SvgMatrix r;
    r.m11 = float(a * m.m11 + b * m.m12);
    r.m12 = float(c * m.m11 + d * m.m12);
    r.m21 = float(a * m.m21 + b * m.m22);
    r.m22 = float(c * m.m21 + d * m.m22);
    r.tX = float(e * m.m11 + f * m.m12 + m.tX);
    r.tY = float(e * m.m21 + f * m.m22 + m.tY);
    return r;
}

// Returns the angle of (x, y) within [0, 2π). For example, (0, -1) gives 3π/2, (-1, 0) gives π,
// (-1, -1) gives 5π/4 and (0, 0) gives 0.
double atan3(double y, double x)
{
    if (x == 0)
        return y > 0 ? M_PI / 2 : y == 0 ? 0 : 3 * M_PI / 2;
    if (y == 0 && x < 0)
        return M_PI;
    double angle = std::atan(y / x);
    if (x < 0)
        angle += M_PI;
    if (angle < 0)
        angle += 2 * M_PI;
    return angle;
}

// Entries are composed onto ctm in written order, each on the right, so the last entry acts on
// points first. Running rotate, translate, scale and skew totals are kept beside the matrix.
// Parsing stops at the first entry without both parentheses. An entry of unknown kind, or without
// the numbers it needs, is skipped.
SvgGraphicsState svgTransform(QStringView list, const SvgGraphicsState &state)
{
    SvgGraphicsState result = state;
    SvgScanner scanner(list, u", \t\n\r");
    auto compose = [&](double a, double c, double e, double b, double d, double f) {
        result.ctm = svgNewMatrix(result.ctm, a, c, e, b, d, f);
    };
    while (!scanner.isAtEnd()) {
        const auto name = scanner.scanUpToCharacters(u"(");
        if (!name || !scanner.scanString(u"("))
            break;
        const auto arguments = scanner.scanUpToCharacters(u")");
        if (!arguments || !scanner.scanString(u")"))
            break;
        const std::vector<double> n = argumentNumbers(*arguments);
        const QString kind = name->trimmed();
        if (kind.startsWith(u"rotate")) {
            const double theta = (n.empty() ? 0 : n[0]) * DegreesToRadians;
            const double cs = std::cos(theta), sn = std::sin(theta);
            if (n.size() > 1) {
                const double cx = n[1], cy = n.size() > 2 ? n[2] : 0;
                // These three steps are translate(cx, cy), then the rotation, then translate(-cx,
                // -cy), which keeps (cx, cy) fixed. If only one extra number is given, cy is 0.
                compose(1, 0, cx, 0, 1, cy);
                compose(cs, -sn, 0, sn, cs, 0);
                compose(1, 0, -cx, 0, 1, -cy);
            } else {
                compose(cs, -sn, 0, sn, cs, 0);
            }
            result.rotate += theta;
        } else if (kind.startsWith(u"translate")) {
            if (n.empty())
                continue;
            const double tx = n[0], ty = n.size() > 1 ? n[1] : 0;
            compose(1, 0, tx, 0, 1, ty);
            // The translate total is scaled by the scale totals so far rather than by ctm, so
            // rotation and skew do not enter it. For example, after scale(2), translate(5) adds 10
            // to x.
            result.translate = Point(float(result.translate.x + result.scaleX * tx),
                                     float(result.translate.y + result.scaleY * ty));
        } else if (kind.startsWith(u"scale")) {
            if (n.empty())
                continue;
            // A single number scales both axes alike.
            const double sx = n[0], sy = n.size() > 1 ? n[1] : sx;
            compose(sx, 0, 0, 0, sy, 0);
            result.scaleX *= sx;
            result.scaleY *= sy;
        } else if (kind.startsWith(u"matrix")) {
            // Fewer than six numbers: the entry is left out.
            if (n.size() < 6)
                continue;
            const double a = n[0], b = n[1], c = n[2], d = n[3], e = n[4], f = n[5];
            // The rotate total gains the angle of the first column (a, b), and (e, f) is added to
            // the translate total as translate does.
            result.rotate += atan3(b, a);
            result.translate = Point(float(result.translate.x + e * result.scaleX),
                                     float(result.translate.y + f * result.scaleY));
            double sx, sy;
            // The scale factors are chosen by case. With a zero diagonal, |b| and |c| are used.
            // With zero off-diagonals, |a| and |d| are used. If a alone is zero, both factors are
            // 1. Otherwise the first column's angle phi is divided out. For example, matrix(1.732
            // 1 -1 1.732 0 0) has phi = 30°, giving sx = 1.732/0.866 = 2 and sy = 1/0.5 = 2.
            if (a == 0 && d == 0) {
                sx = std::abs(b);
                sy = std::abs(c);
            } else if (b == 0 && c == 0) {
                sx = std::abs(a);
                sy = std::abs(d);
            } else if (a == 0) {
                sx = sy = 1;
            } else {
                const double phi = std::atan(b / a);
                sx = std::abs(a / std::cos(phi));
                // A pure horizontal skew (b = 0) has no vertical factor from c / sin(phi):
                // the column length stands in for it.
                sy = std::sin(phi) != 0 ? std::abs(c / std::sin(phi)) : std::hypot(c, d);
            }
            compose(a, c, e, b, d, f);
            // A factor inside a narrow band around 1 leaves its total unchanged, so near-identity
            // matrices do not multiply tiny deviations into the totals.
            if (sx < 0.9999990000000025 || sx > 1.0000009999999975)
                result.scaleX *= sx;
            if (sy < 0.9999990000000025 || sy > 1.0000009999999975)
                result.scaleY *= sy;
        } else if (kind.startsWith(u"skewX")) {
            if (n.empty())
                continue;
            const double theta = n[0] * DegreesToRadians;
            // skewX puts tan θ in c, so x shifts by y·tan θ; skewY puts tan θ in b instead.
            compose(1, std::tan(theta), 0, 0, 1, 0);
            result.skewX += theta;
        } else if (kind.startsWith(u"skewY")) {
            if (n.empty())
                continue;
            const double theta = n[0] * DegreesToRadians;
            compose(1, 0, 0, std::tan(theta), 1, 0);
            result.skewY += theta;
        }
    }
    return result;
}

std::optional<Point> svgInverseMap(const SvgMatrix &m, Point p)
{
    // Solves m·q = p for q by Cramer's rule in double precision. A zero or non-finite determinant
    // gives nothing.
    const double det = double(m.m11) * m.m22 - double(m.m12) * m.m21;
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    const double x = ((p.x - m.tX) * double(m.m22) - (p.y - m.tY) * double(m.m12)) / det;
    const double y = ((p.y - m.tY) * double(m.m11) - (p.x - m.tX) * double(m.m21)) / det;
    return Point(float(x), float(y));
}

// A missing or unknown first word leaves ratio.align at its default. Only a second word exactly
// equal to "slice" sets slice, so "meet" and anything else mean meet. Words are compared
// case-sensitively.
SvgAspectRatio svgAspectRatio(const QString &value)
{
    static const QStringList aligns = {"none",     "xMinYMin", "xMinYMid", "xMinYMax", "xMidYMin",
                                       "xMidYMid", "xMidYMax", "xMaxYMin", "xMaxYMid", "xMaxYMax"};
    SvgAspectRatio ratio;
    const QStringList words = value.simplified().split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty() && aligns.contains(words[0]))
        ratio.align = words[0];
    ratio.slice = words.size() > 1 && words[1] == u"slice";
    return ratio;
}

// Content is scaled uniformly into the viewport, taking the smaller factor for meet and the larger
// for slice. The leftover room is split by the align's x part and y part. For example, content
// 100×50 in a 200×200 viewport with xMidYMid meet gives s = 2, a 200×100 box and a y offset of 50.
Rect svgFittedRect(Size content, const Rect &viewport, const SvgAspectRatio &ratio)
{
    // An align of "none", or content without a positive width and height, returns the viewport
    // unchanged.
    if (ratio.align == u"none" || !(content.width > 0 && content.height > 0))
        return viewport;
    const double sx = viewport.size.width / content.width, sy = viewport.size.height / content.height;
    const double s = ratio.slice ? std::max(sx, sy) : std::min(sx, sy);
    const double w = content.width * s, h = content.height * s;
    auto offset = [](QStringView part, double room) { return part == u"Min" ? 0 : part == u"Mid" ? room / 2 : room; };
    // Characters 1–3 of an align such as "xMidYMid" hold the x part and characters 5–7 the y part.
    // Any part other than Min or Mid takes the full room.
    const double x = viewport.origin.x + offset(QStringView(ratio.align).mid(1, 3), viewport.size.width - w);
    const double y = viewport.origin.y + offset(QStringView(ratio.align).mid(5, 3), viewport.size.height - h);
    return Rect(float(x), float(y), float(w), float(h));
}

SvgGraphicsState svgStateWithMatrix(const SvgGraphicsState &state, const QTransform &matrix)
{
    SvgGraphicsState reset = state;
    reset.resetTransform();
    // Rebuilding through a matrix() entry derives ctm and the totals the same way as for written
    // transforms. QTransform's m11, m12, m21, m22, dx and dy fill a through f in SVG order.
    return svgTransform(formatC("matrix(%.9g %.9g %.9g %.9g %.9g %.9g)", matrix.m11(), matrix.m12(), matrix.m21(),
                                matrix.m22(), matrix.dx(), matrix.dy()),
                        reset);
}

// With box units the text is a fraction of the box: a percentage is divided by 100, a plain number
// is used as is, and an empty text gives fallback. Only x and y add the box's origin. For example,
// "10%" as x in a box at 20 that is 200 wide gives 20 + 0.1·200 = 40.
double svgRegionValue(const QString &text, double fallback, bool boxUnits, const Rect &box,
                      const SvgGraphicsState &element, bool vertical, bool isOrigin)
{
    if (boxUnits) {
        const double fraction = text.isEmpty()        ? fallback
                                : text.endsWith(u'%') ? svgLeadingDouble(text) / 100
                                                      : svgLeadingDouble(text);
        const double extent = vertical ? box.size.height : box.size.width;
        return (isOrigin ? (vertical ? box.origin.y : box.origin.x) : 0) + fraction * extent;
    }
    const double reference = !element.viewBox ? 0
                             : vertical       ? element.viewBox->size.height
                                              : element.viewBox->size.width;
    // Otherwise the value is a user-space length whose percentages use the viewBox side, and the
    // fallback is a fraction of that side. For example, fallback 1.2 with a 500-wide viewBox gives
    // 600.
    return unitToPix(text, element, reference, fallback * reference);
}

namespace {

// A number and nothing else.
std::optional<double> plainNumber(QStringView text)
{
    SvgScanner scanner(text);
    const std::optional<double> number = scanner.scanDouble();
    // Any text left after the number makes it fail, so "5px" gives nothing here.
    return number && scanner.isAtEnd() ? number : std::nullopt;
}

// A CSS length in px, or a bare 0.
std::optional<double> cssPixels(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // A bare number passes only when it is 0, so "5" gives nothing, "0" gives 0 and "5px" gives 5.
    if (const std::optional<double> number = plainNumber(trimmed))
        return *number == 0 ? number : std::nullopt;
    return trimmed.endsWith(u"px", Qt::CaseInsensitive) ? plainNumber(trimmed.chopped(2)) : std::nullopt;
}

// A CSS angle in degrees: deg, grad, rad or turn, or a bare 0.
std::optional<double> cssDegrees(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (const std::optional<double> number = plainNumber(trimmed))
        return *number == 0 ? number : std::nullopt;
    // Each unit is paired with its size in degrees. If a text ends in one unit but its rest is not
    // a plain number, the next unit is tried. For example, "100grad" gives 90 and "0.5turn" gives
    // 180.
    const std::pair<const char16_t *, double> units[] = {
        {u"deg", 1}, {u"grad", 0.9}, {u"rad", 1 / DegreesToRadians}, {u"turn", 360}};
    for (const auto &[unit, degrees] : units) {
        const QStringView name(unit);
        if (trimmed.endsWith(name, Qt::CaseInsensitive))
            if (const std::optional<double> number = plainNumber(trimmed.chopped(name.size())))
                return *number * degrees;
    }
    return std::nullopt;
}

// The CSS `transform` property's value as an SVG transform list: its functions with their
// arguments separated by commas, lengths in px and angles with units; nothing when any part
// is not one (the property is then left out).
std::optional<QString> cssTransformList(QStringView value)
{
    QString list;
    QStringView rest = value.trimmed();
    // "none" gives an empty list, which leaves the state's transform as it was.
    if (rest.compare(u"none", Qt::CaseInsensitive) == 0)
        return list;
    while (!rest.isEmpty()) {
        // Each function ends at the first ")" after it. A missing name (open at 0 or not found),
        // or a ")" before the "(", rejects the whole value.
        const qsizetype open = rest.indexOf(u'('), close = rest.indexOf(u')');
        if (open <= 0 || close < open)
            return std::nullopt;
        const QString function = rest.left(open).trimmed().toString().toLower();
        // Arguments are split on commas only. "translate(10px 5px)" is therefore one argument,
        // which cssPixels rejects, so the whole property is dropped.
        const QList<QStringView> arguments = rest.mid(open + 1, close - open - 1).split(u',');
        rest = rest.mid(close + 1).trimmed();
        std::vector<double> n;
        // Checks the argument count against least and most, then converts each argument with
        // reader into n. Any failure rejects the function.
        const auto read = [&](auto reader, qsizetype least, qsizetype most) {
            if (arguments.size() < least || arguments.size() > most)
                return false;
            for (const QStringView argument : arguments) {
                const std::optional<double> number = reader(argument);
                if (!number)
                    return false;
                n.push_back(*number);
            }
            return true;
        };
        const auto number = [](QStringView text) { return plainNumber(text.trimmed()); };
        QString entry;
        // Each CSS function is rewritten as the SVG entry with the same effect. skew(ax, ay)
        // becomes matrix(1 tan ay tan ax 1 0 0), so x shifts by y·tan ax and a missing ay adds no
        // y shift.
        if (function == u"matrix" && read(number, 6, 6))
            entry = formatC("matrix(%.9g %.9g %.9g %.9g %.9g %.9g)", n[0], n[1], n[2], n[3], n[4], n[5]);
        else if (function == u"translate" && read(cssPixels, 1, 2))
            entry = formatC("translate(%.9g %.9g)", n[0], n.size() > 1 ? n[1] : 0.0);
        else if (function == u"translatex" && read(cssPixels, 1, 1))
            entry = formatC("translate(%.9g 0)", n[0]);
        else if (function == u"translatey" && read(cssPixels, 1, 1))
            entry = formatC("translate(0 %.9g)", n[0]);
        else if (function == u"scale" && read(number, 1, 2))
            entry = formatC("scale(%.9g %.9g)", n[0], n.size() > 1 ? n[1] : n[0]);
        else if (function == u"scalex" && read(number, 1, 1))
            entry = formatC("scale(%.9g 1)", n[0]);
        else if (function == u"scaley" && read(number, 1, 1))
            entry = formatC("scale(1 %.9g)", n[0]);
        else if (function == u"rotate" && read(cssDegrees, 1, 1))
            entry = formatC("rotate(%.9g)", n[0]);
        else if (function == u"skew" && read(cssDegrees, 1, 2))
            entry = formatC("matrix(1 %.9g %.9g 1 0 0)", n.size() > 1 ? std::tan(n[1] * DegreesToRadians) : 0.0,
                            std::tan(n[0] * DegreesToRadians));
        else if (function == u"skewx" && read(cssDegrees, 1, 1))
            entry = formatC("skewX(%.9g)", n[0]);
        else if (function == u"skewy" && read(cssDegrees, 1, 1))
            entry = formatC("skewY(%.9g)", n[0]);
        else
            return std::nullopt;
        // Entries are separated by blanks, the separator svgTransform skips between entries.
        list += entry + u' ';
    }
    return list;
}

}   // namespace

SvgGraphicsState svgTransformed(const std::vector<std::pair<QString, QString>> &attributes,
                                const SvgGraphicsState &state)
{
    // The attribute wins over the CSS property (from the style attribute or a style rule), as
    // other renderers read it.
    std::optional<QString> css;
    // The first transform attribute returns at once, so style declarations after it are never
    // read. Without one, the last valid CSS transform across all style declarations is used. An
    // invalid later value leaves an earlier valid one in place.
    for (const auto &[name, value] : attributes) {
        if (name == u"transform")
            return svgTransformAboutOrigin(value, attributes, state);
        if (name == u"style")
            for (const SvgCssDeclaration &declaration : svgCssDeclarations(value))
                if (declaration.name == u"transform")
                    if (std::optional<QString> list = cssTransformList(declaration.value))
                        css = std::move(list);
    }
    return css ? svgTransformAboutOrigin(*css, attributes, state) : state;
}

namespace {

// The `transform-origin` text of the element; empty when it sets none.
QString transformOriginText(const std::vector<std::pair<QString, QString>> &attributes)
{
    QString origin;
    // Each later setting replaces an earlier one, whether it comes from the attribute or a style
    // declaration, so the last in attribute order wins.
    for (const auto &[name, value] : attributes) {
        if (name == u"transform-origin") {
            origin = value;
        } else if (name == u"style") {
            for (const SvgCssDeclaration &declaration : svgCssDeclarations(value))
                if (declaration.name == u"transform-origin")
                    origin = declaration.value;
        }
    }
    return origin.trimmed();
}

// One coordinate of the origin: a keyword, a percentage of the viewport's side, or a length.
double originCoordinate(const QString &word, const SvgGraphicsState &state, bool vertical)
{
    // Keywords give 0, half or all of the viewBox side; any other word is a length whose
    // percentages use that side. Without a viewBox the side is 0, so "center" and percentages give
    // 0.
    const double side = !state.viewBox ? 0 : vertical ? state.viewBox->size.height : state.viewBox->size.width;
    if (word == u"left" || word == u"top")
        return 0;
    if (word == u"center")
        return side / 2;
    if (word == u"right" || word == u"bottom")
        return side;
    return unitToPix(word, state, side);
}

}   // namespace

SvgGraphicsState svgTransformAboutOrigin(QStringView list, const std::vector<std::pair<QString, QString>> &attributes,
                                         const SvgGraphicsState &state)
{
    const QStringList words = transformOriginText(attributes).split(u' ', Qt::SkipEmptyParts);
    // When no origin is set, the list is applied without wrapping.
    if (words.isEmpty())
        return svgTransform(list, state);
    // "top" or "bottom" alone, or first, names y.
    const bool swapped = words[0] == u"top" || words[0] == u"bottom"
                         || (words.size() > 1 && (words[1] == u"left" || words[1] == u"right"));
    // A single word sets one axis and the other becomes center. "left" gives (0, center), "top"
    // gives (center, 0), and "bottom right" gives x from right and y from bottom.
    const QString xWord = swapped ? (words.size() > 1 ? words[1] : QStringLiteral("center")) : words[0];
    const QString yWord = swapped ? words[0] : (words.size() > 1 ? words[1] : QStringLiteral("center"));
    const double x = originCoordinate(xWord, state, false), y = originCoordinate(yWord, state, true);
    // The list is wrapped as translate(x y), then the list, then translate(-x -y), so it acts
    // about (x, y). For example, with origin (50, 50), rotate(90) keeps that point fixed.
    const QString there = formatC("translate(%.9g %.9g) ", x, y), back = formatC(" translate(%.9g %.9g)", -x, -y);
    return svgTransform(there + list.toString() + back, state);
}
