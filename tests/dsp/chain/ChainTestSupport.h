#pragma once

#include "core/VantrelProcessor.h"
#include "support/ParameterSetters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace chaintest
{
using testsupport::setRaw;

/** Everything that shapes the sound switched off: trims at 0 dB, clipper OFF, equaliser out. */
inline void makeNeutral (klv2850::VantrelProcessor& p)
{
    setRaw (p, "clipper", 0.0f);
    setRaw (p, "eqOn", 0.0f);
    setRaw (p, "eqOnB", 0.0f);
}

/** Runs a whole signal through the processor in blocks of the given size. */
template <typename Sample>
void processInBlocks (klv2850::VantrelProcessor& p, juce::AudioBuffer<Sample>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const int length = std::min (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<Sample> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
        p.processBlock (view, midi);
    }
}
} // namespace chaintest
