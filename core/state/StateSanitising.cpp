/*
 * Prepares stored parameter trees for the live state. sanitisedParameterTree copies a "Parameters"
 * tree's root attributes and its "PARAM" children, only the last of each repeated id, then
 * dropNonFiniteParameterValues removes values that are not finite numbers. parameterValuesOnly
 * builds the bare id-and-value copy that slot snapshots are made from. Each returns an invalid
 * tree when nothing usable remains.
 */
#include "core/state/StateSanitising.h"

#include <cmath>
#include <map>

namespace klv2850
{
void dropNonFiniteParameterValues (juce::ValueTree& tree)
{
    static const juce::Identifier valueKey { "value" };

    // Each child is a handle on the tree's own element, so removing its value changes the tree
    // itself.
    for (auto child : tree)
    {
        if (! child.hasType (parameterTag) || ! child.hasProperty (valueKey))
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

    juce::ValueTree tree (parametersTag);
    tree.copyPropertiesFrom (stored, nullptr);

    // The parameter tree takes a repeated ID's value from its last element; only that one goes on, so the
    // value applied is the one saved next and the kept values set into the tree are the ones applied.
    static const juce::Identifier idKey { "id" };
    // With a=1, b and a=3 at indices 0, 1 and 2 the map holds a→2 and b→1, so only b and a=3 are
    // copied, in that order.
    std::map<juce::String, int> lastIndexOfId;
    for (int i = 0; i < stored.getNumChildren(); ++i)
        if (const auto child = stored.getChild (i); child.hasType (parameterTag) && child.hasProperty (idKey))
            lastIndexOfId[child.getProperty (idKey).toString()] = i;

    for (int i = 0; i < stored.getNumChildren(); ++i)
    {
        const auto child = stored.getChild (i);
        if (! child.hasType (parameterTag))
            continue;
        // A "PARAM" without an id is never dropped here.
        if (child.hasProperty (idKey) && lastIndexOfId[child.getProperty (idKey).toString()] != i)
            continue;
        tree.appendChild (child.createCopy(), nullptr);
    }

    if (tree.getNumChildren() == 0)
        return {};

    dropNonFiniteParameterValues (tree);
    return tree;
}

juce::ValueTree parameterValuesOnly (const juce::ValueTree& tree,
                                     const std::function<bool (const juce::String&)>& isKnownId)
{
    static const juce::Identifier idKey { "id" }, valueKey { "value" };
    juce::ValueTree values (parametersTag);

    for (const auto& child : tree)
    {
        // A child without an id is tested as an empty string.
        if (! child.hasType (parameterTag) || ! isKnownId (child.getProperty (idKey).toString()))
            continue;

        juce::ValueTree parameter (parameterTag);
        parameter.setProperty (idKey, child.getProperty (idKey), nullptr);
        // A "PARAM" without a value still goes in, with its id only.
        if (child.hasProperty (valueKey))
            parameter.setProperty (valueKey, child.getProperty (valueKey), nullptr);
        values.appendChild (parameter, nullptr);
    }

    return values.getNumChildren() > 0 ? values : juce::ValueTree();
}
} // namespace klv2850
