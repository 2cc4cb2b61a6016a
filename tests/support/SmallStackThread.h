#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace testsupport
{
/** The stack size some hosts give their plug-in threads. */
constexpr size_t kSmallStackBytes = 512 * 1024;

/** Runs work on a thread with the given stack size and waits for it to finish. */
inline void runWithStack (size_t stackBytes, std::function<void()> work)
{
    struct Worker final : juce::Thread
    {
        Worker (size_t bytes, std::function<void()> w)
            : juce::Thread ("small stack", bytes)
            , work (std::move (w))
        {
        }

        void run() override { work(); }

        std::function<void()> work;
    };

    Worker worker (stackBytes, std::move (work));
    worker.startThread();
    worker.waitForThreadToExit (-1);
}
} // namespace testsupport
