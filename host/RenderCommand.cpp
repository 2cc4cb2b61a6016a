/*
 * Runs the render command: it reads a mono or stereo WAV, loads the plug-in bundle and applies
 * saved state and settings. It then pushes the whole file through processBlock in fixed-size
 * blocks and writes the result as a WAV. parseTimedSettings turns the --set-at options into sample
 * positions. renderBlocks applies those settings between blocks as its read position passes them.
 * renderBlocks is instantiated for float or double, so one loop serves either processing
 * precision, and it always copies back into a float output buffer. After rendering, the latency,
 * levels and processing speed go out as a JSON report or as a text summary.
 */
#include "Commands.h"
#include "HostedPlugin.h"
#include "ReportedLatency.h"
#include "WavFiles.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vantrelhost
{
namespace
{
// What renderBlocks hands back: the processed audio, with the input's channel count and length,
// and the wall-clock time the block loop took.
struct RenderResult
{
    juce::AudioBuffer<float> output;
    double seconds = 0.0;
};

/** A setting applied while the audio plays: before the first block that starts at or after its time. */
struct TimedSetting
{
    // Sample position at which the setting takes effect, rounded up from the given seconds.
    juce::int64 sample = 0;
    juce::String setting;
};

/** The --set-at options ("SECONDS:key=value"), in time order (options of one time in their given order). */
bool parseTimedSettings (const CommandLine& command, double rate, std::vector<TimedSetting>& timed, juce::String& error)
{
    for (const auto& option : command.getAll ("--set-at"))
    {
        // Everything before the first colon is the time and everything after it is the setting, so
        // a setting value may itself contain colons.
        const auto time = option.upToFirstOccurrenceOf (":", false, false).trim();
        const auto setting = option.fromFirstOccurrenceOf (":", false, false).trim();

        // Rejects a missing colon, an empty part, or a time with anything but digits and dots, so
        // negative or signed times fail here.
        if (! option.contains (":") || time.isEmpty() || ! time.containsOnly ("0123456789.") || setting.isEmpty())
        {
            error = "--set-at expects SECONDS:key=value, got \"" + option + "\"";
            return false;
        }

        // Rounding up means a setting never lands before its requested moment: 1.5 s at 48000 Hz
        // gives sample 72000, and with 512-sample blocks it is applied before the block starting
        // at 72192, the first whose start is not earlier.
        timed.push_back ({ (juce::int64) std::ceil (time.getDoubleValue() * rate), setting });
    }

    // Stable, so options sharing one time keep their command-line order.
    std::stable_sort (timed.begin(), timed.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
    return true;
}

template <typename Sample>
RenderResult renderBlocks (HostedPlugin& plugin, const juce::AudioBuffer<float>& input, int blockSize,
                           const std::vector<TimedSetting>& timed, juce::String& error)
{
    auto& instance = plugin.getInstance();
    auto nextTimed = timed.begin();
    const auto channels = input.getNumChannels();
    const auto total = input.getNumSamples();
    RenderResult result;
    result.output.setSize (channels, total);

    // One working buffer of the chosen precision, reused for every block; the input is converted
    // into it and the result converted back to float.
    juce::AudioBuffer<Sample> block (channels, blockSize);
    juce::MidiBuffer midi;
    const auto start = juce::Time::getHighResolutionTicks();

    for (int pos = 0; pos < total; pos += blockSize)
    {
        // The last block may be shorter: a 1000-sample file with blocks of 512 plays 512 samples,
        // then 488.
        const auto n = std::min (blockSize, total - pos);
        // avoidReallocating keeps the memory of the full-size buffer when the last block shrinks
        // it; old contents need not be kept because every sample is overwritten below.
        block.setSize (channels, n, false, false, true);

        // Every due setting is applied before the block is copied in, so a change lands on a block
        // boundary; on the first failure the partial result returns and the caller sees the error
        // set.
        for (; nextTimed != timed.end() && nextTimed->sample <= pos; ++nextTimed)
            if (! plugin.applySetting (nextTimed->setting, error))
                return result;

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, (Sample) input.getSample (ch, pos + i));

        instance.processBlock (block, midi);
        // Discards whatever MIDI the plug-in wrote, so the next block again starts with no MIDI
        // input.
        midi.clear();

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                result.output.setSample (ch, pos + i, (float) block.getSample (ch, i));
    }

    // Covers the whole loop, including setting changes and sample conversions.
    result.seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    return result;
}
} // namespace

int runRender (const CommandLine& command)
{
    // positional[1] to positional[3] are read below, so at least four entries are needed.
    if (command.positional.size() < 4)
        return fail ("usage: render BUNDLE IN.wav OUT.wav [--set id=value ...] [--set-at SECONDS:id=value ...] "
                     "[--rate R] [--block N] [--double] [--state-in FILE] [--state-out FILE] [--json]");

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

    // --rate only tells the plug-in and the output file which rate to assume; the samples are not
    // resampled.
    const auto rate =
        command.getOption ("--rate").isNotEmpty() ? command.getOption ("--rate").getDoubleValue() : input.sampleRate;
    const auto blockSize = command.getOption ("--block", "512").getIntValue();
    const auto useDouble = command.hasFlag ("--double");

    // A non-numeric --block reads as 0 and is caught here too.
    if (rate <= 0.0 || blockSize < 1)
        return fail ("the rate and the block size must be positive");

    auto plugin = HostedPlugin::load (bundle, rate, blockSize, error);

    if (plugin == nullptr)
        return fail (error);

    auto& instance = plugin->getInstance();

    // The plug-in must accept the input's channel count before precision is chosen or anything is
    // prepared.
    if (! plugin->setChannels (input.samples.getNumChannels()))
        return fail ("the plug-in refuses " + juce::String (input.samples.getNumChannels()) + " channels");

    if (useDouble && ! instance.supportsDoublePrecisionProcessing())
        return fail ("the plug-in does not support double precision");

    instance.setProcessingPrecision (useDouble ? juce::AudioProcessor::doublePrecision
                                               : juce::AudioProcessor::singlePrecision);

    std::vector<TimedSetting> timed;

    // State and --set options take effect now; the timed settings are only parsed here and are
    // applied during rendering.
    if (! applyStateAndSettings (*plugin, command, error) || ! parseTimedSettings (command, rate, timed, error))
        return fail (error);

    // Prepared only after the channels, the precision and every setting are in place.
    instance.prepareToPlay (rate, blockSize);

    // Work the plug-in posts to the message thread on being prepared (its latency announcement among it).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The error string stays empty unless a timed setting fails, which is how the check below
    // tells a partial result from a full one.
    auto result = useDouble ? renderBlocks<double> (*plugin, input.samples, blockSize, timed, error)
                            : renderBlocks<float> (*plugin, input.samples, blockSize, timed, error);

    if (error.isNotEmpty())
        return fail (error);

    // Read while the plug-in is still prepared, before releaseResources.
    const auto latency = queryReportedLatency (instance);
    instance.releaseResources();

    if (! writeWav (outFile, result.output, rate, error))
        return fail (error);

    // Taken after rendering, so the timed settings have already been applied.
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
    // How many times faster than real time: 10 s of audio processed in 0.5 s gives 20; a run too
    // short to measure reports 0 instead of dividing by zero.
    const auto realTime = result.seconds > 0.0 ? audioSeconds / result.seconds : 0.0;

    // The same values feed both the JSON and the text output; only one of them is printed.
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

    std::cout << juce::String::formatted (
        "Loaded      %s %s (VST3, %d parameters)\n"
        "Audio       %s: %.2f s, %d ch, %.0f Hz, block %d, %s precision\n"
        "Latency     %d samples\n"
        "Input       peak %.1f dBFS, RMS %.1f dBFS\n"
        "Output      peak %.1f dBFS, RMS %.1f dBFS -> %s\n"
        "Time        %.3f s processing, %.1f x real time\n",
        plugin->getDescription().name.toRawUTF8(), plugin->getDescription().version.toRawUTF8(),
        instance.getParameters().size(), inFile.getFileName().toRawUTF8(), audioSeconds, input.samples.getNumChannels(),
        rate, blockSize, useDouble ? "double" : "single", latency, inLevels.peakDb, inLevels.rmsDb, outLevels.peakDb,
        outLevels.rmsDb, outFile.getFullPathName().toRawUTF8(), result.seconds, realTime)
              << std::flush;
    return 0;
}
} // namespace vantrelhost
