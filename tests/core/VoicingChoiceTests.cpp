/*
 * Checks that the eqVersion choice parameter lists the voicing table's names in table order, and
 * that a voicing index outside the table, negative or too large, reads as the Pink entry.
 */
#include "core/ParameterIds.h"
#include "core/VantrelProcessor.h"
#include "dsp/eq/Voicing.h"

#include <gtest/gtest.h>

namespace klv2850
{
TEST (VoicingTable, EqVersionChoicesAreTheVoicingsInOrder)
{
    VantrelProcessor processor;
    auto* choice =
        dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (ParameterIds::eqVersion));
    ASSERT_NE (choice, nullptr);
    ASSERT_EQ (choice->choices.size(), kVoicingCount);

    for (int v = 0; v < kVoicingCount; ++v)
        EXPECT_EQ (choice->choices[v], juce::String (kVoicings[v].name)) << v;
}

TEST (VoicingTable, AnUnknownIndexReadsAsPink)
{
    for (int v : { -1, kVoicingCount, 99 })
        EXPECT_EQ (&voicingFacts (v), &kVoicings[kPink]) << v;
}
} // namespace klv2850
