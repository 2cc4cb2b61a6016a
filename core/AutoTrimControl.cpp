// The automatic trim as the preamplifier panel drives it: start, cancel, finish, and the results,
// which are applied on the message thread after finishing.
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"

namespace klv2850
{
namespace
{
void setParameterValue (juce::AudioProcessorValueTreeState& parameters, const char* id, float value)
{
    if (auto* parameter = parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

void VantrelProcessor::startAutoInputTrim() { chain.meters().autoTrim().start (AutoTrim::inputLevel); }

void VantrelProcessor::startAutoOutputTrim() { chain.meters().autoTrim().start (AutoTrim::outputMatch); }

void VantrelProcessor::cancelAutoTrim() { chain.meters().autoTrim().cancel(); }

void VantrelProcessor::finishAutoTrim()
{
    // A silent input yields no result: the measurement simply ends, as if cancelled.
    const auto result = chain.meters().autoTrim().finish();

    if (result.mode == AutoTrim::noMode)
        return;

    juce::MessageManager::callAsync (
        [this, alive = aliveFlag, result]
        {
            if (! alive->load())
                return;

            if (result.mode == AutoTrim::inputLevel)
                applyAutoInputTrimResult (result.trimDb);
            else
                applyAutoOutputTrimResult (result.trimDb);
        });
}

void VantrelProcessor::applyAutoInputTrimResult (float trimDb)
{
    if (ChainParameterReads::isOn (raw.refCal))
    {
        chain.refCalInDb.store (trimDb);
        updateInputGain();
    }
    else
    {
        setParameterValue (parameters, ParameterIds::inputTrim, trimDb);
    }

    // The input side is set; match the output to it in a second pass.
    if (chain.meters().autoTrim().getState() == AutoTrim::idle)
        startAutoOutputTrim();
}

void VantrelProcessor::applyAutoOutputTrimResult (float trimDb)
{
    setParameterValue (parameters, ParameterIds::outputTrim, trimDb);
}
} // namespace klv2850
