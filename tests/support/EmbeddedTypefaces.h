#pragma once

// The two typefaces of the module, loaded straight from the embedded font files (the framework's own memory
// typefaces, without any fallback of their own). A suite deriving from EmbeddedTypefacesTest loads them once and
// releases them before the test process shuts the framework down.

#include "ui/images/ResourceCatalogue.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace klv2850::test
{
inline juce::Typeface::Ptr loadEmbeddedTypefaceForTest (const char* resourceName)
{
    int size = 0;
    const auto* data = getNamedResource (resourceName, size);
    return data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, (size_t) size) : nullptr;
}

class EmbeddedTypefacesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        play = loadEmbeddedTypefaceForTest ("PlayRegular_ttf");
        japanese = loadEmbeddedTypefaceForTest ("IBMPlexSansJPRegular_ttf");
    }

    static void TearDownTestSuite()
    {
        play = nullptr;
        japanese = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE (play, nullptr);
        ASSERT_NE (japanese, nullptr);
    }

    static inline juce::Typeface::Ptr play;
    static inline juce::Typeface::Ptr japanese;
};
} // namespace klv2850::test
