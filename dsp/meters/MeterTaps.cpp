// Meter, analyser and calibration taps of the chain. Neutral until the metering lands.
#include "core/VantrelProcessor.h"

namespace klv2850
{
void VantrelProcessor::prepareMeters (double) {}

void VantrelProcessor::measureReferenceInput (const juce::AudioBuffer<float>&, const StageContext&) noexcept {}

void VantrelProcessor::updateLevelMeter (LevelMeterState&, const float*, const float*, int) noexcept {}

void VantrelProcessor::pushAnalyserSamples (AnalyserRing&, const float*, const float*, int, int) noexcept {}

void VantrelProcessor::accumulateAutoTrimOutput (const float*, const float*, int) noexcept {}

void VantrelProcessor::cancelAutoTrim() { autoTrimState.store (0); }
} // namespace klv2850
