#pragma once

#include <juce_graphics/juce_graphics.h>

namespace klv2850
{
/** The response plot inside the curve view: a log-frequency axis from 20 Hz to 20 kHz and a dB axis of
    +-maxDb, with the view's scale s. All lengths in view pixels. Any thread. */
struct EqPlotArea
{
    static constexpr float lowestHz = 20.0f;
    /** The plotted span as a frequency ratio: 20 Hz to 20 kHz. */
    static constexpr float spanRatio = 1000.0f;

    float s = 1.0f;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    float maxDb = 18.0f, range = 36.0f;

    float getRight() const noexcept { return left + width; }
    float getBottom() const noexcept { return top + height; }

    /** x of a frequency in Hz (outside the plot for frequencies beyond 20 Hz..20 kHz). */
    float xForFrequency (float hz) const noexcept;
    /** Frequency in Hz at x. */
    float frequencyForX (float x) const noexcept;
    /** y of a level in dB (outside the plot beyond +-maxDb). */
    float yForDb (float db) const noexcept;
    /** Pixels per dB on the vertical axis. */
    float pixelsPerDb() const noexcept { return height / range; }
};

/** The view scale of the curve view: width / 1100 clamped to 0.72..1.45. */
float getCurveViewScale (int viewWidth) noexcept;

/** The plot of a view of the given size at dbScale dB per grid division (3, 6, 12, 18: maxDb 4.5, 9, 18, 27). */
EqPlotArea getEqPlotArea (int viewWidth, int viewHeight, int dbScale) noexcept;
} // namespace klv2850
