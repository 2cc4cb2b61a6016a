/*
 * Opens a checked address in the browser through a replaceable launcher held in one function-local
 * static. An empty launcher falls back to the framework's default browser launch.
 */
#include "ui/desktop/BrowserLaunch.h"

#include "core/update/UpdateAnswer.h"

namespace klv2850::BrowserLaunch
{
namespace
{
Launcher& currentLauncher()
{
    static Launcher launcher;
    return launcher;
}
} // namespace

bool openSafePage (const juce::String& address)
{
    if (! isSafeDownloadUrl (address))
        return false;

    const juce::URL url (address);

    if (const auto& launch = currentLauncher())
        return launch (url);

    return url.launchInDefaultBrowser();
}

Launcher setLauncher (Launcher launcher)
{
    auto previous = std::move (currentLauncher());
    currentLauncher() = std::move (launcher);
    return previous;
}
} // namespace klv2850::BrowserLaunch
