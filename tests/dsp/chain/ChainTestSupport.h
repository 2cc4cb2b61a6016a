#pragma once

#include "core/VantrelProcessor.h"
#include "tests/support/ParameterSetters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace chaintest
{
using testsupport::setRaw;

/** A parameter and the raw value it is set to. */
struct Setting
{
    const char* id;
    float value;
};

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
/** Runs a float signal through the processor in float or double precision, block by block, calling
    beforeBlock (block index) ahead of each block; the signal is replaced by the output. */
template <typename BeforeBlock>
void renderInPrecision (klv2850::VantrelProcessor& p, juce::AudioBuffer<float>& signal, int blockSize,
                        bool doublePrecision, BeforeBlock&& beforeBlock)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<double> wide (signal.getNumChannels(), blockSize);

    for (int start = 0, block = 0; start < signal.getNumSamples(); start += blockSize, ++block)
    {
        beforeBlock (block);
        const int length = std::min (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);

        if (! doublePrecision)
        {
            p.processBlock (view, midi);
            continue;
        }

        juce::AudioBuffer<double> wideView (wide.getArrayOfWritePointers(), wide.getNumChannels(), length);
        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
            for (int i = 0; i < length; ++i)
                wideView.setSample (ch, i, view.getSample (ch, i));

        p.processBlock (wideView, midi);

        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
            for (int i = 0; i < length; ++i)
                view.setSample (ch, i, (float) wideView.getSample (ch, i));
    }
}
} // namespace chaintest
