#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "dsp/eq/Voicing.h"

#include <gtest/gtest.h>

namespace klv2850
{
TEST (VoicingTable, EqVersionChoicesAreTheVoicingsInOrder)
{
    // As the host lists them: the parameter's text at each of its steps.
    VantrelProcessor processor;
    auto* parameter = processor.parameters.getParameter (ParameterIds::eqVersion);
    ASSERT_NE (parameter, nullptr);
    const auto choices = parameter->getAllValueStrings();
    ASSERT_EQ (choices.size(), kVoicingCount);

    for (int v = 0; v < kVoicingCount; ++v)
        EXPECT_EQ (choices[v], juce::String (kVoicings[v].name)) << v;
}

TEST (VoicingTable, AnUnknownIndexReadsAsPink)
{
    for (int v : { -1, kVoicingCount, 99 })
        EXPECT_EQ (&voicingFacts (v), &kVoicings[kPink]) << v;
}
} // namespace klv2850
