#pragma once

#include "core/VantrelProcessor.h"
#include "tests/support/MessageLoop.h"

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
    runMessagesUntil ([&p] { return p.pendingUpdates.load() == 0; });
}
} // namespace testsupport
