// Normalised values as hosts and controllers really send them: NaN, infinities and values outside 0..1.

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterTable.h"
#include "tests/support/ParameterSetters.h"
#include "tests/support/ProcessorState.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using klv2850::VantrelProcessor;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** A value a host sends and what it must act as: nothing at all (non-finite), or the end of the range. */
struct HostValue
{
    float sent;
    std::optional<float> actsAs;
};

const HostValue hostValues[] = { { notANumber, {} }, { infinity, {} },   { -infinity, {} },
                                 { 1.5f, 1.0f },     { notANumber, {} }, { -0.5f, 0.0f },
                                 { 1.0e30f, 1.0f },  { -infinity, {} },  { -1.0e30f, 0.0f } };

/** Hybrid with drive, oversampling, the low-end cut, the equaliser and mid/side in use: every stage with a
    filter or a ramp runs. */
void makeBusy (VantrelProcessor& p)
{
    using testsupport::setRaw;
    setRaw (p, "mode", 1.0f);
    setRaw (p, "driveMic", 50.0f);
    setRaw (p, "oversample", 1.0f);
    setRaw (p, "lecfFreq", 3.0f);
    setRaw (p, "lfGain", 4.0f);
    setRaw (p, "hmfGain", -3.0f);
    setRaw (p, "hpfStep", 50.0f);
    setRaw (p, "clipperDrive", 3.0f);
}

template <typename Sample>
juce::AudioBuffer<Sample> toPrecision (const juce::AudioBuffer<float>& source)
{
    juce::AudioBuffer<Sample> converted (source.getNumChannels(), source.getNumSamples());
    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            converted.setSample (ch, i, (Sample) source.getSample (ch, i));
    return converted;
}

/** Two instances in lockstep: one is sent the host's values, the other what they must act as. */
template <typename Sample>
void checkInLockstep (const char* precision)
{
    constexpr int blockSize = 128;
    VantrelProcessor hostile, sane;
    juce::MidiBuffer midi;
    int blockIndex = 0;

    for (auto* p : { &hostile, &sane })
    {
        p->setProcessingPrecision (std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision
                                                                  : juce::AudioProcessor::singlePrecision);
        makeBusy (*p);
        p->prepareToPlay (48000.0, blockSize);
    }

    auto playBlock = [&] (const juce::String& what)
    {
        const auto input = toPrecision<Sample> (testsupport::makeNoise (2, blockSize, 0.5f, ++blockIndex));
        auto hostileOut = input, saneOut = input;
        hostile.processBlock (hostileOut, midi);
        sane.processBlock (saneOut, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_TRUE (std::isfinite (hostileOut.getSample (ch, i))) << what << ", sample " << i;
                ASSERT_EQ (hostileOut.getSample (ch, i), saneOut.getSample (ch, i)) << what << ", sample " << i;
            }
    };

    for (int index = 0; index < hostile.getParameters().size(); ++index)
    {
        auto* toHostile = hostile.getParameters()[index];
        auto* toSane = sane.getParameters()[index];
        const auto name = toHostile->getName (64);
        const auto initial = toHostile->getValue();

        for (const auto& value : hostValues)
        {
            const auto what = juce::String (precision) + ": " + name + " sent " + juce::String (value.sent);
            const auto before = toHostile->getValue();

            toHostile->setValueNotifyingHost (value.sent);
            if (value.actsAs.has_value())
                toSane->setValueNotifyingHost (*value.actsAs);

            testsupport::runDeferredWork (hostile);
            testsupport::runDeferredWork (sane);

            ASSERT_EQ (toHostile->getValue(), value.actsAs.has_value() ? toSane->getValue() : before) << what;
            playBlock (what);
        }

        toHostile->setValueNotifyingHost (initial);
        toSane->setValueNotifyingHost (initial);
        testsupport::runDeferredWork (hostile);
        testsupport::runDeferredWork (sane);
        playBlock (juce::String (precision) + ": " + name + " back");
    }

    const auto saved = testsupport::savedState (hostile);
    EXPECT_EQ (saved, testsupport::savedState (sane)) << precision;

    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    int values = 0;
    for (auto* element : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ++values;
        EXPECT_TRUE (std::isfinite (element->getDoubleAttribute ("value", notANumber))) << element->toString();
    }
    EXPECT_EQ (values, klv2850::numParameters);
}
} // namespace

// Hosts and controllers send NaN, infinities and values outside 0..1. While audio plays, in either precision,
// every parameter ignores a non-finite value (it keeps its last value) and takes any other value
// as the end of the range it lies beyond: an instance sent such values renders exactly what an instance sent
// their sane counterparts renders, its output stays finite, and it saves the same state, finite throughout.
TEST (HostParameterValues, NonFiniteValuesAreIgnoredAndOthersClampedWhileAudioPlays)
{
    checkInLockstep<float> ("float");
    checkInLockstep<double> ("double");
}
