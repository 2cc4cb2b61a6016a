#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace klv2850
{
/** The two-bar segmented level meter of the trim row: the left channel's bar above the right channel's, 36 LED
    segments each from -36 dB (left) to -1.5 dB (right), drawn from the embedded LED images with a soft glow on a
    black panel with a dB scale above and below the bars. The panel is rendered into an image when the size or the
    UI scale changes, and each lit state of a bar the first time it is shown at that size, so a paint is three image
    draws. Message thread. */
class LEDMeter : public juce::Component
{
public:
    LEDMeter();
    ~LEDMeter() override;

    /** Segments per bar. */
    static constexpr int segmentCount = 36;
    /** Images per bar: 0 to 37 lit segments (37 looks like 36). */
    static constexpr int barImageCount = segmentCount + 2;

    /** Show the peak levels (true) or the RMS levels; the owner repaints after changing it. */
    bool peakMode = false;

    /** RMS levels of the left and right channel in dB; repaints a bar when the image it shows changed. */
    void setRms (float leftDb, float rightDb);
    /** Peak levels of the left and right channel in dB; repaints a bar when the image it shows changed. */
    void setPeak (float leftDb, float rightDb);

    /** The bar image shown for a level in dB: 0 below -36 dB or for NaN, else round(dB + 36) + 1 (halves away
        from zero) clamped to 0..37; the first min(n, 36) segments are lit. Any thread. */
    static int getLitImageIndex (float db) noexcept;

    /** The bar images shown now for the left (0) and right (1) channel. */
    int getShownImageIndex (int channel) const noexcept;

    /** The UI scale the meter draws at: the top-level width / 1100 clamped to 0.72..1.45, 1 without one. */
    float getDrawingScale() const;

    void paint (juce::Graphics&) override;

private:
    friend struct LEDMeterTestAccess;

    struct Geometry;

    /** Repaints the area of each bar whose shown image is not the one last painted there. */
    void repaintIfChanged();
    /** The area the top (0) or bottom (1) bar's image covers, in the meter's coordinates; empty before the first
        paint at this size. */
    juce::Rectangle<int> getBarArea (int channel) const noexcept;
    void prepareImages (float scale);
    /** The bar image with `lit` segments lit, rendered on first use at the current size. */
    const juce::Image& getBarImage (int lit, bool topBar);
    juce::Image renderBarImage (const Geometry&, int lit, float yFraction) const;
    void renderBackground (const Geometry&);

    std::array<float, 2> rmsDbShown { -36.0f, -36.0f }, peakDbShown { -36.0f, -36.0f };
    /** The image each bar was last painted with, whole; -1 when unknown (not painted, or only in part). */
    std::array<int, 2> paintedImageIndex { -1, -1 };

    juce::Image backgroundImage;
    std::array<juce::Image, barImageCount> topBarImages, bottomBarImages;

    int cachedWidth = 0, cachedHeight = 0;
    float cachedScale = 0.0f;

    int barX = 0, topBarY = 0, bottomBarY = 0;
    float barXFraction = 0.0f, topBarYFraction = 0.0f, bottomBarYFraction = 0.0f;
    int glow = 0;
    /** The size of every bar image at the current size and scale. */
    int barImageWidth = 1, barImageHeight = 1;
    int imageBuildCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDMeter)
};
} // namespace klv2850
