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
} // namespace testsupport
