// Dictionary form of drawing objects: writing the common attributes to a property list,
// reading them back, recreating an object of a registered kind, and copying an object.
#include "model/vek_object.h"

#include "model/dictionary_values.h"
#include "model/gradient/vek_gradient_view.h"
#include "model/object_registry.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/c_locale.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxGradientType = 5;
constexpr int MaxRepeatType = 3;

PropertyList flag(bool value)
{
    return PropertyList::fromString(value ? QStringLiteral("YES") : QStringLiteral("NO"));
}

bool isYes(const PropertyList &value)
{
    if (value.type() == PropertyList::Type::Bool)
        return value.boolValue();
    return value.isString() && value.stringView() == QLatin1String("YES");
}

// Degrees brought into 0 to 360.
float normalizedDegrees(float degrees)
{
    const float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

bool isSaneRect(const Rect &r)
{
    for (const double v : {double(r.origin.x), double(r.origin.y), double(r.size.width), double(r.size.height)})
        if (!std::isfinite(v) || std::fabs(v) > MaxCoordinate)
            return false;
    return true;
}

// A colour with five components that converts to `conversionSpace` is written as the CMYK
// text (C locale); any other as archived colour data. Nothing when it cannot be archived.
PropertyList colorValue(const Color &color, const QString &conversionSpace)
{
    // The component count first: it is cheap, and most colours fail it.
    const QString space = color.colorSpaceName();
    const auto colorSpace = color.colorSpace();
    if (color.numberOfComponents() == 5 && color.colorUsingColorSpaceName(conversionSpace) && space != NamedColorSpace
        && space != PatternColorSpace && colorSpace && colorSpace->numberOfColorComponents() > 0) {
        float c[5];
        color.getComponents(c);
        QString text = formatFixed(c[0]);   // as "%f,%f,%f,%f,%f"
        for (int i = 1; i < 5; ++i)
            text += u',' + formatFixed(c[i]);
        return PropertyList::fromString(text);
    }
    if (const auto data = archivedDataWithRootObject(color))
        return PropertyList::fromData(*data.value);
    return {};
}

// Archived colour data as a colour. A document repeats a few colours in every object: the
// last ones read are kept with their bytes, which decode the same every time.
std::optional<Color> colorFromArchive(const QByteArray &data)
{
    constexpr size_t Kept = 8;
    constexpr qsizetype MaxKeptBytes = 256;
    thread_local std::vector<std::pair<QByteArray, std::optional<Color>>> recent;
    for (const auto &[bytes, color] : recent)
        if (bytes == data)
            return color;
    auto color = unarchiveColorWithData(data);
    std::optional<Color> result = color ? std::optional<Color>(std::move(*color.value)) : std::nullopt;
    if (!result || data.size() > MaxKeptBytes)
        return result;   // a pattern's image is not worth keeping, nor what did not read
    if (recent.size() == Kept)
        recent.erase(recent.begin());
    recent.emplace_back(data, result);
    return result;
}

// The CMYK text ("c,m,y,k,a", exactly five parts, each finite and brought into 0 to 1) or
// archived colour data; anything else is no colour.
std::optional<Color> colorFrom(const PropertyList &value)
{
    if (value.isString()) {
        const QStringList parts = value.stringValue().split(QLatin1Char(','));
        if (parts.size() != 5)
            return std::nullopt;
        float c[5];
        for (int i = 0; i < 5; ++i) {
            const float v = floatValueOf(parts[i]);
            if (!std::isfinite(v))
                return std::nullopt;
            c[i] = std::clamp(v, 0.0f, 1.0f);
        }
        return Color::colorWithDeviceCyan(c[0], c[1], c[2], c[3], c[4]);
    }
    if (value.isData())
        return colorFromArchive(value.dataValue());
    return std::nullopt;
}

// Gradient stops are usable when there are at least two colours (archived data), one more
// than there are proportions (finite numbers); the gradient model indexes one by the other.
bool areGradientStops(const PropertyList &colors, const PropertyList &proportions)
{
    if (!colors.isArray() || !proportions.isArray() || proportions.count() < 1
        || colors.count() != proportions.count() + 1)
        return false;
    const auto &props = proportions.elements();
    const auto &cols = colors.elements();
    return std::all_of(props.begin(), props.end(), [](const PropertyList &p) { return floatOf(p).has_value(); })
           && std::all_of(cols.begin(), cols.end(), [](const PropertyList &c) { return c.isData(); });
}

// The proportions as float numbers, whether they came as numbers or (text form) as strings.
PropertyList floatArray(const PropertyList &numbers)
{
    PropertyList result = PropertyList::array();
    for (const PropertyList &n : numbers.elements())
        result.append(PropertyList::fromFloat(n.floatValue()));
    return result;
}

// Own shadow settings with their numbers as numbers again (the text form makes them
// strings); a colour that is no data and numbers that are not finite are left out.
PropertyList shadowSettings(const PropertyList &values)
{
    PropertyList result = PropertyList::dictionary();
    for (const auto &[key, value] : values.entries()) {
        if (key == ShadowStateKey) {
            if (const auto state = intOf(value))
                result.insert(key, PropertyList::fromInt(*state));
        } else if (key == ShadowOffsetKey || key == ShadowBlurKey || key == ShadowAngleKey) {
            if (const auto number = floatOf(value))
                result.insert(key, PropertyList::fromFloat(*number));
        } else if (key != ShadowColorKey || value.isData()) {
            result.insert(key, value);
        }
    }
    return result;
}

}   // namespace

PropertyList VekObject::propertyListRepresentation() const
{
    // Room for the common keys and those of a kind, which grow the dictionary otherwise.
    constexpr qsizetype UsualKeyCount = 48;
    PropertyList dict = PropertyList::dictionary(UsualKeyCount);
    writePropertyListKeys(dict);
    return dict;
}

void VekObject::writePropertyListKeys(PropertyList &dict) const
{
    // The keys are static strings: turning a C string into a QString for each key of each
    // object was much of the time of writing a document.
    const auto put = [&dict](const QString &key, const PropertyList &value) { dict.insert(key, value); };

    put(u"class"_s, PropertyList::fromString(className()));
    put(u"bounds"_s, PropertyList::fromString(stringFromRect(m_bounds)));
    put(u"repeatType"_s, PropertyList::fromInt(int(repeatType())));
    put(u"repeatStart"_s, PropertyList::fromInt(repeatStartPage()));
    // The stored end: 0 keeps "through the last page" even when pages are added later.
    put(u"repeatEnd"_s, PropertyList::fromInt(std::max(m_repeatEnd, 0)));
    if (!m_note.isEmpty())
        put(u"note"_s, PropertyList::fromString(m_note));
    if (!m_groupID.isEmpty())
        put(u"groupID"_s, PropertyList::fromString(m_groupID));
    if (const QString anchor = anchorName(); !anchor.isEmpty())
        put(u"anchorName"_s, PropertyList::fromString(anchor));
    put(u"groupWithNext"_s, flag(groupWithNext()));
    put(u"simpleClip"_s, flag(simpleClip()));
    put(u"exclusive"_s, flag(isExclusive()));
    put(u"noShadow"_s, flag(noShadow()));
    if (hasOwnShadow())
        put(u"shadowValues"_s, m_shadowValues);

    put(u"fill"_s, flag(drawsFill()));
    put(u"fillRule"_s, PropertyList::fromInt(m_fillRule));
    put(u"fillAlpha"_s, PropertyList::fromFloat(m_fillAlpha));
    if (m_fillColor)
        put(u"fillColor"_s, colorValue(*m_fillColor, CalibratedRGBColorSpace));
    const PropertyList gradColors = m_gradView ? m_gradView->gradColors() : m_gradColors;
    const PropertyList gradProportion = m_gradView ? m_gradView->colorProportionList() : m_gradProportion;
    if (m_gradType != GradientType::None && areGradientStops(gradColors, gradProportion)) {
        put(u"gradType"_s, PropertyList::fromInt(int(m_gradType)));
        put(u"gradRotate"_s, PropertyList::fromFloat(m_gradRotate));
        put(u"gradFlip"_s, PropertyList::fromInt(m_gradFlip));
        // The point's text form "{x, y}" in the text form of a document; read back from either.
        put(u"gradCenter"_s, PropertyList::fromPoint(m_gradCenter));
        put(u"gradColorProportion"_s, gradProportion);
        put(u"gradColors"_s, gradColors);
    }

    put(u"stroke"_s, flag(drawsStroke()));
    if (m_strokeColor)
        put(u"strokeColor"_s, colorValue(*m_strokeColor, DeviceCMYKColorSpace));
    if (canTransform()) {
        put(u"flippedH"_s, flag(m_flippedHorizontally));
        put(u"flippedV"_s, flag(m_flippedVertically));
        put(u"rotation"_s, PropertyList::fromString(formatFixed(m_rotation, 2)));
        put(u"skewX"_s, PropertyList::fromString(formatFixed(m_skewX)));
        put(u"skewY"_s, PropertyList::fromString(formatFixed(m_skewY)));
    }
}

void VekObject::loadPropertyListRepresentation(const PropertyList &dict)
{
    if (dict.isDictionary())
        readPropertyListKeys(dict);
}

void VekObject::readPropertyListKeys(const PropertyList &dict)
{
    const auto value = [&dict](const QString &key) -> const PropertyList & { return dict.valueRef(key); };

    setIsLoadingPropertyList(true);

    if (const PropertyList &bounds = value(u"bounds"_s);
        (bounds.isNumber() || bounds.isString()) || bounds.type() == PropertyList::Type::Rect) {
        if (const Rect r = bounds.rectValue(); isSaneRect(r))
            setBounds(r);
    }
    if (const PropertyList &path = value(u"path"_s); path.isData()) {
        if (auto decoded = unarchiveBezierPathWithData(path.dataValue());
            decoded && isSaneRect(decoded.value->bounds()))
            setBezierPath(std::move(decoded.value));
    }
    const PropertyList &note = value(u"note"_s);
    setNote(note.isString() ? note.stringValue() : QStringLiteral(""));
    if (const PropertyList &groupID = value(u"groupID"_s); groupID.isString() && !groupID.stringValue().isEmpty())
        setGroupID(groupID.stringValue());
    if (const PropertyList &anchor = value(u"anchorName"_s); anchor.isString())
        setAnchorName(anchor.stringValue());

    m_repeatType = RepeatKind(intIn(value(u"repeatType"_s), 0, MaxRepeatType).value_or(0));
    if (const int end = intOf(value(u"repeatEnd"_s)).value_or(0); end > 0)
        m_repeatEnd = end;
    if (const int start = intOf(value(u"repeatStart"_s)).value_or(0); start > 0)
        m_repeatStart = start;
    if (m_repeatEnd > 0 && m_repeatEnd < m_repeatStart)
        m_repeatEnd = m_repeatStart;   // as setRepeatStart keeps the range

    if (const PropertyList &exclusive = value(u"exclusive"_s); !exclusive.isAbsent())
        setExclusive(isYes(exclusive));
    if (const PropertyList &noShadow = value(u"noShadow"_s); !noShadow.isAbsent())
        setNoShadow(isYes(noShadow));
    if (const PropertyList &shadow = value(u"shadowValues"_s); shadow.isDictionary())
        setOwnShadowValues(shadowSettings(shadow));
    m_grpWithNxt = isYes(value(u"groupWithNext"_s));
    m_simpleClip = isYes(value(u"simpleClip"_s));

    // The gradient comes before the fill: switching the fill on checks for a gradient, and
    // the stored fill alpha is applied last so that switching the fill on cannot replace it.
    m_gradType = GradientType(intIn(value(u"gradType"_s), 0, MaxGradientType).value_or(0));
    m_gradRotate = normalizedDegrees(floatOf(value(u"gradRotate"_s)).value_or(0));
    m_gradFlip = intOf(value(u"gradFlip"_s)).value_or(0);
    const PropertyList &center = value(u"gradCenter"_s);
    const Point c = (center.isNumber() || center.isString()) || center.type() == PropertyList::Type::Point
                        ? center.pointValue()
                        : Point();
    m_gradCenter = std::isfinite(c.x) && std::isfinite(c.y)
                       ? Point{std::clamp(c.x, -1.0f, 1.0f), std::clamp(c.y, -1.0f, 1.0f)}
                       : Point();
    if (m_gradType != GradientType::None) {
        m_gradView.reset();   // made again from the stops on first use
        const PropertyList &colors = value(u"gradColors"_s);
        const PropertyList &proportions = value(u"gradColorProportion"_s);
        const bool usable = areGradientStops(colors, proportions);
        m_gradColors = usable ? colors : PropertyList();
        m_gradProportion = usable ? floatArray(proportions) : PropertyList();
    }

    setFillColor(colorFrom(value(u"fillColor"_s)));
    if (const PropertyList &fill = value(u"fill"_s); !fill.isAbsent())
        setDrawsFill(isYes(fill));
    if (const auto alpha = floatOf(value(u"fillAlpha"_s)))
        setFillAlpha(*alpha);
    setFillRule(intOf(value(u"fillRule"_s)).value_or(0));

    // Without a stroke colour the stroke keeps the kind's default (black when it strokes).
    if (const auto strokeColor = colorFrom(value(u"strokeColor"_s)))
        setStrokeColor(strokeColor);
    else
        m_strokeColor.reset();
    if (const PropertyList &stroke = value(u"stroke"_s); !stroke.isAbsent())
        setDrawsStroke(isYes(stroke));

    if (const PropertyList &flippedH = value(u"flippedH"_s); !flippedH.isAbsent())
        m_flippedHorizontally = isYes(flippedH);
    if (const PropertyList &flippedV = value(u"flippedV"_s); !flippedV.isAbsent())
        m_flippedVertically = isYes(flippedV);
    m_rotation = normalizedDegrees(floatOf(value(u"rotation"_s)).value_or(0));
    m_skewX = std::clamp(floatOf(value(u"skewX"_s)).value_or(0), -1.0f, 1.0f);
    m_skewY = std::clamp(floatOf(value(u"skewY"_s)).value_or(0), -1.0f, 1.0f);

    setIsLoadingPropertyList(false);
}

std::shared_ptr<VekObject> VekObject::objectWithPropertyListRepresentation(const PropertyList &dict)
{
    const PropertyList &className = dict.valueRef(QStringLiteral("class"));
    if (!className.isString())
        return nullptr;
    auto object = createObjectOfClass(className.stringValue());
    if (object)
        object->loadPropertyListRepresentation(dict);
    return object;
}

QString VekObject::className() const
{
    return classNameOfKind(kind());
}

std::shared_ptr<VekObject> VekObject::copy() const
{
    auto object = createObjectOfClass(className());
    if (object)
        copyAttributesTo(*object);
    return object;
}

void VekObject::copyAttributesTo(VekObject &copy) const
{
    copy.setBounds(m_bounds);
    if (m_path) {
        // The path is already flipped: the flags are stored as they are, not applied again.
        copy.setBezierPath(m_path);
        copy.m_flippedHorizontally = m_flippedHorizontally;
        copy.m_flippedVertically = m_flippedVertically;
    } else {
        copy.setFlippedHorizontally(m_flippedHorizontally);
        copy.setFlippedVertically(m_flippedVertically);
    }
    copy.setRotation(m_rotation, Point(), false);
    copy.setSkewX(m_skewX, false);
    copy.setSkewY(m_skewY, false);

    // The gradient before the fill, as when reading: a gradient fill without a plain colour
    // then gains no white colour, and the fill alpha is taken as it is.
    copy.setGradientCenter(m_gradCenter, false);
    copy.setGradientRotate(m_gradRotate, false);
    copy.setGradientFlip(m_gradFlip, false);
    copy.setGradientType(m_gradType, false);
    if (m_gradType != GradientType::None) {
        if (m_gradView)
            copy.setGradientColorsAndColorRects(m_gradView->gradColors(), m_gradView->colorProportionList());
        else
            copy.setGradientColorsAndColorRects(m_gradColors, m_gradProportion);
    }

    copy.setFillColor(m_fillColor);
    copy.setFillRule(m_fillRule);
    copy.setDrawsFill(drawsFill());
    copy.setFillAlpha(m_fillAlpha);
    copy.setStrokeColor(m_strokeColor);
    copy.setDrawsStroke(drawsStroke());
    copy.setFlatness(m_flatness);
    copy.setLineWidth(m_lineWidth);
    copy.setJoinStyle(m_joinStyle);
    copy.setCapStyle(m_capStyle);

    // The stored range: an end of 0 stays "through the last page".
    copy.m_repeatType = m_repeatType;
    copy.m_repeatStart = m_repeatStart;
    copy.m_repeatEnd = m_repeatEnd;
    copy.setNoShadow(m_noShadow);
    copy.setExclusive(m_exclusive);
    copy.setNote(m_note);
    if (hasOwnShadow())
        copy.setOwnShadowValues(m_shadowValues);
}
