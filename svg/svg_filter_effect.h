// A filter effect laid out for the element it applies to: the chain of filter primitives
// with every length in the element's user space, ready to run over a picture of the
// element (svg_filter_render.h). What the importer makes of a `filter` element and its
// primitives once the element's bounding box and user space are known.
#pragma once

#include "platform/geometry/geometry.h"
#include "platform/image/image.h"
#include "svg/svg_geometry.h"
#include "svg/svg_graphics_state.h"

#include <array>
#include <memory>
#include <vector>

// The inputs a primitive may take besides the results of the primitives before it (which
// are numbered from 0).
enum SvgFilterInput : int {
    SvgSourceGraphic = -1,
    SvgSourceAlpha = -2,
    SvgFillPaintInput = -3,
    SvgStrokePaintInput = -4,
    SvgBackgroundImageInput = -5,
    SvgBackgroundAlphaInput = -6
};

enum class SvgFilterKind {
    Blur,
    Offset,
    Flood,
    Composite,
    Merge,
    ColorMatrix,
    Blend,
    DropShadow,
    ComponentTransfer,
    Morphology,
    ConvolveMatrix,
    Tile,
    DisplacementMap,
    Turbulence,
    Lighting,
    Image
};

// One `feFuncR/G/B/A` of a component transfer.
struct SvgTransferFunction {
    enum class Type { Identity, Table, Discrete, Linear, Gamma } type = Type::Identity;
    std::vector<float> values;   // table and discrete
    float slope = 1, intercept = 0, amplitude = 1, exponent = 1, offset = 0;
};

struct SvgFilterStep {
    SvgFilterKind kind = SvgFilterKind::Offset;
    // Where its images come from: `in`, then `in2` (blend, composite, displacement map), or
    // the merge nodes in order.
    std::vector<int> inputs;
    // The last step that reads its result (-1: none does).
    int lastRead = -1;
    // The part of the filter region it writes (user space); nothing outside it.
    Rect subregion;
    // Whether it works on linear-light values (color-interpolation-filters).
    bool linearRgb = true;
    // Lengths in user units, as the kinds read them: blur and drop shadow (standard deviation
    // x, y), offset and drop shadow (dx, dy), morphology (radius x, y), displacement map
    // (scale), convolution (target x, y, divisor, bias; then the kernel), turbulence (base
    // frequency x, y, seed), lighting (surface scale, constant, specular exponent, the
    // light's kind and its place in user space: svg_filter_lighting.h).
    std::vector<double> numbers;
    // The kind's choice among its modes: the composite operator, the blend mode, dilating
    // morphology, the edge mode, the channels a displacement map reads, fractal noise (1) or
    // turbulence (0) with its octaves and stitching, specular (1) or diffuse (0) lighting.
    int mode = 0;
    int option = 0, option2 = 0;
    // Flood, shadow and light colour, unpremultiplied sRGB with the opacity in alpha.
    std::array<float, 4> color{0, 0, 0, 1};
    // A colour matrix (20 values, row by row).
    std::array<float, 20> matrix{};
    std::array<SvgTransferFunction, 4> transfer;
    int orderX = 3, orderY = 3;
    bool preserveAlpha = false;
    // An image's picture, fitted into the subregion under its preserveAspectRatio; or the
    // drawing of the element it shows (an index into the effect's drawings).
    Image picture;
    SvgAspectRatio aspectRatio;
    int drawing = -1;
};

// A picture the chain reads besides the element's own, drawn over the filter region before
// the chain runs: the element's fill or stroke paint, what was drawn behind the element
// since its nearest ancestor that starts a new background, or an element of the file that
// an image shows (walked under `state`: the image primitive's properties, the filtered
// element's user space).
struct SvgFilterDrawing {
    enum class Kind { FillPaint, StrokePaint, Background, Element } kind = Kind::FillPaint;
    SvgDefinitionRef element;
    std::shared_ptr<const SvgGraphicsState> state;
};

// The composite operators, in the order `mode` numbers them.
enum class SvgCompositeOperator { Over, In, Out, Atop, Xor, Arithmetic, Lighter };

struct SvgFilterEffect {
    // The filter region in user space, and the user space on the page.
    Rect region;
    SvgMatrix userToPage;
    // What of the region the picture covers on the page (its box, within what the page and
    // the content can show).
    Rect pageArea;
    std::vector<SvgFilterStep> steps;
    // The drawings the steps read; which of them stand for FillPaint, StrokePaint and the
    // background (BackgroundImage and BackgroundAlpha).
    std::vector<SvgFilterDrawing> drawings;
    int fillPaintDrawing = -1, strokePaintDrawing = -1, backgroundDrawing = -1;
    // The most images the chain holds at once, and its work for each pixel of the picture
    // (passes over it), both counted before any pixel is made.
    int peakImages = 1;
    double workPerPixel = 1;
};
