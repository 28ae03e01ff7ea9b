// Viewports and groups.
#include "svg/svg_viewport.h"

#include "platform/foundation/c_locale.h"
#include "svg/svg_clipping.h"
#include "svg/svg_geometry.h"
#include "svg/svg_scanner.h"
#include "svg/svg_styles.h"
#include "svg/svg_text.h"

#include <QSet>

namespace {

std::optional<Rect> readViewBox(const QString &value)
{
    SvgScanner scanner(value, u"");
    double numbers[4];
    int count = 0;
    while (count < 4) {
        if (count > 0) {
            const QStringView rest = scanner.remaining();
            qsizetype i = 0;
            while (i < rest.size() && !QStringView(u"0123456789-+.").contains(rest[i]))
                ++i;
            scanner.setLocation(scanner.location() + i);
        }
        const auto n = scanner.scanDouble();
        if (!n)
            break;
        numbers[count++] = *n;
    }
    if (count == 0)
        return std::nullopt;
    for (int i = count; i < 4; ++i)
        numbers[i] = numbers[count - 1];
    return Rect(float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3]));
}

// The attributes that place a viewport rather than style its content.
const QSet<QString> &viewportAttributes()
{
    static const QSet<QString> names = {
        "x",        "y",         "width",   "height",      "viewBox", "preserveAspectRatio",
        "overflow", "transform", "version", "baseProfile", "xmlns",   "xmlns:xlink"};
    return names;
}

}   // namespace

namespace {

// The viewport of an svg element; `rootSize` is null for a nested one, else told what the
// outermost element makes of the page.
SvgGraphicsState viewportState(const SvgAttributes &attributes, const SvgGraphicsState &current, SvgRootSize *rootSize)
{
    const bool nested = !rootSize;
    SvgGraphicsState state = current;
    const double bw = current.bounds.size.width, bh = current.bounds.size.height;
    double x = 0, y = 0, width = bw, height = bh;
    std::optional<Rect> viewBox = current.viewBox;
    bool viewBoxSet = false;
    SvgAspectRatio ratio;
    bool overflows = false;
    // The root's size: what its width and height give in absolute terms (a percentage is
    // of nothing the file knows).
    bool widthSet = false, heightSet = false;
    for (const auto &[name, value] : attributes) {
        if (name == u"x") {
            if (current.viewBox)
                x = unitToPix(value, current, current.viewBox->size.width);
        } else if (name == u"y") {
            if (current.viewBox)
                y = unitToPix(value, current, current.viewBox->size.height);
        } else if (name == u"width" || name == u"height") {
            // A negative width or height, or one that is no length, is left out.
            const bool isWidth = name == u"width";
            const std::optional<double> length = svgLength(value, current, isWidth ? bw : bh);
            if (!length || *length < 0)
                continue;
            (isWidth ? width : height) = *length;
            (isWidth ? widthSet : heightSet) = !value.trimmed().endsWith(u'%');
        } else if (name == u"viewBox") {
            if (const auto vb = readViewBox(value)) {
                viewBox = vb;
                viewBoxSet = true;
            }
        } else if (name == u"overflow") {
            overflows = value.trimmed() == u"visible" || value.trimmed() == u"auto";
        } else if (name == u"preserveAspectRatio") {
            ratio = svgAspectRatio(value);
        }
    }
    // A root without an absolute width or height takes them from its view box, as viewers
    // size a drawing on its own: the view box's size, or the one given and the view box's
    // proportions. Without either the drawing is as large as what it draws; a size of zero
    // shows nothing and makes no page.
    if (!nested) {
        *rootSize = SvgRootSize::Given;
        if (widthSet && heightSet) {
            if (!(width > 0 && height > 0))
                *rootSize = SvgRootSize::Empty;
        } else if (!viewBoxSet) {
            *rootSize = SvgRootSize::FromDrawing;
        } else if (!(viewBox->size.width > 0 && viewBox->size.height > 0)) {
            *rootSize = SvgRootSize::Empty;
        } else {
            const double aspect = double(viewBox->size.width) / viewBox->size.height;
            if (!widthSet)
                width = heightSet ? height * aspect : viewBox->size.width;
            if (!heightSet)
                height = widthSet ? width / aspect : viewBox->size.height;
            if (!(width > 0 && height > 0))
                *rootSize = SvgRootSize::Empty;
        }
    }
    double sx, sy, tx, ty;
    if (viewBoxSet && viewBox->size.width > 0 && viewBox->size.height > 0) {
        const Rect &vb = *viewBox;
        const Rect fitted = svgFittedRect(vb.size, Rect(float(x), float(y), float(width), float(height)), ratio);
        sx = fitted.size.width / vb.size.width;
        sy = fitted.size.height / vb.size.height;
        tx = fitted.origin.x - vb.origin.x * sx;
        ty = fitted.origin.y - vb.origin.y * sy;
    } else if (viewBoxSet) {
        // A view box of zero (or negative) size shows nothing.
        sx = sy = 0;
        tx = x;
        ty = y;
    } else {
        // Without a view box the content keeps the enclosing scale (already in the matrix);
        // its percentages are of this viewport's size (a nested one's too, not the root's).
        sx = sy = 1;
        tx = x;
        ty = y;
        if (!viewBox || nested)
            viewBox = Rect(0, 0, float(width), float(height));
    }
    // A nested viewport hides what lies outside it, unless its overflow is visible.
    if (nested && !overflows) {
        BezierPath clip;
        const Point corners[4] = {current.ctm.map(x, y), current.ctm.map(x + width, y),
                                  current.ctm.map(x + width, y + height), current.ctm.map(x, y + height)};
        clip.appendBezierPathWithPoints(corners, 4);
        clip.closePath();
        svgClipStateTo(state, SvgClip{clip, 0});
    }
    state = svgTransform(formatC("translate(%.9g %.9g) scale(%.9g %.9g)", tx, ty, sx, sy), state);
    state.bounds = Rect(float(x), float(y), float(width), float(height));
    state.scaleX = sx * current.scaleX;
    state.scaleY = sy * current.scaleY;
    state.viewBox = viewBox;
    // The element's own presentation properties, style and class rules reach its content
    // like a group's (its transform, if any, is left out: the viewport places the content).
    SvgAttributes properties;
    for (const auto &attribute : attributes)
        if (!viewportAttributes().contains(attribute.first))
            properties.push_back(attribute);
    return gElement(properties, state);
}

}   // namespace

SvgGraphicsState svgElement(const SvgAttributes &attributes, const SvgGraphicsState &current)
{
    return viewportState(attributes, current, nullptr);
}

SvgGraphicsState svgRootElement(const SvgAttributes &attributes, const SvgGraphicsState &defaults, SvgRootSize &size)
{
    return viewportState(attributes, defaults, &size);
}

SvgGraphicsState gElement(const SvgAttributes &attributes, const SvgGraphicsState &current)
{
    // The transform first: the group's clip path and mask are in the user space it makes,
    // wherever the attribute stands.
    SvgGraphicsState state = svgTransformed(attributes, current);
    for (const auto &[name, value] : attributes) {
        // mix-blend-mode is a CSS property only, never an attribute.
        if (name == u"id" || name == u"class" || name == u"transform" || name == u"mix-blend-mode") {
            continue;
        } else if (name == u"style") {
            cssStyle(value, state);
        } else {
            xmlStyle(name, value, state);
        }
    }
    if (state.text->fontChanged) {
        fontWithGstate(state);
        state.text.edit().fontChanged = false;
    }
    return state;
}
