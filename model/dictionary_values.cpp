// Checked numbers of the dictionary form.
#include "model/dictionary_values.h"

#include <cmath>

namespace {

// Only numbers and strings are read as numbers; arrays, dictionaries and other values give
// nothing.
bool isScalar(const PropertyList &value)
{
    return value.isNumber() || value.isString();
}

}   // namespace

std::optional<int> intOf(const PropertyList &value)
{
    if (!isScalar(value))
        return std::nullopt;
    return value.intValue();
}

std::optional<float> floatOf(const PropertyList &value)
{
    if (!isScalar(value))
        return std::nullopt;
    const float number = value.floatValue();
    // NaN and the infinities are rejected, so callers receive only finite floats.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<int> intIn(const PropertyList &value, int min, int max)
{
    const auto number = intOf(value);
    // Both bounds are inclusive: intIn with 0 and 10 accepts 0 and 10, and refuses 11 or a
    // non-number.
    return number && *number >= min && *number <= max ? number : std::nullopt;
}

std::optional<float> floatIn(const PropertyList &value, float min, float max)
{
    const auto number = floatOf(value);
    return number && *number >= min && *number <= max ? number : std::nullopt;
}
