// The host's audio calls, handed to the chain. The processor keeps what the host hears of them (the
// latency) and the replay of its settings through the routing while the chain prepares.
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterTable.h"

namespace klv2850
{
// Prepare and release rebuild and clear what a block uses (the engines' history block and workspace, the
// oversamplers), so they do so under the callback lock, which the framework's client holds around every block:
// a host that deactivates and reactivates an instance on one thread while another still runs its blocks
// (which the VST3 rules forbid, but nothing enforces) then waits for the block instead of corrupting the heap.
// The host hears of the latency after the lock is let go: it may answer on a thread that waits for the
// process thread.
void VantrelProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    {
        const juce::ScopedLock audio (getCallbackLock());
        struct HoldLatencyReports
        {
            explicit HoldLatencyReports (std::atomic<bool>& f)
                : flag (f)
            {
                flag = true;
            }
            ~HoldLatencyReports() { flag = false; }
            std::atomic<bool>& flag;
        } quiet { latencyReportsHeld };
        chain.prepare (
            sampleRate, maximumExpectedSamplesPerBlock, [this] { replayPreparedParameters(); }, [] {});
    }
    reportLatency();
}

void VantrelProcessor::replayPreparedParameters()
{
    inPrepare = true;
    for (auto* id : preparedReplayIds)
        if (auto* value = parameters.getRawParameterValue (id))
            parameterChanged (id, value->load());
    inPrepare = false;
}

void VantrelProcessor::reportLatency()
{
    if (! latencyReportsHeld)
        setLatencySamples (chain.reportedLatencyFor (raw.oversample->load()));
}

void VantrelProcessor::releaseResources()
{
    const juce::ScopedLock audio (getCallbackLock());
    chain.release();
}

void VantrelProcessor::reset() { chain.reset(); }

void VantrelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { chain.process (buffer); }

void VantrelProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { chain.process (buffer); }
} // namespace klv2850
