#include "tests/support/HostRunner.h"
#include "tests/support/PictureChecks.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

using testsupport::meanBrightness;
using testsupport::runHostOnLargeScreen;

namespace
{
struct SnapshotCase
{
    int scalePercent;
    bool curveShown, knobsShown;
    int width, height;
};
} // namespace

// The editor opens through the VST3 interface with audio playing, in any window size and fold mode, and what
// the plug-in drew in its own window comes back as a PNG of that size.
TEST (HostSnapshot, EditorRendersAtEveryWindowSize)
{
    const SnapshotCase cases[] = { { 75, true, true, 825, 864 },
                                   { 100, true, false, 1100, 834 },
                                   { 150, false, true, 1650, 1191 } };
    testsupport::ScratchFolder scratch;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scalePercent);
        const auto png = scratch.file ("editor-" + juce::String (c.scalePercent) + ".png");
        const auto run = runHostOnLargeScreen (
            "snapshot", { png.getFullPathName(), "--ui", "uiScalePercent=" + juce::String (c.scalePercent), "--ui",
                          "uiEqCurveExpanded=" + juce::String ((int) c.curveShown), "--ui",
                          "uiEqKnobVisible=" + juce::String ((int) c.knobsShown), "--ui", "uiLanguageJa=1" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run.json().value ("width", 0), c.width);
        EXPECT_GT (run.json().value ("audioBlocks", 0), 10) << "audio flowed while the editor was open";

        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);

        // The wooden strip under the top bar is there: the plug-in's own drawing, not an empty window.
        const auto wood = image.getPixelAt (c.width / 2, juce::roundToInt (52.0 * c.width / 1100));
        EXPECT_GT ((int) wood.getRed(), (int) wood.getBlue() + 20);
    }
}

TEST (HostSnapshot, HostResizeFollowsTheSizeRulesAndBadSettingsFail)
{
    testsupport::ScratchFolder scratch;
    const auto png = scratch.file ("resized.png");

    // Curve hidden keeps 1100 : 794, repaired after the host's resize.
    const auto run = runHostOnLargeScreen ("snapshot", { png.getFullPathName(), "--width", "1650" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (run.json().value ("height", 0), 1191);

    EXPECT_NE (runHostOnLargeScreen ("snapshot", { png.getFullPathName(), "--ui", "uiUnknown=1" }).exitCode, 0);
    EXPECT_NE (runHostOnLargeScreen ("snapshot", { png.getFullPathName(), "--ui", "uiScalePercent=big" }).exitCode, 0);
}

namespace
{
/** Pixels of an area brighter than anything the strip's dark fill lets through (at most 15 % of the panels'
    brightness): its white and orange-red text. */
int countBright (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.35f)
                ++count;

    return count;
}
} // namespace

// A user resting the pointer on a control of the hosted editor in help mode sees its text: the pointer comes in
// from outside the plug-in's own window as a real one does, and the strip (dark, with light text) lies at the edge
// away from the control. With help off the same picture shows the panels there. One window lies away from the
// screen's origin, so the embedded window's idea of where it is on the screen counts.
TEST (HostSnapshot, HelpOverlayShowsForAPointerRestingOnAControl)
{
    struct Case
    {
        const char* name;
        const char* position;
        const char* pointer;
        bool stripAtTop;
        int stripHeight;
    };

    // At 1100 x 794: the bottom bar's low-end cut (a text with a warning) and the LF gain knob.
    const Case cases[] = { { "LECF in the bottom bar", "0,0", "715,773", true, 90 },
                           { "LF gain knob, window away from the origin", "300,200", "277,628", false, 60 } };
    constexpr int width = 1100, height = 794;
    testsupport::ScratchFolder scratch;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Rectangle<int> top (0, 0, width, c.stripHeight),
            bottom (0, height - c.stripHeight, width, c.stripHeight);
        const auto strip = c.stripAtTop ? top : bottom;
        const auto farEdge = c.stripAtTop ? bottom : top;

        const auto capture = [&] (int help, int ticks)
        {
            const auto png = scratch.file ("help-" + juce::String (help) + ".png");
            const auto run = runHostOnLargeScreen (
                "snapshot", { png.getFullPathName(), "--ui", "uiHelpMode=" + juce::String (help), "--width", "1100",
                              "--position", c.position, "--pointer", c.pointer, "--ticks", juce::String (ticks) });
            EXPECT_EQ (run.exitCode, 0) << run.output;
            const auto picture = juce::ImageFileFormat::loadFrom (png);
            EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (width, height));
            return picture;
        };

        // The strip shows once the pointer has rested 15 of the editor's ticks and faded in over 7 more; a loaded
        // machine may hold the ticks up, so the picture is taken again, given more ticks, until it shows.
        const auto off = capture (0, 45);
        ASSERT_TRUE (off.isValid());
        const auto showsTheStrip = [&] (const juce::Image& picture)
        {
            return picture.isValid() && meanBrightness (picture, strip) < 0.5 * meanBrightness (off, strip)
                   && countBright (picture, strip) > 1000;
        };

        juce::Image on;
        for (const int ticks : { 45, 120, 300 })
            if (showsTheStrip (on = capture (1, ticks)))
                break;
        ASSERT_TRUE (on.isValid());

        EXPECT_LT (meanBrightness (on, strip), 0.5 * meanBrightness (off, strip)) << "the dark strip is drawn";
        EXPECT_GT (countBright (on, strip), 1000) << "with its text";
        EXPECT_NEAR (meanBrightness (on, farEdge), meanBrightness (off, farEdge), 8.0) << "and only there";
    }
}
