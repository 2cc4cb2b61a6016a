#include "core/MessageLoopHold.h"

namespace klv2850
{
void MessageLoopHold::holdMessageLoop()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (lock.has_value() || messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager() || messageManager->hasStopMessageBeenSent())
        return;

    lock.emplace();
}
} // namespace klv2850
