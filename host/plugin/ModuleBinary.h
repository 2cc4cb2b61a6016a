#pragma once

#include <juce_core/juce_core.h>

namespace vantrelhost
{
/** The loadable module inside a VST3 bundle folder: Contents/x86_64-win/NAME.vst3 on Windows,
    Contents/x86_64-linux/NAME.so on Linux. A path that already names a file is returned as it is. */
juce::File findModuleBinary (const juce::File& bundle);
} // namespace vantrelhost
