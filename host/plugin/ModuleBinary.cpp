/*
 * Maps a VST3 bundle folder to the module binary inside it, using one fixed x86_64 architecture
 * folder for each platform.
 */
#include "host/plugin/ModuleBinary.h"

namespace vantrelhost
{
juce::File findModuleBinary (const juce::File& bundle)
{
    if (bundle.existsAsFile())
        return bundle;

#if JUCE_WINDOWS
    const auto arch = juce::String ("x86_64-win");
    const auto extension = juce::String (".vst3");
#else
    const auto arch = juce::String ("x86_64-linux");
    const auto extension = juce::String (".so");
#endif

    // For a bundle Foo.vst3 on Linux this gives Foo.vst3/Contents/x86_64-linux/Foo.so.
    return bundle.getChildFile ("Contents")
        .getChildFile (arch)
        .getChildFile (bundle.getFileNameWithoutExtension() + extension);
}
} // namespace vantrelhost
