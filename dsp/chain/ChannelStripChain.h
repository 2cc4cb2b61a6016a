#pragma once

#include "dsp/chain/ChainLatency.h"
#include "dsp/chain/ChainParameterReads.h"
#include "dsp/chain/DcBlocker.h"
#include "dsp/chain/DryToChainCrossfade.h"
#include "dsp/chain/FractionalDelay.h"
#include "dsp/chain/LatencyDelay.h"
#include "dsp/chain/LecfFilter.h"
#include "dsp/chain/PolarityFlip.h"
#include "dsp/chain/StageContext.h"
#include "dsp/chain/StereoOversampler.h"
#include "dsp/eq/EQEngine.h"
#include "dsp/meters/AnalyserRing.h"
#include "dsp/meters/AutoTrim.h"
#include "dsp/meters/LevelMeterState.h"
#include "dsp/neural/NeuralEngines.h"
#include "dsp/preamp/ClipperCurve.h"
#include "dsp/preamp/ClipperModel.h"
#include "dsp/preamp/WaveshaperLut.h"
#include "dsp/resampler/RationalResampler.h"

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

    /** The chain for at most preparedBlockSize samples. */
    void processChunk (juce::AudioBuffer<float>& chunk) noexcept;
    /** Latches the structural parameters and retunes engines, ramps, oversamplers and resamplers. */
    void applyStructuralParameters() noexcept;
    /** The processed path's latency in host samples for a raw "oversample" value; remembers it as
        reportedLatency. Message thread or prepare. */
    int reportedLatencyFor (float oversampleValue) noexcept;

    /** The newest n analyser samples before / after the first equaliser pass, oldest first. Message thread. */
    void copyPreEqAnalyserSamples (float* destination, int n) const noexcept;
    void copyPostEqAnalyserSamples (float* destination, int n) const noexcept;

    //==============================================================================
    // Processing chain
    EQEngine eqEngine;

    double preparedSampleRate = 48000.0;
    int preparedBlockSize = 512;
    bool resamplingActive = false;
    int hostRateMultiple = 1;
    double internalSampleRate = 48000.0;
    int internalBlockSize = 0;
    int reportedLatency = 0;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler2x, oversampler4x;
    /** Run stereo blocks in place of oversampler2x and oversampler4x while they compute the same. */
    StereoOversampler stereoOversampler2x, stereoOversampler4x;
    int oversamplingChoice = 0;

    RationalResampler resamplerUp, resamplerDown;
    juce::AudioBuffer<float> resampledBuffer;

    /** [model 0 mic low impedance, 1 mic high impedance, 2 line][left, right]; empty = no engine. */
    NeuralEngineSlots neuralEngines;
    std::array<std::vector<float>, 2> neuralInput;
    std::array<std::vector<float>, 6> neuralScratch;
    std::vector<double> driveAmount, spreadAmount, morphAmount;
    std::array<LecfFilter, 2> lecfFilters;

    juce::AudioBuffer<float> doubleScratch;

    int activePreampMode = 0;
    int activeInput = 0;
    bool activeMicImpedanceHigh = false;
    bool morphEnabled = false;
    bool midSideEnabled = false;

    int fadeState = 0;     ///< 0 idle, 1 fading out, 2 fading in
    double fadeGain = 1.0; ///< the fade's progress, 0 (silent) to 1; the gain heard is smoothFade (fadeGain)
    double fadeStep = 1.0 / 720.0;
    /** A reconfiguration waits for the next silent point. Any thread sets it; the audio thread takes it. */
    std::atomic<bool> resetRequested { false };

    /** Static preamplifier tables [model][left, right], shared read-only with the process's other instances;
        a table whose document failed to load is empty. Never null once the processor has set it. */
    std::shared_ptr<const WaveshaperLutSet> waveshaperLuts;
    /** The clipper's constants (the built-in ones where the clipper document failed to load) and its mode. */
    ClipperModel clipperModel;
    /** The clipper's curve for the present constants. */
    ClipperCurveCache clipperCurves;

    bool neuralStageActive = false;
    bool morphWasActive = false;
    /** The right-side engines ran in the previous neural block (they only run while spread is on). */
    bool spreadEnginesWereActive = false;

    std::atomic<float> cpuLoad { 0.0f };
    std::atomic<float> clipperDriveGainTarget { 1.0f };
    juce::SmoothedValue<float> clipperDriveGain, driveMuteGain, spreadMuteGain;
    juce::SmoothedValue<double> morphPosition;
    juce::SmoothedValue<float> inputGain, outputGain, unityCompGain;
    std::atomic<float> inputGainTarget { 1.0f }, outputGainTarget { 1.0f }, unityGainTarget { 1.0f };
    std::atomic<float> refCalInDb { 0.0f };
    double dcBlockerCoeff = 0.9993;
    std::array<DcBlockerState, 2> dcBlockerState;
    std::array<std::atomic<float>, 2> clipperReduction { 0.0f, 0.0f };

    /** Keeps bypassed and neutral blocks in time with processed ones while latency is reported. */
    LatencyDelay passThroughDelay;
    /** The processed path's latency per oversampling choice at the prepared rate, and the chain's present one. */
    ChainLatencyTable chainLatencies;
    int activeLatency = 0;
    /** Rounds the oversampler's delay up to whole samples where no resampler does. */
    FractionalDelay oversamplerDelayTrim;
    /** The chain's output taking over from the delayed dry signal after blocks that passed through. */
    DryToChainCrossfade dryToChain;
    juce::AudioBuffer<float> dryScratch;
    bool chainResting = false; ///< the last block passed through without running the chain
    bool chainHeard = false;   ///< the chain has run since prepare (chainResting says whether it still does)
    PolarityFlip polarityFlip;
    /** False until the first prepare: blocks before it pass through untouched. */
    bool hasBeenPrepared = false;

    // Meters, analyser and automatic trim
    LevelMeterState inputMeter, outputMeter;
    MeterBallistics meterBallistics;
    std::atomic<bool> analyserEnabled { false };
    std::atomic<int> analyserChannelMode { 2 };
    AnalyserRing preEqAnalyser, postEqAnalyser;

    AutoTrim autoTrim;
    /** The measurement's fields the preamplifier panel reads (state 0 idle, 1 measuring, 2 measured;
        mode 1 input level, 2 output match; samples measured and to measure). */
    std::atomic<int>& autoTrimState = autoTrim.autoTrimState;
    std::atomic<int>& autoTrimMode = autoTrim.autoTrimMode;
    std::atomic<int>& autoTrimCount = autoTrim.autoTrimCount;
    std::atomic<int>& autoTrimTarget = autoTrim.autoTrimTarget;

private:
    /** A chunk's view at the engine rate while the nonlinear stages run, and what brings it back. */
    struct EngineRateBlock
    {
        juce::dsp::AudioBlock<float> internalRate; ///< the chunk, or its resampled copy at the internal rate
        juce::dsp::AudioBlock<float> upsampled;    ///< internalRate after the oversampler (or the same block)
        juce::dsp::Oversampling<float>* oversampler = nullptr;
        StereoOversampler* stereoOversampler = nullptr; ///< runs in place of oversampler where set
        int resampledLength = 0;

        int length() const noexcept { return (int) upsampled.getNumSamples(); }
    };

    // The stages of processChunk, in signal order.
    /** Starts the fade out for a reconfiguration asked for, and retunes at its silent point. */
    void reconfigureAtSilentPoint() noexcept;
    StageContext readStageContext (int numChannels, int numSamples) noexcept;
    void applyInputGain (juce::AudioBuffer<float>& chunk) noexcept;
    void processEqBandsStage (juce::AudioBuffer<float>& chunk, const StageContext& context) noexcept;
    EngineRateBlock raiseToEngineRate (juce::AudioBuffer<float>& chunk) noexcept;
    void lowerToHostRate (EngineRateBlock& engineRate, juce::AudioBuffer<float>& chunk) noexcept;
    void applyUnityCompensation (juce::AudioBuffer<float>& chunk) noexcept;
    void applyOutputGain (juce::AudioBuffer<float>& chunk) noexcept;
    /** The oversampler of the present choice; null without oversampling. */
    juce::dsp::Oversampling<float>* activeOversampler() const noexcept;

    void prepareMeters (double sampleRate);
    void measureReferenceInput (const juce::AudioBuffer<float>& chunk, const StageContext& context) noexcept;
    void updateLevelMeter (LevelMeterState& meter, const float* channel0, const float* channel1, int n) noexcept;
    void pushAnalyserSamples (AnalyserRing& ring, const float* channel0, const float* channel1, int n,
                              int mode) noexcept;
    void accumulateAutoTrimOutput (const float* channel0, const float* channel1, int n) noexcept;

    void applyClipperChoice (int clipperChoice) noexcept;
    void processStaticShaperStage (juce::dsp::AudioBlock<float>& block, int numSamples, const StageContext& context,
                                   int mode) noexcept;
    void processNeuralStage (juce::dsp::AudioBlock<float>& block, int numSamples, const StageContext& context,
                             int mode) noexcept;
    void processClipperStage (juce::dsp::AudioBlock<float>& block, int numSamples,
                              const StageContext& context) noexcept;

    void createNeuralEnginesIfMissing();
    /** Prepares every engine for stage blocks of up to maximumBlock samples at the internal rate. */
    void prepareNeuralEngines (int maximumBlock);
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
    void applyCrossfade (juce::AudioBuffer<float>& chunk) noexcept;
    void applyDcBlocker (juce::AudioBuffer<float>& chunk) noexcept;
    /** The DC blocker runs on a channel unless its equaliser's high-pass does. */
    bool dcBlockerRuns (int channel) const noexcept;

    const ChainParameterReads raw;
    const NeuralModelSource neuralModelSource;
    bool insideDoubleEntry = false;

    JUCE_DECLARE_NON_COPYABLE (ChannelStripChain)
};
} // namespace klv2850
