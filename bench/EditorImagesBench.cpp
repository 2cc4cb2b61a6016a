// Decoding the editor shell's images, once per process on the first open: the panel texture (a 2048 x 2048 grey
// PNG darkened into ARGB as its rows are read) and one racking strip (3000 x 70 RGBA), each beside the framework's
// decode of the same PNG for comparison. Reported per decode in ms.
#include "resources/NamedResource.h"
#include "ui/images/ResourceCatalogue.h"

#include <benchmark/benchmark.h>

namespace
{
juce::Image frameworkDecode (const char* name)
{
    int size = 0;
    const auto* data = klv2850::getNamedResource (name, size);
    return juce::SoftwareImageType().convert (juce::ImageFileFormat::loadFrom (data, (size_t) size));
}

void panelTexture (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (klv2850::loadPanelTexture());
}

void panelTextureFramework (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (
            klv2850::darkenImage (frameworkDecode ("klv2850_panel_texture_3dcg_png"), klv2850::kPanelTextureDarkening));
}

void rackingStrip (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (klv2850::decodeResourceImage ("racking_t1_png"));
}

void rackingStripFramework (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (frameworkDecode ("racking_t1_png"));
}
} // namespace

BENCHMARK (panelTexture)->Unit (benchmark::kMillisecond);
BENCHMARK (panelTextureFramework)->Unit (benchmark::kMillisecond);
BENCHMARK (rackingStrip)->Unit (benchmark::kMillisecond);
BENCHMARK (rackingStripFramework)->Unit (benchmark::kMillisecond);
