// The filmstrip knob's costs on the message thread: a repaint that reuses the knob's cached frame, a repaint
// that expands and resamples a new frame (the knob is turning), and reading one strip into the palette indices
// the knobs keep (once per colour and process), beside the framework's decode of the same PNG to ARGB.
// Reported per operation and as operations per second.

#include "resources/NamedResource.h"
#include "ui/controls/knob/KnobComponent.h"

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

constexpr auto stripName = "klv2850_knob_blue_lit_64x384_png";

void knobStripDecode (benchmark::State& state)
{
    int size = 0;
    const auto* png = klv2850::getNamedResource (stripName, size);
    std::int64_t bytes = 0;

    for (auto _ : state)
    {
        const auto strip = klv2850::KnobFilmstrip::fromPng (png, (size_t) size);
        bytes = strip.getBytes();
        benchmark::DoNotOptimize (strip);
    }

    state.counters["MiB_per_strip"] = (double) bytes / (1024.0 * 1024.0);
}

void knobStripDecodeArgb (benchmark::State& state)
{
    int size = 0;
    const auto* png = klv2850::getNamedResource (stripName, size);

    for (auto _ : state)
        benchmark::DoNotOptimize (
            juce::SoftwareImageType().convert (juce::ImageFileFormat::loadFrom (png, (size_t) size)));

    state.counters["MiB_per_strip"] = 24960.0 * 384.0 * 4.0 / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK (knobPaintCachedFrame)->ArgName ("side_px")->Arg (68)->Arg (136);
BENCHMARK (knobPaintNewFrame)->ArgName ("side_px")->Arg (68)->Arg (136);
BENCHMARK (knobStripDecode)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (knobStripDecodeArgb)->Unit (benchmark::kMillisecond)->Iterations (5);
