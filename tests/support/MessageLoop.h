#pragma once

#include <juce_events/juce_events.h>

namespace testsupport
{
/** Delivers posted messages and timer callbacks until done() holds or timeoutMilliseconds have passed; returns
    done(). The bound is generous: on a loaded machine a 30 Hz timer ticks late and seldom, so a test that waits
    for what a timer does waits for that, not for a number of ticks or milliseconds. */
template <typename Condition>
bool runMessagesUntil (Condition done, int timeoutMilliseconds = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    return done();
}

/** Delivers posted messages and timer callbacks until a 30 Hz timer of this function's own has ticked `ticks`
    times, and for at least their nominal time. Every timer of the process is serviced by the same thread in turn,
    so an editor's 30 Hz timer gets about as many ticks on a loaded machine as on an idle one, where a fixed time
    would give it fewer. Gives up after twenty times the nominal time. */
inline void runTimerTicks (int ticks)
{
    struct TickCounter final : juce::Timer
    {
        void timerCallback() override { ++count; }
        int count = 0;
    };

    TickCounter counter;
    counter.startTimerHz (30);
    const auto nominal = ticks * 34.0; // a tick of a 30 Hz timer, and a little more
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (;;)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        if ((counter.count >= ticks && elapsed >= nominal) || elapsed >= 20.0 * nominal)
            return;
    }
}
} // namespace testsupport
