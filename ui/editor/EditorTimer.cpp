// The editor's 30 Hz tick: it keeps the editor in step with the processor by polling, in one fixed order.
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "ui/editor/VantrelEditor.h"

#include <cmath>

namespace klv2850
{
namespace
{
/** Follow-ups that need not run every tick: each runs when its counter passes its limit, then the count restarts. */
constexpr int undoGroupTicks = 15;  // 2 Hz: parameter edits are grouped into undo steps of at most 0.5 s
constexpr int cpuDisplayTicks = 10; // 3 Hz
constexpr int readoutTicks = 3;     // 10 Hz

/** The held gain reduction: a new peak stays for 12 ticks (0.4 s), then falls by 40 dB per second. */
constexpr int gainReductionHoldLength = 12;
constexpr float gainReductionFallPerTickDb = 40.0f / 30.0f;
/** A reduction at or below this counts as none; 1e-6 of the signal left shows as 120 dB. */
constexpr float smallestReduction = 1.0e-5f;
constexpr float smallestRemainder = 1.0e-6f;
/** The bottom bar's gain-reduction meter spans 0..6 dB. */
constexpr float gainReductionMeterDb = 6.0f;

/** Counts a tick; true (and the count starts again) once every `period` ticks. */
bool countTick (int& counter, int period) noexcept
{
    if (++counter < period)
        return false;

    counter = 0;
    return true;
}

/** FFT order (11..13) for a stored size index (0..2). */
int fftOrderForIndex (int index) noexcept { return 11 + index; }

/** Spectrum tilt in dB per octave for a stored octave-correction index (0..2). */
float octaveCorrectionForIndex (int index) noexcept { return index == 0 ? 0.0f : index == 1 ? 3.0f : 4.5f; }
} // namespace

void VantrelEditor::timerCallback()
{
    // Read before the fold steps: their resize stores the scale of the width it keeps, which would otherwise
    // replace a scale restored together with a new fold mode.
    const auto storedScalePercent = processor.uiSettings.uiScalePercent.load();

    followPresetList();
    followLanguage();
    followFolding();
    followImpedanceControl();
    followWindowScale (storedScalePercent);
    followHostWindowSize();
    syncDisplaySettings();
    groupUndoSteps();
    feedCpuLoad();
    feedMeters();
    micLinePanel->updateAutoTrimStatus();
    followMonoInput();
    followChannelContext();
    feedAnalyser();
    feedGainReduction();

    if (helpEnabled)
        stepHelpFade();
}

void VantrelEditor::followPresetList()
{
    // While the preset menu is open its entries stay as shown; the flag waits for the first tick after it closes.
    if (presetMenu.isVisible() || ! processor.presetListDirty)
        return;

    processor.presetListDirty = false;
    topBar->rebuildPresetList();
}

void VantrelEditor::followLanguage()
{
    const auto japanese = processor.uiSettings.uiLanguageJa.load();

    if (japanese == editorLanguageJa)
        return;

    editorLanguageJa = japanese;

    if (overlayAlpha > 0.0f)
        repaint();
}

void VantrelEditor::followFolding()
{
    auto& ui = processor.uiSettings;

    if (ui.uiEqCurveExpanded.load() != eqCurveShown)
        toggleEqCurve();

    // Read after the curve step: hiding the curve also shows the knobs.
    if (ui.uiEqKnobVisible.load() != eqKnobsShown)
        toggleEqKnobs();
}

void VantrelEditor::followImpedanceControl()
{
    const auto morph = processor.impMorphVariable.load();

    if (morph != micLinePanel->impedanceIsMorph)
        micLinePanel->setImpedanceMorph (morph);
}

void VantrelEditor::followWindowScale (int storedPercent)
{
    // Every layout stores the scale it shows, so the two differ only after a change from outside (a restored
    // state, a preset), which is followed within the sizes the editor can show. Compared with what the layout
    // stored rather than with the width, a host that keeps another size is asked once, not on every tick.
    // Compared unclamped: a window kept too low shows its panels below the smallest size the menu offers.
    if (storedPercent != shownScalePercent)
        setSizeForScalePercent (storedPercent);
}

void VantrelEditor::syncDisplaySettings()
{
    const auto& ui = processor.uiSettings;
    DisplaySettings now;
    now.helpMode = ui.uiHelpMode.load();
    now.peakMode = ui.uiPeakMode.load();
    now.fftEnabled = ui.uiFftEnabled.load();
    now.fftSize = juce::jlimit (0, 2, ui.uiFftSize.load());
    now.octaveCorrection = juce::jlimit (0, 2, ui.uiOctCorr.load());
    now.dbScale = ui.uiDbScale.load();

    if (now == displaySettingsCache)
        return;

    bottomBar->applyDisplaySettings (now.fftEnabled, now.fftSize, now.octaveCorrection, now.dbScale);
    topBar->setPeakMode (now.peakMode);
    trimMeterRow->setPeakMode (now.peakMode);

    eqFreqView->setAnalyserEnabled (now.fftEnabled);
    eqFreqView->setFftOrder (fftOrderForIndex (now.fftSize));
    eqFreqView->setOctaveCorrection (octaveCorrectionForIndex (now.octaveCorrection));
    eqFreqView->setDbScale (now.dbScale);

    helpEnabled = now.helpMode;
    topBar->setHelpActive (now.helpMode);

    if (! now.helpMode)
    {
        // The opacity stays: the overlay is not drawn while help is off.
        hoveredControl = nullptr;
        hoverTicks = 0;
    }

    processor.chain.meters().analyserEnabled().store (eqCurveShown && now.fftEnabled);
    displaySettingsCache = now;
}

void VantrelEditor::groupUndoSteps()
{
    if (countTick (undoTickCounter, undoGroupTicks))
        processor.undoManager.beginNewTransaction();
}

void VantrelEditor::feedCpuLoad()
{
    cpuPercent = processor.chain.cpuLoad().load() * 100.0f;

    if (countTick (cpuTickCounter, cpuDisplayTicks))
        bottomBar->setCpuLoad (cpuPercent);
}

void VantrelEditor::feedMeters()
{
    trimMeterRow->updateMeters();

    if (countTick (readoutTickCounter, readoutTicks))
        trimMeterRow->updateReadouts();
}

void VantrelEditor::followMonoInput()
{
    const auto mono = processor.getTotalNumInputChannels() < 2;

    if (mono == monoInput)
        return;

    monoInput = mono;
    topBar->setMono (mono);
    eqPanel->setMono (mono);
    micLinePanel->setMono (mono);
}

void VantrelEditor::followChannelContext()
{
    const auto* midSide = processor.parameters.getParameter (ParameterIds::msStereoMode);
    eqFreqView->setChannelContext (monoInput, midSide != nullptr && midSide->getValue() > 0.5f,
                                   eqPanel->isStereoLinked(), eqPanel->editChannel);
}

void VantrelEditor::feedAnalyser()
{
    const auto analysing = eqCurveShown && eqFreqView->analyserOn;
    processor.chain.meters().analyserEnabled().store (analysing);

    if (analysing)
        eqFreqView->updateAnalyser();
}

void VantrelEditor::feedGainReduction()
{
    // Taking each value with an exchange loses nothing the audio thread writes between the read and the reset.
    const auto reduction = juce::jmax (processor.chain.clipperReduction()[0].exchange (0.0f),
                                       processor.chain.clipperReduction()[1].exchange (0.0f));
    const auto reductionDb =
        reduction > smallestReduction ? -20.0f * std::log10 (juce::jmax (1.0f - reduction, smallestRemainder)) : 0.0f;

    if (reductionDb > heldGainReductionDb)
    {
        heldGainReductionDb = reductionDb;
        gainReductionHoldTicks = gainReductionHoldLength;
    }
    else if (gainReductionHoldTicks < 1)
    {
        heldGainReductionDb = juce::jmax (heldGainReductionDb - gainReductionFallPerTickDb, 0.0f);
    }
    else
    {
        --gainReductionHoldTicks;
    }

    bottomBar->setGainReduction (juce::jlimit (0.0f, 1.0f, heldGainReductionDb / gainReductionMeterDb),
                                 heldGainReductionDb);
}
} // namespace klv2850
