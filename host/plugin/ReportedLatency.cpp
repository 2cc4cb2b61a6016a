/*
 * Asks the plug-in's VST3 audio processor for its latency directly, and falls back to the JUCE
 * instance's own value when there is no VST3 component or the interface is not offered.
 */
#include "host/plugin/ReportedLatency.h"
#include "host/plugin/Vst3Component.h"

// The SDK's own headers shadow a member; that is theirs to mend.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace vantrelhost
{
int queryReportedLatency (juce::AudioPluginInstance& instance)
{
    using namespace Steinberg;

    auto* const component = findVst3Component (instance);
    Vst::IAudioProcessor* processor = nullptr;

    if (component == nullptr || component->queryInterface (Vst::IAudioProcessor_iid, (void**) &processor) != kResultOk
        || processor == nullptr)
        return instance.getLatencySamples();

    // The processor reports an unsigned count; a value above the int range turns negative here and
    // is clamped to zero below.
    const auto latency = (int) processor->getLatencySamples();
    processor->release();
    return juce::jmax (0, latency);
}
} // namespace vantrelhost
