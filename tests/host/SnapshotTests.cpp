#include "support/HostRunner.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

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
