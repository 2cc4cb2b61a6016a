#include "Commands.h"
#include "HostedPlugin.h"
#include "WavFiles.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace vantrelhost
{
namespace
{
struct RenderResult
{
    juce::AudioBuffer<float> output;
    double seconds = 0.0;
};

template <typename Sample>
RenderResult renderBlocks (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, int blockSize)
{
    const auto channels = input.getNumChannels();
    const auto total = input.getNumSamples();
    RenderResult result;
    result.output.setSize (channels, total);

    juce::AudioBuffer<Sample> block (channels, blockSize);
    juce::MidiBuffer midi;
    const auto start = juce::Time::getHighResolutionTicks();

    for (int pos = 0; pos < total; pos += blockSize)
    {
        const auto n = std::min (blockSize, total - pos);
        block.setSize (channels, n, false, false, true);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, (Sample) input.getSample (ch, pos + i));

        instance.processBlock (block, midi);
        midi.clear();

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                result.output.setSample (ch, pos + i, (float) block.getSample (ch, i));
    }

    result.seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    return result;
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
} // namespace

int runRender (const CommandLine& command)
{
    if (command.positional.size() < 4)
        return fail ("usage: render BUNDLE IN.wav OUT.wav [--set id=value ...] [--rate R] [--block N] [--double] "
                     "[--state-in FILE] [--state-out FILE] [--json]");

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

    if (rate <= 0.0 || blockSize < 1)
        return fail ("the rate and the block size must be positive");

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

    if (! applyStateAndSettings (*plugin, command, error))
        return fail (error);

    instance.prepareToPlay (rate, blockSize);

    // A plug-in announces a new latency through a restart request that reaches the host on the
    // message thread; let it arrive before the latency is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    auto result = useDouble ? renderBlocks<double> (instance, input.samples, blockSize)
                            : renderBlocks<float> (instance, input.samples, blockSize);
    const auto latency = instance.getLatencySamples();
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
