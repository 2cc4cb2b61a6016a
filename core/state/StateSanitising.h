#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace klv2850
{
/** The tag of the parameter tree's state and of every stored copy of it. */
inline const juce::Identifier parametersTag { "Parameters" };

/** The tag of one parameter's element in a parameter tree. */
inline const juce::Identifier parameterTag { "PARAM" };

/** Removes every "PARAM" value that is not a finite number, so that parameter keeps its default
    when the tree is applied; ranges clamp everything else. */
void dropNonFiniteParameterValues (juce::ValueTree& tree);

/** A stored parameter tree ready to apply: a copy of a "Parameters" tree with its root attributes and
    only its "PARAM" children (anything else a file or chunk carries never reaches the live state), of a
    repeated ID only the last (the one the parameter tree applies), with non-finite values dropped. Invalid
    when the tree is of any other type or holds no "PARAM" child. */
juce::ValueTree sanitisedParameterTree (const juce::ValueTree& stored);

/** The parameter values of a parameter tree and nothing else: a "Parameters" tree without attributes, with one
    "PARAM" child holding only "id" and "value" for each child of the tree whose ID isKnownId accepts, in the
    tree's order. What else a stored tree carries (attributes, foreign elements, parameters of another
    version) is left out, so copies made of the result never repeat it. Invalid when no child is left. */
juce::ValueTree parameterValuesOnly (const juce::ValueTree& tree,
                                     const std::function<bool (const juce::String&)>& isKnownId);
} // namespace klv2850
