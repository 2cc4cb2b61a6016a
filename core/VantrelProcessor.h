#pragma once

#include "core/MessageLoopHold.h"
#include "core/ModelDocumentSource.h"
#include "core/parameters/MuteFlags.h"
#include "core/parameters/RawParameters.h"
#include "core/presets/PresetSavePrompts.h"
#include "core/state/AbSlot.h"
#include "core/state/UiSettings.h"
#include "core/update/UpdateCheck.h"
#include "dsp/chain/ChannelStripChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>

namespace klv2850
{
struct ParameterRow;

/** Parameters whose values survive presets and A/B switches, the User Default, and Factory Default. */
const std::vector<juce::String>& presetKeptParameterIds();
const std::vector<juce::String>& userDefaultKeptParameterIds();
const std::vector<juce::String>& factoryResetKeptParameterIds();

/** The plug-in's audio processor: one per instance, created by the host through createPluginFilter. The host
    may create and destroy it on any of its threads (see MessageLoopHold). */
class VantrelProcessor final : private MessageLoopHold,
                               public juce::AudioProcessor,
                               public juce::AudioProcessorValueTreeState::Listener,
                               public juce::AsyncUpdater
{
public:
    VantrelProcessor();
    ~VantrelProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** The one program's name: hosts list it, and a program without a name fails VST3 validation. */
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Parameter tree listener: any thread that changes a listened parameter. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** Deferred parameter work: message thread. */
    void handleAsyncUpdate() override;

    /** Starts this process's one update check when a day has passed since the last attempt. Message
        thread, from the message posted at construction. */
    void startUpdateCheck();

    //==============================================================================
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState parameters;

    std::atomic<bool> impMorphVariable { false };
    MuteFlags muteFlags;
    std::function<void()> onDeferredChangesApplied;
    std::atomic<int> stateGeneration { 0 };

    std::atomic<int> pendingUpdates { 0 };
    std::atomic<bool> inPrepare { false };
    /** Set while prepare rebuilds the chain under the callback lock: latency reports wait until it is done. */
    std::atomic<bool> latencyReportsHeld { false };

    /** The slots' snapshots change only under the state lock; their preset ids and names through
        getAbSlotPreset and setCurrentPreset (or under the state lock). */
    std::array<AbSlot, 2> abSlots;
    std::atomic<bool> activeAbSlot { false }; ///< false = A, true = B
    std::atomic<bool> abSwitchInProgress { false };
    std::atomic<int> currentPresetId { 1 };
    bool presetListDirty = false;

    /** The preset a slot came from, as the preset box shows it. Any thread, also inside a parameter's
        change notification. */
    AbSlotPreset getAbSlotPreset (int slot) const;
    /** The preset box's choice: the current preset id, and the active slot's id and (when name is not
        empty) its name. Any thread. */
    void setCurrentPreset (int id, const juce::String& name);

    UiSettings uiSettings;

    bool updateAvailable = false;
    juce::String latestVersion, updateUrl;

    /** Shared with posted callbacks and workers; false once this processor is being destroyed. */
    const std::shared_ptr<std::atomic<bool>> aliveFlag = std::make_shared<std::atomic<bool>> (true);

    //==============================================================================
    // The audio path
    /** What the chain reads of the parameters and mute switches, looked up once. */
    const ChainParameterReads raw { lookUpChainParameterReads (parameters, muteFlags, impMorphVariable) };
    /** The audio path and what it holds for the editor: meters, analyser rings, gain reduction, CPU load. */
    ChannelStripChain chain { raw, embeddedNeuralModels };

    //==============================================================================
    // Parameter routing
    /** A parameter's current raw value (0 for an unknown ID). */
    float rawValue (const char* id) const;
    /** Carries out the work a change of a parameter sets off (its row's ChangeWork). Any thread. */
    void routeChange (const ParameterRow& row, float newValue);
    /** Designs the equaliser sections whose Pending bits are set. */
    void designBands (int pendingBits);
    /** Records deferred work and returns true off the message thread (outside prepare); false means
        the caller does the work at once. */
    bool deferToMessageThread (int mask);
    /** Designs one equaliser section (0 HPF, 1 LPF, 2 LF, 3 LMF, 4 HMF, 5 HF) for both channels. */
    void updateEqBand (int band);
    void updateAllEqBands();
    /** Re-applies a parameter's current value, e.g. after a mute flag changed. */
    void resendParameter (const juce::String& parameterID);
    /** Recomputes inputGainTarget from "inputTrim", "refCal" and refCalInDb. */
    void updateInputGain() noexcept;

    //==============================================================================
    // Presets and A/B comparison (message thread)
    void loadUserDefaultPreset();
    bool saveUserDefaultPreset (bool showAlert);
    /** Applies a preset file, keeping the parameters that presets never change. False when the file
        is not a preset. */
    bool applyPresetXml (const juce::File& file, bool isUserDefault);
    /** Resets to defaults (keeping the sound-independent parameters), then applies the pairs. */
    void applyParameterPreset (const std::vector<std::pair<juce::String, float>>& pairs);
    void chooseAndLoadPreset();
    void chooseAndSavePreset();
    bool writePresetFile (const juce::XmlElement& xml, const juce::File& file, bool japanese, bool showAlert);
    /** The save dialog's completion: writes under the sanitised chosen name, asking first when that
        replaces a file, and marks the list once written. Message thread. */
    void savePresetToChosenFile (std::shared_ptr<const juce::XmlElement> xml, const juce::File& chosen, bool japanese,
                                 const PresetSavePrompts& prompts = PresetSavePrompts::alerts());
    /** How the save dialog speaks to the user right now: through the open editor's alerts when it set
        editorSavePrompts, else the framework's own alerts. Message thread. */
    PresetSavePrompts currentSavePrompts() const;
    /** Set by an open editor (and cleared when it closes): its alerts draw in the editor's look and fonts, which
        have the Japanese texts' characters. Message thread. */
    PresetSavePrompts editorSavePrompts;
    void replaceStateKeeping (const juce::ValueTree& snapshot);
    void switchAbSlot (bool toB);
    void copyAbSlotAToB();
    void copyAbSlotBToA();

    //==============================================================================
    // Automatic trim and analyser copies
    /** "Auto Input": measures the raw input for three seconds, then sets the input trim (or the reference
        calibration while "refCal" is on) and goes on to match the output. Message thread; ignored unless idle. */
    void startAutoInputTrim();
    /** "Auto Output": measures input against output for three seconds, then sets the output trim. Message
        thread; ignored unless idle. */
    void startAutoOutputTrim();
    /** Abandons a measurement in progress or waiting. Any thread. */
    void cancelAutoTrim();
    /** Ends a completed measurement and posts its result to the message thread. Message thread. */
    void finishAutoTrim();
    /** Applies an "Auto Input" result in dB and starts the output match. Message thread. */
    void applyAutoInputTrimResult (float trimDb);
    /** Applies an "Auto Output" result in dB to "outputTrim". Message thread. */
    void applyAutoOutputTrimResult (float trimDb);

    /** Reports the processed path's latency for the present "oversample" value. Message thread or prepare (once
        the chain is rebuilt; nothing while it is). */
    void reportLatency();

private:
    void updateClipperDriveGain (float driveDb) noexcept;
    void applyChannelEnables();
    void applyAnalogExpansion();
    /** Voicing and digital options from their parameters (no redesign). */
    void applyEqOptions();
    void followUnityToClip();
    void copyAbSlot (bool fromB);
    /** What a slot keeps of a parameter tree: the values of this instance's parameters, nothing else. */
    juce::ValueTree slotSnapshotOf (const juce::ValueTree& tree) const;
    /** Carries out an A/B switch the "Preset A/B" parameter asks for and the slots do not show yet.
        Under the state lock. */
    void followPresetAbParameter();
    /** Stores the active slot's values and puts the other slot's back, leaving "Preset A/B" as it stands; false
        when the slot is already active or a switch is in progress. Under the state lock. */
    bool exchangeAbSlots (bool toB);
    using KeptValues = std::vector<std::pair<juce::RangedAudioParameter*, float>>;
    KeptValues recordParameters (const std::vector<juce::String>& idsToKeep) const;
    /** Replaces the parameter tree with the PARAM children of a stored tree, the kept parameters keeping
        their values, without running the routing's follow-ups in between. False when it holds none. */
    bool applyParameterTree (const juce::ValueTree& stored, const KeptValues& kept);
    /** Hands the chain the settings prepare replays through the routing, in order. */
    void replayPreparedParameters();

    /** Whole-state work runs under this lock, one piece at a time and in the order it asks for it: restores,
        saves, presets, Factory Default, A/B switches and copies, and the deferred parameter work. It is taken
        before the parameter tree's own lock and the parameters' listener locks, so it is never taken inside a
        parameter's change notification (an A/B switch asked for there runs from the deferred update), and
        never on the audio thread. Recursive: a host may save from inside a notification of a restore. */
    juce::CriticalSection stateLock;
    /** Guards the slots' preset ids and names; nothing else is taken while it is held. */
    juce::CriticalSection slotPresetLock;
    /** Set while a whole state is being applied: the unity-to-clip follow-up stays out of it. */
    std::atomic<bool> applyingState { false };
    std::vector<UpdateCheckThread> updateCheckThreads;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelProcessor)
};
} // namespace klv2850
