#pragma once

#include "dsp/eq/BandDesign.h"
#include "dsp/eq/BandRunPlan.h"
#include "dsp/eq/CoefficientGlide.h"
#include "dsp/eq/EqTypes.h"
#include "dsp/eq/SectionRunner.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace klv2850
{
/** Staged coefficients of one channel: the 28 sections in run order (HPF A, HPF B, LF 0..7, LMF 0..4,
    HMF 0..3, HF 0..6, LPF A, LPF B) and the four bands' correction sections (LF, LMF, HMF, HF). */
struct EQCoefficientSet
{
    std::array<SectionCoefficients, 28> sections {};
    std::array<CorrectionCoefficients, 4> corrections {};
};

/** The two-channel console equaliser: four bands (first pass) and a high-pass and low-pass filter (second
    pass) per channel. The setters design into a staged copy under a lock; each pass takes the staged copy
    over at its start only when it gets the lock without waiting, and otherwise keeps its coefficients.
    While audio plays, the sections glide to what they take over (GlideCourse): a section that starts running
    starts as the identity from rest, one that stops glides to the identity first, so that no change of design is
    heard as a step. At a silent point (takeOverAtSilence, prepare) everything lands at once. */
class EQEngine
{
public:
    static constexpr int kNumChannels = 2;
    static constexpr int kNumSections = 28;
    static constexpr int kNumBands = 4;
    /** Each band's sections that always run, its gated sections with its correction section, the HPF, the LPF. */
    static constexpr int kNumGlideGroups = 2 * kNumBands + 2;

    EQEngine();

    EQEngine (const EQEngine&) = delete;
    EQEngine& operator= (const EQEngine&) = delete;

    /** Stores the host rate and channel count (1..2), clears every state and sets the starting coefficients
        (all-passes at 1 kHz in the filters and the bands' first sections, identity elsewhere), live and staged.
        Not concurrently with processing. */
    void prepare (double sampleRate, int maximumBlockSize, int channels);

    /** Clears every live state and the live correction sections; the staged data stays and is taken over
        again by the next pass. Not concurrently with processing. */
    void reset();

    /** Clears every live filter state, keeping the coefficients: the sections start from rest. Audio thread. */
    void clearState() noexcept;

    /** When set, the passes keep back a staged change that switches a channel in or out, or that changes the
        voicing a running channel was designed in, until takeOverAtSilence: the chain sets it so that such a
        change is first heard at the silent point of its crossfade. Not concurrently with processing. */
    void setHoldStructuralChanges (bool shouldHold) noexcept { holdStructuralChanges = shouldHold; }

    /** True after a pass kept back a structural change that is still waiting. Audio thread. */
    bool isHoldingStructuralChange() const noexcept { return structuralChangeHeld; }

    /** Takes over everything staged, structural or not, at once, ending any glide; false (taking nothing) while
        a setter is writing. Audio thread, at a point where the output is silent; or while nothing is processed. */
    bool takeOverAtSilence() noexcept;

    /** Holds the engine's lock over a group of setter calls, so that the audio thread takes all of them
        over together or none. Message thread. */
    class ChangeScope
    {
    public:
        explicit ChangeScope (EQEngine& engine)
            : scopedLock (engine.lock)
        {
        }

    private:
        const juce::ScopedLock scopedLock;
        JUCE_DECLARE_NON_COPYABLE (ChangeScope)
    };

    /** First pass: the four bands, in place. Audio thread. */
    void processBands (juce::AudioBuffer<float>& buffer) noexcept;

    /** Second pass: HPF and LPF, in place. Audio thread. */
    void processFilters (juce::AudioBuffer<float>& buffer) noexcept;

    /** EQ in or out for a channel (below 0: both; above 1: channel 1). Message thread. */
    void setChannelEnabled (bool enabled, int channel);

    /** Analog-expansion amount 0..1; takes effect with the next band or filter setter. Message thread. */
    void setAnalogExpansion (float amount);

    /** Digital frequency, Q and gain options and the voicing (0 Pink, 1 Brown, 2 Orange, 3 Black); they take
        effect with the next band or filter setter, which must be called on the same thread. */
    void setDigitalF (bool enabled) noexcept { digitalF = enabled; }
    void setDigitalQ (bool enabled) noexcept { digitalQ = enabled; }
    void setDigitalG (bool enabled) noexcept { digitalG = enabled; }
    void setEqVersion (int version) noexcept { eqVersion = juce::jlimit (0, kVoicingCount - 1, version); }

    /** High-pass corner in Hz (0 = off) for channel 0, 1 or -1 (both). Message thread. */
    void setHpf (float frequency, int channel);

    /** Low-pass corner in Hz (off unless strictly between 100 and 24000). Message thread. */
    void setLpf (float frequency, int channel);

    /** Shelf or bell bands: frequency in Hz, gain in dB. Message thread. */
    void setLfBand (float frequency, float gainDb, bool bell, int channel);
    void setHfBand (float frequency, float gainDb, bool bell, int channel);

    /** Mid bands: frequency in Hz, gain in dB, Q. Message thread. */
    void setLmfBand (float frequency, float gainDb, float q, int channel);
    void setHmfBand (float frequency, float gainDb, float q, int channel);

    /** Magnitude in dB of a channel's whole equaliser (0 dB while its EQ is out) at count frequencies in Hz,
        from the staged coefficients. Message thread. */
    void getResponseDb (float* outputDb, const float* frequencies, int count, int channel) const;

    /** Magnitude in dB of a channel's HPF and LPF alone (0 dB while its EQ is out or neither runs). */
    void getFilterResponseDb (float* outputDb, const float* frequencies, int count, int channel) const;

    /** Live flags of a channel: its EQ is in; its HPF runs. Audio thread. */
    bool isEqIn (int channel) const noexcept { return eqIn[(size_t) juce::jlimit (0, 1, channel)]; }
    bool isHpfActive (int channel) const noexcept { return hpfActive[(size_t) juce::jlimit (0, 1, channel)]; }

    /** The channel's HPF runs: it is active, or it is still gliding in or out. Audio thread. */
    bool isHpfRunning (int channel) const noexcept
    {
        const auto c = (size_t) juce::jlimit (0, 1, channel);
        return hpfActive[c] || filterGliding[c][0];
    }

private:
    friend struct EQEngineTestAccess;
    struct Snapshot;

    /** blockSamples: the length of the block about to be processed, which a glide may span. */
    void applyPendingCoefficients (int blockSamples) noexcept;
    /** glide false: everything lands at once (blockSamples unused). */
    void takeOverStaged (bool glide, int blockSamples) noexcept;
    void glideBandSections (int blockSamples) noexcept;
    void glideFilterSections (int blockSamples) noexcept;
    /** Per channel and glide group: a glide came to its end in the pass. */
    using GlideLandings = std::array<std::array<bool, kNumGlideGroups>, kNumChannels>;
    /** Lands the glides of a pass's sections (bands or filters) that did not run in it (they are not heard), and
        looks again at the groups where a glide came to its end. */
    void landUnheardGlides (bool bands, GlideLandings& landed) noexcept;
    /** Writes bandPlan for a block of channelsInBlock channels from which channels and bands run (the restarts
        done), while no band section glides. */
    void planBandRun (const bool (&channelRuns)[kNumChannels], const bool (&bandRuns)[kNumBands],
                      int channelsInBlock) noexcept;
    /** The cascades hand the states they hold back to the sections. */
    void handBackCascadeStates() noexcept;
    /** Writes filterCascade for the filters that run in both channels (runs[filter][channel]); false where it
        cannot run them. */
    bool planFilterCascade (const bool (&runs)[2][kNumChannels]) noexcept;
    /** The passes where no plan or cascade holds, kept out of line: the passes that follow one pay for none of
        their set-up. */
    void processBandsWithoutPlan (juce::AudioBuffer<float>& buffer, int channelsInBlock) noexcept;
    void processFiltersWithoutCascade (juce::AudioBuffer<float>& buffer, int channelsInBlock) noexcept;
    /** Runs the first pass as bandPlan says. */
    void runBandPlan (juce::AudioBuffer<float>& buffer) noexcept;
    /** bandPlan's cascade runs the paired lane this block: every section it takes to pass through is clear. */
    bool cascadeHolds() const noexcept;
    void endGlides() noexcept;
    /** Works the glide flags out from every section (after a hand-over), or only from the groups where a glide
        came to its end (after a pass). */
    void refreshGlideFlags() noexcept;
    void refreshGlidingGroups (const GlideLandings& landed) noexcept;
    void deriveGlideFlags() noexcept;
    /** Some section of either pass may be gliding (the flags say so). */
    bool isAnythingGliding() const noexcept;
    /** Some band section or correction section ran in the last pass of the bands. */
    bool anyBandSectionRan() const noexcept;
    /** Some channel's HPF or LPF is on, glides, or ran in the last pass of the filters. */
    bool anyFilterRunsOrRan() const noexcept;
    SectionCoefficients liveTarget (size_t channel, int section) const noexcept;
    CorrectionCoefficients liveCorrectionTarget (size_t channel, size_t band) const noexcept;
    bool stagedChangeIsStructural() const noexcept;
    void setBand (EqBandId band, float frequency, float gainDb, float q, bool bell, int channel);
    void writeStartingCoefficients (EQCoefficientSet& set) const noexcept;
    Snapshot takeSnapshot (int channel) const;
    BandDesignSettings designSettings() const noexcept;

    float sampleRate = 48000.0f;
    int numChannels = 2;

    // Live data: touched by the audio thread alone (and by prepare and reset).
    std::array<bool, kNumChannels> eqIn { true, true };
    std::array<bool, kNumChannels> hpfActive { false, false };
    std::array<bool, kNumChannels> lpfActive { false, false };
    std::array<bool, kNumBands> bandActive {};
    std::array<EQChannelFilters, kNumChannels> channelFilters {};
    /** Voicing each channel's filters (0 HPF, 1 LPF) and bands (2 LF .. 5 HF) were designed in; -1 for the
        starting coefficients. */
    std::array<std::array<int, 6>, kNumChannels> liveVoicing {};
    GlideCourse glideCourse;
    /** Audio has passed since prepare or reset: until then a hand-over lands at once, as at a silent point. */
    bool heardSincePrepare = false;
    /** Which glides run: any band section; a band's gated or correction sections (either channel); a channel's
        HPF (0) and LPF (1). */
    bool bandSectionsGliding = false;
    std::array<bool, kNumBands> bandGliding {};
    std::array<std::array<bool, 2>, kNumChannels> filterGliding {};
    /** The same per group of sections a channel starts and stops together (see kNumGlideGroups): a glide only
        starts at a hand-over, which looks at every group, so after a pass only the groups where a glide came to
        its end need a look. */
    std::array<std::array<bool, kNumGlideGroups>, kNumChannels> groupGliding {};
    bool holdStructuralChanges = false;
    bool structuralChangeHeld = false;
    /** Dropped wherever the glide flags are worked out again or the states are cleared. Its cascade holds the
        states of the sections it runs from its first run on: whatever else reads or writes those states has it hand
        them back first. */
    BandRunPlan bandPlan;
    /** The second pass found nothing to run, restart or land; dropped with bandPlan. */
    bool filtersAtRest = false;
    /** The second pass while no filter glides and both channels of a stereo block run the same filters: it holds
        the filters' states as bandPlan's cascade does its sections', and is dropped with it. */
    PairedCascade filterCascade;
    bool filterCascadeValid = false;

    // Design settings: stored by the thread that calls the setters.
    float analogAmount = 0.0f;
    bool digitalF = false, digitalQ = false, digitalG = false;
    int eqVersion = kPink;

    // Staged data, guarded by lock.
    std::array<EQCoefficientSet, kNumChannels> staged {};
    std::array<bool, kNumChannels> stagedHpfActive { false, false };
    std::array<bool, kNumChannels> stagedLpfActive { false, false };
    std::array<std::array<bool, kNumBands>, kNumChannels> stagedBandActivity {};
    std::array<bool, kNumChannels> stagedEqIn { true, true };
    std::array<std::array<int, 6>, kNumChannels> stagedVoicing {};
    std::atomic<bool> coefficientsPending { false };
    juce::CriticalSection lock;
};
} // namespace klv2850
