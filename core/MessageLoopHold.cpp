/*
 * Takes the message manager's lock at most once, and only from a thread that neither runs nor
 * holds the loop, keeping it until destruction.
 */
#include "core/MessageLoopHold.h"

namespace klv2850
{
void MessageLoopHold::holdMessageLoop()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (heldLoop.has_value() || messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager() || messageManager->hasStopMessageBeenSent())
        return;

    heldLoop.emplace();
}
} // namespace klv2850
