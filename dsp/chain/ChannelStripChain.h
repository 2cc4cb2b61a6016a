#pragma once

#include "dsp/chain/ChainLatency.h"
#include "dsp/chain/ChainParameterReads.h"
#include "dsp/chain/DcBlockerStage.h"
#include "dsp/chain/DryToChainCrossfade.h"
#include "dsp/chain/EngineRateConverter.h"
#include "dsp/chain/FractionalDelay.h"
#include "dsp/chain/LatencyDelay.h"
#include "dsp/chain/PolarityFlip.h"
#include "dsp/chain/SilentPointFade.h"
#include "dsp/chain/StageContext.h"
#include "dsp/eq/EQEngine.h"
#include "dsp/meters/MeterTaps.h"
#include "dsp/neural/NeuralEngines.h"
#include "dsp/preamp/ClipperStage.h"
#include "dsp/preamp/NeuralStage.h"
#include "dsp/preamp/PreampControls.h"
#include "dsp/preamp/StaticShaperStage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace klv2850
{
/** The channel strip's audio path, one per plug-in instance: the stages in signal order (input gain and
    meter, equaliser with the analyser taps, resampler and oversampler around the preamplifier and clipper,
    filters, DC blocker, trims, output meter, polarity), the ramps and crossfades between settings, and the
    pass-through that keeps bypassed blocks in time.

    It reads the controls through ChainParameterReads and the targets below, which the processor's routing
    writes from any thread; the editor reads the meters, analyser rings, gain reduction and CPU load. The
    functions run on the audio thread unless they say otherwise. */
class ChannelStripChain
{
public:
    /** Gives the neural models, read once per process; called from prepare. */
    using NeuralModelSource = const NeuralModelSet& (*) ();

    ChannelStripChain (const ChainParameterReads& reads, NeuralModelSource neuralModels);

    //==============================================================================
    /** Sizes everything for blocks of up to maximumExpectedSamplesPerBlock at sampleRate. Part way through,
        replaySettings hands the processor's settings to the equaliser and the targets (the equaliser takes
        them over at once); reportLatency tells the host the latency once the chain knows it. Message thread,
        while the audio thread is stopped. */
    void prepare (double sampleRate, int maximumExpectedSamplesPerBlock, const std::function<void()>& replaySettings,
                  const std::function<void()>& reportLatency);
    /** Frees what prepare can rebuild: the equaliser's and engines' histories. */
    void release();
    /** Asks for a reconfiguration (and cleared histories) at the next silent point of a crossfade. Any thread. */
    void reset() noexcept { resetRequested.store (true); }

    /** The host's two entries: the chain over a block of any length, in place. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** The processed path's latency in host samples for a raw "oversample" value. Message thread or prepare. */
    int reportedLatencyFor (float oversampleValue) noexcept;

    //==============================================================================
    // What the processor's routing writes from any thread, and the chain takes at its next chunk.
    /** The equaliser: its setters are the routing's, its curve the editor's. */
    EQEngine eqEngine;
    /** A reconfiguration waits for the next silent point. Any thread sets it; the audio thread takes it. */
    std::atomic<bool> resetRequested { false };
    /** Linear gain targets: input (trim and reference calibration), output trim, unity compensation, and the
        clipper's drive. */
    std::atomic<float> inputGainTarget { 1.0f }, outputGainTarget { 1.0f }, unityGainTarget { 1.0f };
    std::atomic<float> clipperDriveGainTarget { 1.0f };
    /** The reference calibration's input offset in dB, added to the input trim while "refCal" is on. */
    std::atomic<float> refCalInDb { 0.0f };

    //==============================================================================
    // What the editor and the processor read, and the tables the processor hands over.
    /** The meters, the analyser's rings and switches, and the automatic trim. */
    MeterTaps& meters() noexcept { return meterTaps; }
    const MeterTaps& meters() const noexcept { return meterTaps; }
    /** The largest gain reduction of each side since the editor last took it. Any thread. */
    std::array<std::atomic<float>, 2>& clipperReduction() noexcept { return clipper.reduction(); }
    /** The share of real time the last blocks took, smoothed. Any thread. */
    std::atomic<float>& cpuLoad() noexcept { return load; }
    /** The host rate prepare last saw. */
    double preparedSampleRate() const noexcept { return hostRate; }

    /** The static preamplifier tables, shared read-only with the process's other instances; never null once
        the processor has set them. The clipper's constants and mode. Message thread, before prepare. */
    std::shared_ptr<const WaveshaperLutSet>& waveshaperLuts() noexcept { return staticShaper.tables(); }
    ClipperModel& clipperModel() noexcept { return clipper.model(); }

    /** The stages and their state, for tests and benchmarks that look inside. */
    NeuralStage& neuralStage() noexcept { return neural; }
    const PreampControls& preampControls() const noexcept { return preamp; }
    EngineRateConverter& engineRate() noexcept { return engineRateConverter; }
    const SilentPointFade& silentPointFade() const noexcept { return fade; }
    /** The processed path's present latency in host samples. */
    int activeLatency() const noexcept { return latency; }

private:
    /** The chain for at most preparedBlockSize samples. */
    void processChunk (juce::AudioBuffer<float>& chunk) noexcept;
    /** Latches the structural parameters and retunes engines, ramps, oversamplers and resamplers. */
    void applyStructuralParameters() noexcept;

    // The stages of processChunk, in signal order.
    /** Starts the fade out for a reconfiguration asked for, and retunes at its silent point. */
    void reconfigureAtSilentPoint() noexcept;
    /** Only a reset asked for, a held equaliser change or a fade under way can lead to a silent point: most chunks
        find none, and a plain read of each costs less than the call and the flag's locked exchange. */
    bool silentPointMayBeDue() const noexcept
    {
        return resetRequested.load (std::memory_order_relaxed) || eqEngine.isHoldingStructuralChange()
               || fade.state() != SilentPointFade::idle;
    }
    StageContext readStageContext (int numChannels, int numSamples) noexcept;
    void applyInputGain (juce::AudioBuffer<float>& chunk) noexcept
    {
        applyRampedGain (inputGain, inputGainTarget.load(), chunk);
    }
    void processEqBands (juce::AudioBuffer<float>& chunk, const StageContext& context) noexcept;
    void applyUnityCompensation (juce::AudioBuffer<float>& chunk) noexcept
    {
        applyRampedGain (unityCompGain, unityGainTarget.load(), chunk);
    }
    void applyOutputGain (juce::AudioBuffer<float>& chunk) noexcept
    {
        applyRampedGain (outputGain, outputGainTarget.load(), chunk);
    }
    /** Ramps toward the target over the chunk. A ramp resting at unity with a unity target leaves the chunk as it
        is, so that case costs a comparison where the stage stands instead of a call and a pass. */
    static void applyRampedGain (juce::SmoothedValue<float>& ramp, float target,
                                 juce::AudioBuffer<float>& chunk) noexcept
    {
        if (target != 1.0f || ramp.isSmoothing() || ramp.getCurrentValue() != 1.0f)
            rampGain (ramp, target, chunk);
    }
    static void rampGain (juce::SmoothedValue<float>& ramp, float target, juce::AudioBuffer<float>& chunk) noexcept;
    void applyDcBlocker (juce::AudioBuffer<float>& chunk) noexcept;
    /** The DC blocker runs on a channel unless its equaliser's high-pass does. */
    std::array<bool, 2> dcBlockerRuns() const noexcept;

    void prepareGains();
    bool isNeutralDoubleBlock() const noexcept;
    void processChunks (juce::AudioBuffer<float>& buffer) noexcept;
    void processChunksWithDryPath (juce::AudioBuffer<float>& buffer) noexcept;
    void restartChainFromPassThrough() noexcept;
    /** The chain's output made up some of the last block: engaging bypass then crossfades out of it. */
    bool isChainHeard() const noexcept;
    template <typename Sample>
    void passThroughUntouched (Sample* const* channels, int numChannels, int numSamples) noexcept;
    /** Points the dry/chain crossfade at the dry signal while bypassed, else back at the chain. */
    void headForDryOrChain (bool bypassed) noexcept;
    /** After a block that ran the chain; ends a finished crossfade to the dry signal. */
    void noteChainHeard() noexcept;
    bool chainGainsAtRest() const noexcept;

    const ChainParameterReads raw;
    const NeuralModelSource neuralModelSource;

    double hostRate = 48000.0;
    int preparedBlockSize = 512;
    /** False until the first prepare: blocks before it pass through untouched. */
    bool hasBeenPrepared = false;
    bool insideDoubleEntry = false;
    bool midSideEnabled = false;
    std::atomic<float> load { 0.0f };

    // The stages, in signal order.
    MeterTaps meterTaps;
    juce::SmoothedValue<float> inputGain;
    EngineRateConverter engineRateConverter;
    PreampControls preamp;
    StaticShaperStage staticShaper;
    NeuralStage neural;
    ClipperStage clipper;
    DcBlockerStage dcBlocker;
    /** Rounds the oversampler's delay up to whole samples where no resampler does. */
    FractionalDelay oversamplerDelayTrim;
    juce::SmoothedValue<float> unityCompGain, outputGain;
    PolarityFlip polarityFlip;
    SilentPointFade fade;

    /** The processed path's latency per oversampling choice at the prepared rate, and the present one. */
    ChainLatencyTable chainLatencies;
    int latency = 0;
    /** Keeps bypassed and neutral blocks in time with processed ones while latency is reported. */
    LatencyDelay passThroughDelay;
    /** The chain's output taking over from the delayed dry signal after blocks that passed through. */
    DryToChainCrossfade dryToChain;
    juce::AudioBuffer<float> dryScratch, doubleScratch;
    bool chainResting = false; ///< the last block passed through without running the chain
    bool chainHeard = false;   ///< the chain has run since prepare (chainResting says whether it still does)

    JUCE_DECLARE_NON_COPYABLE (ChannelStripChain)
};
} // namespace klv2850
