// Default graphics state.
#include "svg/svg_graphics_state.h"

// Builds the starting state: copies of it share one set of import tables through the shared
// pointer, and the "sRGB" colour profile is registered there from the start.
SvgGraphicsState SvgGraphicsState::defaults(const QString &filePath, const SvgFileAccess &access)
{
    SvgGraphicsState state;
    state.tables = std::make_shared<SvgImportTables>();
    state.tables->files = SvgFileGate(filePath, access);
    // Stroke starts with alpha 0 (no stroke is seen), while fill and currentColor start opaque
    // black.
    state.strokeColor.color = svgColor(0, 0, 0, 0);
    state.fillColor.color = svgColor(0, 0, 0, 1);
    state.context.edit().currentColor = svgColor(0, 0, 0, 1);
    state.tables->colorProfiles.insert(QStringLiteral("sRGB"), SvgImageColorSpace());
    return state;
}

void SvgGraphicsState::setCurrentColor(const Color &color)
{
    context.edit().currentColor = color;
    // Only a paint marked as following currentColor takes the new colour; any other keeps its own.
    for (SvgPaint *paint : {&fillColor, &strokeColor})
        if (paint->followsCurrentColor)
            paint->color = color;
}

void SvgGraphicsState::resetTransform()
{
    // The matrix and its decomposed scale, rotation, skew and translation are reset together, so
    // they keep agreeing.
    ctm = SvgMatrix();
    scaleX = scaleY = 1;
    rotate = skewX = skewY = 0;
    translate = Point();
}

void SvgGraphicsState::removeClip()
{
    // Without a clip there is nothing to clear, so the context is left without calling edit().
    if (!context->clipped && context->boundingBoxClips.empty())
        return;
    SvgContextSettings &settings = context.edit();
    settings.clipped = false;
    settings.clipPath = BezierPath();
    settings.boundingBoxClips.clear();
}

Color svgColor(float red, float green, float blue, float alpha)
{
    return Color::colorWithCalibratedRed(red, green, blue, alpha);
}

Color svgColorWithAlpha(const Color &color, float alpha)
{
    return color.colorWithAlphaComponent(alpha);
}
