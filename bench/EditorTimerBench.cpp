// The message-thread cost of an open editor per second of audio, at 100 % and 150 %: audio plays in real time on
// its own thread, moving the meters, readouts, gain reduction and spectrum (the curve view is shown with its
// analyser on), while the message loop runs the editor's 30 Hz timer and renders every repaint its ticks cause
// with the software renderer. What is measured is the message thread's CPU time, for each second of audio; it is
// reported as the share of one core the open editor takes (core_percent) and as seconds of audio per second of
// message-thread time (x_realtime). The time column is the message thread's time per second of audio.
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "tests/support/OffscreenWindow.h"
#include "ui/editor/VantrelEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>

namespace juce
{
// The framework's own step of its message loop: dispatches the next event, sleeping until one comes.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** CPU time the calling thread has used, in seconds. */
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

/** A host's audio thread: a chord with a little noise at about -18 dBFS, in real time. */
class RealTimeAudio
{
public:
    explicit RealTimeAudio (klv2850::VantrelProcessor& p)
        : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (2850);
        auto due = juce::Time::getMillisecondCounterHiRes();
        long long position = 0;

        while (! stop)
        {
            for (int i = 0; i < blockSize; ++i, ++position)
            {
                const auto t = (double) position / sampleRate;
                double sample = 0.0;

                for (const auto f : { 110.0, 220.0, 277.18, 329.63, 880.0 })
                    sample += 0.05 * std::sin (juce::MathConstants<double>::twoPi * f * t);

                const auto noise = 0.02 * (2.0 * random.nextDouble() - 1.0);

                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (float) (sample * (ch == 0 ? 1.0 : 0.85) + noise));
            }

            processor.processBlock (buffer, midi);

            due += blockSize / sampleRate * 1000.0;
            const auto wait = due - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0.0)
                std::this_thread::sleep_for (std::chrono::microseconds ((long long) (wait * 1000.0)));
        }
    }

    klv2850::VantrelProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

void setParameter (klv2850::VantrelProcessor& processor, const char* id, float normalised)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (normalised);
}

/** Runs the message loop for a while the way a host's runs: asleep until the next event. (The framework's timed
    loop for tests wakes every millisecond, which would cost more than the editor itself.) */
void runMessageLoop (int milliseconds)
{
    bool done = false;
    juce::Timer::callAfterDelay (milliseconds, [&done] { done = true; });

    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void openEditorSecond (benchmark::State& state, int scalePercent, bool analyserOn)
{
    klv2850::VantrelProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    setParameter (processor, klv2850::ParameterIds::driveMic, 0.7f);
    setParameter (processor, klv2850::ParameterIds::clipper, 0.5f);

    auto& ui = processor.uiSettings;
    ui.uiScalePercent = scalePercent;
    ui.uiEqCurveExpanded = true;
    ui.uiEqKnobVisible = true;
    ui.uiFftEnabled = analyserOn;

    std::unique_ptr<klv2850::VantrelEditor> editor (
        dynamic_cast<klv2850::VantrelEditor*> (processor.createEditorIfNeeded()));
    auto window = std::make_unique<testsupport::OffscreenWindow> (*editor);
    auto& peer = window->getOffscreenPeer();

    {
        RealTimeAudio audio (processor);

        // Settle: the first paint fills the background cache and decodes the images.
        window->repaint();
        runMessageLoop (500);

        double editorSeconds = 0.0;
        const auto pixelsBefore = peer.renderedPixels;
        const auto rendersBefore = peer.renders;

        for (auto _ : state)
        {
            const auto start = threadCpuSeconds();
            runMessageLoop (1000);
            const auto used = threadCpuSeconds() - start;
            state.SetIterationTime (used);
            editorSeconds += used;
        }

        const auto seconds = (double) state.iterations();
        state.counters["core_percent"] = 100.0 * editorSeconds / seconds;
        state.counters["x_realtime"] = seconds / editorSeconds;
        state.counters["repainted_px_per_s"] = (double) (peer.renderedPixels - pixelsBefore) / seconds;
        state.counters["renders_per_s"] = (double) (peer.renders - rendersBefore) / seconds;
    }

    state.SetLabel (juce::String (editor->getWidth()).toStdString() + " x "
                    + juce::String (editor->getHeight()).toStdString());

    window.reset();
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    processor.releaseResources();
}

const bool registered = []
{
    // The analyser switched off shows what the spectrum's own repaints cost.
    for (const auto analyserOn : { true, false })
        for (const auto percent : { 100, 150 })
            benchmark::RegisterBenchmark (
                ("OpenEditor/" + std::to_string (percent) + "%" + (analyserOn ? "" : "/analyser_off")).c_str(),
                openEditorSecond, percent, analyserOn)
                ->UseManualTime()
                ->Unit (benchmark::kMillisecond)
                ->Iterations (5);
    return true;
}();
} // namespace
