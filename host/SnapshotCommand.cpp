/*
 * Runs the snapshot command: it loads the plug-in at a fixed 48 kHz with 512-sample blocks and
 * applies state, settings and UI settings. It then opens the editor on the desktop while a
 * background thread feeds the plug-in audio in real time. The message loop runs so the editor can
 * lay itself out and redraw. The plug-in window's pixels are then read back, written as a PNG and
 * summarised in JSON. The AudioFeed is constructed before the editor and keeps playing until the
 * command returns.
 */
#include "Commands.h"
#include "HostedPlugin.h"
#include "StateFile.h"
#include "UiStateEdit.h"
#include "WindowCapture.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace vantrelhost
{
namespace
{
constexpr double snapshotRate = 48000.0;
constexpr int snapshotBlock = 512;

/** A host's audio thread: plays a steady programme-like signal (a chord with some noise at about -18 dBFS)
    through the instance in real time, so meters, analyser and gain reduction have something to show. */
class AudioFeed
{
public:
    explicit AudioFeed (juce::AudioPluginInstance& instanceToFeed)
        : instance (instanceToFeed)
    {
        // Prepared before the thread starts, since run calls processBlock straight away.
        instance.prepareToPlay (snapshotRate, snapshotBlock);
        thread = std::thread ([this] { run(); });
    }

    ~AudioFeed()
    {
        // The thread is stopped and joined before resources are released, so processBlock is never
        // running when they are freed.
        stop = true;
        thread.join();
        instance.releaseResources();
    }

    int blocksPlayed() const { return blocks.load(); }

private:
    void run()
    {
        const auto channels = juce::jmax (1, instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, snapshotBlock);
        juce::MidiBuffer midi;
        // A fixed seed makes the noise identical on every run.
        juce::Random random (2850);
        const double frequencies[] = { 110.0, 220.0, 277.18, 329.63, 880.0 };
        const auto blockSeconds = snapshotBlock / snapshotRate;
        auto due = juce::Time::getMillisecondCounterHiRes();
        long long position = 0;

        while (! stop)
        {
            for (int i = 0; i < snapshotBlock; ++i, ++position)
            {
                const auto t = (double) position / snapshotRate;
                double sample = 0.0;

                for (const auto f : frequencies)
                    sample += 0.05 * std::sin (juce::MathConstants<double>::twoPi * f * t);

                const auto noise = 0.02 * (2.0 * random.nextDouble() - 1.0);

                // Five sines at 0.05 each peak at no more than 0.25, plus noise within ±0.02;
                // channels after the first get the chord at 0.85 of its level but the same noise
                // sample.
                for (int ch = 0; ch < channels; ++ch)
                    buffer.setSample (ch, i, (float) (sample * (ch == 0 ? 1.0 : 0.85) + noise));
            }

            instance.processBlock (buffer, midi);
            midi.clear();
            ++blocks;

            // Paces playback to real time: each block is due 512 / 48000 s (about 10.67 ms) after
            // the previous one; when processing falls behind there is no sleep, so the loop
            // catches up.
            due += blockSeconds * 1000.0;
            const auto wait = due - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0.0)
                std::this_thread::sleep_for (std::chrono::microseconds ((long long) (wait * 1000.0)));
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// The file is deleted first because the framework's FileOutputStream appends to an existing file.
bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}
} // namespace

int runSnapshot (const CommandLine& command)
{
    if (command.positional.size() < 3)
        return fail ("usage: snapshot BUNDLE OUT.png [--width W] [--state FILE] [--set id=value ...] "
                     "[--ui key=value ...] [--ticks N]");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outFile = cwd.getChildFile (command.positional[2]);
    const auto width = command.getOption ("--width", "0").getIntValue();
    // Clamped to 1..300 ticks; the default of 12 gives 408 ms of message loop below.
    const auto ticks = juce::jlimit (1, 300, command.getOption ("--ticks", "12").getIntValue());
    // Installed before the plug-in loads, so it is in place before any window opens.
    ignoreWindowSystemErrors();

    juce::String error;
    auto plugin = HostedPlugin::load (cwd.getChildFile (command.positional[1]), snapshotRate, snapshotBlock, error);

    if (plugin == nullptr)
        return fail (error);

    auto& instance = plugin->getInstance();

    if (! plugin->setChannels (2))
        return fail ("the plug-in refuses stereo");

    const auto stateFile = command.getOption ("--state");

    if (stateFile.isNotEmpty())
    {
        juce::MemoryBlock state;

        if (! readStateFile (cwd.getChildFile (stateFile), state, error))
            return fail (error);

        // Clears anything readStateFile left in error on success, so the later fallback test on
        // error.isNotEmpty() is not misled.
        error.clear();

        instance.setStateInformation (state.getData(), (int) state.getSize());
    }

    for (const auto& setting : command.getAll ("--set"))
        if (! plugin->applySetting (setting, error))
            return fail (error);

    plugin->flushParameterChanges();

    if (! applyUiSettings (instance, command.getAll ("--ui"), error))
        return fail (error);

    // Audio starts before the editor is created, so the editor's first frames already see a
    // signal.
    AudioFeed audio (instance);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
        return fail ("the plug-in has no editor");

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // Gives the new window time to be mapped and painted.
    runMessageLoop (300);

    // The height follows the editor's current aspect ratio: an 800x600 editor asked for width 1200
    // gets 1200x900; jmax guards against a zero width.
    if (width > 0)
    {
        // As a host resizes: the plug-in's size rules decide the height, possibly a moment later.
        editor->setSize (width,
                         juce::roundToInt ((double) editor->getHeight() * width / juce::jmax (1, editor->getWidth())));
        runMessageLoop (300);
    }

    // Let the editor's 30 Hz timer run with audio flowing.
    runMessageLoop (ticks * 34);

    // Pixels are read while the editor still exists; its bounds are saved too because the editor
    // is deleted right after.
    const auto image = editor->getPeer() != nullptr ? capturePluginWindow (*editor->getPeer(), error) : juce::Image();
    const auto editorBounds = editor->getBounds();
    // The instance is told before the editor is destroyed.
    instance.editorBeingDeleted (editor.get());
    editor.reset();

    // An invalid image with no message means the editor never got a native window.
    if (! image.isValid())
        return fail (error.isNotEmpty() ? error : "the editor has no window");

    if (! writePng (image, outFile, error))
        return fail (error);

    std::cout << nlohmann::json {
        { "output", outFile.getFullPathName().toStdString() },
        { "width", image.getWidth() },
        { "height", image.getHeight() },
        { "hostWindow", editorBounds.toString().toStdString() },
        { "audioBlocks", audio.blocksPlayed() }
    }.dump (2) << std::endl;
    return 0;
}
} // namespace vantrelhost
