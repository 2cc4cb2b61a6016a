// The editor opened through VST3 in a host window that refuses, caps or takes back the sizes the plug-in asks for.
#include "tests/support/HostRunner.h"
#include "tests/support/PictureChecks.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

using testsupport::runHostOnLargeScreen;

namespace
{
/** What the capture must show in an area of the window. */
enum class Shows
{
    panels,     ///< the panels of the fold mode across the window (only the black-band check applies)
    background, ///< the editor's own textured background
    spectrum    ///< the curve view with its response curve and a running spectrum
};

struct Case
{
    const char* name;
    const char* policy;
    juce::StringArray settings; ///< --ui settings before the editor opens
    juce::StringArray steps;
    juce::Point<int> window;
    juce::Rectangle<int> area;
    Shows shows;
};

/** Runs the host through the steps, then checks what a user of that host would see and what the host saw: every
    step settled within a request more than it made, nothing is asked or resized or drawn in full once idle, no
    black band, and the area shows what it should. */
void runAndCheck (const Case& c)
{
    SCOPED_TRACE (c.name);
    testsupport::ScratchFolder scratch;
    const auto png = scratch.file ("window.png");

    juce::StringArray args { png.getFullPathName(),
                             "--host-resize",
                             c.policy,
                             "--capture",
                             "host",
                             "--settle",
                             "1500",
                             "--idle",
                             "1000",
                             "--ticks",
                             "6" };

    for (const auto& setting : c.settings)
        args.addArray ({ "--ui", setting });

    for (const auto& step : c.steps)
        args.addArray ({ "--step", step });

    const auto run = runHostOnLargeScreen ("snapshot", args);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = run.json();

    for (const auto& step : report["steps"])
        EXPECT_LE (step.value ("requests", 99), 2) << step.dump() << ": the step's request and at most one more";

    const auto& idle = report["idle"];
    EXPECT_EQ (idle.value ("requests", -1), 0) << idle.dump();
    EXPECT_EQ (idle.value ("sizeChanges", -1), 0) << idle.dump();
    EXPECT_EQ (idle.value ("largeRepaints", -1), 0) << idle.dump() << ": nothing repaints the whole window when idle";

    const auto picture = juce::ImageFileFormat::loadFrom (png);
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (c.window.x, c.window.y));
    EXPECT_LT (testsupport::longestBlackRun (picture), 8) << "no black band in the window";

    const auto brightness = testsupport::meanBrightness (picture, c.area);
    const auto pink = testsupport::pinkShare (picture, c.area);

    if (c.shows == Shows::panels)
        return;

    if (c.shows == Shows::background)
    {
        // The darkened panel texture: mid grey, never black, and no curve or spectrum in it.
        EXPECT_GT (brightness, 75.0);
        EXPECT_LT (brightness, 140.0);
        EXPECT_LT (pink, 0.001);
    }
    else
    {
        // The curve view's dark plot, with more pink than the response curve's line alone gives.
        EXPECT_LT (brightness, 100.0);
        EXPECT_GT (pink, 0.015);
    }
}
} // namespace

// Opened with the curve shown (1100 x 1152), the EQ Curve bar is clicked. The host keeps its window, or takes the
// smaller size for a moment and grows back: the folded panels sit at the top and the editor's background fills the
// rest, and a second click shows the curve view again, in full, with its spectrum running. Opened folded in a
// window that cannot grow, unfolding shows every panel in a narrower column with the editor's background beside it.
TEST (HostResize, FoldAndUnfoldInAWindowThatKeepsItsSize)
{
    const juce::StringArray curveShown { "uiEqCurveExpanded=1" };
    const char* foldBar = "click:550,774";       // the EQ Curve bar with the curve and knobs shown
    const char* foldBarFolded = "click:550,742"; // the bar with the curve folded away
    const juce::Rectangle<int> belowPanels (0, 800, 1100, 290), curveView (0, 800, 1100, 290);

    const Case cases[] = {
        { "refused fold", "refuse", curveShown, { foldBar }, { 1100, 1152 }, belowPanels, Shows::background },
        { "refused fold, unfolded",
          "refuse",
          curveShown,
          { foldBar, foldBarFolded },
          { 1100, 1152 },
          curveView,
          Shows::spectrum },
        { "fold taken back", "no-shrink", curveShown, { foldBar }, { 1100, 1152 }, belowPanels, Shows::background },
        { "fold taken back, unfolded",
          "no-shrink",
          curveShown,
          { foldBar, foldBarFolded },
          { 1100, 1152 },
          curveView,
          Shows::spectrum },
        { "refused unfold: the curve in a narrower column",
          "refuse",
          {},
          { foldBarFolded },
          { 1100, 794 },
          { 100, 668, 900, 80 },
          Shows::spectrum },
        { "refused unfold: the background beside the column",
          "refuse",
          {},
          { foldBarFolded },
          { 1100, 794 },
          { 0, 290, 80, 300 },
          Shows::background },
    };

    for (const auto& c : cases)
        runAndCheck (c);
}

// Window sizes chosen from the settings menu with the pointer (gear, Window Size, the entry) and a size restored
// with the state: a window that keeps its size stays as it is, a capped one ends at the largest size the rules
// allow inside the cap.
TEST (HostResize, MenuSizesAndRestoredStatesInARefusingOrCappedWindow)
{
    // At 1100 pixels wide: the gear, the Window Size entry, and the six sizes of its submenu, 75 % first.
    const juce::String gear = "click:1077,20", windowSize = "move:1060,184";
    const auto sizeEntry = [] (int row) { return "click:800," + juce::String (186 + 26 * row); };

    // The menu shows itself again after each choice, at the size the window keeps.
    juce::StringArray everySize { gear };

    for (int row = 0; row < 6; ++row)
        everySize.addArray ({ windowSize, sizeEntry (row) });

    const juce::Rectangle<int> belowPanels (0, 800, 1100, 290);
    const Case cases[] = {
        { "every size refused", "refuse", {}, everySize, { 1100, 794 }, {}, Shows::panels },
        { "150 % capped at 1375 x 1000",
          "cap=1375x1000",
          {},
          { gear, windowSize, sizeEntry (5) },
          { 1375, 992 },
          {},
          Shows::panels },
        { "75 % under the cap",
          "cap=1375x1000",
          {},
          { gear, windowSize, sizeEntry (0) },
          { 825, 596 },
          {},
          Shows::panels },
        { "restored 150 % capped", "cap=1375x1000", {}, { "ui:uiScalePercent=150" }, { 1375, 992 }, {}, Shows::panels },
        { "restored fold refused",
          "refuse",
          { "uiEqCurveExpanded=1" },
          { "ui:uiEqCurveExpanded=0" },
          { 1100, 1152 },
          belowPanels,
          Shows::background },
    };

    for (const auto& c : cases)
        runAndCheck (c);
}
