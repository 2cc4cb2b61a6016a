/*
 * Defines the helpers that the commands share and the info command. fail prints to stderr and
 * gives the exit code. describeParameters and describeInstance turn an instance into JSON.
 * applyStateAndSettings applies a state file first and then the --set options. runInfo loads the
 * bundle, applies those options and prints one JSON report of the factory, the instance, its
 * program lists, the layouts it accepts and its parameters.
 */
#include "host/commands/Commands.h"
#include "host/plugin/FactoryInfo.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/ProgramLists.h"
#include "host/state/StateFile.h"

#include <iostream>

namespace vantrelhost
{
int fail (const juce::String& message)
{
    // The prefix marks the message as this tool's among anything the plug-in itself writes to
    // stderr.
    std::cerr << "vantrel-host: " << message << std::endl;
    return 1;
}

nlohmann::json describeParameters (juce::AudioPluginInstance& instance)
{
    auto list = nlohmann::json::array();

    for (auto* p : instance.getParameters())
    {
        // Values are normalised to 0..1, and the texts at 0 and 1 give the range's ends in the
        // plug-in's own wording.
        const auto value = p->getValue();
        const auto defaultValue = p->getDefaultValue();
        list.push_back ({ { "index", p->getParameterIndex() },
                          { "id", HostedPlugin::getParameterId (*p).toStdString() },
                          { "name", p->getName (1024).toStdString() },
                          { "label", p->getLabel().toStdString() },
                          { "numSteps", p->getNumSteps() },
                          { "discrete", p->isDiscrete() },
                          { "boolean", p->isBoolean() },
                          { "meta", p->isMetaParameter() },
                          { "automatable", p->isAutomatable() },
                          { "default", defaultValue },
                          { "defaultText", p->getText (defaultValue, 1024).toStdString() },
                          { "value", value },
                          { "valueText", p->getText (value, 1024).toStdString() },
                          { "minText", p->getText (0.0f, 1024).toStdString() },
                          { "maxText", p->getText (1.0f, 1024).toStdString() } });
    }

    return list;
}

nlohmann::json describeInstance (HostedPlugin& plugin)
{
    auto& instance = plugin.getInstance();
    const auto& desc = plugin.getDescription();

    auto busList = [&] (bool isInput)
    {
        auto buses = nlohmann::json::array();

        // A null bus is skipped, so the list can be shorter than the bus count.
        for (int i = 0; i < instance.getBusCount (isInput); ++i)
            if (auto* bus = instance.getBus (isInput, i))
                buses.push_back ({ { "name", bus->getName().toStdString() },
                                   { "channels", bus->getNumberOfChannels() },
                                   { "layout", bus->getCurrentLayout().getDescription().toStdString() },
                                   { "enabled", bus->isEnabled() } });

        return buses;
    };

    // With no bypass parameter, the report holds an empty name.
    auto* bypass = instance.getBypassParameter();

    return { { "name", desc.name.toStdString() },
             { "vendor", desc.manufacturerName.toStdString() },
             { "version", desc.version.toStdString() },
             { "category", desc.category.toStdString() },
             { "uniqueId", desc.uniqueId },
             { "inputs", busList (true) },
             { "outputs", busList (false) },
             { "latencySamples", instance.getLatencySamples() },
             { "tailSeconds", instance.getTailLengthSeconds() },
             { "supportsDoublePrecision", instance.supportsDoublePrecisionProcessing() },
             { "acceptsMidi", instance.acceptsMidi() },
             { "producesMidi", instance.producesMidi() },
             { "numPrograms", instance.getNumPrograms() },
             { "hasEditor", instance.hasEditor() },
             { "bypassParameter", bypass != nullptr ? bypass->getName (1024).toStdString() : std::string() },
             { "numParameters", instance.getParameters().size() } };
}

bool applyStateAndSettings (HostedPlugin& plugin, const CommandLine& command, juce::String& error)
{
    const auto stateFile = command.getOption ("--state-in");

    // The state is applied before the --set options, so a setting given on the command line
    // overrides the same value in the file.
    if (stateFile.isNotEmpty())
    {
        juce::MemoryBlock state;

        if (! readStateFile (juce::File::getCurrentWorkingDirectory().getChildFile (stateFile), state, error))
            return false;

        // The state's size is passed as an int, as the instance's call takes it.
        plugin.getInstance().setStateInformation (state.getData(), (int) state.getSize());
    }

    // Settings apply in the order given. The first one that fails stops the loop with
    // applySetting's error, and the settings before it stay applied.
    for (const auto& setting : command.getAll ("--set"))
        if (! plugin.applySetting (setting, error))
            return false;

    return true;
}

int runInfo (const CommandLine& command)
{
    if (command.positional.size() < 2)
        return fail ("usage: info BUNDLE [--state-in FILE] [--set id=value ...]");

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (command.positional[1]);
    nlohmann::json report;
    report["module"] = bundle.getFullPathName().toStdString();
    // The factory information is read from the bundle path before any instance exists, so it is
    // reported even if loading then fails.
    report["vst3"] = readFactoryInfo (bundle.getFullPathName().toStdString());

    juce::String error;
    // Loaded at 48 kHz with 512-sample blocks.
    auto plugin = HostedPlugin::load (bundle, 48000.0, 512, error);

    if (plugin == nullptr)
        return fail (error);

    if (! applyStateAndSettings (*plugin, command, error))
        return fail (error);

    // The flush runs only when state or settings were applied, so that the values reported below
    // include them.
    if (command.getOption ("--state-in").isNotEmpty() || ! command.getAll ("--set").empty())
        plugin->flushParameterChanges();

    report["instance"] = describeInstance (*plugin);
    report["programLists"] = describeProgramLists (plugin->getInstance());
    // Each entry records whether the instance accepted that layout. Stereo to stereo is asked for
    // last, so the layout requested last is the common one.
    report["layouts"] = { { "mono>mono", plugin->setLayout (1, 1) },
                          { "mono>stereo", plugin->setLayout (1, 2) },
                          { "stereo>mono", plugin->setLayout (2, 1) },
                          { "5.1>5.1", plugin->setLayout (6, 6) },
                          { "stereo>stereo", plugin->setLayout (2, 2) } };
    // The parameters are described after the layout requests.
    report["parameters"] = describeParameters (plugin->getInstance());

    std::cout << report.dump (2) << std::endl;
    return 0;
}
} // namespace vantrelhost
