#include "ui/panels/TrimMeterRow.h"

#include "core/VantrelProcessor.h"

namespace klv2850
{
TrimMeterRow::TrimMeterRow (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    juce::ignoreUnused (processor);
}

TrimMeterRow::~TrimMeterRow() = default;

void TrimMeterRow::registerHelpTexts (HelpTextMap&) {}

void TrimMeterRow::setPeakMode (bool peak) { peakMode = peak; }

void TrimMeterRow::updateMeters() {}

void TrimMeterRow::updateReadouts() {}

void TrimMeterRow::resized() {}
} // namespace klv2850
