#include "core/VantrelProcessor.h"
#include "dsp/neural/CpuFeatures.h"

#include "core/ModelDocumentSource.h"
#include "core/parameters/ParameterIds.h"
#include "core/parameters/ParameterLayout.h"
#include "core/parameters/ParameterTable.h"

namespace klv2850
{
namespace ids = ParameterIds;

VantrelProcessor::VantrelProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, &undoManager, "Parameters", createParameterLayout())
{
    detectCpuFeatures(); // the first call in the process reads the processor's features

    juce::MessageManager::callAsync (
        [this, alive = aliveFlag]
        {
            if (alive->load())
                startUpdateCheck();
        });

    // Read once per process; this instance shares the tables and copies the clipper's constants.
    const auto preampModels = embeddedPreampModels();
    chain.waveshaperLuts() = std::shared_ptr<const WaveshaperLutSet> (preampModels, &preampModels->waveshaperLuts);
    chain.clipperModel() = preampModels->clipper;

    // The parameter tree passes a parameter's first notification on to its listeners even when the value has not
    // changed, and a host's non-finite value, which the parameter ignores, still notifies (the framework sends
    // the value on as it came): it must not reach the routing, where a structural parameter would fade the audio
    // out and in. Every parameter announces its starting value once, before anything listens.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    for (auto* id : routedParameterIds)
        parameters.addParameterListener (id, this);

    loadUserDefaultPreset();
    adoptLastUiSettings (uiSettings);
}

VantrelProcessor::~VantrelProcessor()
{
    // Deferred parameter work, the update check's start and result and automatic-trim results may be running
    // on the message thread right now when the host destroys the instance on a thread of its own: none of it
    // runs again until the instance is gone, and whatever comes later finds it cancelled or the instance gone.
    holdMessageLoop();
    cancelPendingUpdate();
    aliveFlag->store (false);

    for (auto& thread : updateCheckThreads)
        if (thread.joinable())
            thread.join();

    for (auto* id : routedParameterIds)
        parameters.removeParameterListener (id, this);
}

const juce::String VantrelProcessor::getName() const { return "KLV-2850 Vantrel"; }

bool VantrelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorParameter* VantrelProcessor::getBypassParameter() const
{
    return parameters.getParameter (ids::bypass);
}

} // namespace klv2850

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new klv2850::VantrelProcessor(); }
