#pragma once

#include <juce_events/juce_events.h>

#include <optional>

namespace klv2850
{
/** Holds the framework's message loop between two messages from the moment an object that posts work to it
    begins to be torn down until the object is gone, when the teardown runs on another thread.

    A host may destroy an instance on a thread of its own while work the instance posted runs on the message
    thread: on Linux the module runs a message thread of its own until a host lends it a loop, so every call a
    host makes is on another thread. Held, the loop runs none of that work until the instance is gone (nor the
    parameter tree's timer); what was running has finished, and what comes later finds the instance marked gone
    (its alive flag) or its posting cancelled.

    Holding does nothing on the message thread itself, when this thread holds the loop already (the framework's
    VST3 client releases its instance that way), without a message manager, or once the loop has been told to
    stop (no message would ever come round to grant the hold). Otherwise it waits for the message thread to
    finish its current message, as the framework's own client does when it releases an instance: a host must
    not block its message thread on the thread that destroys an instance.

    The processor's first base class: it takes the hold as its destructor begins, and this, the last part of it
    to be destroyed, lets the loop go. */
class MessageLoopHold
{
public:
    MessageLoopHold() = default;
    MessageLoopHold (const MessageLoopHold&) = delete;
    MessageLoopHold& operator= (const MessageLoopHold&) = delete;

    /** Waits until the message thread is between messages and keeps it there until this is destroyed. */
    void holdMessageLoop();

private:
    std::optional<juce::MessageManagerLock> heldLoop;
};
} // namespace klv2850
