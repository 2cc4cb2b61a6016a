// The filmstrip knob's costs on the message thread: a repaint that reuses the knob's cached frame, a repaint
// that cuts a new frame from the strip (the knob is turning), and decoding one strip (once per colour and
// process). Reported per operation and as operations per second.

#include "ui/ResourceCatalogue.h"
#include "ui/panels/KnobComponent.h"

#include <benchmark/benchmark.h>

namespace
{
void paintKnob (benchmark::State& state, bool turning)
{
    klv2850::KnobComponent knob (0);
    knob.colourIndex = klv2850::KnobColour::pink;
    knob.getProperties().set ("externalScale", true);
    const auto side = (int) state.range (0);
    knob.setBounds (0, 0, side, side);
    knob.setRange (0.0, 1.0);

    juce::Image canvas (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    juce::Graphics g (canvas);
    int step = 0;
    knob.paintEntireComponent (g, false); // decodes the strip once, outside the timing

    for (auto _ : state)
    {
        if (turning)
            knob.setValue ((step++ % 64) / 63.0, juce::dontSendNotification);

        knob.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    state.counters["paints_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

void knobPaintCachedFrame (benchmark::State& state) { paintKnob (state, false); }
void knobPaintNewFrame (benchmark::State& state) { paintKnob (state, true); }

void knobStripDecode (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (klv2850::decodeResourceImage ("klv2850_knob_blue_lit_64x384_png"));

    state.counters["MiB_per_strip"] = 24960.0 * 384.0 * 4.0 / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK (knobPaintCachedFrame)->ArgName ("side_px")->Arg (68)->Arg (136);
BENCHMARK (knobPaintNewFrame)->ArgName ("side_px")->Arg (68)->Arg (136);
BENCHMARK (knobStripDecode)->Unit (benchmark::kMillisecond)->Iterations (5);
