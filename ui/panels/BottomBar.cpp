#include "ui/panels/BottomBar.h"

#include "core/VantrelProcessor.h"

namespace klv2850
{
BottomBar::BottomBar (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    juce::ignoreUnused (processor);
}

BottomBar::~BottomBar() = default;

void BottomBar::applyDisplaySettings (bool, int, int, int) {}

void BottomBar::refreshLecfState() {}

void BottomBar::setCpuLoad (float) {}

void BottomBar::setGainReduction (float, float) {}

void BottomBar::registerHelpTexts (HelpTextMap&) {}

void BottomBar::resized() {}
} // namespace klv2850
