// The numbered shape table: which constructor each shape number of the palette and of
// stored documents draws, and how the result is set upright and sized.
#include "platform/geometry/affine_transform.h"
#include "toolkit/path_editing.h"
#include "toolkit/shape_library.h"

// ---- the numbered table ----------------------------------------------------------

std::optional<BezierPath> ShapeLibrary::bezierShape(int n)
{
    BezierPath path;
    // Cleared by cases whose path is returned exactly as its constructor built it, with no flip,
    // no scaling and no keepAtBase call.
    bool normalise = true;
    switch (n) {
    // Shapes 0 to 3 are the same line constructor at 0, 90, 45 and 135 degrees.
    case 0: path = line(0); break;
    case 1: path = line(90); break;
    case 2: path = line(45); break;
    case 3: path = line(135); break;
    case 4: path = lines(8); break;
    // A quarter circle of radius 100 about the origin; its 100-point bounds exceed the limit, so
    // below it is scaled by 98/100 = 0.98 to end 98 points on a side.
    case 5: path.appendBezierPathWithArcWithCenter({0, 0}, 100, 0, 90); break;
    case 6: path = sinCurve(); break;
    case 7:
        path = arrow();
        normalise = false;
        break;
    case 8: path = roundedCorner(5.0f); break;
    case 9: path = triangle(); break;
    case 10: path = roundedTriangle(); break;
    case 11: path = triangle90(); break;
    // Exactly 98 on a side, so the strict comparison below leaves it unscaled.
    case 12: path = BezierPath::bezierPathWithRect({0, 0, 98, 98}); break;
    case 13: path = roundedRect(); break;
    case 14:
        path = parallelogram();
        normalise = false;
        break;
    case 15:
        path = rhombus();
        normalise = false;
        break;
    case 16:
        path = trapezoid();
        normalise = false;
        break;
    case 17:
        path = card();
        normalise = false;
        break;
    case 18: path = polygon(5); break;
    case 19: path = roundedPolygon(5); break;
    case 20:
        path = badge();
        normalise = false;
        break;
    case 21: path = polygon(6); break;
    case 22: path = roundedPolygon(6); break;
    case 23:
        path = fcTemplateLoop();
        normalise = false;
        break;
    case 24: path = polygon(8); break;
    case 25: path = roundedPolygon(8); break;
    case 26:
        path = cross();
        normalise = false;
        break;
    case 27: path = xMark(); break;
    case 28:
        path = fcTemplateDoc();
        normalise = false;
        break;
    case 29:
        path = fcTemplateMemory();
        normalise = false;
        break;
    case 30:
        path = fcTemplateTape();
        normalise = false;
        break;
    case 31:
        path = fcTemplateDisplay();
        normalise = false;
        break;
    case 32:
        path = fcTemplateTerminal();
        normalise = false;
        break;
    case 33: path = balloon(); break;
    case 34: path = lenzT(); break;
    case 35: path = lenzO(); break;
    // 90 points across, under the limit, so it keeps its size; larger shapes are shrunk, but none
    // is enlarged.
    case 36: path = BezierPath::bezierPathWithOvalInRect({0, 0, 90, 90}); break;
    case 37: path = pie(); break;
    case 38: path = halfCircle(); break;
    case 39: path = fan(); break;
    case 40:
        path = cone();
        normalise = false;
        break;
    case 41:
        path = cylinder();
        normalise = false;
        break;
    case 42:
        path = prism3();
        normalise = false;
        break;
    case 43:
        path = cube();
        normalise = false;
        break;
    case 44: path = arrowHead(); break;
    case 45: path = star(5); break;
    case 46: path = star(8); break;
    case 47: path = star5fix(); break;
    case 48: path = star8fix(); break;
    case 49:
        path = shoutBubble();
        normalise = false;
        break;
    case 50:
        path = speechBubble();
        normalise = false;
        break;
    case 51: path = cloud(); break;
    case 52: path = heart(); break;
    case 53: path = flower(90.0f); break;
    case 54: path = flower(60.0f); break;
    case 55: path = flower(45.0f); break;
    case 56: path = flowerFix(); break;
    case 57: path = pinwheel(5); break;
    case 58:
        path = asteroid();
        normalise = false;
        break;
    case 59: path = xmastree(); break;
    case 60: path = house(); break;
    case 61:
        path = airplane();
        normalise = false;
        break;
    case 62:
        path = yacht();
        normalise = false;
        break;
    case 63:
        path = anchor();
        normalise = false;
        break;
    case 64:
        path = simpleDocIcon();
        normalise = false;
        break;
    case 65: path = folder(); break;
    case 66:
        path = hardDisk();
        normalise = false;
        break;
    case 67:
        path = cmdMark();
        normalise = false;
        break;
    case 68: path = lissajous(); break;
    case 69: path = helixCircle(); break;
    case 70: path = helix(); break;
    case 71: path = helixConical(); break;
    case 72: path = spiralSquare(); break;
    case 73: path = spiralSquareExtend(); break;
    case 74: path = spiral(); break;
    case 75: path = spiralLog(); break;
    // These three return straight from the switch, so like the cleared cases they skip the flip,
    // the scaling and the positioning.
    case 1000: return axis3();
    case 1001: return axis4();
    case 1002: return bottomCurve();
    // Any number outside the table, negative ones included, yields no path rather than an empty
    // one.
    default: return std::nullopt;
    }
    if (!normalise)
        return path;

    // Upright for flipped coordinates, at most 98 points on a side, at (0.5, 0.5).
    path.transformUsingAffineTransform(AffineTransform(1, 0, 0, -1, 0, 0));
    // The bounds are read after the flip; negating y leaves width and height unchanged, and a
    // uniform scale commutes with the flip, so the result does not depend on that order.
    const Rect b = path.bounds();
    const float w = b.size.width, h = b.size.height;
    if (w > 98.0f || h > 98.0f) {
        // The larger side sets one factor for both axes, which keeps the proportions: a shape 196
        // wide and 49 high gets s = 0.5 and ends 98 by 24.5.
        const double s = w > h ? 98.0 / w : 98.0 / h;
        path.transformUsingAffineTransform(AffineTransform(s, 0, 0, s, 0, 0));
    }
    // Positioning comes last because scaling about the origin also scales the shape's offset from
    // it, which would move a shape placed earlier.
    keepAtBase(path);
    return path;
}
