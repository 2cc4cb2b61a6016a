/*
 * Tests the editor's layout, size limits, fold modes, panel wiring, lifetime and painting. Each
 * test opens its own editor through OpenEditor with a fold mode and a stored scale percent, then
 * checks bounds, stored uiSettings, the last published settings or pixels. setSize bypasses the
 * size rules, and some of the editor's repairs are posted rather than applied at once, so the
 * tests call runMessages before any check that depends on a posted repair. The layout test reads
 * its expected bounds from a table with one row for each fold mode at each of three scales.
 */
#include "tests/ui/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using editortest::Fold;
using editortest::OpenEditor;
using editortest::runMessages;
using Bounds = juce::Rectangle<int>;

namespace
{
// Gives the trace name for a fold mode; any value other than curveAndKnobs and curveOnly is named
// curve hidden.
const char* foldName (Fold fold)
{
    return fold == Fold::curveAndKnobs ? "curve and knobs" : fold == Fold::curveOnly ? "curve only" : "curve hidden";
}

// One row of the layout table: a fold mode and a stored scale percent, and the editor size and
// bounds of each part expected from them.
struct LayoutCase
{
    Fold fold;
    int scalePercent;
    juce::Point<int> size;
    Bounds topBar, trimRow, micLine, eqPanel, knobButton, curveButton, curveView, bottomBar; ///< empty = hidden
};
} // namespace

// Base lengths become round(n x width / 1100), halves to even, each before it is added to another.
TEST (EditorLayout, PanelsFollowTheTableAndTheRoundingRule)
{
    // Worked example of the rounding rule at 75 % (width 825): the top bar's 40 becomes 30. The
    // full view's 326 gives 244.5 and rounds to the even 244. The curve-only view's 362 gives
    // 271.5 and rounds to 272. The 200 % rows are exact doubles.
    const LayoutCase cases[] = {
        { Fold::curveAndKnobs,
          75,
          { 825, 864 },
          { 0, 0, 825, 30 },
          { 0, 54, 825, 60 },
          { 0, 126, 825, 78 },
          { 0, 240, 825, 308 },
          { 0, 213, 825, 18 },
          { 0, 572, 825, 18 },
          { 0, 590, 825, 244 },
          { 0, 834, 825, 30 } },
        { Fold::curveOnly,
          75,
          { 825, 626 },
          { 0, 0, 825, 30 },
          { 0, 54, 825, 60 },
          { 0, 126, 825, 156 },
          { 0, 204, 825, 78 },
          { 0, 306, 825, 18 },
          {},
          { 0, 324, 825, 272 },
          { 0, 596, 825, 30 } },
        { Fold::curveHidden,
          75,
          { 825, 596 },
          { 0, 0, 825, 30 },
          { 0, 54, 825, 60 },
          { 0, 126, 825, 78 },
          { 0, 216, 825, 308 },
          {},
          { 0, 548, 825, 18 },
          {},
          { 0, 566, 825, 30 } },
        { Fold::curveAndKnobs,
          100,
          { 1100, 1152 },
          { 0, 0, 1100, 40 },
          { 0, 72, 1100, 80 },
          { 0, 168, 1100, 104 },
          { 0, 320, 1100, 410 },
          { 0, 284, 1100, 24 },
          { 0, 762, 1100, 24 },
          { 0, 786, 1100, 326 },
          { 0, 1112, 1100, 40 } },
        { Fold::curveOnly,
          100,
          { 1100, 834 },
          { 0, 0, 1100, 40 },
          { 0, 72, 1100, 80 },
          { 0, 168, 1100, 208 },
          { 0, 272, 1100, 104 },
          { 0, 408, 1100, 24 },
          {},
          { 0, 432, 1100, 362 },
          { 0, 794, 1100, 40 } },
        { Fold::curveHidden,
          100,
          { 1100, 794 },
          { 0, 0, 1100, 40 },
          { 0, 72, 1100, 80 },
          { 0, 168, 1100, 104 },
          { 0, 288, 1100, 410 },
          {},
          { 0, 730, 1100, 24 },
          {},
          { 0, 754, 1100, 40 } },
        { Fold::curveAndKnobs,
          200,
          { 2200, 2304 },
          { 0, 0, 2200, 80 },
          { 0, 144, 2200, 160 },
          { 0, 336, 2200, 208 },
          { 0, 640, 2200, 820 },
          { 0, 568, 2200, 48 },
          { 0, 1524, 2200, 48 },
          { 0, 1572, 2200, 652 },
          { 0, 2224, 2200, 80 } },
        { Fold::curveOnly,
          200,
          { 2200, 1668 },
          { 0, 0, 2200, 80 },
          { 0, 144, 2200, 160 },
          { 0, 336, 2200, 416 },
          { 0, 544, 2200, 208 },
          { 0, 816, 2200, 48 },
          {},
          { 0, 864, 2200, 724 },
          { 0, 1588, 2200, 80 } },
        { Fold::curveHidden,
          200,
          { 2200, 1588 },
          { 0, 0, 2200, 80 },
          { 0, 144, 2200, 160 },
          { 0, 336, 2200, 208 },
          { 0, 576, 2200, 820 },
          {},
          { 0, 1460, 2200, 48 },
          {},
          { 0, 1508, 2200, 80 } },
    };

    // A hidden part compares as an empty rectangle, so an empty table entry checks only that the
    // part is hidden, and any other entry checks that it is visible at exactly those bounds.
    const auto shownBounds = [] (const juce::Component& c) { return c.isVisible() ? c.getBounds() : Bounds(); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (foldName (c.fold)) + " at " + std::to_string (c.scalePercent) + " %");
        OpenEditor editor (c.fold, c.scalePercent);

        EXPECT_EQ (editor->getWidth(), c.size.x);
        EXPECT_EQ (editor->getHeight(), c.size.y);
        EXPECT_EQ (shownBounds (*editor->topBar), c.topBar);
        EXPECT_EQ (shownBounds (*editor->trimMeterRow), c.trimRow);
        EXPECT_EQ (shownBounds (*editor->micLinePanel), c.micLine);
        EXPECT_EQ (shownBounds (*editor->eqPanel), c.eqPanel);
        EXPECT_EQ (shownBounds (editor->eqKnobButton), c.knobButton);
        EXPECT_EQ (shownBounds (editor->eqCurveButton), c.curveButton);
        EXPECT_EQ (shownBounds (*editor->eqFreqView), c.curveView);
        EXPECT_EQ (shownBounds (*editor->bottomBar), c.bottomBar);
        // The EQ panel is compact only in the curve-only fold. At 100 % it is then 104 high and
        // overlaps the lower part of the mic-line panel, instead of being 410 high.
        EXPECT_EQ (editor->eqPanel->compact, c.fold == Fold::curveOnly);
        EXPECT_EQ (editor->processor.uiSettings.uiScalePercent.load(), c.scalePercent);
        // The look-and-feel scale is the window scale clamped to 0.75..1.5, so at 200 % the window
        // is 2200 wide while the look-and-feel scale stays 1.5.
        EXPECT_FLOAT_EQ (editor->sharedLookAndFeel->uiScale, juce::jlimit (0.75f, 1.5f, c.scalePercent / 100.0f));
    }
}

// The width limits hold in every fold mode. The height cap at width 2200 depends on the fold: 1588
// with the curve hidden and 2304 otherwise.
TEST (EditorLayout, SizeLimitsRefuseWidthsOutside825To2200)
{
    for (const auto fold : { Fold::curveAndKnobs, Fold::curveOnly, Fold::curveHidden })
    {
        SCOPED_TRACE (foldName (fold));
        OpenEditor editor (fold);

        // setBoundsConstrained passes the asked bounds through the editor's bounds constrainer;
        // 824 is one pixel below the smallest allowed width.
        editor->setBoundsConstrained ({ 0, 0, 824, editor->getHeight() });
        EXPECT_EQ (editor->getWidth(), 825);
        editor->setBoundsConstrained ({ 0, 0, 2201, 2304 });
        EXPECT_EQ (editor->getWidth(), 2200);
        editor->setBoundsConstrained ({ 0, 0, 2200, 5000 });
        EXPECT_LE (editor->getHeight(), fold == Fold::curveHidden ? 1588 : 2304);
    }
}

TEST (EditorLayout, CurveShownKeepsTheMinimumHeight)
{
    OpenEditor editor (Fold::curveAndKnobs);

    // The corner dragged to 1650 x 1000 stops at the minimum height round(1650 x 946 / 1100).
    editor->setBoundsConstrained ({ 0, 0, 1650, 1000 });
    // Both edges moved, so the width is kept and the height raised: 1650 x 946 / 1100 = 1418.9,
    // which rounds to 1419.
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1650, 1419));

    // The right edge alone: the width gives way instead, to round(1000 x 1100 / 946).
    editor->setSize (1100, 1000);
    editor->setBoundsConstrained ({ 0, 0, 1650, 1000 });
    // Only the width changed from the current 1100 x 1000, so the height stays and the width is
    // cut: 1000 x 1100 / 946 = 1162.8, which rounds to 1163.
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1163, 1000));

    // A taller window is fine; a lower one set from outside is raised, once the posted repair runs.
    editor->setSize (1100, 1300);
    runMessages();
    EXPECT_EQ (editor->getHeight(), 1300);
    // setSize skips the constrainer, so 900 holds until the posted repair runs and raises it to
    // 946, the minimum height at width 1100.
    editor->setSize (1100, 900);
    EXPECT_EQ (editor->getHeight(), 900);
    runMessages();
    EXPECT_EQ (editor->getHeight(), 946);

    OpenEditor curveOnly (Fold::curveOnly);
    // The curve-only fold has its own, lower minimum: 592 at width 1100.
    curveOnly->setSize (1100, 500);
    runMessages();
    EXPECT_EQ (curveOnly->getHeight(), 592);
}

TEST (EditorLayout, CurveHiddenKeepsTheAspectRatio)
{
    // With the curve hidden the ratio is 1100 : 794, the opening size; 1650 x 794 / 1100 gives
    // 1191.
    OpenEditor editor (Fold::curveHidden);

    // Dragging the corner: the axis that moved more decides.
    editor->setBoundsConstrained ({ 0, 0, 1650, 1000 });
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1650, 1191));
    // The width moved by 10 and the height by 500, so the height decides: 1500 x 1100 / 794 =
    // 2078.1, which rounds to 2078.
    editor->setBoundsConstrained ({ 0, 0, 1660, 1500 });
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 2078, 1500));
    // The bottom edge alone: the width follows.
    editor->setBoundsConstrained ({ 0, 0, 2078, 1200 });
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1662, 1200)); // round(1662.47)

    // A size set off the ratio by more than a pixel is corrected once, asynchronously.
    editor->setSize (1100, 700);
    // 700 is more than a pixel off the ratio's 794, so a repair to 1100 x 794 is posted and
    // remembered, but not applied yet.
    EXPECT_EQ (editor->lastAspectRepairSize, std::make_pair (1100, 794));
    editor->setSize (1100, 650); // the same repair is not posted again
    EXPECT_EQ (editor->getHeight(), 650);
    runMessages();
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1100, 794));
    // Once the repair has run the remembered target is reset to (0, 0), so a later mismatch can
    // post a repair again.
    EXPECT_EQ (editor->lastAspectRepairSize, std::make_pair (0, 0));

    editor->setSize (1100, 795); // within a pixel: left alone
    runMessages();
    EXPECT_EQ (editor->getHeight(), 795);
}

TEST (EditorLayout, FoldButtonsSwitchModesAndResizeAtTheCurrentWidth)
{
    // At 150 % the width is 1650; each fold click below keeps that width and changes only the
    // height.
    OpenEditor editor (Fold::curveAndKnobs, 150);
    // As the checks show, the arrowUp prefix marks a shown section and the arrowDown prefix marks
    // a folded one.
    const auto arrowUp = juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb2  "));
    const auto arrowDown = juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbc  "));
    EXPECT_EQ (editor->eqCurveButton.getButtonText(), arrowUp + "EQ Curve");
    EXPECT_EQ (editor->eqKnobButton.getButtonText(), arrowUp + "EQ Knob");

    editor->eqKnobButton.onClick();
    EXPECT_FALSE (editor->eqKnobsShown);
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1650, 1251)); // round(834 x 1.5)
    EXPECT_EQ (editor->eqKnobButton.getButtonText(), arrowDown + "EQ Knob");
    // A button click publishes the settings to getLastUiSettings and marks them valid;
    // toggleEqCurve called directly below does not.
    EXPECT_TRUE (klv2850::getLastUiSettings().valid.load()) << "a click publishes";
    EXPECT_FALSE (klv2850::getLastUiSettings().uiEqKnobVisible.load());

    // Hiding the curve while the knobs are hidden shows the knobs again.
    editor->eqCurveButton.onClick();
    EXPECT_FALSE (editor->eqCurveShown);
    EXPECT_TRUE (editor->eqKnobsShown);
    EXPECT_TRUE (editor->processor.uiSettings.uiEqKnobVisible.load());
    EXPECT_EQ (editor->eqKnobButton.getButtonText(), arrowUp + "EQ Knob");
    EXPECT_EQ (editor->eqCurveButton.getButtonText(), arrowDown + "EQ Curve");
    // 794 x 1.5 = 1191, the curve-hidden height at 1650. In that fold the knob fold button is
    // hidden, as in the layout table.
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1650, 1191));
    EXPECT_FALSE (editor->eqKnobButton.isVisible());

    // Cleared first, so the check after toggleEqCurve shows that this call itself published
    // nothing.
    klv2850::getLastUiSettings().valid = false;
    editor->toggleEqCurve(); // the timer's path: no publishing
    EXPECT_TRUE (editor->eqCurveShown);
    // 1152 x 1.5 = 1728, the full height at 1650.
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1650, 1728));
    EXPECT_FALSE (klv2850::getLastUiSettings().valid.load());
    // Fails only if the meters' analyser runs while the view's analyser is off.
    EXPECT_FALSE (editor->processor.chain.meters().analyserEnabled().load() && ! editor->eqFreqView->analyserOn);
}

// Stored flags that fold both the curve and the knobs are not shown as stored: the editor shows
// the knobs and writes the knob flag back as true.
TEST (EditorLayout, StoredFoldFlagsThatBothFoldAreMadeConsistent)
{
    OpenEditor editor (Fold::curveHidden);
    // The editor is closed and made again by the processor, so that a new editor reads the changed
    // flag when it opens; dynamic_cast gives null if the processor makes another type.
    editor.close();
    editor.processor.uiSettings.uiEqKnobVisible = false;
    editor.editor.reset (dynamic_cast<klv2850::VantrelEditor*> (editor.processor.createEditorIfNeeded()));

    EXPECT_TRUE (editor->eqKnobsShown);
    EXPECT_TRUE (editor.processor.uiSettings.uiEqKnobVisible.load());
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1100, 794));

    // Folding the knobs from outside while the curve is hidden leaves them shown.
    editor.processor.uiSettings.uiEqKnobVisible = false;
    // With the curve hidden, toggleEqKnobs keeps the knobs shown and rewrites the stored flag
    // rather than following it.
    editor->toggleEqKnobs();
    EXPECT_TRUE (editor->eqKnobsShown);
    EXPECT_TRUE (editor.processor.uiSettings.uiEqKnobVisible.load());
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1100, 794));
}

TEST (EditorLayout, WindowScaleFromADamagedStateIsClamped)
{
    struct Case
    {
        int storedPercent;
        int expectedWidth;
    };

    // Stored percents are clamped to 75..200: 0, -40 and 74 give 825, 90 gives 990, and 200 and
    // everything above it, up to the largest int, give 2200.
    for (const auto& c : { Case { 0, 825 }, Case { -40, 825 }, Case { 74, 825 }, Case { 90, 990 }, Case { 200, 2200 },
                           Case { 100000, 2200 }, Case { std::numeric_limits<int>::max(), 2200 } })
    {
        OpenEditor editor (Fold::curveHidden, c.storedPercent);
        EXPECT_EQ (editor->getWidth(), c.expectedWidth) << c.storedPercent;
    }

    OpenEditor editor (Fold::curveAndKnobs);
    editor->setUiScalePercent (125);
    // 1100 x 1.25 = 1375 and 1152 x 1.25 = 1440; setUiScalePercent stores the percent as well as
    // resizing.
    EXPECT_EQ (editor->getBounds(), Bounds (0, 0, 1375, 1440));
    EXPECT_EQ (editor->processor.uiSettings.uiScalePercent.load(), 125);
    // 0 is clamped to 75 %, so the width falls to 825.
    editor->setUiScalePercent (0);
    EXPECT_EQ (editor->getWidth(), 825);
}

TEST (EditorLayout, CompactEqPanelLetsClicksThroughToThePreampPanel)
{
    OpenEditor editor (Fold::curveOnly);
    editor->setVisible (true);
    // An empty spot of the compact panel (right of its buttons) passes the click on; its buttons take their own.
    const auto inside = editor->eqPanel->getBounds().getRelativePoint (0.95f, 0.5f);
    // In the curve-only layout at 100 % the mic-line panel spans y 168..376 and the compact EQ
    // panel spans 272..376, so getComponentAt finds the mic-line panel under the empty spot.
    EXPECT_EQ (editor->getComponentAt (inside), editor->micLinePanel.get());
    const auto onButton =
        editor->eqPanel->getVoicingButton (1).getBounds().getCentre() + editor->eqPanel->getPosition();
    EXPECT_EQ (editor->getComponentAt (onButton), &editor->eqPanel->getVoicingButton (1));

    OpenEditor full (Fold::curveAndKnobs);
    full->setVisible (true);
    // In the full layout the EQ panel keeps clicks on its own area.
    EXPECT_EQ (full->getComponentAt (full->eqPanel->getBounds().getCentre()), full->eqPanel.get());
}

TEST (EditorWiring, PanelCallbacksReachSettingsAndTheCurveView)
{
    OpenEditor editor (Fold::curveOnly);
    auto& ui = editor->processor.uiSettings;
    auto& view = *editor->eqFreqView;

    struct FftCase
    {
        int order, storedIndex;
    };
    // The stored FFT size is an index of 0..2 for orders 11..13, and the view's order is clamped
    // to 11..13: order 16 stores index 2 and gives the view 13.
    for (const auto& c : { FftCase { 11, 0 }, FftCase { 13, 2 }, FftCase { 12, 1 }, FftCase { 16, 2 } })
    {
        editor->bottomBar->onFftSizeChanged (c.order);
        EXPECT_EQ (ui.uiFftSize.load(), c.storedIndex) << c.order;
        EXPECT_EQ (view.fftOrder, juce::jlimit (11, 13, c.order));
    }

    struct OctaveCase
    {
        float dbPerOctave;
        int storedIndex;
    };
    // The view takes the value as passed, even -1. The stored index groups it: 0 and -1 store 0, 3
    // and 3.99 store 1, and 4.5 stores 2.
    for (const auto& c : { OctaveCase { 0.0f, 0 }, OctaveCase { -1.0f, 0 }, OctaveCase { 3.0f, 1 },
                           OctaveCase { 3.99f, 1 }, OctaveCase { 4.5f, 2 } })
    {
        editor->bottomBar->onOctaveCorrectionChanged (c.dbPerOctave);
        EXPECT_EQ (ui.uiOctCorr.load(), c.storedIndex) << c.dbPerOctave;
        EXPECT_FLOAT_EQ (view.octaveCorrection, c.dbPerOctave);
    }

    editor->bottomBar->onDbScaleChanged (6);
    EXPECT_EQ (ui.uiDbScale.load(), 6);
    EXPECT_EQ (view.dbScale, 6);

    // This editor is curve-only, so the curve view is shown and the bottom bar's toggle alone
    // decides whether the meters' analyser runs.
    editor->bottomBar->onFftToggled (true);
    EXPECT_TRUE (editor->processor.chain.meters().analyserEnabled().load());
    editor->bottomBar->onFftToggled (false);
    EXPECT_FALSE (editor->processor.chain.meters().analyserEnabled().load());
    EXPECT_FALSE (ui.uiFftEnabled.load());

    editor->topBar->onPeakModeChanged (true);
    EXPECT_TRUE (ui.uiPeakMode.load());
    EXPECT_TRUE (editor->trimMeterRow->peakMode);

    // An edit channel set on the EQ panel reaches the top bar, the curve view and the mic-line
    // panel, and publishes the settings.
    editor->eqPanel->setEditChannel (1);
    EXPECT_EQ (editor->topBar->editChannel, 1);
    EXPECT_EQ (view.editChannel, 1);
    EXPECT_EQ (editor->micLinePanel->queryEditChannel(), 1);
    EXPECT_TRUE (klv2850::getLastUiSettings().valid.load());
}

TEST (EditorLifetime, ClosingClearsTheProcessorCallbackAndKeepsTheLookAndFeelToTheEnd)
{
    OpenEditor editor;
    // The processor holds a callback into the editor while it is open; closing must clear it.
    ASSERT_TRUE (editor.processor.onDeferredChangesApplied != nullptr);
    // The weak pointer expires only when no shared owner is left, so its expiry after close shows
    // that nothing still holds the look-and-feel.
    std::weak_ptr<klv2850::CustomLookAndFeel> lookAndFeel = editor->sharedLookAndFeel;

    editor.close();
    EXPECT_TRUE (editor.processor.onDeferredChangesApplied == nullptr);
    EXPECT_TRUE (lookAndFeel.expired());
}

TEST (EditorLook, FoldButtonTextsDrawInTheEditorsFont)
{
    OpenEditor editor;
    // 24 is passed as the button height when asking for the font.
    const auto font = editor->sharedLookAndFeel->getTextButtonFont (editor->eqCurveButton, 24);
    EXPECT_EQ (font.getTypefacePtr(), editor->sharedLookAndFeel->mainTypeface);

    // Each of the three texts must measure wider than zero in the editor's font.
    for (const auto* text : { "\xe2\x96\xb2", "\xe2\x96\xb6", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" })
        EXPECT_GT (font.getStringWidthFloat (juce::String (juce::CharPointer_UTF8 (text))), 0.0f);
}

TEST (EditorLook, RackingStripsSitAroundThePanels)
{
    // At base size the knob fold button has 4-pixel black gaps above and below it; the top wood sits under
    // the top bar. With the curve hidden the same rows hold the EQ panel's upper strip instead.
    OpenEditor editor (Fold::curveAndKnobs);
    const auto shown = editor->createComponentSnapshot (editor->getLocalBounds());
    // At 100 % the knob fold button spans y 284..308, so rows 282 and 310 fall in the black gaps
    // and row 300 falls on the button.
    EXPECT_EQ (shown.getPixelAt (550, 282), juce::Colours::black);
    EXPECT_EQ (shown.getPixelAt (550, 310), juce::Colours::black);
    EXPECT_NE (shown.getPixelAt (550, 300), juce::Colours::black);

    // Row 52 lies between the top bar, which ends at 40, and the trim row, which starts at 72.
    const auto wood = shown.getPixelAt (550, 52);
    EXPECT_GT (wood.getRed(), wood.getBlue() + 20) << "the wooden strip is brown";

    OpenEditor hidden (Fold::curveHidden);
    const auto folded = hidden->createComponentSnapshot (hidden->getLocalBounds());
    // With the curve hidden, row 282 lies between the mic-line panel (ending at 272) and the EQ
    // panel (starting at 288), and it is not black.
    EXPECT_NE (folded.getPixelAt (550, 282), juce::Colours::black);
    // Row 718 lies between the EQ panel's end at 698 and the curve button at 730.
    const auto lowerWood = folded.getPixelAt (550, 718);
    EXPECT_GT (lowerWood.getRed(), lowerWood.getBlue() + 20);

    // The gradient and texture are rendered once per geometry.
    const auto cached = hidden->backgroundCache;
    hidden->createComponentSnapshot (hidden->getLocalBounds());
    // JUCE Image equality compares the shared pixel data, so an equal cache shows that the
    // background was not rendered again for the same size.
    EXPECT_TRUE (hidden->backgroundCache == cached);
    hidden->setSize (1650, 1191);
    hidden->createComponentSnapshot (hidden->getLocalBounds());
    EXPECT_EQ (hidden->backgroundCache.getWidth(), 1650);
}

TEST (EditorLook, PaintingPartsShowsWhatAWholePaintShows)
{
    // The meters and readouts repaint on their own every tick: painted alone, a part shows what a whole paint shows
    // there, in every fold mode, whatever panels and strips the parts cover; so does the editor's own background
    // and strips, which the panels mostly cover.
    for (const auto fold : { Fold::curveAndKnobs, Fold::curveOnly, Fold::curveHidden })
    {
        OpenEditor editor (fold, 150);
        const auto bounds = editor->getLocalBounds();
        // Renders into the image, clipped to the given area: either the editor with all its
        // children, or only the editor's own paint.
        const auto paint = [&] (juce::Image& image, const juce::RectangleList<int>& clip, bool withPanels)
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, clip);
            juce::Graphics g (context);

            if (withPanels)
                editor->paintEntireComponent (g, false);
            else
                editor->paint (g);
        };

        juce::RectangleList<int> parts;
        const auto& row = *editor->trimMeterRow;

        // The casts give both entries the same type, so they fit one initializer list.
        for (auto* meter : { (juce::Component*) &row.inputMeterView, (juce::Component*) &row.outputMeterView })
            parts.add (editor->getLocalArea (meter, meter->getLocalBounds()));

        // The right third of the bottom bar, in editor coordinates.
        parts.add (editor->bottomBar->getBounds().removeFromRight (editor->getWidth() / 3));

        // Bands across the whole window, through panels, strips and the background between them (across its
        // width: the renderer steps through a scaled image from where a span starts, so a span cut short by the
        // clip may differ from a whole one by a level wherever a scaled image is drawn).
        for (int y = 5; y < editor->getHeight(); y += 97)
            parts.add ({ 0, y, editor->getWidth(), 23 });

        for (const auto withPanels : { true, false })
        {
            // Both images start cleared, so outside the clip the partial render stays blank and
            // only pixels inside the parts are compared.
            juce::Image whole (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true,
                               juce::SoftwareImageType());
            juce::Image partly (whole.createCopy());
            paint (whole, bounds, withPanels);
            paint (partly, parts, withPanels);

            // Under the panels the editor shows its cached background where it lies, not shifted.
            if (! withPanels)
                for (auto* child : editor->getChildren())
                    for (int y = child->getY(); child->isVisible() && y < child->getBottom(); y += 7)
                        for (int x = child->getX(); x < child->getRight(); x += 5)
                            if (whole.getPixelAt (x, y) != editor->backgroundCache.getPixelAt (x, y))
                            {
                                // The first mismatch is reported and the whole test ends, so one
                                // fault does not flood the output.
                                ADD_FAILURE() << "fold " << (int) fold << ": background at " << x << ", " << y;
                                return;
                            }

            for (int y = 0; y < bounds.getHeight(); ++y)
                for (int x = 0; x < bounds.getWidth(); ++x)
                    if (parts.containsPoint ({ x, y }) && partly.getPixelAt (x, y) != whole.getPixelAt (x, y))
                    {
                        ADD_FAILURE() << "fold " << (int) fold << (withPanels ? "" : ", background alone") << ": pixel "
                                      << x << ", " << y;
                        return;
                    }
        }
    }
}

TEST (EditorLayout, ResizingClosesAnOpenMenu)
{
    OpenEditor editor (Fold::curveAndKnobs);

    for (auto* menu : { &editor->settingsMenu, &editor->presetMenu })
    {
        menu->clearItems();
        menu->addItem (klv2850::MenuItem ("About", [] {}));
        // The menu is shown within the editor's current size; then any resize, here by 10 pixels
        // each way, must close it.
        menu->showAt (10, 50, editor->getWidth(), editor->getHeight());
        ASSERT_TRUE (menu->isVisible());

        editor->setSize (editor->getWidth() + 10, editor->getHeight() + 10);
        EXPECT_FALSE (menu->isVisible());
    }
}
