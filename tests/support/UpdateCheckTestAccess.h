#pragma once

#include "core/update/UpdateCheck.h"

namespace klv2850
{
/** Lets a test begin the process's update check afresh, point it at a server of its own and see how far it got. */
struct UpdateCheckTestAccess
{
    /** Makes the next claim succeed again, as in a fresh process. */
    static void resetProcessCheck() noexcept { UpdateCheckProcessRecord::claimed.store (false); }
    /** Whether this process's check has been claimed. */
    static bool hasProcessCheckStarted() noexcept { return UpdateCheckProcessRecord::claimed.load(); }
    /** How many workers of this process have ended, whatever their outcome. */
    static int getFinishedRunCount() noexcept { return UpdateCheckProcessRecord::finishedRuns.load(); }

    /** Points the check at another server (scheme, host and port, no trailing slash), e.g. one of the test's own
        on the loopback interface. */
    static void setServerAddress (const juce::String& address)
    {
        const std::lock_guard<std::mutex> lock (UpdateCheckProcessRecord::serverAddressLock);
        UpdateCheckProcessRecord::serverAddress() = address;
    }
};
} // namespace klv2850
