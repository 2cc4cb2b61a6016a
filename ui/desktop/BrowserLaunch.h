#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace klv2850
{
/** The one way the editor opens a web page in the user's browser. Message thread. */
namespace BrowserLaunch
{
/** Starts the default browser on an address; returns whether it started. */
using Launcher = std::function<bool (const juce::URL& address)>;

/** Opens address in the default browser when it is a safe "https://" address (isSafeDownloadUrl): the address
    reaches a shell command line on Linux, so anything else is refused. Returns whether the browser was started. */
bool openSafePage (const juce::String& address);

/** Replaces what starts the browser (tests install one that never does); an empty launcher restores the
    framework's. Returns the launcher it replaced. */
Launcher setLauncher (Launcher launcher);

/** Replaces what starts the browser while it lives. */
class ScopedLauncher
{
public:
    explicit ScopedLauncher (Launcher launcher)
        : previous (setLauncher (std::move (launcher)))
    {
    }

    ~ScopedLauncher() { setLauncher (std::move (previous)); }

private:
    Launcher previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedLauncher)
};
} // namespace BrowserLaunch
} // namespace klv2850
