// Filters: the `filter` element filed under its id, and its primitives laid out for the
// element that names it.
#include "svg/svg_filters.h"

#include "svg/svg_colors.h"
#include "svg/svg_css.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_image.h"
#include "svg/svg_references.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"
#include "svg/svg_styles.h"

#include <QHash>
#include <QRegularExpression>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The element's presentation attributes and style declarations, the style's winning (the
// "style" attribute comes last and holds what the style sheet gives the element).
QHash<QString, QString> propertiesOf(const xmlNode *node)
{
    QHash<QString, QString> properties;
    for (const auto &[name, value] : svgAttributes(node)) {
        if (name != u"style") {
            properties.insert(name, value.trimmed());
            continue;
        }
        for (const SvgCssDeclaration &declaration : svgCssDeclarations(value))
            properties.insert(declaration.name, declaration.value);
    }
    return properties;
}

// Whether color-interpolation-filters, as the properties set it, asks for linear light;
// `inherited` where they do not set it.
bool asksForLinearLight(const QHash<QString, QString> &properties, bool inherited)
{
    const QString value = properties.value(QStringLiteral("color-interpolation-filters"));
    if (value == u"sRGB")
        return false;
    return value == u"linearRGB" || value == u"auto" || inherited;
}

// What the filter element's children inherit: linear light unless the filter or its nearest
// ancestor setting color-interpolation-filters asks for sRGB.
bool inheritedLinearLight(const xmlNode *node)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return true;
    return asksForLinearLight(propertiesOf(node), inheritedLinearLight(node->parent));
}

// The primitive element as read, with the elements it holds.
SvgFilterPrimitive primitiveOf(const xmlNode *node, bool inheritedLinear)
{
    SvgFilterPrimitive primitive;
    primitive.tag = svgQualifiedName(node);
    primitive.properties = propertiesOf(node);
    primitive.linearRgb = asksForLinearLight(primitive.properties, inheritedLinear);
    primitive.element = node;
    for (const xmlNode *child : svgElementChildren(node)) {
        SvgFilterPrimitive part;
        part.tag = svgQualifiedName(child);
        part.properties = propertiesOf(child);
        part.element = child;
        primitive.children.push_back(std::move(part));
    }
    return primitive;
}

std::vector<double> numbersOf(const QString &text)
{
    std::vector<double> numbers;
    SvgScanner scanner(text, u" \t\n\r,");
    while (const auto n = scanner.scanDouble())
        numbers.push_back(*n);
    return numbers;
}

// The numbers of a list that holds nothing else; nothing when something else is written in
// it ("1px", "a"), which makes the attribute invalid.
std::optional<std::vector<double>> onlyNumbersOf(const QString &text)
{
    std::vector<double> numbers;
    SvgScanner scanner(text, u" \t\n\r,");
    while (const auto n = scanner.scanDouble())
        numbers.push_back(*n);
    if (!scanner.isAtEnd())
        return std::nullopt;
    return numbers;
}

// The attribute's one number; `fallback` when it is absent or invalid (not exactly one
// number).
double validNumberOr(const QHash<QString, QString> &p, const char *key, double fallback)
{
    const auto n = onlyNumbersOf(p.value(QLatin1String(key)));
    return n && n->size() == 1 ? n->front() : fallback;
}

double numberOr(const QHash<QString, QString> &p, const char *key, double fallback)
{
    const auto n = numbersOf(p.value(QLatin1String(key)));
    return n.empty() ? fallback : n.front();
}

// A pair of numbers ("2" or "2 3"), the second the first when not given.
std::pair<double, double> pairOf(const QHash<QString, QString> &p, const char *key, double fallback)
{
    const auto n = numbersOf(p.value(QLatin1String(key)));
    if (n.empty())
        return {fallback, fallback};
    return {n[0], n.size() > 1 ? n[1] : n[0]};
}

// The items of a list of numbers as written (blanks or commas between them).
QStringList itemsOf(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// A convolution's order, kernel, target, divisor, bias and edges. Any of them written wrong
// (an order that is no whole number above 0, a kernel of another size or with an item that
// is no number, a target that is no whole number inside the kernel, a setting that cannot
// be read) leaves the order 0, and the filter draws nothing. A divisor of 0 is the default.
void readConvolution(SvgFilterStep &step, const QHash<QString, QString> &p)
{
    step.orderX = step.orderY = 0;
    const auto item = [](const QString &text, auto &value) {
        bool ok = false;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>)
            value = text.toInt(&ok);
        else
            value = text.toDouble(&ok);
        return ok && std::isfinite(double(value));
    };
    int orders[2] = {3, 3};
    if (p.contains(QStringLiteral("order"))) {
        const QStringList written = itemsOf(p.value(QStringLiteral("order")));
        if (written.isEmpty() || !item(written[0], orders[0])
            || !item(written.size() > 1 ? written[1] : written[0], orders[1]) || orders[0] < 1 || orders[1] < 1
            || qint64(orders[0]) * orders[1] > 1e6)
            return;
    }
    std::vector<double> kernel;
    for (const QString &written : itemsOf(p.value(QStringLiteral("kernelMatrix")))) {
        double value = 0;
        if (!item(written, value))
            return;
        kernel.push_back(value);
    }
    if (kernel.size() != size_t(orders[0]) * size_t(orders[1]))
        return;
    int target[2] = {orders[0] / 2, orders[1] / 2};
    double divisor = 0, bias = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const QString key = QLatin1String(axis ? "targetY" : "targetX");
        if (p.contains(key)
            && (!item(p.value(key).trimmed(), target[axis]) || target[axis] < 0 || target[axis] >= orders[axis]))
            return;
    }
    if (p.contains(QStringLiteral("divisor")) && !item(p.value(QStringLiteral("divisor")).trimmed(), divisor))
        return;
    if (p.contains(QStringLiteral("bias")) && !item(p.value(QStringLiteral("bias")).trimmed(), bias))
        return;
    static const QStringList edges = {"duplicate", "wrap", "none"}, flags = {"false", "true"};
    const qsizetype edge = edges.indexOf(p.value(QStringLiteral("edgeMode"), edges[0]).trimmed());
    const qsizetype preserveAlpha = flags.indexOf(p.value(QStringLiteral("preserveAlpha"), flags[0]).trimmed());
    if (edge < 0 || preserveAlpha < 0)
        return;
    if (divisor == 0) {
        for (double k : kernel)
            divisor += k;
        if (divisor == 0)
            divisor = 1;
    }
    step.orderX = orders[0];
    step.orderY = orders[1];
    step.numbers = {double(target[0]), double(target[1]), divisor, bias};
    step.numbers.insert(step.numbers.end(), kernel.begin(), kernel.end());
    step.mode = int(edge);
    step.preserveAlpha = preserveAlpha == 1;
}

// A colour property of the primitive as it applies there: "inherit" takes the parent's (up
// through the filter and its ancestors, the initial value where none sets it), and
// "currentColor" the nearest `color` at or above the primitive (black where none sets it).
QString primitiveColorText(const QHash<QString, QString> &p, const xmlNode *primitive, const QString &property,
                           const QString &initial)
{
    QString value = p.value(property, initial);
    for (const xmlNode *node = primitive ? primitive->parent : nullptr;
         value.compare(u"inherit", Qt::CaseInsensitive) == 0; node = node->parent) {
        if (!node || node->type != XML_ELEMENT_NODE) {
            value = initial;
            break;
        }
        value = propertiesOf(node).value(property, initial);
    }
    if (value.compare(u"currentColor", Qt::CaseInsensitive) != 0 || !primitive)
        return value;
    for (const xmlNode *node = primitive; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
        const QString color = propertiesOf(node).value(QStringLiteral("color"));
        if (!color.isEmpty() && color.compare(u"inherit", Qt::CaseInsensitive) != 0
            && color.compare(u"currentColor", Qt::CaseInsensitive) != 0)
            return color;
    }
    return QStringLiteral("black");
}

// The flood colour of a flood or drop shadow: flood-color and flood-opacity; or a light's
// lighting-color.
std::array<float, 4> floodColor(const SvgFilterPrimitive &primitive, const SvgGraphicsState &element,
                                const char *property = "flood-color", const char *fallback = "black")
{
    const QHash<QString, QString> &p = primitive.properties;
    std::array<float, 4> rgba{0, 0, 0, 1};
    if (const auto paint = svgColorValue(
            primitiveColorText(p, primitive.element, QLatin1String(property), QLatin1String(fallback)),
            SvgColorTarget::Fill, element);
        paint && paint->color)
        paint->color->getRed(&rgba[0], &rgba[1], &rgba[2], &rgba[3]);
    if (const auto opacity = svgAlphaValue(p.value(QStringLiteral("flood-opacity"), QStringLiteral("1"))))
        rgba[3] *= *opacity;
    return rgba;
}

// The 20 values of a colour matrix of the type; the identity where the values do not fit it.
std::array<float, 20> colorMatrix(const QString &type, const QString &text)
{
    std::array<float, 20> m{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    const std::vector<double> values = numbersOf(text);
    if (type == u"saturate") {
        const double s = values.empty() ? 1 : values[0];
        m = {float(0.213 + 0.787 * s),
             float(0.715 - 0.715 * s),
             float(0.072 - 0.072 * s),
             0,
             0,
             float(0.213 - 0.213 * s),
             float(0.715 + 0.285 * s),
             float(0.072 - 0.072 * s),
             0,
             0,
             float(0.213 - 0.213 * s),
             float(0.715 - 0.715 * s),
             float(0.072 + 0.928 * s),
             0,
             0,
             0,
             0,
             0,
             1,
             0};
    } else if (type == u"hueRotate") {
        const double a = (values.empty() ? 0 : values[0]) * M_PI / 180, c = std::cos(a), s = std::sin(a);
        m = {float(0.213 + c * 0.787 - s * 0.213),
             float(0.715 - c * 0.715 - s * 0.715),
             float(0.072 - c * 0.072 + s * 0.928),
             0,
             0,
             float(0.213 - c * 0.213 + s * 0.143),
             float(0.715 + c * 0.285 + s * 0.140),
             float(0.072 - c * 0.072 - s * 0.283),
             0,
             0,
             float(0.213 - c * 0.213 - s * 0.787),
             float(0.715 - c * 0.715 + s * 0.715),
             float(0.072 + c * 0.928 + s * 0.072),
             0,
             0,
             0,
             0,
             0,
             1,
             0};
    } else if (type == u"luminanceToAlpha") {
        m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2125f, 0.7154f, 0.0721f, 0, 0};
    } else if (values.size() == 20) {
        for (size_t i = 0; i < 20; ++i)
            m[i] = float(values[i]);
    }
    return m;
}

SvgTransferFunction transferFunction(const QHash<QString, QString> &p)
{
    static const QHash<QString, SvgTransferFunction::Type> types = {{"identity", SvgTransferFunction::Type::Identity},
                                                                    {"table", SvgTransferFunction::Type::Table},
                                                                    {"discrete", SvgTransferFunction::Type::Discrete},
                                                                    {"linear", SvgTransferFunction::Type::Linear},
                                                                    {"gamma", SvgTransferFunction::Type::Gamma}};
    SvgTransferFunction f;
    f.type = types.value(p.value(QStringLiteral("type")), SvgTransferFunction::Type::Identity);
    // Values written wrong count as not given (no table, the default number).
    for (double v : onlyNumbersOf(p.value(QStringLiteral("tableValues"))).value_or(std::vector<double>()))
        f.values.push_back(float(v));
    f.slope = float(validNumberOr(p, "slope", 1));
    f.intercept = float(validNumberOr(p, "intercept", 0));
    f.amplitude = float(validNumberOr(p, "amplitude", 1));
    f.exponent = float(validNumberOr(p, "exponent", 1));
    f.offset = float(validNumberOr(p, "offset", 0));
    return f;
}

int channelOf(const QString &selector)
{
    return selector == u"R" ? 0 : selector == u"G" ? 1 : selector == u"B" ? 2 : 3;
}

const QHash<QString, SvgFilterKind> &primitiveKinds()
{
    static const QHash<QString, SvgFilterKind> kinds = {{"feGaussianBlur", SvgFilterKind::Blur},
                                                        {"feOffset", SvgFilterKind::Offset},
                                                        {"feFlood", SvgFilterKind::Flood},
                                                        {"feComposite", SvgFilterKind::Composite},
                                                        {"feMerge", SvgFilterKind::Merge},
                                                        {"feColorMatrix", SvgFilterKind::ColorMatrix},
                                                        {"feBlend", SvgFilterKind::Blend},
                                                        {"feDropShadow", SvgFilterKind::DropShadow},
                                                        {"feComponentTransfer", SvgFilterKind::ComponentTransfer},
                                                        {"feMorphology", SvgFilterKind::Morphology},
                                                        {"feConvolveMatrix", SvgFilterKind::ConvolveMatrix},
                                                        {"feTile", SvgFilterKind::Tile},
                                                        {"feDisplacementMap", SvgFilterKind::DisplacementMap},
                                                        {"feTurbulence", SvgFilterKind::Turbulence},
                                                        {"feDiffuseLighting", SvgFilterKind::Lighting},
                                                        {"feSpecularLighting", SvgFilterKind::Lighting},
                                                        {"feImage", SvgFilterKind::Image}};
    return kinds;
}

// A light's kind and place (svg_filter_lighting.h) from the lighting primitive's light
// element; `place` maps a point written in primitive units to user space, `depth` a height.
std::vector<double> lightOf(const SvgFilterPrimitive &primitive, const std::function<QPointF(double, double)> &place,
                            double depth)
{
    for (const SvgFilterPrimitive &child : primitive.children) {
        const QString &tag = child.tag;
        const QHash<QString, QString> &p = child.properties;
        if (tag == u"feDistantLight")
            return {0, numberOr(p, "azimuth", 0), numberOr(p, "elevation", 0)};
        const QPointF at = place(numberOr(p, "x", 0), numberOr(p, "y", 0));
        if (tag == u"fePointLight")
            return {1, at.x(), at.y(), numberOr(p, "z", 0) * depth};
        if (tag == u"feSpotLight") {
            const QPointF to = place(numberOr(p, "pointsAtX", 0), numberOr(p, "pointsAtY", 0));
            return {2,
                    at.x(),
                    at.y(),
                    numberOr(p, "z", 0) * depth,
                    to.x(),
                    to.y(),
                    numberOr(p, "pointsAtZ", 0) * depth,
                    numberOr(p, "specularExponent", 1),
                    numberOr(p, "limitingConeAngle", 360)};
        }
    }
    return {-1};
}

// The primitive's own settings read into the step (lengths in user units: `lengthX` and
// `lengthY` scale the numbers as written).
void readSettings(SvgFilterStep &step, const SvgFilterPrimitive &primitive, const SvgGraphicsState &element,
                  double lengthX, double lengthY, const Rect &box, bool boxUnits, const SvgDefinition &filter)
{
    const QHash<QString, QString> &p = primitive.properties;
    switch (step.kind) {
    case SvgFilterKind::Blur: {
        const auto [sx, sy] = pairOf(p, "stdDeviation", 0);
        step.numbers = {sx * lengthX, sy * lengthY};
        break;
    }
    case SvgFilterKind::Offset: step.numbers = {numberOr(p, "dx", 0) * lengthX, numberOr(p, "dy", 0) * lengthY}; break;
    case SvgFilterKind::DropShadow: {
        const auto [sx, sy] = pairOf(p, "stdDeviation", 2);
        step.numbers = {sx * lengthX, sy * lengthY, numberOr(p, "dx", 2) * lengthX, numberOr(p, "dy", 2) * lengthY};
        step.color = floodColor(primitive, element);
        break;
    }
    case SvgFilterKind::Flood: step.color = floodColor(primitive, element); break;
    case SvgFilterKind::Composite: {
        static const QStringList operators = {"over", "in", "out", "atop", "xor", "arithmetic", "lighter"};
        step.mode = std::max(0, int(operators.indexOf(p.value(QStringLiteral("operator")))));
        step.numbers = {numberOr(p, "k1", 0), numberOr(p, "k2", 0), numberOr(p, "k3", 0), numberOr(p, "k4", 0)};
        break;
    }
    case SvgFilterKind::ColorMatrix:
        step.matrix = colorMatrix(p.value(QStringLiteral("type"), QStringLiteral("matrix")),
                                  p.value(QStringLiteral("values")));
        break;
    case SvgFilterKind::Blend: {
        SvgGraphicsState scratch = element;
        scratch.blendMode = SvgBlendMode::Normal;
        xmlStyle(QStringLiteral("mix-blend-mode"), p.value(QStringLiteral("mode")), scratch);
        step.mode = int(scratch.blendMode);
        break;
    }
    case SvgFilterKind::ComponentTransfer:
        for (const SvgFilterPrimitive &child : primitive.children) {
            static const QStringList functions = {"feFuncR", "feFuncG", "feFuncB", "feFuncA"};
            const qsizetype channel = functions.indexOf(child.tag);
            if (channel >= 0)
                step.transfer[size_t(channel)] = transferFunction(child.properties);
        }
        break;
    case SvgFilterKind::Morphology: {
        // One radius or two; a radius written otherwise counts as not given (0, which leaves
        // the input as it is).
        const auto radii = onlyNumbersOf(p.value(QStringLiteral("radius")));
        const bool valid = radii && (radii->size() == 1 || radii->size() == 2);
        const double rx = valid ? radii->front() : 0, ry = valid ? radii->back() : 0;
        step.numbers = {rx * lengthX, ry * lengthY};
        step.mode = p.value(QStringLiteral("operator")) == u"dilate" ? 1 : 0;
        break;
    }
    case SvgFilterKind::ConvolveMatrix: readConvolution(step, p); break;
    case SvgFilterKind::DisplacementMap:
        step.numbers = {numberOr(p, "scale", 0) * lengthX, numberOr(p, "scale", 0) * lengthY};
        step.option = channelOf(p.value(QStringLiteral("xChannelSelector"), QStringLiteral("A")));
        step.option2 = channelOf(p.value(QStringLiteral("yChannelSelector"), QStringLiteral("A")));
        break;
    case SvgFilterKind::Turbulence: {
        // Frequencies are per user unit (a negative one draws nothing); octaves beyond 16
        // add less than an 8-bit step.
        const auto [fx, fy] = pairOf(p, "baseFrequency", 0);
        step.numbers = {fx, fy, numberOr(p, "seed", 0)};
        step.mode = p.value(QStringLiteral("type")) == u"fractalNoise" ? 1 : 0;
        step.option = int(std::clamp(numberOr(p, "numOctaves", 1), 0.0, 16.0));
        step.option2 = p.value(QStringLiteral("stitchTiles")) == u"stitch" ? 1 : 0;
        break;
    }
    case SvgFilterKind::Lighting: {
        // A specular exponent outside 1 to 128 puts the primitive in error: it gives a
        // transparent result.
        if (primitive.tag == u"feSpecularLighting") {
            const double exponent = validNumberOr(p, "specularExponent", 1);
            if (!(exponent >= 1 && exponent <= 128)) {
                step.kind = SvgFilterKind::Flood;
                step.color = {0, 0, 0, 0};
                break;
            }
        }
        step.mode = primitive.tag == u"feSpecularLighting" ? 1 : 0;
        step.color = floodColor(primitive, element, "lighting-color", "white");
        // A kernel unit not above zero counts as not given.
        const auto [kernelX, kernelY] = pairOf(p, "kernelUnitLength", 0);
        const bool kernelUnit = kernelX > 0 && kernelY > 0;
        step.numbers = {numberOr(p, "surfaceScale", 1),
                        numberOr(p, step.mode ? "specularConstant" : "diffuseConstant", 1),
                        std::clamp(numberOr(p, "specularExponent", 1), 1.0, 128.0), kernelUnit ? kernelX * lengthX : 0,
                        kernelUnit ? kernelY * lengthY : 0};
        const auto place = [&](double x, double y) {
            return boxUnits ? QPointF(box.origin.x + x * box.size.width, box.origin.y + y * box.size.height)
                            : QPointF(x, y);
        };
        const double depth = boxUnits
                                 ? std::sqrt((box.size.width * box.size.width + box.size.height * box.size.height) / 2)
                                 : 1;
        const std::vector<double> light = lightOf(primitive, place, depth);
        step.numbers.insert(step.numbers.end(), light.begin(), light.end());
        break;
    }
    case SvgFilterKind::Image: {
        step.aspectRatio = svgAspectRatio(p.value(QStringLiteral("preserveAspectRatio")));
        const QString href = p.value(QStringLiteral("href"), p.value(QStringLiteral("xlink:href")));
        if (href.startsWith(u'#'))
            break;   // an element of the file, drawn apart (elementDrawing)
        // A picture file or data URL (an SVG picture would re-enter this importer; one that
        // cannot be read leaves the subregion transparent).
        // Decoded once an import, however many elements the filter applies to.
        step.picture = svgPicture(href, element);
        break;
    }
    case SvgFilterKind::Merge:
    case SvgFilterKind::Tile: break;
    }
}

// The drawing of the element an image primitive shows (`href="#id"`), added to `drawings`:
// its index, or -1 (the image stays transparent) for a picture file or a reference to
// nothing drawable. The element is drawn in the filtered element's user space, inheriting
// from the image primitive (as `use` content inherits from the `use`).
int elementDrawing(const SvgFilterPrimitive &primitive, const SvgDefinition &filter, const SvgGraphicsState &element,
                   std::vector<SvgFilterDrawing> &drawings)
{
    const QString href = primitive.properties.value(QStringLiteral("href"), primitive.value("xlink:href"));
    if (!href.startsWith(u'#') || !primitive.element || !filter.state)
        return -1;
    const SvgDefinitionRef target = svgDefinitionById(href.mid(1), element);
    if (!target || target->kind != SvgDefinition::Kind::Elements || target->elements.empty())
        return -1;
    const SvgGraphicsState inherited = svgAttributePass(svgAttributes(primitive.element), primitive.tag, *filter.state,
                                                        {});
    drawings.push_back(
        {SvgFilterDrawing::Kind::Element, target,
         std::make_shared<const SvgGraphicsState>(svgStateWithMatrix(inherited, svgQtTransform(element.ctm)))});
    return int(drawings.size()) - 1;
}

// Passes the kind makes over each pixel of the picture.
double workOf(const SvgFilterStep &step)
{
    switch (step.kind) {
    case SvgFilterKind::Blur: return 7;
    case SvgFilterKind::DropShadow: return 10;
    case SvgFilterKind::Morphology: return 5;
    // Each kernel entry costs about two passes (four channels multiplied and added).
    case SvgFilterKind::ConvolveMatrix: return 3 + 2.0 * step.orderX * step.orderY;
    case SvgFilterKind::Merge: return 1 + double(step.inputs.size());
    case SvgFilterKind::Turbulence: return 1 + 4.0 * step.option;
    case SvgFilterKind::Lighting: return 12;
    default: return 2;
    }
}

// Notes in each step the last step that reads its result, and answers the most images the
// chain holds at once: the source, its alpha, the results still to be read, and the one
// being made.
int noteReadsAndCountImages(std::vector<SvgFilterStep> &steps)
{
    for (size_t k = 0; k < steps.size(); ++k)
        for (int input : steps[k].inputs)
            if (input >= 0)
                steps[size_t(input)].lastRead = int(k);
    // Results held while each step runs: result i from step i + 1 to its last reader.
    std::vector<int> change(steps.size() + 1, 0);
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].lastRead > int(i)) {
            ++change[i + 1];
            --change[size_t(steps[i].lastRead) + 1];
        }
    int held = 0, peak = 0;
    for (size_t k = 0; k < steps.size(); ++k) {
        held += change[k];
        peak = std::max(peak, held);
    }
    return peak + 3;
}

Rect boxOfMapped(const QTransform &m, const Rect &r)
{
    const QRectF mapped = m.mapRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
    return Rect(float(mapped.x()), float(mapped.y()), float(mapped.width()), float(mapped.height()));
}

// The filter's region in the element's user space: as the filter sets it, or (filter
// functions) all of the page limit the user space shows.
Rect filterRegion(const SvgDefinition &filter, const Rect &box, bool boxUnits, const SvgGraphicsState &element,
                  const Rect &pageLimit)
{
    if (filter.filterCoversPage) {
        bool invertible = false;
        const QTransform toUser = svgQtTransform(element.ctm).inverted(&invertible);
        return invertible ? boxOfMapped(toUser, pageLimit) : Rect();
    }
    const auto value = [&](const char *key, double fallback, bool vertical, bool isOrigin) {
        return float(
            svgRegionValue(filter.text(QLatin1String(key)), fallback, boxUnits, box, element, vertical, isOrigin));
    };
    return Rect(value("x", -0.1, false, true), value("y", -0.1, true, true), value("width", 1.2, false, false),
                value("height", 1.2, true, false));
}

}   // namespace

std::optional<std::pair<QString, SvgDefinitionRef>> filterElement(xmlNode *element, const SvgGraphicsState &state)
{
    auto definition = std::make_shared<SvgDefinition>();
    definition->kind = SvgDefinition::Kind::Filter;
    QString id;
    for (const auto &[name, value] : svgAttributes(element)) {
        if ((name == u"xlink:href" || name == u"href") && value.startsWith(u'#')) {
            // A filter takes the region, units and primitives of the one it refers to where
            // it does not set them itself.
            const SvgDefinitionRef base = svgDefinitionById(value.mid(1), state);
            if (base && base->kind == SvgDefinition::Kind::Filter && base != definition) {
                for (auto it = base->texts.cbegin(); it != base->texts.cend(); ++it)
                    if (!definition->texts.contains(it.key()))
                        definition->texts.insert(it.key(), it.value());
                definition->filterPrimitives = base->filterPrimitives;
            }
        } else if (name == u"id") {
            id = value;
        } else if (name == u"x" || name == u"y" || name == u"width" || name == u"height" || name == u"filterUnits"
                   || name == u"primitiveUnits") {
            definition->texts.insert(name, value.trimmed());
        }
    }
    if (id.isEmpty())
        return std::nullopt;
    // What the elements its images show inherit.
    definition->state = std::make_shared<SvgGraphicsState>(
        svgAttributePass(svgAttributes(element), svgQualifiedName(element), state, {}));
    std::vector<SvgFilterPrimitive> primitives;
    const bool linear = inheritedLinearLight(element);
    for (const xmlNode *child : svgElementChildren(element))
        if (primitiveKinds().contains(svgQualifiedName(child)))
            primitives.push_back(primitiveOf(child, linear));
    if (!primitives.empty())
        definition->filterPrimitives = std::move(primitives);
    return std::pair{id, definition};
}

std::shared_ptr<const SvgFilterEffect> svgLayOutFilter(const SvgDefinition &filter, const std::optional<Rect> &userBox,
                                                       const SvgGraphicsState &element, const Rect &pageLimit)
{
    const bool hasBox = userBox && userBox->size.width > 0 && userBox->size.height > 0;
    const bool boxUnits = filter.text(QStringLiteral("filterUnits")) != u"userSpaceOnUse";
    const bool primitiveBoxUnits = filter.text(QStringLiteral("primitiveUnits")) == u"objectBoundingBox";
    if ((boxUnits || primitiveBoxUnits) && !hasBox)
        return nullptr;
    const Rect box = userBox.value_or(Rect());
    const Rect region = filterRegion(filter, box, boxUnits, element, pageLimit);
    if (!(region.size.width > 0 && region.size.height > 0) || !std::isfinite(region.size.width * region.size.height))
        return nullptr;

    auto effect = std::make_shared<SvgFilterEffect>();
    effect->region = region;
    effect->userToPage = element.ctm;
    const double lengthX = primitiveBoxUnits ? box.size.width : 1, lengthY = primitiveBoxUnits ? box.size.height : 1;
    QHash<QString, int> results;
    for (const SvgFilterPrimitive &primitive : filter.filterPrimitives) {
        const QString &tag = primitive.tag;
        SvgFilterStep step;
        step.kind = primitiveKinds().value(tag);
        const QHash<QString, QString> &p = primitive.properties;
        // An input that names no result before this one is taken as not given: the result
        // before, or the source for the first primitive.
        const int previous = effect->steps.empty() ? SvgSourceGraphic : int(effect->steps.size()) - 1;
        const auto input = [&](const QString &name) {
            if (name == u"SourceGraphic")
                return int(SvgSourceGraphic);
            if (name == u"SourceAlpha")
                return int(SvgSourceAlpha);
            // The pictures besides the source, each drawn once however many steps read it.
            const auto drawn = [&](int &drawing, SvgFilterDrawing::Kind kind, SvgFilterInput read) {
                if (drawing < 0) {
                    drawing = int(effect->drawings.size());
                    effect->drawings.push_back({kind, nullptr, nullptr});
                }
                return int(read);
            };
            if (name == u"BackgroundImage" || name == u"BackgroundAlpha")
                return drawn(effect->backgroundDrawing, SvgFilterDrawing::Kind::Background,
                             name == u"BackgroundImage" ? SvgBackgroundImageInput : SvgBackgroundAlphaInput);
            if (name == u"FillPaint")
                return drawn(effect->fillPaintDrawing, SvgFilterDrawing::Kind::FillPaint, SvgFillPaintInput);
            if (name == u"StrokePaint")
                return drawn(effect->strokePaintDrawing, SvgFilterDrawing::Kind::StrokePaint, SvgStrokePaintInput);
            return results.value(name, previous);
        };
        if (step.kind == SvgFilterKind::Merge) {
            for (const SvgFilterPrimitive &child : primitive.children)
                if (child.tag == u"feMergeNode")
                    step.inputs.push_back(input(child.value("in")));
        } else if (step.kind != SvgFilterKind::Flood && step.kind != SvgFilterKind::Turbulence
                   && step.kind != SvgFilterKind::Image) {
            step.inputs.push_back(input(p.value(QStringLiteral("in"))));
            if (step.kind == SvgFilterKind::Composite || step.kind == SvgFilterKind::Blend
                || step.kind == SvgFilterKind::DisplacementMap)
                step.inputs.push_back(input(p.value(QStringLiteral("in2"))));
        }
        // The subregion defaults to the union of its inputs' subregions, or to the filter
        // region for a primitive without inputs, one reading a source, or a tile.
        std::optional<Rect> inputs;
        bool wholeRegion = step.inputs.empty() || step.kind == SvgFilterKind::Tile;
        for (int i : step.inputs) {
            if (i < 0)
                wholeRegion = true;
            else
                inputs = inputs ? unionRect(*inputs, effect->steps[size_t(i)].subregion)
                                : effect->steps[size_t(i)].subregion;
        }
        Rect sub = wholeRegion || !inputs ? region : *inputs;
        const auto given = [&](const char *key, float &value, bool vertical, bool isOrigin) {
            const QString text = p.value(QLatin1String(key));
            if (!text.isEmpty())
                value = float(svgRegionValue(text, 0, primitiveBoxUnits, box, element, vertical, isOrigin));
        };
        given("x", sub.origin.x, false, true);
        given("y", sub.origin.y, true, true);
        given("width", sub.size.width, false, false);
        given("height", sub.size.height, true, false);
        step.subregion = sub.size.width > 0 && sub.size.height > 0 ? intersectionRect(sub, region) : Rect();
        step.linearRgb = primitive.linearRgb;
        readSettings(step, primitive, element, lengthX, lengthY, box, primitiveBoxUnits, filter);
        // A convolution written wrong makes the filter draw nothing.
        if (step.kind == SvgFilterKind::ConvolveMatrix && step.orderX == 0)
            return nullptr;
        if (step.kind == SvgFilterKind::Image)
            step.drawing = elementDrawing(primitive, filter, element, effect->drawings);
        const QString result = p.value(QStringLiteral("result"));
        if (!result.isEmpty())
            results.insert(result, int(effect->steps.size()));
        effect->steps.push_back(std::move(step));
    }
    // A filter without primitives draws nothing.
    if (effect->steps.empty())
        return nullptr;
    effect->pageArea = intersectionRect(boxOfMapped(svgQtTransform(element.ctm), region), pageLimit);
    if (effect->pageArea.isEmpty())
        return nullptr;
    effect->peakImages = noteReadsAndCountImages(effect->steps) + int(effect->drawings.size());
    effect->workPerPixel = 1;
    for (const SvgFilterStep &step : effect->steps)
        effect->workPerPixel += workOf(step) + double(step.inputs.size());
    return effect;
}
