// The kinds of element the walk tells apart, and the conditions of `switch` children.
#include "svg/svg_element_kinds.h"

#include "svg/svg_xml_loader.h"

#include <QHash>
#include <QLocale>

SvgTag svgTagOf(const QString &name)
{
    // The lookup is by exact, case-sensitive name. Built once, the table is shared by all calls.
    static const QHash<QString, SvgTag> tags = {
        {"desc", SvgTag::Desc},
        {"title", SvgTag::Title},
        {"defs", SvgTag::Defs},
        {"path", SvgTag::Path},
        {"text", SvgTag::Text},
        {"rect", SvgTag::Rect},
        {"circle", SvgTag::Circle},
        {"ellipse", SvgTag::Ellipse},
        {"line", SvgTag::Line},
        {"polyline", SvgTag::Polyline},
        {"polygon", SvgTag::Polygon},
        {"use", SvgTag::Use},
        {"image", SvgTag::Image},
        {"svg", SvgTag::Svg},
        {"g", SvgTag::G},
        {"a", SvgTag::G},   // a link draws its content as a group does
        {"style", SvgTag::Style},
        {"symbol", SvgTag::Symbol},
        {"marker", SvgTag::Marker},
        {"clipPath", SvgTag::ClipPath},
        {"linearGradient", SvgTag::LinearGradient},
        {"radialGradient", SvgTag::RadialGradient},
        {"pattern", SvgTag::Pattern},
        {"filter", SvgTag::Filter},
        {"color-profile", SvgTag::ColorProfile},
        {"textPath", SvgTag::TextPath},
        {"tref", SvgTag::Tref},
        {"tspan", SvgTag::Tspan},
        {"mask", SvgTag::Mask},
        {"switch", SvgTag::Switch},
    };
    // Any name missing from the table, such as "G" or a name with a prefix, gives Other.
    return tags.value(name, SvgTag::Other);
}

bool svgIsShape(SvgTag tag)
{
    // Images count as shapes here, so svgMakesObjects also counts them.
    switch (tag) {
    case SvgTag::Path:
    case SvgTag::Rect:
    case SvgTag::Circle:
    case SvgTag::Ellipse:
    case SvgTag::Line:
    case SvgTag::Polyline:
    case SvgTag::Polygon:
    case SvgTag::Image: return true;
    default: return false;
    }
}

bool svgIsTextContent(SvgTag tag)
{
    return tag == SvgTag::Text || tag == SvgTag::Tspan || tag == SvgTag::Tref || tag == SvgTag::TextPath;
}

// Whether the element lies inside a text element.
bool svgInsideText(const xmlNode *element)
{
    // The walk starts from the parent, so a text element is not inside text by itself. It stops at
    // the first node that is not an element.
    for (const xmlNode *at = element->parent; at && at->type == XML_ELEMENT_NODE; at = at->parent)
        if (svgQualifiedName(at) == u"text")
            return true;
    return false;
}

bool svgMakesObjects(SvgTag tag)
{
    return svgIsShape(tag) || svgIsTextContent(tag);
}

QString svgAttributeText(const xmlNode *element, const char *name)
{
    // xmlGetProp returns an allocated copy, which is freed once it has been converted. A missing
    // attribute gives a null QString.
    xmlChar *value = xmlGetProp(element, reinterpret_cast<const xmlChar *>(name));
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return text;
}

// Whether the conditions of a `switch` child hold: no extension is supported, and a
// language list must name the user's language.
bool svgConditionsHold(const xmlNode *element)
{
    // The mere presence of requiredExtensions, even empty, makes the child fail.
    if (xmlHasProp(element, reinterpret_cast<const xmlChar *>("requiredExtensions")))
        return false;
    if (!xmlHasProp(element, reinterpret_cast<const xmlChar *>("systemLanguage")))
        return true;
    // Only the primary part of the locale name is compared. For example, "en_US" gives "en".
    const QString language = QLocale::system().name().section(u'_', 0, 0).toLower();
    // Each comma-separated entry is trimmed and lowercased, and matches on the whole tag or its
    // part before the hyphen. For example, "en-GB, fr" matches "en" through "en-gb". A list with
    // no entries at all fails.
    for (const QString &entry : svgAttributeText(element, "systemLanguage").split(u',', Qt::SkipEmptyParts)) {
        const QString tag = entry.trimmed().toLower();
        if (tag == language || tag.section(u'-', 0, 0) == language)
            return true;
    }
    return false;
}
