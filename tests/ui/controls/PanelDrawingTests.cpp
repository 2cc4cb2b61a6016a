/*
 * Covers two free drawing helpers. formatMeterDb prints one decimal with an explicit plus sign,
 * keeps the value between −80.0 and +24.0, and shows the floor for any non-finite input.
 * paintKnobScale draws a ring of dots for a slider, with the dot nearest the value drawn larger
 * and opaque.
 */
#include "ui/controls/PanelDrawing.h"

#include <gtest/gtest.h>

#include <limits>

namespace klv2850
{
// −79.95 rounds to −80.0 at one decimal. Positive infinity reads −80.0, not the +24.0 ceiling, so
// non-finite values go to the floor before any clamping.
TEST (PanelDrawing, MeterReadoutsHaveOneDecimalAFloorAndACeiling)
{
    const struct
    {
        float db;
        const char* text;
    } cases[] = {
        { -80.0f, "-80.0" },
        { -79.95f, "-80.0" },
        { -79.9f, "-79.9" },
        { -12.34f, "-12.3" },
        { 0.0f, "0.0" },
        { 1.5f, "+1.5" },
        { 24.0f, "+24.0" },
        { 30.0f, "+24.0" },
        { std::numeric_limits<float>::quiet_NaN(), "-80.0" },
        { -std::numeric_limits<float>::infinity(), "-80.0" },
        { std::numeric_limits<float>::infinity(), "-80.0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatMeterDb (c.db), juce::String (c.text)) << c.db;
}

TEST (PanelDrawing, KnobScaleHighlightsTheDotNearestTheValue)
{
    // The active dot is the larger, fully opaque one: draw the scale of a knob at 0.3 and find the brightest
    // pixel's angle round the knob centre.
    juce::Slider knob;
    knob.setRange (0.0, 1.0);
    knob.setValue (0.3, juce::dontSendNotification);
    knob.setBounds (0, 0, 100, 100);

    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        paintKnobScale (g, knob, 1.0f);
    }

    // The geometry the test expects from a 100-pixel knob: a 96-pixel diameter, a centre raised by
    // 0.055 of it, and dots on a radius of 0.44 of it. The value range maps onto 1.5π of arc
    // starting at 0.75π, so 0.3 lands at 1.2π.
    const float d = 96.0f, cx = 50.0f, cy = 50.0f - 0.055f * d, r = 0.44f * d;
    const float theta = 0.3f * juce::MathConstants<float>::pi * 1.5f + juce::MathConstants<float>::pi * 0.75f;
    const int activeX = juce::roundToInt (cx + std::cos (theta) * r);
    const int activeY = juce::roundToInt (cy + std::sin (theta) * r);
    EXPECT_GT (image.getPixelAt (activeX, activeY).getAlpha(), 200);

    // A neighbouring dot is drawn at 70 %.
    const float neighbour = 0.4f * juce::MathConstants<float>::pi * 1.5f + juce::MathConstants<float>::pi * 0.75f;
    const auto other = image.getPixelAt (juce::roundToInt (cx + std::cos (neighbour) * r),
                                         juce::roundToInt (cy + std::sin (neighbour) * r));
    // 70 % of 255 is about 178. A tolerance of 12 allows for antialiasing at the sampled pixel.
    EXPECT_NEAR (other.getAlpha(), 178, 12);
}
} // namespace klv2850
