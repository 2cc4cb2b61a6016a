#include "ui/editor/VantrelEditor.h"

#include "core/VantrelProcessor.h"
#include "core/state/UiSettings.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
/** The resize corner publishes the window size once the drag ends, not on every step of it. */
class CaptureOnReleaseCorner final : public juce::ResizableCornerComponent
{
public:
    CaptureOnReleaseCorner (juce::Component* owner, juce::ComponentBoundsConstrainer* sizeRules)
        : juce::ResizableCornerComponent (owner, sizeRules)
    {
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        juce::ResizableCornerComponent::mouseUp (e);

        if (onRelease)
            onRelease();
    }

    std::function<void()> onRelease;
};

const juce::Colour foldButtonColour { Palette::steelMid };

/** "▲  EQ Curve" while the part is shown, "▼  EQ Curve" while it is folded away. */
juce::String foldButtonText (bool shown, const char* name)
{
    return juce::String (juce::CharPointer_UTF8 (shown ? "\xe2\x96\xb2  " : "\xe2\x96\xbc  ")) + name;
}
} // namespace

VantrelEditor::VantrelEditor (VantrelProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , processor (processorToEdit)
    , sharedLookAndFeel (std::make_shared<CustomLookAndFeel>())
    , alertBoxes (std::make_shared<AlertBoxes> (sharedLookAndFeel))
{
    setLookAndFeel (sharedLookAndFeel.get());
    processor.editorSavePrompts = makePresetSavePrompts (alertBoxes);

    createPanels();
    wirePanels();

    auto& ui = processor.uiSettings;
    eqCurveShown = ui.uiEqCurveExpanded.load();
    eqKnobsShown = ui.uiEqKnobVisible.load();

    if (! eqCurveShown && ! eqKnobsShown)
    {
        // A stored state can hold both folded, which the fold buttons never produce: with the curve folded
        // away the knobs are shown, and the stored flag follows so the two stay in step.
        eqKnobsShown = true;
        ui.uiEqKnobVisible.exchange (true);
    }
    editorLanguageJa = ui.uiLanguageJa.load();

    monoInput = processor.getTotalNumInputChannels() < 2;
    topBar->setMono (monoInput);
    eqPanel->setMono (monoInput);
    micLinePanel->setMono (monoInput);

    setUpFoldButtons();

    topBar->registerHelpTexts (helpTextMap);
    trimMeterRow->registerHelpTexts (helpTextMap);
    eqPanel->registerHelpTexts (helpTextMap);
    micLinePanel->registerHelpTexts (helpTextMap);
    bottomBar->registerHelpTexts (helpTextMap);

    // Help hover tracking follows every control of the five panels; the curve view shows no help.
    for (auto* panel : std::initializer_list<juce::Component*> { topBar.get(), trimMeterRow.get(), eqPanel.get(),
                                                                 micLinePanel.get(), bottomBar.get() })
        panel->addMouseListener (this, true);

    eqCurveButton.addMouseListener (this, false);
    eqKnobButton.addMouseListener (this, false);

    updateSizeLimits();

    auto corner = std::make_unique<CaptureOnReleaseCorner> (this, &sizeConstrainer);
    corner->onRelease = [this] { publishSettings(); };
    resizeCorner = std::move (corner);
    addAndMakeVisible (*resizeCorner);

    // The host may resize the window; our own corner is the only one drawn.
    setResizable (true, false);

    setSizeForScalePercent (ui.uiScalePercent.load());
    syncDisplaySettings();
    startTimerHz (30);
}

VantrelEditor::~VantrelEditor()
{
    processor.onDeferredChangesApplied = nullptr;
    processor.editorSavePrompts = {};
    stopTimer();
    // A box left open would otherwise outlive its editor (and the plug-in, once the host unloads it).
    alertBoxes->closeAll();
    setLookAndFeel (nullptr);
    setConstrainer (nullptr);
    // Members go in reverse order: the help map, the corner, the constrainer, the menus, the fold buttons and
    // the panels, and only then the look and feel they all drew with and the background cache.
}

void VantrelEditor::createPanels()
{
    topBar = std::make_unique<TopBar> (processor);
    trimMeterRow = std::make_unique<TrimMeterRow> (processor);
    eqPanel = std::make_unique<EQPanel> (processor);
    eqFreqView = std::make_unique<EQFreqView> (processor);
    micLinePanel = std::make_unique<MicLinePanel> (processor);
    bottomBar = std::make_unique<BottomBar> (processor);

    // In this order, so the preamplifier panel lies above the EQ panel.
    addAndMakeVisible (*topBar);
    addAndMakeVisible (*trimMeterRow);
    addAndMakeVisible (*eqPanel);
    addChildComponent (*eqFreqView);
    // The curve view fills its whole area and repaints it with every analyser update: marked opaque, the editor's
    // background beneath it is not drawn again each time.
    eqFreqView->setOpaque (true);
    addAndMakeVisible (*micLinePanel);
    addAndMakeVisible (*bottomBar);
}

void VantrelEditor::wirePanels()
{
    eqPanel->onEditChannelChanged = [this] (int channel)
    {
        eqFreqView->setEditChannel (channel, eqPanel->isStereoLinked());
        topBar->setEditChannel (channel);
        micLinePanel->refreshFilterMuteStates();
    };
    eqFreqView->setEditChannel (eqPanel->editChannel, eqPanel->isStereoLinked());

    micLinePanel->queryEditChannel = [this] { return eqPanel->editChannel; };
    micLinePanel->queryStereoLinked = [this] { return eqPanel->isStereoLinked(); };
    micLinePanel->refreshFilterMuteStates();

    eqPanel->onMuteToggled = [this]
    {
        eqFreqView->triggerAsyncUpdate();
        micLinePanel->refreshFilterMuteStates();
    };
    eqFreqView->onMuteToggled = [this]
    {
        eqPanel->refreshMuteStates();
        micLinePanel->refreshFilterMuteStates();
    };
    micLinePanel->onFilterMuteToggled = [this]
    {
        eqFreqView->triggerAsyncUpdate();
        eqPanel->refreshMuteStates();
    };

    processor.onDeferredChangesApplied = [this] { eqFreqView->triggerAsyncUpdate(); };
    topBar->setEditChannel (eqPanel->editChannel);

    auto& ui = processor.uiSettings;

    bottomBar->onFftToggled = [this, &ui] (bool on)
    {
        ui.uiFftEnabled.exchange (on);
        publishSettings();
        eqFreqView->setAnalyserEnabled (on);
        processor.chain.meters().analyserEnabled().store (eqCurveShown && on);
    };
    bottomBar->onDbScaleChanged = [this, &ui] (int dbPerDivision)
    {
        ui.uiDbScale.exchange (dbPerDivision);
        publishSettings();
        eqFreqView->setDbScale (dbPerDivision);
    };
    bottomBar->onFftSizeChanged = [this, &ui] (int order)
    {
        ui.uiFftSize.exchange (juce::jlimit (0, 2, order - 11));
        publishSettings();
        eqFreqView->setFftOrder (order);
    };
    bottomBar->onOctaveCorrectionChanged = [this, &ui] (float dbPerOctave)
    {
        ui.uiOctCorr.exchange (dbPerOctave <= 0.0f ? 0 : dbPerOctave < 4.0f ? 1 : 2);
        publishSettings();
        eqFreqView->setOctaveCorrection (dbPerOctave);
    };
    topBar->onPeakModeChanged = [this, &ui] (bool peak)
    {
        ui.uiPeakMode.exchange (peak);
        publishSettings();
        trimMeterRow->setPeakMode (peak);
    };

    addChildComponent (settingsMenu);
    settingsMenu.setTypeface (sharedLookAndFeel->mainTypeface);
    topBar->onSettingsClicked = [this] { buildSettingsMenu(); };
    addChildComponent (presetMenu);
    presetMenu.setTypeface (sharedLookAndFeel->mainTypeface);
    topBar->onPresetMenuRequested = [this] { showPresetMenu(); };
    topBar->onHelpToggled = [this] (bool on) { setHelpEnabled (on); };
}

void VantrelEditor::setUpFoldButtons()
{
    for (auto* button : { &eqCurveButton, &eqKnobButton })
    {
        button->getProperties().set (StyleProperty::noBorder, true);
        button->setColour (juce::TextButton::buttonColourId, foldButtonColour);
        button->setColour (juce::TextButton::buttonOnColourId, foldButtonColour);
    }

    eqCurveButton.setButtonText (foldButtonText (eqCurveShown, "EQ Curve"));
    eqCurveButton.onClick = [this]
    {
        toggleEqCurve();
        publishSettings();
    };
    addAndMakeVisible (eqCurveButton);

    eqKnobButton.setButtonText (foldButtonText (eqKnobsShown, "EQ Knob"));
    eqKnobButton.getProperties().set (StyleProperty::noTopDivider, true);
    eqKnobButton.onClick = [this]
    {
        toggleEqKnobs();
        publishSettings();
    };
    addChildComponent (eqKnobButton);
}

void VantrelEditor::publishSettings() { publishUiSettings (processor.uiSettings); }

//==============================================================================
void VantrelEditor::toggleEqCurve()
{
    auto& ui = processor.uiSettings;
    eqCurveShown = ! eqCurveShown;
    ui.uiEqCurveExpanded.exchange (eqCurveShown);

    if (! eqCurveShown)
    {
        // With the curve folded away the knobs are always shown.
        eqKnobsShown = true;
        ui.uiEqKnobVisible.exchange (true);
        eqKnobButton.setButtonText (foldButtonText (true, "EQ Knob"));
    }

    processor.chain.meters().analyserEnabled().store (eqCurveShown && eqFreqView->analyserOn);
    eqCurveButton.setButtonText (foldButtonText (eqCurveShown, "EQ Curve"));
    applyFoldMode();
}

void VantrelEditor::toggleEqKnobs()
{
    // With the curve folded away the knobs stay shown (a stored flag saying otherwise is put right), so the
    // curve-hidden layout always has its EQ panel and strips.
    eqKnobsShown = eqCurveShown ? ! eqKnobsShown : true;
    processor.uiSettings.uiEqKnobVisible.exchange (eqKnobsShown);
    processor.chain.meters().analyserEnabled().store (eqCurveShown && eqFreqView->analyserOn);
    eqKnobButton.setButtonText (foldButtonText (eqKnobsShown, "EQ Knob"));
    applyFoldMode();
}

void VantrelEditor::dismissMenus()
{
    for (auto* menu : { &settingsMenu, &presetMenu })
        if (menu->isVisible())
            menu->dismiss();
}

void VantrelEditor::parentHierarchyChanged()
{
    if (rendererChosen)
        return;

    if (auto* peer = getPeer())
    {
        // The software renderer: the background cache and the images are software images.
        peer->setCurrentRenderingEngine (0);
        rendererChosen = true;
    }
}
} // namespace klv2850
