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
} // namespace testsupport
