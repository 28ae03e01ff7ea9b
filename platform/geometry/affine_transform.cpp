// Composition, inversion and application of affine transforms.
#include "platform/geometry/affine_transform.h"

#include "platform/geometry/bezier_path.h"

#include <cmath>

namespace {

// The transform that applies a, then b.
AffineTransform concat(const AffineTransform &a, const AffineTransform &b)
{
    // Applies a, then b, for a point taken as a row (x, y, 1): with a the translation by (5, 0)
    // and b the scale by 2, tX is 5·2 + 0 + 0 = 10, so (0, 0) goes to (10, 0).
    return {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,      a.m21 * b.m11 + a.m22 * b.m21,
            a.m21 * b.m12 + a.m22 * b.m22, a.tX * b.m11 + a.tY * b.m21 + b.tX, a.tX * b.m12 + a.tY * b.m22 + b.tY};
}

}   // namespace

void AffineTransform::translateXBy(double dx, double dy)
{
    // Prepended, so the move happens before the existing mapping: on a scale by 2, translateXBy(5,
    // 0) sends (0, 0) to (5, 0) and then to (10, 0).
    prependTransform({1, 0, 0, 1, dx, dy});
}

void AffineTransform::scaleBy(double s)
{
    scaleXBy(s, s);
}

void AffineTransform::scaleXBy(double sx, double sy)
{
    prependTransform({sx, 0, 0, sy, 0, 0});
}

void AffineTransform::rotateByDegrees(double degrees)
{
    rotateByRadians(degrees * M_PI / 180.0);
}

void AffineTransform::rotateByRadians(double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    // Positive angles turn +x towards +y: (1, 0) maps to (c, s).
    prependTransform({c, s, -s, c, 0, 0});
}

void AffineTransform::appendTransform(const AffineTransform &other)
{
    *this = concat(*this, other);
}

void AffineTransform::prependTransform(const AffineTransform &other)
{
    *this = concat(other, *this);
}

BezierPath AffineTransform::transformBezierPath(const BezierPath &path) const
{
    BezierPath out = path;
    // The copy is changed and returned, so `path` keeps its points.
    out.transformUsingAffineTransform(*this);
    return out;
}
