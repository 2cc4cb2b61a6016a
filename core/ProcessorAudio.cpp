// The host's audio calls, handed to the chain. The processor keeps what the host hears of them (the
// latency) and the replay of its settings through the routing while the chain prepares.
#include "core/ParameterTable.h"
#include "core/VantrelProcessor.h"

namespace klv2850
{
void VantrelProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    chain.prepare (
        sampleRate, maximumExpectedSamplesPerBlock, [this] { replayPreparedParameters(); },
        [this] { reportLatency(); });
}

void VantrelProcessor::replayPreparedParameters()
{
    inPrepare = true;
    for (auto* id : preparedReplayIds)
        if (auto* value = parameters.getRawParameterValue (id))
            parameterChanged (id, value->load());
    inPrepare = false;
}

void VantrelProcessor::reportLatency() { setLatencySamples (chain.reportedLatencyFor (raw.oversample->load())); }

void VantrelProcessor::releaseResources() { chain.release(); }

void VantrelProcessor::reset() { chain.reset(); }

void VantrelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { chain.process (buffer); }

void VantrelProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { chain.process (buffer); }
} // namespace klv2850
