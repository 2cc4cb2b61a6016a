#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace klv2850
{
/** The maker's product page, opened by the bottom bar's home button. The address is built into the plug-in:
    no setting, state, preset or server answer can change where the button sends the browser. */
namespace ProductPage
{
/** The product's page name on the maker's web server. */
constexpr const char* kPageName = "klv-2850-vantrel";

/** The page's fixed address: the maker's server, "/products/" and the page name. Any thread. */
juce::URL getAddress();

/** Opens an address in the platform's default browser; returns whether the launch was started. */
using BrowserLauncher = std::function<bool (const juce::URL&)>;

/** Opens getAddress() through the current launcher. Message thread. */
bool open();

/** Replaces the launcher (an empty one restores the default browser); returns the previous one. Tests use it
    so that no browser is started. Message thread. */
BrowserLauncher setBrowserLauncher (BrowserLauncher launcher);
} // namespace ProductPage
} // namespace klv2850
