/*
 * Two commands that load a plug-in at 48000 Hz with 512-sample blocks. state-save writes the
 * instance's state to a file and state-load restores a state from one. Each prints the parameters
 * as JSON afterwards and fails with its usage text when the bundle or the file argument is
 * missing.
 */
#include "host/commands/Commands.h"
#include "host/plugin/HostedPlugin.h"
#include "host/state/StateFile.h"

#include <iostream>

namespace vantrelhost
{
int runStateSave (const CommandLine& command)
{
    if (command.positional.size() < 3)
        return fail ("usage: state-save BUNDLE FILE [--state-in FILE] [--set id=value ...]");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::String error;
    auto plugin = HostedPlugin::load (cwd.getChildFile (command.positional[1]), 48000.0, 512, error);

    if (plugin == nullptr)
        return fail (error);

    if (! applyStateAndSettings (*plugin, command, error))
        return fail (error);

    plugin->flushParameterChanges();

    // The state is read only after the flush, so changes made by --set are in place when it is
    // taken.
    juce::MemoryBlock state;
    plugin->getInstance().getStateInformation (state);

    if (! cwd.getChildFile (command.positional[2]).replaceWithData (state.getData(), state.getSize()))
        return fail ("cannot write " + command.positional[2]);

    std::cout << nlohmann::json {
        { "bytes", state.getSize() },
        { "parameters", describeParameters (plugin->getInstance()) }
    }.dump (2) << std::endl;
    return 0;
}

int runStateLoad (const CommandLine& command)
{
    if (command.positional.size() < 3)
        return fail ("usage: state-load BUNDLE FILE");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::MemoryBlock state;
    juce::String error;

    // The state file is read before the plug-in loads, so a missing or unreadable file fails
    // without loading the module.
    if (! readStateFile (cwd.getChildFile (command.positional[2]), state, error))
        return fail (error);

    auto plugin = HostedPlugin::load (cwd.getChildFile (command.positional[1]), 48000.0, 512, error);

    if (plugin == nullptr)
        return fail (error);

    plugin->getInstance().setStateInformation (state.getData(), (int) state.getSize());
    plugin->flushParameterChanges();

    std::cout << nlohmann::json { { "parameters", describeParameters (plugin->getInstance()) } }.dump (2) << std::endl;
    return 0;
}
} // namespace vantrelhost
