// One full repaint of the editor in the software renderer, at the smallest, the base and the largest width, in
// each fold mode: the steady repaint (background cache valid, racking strips and panels drawn) and the repaint
// after a geometry change (the cached background rendered again). The time column is one repaint, in ms.
#include "core/VantrelProcessor.h"
#include "ui/editor/VantrelEditor.h"

#include <benchmark/benchmark.h>

namespace
{
struct RepaintConfig
{
    const char* name;
    int scalePercent;
    bool curveShown, knobsShown;
    bool rebuildBackground;
};

const RepaintConfig repaintConfigs[] = {
    { "825/curve_and_knobs", 75, true, true, false },
    { "1100/curve_and_knobs", 100, true, true, false },
    { "2200/curve_and_knobs", 200, true, true, false },
    { "825/curve_hidden", 75, false, true, false },
    { "1100/curve_hidden", 100, false, true, false },
    { "2200/curve_hidden", 200, false, true, false },
    { "825/curve_only", 75, true, false, false },
    { "1100/curve_only", 100, true, false, false },
    { "2200/curve_only", 200, true, false, false },
    { "825/curve_and_knobs/new_size", 75, true, true, true },
    { "1100/curve_and_knobs/new_size", 100, true, true, true },
    { "2200/curve_and_knobs/new_size", 200, true, true, true },
};

void repaintEditor (benchmark::State& state, const RepaintConfig& config)
{
    klv2850::VantrelProcessor processor;
    processor.uiSettings.uiScalePercent = config.scalePercent;
    processor.uiSettings.uiEqCurveExpanded = config.curveShown;
    processor.uiSettings.uiEqKnobVisible = config.knobsShown;
    std::unique_ptr<klv2850::VantrelEditor> editor (
        dynamic_cast<klv2850::VantrelEditor*> (processor.createEditorIfNeeded()));

    juce::Image target (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

    const auto repaint = [&]
    {
        juce::Graphics g (target);
        editor->paintEntireComponent (g, false);
    };

    repaint(); // decodes the process-wide images and fills the background cache

    for (auto _ : state)
    {
        if (config.rebuildBackground)
            editor->backgroundCacheKey = {};

        repaint();
        benchmark::DoNotOptimize (target.getPixelAt (0, 0));
    }

    state.SetLabel (juce::String (editor->getWidth()).toStdString() + " x "
                    + juce::String (editor->getHeight()).toStdString());

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

const bool registered = []
{
    for (const auto& config : repaintConfigs)
        benchmark::RegisterBenchmark ((std::string ("EditorRepaint/") + config.name).c_str(), repaintEditor, config)
            ->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace
