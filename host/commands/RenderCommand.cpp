#include "host/audio/WavFiles.h"
#include "host/commands/Commands.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/ReportedLatency.h"
#include "host/state/UiStateEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace vantrelhost
{
namespace
{
struct RenderResult
{
    juce::AudioBuffer<float> output;
    double seconds = 0.0;
};

/** The lengths of the host's process calls, repeated in turn: "--blocks 32,7,512", or the prepared block size. */
std::vector<int> blockPattern (const CommandLine& command, int blockSize)
{
    std::vector<int> pattern;

    for (const auto& length : juce::StringArray::fromTokens (command.getOption ("--blocks"), ",", {}))
        pattern.push_back (length.trim().getIntValue());

    if (pattern.empty())
        pattern.push_back (blockSize);

    return pattern;
}

/** How long the host waits before and after a block that brings changes. */
constexpr int settleMilliseconds = 250;

/** A setting the host changes while it plays, as automation would. "--change SAMPLE:id=value" lands with the
    first block that starts at or after SAMPLE, and the host lets the plug-in's message thread settle around that
    block, so that renders repeat exactly. "--set-at SECONDS:id=value" lands the same way but without the pause,
    as a host's automation reaches the plug-in while it plays. */
struct TimedChange
{
    juce::int64 sample = 0;
    juce::String setting;
    bool settle = true;
};

/** The --change and --set-at options in time order (options of one time in their given order); false and an
    error for one without a position. */
bool timedChanges (const CommandLine& command, double rate, std::vector<TimedChange>& changes, juce::String& error)
{
    for (const auto& option : command.getAll ("--change"))
    {
        const auto position = option.upToFirstOccurrenceOf (":", false, false).trim();

        if (! option.contains (":") || position.isEmpty() || ! position.containsOnly ("0123456789"))
        {
            error = "expected --change SAMPLE:id=value, got \"" + option + "\"";
            return false;
        }

        changes.push_back ({ position.getLargeIntValue(), option.fromFirstOccurrenceOf (":", false, false), true });
    }

    for (const auto& option : command.getAll ("--set-at"))
    {
        const auto time = option.upToFirstOccurrenceOf (":", false, false).trim();
        const auto setting = option.fromFirstOccurrenceOf (":", false, false).trim();

        if (! option.contains (":") || time.isEmpty() || ! time.containsOnly ("0123456789.") || setting.isEmpty())
        {
            error = "expected --set-at SECONDS:id=value, got \"" + option + "\"";
            return false;
        }

        changes.push_back ({ (juce::int64) std::ceil (time.getDoubleValue() * rate), setting, false });
    }

    std::stable_sort (changes.begin(), changes.end(),
                      [] (const auto& a, const auto& b) { return a.sample < b.sample; });
    return true;
}

/** A number with a fixed count of decimals, as printf's "%.Nf" writes it. The summary is put together from such
    pieces and UTF-8 text: the framework's printf-style formatting goes through the wide C library, which reads
    narrow "%s" arguments differently on Windows. */
std::string fixed (double value, int decimals)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", decimals, value);
    return text;
}

template <typename Sample>
RenderResult renderBlocks (HostedPlugin& plugin, const juce::AudioBuffer<float>& input, const std::vector<int>& pattern,
                           const std::vector<TimedChange>& changes, juce::String& error)
{
    auto& instance = plugin.getInstance();
    const auto channels = input.getNumChannels();
    const auto total = input.getNumSamples();
    RenderResult result;
    result.output.setSize (channels, total);

    juce::AudioBuffer<Sample> block (channels, *std::max_element (pattern.begin(), pattern.end()));
    juce::MidiBuffer midi;
    const auto start = juce::Time::getHighResolutionTicks();
    size_t call = 0;
    auto nextChange = changes.begin();

    for (int pos = 0, n = 0; pos < total; pos += n)
    {
        // A change lands with the first block that starts at or after its sample.
        bool changed = false;
        for (; nextChange != changes.end() && nextChange->sample <= pos; ++nextChange)
        {
            if (! plugin.applySetting (nextChange->setting, error))
                return {};

            changed = changed || nextChange->settle;
        }

        // A change reaches the plug-in through its controller at once and through the next block. Work it
        // defers to its own message thread from either is done before the block, or after it, never during
        // it, so that a render with changes comes out the same every time.
        if (changed)
            juce::Thread::sleep (settleMilliseconds);

        n = std::min (pattern[call++ % pattern.size()], total - pos);
        block.setSize (channels, n, false, false, true);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, (Sample) input.getSample (ch, pos + i));

        instance.processBlock (block, midi);
        midi.clear();

        if (changed)
            juce::Thread::sleep (settleMilliseconds);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                result.output.setSample (ch, pos + i, (float) block.getSample (ch, i));
    }

    result.seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    return result;
}
} // namespace

int runRender (const CommandLine& command)
{
    if (command.positional.size() < 4)
        return fail (
            "usage: render BUNDLE IN.wav OUT.wav [--set id=value ...] [--ui key=value ...] [--rate R] "
            "[--block N] [--blocks N,N,...] [--change SAMPLE:id=value ...] [--set-at SECONDS:id=value ...] [--double] [--state-in FILE] "
            "[--state-out FILE] [--json]");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto bundle = cwd.getChildFile (command.positional[1]);
    const auto inFile = cwd.getChildFile (command.positional[2]);
    const auto outFile = cwd.getChildFile (command.positional[3]);

    juce::String error;
    AudioFileData input;

    if (! readWav (inFile, input, error))
        return fail (error);

    if (input.samples.getNumChannels() < 1 || input.samples.getNumChannels() > 2)
        return fail ("only mono and stereo files are supported");

    const auto rate =
        command.getOption ("--rate").isNotEmpty() ? command.getOption ("--rate").getDoubleValue() : input.sampleRate;
    const auto blockSize = command.getOption ("--block", "512").getIntValue();
    const auto useDouble = command.hasFlag ("--double");

    const auto pattern = blockPattern (command, blockSize);
    std::vector<TimedChange> changes;

    if (! timedChanges (command, rate, changes, error))
        return fail (error);

    if (rate <= 0.0 || blockSize < 1 || *std::min_element (pattern.begin(), pattern.end()) < 1)
        return fail ("the rate and the block sizes must be positive");

    auto plugin = HostedPlugin::load (bundle, rate, blockSize, error);

    if (plugin == nullptr)
        return fail (error);

    auto& instance = plugin->getInstance();

    if (! plugin->setChannels (input.samples.getNumChannels()))
        return fail ("the plug-in refuses " + juce::String (input.samples.getNumChannels()) + " channels");

    if (useDouble && ! instance.supportsDoublePrecisionProcessing())
        return fail ("the plug-in does not support double precision");

    instance.setProcessingPrecision (useDouble ? juce::AudioProcessor::doublePrecision
                                               : juce::AudioProcessor::singlePrecision);

    if (! applyStateAndSettings (*plugin, command, error)
        || ! applyUiSettings (instance, command.getAll ("--ui"), error))
        return fail (error);

    instance.prepareToPlay (rate, blockSize);

    // Work the plug-in posts to the message thread on being prepared (its latency announcement among it).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    auto result = useDouble ? renderBlocks<double> (*plugin, input.samples, pattern, changes, error)
                            : renderBlocks<float> (*plugin, input.samples, pattern, changes, error);

    if (error.isNotEmpty())
        return fail (error);

    const auto latency = queryReportedLatency (instance);
    instance.releaseResources();

    if (! writeWav (outFile, result.output, rate, error))
        return fail (error);

    const auto stateOut = command.getOption ("--state-out");

    if (stateOut.isNotEmpty())
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);

        if (! juce::File (stateOut).replaceWithData (state.getData(), state.getSize()))
            return fail ("cannot write state file " + stateOut);
    }

    const auto audioSeconds = input.samples.getNumSamples() / rate;
    const auto inLevels = measureLevels (input.samples);
    const auto outLevels = measureLevels (result.output);
    const auto realTime = result.seconds > 0.0 ? audioSeconds / result.seconds : 0.0;

    nlohmann::json report { { "plugin", plugin->getDescription().name.toStdString() },
                            { "version", plugin->getDescription().version.toStdString() },
                            { "input", inFile.getFullPathName().toStdString() },
                            { "output", outFile.getFullPathName().toStdString() },
                            { "sampleRate", rate },
                            { "blockSize", blockSize },
                            { "channels", input.samples.getNumChannels() },
                            { "precision", useDouble ? "double" : "single" },
                            { "latencySamples", latency },
                            { "numParameters", instance.getParameters().size() },
                            { "audioSeconds", audioSeconds },
                            { "processSeconds", result.seconds },
                            { "realTimeMultiple", realTime },
                            { "inputPeakDb", inLevels.peakDb },
                            { "inputRmsDb", inLevels.rmsDb },
                            { "outputPeakDb", outLevels.peakDb },
                            { "outputRmsDb", outLevels.rmsDb } };

    if (command.hasFlag ("--json"))
    {
        std::cout << report.dump (2) << std::endl;
        return 0;
    }

    std::cout << "Loaded      " << plugin->getDescription().name << " " << plugin->getDescription().version
              << " (VST3, " << instance.getParameters().size() << " parameters)\n"
              << "Audio       " << inFile.getFileName() << ": " << fixed (audioSeconds, 2) << " s, "
              << input.samples.getNumChannels() << " ch, " << fixed (rate, 0) << " Hz, block " << blockSize << ", "
              << (useDouble ? "double" : "single") << " precision\n"
              << "Latency     " << latency << " samples\n"
              << "Input       peak " << fixed (inLevels.peakDb, 1) << " dBFS, RMS " << fixed (inLevels.rmsDb, 1)
              << " dBFS\n"
              << "Output      peak " << fixed (outLevels.peakDb, 1) << " dBFS, RMS " << fixed (outLevels.rmsDb, 1)
              << " dBFS -> " << outFile.getFullPathName() << "\n"
              << "Time        " << fixed (result.seconds, 3) << " s processing, " << fixed (realTime, 1)
              << " x real time\n"
              << std::flush;
    return 0;
}
} // namespace vantrelhost
