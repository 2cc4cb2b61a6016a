#pragma once

#include "core/AbSlot.h"
#include "core/MuteFlags.h"
#include "core/UiSettings.h"
#include "core/UpdateCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>

namespace klv2850
{
/** The plug-in's audio processor: one per instance, created by the host through createPluginFilter. */
class VantrelProcessor final : public juce::AudioProcessor,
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
    const juce::String getProgramName (int) override { return {}; }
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
    std::atomic<bool> resetRequested { false };
    bool inPrepare = false;

    std::array<AbSlot, 2> abSlots;
    bool activeAbSlot = false; ///< false = A, true = B
    bool abSwitchInProgress = false;
    int currentPresetId = 1;
    bool presetListDirty = false;

    UiSettings uiSettings;

    bool updateAvailable = false;
    juce::String latestVersion, updateUrl;

    /** Shared with posted callbacks and workers; false once this processor is being destroyed. */
    const std::shared_ptr<std::atomic<bool>> aliveFlag = std::make_shared<std::atomic<bool>> (true);

    /** The 53 parameters whose changes this processor routes, in registration order. */
    static const std::array<const char*, 53> listenedParameterIds;

private:
    std::vector<UpdateCheckThread> updateCheckThreads;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelProcessor)
};
} // namespace klv2850
