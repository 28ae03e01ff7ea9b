// Colour values of the SVG importer: keywords, "#rgb" / "#rrggbb", rgb(...), "none",
// "inherit", "currentColor" and references to paint servers.
#pragma once

#include "svg/svg_graphics_state.h"

#include <QHash>
#include <QString>

#include <optional>

// The 147 colour keywords of SVG 1.1 (lower case) with their RGB values, alpha 1.
const QHash<QString, Color> &css2ColorList();

// Which state value a colour value is read for.
enum class SvgColorTarget { Fill, Stroke, Current };

// The paint the value gives for the target, or nothing (the inherited value stays).
std::optional<SvgPaint> svgColorValue(const QString &value, SvgColorTarget target, const SvgGraphicsState &state);

// A "url(...)" value: what it names (quotes taken off) and what follows it (a paint's
// fallback); nothing for any other value.
struct SvgUrl {
    QString target;
    QString rest;
};
std::optional<SvgUrl> svgUrl(const QString &value);
// The definition that a "url(#id)" value names, wherever the element with that id stands,
// or null.
SvgDefinitionRef svgUrlDefinition(const QString &value, const SvgGraphicsState &state);
// The id of a "url(#id)" value (also "url('#id')" and "url(\"#id\")"), trimmed, or nothing.
std::optional<QString> svgUrlIdentifier(const QString &value);
