#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace klv2850::modeljson
{
/** Parses a model document; a text that is not valid JSON gives a discarded value (never throws). */
nlohmann::json parse (const std::string& text);

/** The number at object[key] when it is present, numeric (booleans do not count) and finite. */
bool readFiniteNumber (const nlohmann::json& object, const char* key, double& value);

/** The array at object[key] as doubles when it is present and every element is a finite number. */
bool readFiniteArray (const nlohmann::json& object, const char* key, std::vector<double>& values);
} // namespace klv2850::modeljson
