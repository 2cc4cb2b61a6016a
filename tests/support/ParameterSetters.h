#pragma once

#include "core/VantrelProcessor.h"

namespace testsupport
{
/** Sets a parameter to a raw (unnormalised) value with host notification, as host automation would. */
inline void setRaw (klv2850::VantrelProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Runs the message loop until the processor's deferred parameter work is done: an A/B switch that the
    "Preset A/B" parameter asks for among it, from whatever thread. */
inline void runDeferredWork (klv2850::VantrelProcessor& p)
{
    for (int i = 0; i < 200 && p.pendingUpdates.load() != 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}
} // namespace testsupport
