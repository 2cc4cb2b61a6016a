#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace klv2850
{
/** The tag of the parameter tree's state and of every stored copy of it. */
inline const juce::Identifier parametersTag { "Parameters" };

/** Removes every "PARAM" value that is not a finite number, so that parameter keeps its default
    when the tree is applied; ranges clamp everything else. */
void dropNonFiniteParameterValues (juce::ValueTree& tree);

/** A stored parameter tree ready to apply: a "Parameters" tree with non-finite values dropped, or an
    invalid tree when it is of any other type. */
juce::ValueTree sanitisedParameterTree (const juce::ValueTree& stored);
} // namespace klv2850
