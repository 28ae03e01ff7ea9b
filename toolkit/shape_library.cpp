// The shape constructors; the numbered table that picks among them is shape_table.cpp.
#include "toolkit/shape_library.h"

#include "platform/geometry/affine_transform.h"
#include "toolkit/path_editing.h"
#include "toolkit/shape_outlines.h"

#include <cmath>

namespace {

constexpr double Pi = M_PI;

// Degrees to radians as the shapes compute them: the product is rounded to a float
// before sine and cosine are taken in double precision.
double rad(double degrees)
{
    // Taking the product through float first is why, for example, rad(180) is not exactly pi, so
    // std::sin(rad(180)) gives a tiny nonzero value instead of 0; every angle in this file goes
    // through this rounding.
    return double(float(degrees * Pi / 180.0));
}

Point pt(double x, double y)
{
    // Each computed coordinate is narrowed to float only here, when it becomes a path point.
    return {float(x), float(y)};
}

void rotatePath(BezierPath &path, double degrees, Point about = {0, 0})
{
    // The shift to `about`, the turn and the shift back make the rotation pivot on `about`; with
    // the default argument the path turns about the origin, so its position changes as well as its
    // heading.
    AffineTransform t;
    t.translateXBy(about.x, about.y);
    t.rotateByDegrees(degrees);
    t.translateXBy(-about.x, -about.y);
    path.transformUsingAffineTransform(t);
}

void scalePath(BezierPath &path, double sx, double sy)
{
    AffineTransform t;
    // Scaling is about the origin, so a shape's offset from (0, 0) grows by the same factors as
    // its size.
    t.scaleXBy(sx, sy);
    path.transformUsingAffineTransform(t);
}

// The heading turn of stars and pinwheels: 180 - 360/n for even n, 720/n for odd n.
double starTurn(int n)
{
    // Worked values: n = 5 gives a = 72 and, n being odd, a turn of 144; n = 6 gives 180 - 60 =
    // 120. The callers return early for n <= 0, so n is never zero here.
    const double a = 360.0 / n;
    return n % 2 == 0 ? 180.0 - a : 2.0 * a;
}

// Regular polygon corner i of n in the 100-point box: corner 0 at (100, 50), running
// clockwise for y up.
Point polygonCorner(int i, int n)
{
    // Corners step by 2pi/n in theta, and y is subtracted; for n = 4 the corners are (100, 50),
    // (50, 0), (0, 50) and (50, 100).
    const double theta = 2.0 * Pi * i / n;
    return pt(50.0 + 50.0 * std::cos(theta), 50.0 - 50.0 * std::sin(theta));
}

// Five-cornered polygons are turned so that they stand on a side.
void uprightPentagon(BezierPath &path)
{
    // The pivot is half the bounds' size, measured from (0, 0) rather than from the bounds'
    // origin.
    const Rect c = path.controlPointBounds();
    rotatePath(path, 18.0, {c.size.width / 2, c.size.height / 2});
}

// A line-to per degree sample from `from` to `to`, after the given move-to.
template <typename F> BezierPath sampled(Point start, int from, int to, F point)
{
    // Both ends of the range are sampled, so 0..1079 gives 1080 line-tos after the move-to.
    BezierPath path;
    path.moveToPoint(start);
    for (int i = from; i <= to; ++i)
        path.lineToPoint(point(i));
    return path;
}

BezierPath squareSpiral(const float *legs, int count)
{
    // Each leg moves by legs[k] in both x and y, so the legs are diagonal; the sign pairs cycle
    // through the four diagonal directions, for example (+L, +L) for k = 0 and then (+L, -L) for k
    // = 1. `count` must not exceed the length of `legs`.
    static const int signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    BezierPath path;
    path.moveToPoint({0, 0});
    for (int k = 0; k < count; ++k)
        path.relativeLineToPoint({signs[k % 4][0] * legs[k], signs[k % 4][1] * legs[k]});
    return path;
}

// A closed circle sector: from the centre out along the arc (counter-clockwise, the long
// way round when the end angle is below the start) and back.
BezierPath sector(Point centre, float radius, float startAngle, float endAngle)
{
    BezierPath path;
    path.moveToPoint(centre);
    path.appendBezierPathWithArcWithCenter(centre, radius, startAngle, endAngle);
    // After the arc the outline returns to the centre, so the close-path adds a closing leg of
    // zero length.
    path.lineToPoint(centre);
    path.closePath();
    return path;
}

}   // namespace

// ---- parametric shapes --------------------------------------------------------------

BezierPath ShapeLibrary::line(int angle)
{
    BezierPath path;
    // Any angle other than 90, 45 or 135 gives the horizontal line; the coordinates start at 1,
    // not 0.
    switch (angle) {
    case 90:
        path.moveToPoint({1, 1});
        path.lineToPoint({1, 100});
        break;
    case 45:
        path.moveToPoint({1, 1});
        path.lineToPoint({100, 100});
        break;
    case 135:
        path.moveToPoint({1, 100});
        path.lineToPoint({100, 1});
        break;
    default:
        path.moveToPoint({1, 1});
        path.lineToPoint({100, 1});
        break;
    }
    return path;
}

BezierPath ShapeLibrary::lines(int n)
{
    BezierPath path;
    // Each spoke gets its own move-to from the origin. Because i runs from 1 to n, the last spoke
    // lies at 2pi, along +x; for n = 4 the spokes lie at 90, 180, 270 and 360 degrees. For n <= 0
    // the path stays empty.
    for (int i = 1; i <= n; ++i) {
        const double a = 2.0 * Pi * i / n;
        path.moveToPoint({0, 0});
        path.lineToPoint(pt(100.0 * std::cos(a), 100.0 * std::sin(a)));
    }
    return path;
}

BezierPath ShapeLibrary::roundedCorner(float radius)
{
    BezierPath path;
    path.moveToPoint({100, 0});
    // The arc is tangent to the line from (100, 0) towards (50, 50) and to the line from (50, 50)
    // to (0, 0); the final line-to finishes the second leg.
    path.appendBezierPathWithArcFromPoint({50, 50}, {0, 0}, radius);
    path.lineToPoint({0, 0});
    return path;
}

BezierPath ShapeLibrary::polygon(int n)
{
    BezierPath path;
    if (n <= 0)
        return path;
    path.moveToPoint(polygonCorner(0, n));
    for (int i = 1; i < n; ++i)
        path.lineToPoint(polygonCorner(i, n));
    path.closePath();
    if (n == 5)
        uprightPentagon(path);
    return path;
}

BezierPath ShapeLibrary::roundedPolygon(int n)
{
    BezierPath path;
    if (n <= 0)
        return path;
    path.moveToPoint(polygonCorner(0, n));
    // Corner i % n is rounded on its way towards the following corner, so the last pass rounds
    // corner 0; for n = 3 the corners rounded are 1, 2 and 0.
    for (int i = 1; i <= n; ++i)
        path.appendBezierPathWithArcFromPoint(polygonCorner(i % n, n), polygonCorner((i + 1) % n, n), 5.0f);
    // The outline starts where its last arc ends, so it needs no close-path.
    const Point end = path.element(path.elementCount() - 1).endPoint();
    // Element 0 is the move-to; giving it the end of the last arc means the outline starts where
    // it finishes, not at the unrounded corner 0.
    path.setAssociatedPoints(&end, 0);
    if (n == 5)
        uprightPentagon(path);
    return path;
}

BezierPath ShapeLibrary::star(int n)
{
    BezierPath path;
    if (n <= 0)
        return path;
    // The heading is advanced by `turn` after each side, which traces the star's lines end to end
    // from the origin.
    const double turn = starTurn(n);
    Point current{0, 0};
    path.moveToPoint(current);
    int heading = 0;   // whole degrees only
    for (int i = 0; i < n; ++i) {
        current = pt(current.x + 100.0 * std::cos(rad(heading)), current.y + 100.0 * std::sin(rad(heading)));
        path.lineToPoint(current);
        // The sum is truncated to whole degrees at every step. For n = 5 the headings are 0, 144,
        // 288, 72 and 216, all exact. For n = 7 the turn is about 102.86, and the headings run 0,
        // 102, 204, 306, 48, so the remainders are lost step by step.
        heading = int(heading + turn) % 360;
    }
    path.closePath();
    return path;
}

BezierPath ShapeLibrary::pinwheel(int n)
{
    BezierPath path;
    if (n <= 0)
        return path;
    const double turn = starTurn(n);
    for (int i = 0; i < n; ++i) {
        // The rotation acts on everything added so far, so it does nothing on the first pass. The
        // blades added on pass i are turned n - 1 - i times, and the last pair stays unrotated.
        rotatePath(path, turn);
        path.moveToPoint({0, 0});
        // curveToPoint takes the end point first: each blade runs from the origin to (50, 60) with
        // the two control points given next.
        path.curveToPoint({50, 60}, {10, 0}, {0, 50});
        path.moveToPoint({0, 0});
        path.curveToPoint({50, 60}, {90, 0}, {0, 50});
    }
    return path;
}

BezierPath ShapeLibrary::flower(float petalAngle)
{
    BezierPath path;
    // This also rejects NaN, since every comparison with NaN is false.
    if (!(petalAngle > 0 && petalAngle <= 360))
        return path;
    // The petal count is truncated: 60 gives 6 petals and 50 gives 7. The petal half-width then
    // shrinks by 12 percent of 0.4 per petal beyond four; 6 petals give x = 0.4 * 0.76 = 0.304.
    const int n = int(360.0f / petalAngle);
    const float x = 0.4f * (1.0f - 0.12f * float(n - 4));
    path.moveToPoint({0, 0});
    for (int i = 0; i < n; ++i) {
        // As with the pinwheel, each petal is added after the path so far is turned, so the petals
        // fan out. Every petal is a loop from the origin back to it through controls at (x, 0.5)
        // and (-x, 0.5), built at unit size.
        rotatePath(path, petalAngle);
        path.curveToPoint({0, 0}, {x, 0.5f}, {-x, 0.5f});
    }
    // The scale turns the unit-sized petals into the 100-point size.
    scalePath(path, 100, 100);
    return path;
}

// ---- arcs, triangles, rectangles ------------------------------------------------

BezierPath ShapeLibrary::fan()
{
    // The arc runs from 45 to 135 degrees, a quarter-circle wedge.
    return sector({50, 50}, 50, 45, 135);
}

BezierPath ShapeLibrary::pie()
{
    // The end angle is below the start, so the arc goes the long way round: 270 degrees, leaving a
    // 90-degree gap.
    return sector({50, 50}, 50, 135, 45);
}

BezierPath ShapeLibrary::halfCircle()
{
    return sector({0, 0}, 40, 0, 180);
}

BezierPath ShapeLibrary::triangle()
{
    // h is the height of an equilateral triangle with side 100, about 86.6.
    const double h = 100.0 * std::sin(rad(60));
    BezierPath path;
    path.moveToPoint({1.5f, 1.5f});
    path.lineToPoint({100, 1.5f});
    path.lineToPoint(pt(50, h));
    path.closePath();
    return path;
}

BezierPath ShapeLibrary::triangle90()
{
    BezierPath path;
    path.moveToPoint({0.5f, 0.5f});
    path.lineToPoint({0.5f, 100});
    // 50 / tan(30 degrees) is about 86.6, so the third corner lies level with the middle of the
    // vertical leg, at (86.6, 50).
    path.lineToPoint(pt(50.0 / std::tan(rad(30)), 50));
    path.closePath();
    return path;
}

BezierPath ShapeLibrary::roundedTriangle()
{
    const double h = 100.0 * std::sin(rad(60));
    BezierPath path;
    path.moveToPoint({50, 0});
    // Each arc rounds one corner with radius 5 and heads for the middle of the next side: from
    // (50, 0) around (100, 0) towards (75, h/2), then around the apex and around (0, 0) back
    // towards (50, 0).
    path.appendBezierPathWithArcFromPoint({100, 0}, pt(75, h / 2), 5);
    path.appendBezierPathWithArcFromPoint(pt(50, h), pt(25, h / 2), 5);
    path.appendBezierPathWithArcFromPoint({0, 0}, {50, 0}, 5);
    path.closePath();
    return path;
}

BezierPath ShapeLibrary::roundedRect()
{
    BezierPath path;
    // Starting mid-side at (100, 50), each arc rounds one corner with radius 10 and heads for the
    // middle of the next side.
    path.moveToPoint({100, 50});
    path.appendBezierPathWithArcFromPoint({100, 100}, {50, 100}, 10);
    path.appendBezierPathWithArcFromPoint({0, 100}, {0, 50}, 10);
    path.appendBezierPathWithArcFromPoint({0, 0}, {50, 0}, 10);
    path.appendBezierPathWithArcFromPoint({100, 0}, {100, 50}, 10);
    path.closePath();
    return path;
}

// ---- stars and flowers ------------------------------------------------------------

BezierPath ShapeLibrary::star5fix()
{
    BezierPath path;
    path.moveToPoint({0, -1.5f});
    // There are ten samples, 36 degrees apart. The last one, t = 360, evaluates to (0, -1.5) up to
    // rad's rounding, which is the move-to point.
    for (int t = 36; t <= 360; t += 36)
        path.lineToPoint(
            pt(2.5 * std::sin(rad(t)) - std::sin(rad(6 * t)), -2.5 * std::cos(rad(t)) + std::cos(rad(6 * t))));
    path.closePath();
    return path;
}

// ---- curves sampled by degree -------------------------------------------------------

BezierPath ShapeLibrary::spiral()
{
    return sampled({0, 0}, 0, 1079, [](int i) {
        const double t = rad(i);
        // The radius grows as 2t; by the last sample, t is about 18.8 and the radius about 37.7.
        return pt(2 * t * std::cos(t), 2 * t * std::sin(t));
    });
}

BezierPath ShapeLibrary::spiralLog()
{
    return sampled({0, 0}, 0, 1079, [](int i) {
        const double t = rad(i);
        // The radius grows with t squared, taken in float, while the angle advances 1.5 degrees
        // per sample; over the 1080 samples that is about four and a half turns.
        const float t2 = float(t) * float(t);
        return pt(t2 * std::cos(rad(1.5 * i)), t2 * std::sin(rad(1.5 * i)));
    });
}

BezierPath ShapeLibrary::lissajous()
{
    // x completes two cycles and y four over the 360 samples. Sample 0 is (100, 0), the move-to
    // point itself, so the first line-to has zero length.
    return sampled({100, 0}, 0, 359, [](int i) { return pt(100 * std::cos(rad(2 * i)), 100 * std::sin(rad(4 * i))); });
}

BezierPath ShapeLibrary::helix()
{
    return sampled({0, 1}, 0, 1079, [](int i) {
        const double t = rad(i);
        // x goes through the float overload of std::sin and swings through six cycles, while y
        // drifts upwards by t/2, reaching about 9.4.
        return pt(std::sin(float(rad(2 * i))), std::cos(rad(2 * i)) + t / 2);
    });
}

BezierPath ShapeLibrary::helixConical()
{
    return sampled({0, 0}, 0, 1079, [](int i) {
        const double t = rad(i);
        return pt(std::sin(rad(2 * i)) * (t + 10), 0.5 * t * std::cos(rad(2 * i)) + 4 * t);
    });
}

BezierPath ShapeLibrary::helixCircle()
{
    return sampled({0, 9}, 0, 360, [](int i) {
        // Sample 0 gives (0, 10 - 1) = (0, 9), the move-to point, and sample 360 returns near it.
        return pt(10 * std::sin(rad(i)) - std::sin(rad(39 * i)), 10 * std::cos(rad(i)) - std::cos(rad(39 * i)));
    });
}

BezierPath ShapeLibrary::spiralSquare()
{
    float legs[16];
    for (int k = 0; k < 16; ++k)
        legs[k] = 10.0f * float(k + 1);
    return squareSpiral(legs, 16);
}

BezierPath ShapeLibrary::spiralSquareExtend()
{
    static const float legs[16] = {5, 7.5f, 10, 12.5f, 15, 20, 25, 30, 35, 42.5f, 50, 57.5f, 65, 75, 85, 95};
    return squareSpiral(legs, 16);
}

// ---- fixed outlines ---------------------------------------------------------------

BezierPath ShapeLibrary::parallelogram()
{
    // Each fixed outline is built from its ShapeOutlines entry by pathFromOutline; only the tape
    // and the heart change the result afterwards.
    return pathFromOutline(ShapeOutlines::parallelogram);
}
BezierPath ShapeLibrary::rhombus()
{
    return pathFromOutline(ShapeOutlines::rhombus);
}
BezierPath ShapeLibrary::trapezoid()
{
    return pathFromOutline(ShapeOutlines::trapezoid);
}
BezierPath ShapeLibrary::card()
{
    return pathFromOutline(ShapeOutlines::card);
}
BezierPath ShapeLibrary::badge()
{
    return pathFromOutline(ShapeOutlines::badge);
}
BezierPath ShapeLibrary::fcTemplateLoop()
{
    return pathFromOutline(ShapeOutlines::fcTemplateLoop);
}
BezierPath ShapeLibrary::fcTemplateDoc()
{
    return pathFromOutline(ShapeOutlines::fcTemplateDoc);
}
BezierPath ShapeLibrary::fcTemplateMemory()
{
    return pathFromOutline(ShapeOutlines::fcTemplateMemory);
}
BezierPath ShapeLibrary::fcTemplateDisplay()
{
    return pathFromOutline(ShapeOutlines::fcTemplateDisplay);
}
BezierPath ShapeLibrary::fcTemplateTerminal()
{
    return pathFromOutline(ShapeOutlines::fcTemplateTerminal);
}
BezierPath ShapeLibrary::cross()
{
    return pathFromOutline(ShapeOutlines::cross);
}
BezierPath ShapeLibrary::xMark()
{
    return pathFromOutline(ShapeOutlines::xMark);
}
BezierPath ShapeLibrary::prism3()
{
    return pathFromOutline(ShapeOutlines::prism3);
}
BezierPath ShapeLibrary::cube()
{
    return pathFromOutline(ShapeOutlines::cube);
}
BezierPath ShapeLibrary::axis3()
{
    return pathFromOutline(ShapeOutlines::axis3);
}
BezierPath ShapeLibrary::axis4()
{
    return pathFromOutline(ShapeOutlines::axis4);
}
BezierPath ShapeLibrary::cone()
{
    return pathFromOutline(ShapeOutlines::cone);
}
BezierPath ShapeLibrary::cylinder()
{
    return pathFromOutline(ShapeOutlines::cylinder);
}
BezierPath ShapeLibrary::asteroid()
{
    return pathFromOutline(ShapeOutlines::asteroid);
}
BezierPath ShapeLibrary::arrowHead()
{
    return pathFromOutline(ShapeOutlines::arrowHead);
}
BezierPath ShapeLibrary::lenzT()
{
    return pathFromOutline(ShapeOutlines::lenzT);
}
BezierPath ShapeLibrary::lenzO()
{
    return pathFromOutline(ShapeOutlines::lenzO);
}
BezierPath ShapeLibrary::sinCurve()
{
    return pathFromOutline(ShapeOutlines::sinCurve);
}
BezierPath ShapeLibrary::bottomCurve()
{
    return pathFromOutline(ShapeOutlines::bottomCurve);
}
BezierPath ShapeLibrary::balloon()
{
    return pathFromOutline(ShapeOutlines::balloon);
}
BezierPath ShapeLibrary::cloud()
{
    return pathFromOutline(ShapeOutlines::cloud);
}
BezierPath ShapeLibrary::flowerFix()
{
    return pathFromOutline(ShapeOutlines::flowerFix);
}
BezierPath ShapeLibrary::shoutBubble()
{
    return pathFromOutline(ShapeOutlines::shoutBubble);
}
BezierPath ShapeLibrary::speechBubble()
{
    return pathFromOutline(ShapeOutlines::speechBubble);
}
BezierPath ShapeLibrary::xmastree()
{
    return pathFromOutline(ShapeOutlines::xmastree);
}
BezierPath ShapeLibrary::star8fix()
{
    return pathFromOutline(ShapeOutlines::star8fix);
}
BezierPath ShapeLibrary::simpleDocIcon()
{
    return pathFromOutline(ShapeOutlines::simpleDocIcon);
}
BezierPath ShapeLibrary::arrow()
{
    return pathFromOutline(ShapeOutlines::arrow);
}
BezierPath ShapeLibrary::house()
{
    return pathFromOutline(ShapeOutlines::house);
}
BezierPath ShapeLibrary::airplane()
{
    return pathFromOutline(ShapeOutlines::airplane);
}
BezierPath ShapeLibrary::yacht()
{
    return pathFromOutline(ShapeOutlines::yacht);
}
BezierPath ShapeLibrary::anchor()
{
    return pathFromOutline(ShapeOutlines::anchor);
}
BezierPath ShapeLibrary::folder()
{
    return pathFromOutline(ShapeOutlines::folder);
}
BezierPath ShapeLibrary::hardDisk()
{
    return pathFromOutline(ShapeOutlines::hardDisk);
}

BezierPath ShapeLibrary::fcTemplateTape()
{
    BezierPath path = pathFromOutline(ShapeOutlines::fcTemplateTape);
    AffineTransform t;
    // The tape outline is moved 2 units along y after it is built.
    t.translateXBy(0, 2);
    path.transformUsingAffineTransform(t);
    return path;
}

BezierPath ShapeLibrary::heart()
{
    BezierPath path = pathFromOutline(ShapeOutlines::heart);
    // The join style is set on the path itself, so it travels with the returned path.
    path.setLineJoinStyle(RoundLineJoinStyle);
    return path;
}

// The command-key symbol: a square whose sides run on into four loops of 270 degrees,
// traced as one stroke from the middle of its left side. Each arc's joining line is a
// side of the square.
BezierPath ShapeLibrary::cmdMark()
{
    BezierPath path;
    // Traced: a line from (16, 24) to the first arc's start at (16, 8), then a 270-degree loop
    // ending at (8, 16). A line then runs to (40, 16), and so on. The sides lie on x = 16, y = 16,
    // x = 32 and y = 32, and the last loop ends at (16, 40), from which the line-to returns to
    // (16, 24).
    path.moveToPoint({16, 24});
    path.appendBezierPathWithArcWithCenter({8, 8}, 8, 0, -270, true);
    path.appendBezierPathWithArcWithCenter({40, 8}, 8, 90, -180, true);
    path.appendBezierPathWithArcWithCenter({40, 40}, 8, 180, -90, true);
    path.appendBezierPathWithArcWithCenter({8, 40}, 8, 270, 0, true);
    path.lineToPoint({16, 24});
    path.closePath();
    return path;
}
