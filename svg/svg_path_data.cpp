// Path data scanning, quadratic curves and the conversion of elliptical arcs to cubic
// segments (the centre parametrisation of the SVG implementation notes, in the form librsvg
// uses it: segments of at most 90 degrees, control distance t = 8/3 sin^2(h/2) / sin(h)).
#include "svg/svg_path_data.h"

#include "svg/svg_geometry.h"
#include "svg/svg_scanner.h"

#include <cmath>
#include <limits>

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
// The letters the scanner may take as a command.
constexpr char16_t CommandLetters[] = u"AaCcHhLlMmQqSsTtVvZz";

// The direction from (x0, y0) to (x1, y1); none for two equal points.
std::optional<double> direction(double x0, double y0, double x1, double y1)
{
    // Equal points give no direction, so callers fall back to a further control point.
    if (x0 == x1 && y0 == y1)
        return std::nullopt;
    return std::atan2(y1 - y0, x1 - x0);
}

// The state shared by every command of one `d` attribute. The current point and the reflected
// control point are set by `dToPath` for lines and cubic curves, and by `quadratic` and `arc`
// themselves.
struct PathBuilder {
    BezierPath path;
    SvgMatrix matrix;
    double cpx = 0, cpy = 0;   // current point, untransformed
    double rpx = 0, rpy = 0;   // last control point, untransformed
    double lx = 0, ly = 0;     // where the last segment drawn ended, untransformed
    // The directions in which the segments of the command being read leave its start and
    // arrive at its end: towards the first control point apart from the start, from the last
    // one apart from the end.
    std::optional<double> leaves, arrives;

    // Keeps the first leaving direction that exists and the last arrival that exists, since an arc
    // adds several segments and any of them may have no length. Moving `lx`, `ly` makes the next
    // segment's direction start here.
    void drawn(std::optional<double> start, std::optional<double> end, double x, double y)
    {
        if (!leaves)
            leaves = start;
        if (end)
            arrives = end;
        lx = x;
        ly = y;
    }
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        // `curveToPoint` takes the end point first, then the two control points.
        path.curveToPoint(matrix.map(x3, y3), matrix.map(x1, y1), matrix.map(x2, y2));
        auto start = direction(lx, ly, x1, y1), end = direction(x2, y2, x3, y3);
        if (!start)
            start = direction(lx, ly, x2, y2) ? direction(lx, ly, x2, y2) : direction(lx, ly, x3, y3);
        if (!end)
            end = direction(x1, y1, x3, y3) ? direction(x1, y1, x3, y3) : direction(lx, ly, x3, y3);
        drawn(start, end, x3, y3);
    }
    void lineTo(double x, double y)
    {
        path.lineToPoint(matrix.map(x, y));
        // A line of no length gives no direction, so its vertices keep only what their neighbours
        // give.
        const auto along = direction(lx, ly, x, y);
        drawn(along, along, x, y);
    }
    void quadratic(double x1, double y1, double x, double y)
    {
        const double third = 0.3333333333333333;
        // Raises the quadratic to a cubic, with its control points two thirds of the way from each
        // end towards the quadratic control point. From (0,0) with control point (3,0) to (6,0),
        // this gives (2,0) and (4,0).
        curveTo((cpx + 2 * x1) * third, (cpy + 2 * y1) * third, (2 * x1 + x) * third, (2 * y1 + y) * third, x, y);
        // The quadratic control point, not a cubic one, is kept, so that a following T reflects
        // it. `cpx` is updated only after `curveTo`, since the first control point is computed
        // from it.
        rpx = x1;
        rpy = y1;
        // Works in untransformed coordinates throughout: `b.matrix` maps each point only as it is
        // added to the path, and the vertices, directions and bounds are kept in the element's own
        // space.
        cpx = x;
        cpy = y;
    }
    void smoothQuadratic(double x, double y)
    {
        // Reflects the last control point about the current point. From (6,0) with a last control
        // point of (3,0), the new control point is (9,0).
        const double qx = 2 * cpx - rpx, qy = 2 * cpy - rpy;
        quadratic(qx, qy, x, y);
    }
    void arcSegment(double xc, double yc, double th0, double th1, double rx, double ry, double rotation)
    {
        const double s = std::sin(rotation * DegreesToRadians), c = std::cos(rotation * DegreesToRadians);
        // The segment is built on the unit circle around (xc, yc), then scaled by the radii and
        // turned by the rotation back into user space.
        const double a00 = c * rx, a01 = -s * ry, a10 = s * rx, a11 = c * ry;
        const double h = 0.5 * (th1 - th0);
        // The control distance along the tangents. For a quarter turn, h is pi/4, and t = 8/3 x
        // 0.1464 / 0.7071, which is about 0.5523.
        const double t = 2.6666666666666665 * std::sin(h * 0.5) * std::sin(h * 0.5) / std::sin(h);
        const double x1 = xc + std::cos(th0) - t * std::sin(th0), y1 = yc + std::sin(th0) + t * std::cos(th0);
        const double x3 = xc + std::cos(th1), y3 = yc + std::sin(th1);
        const double x2 = x3 + t * std::sin(th1), y2 = y3 - t * std::cos(th1);
        curveTo(a00 * x1 + a01 * y1, a10 * x1 + a11 * y1, a00 * x2 + a01 * y2, a10 * x2 + a11 * y2, a00 * x3 + a01 * y3,
                a10 * x3 + a11 * y3);
    }
    void arc(double rx, double ry, double rotation, int largeArc, int sweep, double x, double y)
    {
        rx = std::abs(rx);
        ry = std::abs(ry);
        const double cx0 = cpx, cy0 = cpy;
        // The current point moves to the end before the early returns, so an arc that draws
        // nothing still ends there.
        cpx = rpx = x;
        cpy = rpy = y;
        // An arc to its own start draws nothing; a zero radius draws a straight line.
        if (cx0 == x && cy0 == y)
            return;
        if (rx == 0 || ry == 0) {
            lineTo(x, y);
            return;
        }
        const double s = std::sin(rotation * DegreesToRadians), c = std::cos(rotation * DegreesToRadians);
        const double dx = (cx0 - x) / 2, dy = (cy0 - y) / 2;
        const double x1p = c * dx + s * dy, y1p = -s * dx + c * dy;
        // When lambda is over 1, the radii are too small to reach the end point, and both grow
        // until the ellipse just fits. With rx = ry = 1 and ends 4 apart, x1p is 2 and lambda is
        // 4, so the radii become 2.
        const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        // This maps into the space where the ellipse is the unit circle: turned back by the
        // rotation, then divided by the radii.
        const double a00 = c / rx, a01 = s / rx, a10 = -s / ry, a11 = c / ry;
        const double x0 = a00 * cx0 + a01 * cy0, y0 = a10 * cx0 + a11 * cy0;
        const double x1 = a00 * x + a01 * y, y1 = a10 * x + a11 * y;
        const double d = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
        // The centre lies sqrt(1 - d/4) from the chord's midpoint. The chord is sqrt(d) long, so
        // sfactor is that distance divided by the chord length. Clamping at zero puts the centre
        // on the midpoint when rounding leaves the chord longer than the diameter.
        double sfactorSq = 1.0 / d - 0.25;
        if (sfactorSq < 0)
            sfactorSq = 0;
        double sfactor = std::sqrt(sfactorSq);
        // The flags choose which of the two possible centres is used.
        if (sweep == largeArc)
            sfactor = -sfactor;
        const double xc = 0.5 * (x0 + x1) - sfactor * (y1 - y0);
        const double yc = 0.5 * (y0 + y1) + sfactor * (x1 - x0);
        const double th0 = std::atan2(y0 - yc, x0 - xc);
        const double th1 = std::atan2(y1 - yc, x1 - xc);
        // The turn is made positive for sweep 1 and negative for sweep 0, so the arc runs the way
        // the flag asks.
        double thArc = th1 - th0;
        if (thArc < 0 && sweep)
            thArc += 2 * M_PI;
        else if (thArc > 0 && !sweep)
            thArc -= 2 * M_PI;
        // A turn that is not finite draws no segment; the current point has still moved to the
        // end.
        if (!std::isfinite(thArc))
            return;
        // For example, a half turn of 3.14159 gives ceil(1.9987), so two segments.
        const int segments = int(std::ceil(std::abs(thArc / 1.5717963267948964)));
        for (int i = 0; i < segments; ++i)
            arcSegment(xc, yc, th0 + i * thArc / segments, th0 + (i + 1) * thArc / segments, rx, ry, rotation);
    }
};

// One arc flag: the single character 0 or 1, so that flags written together ("0110") read
// as the grammar intends.
std::optional<int> scanFlag(SvgScanner &scanner)
{
    if (scanner.isAtEnd())
        return std::nullopt;
    const QStringView rest = scanner.remaining();
    if (rest[0] != u'0' && rest[0] != u'1')
        return std::nullopt;
    scanner.setLocation(scanner.location() + 1);
    return rest[0] == u'1' ? 1 : 0;
}

// How many numbers each command takes; a close path takes none.
int numbersOf(char16_t command)
{
    switch (QChar::toUpper(command)) {
    case 'M':
    case 'L':
    case 'T': return 2;
    case 'H':
    case 'V': return 1;
    case 'C': return 6;
    case 'S':
    case 'Q': return 4;
    case 'A': return 7;
    default: return 0;
    }
}

}   // namespace

SvgPathData dToPath(QStringView d, SvgGraphicsState &state)
{
    SvgPathData result;
    PathBuilder b;
    b.matrix = state.ctm;
    state.currentPoint = Point();
    double startX = 0, startY = 0;
    SvgScanner scanner(d, u", \t\n\r)");
    char16_t command = u'M';

    // Numbers that follow a move are further points of a line of the same relativity, so "M0 0 10
    // 10" draws a line to (10, 10).
    auto implicitRepeat = [&] {
        if (command == u'M')
            command = u'L';
        else if (command == u'm')
            command = u'l';
    };

    // The command drawn last: a smooth curve reflects the control point of a curve of its own
    // kind only, and starts at the current point after anything else.
    char16_t previous = 0;
    // The data draws up to its first error: a first command that is no move, text that is no
    // command or number, numbers after a close path, or a command short of numbers.
    bool started = false;
    size_t subpathStart = 0;   // the vertex where the current sub-path starts
    while (!scanner.isAtEnd()) {
        std::optional<double> first;
        // A bare number repeats the last command with a new set of numbers; before any command, or
        // after a close path, it ends the data.
        if ((first = scanner.scanDouble())) {
            if (!started || command == u'Z' || command == u'z')
                break;
            implicitRepeat();
        } else if (const auto letters = scanner.scanCharacters(CommandLetters)) {
            command = (*letters)[0].unicode();
            if (!started && command != u'M' && command != u'm')
                break;
            started = true;
            // The scanner may take a run of letters such as "zM"; only the first is the command,
            // and the location steps back so that the rest are read as the next commands. A lone
            // letter that takes numbers reads its first number here.
            if (letters->size() == 1 && numbersOf(command) > 0)
                first = scanner.scanDouble();
            else
                scanner.setLocation(scanner.location() - (letters->size() - 1));
        } else {
            break;
        }

        const int count = numbersOf(command);
        double n[7] = {0, 0, 0, 0, 0, 0, 0};
        bool complete = true;
        if (count > 0) {
            if (!first) {
                complete = false;
            } else {
                n[0] = *first;
                for (int i = 1; i < count && complete; ++i) {
                    std::optional<double> value;
                    // Numbers 3 and 4 of an arc are its flags, read one character each.
                    if ((command == u'A' || command == u'a') && (i == 3 || i == 4)) {
                        if (const auto flag = scanFlag(scanner))
                            value = *flag;
                    } else {
                        value = scanner.scanDouble();
                    }
                    if (value)
                        n[i] = *value;
                    else
                        complete = false;
                }
            }
        }
        if (!complete)
            break;

        // Each command starts with no directions, so only its own segments set the directions at
        // its ends.
        b.leaves = b.arrives = std::nullopt;
        const bool relative = QChar::isLower(command);
        // Relative numbers are offset by the current point as it stood when the command began.
        const double ox = relative ? b.cpx : 0, oy = relative ? b.cpy : 0;
        const char16_t kind = char16_t(QChar::toUpper(command));
        // A smooth curve after a command of another kind reflects nothing: its first control point
        // is the current point itself.
        if ((kind == u'S' && previous != u'C' && previous != u'S')
            || (kind == u'T' && previous != u'Q' && previous != u'T')) {
            b.rpx = b.cpx;
            b.rpy = b.cpy;
        }
        previous = kind;
        switch (kind) {
        case 'M':
            // A move draws nothing; it only opens a vertex without directions, marks where the
            // sub-path starts, and skips the bookkeeping below.
            b.cpx = b.rpx = b.lx = n[0] + ox;
            b.cpy = b.rpy = b.ly = n[1] + oy;
            b.path.moveToPoint(b.matrix.map(b.cpx, b.cpy));
            result.originalPoints.push_back(Point(float(b.cpx), float(b.cpy)));
            result.directions.push_back({});
            subpathStart = result.directions.size() - 1;
            startX = b.cpx;
            startY = b.cpy;
            continue;
        case 'L':
            b.cpx = b.rpx = n[0] + ox;
            b.cpy = b.rpy = n[1] + oy;
            b.lineTo(b.cpx, b.cpy);
            break;
        case 'H':
            b.cpx = b.rpx = n[0] + ox;
            b.rpy = b.cpy;
            b.lineTo(b.cpx, b.cpy);
            break;
        case 'V':
            b.cpy = b.rpy = n[0] + oy;
            b.rpx = b.cpx;
            b.lineTo(b.cpx, b.cpy);
            break;
        case 'C':
            // The absolute points are passed before the current point is updated, since the
            // builder measures directions from `lx`, `ly`.
            b.curveTo(n[0] + ox, n[1] + oy, n[2] + ox, n[3] + oy, n[4] + ox, n[5] + oy);
            b.rpx = n[2] + ox;
            b.rpy = n[3] + oy;
            b.cpx = n[4] + ox;
            b.cpy = n[5] + oy;
            break;
        case 'S': {
            const double x1 = 2 * b.cpx - b.rpx, y1 = 2 * b.cpy - b.rpy;
            b.curveTo(x1, y1, n[0] + ox, n[1] + oy, n[2] + ox, n[3] + oy);
            b.rpx = n[0] + ox;
            b.rpy = n[1] + oy;
            b.cpx = n[2] + ox;
            b.cpy = n[3] + oy;
            break;
        }
        case 'Q': b.quadratic(n[0] + ox, n[1] + oy, n[2] + ox, n[3] + oy); break;
        case 'T': b.smoothQuadratic(n[0] + ox, n[1] + oy); break;
        // Only the end point is offset; the radii, rotation and flags are the same in both forms.
        case 'A': b.arc(n[0], n[1], n[2], int(n[3]), int(n[4]), n[5] + ox, n[6] + oy); break;
        case 'Z': {
            b.path.closePath();
            // The closing line ends at a vertex on the sub-path's start, which it leaves the way
            // its first segment does; the start is reached along the closing line.
            const auto closing = direction(b.cpx, b.cpy, startX, startY);
            SvgVertexDirections &last = result.directions.back();
            last.out = closing;
            // A closing line of no length (the outline already at the start) leaves the start
            // arriving the way the last segment arrived.
            const std::optional<double> arrival = closing ? closing : last.in;
            result.directions[subpathStart].in = arrival;
            result.directions.push_back({arrival, result.directions[subpathStart].out});
            result.originalPoints.push_back(Point(float(startX), float(startY)));
            b.cpx = b.rpx = b.lx = startX;
            b.cpy = b.rpy = b.ly = startY;
            continue;
        }
        default: continue;
        }
        // After a drawing command, the vertex where it began gets its leaving direction, and a new
        // vertex at the current point gets its arrival. An arc that drew nothing still adds a
        // vertex, with both directions empty.
        result.directions.back().out = b.leaves;
        result.directions.push_back({b.arrives, std::nullopt});
        result.originalPoints.push_back(Point(float(b.cpx), float(b.cpy)));
    }

    state.currentPoint = Point(float(b.cpx), float(b.cpy));
    const Rect pathBounds = b.path.bounds();
    // The page bounds' four corners are mapped back through the inverse transform. Under a
    // rotation, their box can be larger than the outline's own. A transform with no inverse leaves
    // `objectBounds` empty.
    if (pathBounds != Rect()) {
        float minX = std::numeric_limits<float>::max(), minY = minX;
        float maxX = -std::numeric_limits<float>::max(), maxY = maxX;
        bool mapped = true;
        const Point corners[4] = {pathBounds.origin, Point(pathBounds.maxX(), pathBounds.origin.y),
                                  Point(pathBounds.maxX(), pathBounds.maxY()),
                                  Point(pathBounds.origin.x, pathBounds.maxY())};
        for (const Point &corner : corners) {
            const auto p = svgInverseMap(b.matrix, corner);
            if (!p) {
                mapped = false;
                break;
            }
            minX = std::min(minX, p->x);
            minY = std::min(minY, p->y);
            maxX = std::max(maxX, p->x);
            maxY = std::max(maxY, p->y);
        }
        if (mapped)
            result.objectBounds = Rect(minX, minY, maxX - minX, maxY - minY);
    }
    result.path = std::move(b.path);
    return result;
}
