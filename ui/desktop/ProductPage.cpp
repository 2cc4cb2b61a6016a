#include "ui/desktop/ProductPage.h"

#include "core/update/UpdateCheck.h"
#include "ui/desktop/BrowserLaunch.h"

namespace klv2850::ProductPage
{
juce::URL getAddress()
{
    // The built-in server address, not the update check's current one, which tests may point elsewhere.
    return juce::URL (juce::String (UpdateCheck::kDefaultServerAddress) + "/products/" + kPageName);
}

bool open() { return BrowserLaunch::openSafePage (getAddress().toString (false)); }

BrowserLauncher setBrowserLauncher (BrowserLauncher launcher)
{
    return BrowserLaunch::setLauncher (std::move (launcher));
}
} // namespace klv2850::ProductPage
