#pragma once

#include "core/VantrelProcessor.h"

#include <vector>

namespace testsupport
{
/** Every parameter's normalised value, in host order, for comparing whole states. */
inline std::vector<float> parameterValuesOf (klv2850::VantrelProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

/** The state chunk the host would save. */
inline juce::MemoryBlock savedState (klv2850::VantrelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace testsupport
