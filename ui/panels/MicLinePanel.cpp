#include "ui/panels/MicLinePanel.h"

#include "core/VantrelProcessor.h"

namespace klv2850
{
MicLinePanel::MicLinePanel (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    setImpedanceMorph (processor.impMorphVariable.load());
}

MicLinePanel::~MicLinePanel() = default;

void MicLinePanel::setImpedanceMorph (bool variable) { impedanceIsMorph = variable; }

void MicLinePanel::setMono (bool mono)
{
    isMono = mono;
    refreshStageMuteStates();
}

void MicLinePanel::refreshFilterMuteStates() {}

void MicLinePanel::refreshStageMuteStates() {}

void MicLinePanel::updateAutoTrimStatus() {}

void MicLinePanel::registerHelpTexts (HelpTextMap&) {}

void MicLinePanel::resized() {}
} // namespace klv2850
