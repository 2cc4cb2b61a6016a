#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <optional>

namespace klv2850
{
/** Automatic trim measurement: a few seconds of the raw input's level ("Auto Input") or of the weighted
    loudness of the raw input against the output before the output gain ("Auto Output").

    Threads: start, cancel and finish run on the message thread; measureInput and measureOutput on the
    audio thread, each given the state it read once at the start of its chunk. The state moves 0 -> 1 by
    start, 1 -> 2 by the audio thread (compare-exchange, so a cancel is never overwritten), back to 0 by
    cancel or finish. The sums are written only by the audio thread while measuring and read by finish
    only after the audio thread has published state 2. */
class AutoTrim
{
public:
    enum State
    {
        idle = 0,
        measuring = 1,
        measured = 2
    };

    enum Mode
    {
        noMode = 0,
        inputLevel = 1,
        outputMatch = 2
    };

    struct Result
    {
        Mode mode = noMode; ///< noMode: nothing to apply
        float trimDb = 0.0f;
    };

    static constexpr double measurementSeconds = 3.0;
    static constexpr float maxTrimDb = 36.0f;
    /** "Auto Input" aims the louder channel's sine-referenced RMS here. */
    static constexpr double inputTargetDb = -18.0;
    /** Below this input level (the meters' floor) an input measurement is cancelled, not applied. */
    static constexpr double quietestInputDb = -80.0;

    AutoTrim();

    /** Builds the weighting filters for the host rate and clears their state. Not for the audio thread. */
    void prepare (double hostSampleRate);

    /** Starts a measurement of the given mode; returns false (and changes nothing) unless idle. Message thread. */
    bool start (Mode mode) noexcept;

    /** Abandons any measurement. Any thread. */
    void cancel() noexcept;

    /** Input side, on the raw chunk before any gain (right = left for mono). Audio thread. */
    void measureInput (const float* left, const float* right, int n, int stateAtChunkStart) noexcept;

    /** Output side, after unity-gain compensation and before the output gain; advances the count and
        publishes "measured" when the target is reached. Audio thread. */
    void measureOutput (const float* left, const float* right, int n, int stateAtChunkStart) noexcept;

    /** Turns a finished measurement into the trim to apply and returns to idle. A measurement that has not
        finished yields nothing. Message thread. */
    Result finish() noexcept;

    /** Trim that brings a mean square (of the raw input) to the input target, or nothing below the floor. */
    static std::optional<float> inputTrimForMeanSquare (double meanSquare) noexcept;

    /** Trim that matches the output's weighted power to the input's, or nothing when either is silent. */
    static std::optional<float> outputTrimForPowers (double inputPower, double outputPower) noexcept;

    int getState() const noexcept { return autoTrimState.load (std::memory_order_acquire); }

    std::atomic<int> autoTrimState { idle };
    std::atomic<int> autoTrimMode { noMode };
    std::atomic<bool> autoTrimStartPending { false };
    std::atomic<int> autoTrimCount { 0 };
    std::atomic<int> autoTrimTarget { 0 };

    double inputPowerLeft = 0.0, inputPowerRight = 0.0;
    double inputWeightedLeft = 0.0, inputWeightedRight = 0.0;
    double outputWeightedLeft = 0.0, outputWeightedRight = 0.0;

private:
    /** A high shelf (+4 dB at 1.5 kHz) followed by a 60 Hz high-pass. */
    struct WeightingFilter
    {
        juce::dsp::IIR::Filter<double> shelf, highPass;

        double process (double x) noexcept { return highPass.processSample (shelf.processSample (x)); }
        void reset() noexcept
        {
            shelf.reset();
            highPass.reset();
        }
    };

    void restartSums() noexcept;

    double sampleRate = 48000.0;
    // input left, input right, output left, output right
    std::array<WeightingFilter, 4> weighting;
};
} // namespace klv2850
