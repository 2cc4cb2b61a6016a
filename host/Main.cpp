// vantrel-host: loads a VST3 module as a DAW does and lets scripts and tests drive it.

#include "host/commands/Commands.h"

#include <iostream>

namespace
{
// Printed to standard error when no command is given or the command is unknown; it lists the
// arguments and options each run function reads.
const char* const usage = R"(usage: vantrel-host COMMAND ...

  info BUNDLE [--state-in FILE] [--set id=value ...]
      classes, vendor, version, categories, buses, latency, program lists and every parameter,
      as JSON
  render BUNDLE IN.wav OUT.wav [--set id=value ...] [--ui key=value ...] [--rate R] [--block N]
         [--blocks N,N,...] [--change SAMPLE:id=value ...] [--set-at SECONDS:id=value ...] [--double]
         [--state-in FILE] [--state-out FILE] [--json]
      processes a mono or stereo WAV file and writes 32-bit float WAV; the instance is prepared for
      blocks of --block (default 512) and called with blocks of that length, or of the --blocks
      lengths in turn; --change sets a parameter from the first block that starts at or after
      SAMPLE (and gives the plug-in's message thread 250 ms before and after that block, so
      that renders repeat exactly); --set-at does the same at SECONDS without the pause, as a host's
      automation lands while it plays; --ui sets state-kept editor settings as for snapshot
  state-save BUNDLE FILE [--state-in FILE] [--set id=value ...]
      writes the instance's state after the settings
  state-load BUNDLE FILE
      restores a state into a new instance and prints its parameters as JSON; a state file
      (here or after --state-in) whose length fields are absurd is refused
  generate OUT.wav [--rate R] [--seconds S]
      writes a stereo test signal (sweep with a little noise)
  snapshot BUNDLE OUT.png [--width W] [--state FILE] [--set id=value ...] [--ui key=value ...] [--ticks N]
           [--position X,Y] [--pointer X,Y] [--host-resize POLICY] [--step ACTION ...] [--settle MS]
           [--idle MS] [--capture plugin|host]
      opens the editor (under an X server, e.g. xvfb-run) with audio playing, lets its timer run N ticks
      (default 12) and writes the pixels of the plug-in's window as PNG; --ui sets editor settings the
      state keeps (uiScalePercent, uiEqCurveExpanded, uiEqKnobVisible, uiLanguageJa, ...), --width
      resizes the window as a host would, --position places it at X,Y of the screen (default 0,0),
      --pointer moves the pointer in from outside and rests it at X,Y of the window;
      --host-resize grant|refuse|cap=WxH|no-shrink sets how the host window answers the plug-in's resize
      requests, --step click:X,Y|move:X,Y|ui:key=value[,...]|size:WxH acts on the open editor (in order,
      each given --settle MS, default 600), --idle MS then counts requests, size changes and repaints
      of the plug-in's window while nothing happens, --capture host writes the whole host window
  editor-exercise BUNDLE [--rounds N] [--ui key=value ...] [--max-heap-growth BYTES]
      opens the editor (under an X server) with audio playing, automates every parameter through its range
      while it is shown, resizes it from 825 to 2200 pixels wide and closes it, N rounds (default 4); prints
      JSON and fails when a parameter does not return to its default, a width is not kept, the audio turns
      non-finite or the heap grows by more than BYTES (default 2000000) after the first round
  editor-cost BUNDLE [--ui key=value ...]
      in a fresh process (under an X server): the CPU time from the start of the process until an instance
      exists, of opening the editor until its first paint is done and of opening it again, and the resident
      memory with the editor open and after every EQ voicing and input has been shown, as JSON

  --set key=value   typed text, parsed by the plug-in; key:=x sets the normalised value x
                    key is a display name, a VST3 parameter ID, or the plug-in's text ID
)";
}

int main (int argc, char* argv[])
{
    // Sets up JUCE's message manager and GUI support for the whole run, which the editor commands
    // rely on, and shuts them down when main returns.
    juce::ScopedJuceInitialiser_GUI juceScope;

    // argv[0], the program path, is skipped, and each remaining argument is read as UTF-8.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    // Options are parsed once, before the command is known, so an option the chosen command does
    // not use is kept here rather than rejected.
    const auto command = vantrelhost::CommandLine::parse (args, error);

    // Only a trailing option without a value makes parsing fail at this point.
    if (error.isNotEmpty())
        return vantrelhost::fail (error);

    // Options alone, with no positional word, count as a missing command.
    if (command.positional.empty())
    {
        std::cerr << usage;
        return 1;
    }

    // The first positional word names the command. The rest, such as BUNDLE or the WAV paths, stay
    // in command.positional for the run function, whose return value becomes the exit code.
    const auto& name = command.positional.front();

    if (name == "info")
        return vantrelhost::runInfo (command);
    if (name == "render")
        return vantrelhost::runRender (command);
    if (name == "state-save")
        return vantrelhost::runStateSave (command);
    if (name == "state-load")
        return vantrelhost::runStateLoad (command);
    if (name == "generate")
        return vantrelhost::runGenerate (command);
    if (name == "snapshot")
        return vantrelhost::runSnapshot (command);
    if (name == "editor-exercise")
        return vantrelhost::runEditorExercise (command);
    if (name == "editor-cost")
        return vantrelhost::runEditorCost (command);

    // An unknown command name prints the usage and exits with 1, just as a missing one does.
    std::cerr << usage;
    return 1;
}
