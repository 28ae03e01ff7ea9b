// Presentation properties and declaration blocks.
#include "svg/svg_styles.h"

#include "svg/svg_clipping.h"
#include "svg/svg_colors.h"
#include "svg/svg_css.h"
#include "svg/svg_definitions.h"
#include "svg/svg_filter_functions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_object_info.h"
#include "svg/svg_references.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"
#include "svg/svg_text.h"
#include "svg/svg_text_utilities.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QStringList splitAt(const QString &value, QStringView separators)
{
    QStringList parts;
    QString current;
    for (QChar c : value) {
        if (separators.contains(c)) {
            if (!current.isEmpty())
                parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}

double viewBoxWidth(const SvgGraphicsState &state)
{
    return state.viewBox ? state.viewBox->size.width : 0;
}

// The keywords of a decoration, blank-separated; a value with any other word (a list with
// commas) is invalid and leaves the decoration as it was.
void applyTextDecoration(const QString &value, SvgGraphicsState &state)
{
    static const QStringList keywords = {"none", "inherit", "underline", "overline", "line-through", "blink"};
    const QStringList words = splitAt(value, u" \t\n\r\f");
    if (std::any_of(words.begin(), words.end(), [](const QString &word) { return !keywords.contains(word); }))
        return;
    SvgGraphicsState result = state;
    result.text.edit().textDecoration = true;
    bool changed = false;
    for (const QString &word : words) {
        if (word == u"none") {
            result.text.edit().underline = result.text.edit().overline = result.text.edit().linethrough =
                result.text.edit().blink = false;
            result.text.edit().textDecoration = false;
            result.text.edit().textDecorateFillColor = result.text.edit().textDecorateStrokeColor = svgColor(0, 0, 0,
                                                                                                             0);
        } else if (word == u"inherit") {
            result.text.edit().underline = state.text->underline;
            result.text.edit().overline = state.text->overline;
            result.text.edit().linethrough = state.text->linethrough;
            result.text.edit().blink = state.text->blink;
            result.text.edit().textDecoration = state.text->textDecoration;
            result.text.edit().textDecorateFillColor = state.text->textDecorateFillColor;
            result.text.edit().textDecorateStrokeColor = state.text->textDecorateStrokeColor;
        } else if (word == u"underline") {
            result.text.edit().underline = true;
        } else if (word == u"overline") {
            result.text.edit().overline = true;
        } else if (word == u"line-through") {
            result.text.edit().linethrough = true;
        } else {
            result.text.edit().blink = true;
        }
        changed = true;
    }
    if (changed)
        state = result;
}

// Whether the clip path or mask is being laid out now: a reference to it from its own
// content (directly, through `use`, or through another clip path or mask it lays out) closes
// a cycle. That one reference is ignored; the clip path or mask still applies where the
// cycle began.
bool closesCycle(const SvgDefinition &definition, const SvgGraphicsState &state)
{
    return state.tables->instantiating.contains(&definition);
}

// A "clip-path: url(#id)" value narrows the clip of the element (and of what it holds) to
// the clip path's outline, laid out in the element's user space now, or on its box once that
// is known.
void applyClipPath(const QString &value, SvgGraphicsState &state)
{
    const SvgDefinitionRef definition = svgUrlDefinition(value, state);
    if (!definition || definition->kind != SvgDefinition::Kind::ClipPath || !definition->state
        || closesCycle(*definition, state))
        return;
    if (definition->text(QStringLiteral("clipPathUnits")) == u"objectBoundingBox") {
        state.context.edit().boundingBoxClips.push_back({definition, state.ctm});
        return;
    }
    svgClipStateTo(state, svgClipPathOutline(*definition, state.ctm, std::nullopt).value_or(SvgClip()));
}

// marker-start, marker-mid or marker-end: the marker replaces the one the element inherits
// or set before there ("none", or a reference to no marker, leaves none).
void applyMarker(const QString &name, const QString &value, SvgGraphicsState &state)
{
    if (value == u"inherit")
        return;
    const SvgDefinitionRef definition = value == u"none" ? nullptr : svgUrlDefinition(value, state);
    const bool placed = definition && definition->kind == SvgDefinition::Kind::Marker;
    const auto sameProperty = [&](const SvgMarkerReference &reference) { return reference.property == name; };
    const std::vector<SvgMarkerReference> &markers = state.context->markers;
    if (!placed && std::none_of(markers.begin(), markers.end(), sameProperty))
        return;
    std::vector<SvgMarkerReference> &edited = state.context.edit().markers;
    std::erase_if(edited, sameProperty);
    if (placed)
        edited.push_back({name, definition});
}

// The properties a style sets but no attribute does: the `marker` shorthand (all three
// markers) and `isolation`.
bool applyStyleOnlyProperty(const QString &name, const QString &value, SvgGraphicsState &state)
{
    if (name == u"isolation") {
        state.isolated = value == u"isolate";
    } else if (name == u"marker") {
        for (const char *property : {"marker-start", "marker-mid", "marker-end"})
            applyMarker(QLatin1String(property), value, state);
    } else {
        return false;
    }
    return true;
}

float lengthOrInherit(const QString &value, float current, const SvgGraphicsState &state, double reference)
{
    return value == u"inherit" ? current : float(unitToPix(value, state, reference, current));
}

// CSS weights: keywords and numbers; bolder and lighter step from the inherited weight as
// CSS's table says.
void applyFontWeight(const QString &value, SvgGraphicsState &state)
{
    const int inherited = state.text->fontWeight;
    int weight = 0;
    if (value == u"inherit")
        weight = inherited;
    else if (value == u"normal")
        weight = 400;
    else if (value == u"bold")
        weight = 700;
    else if (value == u"bolder")
        weight = inherited < 350 ? 400 : inherited < 550 ? 700 : 900;
    else if (value == u"lighter")
        weight = inherited < 550 ? 100 : inherited < 750 ? 400 : 700;
    else if (bool ok = false; (weight = value.toInt(&ok)), !ok || weight < 1 || weight > 1000)
        return;
    state.text.edit().fontWeight = weight;
    state.text.edit().fontChanged = true;
}

// font-stretch keywords and percentages as fontconfig widths (100 normal).
void applyFontStretch(const QString &value, SvgGraphicsState &state)
{
    static const QHash<QString, int> widths = {
        {"ultra-condensed", 50}, {"extra-condensed", 63}, {"condensed", 75},
        {"semi-condensed", 87},  {"normal", 100},         {"semi-expanded", 113},
        {"expanded", 125},       {"extra-expanded", 150}, {"ultra-expanded", 200},
    };
    static const int steps[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};
    const int current = state.text->fontWidth;
    int width = widths.value(value, 0);
    if (value == u"wider")
        width = *std::upper_bound(std::begin(steps), std::end(steps) - 1, current);
    else if (value == u"narrower")
        width = *std::prev(std::lower_bound(std::begin(steps) + 1, std::end(steps), current));
    else if (value.endsWith(u'%') && svgLeadingDouble(value) > 0)
        width = int(std::lround(svgLeadingDouble(value)));
    if (width <= 0)
        return;
    state.text.edit().fontWidth = width;
    state.text.edit().fontChanged = true;
}

// The CSS absolute size keywords (medium is 16 user units, each step of the scale 1.2 times
// the one below, as SVG renderers size them) and the relative ones (a step of 1.2 from the
// inherited size); anything else is a length, em, ex and % of the inherited size.
float fontSizeValue(const QString &value, const SvgGraphicsState &state)
{
    static const QHash<QString, int> keywords = {{"xx-small", -3}, {"x-small", -2}, {"small", -1},  {"medium", 0},
                                                 {"large", 1},     {"x-large", 2},  {"xx-large", 3}};
    const float inherited = state.text->fontSize;
    if (const auto it = keywords.constFind(value); it != keywords.constEnd())
        return float(16 * std::pow(1.2, *it));
    if (value == u"larger")
        return inherited * 1.2f;
    if (value == u"smaller")
        return inherited / 1.2f;
    return lengthOrInherit(value, inherited, state, inherited);
}

// The CSS `font` shorthand: optional style, variant, weight and stretch keywords, the size
// (a line height after a slash is not used) and the family list. It sets all of them, those
// it leaves out to their initial values; a value of another shape (a system font) is
// ignored.
void applyFontShorthand(const QString &value, SvgGraphicsState &state)
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*((?:[a-z0-9-]+\s+)*?)((?:[+-]?(?:[0-9]*\.)?[0-9]+(?:e[+-]?[0-9]+)?)"
                       R"((?:px|pt|pc|mm|cm|in|q|em|ex|rem|%)|xx-small|x-small|small|medium|large|x-large|xx-large|)"
                       R"(larger|smaller))(?:\s*/\s*\S+)?\s+(\S.*?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = shape.match(value);
    if (!match.hasMatch())
        return;
    static const QStringList styles = {"italic", "oblique"},
                             weights = {"bold", "bolder", "lighter", "100", "200", "300",
                                        "400",  "500",    "600",     "700", "800", "900"},
                             stretches = {"ultra-condensed", "extra-condensed", "condensed",      "semi-condensed",
                                          "semi-expanded",   "expanded",        "extra-expanded", "ultra-expanded"};
    QString style = QStringLiteral("normal"), variant = style, weight = style, stretch = style;
    for (const QString &word : match.captured(1).toLower().split(u' ', Qt::SkipEmptyParts)) {
        if (styles.contains(word))
            style = word;
        else if (word == u"small-caps")
            variant = word;
        else if (weights.contains(word))
            weight = word;
        else if (stretches.contains(word))
            stretch = word;
        else if (word != u"normal")
            return;
    }
    xmlStyle(QStringLiteral("font-style"), style, state);
    xmlStyle(QStringLiteral("font-variant"), variant, state);
    xmlStyle(QStringLiteral("font-weight"), weight, state);
    xmlStyle(QStringLiteral("font-stretch"), stretch, state);
    xmlStyle(QStringLiteral("font-size"), match.captured(2).toLower(), state);
    xmlStyle(QStringLiteral("font-family"), match.captured(3), state);
}

// Whether a dominant-baseline or alignment-baseline value names a baseline (or the default
// one); any other value (no-change, reset-size, inherit, a misspelling) keeps the baseline
// the text already aligns on.
bool namesBaseline(const QString &value)
{
    static const QStringList names = {"auto",        "baseline",        "alphabetic",  "hanging",    "central",
                                      "middle",      "mathematical",    "ideographic", "text-top",   "text-before-edge",
                                      "before-edge", "text-after-edge", "after-edge",  "text-bottom"};
    return names.contains(value);
}

// Shifts of the baseline: sub and super by a fifth and two fifths of the font size (where
// renderers put them for fonts without their own values), lengths and percentages of the
// font size; a shift inside a shifted span adds to it, and "baseline" keeps the shifted
// baseline of the span around it.
void applyBaselineShift(const QString &value, SvgGraphicsState &state)
{
    if (value == u"normal" || value == u"none" || value == u"baseline" || value == u"inherit")
        return;
    if (value == u"sub") {
        state.text.edit().baselineOffset += -0.2f * state.text->fontSize;
        state.text.edit().superscript -= 1;
    } else if (value == u"super") {
        state.text.edit().baselineOffset += 0.4f * state.text->fontSize;
        state.text.edit().superscript += 1;
    } else {
        state.text.edit().baselineOffset += float(unitToPix(value, state, state.text->fontSize));
    }
}

void applyColorProfile(const QString &value, SvgGraphicsState &state)
{
    if (value == u"auto") {
        state.context.edit().imageColorSpace = SvgImageColorSpace();
        return;
    }
    if (value == u"inherit")
        return;
    const QString name = svgUrlIdentifier(value).value_or(value);
    const auto it = state.tables->colorProfiles.constFind(name);
    if (it != state.tables->colorProfiles.constEnd())
        state.context.edit().imageColorSpace = *it;
}

// "normal", or the parts named first in that order and the others after them in their
// usual order (fill, stroke, markers); anything else leaves the order as it was.
void applyPaintOrder(const QString &value, SvgGraphicsState &state)
{
    static const QHash<QString, SvgPaintPart> parts = {
        {"fill", SvgPaintPart::Fill}, {"stroke", SvgPaintPart::Stroke}, {"markers", SvgPaintPart::Markers}};
    const QStringList words = value.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words == QStringList{QStringLiteral("normal")}) {
        state.paintOrder = {SvgPaintPart::Fill, SvgPaintPart::Stroke, SvgPaintPart::Markers};
        return;
    }
    std::vector<SvgPaintPart> order;
    for (const QString &word : words) {
        const auto it = parts.constFind(word);
        if (it == parts.constEnd() || std::find(order.begin(), order.end(), *it) != order.end() || order.size() == 3)
            return;
        order.push_back(*it);
    }
    if (order.empty())
        return;
    for (SvgPaintPart part : {SvgPaintPart::Fill, SvgPaintPart::Stroke, SvgPaintPart::Markers})
        if (std::find(order.begin(), order.end(), part) == order.end())
            order.push_back(part);
    std::copy(order.begin(), order.end(), state.paintOrder.begin());
}

// A `mix-blend-mode` keyword; an unknown one leaves the mode as it was.
void applyBlendMode(const QString &value, SvgGraphicsState &state)
{
    static const QHash<QString, SvgBlendMode> modes = {{"normal", SvgBlendMode::Normal},
                                                       {"multiply", SvgBlendMode::Multiply},
                                                       {"screen", SvgBlendMode::Screen},
                                                       {"overlay", SvgBlendMode::Overlay},
                                                       {"darken", SvgBlendMode::Darken},
                                                       {"lighten", SvgBlendMode::Lighten},
                                                       {"color-dodge", SvgBlendMode::ColorDodge},
                                                       {"color-burn", SvgBlendMode::ColorBurn},
                                                       {"hard-light", SvgBlendMode::HardLight},
                                                       {"soft-light", SvgBlendMode::SoftLight},
                                                       {"difference", SvgBlendMode::Difference},
                                                       {"exclusion", SvgBlendMode::Exclusion},
                                                       {"hue", SvgBlendMode::Hue},
                                                       {"saturation", SvgBlendMode::Saturation},
                                                       {"color", SvgBlendMode::Color},
                                                       {"luminosity", SvgBlendMode::Luminosity}};
    state.blendMode = modes.value(value, state.blendMode);
}

}   // namespace

std::optional<float> svgAlphaValue(const QString &value)
{
    QString text = value.trimmed();
    const bool percent = text.endsWith(u'%');
    if (percent)
        text.chop(1);
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return float(std::clamp(percent ? number / 100 : number, 0.0, 1.0));
}

void xmlStyle(const QString &name, const QString &value, SvgGraphicsState &state)
{
    if (name.isEmpty())
        return;
    switch (name[0].unicode()) {
    case 'a':
        if (name == u"alignment-baseline" && namesBaseline(value))
            state.text.edit().alignmentBaseline = value;
        return;
    case 'b':
        if (name == u"baseline-shift")
            applyBaselineShift(value, state);
        return;
    case 'c':
        if (name == u"color") {
            if (auto paint = svgColorValue(value, SvgColorTarget::Current, state); paint && paint->color)
                state.setCurrentColor(*paint->color);
        } else if (name == u"clip-path") {
            if (value.startsWith(u"url("))
                applyClipPath(value, state);
        } else if (name == u"clip-rule") {
            if (value == u"nonzero")
                state.context.edit().clipRule = 0;
            else if (value == u"evenodd")
                state.context.edit().clipRule = 1;
        } else if (name == u"color-profile") {
            applyColorProfile(value, state);
        }
        return;
    case 'd':
        if (name == u"dominant-baseline") {
            // The script's baseline is the alphabetic one for the scripts the import lays out.
            if (value == u"use-script")
                state.text.edit().dominantBaseline = QStringLiteral("auto");
            else if (namesBaseline(value))
                state.text.edit().dominantBaseline = value;
        } else if (name == u"direction") {
            if (value == u"ltr")
                state.text.edit().writingDirection = 0;
            else if (value == u"rtl")
                state.text.edit().writingDirection = 1;
        } else if (name == u"display" && value == u"none") {
            state.displayed = false;   // no descendant can show itself again
        }
        return;
    case 'e':
        // "new", optionally with the region of the background ("new 0 0 64 64"), or
        // "accumulate".
        if (name == u"enable-background")
            state.newBackground = value.simplified().section(u' ', 0, 0) == u"new";
        return;
    case 'f':
        if (name == u"fill") {
            if (auto paint = svgColorValue(value, SvgColorTarget::Fill, state))
                state.fillColor = *paint;
        } else if (name == u"fill-opacity") {
            state.fillOpacity = svgAlphaValue(value).value_or(state.fillOpacity);
        } else if (name == u"fill-rule") {
            if (value == u"nonzero")
                state.fillRule = 0;
            else if (value == u"evenodd")
                state.fillRule = 1;
        } else if (name == u"font") {
            applyFontShorthand(value, state);
        } else if (name == u"font-family") {
            QStringList families;
            for (const QString &part : splitAt(value, u"'\",\t\n\r%)")) {
                const QString family = part.trimmed();
                if (!family.isEmpty())
                    families.append(family);
            }
            if (!families.isEmpty()) {
                state.text.edit().fontFamily = families;
                state.text.edit().fontChanged = true;
            }
        } else if (name == u"font-size") {
            state.text.edit().fontSize = fontSizeValue(value, state);
        } else if (name == u"font-stretch") {
            applyFontStretch(value, state);
        } else if (name == u"font-style") {
            if (value == u"normal" || value == u"italic" || value == u"oblique") {
                state.text.edit().fontStyle = value;
                state.text.edit().fontChanged = true;
            }
        } else if (name == u"font-weight") {
            applyFontWeight(value, state);
        } else if (name == u"font-variant") {
            if (value == u"small-caps" || value == u"normal")
                state.text.edit().smallCaps = value == u"small-caps";
        } else if (name == u"filter") {
            state.filter = svgFilterProperty(value, state);
        }
        return;
    case 'k':
        if (name == u"kerning") {
            if (value == u"auto")
                state.text.edit().kerning = value;
            else if (value != u"inherit")
                state.text.edit().kerning = QString::number(unitToPix(value, state, state.text->fontSize), 'f', 6);
        }
        return;
    case 'l':
        if (name == u"letter-spacing") {
            if (value == u"normal")
                state.text.edit().letterSpacing = 0;
            else
                state.text.edit().letterSpacing = lengthOrInherit(value, state.text->letterSpacing, state,
                                                                  viewBoxWidth(state));
        }
        return;
    case 'm':
        if (name == u"marker-start" || name == u"marker-mid" || name == u"marker-end") {
            applyMarker(name, value, state);
        } else if (name == u"mask") {
            // A reference to anything but a mask is ignored, as renderers do, and so is one
            // from the mask's own content.
            const SvgDefinitionRef mask = value == u"none" ? nullptr : svgUrlDefinition(value, state);
            state.mask = mask && mask->kind == SvgDefinition::Kind::Mask && !closesCycle(*mask, state) ? mask : nullptr;
        } else if (name == u"mask-type") {
            state.maskByAlpha = value == u"alpha";
        } else if (name == u"mix-blend-mode") {
            applyBlendMode(value, state);
        }
        return;
    case 'o':
        if (name == u"opacity") {
            // The element's own opacity; it multiplies into the fill and stroke opacities
            // and into every enclosing group's.
            // A value that is no number or percentage is refused, as if not set.
            const std::optional<float> read = svgAlphaValue(value);
            if (!read)
                return;
            const float opacity = *read;
            state.opacity = opacity;
            state.floodOpacity = state.stopOpacity = opacity;
        }
        return;
    case 'p':
        if (name == u"paint-order")
            applyPaintOrder(value, state);
        return;
    case 's':
        if (name == u"stroke") {
            if (auto paint = svgColorValue(value, SvgColorTarget::Stroke, state))
                state.strokeColor = *paint;
        } else if (name == u"stroke-width") {
            state.strokeWidth = lengthOrInherit(value, state.strokeWidth, state, svgViewportDiagonal(state));
        } else if (name == u"stroke-dasharray") {
            if (value == u"none") {
                state.dashArray.clear();
            } else if (value != u"inherit") {
                // One item that is not a length, or an empty one (a comma first, last or
                // after another), leaves the property out.
                static const QRegularExpression emptyItem(QStringLiteral("^\\s*,|,\\s*,|,\\s*$"));
                if (value.contains(emptyItem))
                    return;
                std::vector<float> dashes;
                for (const QString &part : splitAt(value, u", \t\n\r")) {
                    const std::optional<double> dash = svgLength(part, state, svgViewportDiagonal(state));
                    if (!dash)
                        return;
                    dashes.push_back(float(*dash));
                }
                state.dashArray = dashes;
            }
        } else if (name == u"stroke-dashoffset") {
            if (const std::optional<double> offset = svgLength(value, state, svgViewportDiagonal(state)))
                state.dashOffset = float(*offset * state.scaleX);
        } else if (name == u"stroke-linecap") {
            // A value of neither kind ("inherit" among them) leaves the inherited one.
            static const QStringList caps = {"butt", "round", "square"};
            if (const qsizetype cap = caps.indexOf(value.trimmed()); cap >= 0)
                state.lineCap = int(cap);
        } else if (name == u"stroke-linejoin") {
            // Miter-clip and arcs joins are drawn as miters.
            static const QStringList joins = {"miter", "round", "bevel", "miter-clip", "arcs"};
            if (const qsizetype join = joins.indexOf(value.trimmed()); join >= 0)
                state.lineJoin = join > 2 ? 0 : int(join);
        } else if (name == u"stroke-miterlimit") {
            // A text that is no number leaves the inherited limit.
            bool ok = false;
            const double limit = value.trimmed().toDouble(&ok);
            if (ok && std::isfinite(limit))
                state.miterLimit = float(limit);
        } else if (name == u"stroke-opacity") {
            state.strokeOpacity = svgAlphaValue(value).value_or(state.strokeOpacity);
        }
        return;
    case 't':
        if (name == u"text-decoration")
            applyTextDecoration(value, state);
        else if (name == u"text-anchor") {
            if (value == u"start")
                state.text.edit().textAnchor = 0;
            else if (value == u"middle")
                state.text.edit().textAnchor = 2;
            else if (value == u"end")
                state.text.edit().textAnchor = 1;
        }
        return;
    case 'u':
        if (name == u"unicode-bidi") {
            if (value == u"normal" || value == u"embed" || value == u"isolate")
                state.text.edit().bidiOverride = false;
            else if (value == u"bidi-override" || value == u"isolate-override")
                state.text.edit().bidiOverride = true;
        }
        return;
    case 'v':
        if (name == u"visibility") {
            if (value == u"hidden" || value == u"collapse")
                state.visible = false;
            else if (value == u"visible")
                state.visible = true;
        }
        return;
    case 'w':
        if (name == u"writing-mode") {
            static const QStringList vertical = {"tb", "tb-rl", "vertical-rl", "vertical-lr"};
            static const QStringList horizontal = {"lr", "lr-tb", "rl", "rl-tb", "horizontal-tb"};
            if (vertical.contains(value) || horizontal.contains(value))
                state.text.edit().vertical = vertical.contains(value);
        } else if (name == u"word-spacing") {
            if (value == u"normal")
                state.text.edit().wordSpacing = 0;
            else
                state.text.edit().wordSpacing = lengthOrInherit(value, state.text->wordSpacing, state,
                                                                viewBoxWidth(state));
        }
        return;
    default: return;
    }
}

void cssStyle(const QString &written, SvgGraphicsState &state, QStringView only)
{
    const QString declarations = svgCssWithoutComments(written);
    SvgScanner scanner(declarations, u" \t\n\r");
    while (!scanner.isAtEnd()) {
        const auto name = scanner.scanUpToCharacters(u";:");
        if (!name)
            return;
        const auto separators = scanner.scanCharacters(u";:");
        if (!separators)
            return;
        if (*separators != u":")
            continue;
        const auto value = scanner.scanUpToCharacters(u";:");
        if (!value)
            return;
        scanner.scanString(u";");
        if (only.isEmpty() || name->trimmed() == only) {
            const QString property = name->trimmed(), text = value->trimmed();
            if (!applyStyleOnlyProperty(property, text, state))
                xmlStyle(property, text, state);
        }
        // A doubled ";" (an empty declaration) or a ":" inside a value ends the reading.
        const QStringView rest = scanner.remaining();
        if (rest.startsWith(u';') || rest.startsWith(u':'))
            return;
    }
}
