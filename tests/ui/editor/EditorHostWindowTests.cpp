// The editor in a host window that does not simply take the sizes it asks for.
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/ui/editor/HostFrame.h"

#include <gtest/gtest.h>

using editortest::Fold;
using editortest::HostFrame;
using editortest::OpenEditor;
using Policy = HostFrame::Policy;

namespace
{
/** The editor has settled in its host window: it covers the window exactly and stays put while idle, shows every
    panel of its fold mode inside it with no black band, and stores the scale it shows. */
void expectSettledAndWhole (HostFrame& frame, klv2850::VantrelEditor& editor, juce::Point<int> size, int columnWidth)
{
    EXPECT_EQ (frame.getLocalBounds(), juce::Rectangle<int> (size.x, size.y));
    EXPECT_EQ (editor.getBounds(), frame.getLocalBounds()) << "the editor covers the host window";
    EXPECT_EQ (frame.countWhileIdle(), std::make_pair (0, 0)) << "no request and no resize once settled";
    EXPECT_LT (frame.longestBlackRun(), 8) << "no black band";

    // The panels fill a centred column, as wide as the window unless the window is too low for the fold mode.
    const auto column = editor.topBar->getBounds();
    EXPECT_EQ (column.getWidth(), columnWidth);
    EXPECT_EQ (column.getX(), (size.x - columnWidth) / 2);
    EXPECT_EQ (editor.bottomBar->getBounds(), column.withY (size.y - column.getHeight()));

    for (auto* panel : std::initializer_list<juce::Component*> { editor.trimMeterRow.get(), editor.micLinePanel.get(),
                                                                 editor.eqPanel.get(), &editor.eqCurveButton })
    {
        if (panel->isVisible())
        {
            EXPECT_TRUE (column.withTop (0).withBottom (editor.bottomBar->getY()).contains (panel->getBounds()))
                << panel->getBounds().toString();
        }
    }

    EXPECT_EQ (editor.eqFreqView->isVisible(), editor.eqCurveShown);

    if (editor.eqCurveShown)
    {
        // It may reach a rounded pixel under the bar, which lies above it.
        EXPECT_NEAR (editor.eqFreqView->getBottom(), editor.bottomBar->getY(), 1) << "the curve view reaches the bar";
    }

    const auto shownPercent = juce::roundToInt (100.0f * (float) columnWidth / 1100.0f);
    EXPECT_EQ (editor.processor.uiSettings.uiScalePercent.load(), shownPercent);
}
} // namespace

// A fold button asks the host for the fold mode's height. A host that keeps its window (or takes it back a moment
// later, or caps it) leaves the editor at the size it has, asked for at most once more: the panels of the new mode
// at the top and the editor's own background below, or, in a window too low for the mode, a narrower column with
// every panel in it. Unfolding again shows the curve view with its analyser running.
TEST (EditorHostWindow, FoldingSettlesAtTheSizeTheHostKeeps)
{
    struct Case
    {
        const char* name;
        Policy policy;
        juce::Point<int> largest;
        Fold start;
        int scalePercent;
        const char* clicks; ///< c = EQ Curve bar, k = EQ Knob bar
        juce::Point<int> size;
        int columnWidth;
    };

    const Case cases[] = {
        { "refused fold", Policy::refuse, {}, Fold::curveAndKnobs, 100, "c", { 1100, 1152 }, 1100 },
        { "refused fold, unfolded again", Policy::refuse, {}, Fold::curveAndKnobs, 100, "cc", { 1100, 1152 }, 1100 },
        { "refused knob fold", Policy::refuse, {}, Fold::curveAndKnobs, 100, "k", { 1100, 1152 }, 1100 },
        { "refused unfold", Policy::refuse, {}, Fold::curveHidden, 100, "c", { 1100, 794 }, 923 },
        { "refused unfold at the smallest size", Policy::refuse, {}, Fold::curveHidden, 75, "c", { 825, 596 }, 693 },
        { "fold taken back", Policy::growBack, {}, Fold::curveAndKnobs, 100, "c", { 1100, 1152 }, 1100 },
        { "fold taken back, unfolded again",
          Policy::growBack,
          {},
          Fold::curveAndKnobs,
          100,
          "cc",
          { 1100, 1152 },
          1100 },
        { "capped unfold", Policy::cap, { 1100, 900 }, Fold::curveHidden, 100, "c", { 1100, 900 }, 1047 },
        { "granted fold", Policy::grant, {}, Fold::curveAndKnobs, 100, "c", { 1100, 794 }, 1100 },
        { "granted fold and unfold", Policy::grant, {}, Fold::curveAndKnobs, 100, "cc", { 1100, 1152 }, 1100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor editor (c.start, c.scalePercent);
        HostFrame frame (*editor, c.policy, c.largest);

        for (const auto* click = c.clicks; *click != 0; ++click)
        {
            const auto requestsBefore = frame.requests;
            (*click == 'c' ? editor->eqCurveButton : editor->eqKnobButton).onClick();
            HostFrame::settle();
            EXPECT_LE (frame.requests - requestsBefore, 2) << "the click's request and at most one more";
        }

        expectSettledAndWhole (frame, *editor, c.size, c.columnWidth);

        if (editor->eqCurveShown)
        {
            EXPECT_EQ (editor->processor.chain.meters().analyserEnabled().load(), editor->eqFreqView->analyserOn);
            EXPECT_GE (editor->eqFreqView->getHeight(), juce::roundToInt (120.0f * (float) c.columnWidth / 1100.0f))
                << "the view is shown in full";
        }
    }
}

// A host restoring a state with another fold mode or window size: the editor follows it once, whatever the host
// makes of the size, and does not ask again on every tick for the size it stored.
TEST (EditorHostWindow, RestoredFoldModeAndSizeSettleOnce)
{
    struct Case
    {
        const char* name;
        Policy policy;
        juce::Point<int> largest;
        Fold start;
        bool curveShown;
        int scalePercent;
        juce::Point<int> size;
        int columnWidth;
    };

    const Case cases[] = {
        { "refused: curve folded away", Policy::refuse, {}, Fold::curveAndKnobs, false, 100, { 1100, 1152 }, 1100 },
        { "refused: 150 % with the curve", Policy::refuse, {}, Fold::curveHidden, true, 150, { 1100, 794 }, 923 },
        { "capped: 150 % with the curve",
          Policy::cap,
          { 1375, 1000 },
          Fold::curveHidden,
          true,
          150,
          { 1375, 1000 },
          1163 },
        { "taken back: 75 % folded", Policy::growBack, {}, Fold::curveAndKnobs, false, 75, { 1100, 1152 }, 1100 },
        { "granted: 150 % folded", Policy::grant, {}, Fold::curveAndKnobs, false, 150, { 1650, 1191 }, 1650 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor editor (c.start);
        HostFrame frame (*editor, c.policy, c.largest);

        auto& ui = editor.processor.uiSettings;
        ui.uiEqCurveExpanded = c.curveShown;
        ui.uiScalePercent = c.scalePercent;
        HostFrame::settle();

        EXPECT_EQ (editor->eqCurveShown, c.curveShown);
        EXPECT_LE (frame.requests, 3) << "the fold, the size and at most one more";
        expectSettledAndWhole (frame, *editor, c.size, c.columnWidth);
    }
}
