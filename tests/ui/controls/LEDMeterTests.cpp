#include "tests/support/OffscreenWindow.h"
#include "tests/support/UiEvents.h"
#include "ui/controls/LEDMeter.h"
#include "ui/look/CustomLookAndFeel.h"

#include <gtest/gtest.h>

#include <limits>

using klv2850::LEDMeter;

namespace klv2850
{
/** How often the meter rendered its panel image. */
struct LEDMeterTestAccess
{
    /** How many times the panel image was rendered (each size or scale change once). */
    static int imageBuildCount (const LEDMeter& meter) noexcept { return meter.imageBuildCount; }
};
} // namespace klv2850

using klv2850::LEDMeterTestAccess;

namespace
{
constexpr float notANumberDb = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

/** A meter in a window-sized parent 1100 wide (scale 1), as in the trim row at the base size. */
struct MeterInWindow
{
    MeterInWindow()
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setSize (1100, 80);
        window.addAndMakeVisible (meter);
        meter.setBounds (138, 8, 332, 64);
    }

    ~MeterInWindow() { window.setLookAndFeel (nullptr); }

    juce::Image paintWith (float left, float right)
    {
        meter.setRms (left, right);
        juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
        return image;
    }

    klv2850::CustomLookAndFeel lookAndFeel;
    juce::Component window;
    LEDMeter meter;
};

} // namespace

TEST (LEDMeter, LitSegmentsForALevel)
{
    const std::pair<float, int> cases[] = {
        { -80.0f, 0 },  { -36.1f, 0 },   { -36.0f, 1 },   { -35.6f, 1 }, { -35.5f, 2 }, // halves away from zero
        { -18.5f, 19 }, { -12.0f, 25 },  { -1.5f, 36 },   { -1.6f, 35 }, { -0.5f, 37 }, { 0.0f, 37 },
        { 40.0f, 37 },  { 1.0e30f, 37 }, { -1.0e30f, 0 }, { inf, 37 },   { -inf, 0 },   { notANumberDb, 0 },
    };

    for (const auto& [db, expected] : cases)
        EXPECT_EQ (LEDMeter::getLitImageIndex (db), expected) << db;
}

TEST (LEDMeter, NanAndSilencePaintTheSameUnlitBars)
{
    MeterInWindow m;
    const auto silent = m.paintWith (-inf, -inf);
    const auto notANumber = m.paintWith (notANumberDb, notANumberDb);
    const auto loud = m.paintWith (-20.0f, -20.0f);

    EXPECT_TRUE (testsupport::samePixels (silent, notANumber));
    EXPECT_FALSE (testsupport::samePixels (silent, loud));
    EXPECT_TRUE (
        testsupport::samePixels (m.paintWith (-1.5f, -3.0f), m.paintWith (-0.5f, -3.0f))); // image 37 looks like 36
}

// Bar images are rendered when first shown: whatever was shown before, and after a resize, each level must draw as
// it does on a meter that shows it first.
TEST (LEDMeter, EveryLevelDrawsTheSameWhateverWasShownBefore)
{
    const std::pair<float, float> levels[] = { { -20.0f, -30.0f },
                                               { -30.0f, -20.0f },
                                               { -1.0f, -36.0f },
                                               { -20.0f, -20.0f },
                                               { -36.0f, -1.0f } };
    MeterInWindow walked;

    for (const auto& [left, right] : levels)
        (void) walked.paintWith (left, right);

    walked.meter.setBounds (138, 8, 300, 60);
    walked.meter.setBounds (138, 8, 332, 64);

    for (const auto& [left, right] : levels)
    {
        MeterInWindow fresh;
        EXPECT_TRUE (testsupport::samePixels (walked.paintWith (left, right), fresh.paintWith (left, right)))
            << left << " " << right;
    }
}

TEST (LEDMeter, PeakModeChoosesTheLevelsShown)
{
    LEDMeter meter;
    meter.setRms (-30.0f, -20.0f);
    meter.setPeak (-3.0f, notANumberDb);

    EXPECT_EQ (meter.getShownImageIndex (0), 7);
    EXPECT_EQ (meter.getShownImageIndex (1), 17);
    meter.peakMode = true;
    EXPECT_EQ (meter.getShownImageIndex (0), 34);
    EXPECT_EQ (meter.getShownImageIndex (1), 0);
}

TEST (LEDMeter, ImagesAreBuiltOncePerSizeAndScale)
{
    MeterInWindow m;
    juce::Image canvas (juce::Image::ARGB, 1100, 80, true, juce::SoftwareImageType());
    const auto paint = [&]
    {
        juce::Graphics g (canvas);
        m.meter.paintEntireComponent (g, false);
    };

    paint();
    paint();
    EXPECT_EQ (LEDMeterTestAccess::imageBuildCount (m.meter), 1);

    m.meter.setSize (300, 64);
    paint();
    m.meter.setSize (300, 64);
    paint();
    EXPECT_EQ (LEDMeterTestAccess::imageBuildCount (m.meter), 2);

    m.window.setSize (1650, 120); // the editor grew: a new scale
    paint();
    EXPECT_EQ (LEDMeterTestAccess::imageBuildCount (m.meter), 3);
    EXPECT_FLOAT_EQ (m.meter.getDrawingScale(), 1.45f); // clamped

    m.meter.setSize (0, 64); // nothing to draw, nothing built
    paint();
    m.meter.setSize (300, 0);
    paint();
    EXPECT_EQ (LEDMeterTestAccess::imageBuildCount (m.meter), 3);
}

TEST (LEDMeter, TinySizesBuildWithoutSegments)
{
    MeterInWindow m;

    for (const auto size : { juce::Point<int> (4, 64), juce::Point<int> (300, 6), juce::Point<int> (1, 1) })
    {
        m.meter.setSize (size.x, size.y);
        const auto image = m.paintWith (-3.0f, -3.0f);
        EXPECT_EQ (image.getWidth(), size.x);
    }
}

// The meters move 30 times a second: a level that stays within its segment must cost no repaint, and a bar that
// changes repaints its own area, not the whole meter.
TEST (LEDMeter, RepaintsOnlyABarWhoseImageChanged)
{
    klv2850::CustomLookAndFeel lookAndFeel;
    juce::Component content;
    content.setLookAndFeel (&lookAndFeel);
    content.setSize (1100, 80);
    LEDMeter meter;
    content.addAndMakeVisible (meter);
    meter.setBounds (138, 8, 332, 64);
    testsupport::OffscreenWindow window (content);
    auto& peer = window.getOffscreenPeer();
    const auto meterPixels = (long long) meter.getWidth() * meter.getHeight();

    const auto pixelsRepaintedAfter = [&] (float left, float right)
    {
        const auto before = peer.renderedPixels;
        meter.setRms (left, right);
        meter.setPeak (left + 3.0f, right + 3.0f);
        peer.performAnyPendingRepaintsNow();
        return peer.renderedPixels - before;
    };

    window.repaint();
    peer.performAnyPendingRepaintsNow();

    EXPECT_GT (pixelsRepaintedAfter (-20.2f, -30.2f), 0);
    EXPECT_EQ (pixelsRepaintedAfter (-20.1f, -30.3f), 0); // the same segments lit
    const auto topOnly = pixelsRepaintedAfter (-12.0f, -30.3f);
    EXPECT_GT (topOnly, 0);
    EXPECT_LT (topOnly, meterPixels);
    EXPECT_EQ (pixelsRepaintedAfter (-12.0f, -30.3f), 0);
    EXPECT_GT (pixelsRepaintedAfter (-12.0f, -6.0f), 0);

    meter.peakMode = true; // the owner repaints on a mode change; what the other mode shows then counts
    meter.repaint();
    peer.performAnyPendingRepaintsNow();
    EXPECT_EQ (pixelsRepaintedAfter (-12.0f, -6.0f), 0);
    EXPECT_GT (pixelsRepaintedAfter (-12.0f, -9.0f), 0);

    content.setLookAndFeel (nullptr);
}
