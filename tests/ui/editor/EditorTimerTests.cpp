#include "tests/ui/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using editortest::Fold;
using editortest::OpenEditor;
using editortest::tick;

namespace
{
/** A state chunk of another instance whose editor settings differ from the defaults in every respect. */
juce::MemoryBlock stateWithChangedEditorSettings()
{
    klv2850::VantrelProcessor source;
    auto& ui = source.uiSettings;
    ui.uiLanguageJa = true;
    ui.uiEqCurveExpanded = false;
    ui.uiEqKnobVisible = true;
    ui.uiScalePercent = 150;
    ui.uiHelpMode = true;
    ui.uiPeakMode = true;
    ui.uiFftEnabled = false;
    ui.uiFftSize = 0;
    ui.uiOctCorr = 2;
    ui.uiDbScale = 6;
    source.impMorphVariable = true;

    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}
} // namespace

// The follow-ups that do not run every tick, in a table of tick counts: undo steps close on every 15th tick, the
// CPU figure reaches the bottom bar on every 10th and the meter readouts update on every 3rd, and never between.
TEST (EditorTimer, ReducedRateFollowUpsRunAtTheirCadenceAndOnlyThen)
{
    OpenEditor editor;
    auto& state = editor.processor.parameters.state;
    auto& undo = editor.processor.undoManager;
    undo.clearUndoHistory();
    editor.processor.chain.cpuLoad() = 0.25f;

    const int undoTicks[] = { 15, 30, 45 };
    const int cpuTicks[] = { 10, 20, 30, 40 };
    const int readoutTicks[] = { 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45 };
    const auto listed = [] (const auto& ticks, int t)
    { return std::find (std::begin (ticks), std::end (ticks), t) != std::end (ticks); };

    for (int t = 1; t <= 45; ++t)
    {
        // One undoable edit per tick, as a user dragging a knob makes them.
        state.setProperty ("probe", t, &undo);
        tick (*editor);

        EXPECT_EQ (editor->undoTickCounter == 0, listed (undoTicks, t)) << "tick " << t;
        EXPECT_EQ (editor->cpuTickCounter == 0, listed (cpuTicks, t)) << "tick " << t;
        EXPECT_EQ (editor->readoutTickCounter == 0, listed (readoutTicks, t)) << "tick " << t;
        EXPECT_FLOAT_EQ (editor->cpuPercent, 25.0f) << "the CPU figure itself is read every tick";
    }

    // The edits of ticks 31..45, 16..30 and 1..15 each came back as one undo step.
    for (const int expected : { 30, 15 })
    {
        ASSERT_TRUE (undo.undo());
        EXPECT_EQ ((int) state.getProperty ("probe"), expected);
    }
    ASSERT_TRUE (undo.undo());
    EXPECT_FALSE (state.hasProperty ("probe"));
}

TEST (EditorTimer, ARestoredStateShowsOnTheNextTickWithoutBeingPublished)
{
    OpenEditor editor (Fold::curveAndKnobs, 100);
    klv2850::getLastUiSettings().valid = false;
    const auto state = stateWithChangedEditorSettings();

    editor.processor.setStateInformation (state.getData(), (int) state.getSize());

    // Nothing moves until the timer looks.
    EXPECT_FALSE (editor->editorLanguageJa);
    EXPECT_TRUE (editor->eqCurveShown);
    EXPECT_EQ (editor->getWidth(), 1100);

    tick (*editor);

    EXPECT_TRUE (editor->editorLanguageJa);
    EXPECT_FALSE (editor->eqCurveShown);
    EXPECT_TRUE (editor->eqKnobsShown);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1650, 1191));
    EXPECT_TRUE (editor->helpEnabled);
    EXPECT_TRUE (editor->topBar->helpButton.getToggleState());
    EXPECT_TRUE (editor->trimMeterRow->peakMode);
    EXPECT_FALSE (editor->eqFreqView->analyserOn);
    EXPECT_EQ (editor->eqFreqView->fftOrder, 11);
    EXPECT_FLOAT_EQ (editor->eqFreqView->octaveCorrection, 4.5f);
    EXPECT_EQ (editor->eqFreqView->dbScale, 6);
    EXPECT_TRUE (editor->micLinePanel->impedanceIsMorph);
    EXPECT_FALSE (editor.processor.chain.meters().analyserEnabled().load());
    EXPECT_EQ (editor.processor.uiSettings.uiScalePercent.load(), 150);

    EXPECT_FALSE (klv2850::getLastUiSettings().valid.load()) << "a restore is followed, never published";

    // A second tick finds everything in step and changes nothing.
    const auto cache = editor->displaySettingsCache;
    tick (*editor);
    EXPECT_EQ (editor->getWidth(), 1650);
    EXPECT_TRUE (editor->displaySettingsCache == cache);
}

TEST (EditorTimer, StoredSettingsFromOutsideAreAppliedWithinWhatTheEditorCanShow)
{
    OpenEditor editor (Fold::curveAndKnobs, 100);
    auto& ui = editor.processor.uiSettings;

    struct ScaleCase
    {
        int stored;
        int width;
    };

    for (const auto& c : { ScaleCase { 137, 1507 }, ScaleCase { 300, 2200 }, ScaleCase { 10, 825 },
                           ScaleCase { -5, 825 }, ScaleCase { 100, 1100 } })
    {
        ui.uiScalePercent = c.stored;
        tick (*editor);
        EXPECT_EQ (editor->getWidth(), c.width) << c.stored;
        tick (*editor);
        EXPECT_EQ (editor->getWidth(), c.width) << c.stored << ": the next tick leaves it";
    }

    // An FFT size index out of range is taken to the nearest one; the dB scale is passed on as stored.
    ui.uiFftSize = 7;
    ui.uiOctCorr = -3;
    ui.uiDbScale = 9;
    tick (*editor);
    EXPECT_EQ (editor->eqFreqView->fftOrder, 13);
    EXPECT_FLOAT_EQ (editor->eqFreqView->octaveCorrection, 0.0f);
    EXPECT_EQ (editor->eqFreqView->dbScale, 9);
    EXPECT_EQ (editor->displaySettingsCache.fftSize, 2);

    // Folding the curve away from outside while the knobs are hidden shows the knobs, and the knob step then
    // has nothing to do.
    ui.uiEqKnobVisible = false;
    tick (*editor);
    ASSERT_FALSE (editor->eqKnobsShown);
    ui.uiEqCurveExpanded = false;
    tick (*editor);
    EXPECT_FALSE (editor->eqCurveShown);
    EXPECT_TRUE (editor->eqKnobsShown);
    EXPECT_TRUE (ui.uiEqKnobVisible.load());
    EXPECT_EQ (editor->getHeight(), 794);
}

TEST (EditorTimer, GainReductionIsHeldThenFalls)
{
    OpenEditor editor;
    auto& reduction = editor.processor.chain.clipperReduction();

    struct Case
    {
        float left, right, heldDb;
    };

    // Half the signal taken away is 6.02 dB; all of it is 120 dB (the floor); a trace below 1e-5 is nothing.
    for (const auto& c : { Case { 0.5f, 0.1f, 6.0206f }, Case { 0.0f, 1.0f, 120.0f }, Case { 1.0e-5f, 0.0f, 0.0f } })
    {
        editor->heldGainReductionDb = 0.0f;
        editor->gainReductionHoldTicks = 0;
        reduction[0] = c.left;
        reduction[1] = c.right;
        tick (*editor);
        EXPECT_NEAR (editor->heldGainReductionDb, c.heldDb, 1.0e-3f) << c.left << ", " << c.right;
        EXPECT_EQ (reduction[0].load(), 0.0f) << "read and cleared";
        EXPECT_EQ (reduction[1].load(), 0.0f);
    }

    // A peak stays for 12 ticks, then falls by 40 dB per second (1.3333334 dB per tick) down to 0.
    editor->heldGainReductionDb = 0.0f;
    reduction[0] = 0.5f;
    tick (*editor);
    const auto peak = editor->heldGainReductionDb;
    tick (*editor, 12);
    EXPECT_FLOAT_EQ (editor->heldGainReductionDb, peak);
    tick (*editor);
    EXPECT_NEAR (editor->heldGainReductionDb, peak - 1.3333334f, 1.0e-4f);
    tick (*editor, 3);
    EXPECT_NEAR (editor->heldGainReductionDb, peak - 4.0f * 1.3333334f, 1.0e-4f);
    tick (*editor);
    EXPECT_EQ (editor->heldGainReductionDb, 0.0f);

    // A smaller reduction while a larger one is held changes nothing; a larger one is taken at once.
    reduction[0] = 0.5f;
    tick (*editor);
    reduction[1] = 0.2f;
    tick (*editor);
    EXPECT_NEAR (editor->heldGainReductionDb, 6.0206f, 1.0e-3f);
    reduction[1] = 0.9f;
    tick (*editor);
    EXPECT_NEAR (editor->heldGainReductionDb, 20.0f, 1.0e-3f);
}

TEST (EditorTimer, PresetListWaitsForThePresetMenuToClose)
{
    OpenEditor editor;
    editor.processor.presetListDirty = true;
    editor->showPresetMenu();
    ASSERT_TRUE (editor->presetMenu.isVisible());

    tick (*editor, 3);
    EXPECT_TRUE (editor.processor.presetListDirty) << "the list is not rebuilt under the open menu";

    editor->presetMenu.dismiss();
    tick (*editor);
    EXPECT_FALSE (editor.processor.presetListDirty);
}

TEST (EditorTimer, FollowsMonoInputAndTheAnalyserCondition)
{
    OpenEditor editor (Fold::curveAndKnobs);
    auto& p = editor.processor;
    tick (*editor);
    EXPECT_FALSE (editor->monoInput);
    EXPECT_TRUE (p.chain.meters().analyserEnabled().load()) << "curve shown with its analyser on";

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (p.setBusesLayout (mono));
    tick (*editor);
    EXPECT_TRUE (editor->monoInput);
    EXPECT_TRUE (editor->micLinePanel->isMono);

    // The analyser runs only while the curve view is shown with its analyser on.
    editor->eqCurveButton.onClick();
    tick (*editor);
    EXPECT_FALSE (p.chain.meters().analyserEnabled().load());
    editor->eqCurveButton.onClick();
    tick (*editor);
    EXPECT_TRUE (p.chain.meters().analyserEnabled().load());
    editor->eqFreqView->setAnalyserEnabled (false);
    tick (*editor);
    EXPECT_FALSE (p.chain.meters().analyserEnabled().load());
}
