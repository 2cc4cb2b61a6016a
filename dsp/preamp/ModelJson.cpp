/*
 * Wraps nlohmann::json for model documents: parsing without exceptions, then lookups that accept
 * only finite numbers. Each reader first checks that its node is an object, so a discarded parse
 * result fails the lookup.
 */
#include "dsp/preamp/ModelJson.h"

#include <cmath>

namespace klv2850::modeljson
{
nlohmann::json parse (const std::string& text) { return nlohmann::json::parse (text, nullptr, false); }

static bool toFiniteNumber (const nlohmann::json& element, double& value)
{
    // is_number is false for booleans and strings, so true, or "1" in quotes, fails the read.
    if (! element.is_number())
        return false;

    value = element.get<double>();
    return std::isfinite (value);
}

bool readFiniteNumber (const nlohmann::json& object, const char* key, double& value)
{
    if (! object.is_object())
        return false;

    const auto found = object.find (key);
    return found != object.end() && toFiniteNumber (*found, value);
}

bool readFiniteArray (const nlohmann::json& object, const char* key, std::vector<double>& values)
{
    // The vector is cleared up front. A non-numeric element stops the read early and leaves the
    // elements before it in values.
    values.clear();

    if (! object.is_object())
        return false;

    const auto found = object.find (key);

    if (found == object.end() || ! found->is_array())
        return false;

    values.reserve (found->size());

    for (const auto& element : *found)
    {
        double value = 0.0;

        if (! toFiniteNumber (element, value))
            return false;

        values.push_back (value);
    }

    return true;
}
} // namespace klv2850::modeljson
