// The preamplifier's nonlinear stages. Neutral until the models land.
#include "core/VantrelProcessor.h"

namespace klv2850
{
void VantrelProcessor::applyClipperChoice (int) noexcept {}

void VantrelProcessor::processStaticShaperStage (juce::dsp::AudioBlock<float>&, int, const StageContext&, int) noexcept
{
}

void VantrelProcessor::processNeuralStage (juce::dsp::AudioBlock<float>&, int, const StageContext&, int) noexcept {}

void VantrelProcessor::processClipperStage (juce::dsp::AudioBlock<float>&, int, const StageContext&) noexcept {}
} // namespace klv2850
