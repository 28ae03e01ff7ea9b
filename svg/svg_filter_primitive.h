// A filter primitive as the file writes it, read once when its filter is filed: the laying
// out for each filtered element (svg_filters.h) reads these, never the elements again.
#pragma once

#include <QHash>
#include <QString>

#include <libxml/tree.h>

#include <vector>

struct SvgFilterPrimitive {
    // The element's name ("feGaussianBlur", "feMergeNode", "feFuncR", "fePointLight"...).
    QString tag;
    // Its presentation attributes and style declarations, the style's winning.
    QHash<QString, QString> properties;
    // Whether it works on linear-light values (color-interpolation-filters, inherited).
    bool linearRgb = true;
    // The elements it holds: merge nodes, transfer functions, its light.
    std::vector<SvgFilterPrimitive> children;
    // The element it was read from (its image's picture is decoded once under it); null for
    // the primitives a filter function of the `filter` property stands for.
    const xmlNode *element = nullptr;

    QString value(const char *key) const { return properties.value(QLatin1String(key)); }
};
