#include "ui/panels/TopBar.h"

#include "core/VantrelProcessor.h"

namespace klv2850
{
TopBar::TopBar (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    juce::ignoreUnused (processor);
}

TopBar::~TopBar() = default;

void TopBar::setEditChannel (int channel) { editChannel = juce::jlimit (0, 1, channel); }

void TopBar::setMono (bool) {}

void TopBar::setHelpActive (bool on) { helpButton.setToggleState (on, juce::dontSendNotification); }

void TopBar::setPeakMode (bool) {}

void TopBar::rebuildPresetList() {}

void TopBar::registerHelpTexts (HelpTextMap&) {}

void TopBar::resized() {}
} // namespace klv2850
