/*
 * Reads the latency a VST3 plug-in reports by asking its component for the audio-processor
 * interface directly. It falls back to the instance's own latency figure when there is no VST3
 * component or the interface is unavailable.
 */
#include "ReportedLatency.h"

// The SDK's own headers shadow a member; that is theirs to mend.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace vantrelhost
{
namespace
{
struct ComponentFinder final : juce::ExtensionsVisitor
{
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

    Steinberg::Vst::IComponent* component = nullptr;
};
} // namespace

int queryReportedLatency (juce::AudioPluginInstance& instance)
{
    using namespace Steinberg;

    ComponentFinder finder;
    instance.getExtensions (finder);
    Vst::IAudioProcessor* processor = nullptr;

    if (finder.component == nullptr
        || finder.component->queryInterface (Vst::IAudioProcessor_iid, (void**) &processor) != kResultOk
        || processor == nullptr)
        return instance.getLatencySamples();

    // queryInterface added a reference, which is released here; a negative report is clamped to 0.
    const auto latency = (int) processor->getLatencySamples();
    processor->release();
    return juce::jmax (0, latency);
}
} // namespace vantrelhost
