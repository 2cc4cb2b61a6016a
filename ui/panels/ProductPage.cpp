#include "ui/panels/ProductPage.h"

#include "core/UpdateCheck.h"

namespace klv2850::ProductPage
{
namespace
{
bool launchDefaultBrowser (const juce::URL& address) { return address.launchInDefaultBrowser(); }

BrowserLauncher& currentLauncher()
{
    static BrowserLauncher launcher = launchDefaultBrowser;
    return launcher;
}
} // namespace

juce::URL getAddress()
{
    // The built-in server address, not the update check's current one, which tests may point elsewhere.
    return juce::URL (juce::String (UpdateCheck::kDefaultServerAddress) + "/products/" + kPageName);
}

bool open()
{
    const auto& launcher = currentLauncher();
    return launcher != nullptr && launcher (getAddress());
}

BrowserLauncher setBrowserLauncher (BrowserLauncher launcher)
{
    auto previous = std::move (currentLauncher());
    currentLauncher() = launcher != nullptr ? std::move (launcher) : BrowserLauncher (launchDefaultBrowser);
    return previous;
}
} // namespace klv2850::ProductPage
