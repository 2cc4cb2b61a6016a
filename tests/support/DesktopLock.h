#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace testsupport
{
/** Held by a test that puts windows on the display's desktop and relies on keyboard focus. The display's
    input focus is one for all its clients, and a window losing it takes the focus from its components, so
    such tests running in parallel processes on one display would close each other's menus and steal each
    other's focus. The lock is per display and waits as long as it must. Message thread. */
class ScopedDesktopLock
{
public:
    ScopedDesktopLock() { lock.enter (-1); }
    ~ScopedDesktopLock() { lock.exit(); }

private:
    static juce::String lockName()
    {
        const auto* display = std::getenv ("DISPLAY");
        return "vantrel-tests-desktop-" + juce::File::createLegalFileName (display != nullptr ? display : "none");
    }

    juce::InterProcessLock lock { lockName() };

    JUCE_DECLARE_NON_COPYABLE (ScopedDesktopLock)
};
} // namespace testsupport
