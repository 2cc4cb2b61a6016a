/*
 * Cleans a stored parameter tree before it is applied: only the PARAM children of a Parameters
 * tree are kept, and any non-finite value is removed.
 */
#include "core/StateSanitising.h"

#include <cmath>

namespace klv2850
{
void dropNonFiniteParameterValues (juce::ValueTree& tree)
{
    static const juce::Identifier valueKey { "value" };

    for (auto child : tree)
    {
        if (! child.hasType (parameterTag) || ! child.hasProperty (valueKey))
            continue;

        const auto& value = child.getProperty (valueKey);
        // The value is converted to double first, so NaN and infinity are removed whatever type
        // the property holds.
        if (! std::isfinite ((double) value))
            child.removeProperty (valueKey, nullptr);
    }
}

juce::ValueTree sanitisedParameterTree (const juce::ValueTree& stored)
{
    if (! stored.hasType (parametersTag))
        return {};

    juce::ValueTree tree (parametersTag);
    tree.copyPropertiesFrom (stored, nullptr);

    for (const auto& child : stored)
        if (child.hasType (parameterTag))
            tree.appendChild (child.createCopy(), nullptr);

    // A Parameters tree with no PARAM children is treated like one of the wrong type.
    if (tree.getNumChildren() == 0)
        return {};

    dropNonFiniteParameterValues (tree);
    return tree;
}
} // namespace klv2850
