#include "core/StateSanitising.h"

#include <cmath>

namespace klv2850
{
void dropNonFiniteParameterValues (juce::ValueTree& tree)
{
    static const juce::Identifier paramTag { "PARAM" }, valueKey { "value" };

    for (auto child : tree)
    {
        if (! child.hasType (paramTag) || ! child.hasProperty (valueKey))
            continue;

        const auto& value = child.getProperty (valueKey);
        if (! std::isfinite ((double) value))
            child.removeProperty (valueKey, nullptr);
    }
}

juce::ValueTree sanitisedParameterTree (const juce::ValueTree& stored)
{
    if (! stored.hasType (parametersTag))
        return {};

    auto tree = stored.createCopy();
    dropNonFiniteParameterValues (tree);
    return tree;
}
} // namespace klv2850
