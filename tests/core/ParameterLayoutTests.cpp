/*
 * Checks that a new processor presents exactly 57 parameters to the host.
 */
#include "core/ParameterIds.h"
#include "core/VantrelProcessor.h"

#include <gtest/gtest.h>

TEST (ParameterLayout, Placeholder)
{
    klv2850::VantrelProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 57);
}
