#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's own headers shadow a member; that is theirs to mend.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace vantrelhost
{
/** The VST3 component behind a hosted instance, to ask for the interfaces the framework's host does not pass on;
    null for an instance of another format. Message thread. */
inline Steinberg::Vst::IComponent* findVst3Component (juce::AudioPluginInstance& instance)
{
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentFinder finder;
    instance.getExtensions (finder);
    return finder.component;
}
} // namespace vantrelhost
