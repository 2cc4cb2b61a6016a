// The response-curve view's per-frame work: one analyser update (two ring copies, two windowed transforms and the
// smoothing) at each FFT size; one repaint of the whole view with curves, nodes and both spectra at the base and the
// largest editor width, in the software renderer; and one frame as the editor's timer makes it: new samples, the
// analyser update and the repaint of what it changed, rendered by an offscreen peer. x_realtime is how many of the
// editor's 30 Hz frames one CPU second covers (1 = the whole CPU at 30 frames per second).
#include "core/VantrelProcessor.h"
#include "tests/support/EQFreqViewTestAccess.h"
#include "tests/support/OffscreenWindow.h"
#include "ui/curve/EQFreqView.h"
#include "ui/look/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double frameSeconds = 1.0 / 30.0;

/** A processor with an equaliser set up and noise in its analyser rings, and a curve view on it. */
struct CurveScene
{
    explicit CurveScene (int width)
    {
        processor.prepareToPlay (48000.0, 512);
        processor.chain.meters().analyserEnabled() = true;

        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> { { "hpfStep", 50.0f },
                                                                                              { "lfGain", 4.0f },
                                                                                              { "lmfGain", -6.0f },
                                                                                              { "hmfGain", 5.0f },
                                                                                              { "lpfStep", 16000.0f },
                                                                                              { "stereoLink", 0.0f },
                                                                                              { "lmfGainB", 3.0f } })
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        feedNoise (48000);

        view.setLookAndFeel (&lookAndFeel);
        view.setSize (width, juce::roundToInt (326.0 * width / 1100.0));
        view.setEditChannel (0, false);
        view.handleUpdateNowIfNeeded();
    }

    /** White noise into both inputs: new samples for the rings. */
    void feedNoise (int samples)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int done = 0; done < samples; done += 512)
        {
            for (int i = 0; i < 512; ++i)
                buffer.setSample (0, i, 0.2f * (random.nextFloat() - 0.5f));
            buffer.copyFrom (1, 0, buffer, 0, 0, 512);
            processor.processBlock (buffer, midi);
        }
    }

    ~CurveScene()
    {
        view.setLookAndFeel (nullptr);
        processor.releaseResources();
    }

    klv2850::VantrelProcessor processor;
    klv2850::CustomLookAndFeel lookAndFeel;
    klv2850::EQFreqView view { processor };
    juce::Random random { 7 };
};

void analyserUpdate (benchmark::State& state)
{
    CurveScene scene (1100);
    scene.view.setFftOrder ((int) state.range (0));

    for (auto _ : state)
    {
        scene.view.updateAnalyser();
        benchmark::DoNotOptimize (klv2850::EQFreqViewTestAccess::analyser (scene.view).postEqSpectrum.data());
    }

    state.SetLabel (std::to_string (1 << state.range (0)) + " points");
    state.counters["x_realtime"] = benchmark::Counter (frameSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void viewRepaint (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    CurveScene scene (width);
    scene.view.setFftOrder ((int) state.range (1));

    // Settled spectra of a live signal: new samples before every update, as at 30 updates per second.
    for (int i = 0; i < 60; ++i)
    {
        scene.feedNoise (1600);
        scene.view.updateAnalyser();
    }

    juce::Image target (juce::Image::ARGB, scene.view.getWidth(), scene.view.getHeight(), true,
                        juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (target);
        scene.view.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (target.getPixelAt (0, 0));
    }

    state.SetLabel (std::to_string (scene.view.getWidth()) + " x " + std::to_string (scene.view.getHeight()) + ", "
                    + std::to_string (1 << state.range (1)) + " points");
    state.counters["x_realtime"] = benchmark::Counter (frameSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void liveFrame (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    CurveScene scene (width);
    scene.view.setFftOrder ((int) state.range (1));
    testsupport::OffscreenWindow window (scene.view);
    auto& peer = window.getOffscreenPeer();

    for (int i = 0; i < 60; ++i)
    {
        scene.feedNoise (1600);
        scene.view.updateAnalyser();
    }

    window.repaint();
    peer.performAnyPendingRepaintsNow();
    const auto pixelsBefore = peer.renderedPixels;

    for (auto _ : state)
    {
        state.PauseTiming();
        scene.feedNoise (1600); // a 30th of a second at 48 kHz
        state.ResumeTiming();

        scene.view.updateAnalyser();
        peer.performAnyPendingRepaintsNow();
    }

    state.SetLabel (std::to_string (scene.view.getWidth()) + " x " + std::to_string (scene.view.getHeight()) + ", "
                    + std::to_string (1 << state.range (1)) + " points");
    state.counters["x_realtime"] = benchmark::Counter (frameSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["repainted_px"] =
        benchmark::Counter ((double) (peer.renderedPixels - pixelsBefore), benchmark::Counter::kAvgIterations);
}
} // namespace

BENCHMARK (analyserUpdate)
    ->Name ("CurveView/AnalyserUpdate")
    ->Arg (11)
    ->Arg (12)
    ->Arg (13)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (viewRepaint)
    ->Name ("CurveView/Repaint")
    ->Args ({ 1100, 12 })
    ->Args ({ 1100, 13 })
    ->Args ({ 2200, 12 })
    ->Args ({ 2200, 13 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (liveFrame)
    ->Name ("CurveView/Frame")
    ->Args ({ 1100, 12 })
    ->Args ({ 1650, 12 })
    ->Args ({ 2200, 13 })
    ->Unit (benchmark::kMillisecond);
