// The LED meter's costs on the message thread: a repaint with new levels (three prepared images drawn) and the
// rendering of all 76 bar images and the background after a size change, at the trim row's meter size for the
// smallest, the base and the largest editor width. Reported per operation.

#include "ui/controls/LEDMeter.h"
#include "ui/look/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
/** A meter in a window of the editor's width, sized as the trim row sizes it there. */
struct MeterSetup
{
    explicit MeterSetup (int editorWidth)
    {
        const float s = (float) editorWidth / 1100.0f;
        window.setLookAndFeel (&lookAndFeel);
        window.setSize (editorWidth, juce::roundToInt (80.0f * s));
        window.addAndMakeVisible (meter);
        meter.setBounds (0, 0, juce::roundToInt (332.0f * s), juce::roundToInt (64.0f * s));
        canvas = juce::Image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true, juce::SoftwareImageType());
    }

    ~MeterSetup() { window.setLookAndFeel (nullptr); }

    void paint()
    {
        juce::Graphics g (canvas);
        meter.paintEntireComponent (g, false);
    }

    klv2850::CustomLookAndFeel lookAndFeel;
    juce::Component window;
    klv2850::LEDMeter meter;
    juce::Image canvas;
};

void ledMeterRepaint (benchmark::State& state)
{
    MeterSetup setup ((int) state.range (0));
    setup.paint(); // builds the images once, outside the timing
    int step = 0;

    for (auto _ : state)
    {
        const float level = -36.0f + (float) (step++ % 37);
        setup.meter.setRms (level, level - 6.0f);
        setup.paint();
        benchmark::ClobberMemory();
    }
}

void ledMeterRebuild (benchmark::State& state)
{
    MeterSetup setup ((int) state.range (0));
    setup.paint();
    int step = 0;

    for (auto _ : state)
    {
        // A one-pixel change of width is a new size: everything is rendered again.
        setup.meter.setSize (setup.meter.getWidth() + ((step++ & 1) != 0 ? 1 : -1), setup.meter.getHeight());
        setup.paint();
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (ledMeterRepaint)->ArgName ("editor_width")->Arg (825)->Arg (1100)->Arg (2200);
BENCHMARK (ledMeterRebuild)
    ->ArgName ("editor_width")
    ->Arg (825)
    ->Arg (1100)
    ->Arg (2200)
    ->Unit (benchmark::kMillisecond);
