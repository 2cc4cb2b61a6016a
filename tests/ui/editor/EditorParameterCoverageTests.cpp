// Every parameter of the processor, reached through the whole editor as a user reaches it. Each row names the
// control bound to one parameter and the setting that makes it the bound one (edited channel, Stereo Link,
// voicing, input, impedance morph); the control is clicked or dragged through the editor's window, which must
// move that parameter inside change gestures and no other; then a host change from the message thread and one
// from another thread must show on the control. The parameters are listed from the processor itself, so a new
// parameter without a row fails here.

#include "tests/ui/controls/ControlTestSupport.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "core/parameters/ParameterTable.h"
#include "core/state/UiSettings.h"
#include "ui/editor/VantrelEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

using controltest::DesktopHost;
using controltest::GestureRecorder;
using namespace klv2850;
namespace ids = klv2850::ParameterIds;

namespace
{
//==============================================================================
/** The state a row starts from: parameters a restored project holds when the editor opens, the impedance
    binding of the settings menu's "Impedance Morph", and the EQ channel then chosen with the channel buttons. */
struct Context
{
    // Plain values in the parameters' own units, set one by one through the host path before the
    // editor is created, so the editor opens on them as on a restored project.
    std::vector<std::pair<const char*, float>> parameters;
    // Written to the processor's impMorphVariable before the editor exists; when true the
    // impedance knob is bound to impMorph instead of micImpedance.
    bool impedanceMorph = false;
    // With 1 the fixture clicks the second channel button once the window is up, and walkRow stops
    // the row if the EQ panel does not then report channel 1.
    int editChannel = 0;
};

// No parameters changed, morph off, first EQ set edited: the context of most rows.
const Context standard {};
// Input at 1, the Line input, so the drive knob is bound to driveLine instead of driveMic.
const Context lineInput { { { ids::input, 1.0f } } };
// No parameters changed, only the morph binding on, so dragging the impedance knob moves impMorph.
const Context morph { {}, true };
// Voicing 1, the one under which the shelf/bell switches are the bound controls for lfShelfBell
// and hfShelfBell.
const Context brownVoicing { { { ids::eqVersion, 1.0f } } };
/** The second EQ set is bound once the link is off and the "R" button is pressed. */
const Context secondSet { { { ids::stereoLink, 0.0f }, { ids::msStereoMode, 0.0f } }, false, 1 };
// The second-set context with voicing 1 added, for the second set's shelf/bell parameters.
const Context secondSetBrown { { { ids::stereoLink, 0.0f }, { ids::msStereoMode, 0.0f }, { ids::eqVersion, 1.0f } },
                               false,
                               1 };

/** How the user moves a control: a click on its centre (or on the right half, a two-segment switch's second
    segment), a right click, or a drag from its centre up or down. */
enum class Move
{
    // Pressed at the control's centre, with the left button.
    click,
    // Pressed at three quarters of the width, the centre of the right half.
    clickRightHalf,
    // The centre pressed with the right button.
    rightClick,
    // walkRow drags 160 pixels up in eight steps; dragDown drags the same distance down.
    dragUp,
    dragDown
};

/** A control of the editor and what it shows, in the terms of its parameter's own units. */
struct Control
{
    // Must return a component that is showing and topmost at the point pressed, or pointOn fails
    // the row.
    std::function<juce::Component&(VantrelEditor&)> find;
    // Compared with the parameter's plain value within EditorInWindow::tolerance, so it must read
    // in the same units.
    std::function<double (VantrelEditor&)> shown;
};

// One row per parameter: the test fails on an id with no row or with two.
struct Row
{
    // Must equal a processor paramID exactly; rows are matched to parameters by this string.
    const char* id;
    const char* where; ///< the panel member, for failure messages
    Context context;
    Control control;
    Move move;
    /** The parameter's value after the move; none for a drag, which moves it in the drag's direction. */
    std::optional<float> afterMove;
    /** Host values in the parameter's own units: one set on the message thread, then one from another thread. */
    float fromMessageThread, fromOtherThread;
    /** Parameters the move changes as well, by design. */
    std::vector<const char*> alsoMoves = {};
};

// A toggle state read as 1 or 0 so it compares with a two-state parameter's plain value.
double lit (const juce::Button& b) { return b.getToggleState() ? 1.0 : 0.0; }

// The knob's own slider value is taken as the shown value, so these rows need knobs that hold the
// parameter's plain units.
Control eqKnob (EqKnob knob)
{
    return { [knob] (VantrelEditor& e) -> juce::Component& { return e.eqPanel->getKnob (knob); },
             [knob] (VantrelEditor& e) { return e.eqPanel->getKnob (knob).getValue(); } };
}

// A member pointer, so one panel knob can serve several rows whose context decides which parameter
// it is bound to (driveKnob for both drive parameters, impedanceKnob for micImpedance and
// impMorph).
Control micKnob (KnobComponent MicLinePanel::*knob)
{
    return { [knob] (VantrelEditor& e) -> juce::Component& { return (*e.micLinePanel).*knob; },
             [knob] (VantrelEditor& e) { return ((*e.micLinePanel).*knob).getValue(); } };
}

// Same as micKnob but on the trim row.
Control trimKnob (KnobComponent TrimMeterRow::*knob)
{
    return { [knob] (VantrelEditor& e) -> juce::Component& { return (*e.trimMeterRow).*knob; },
             [knob] (VantrelEditor& e) { return ((*e.trimMeterRow).*knob).getValue(); } };
}

/** A switch that shows its parameter by its toggle state. */
Control lamp (std::function<juce::Button&(VantrelEditor&)> button)
{
    // The button getter is called on each use, so every lookup reaches the button the live editor
    // holds.
    return { [button] (VantrelEditor& e) -> juce::Component& { return button (e); },
             [button] (VantrelEditor& e) { return lit (button (e)); } };
}

// The segment index is the shown value; e.g. a click on the right half of modeToggle must give
// index 1 and mode 1.
Control topToggle (SlideToggle TopBar::*toggle)
{
    return { [toggle] (VantrelEditor& e) -> juce::Component& { return (*e.topBar).*toggle; },
             [toggle] (VantrelEditor& e) { return (double) ((*e.topBar).*toggle).getIndex(); } };
}

/** The voicing buttons show "eqVersion" as the one that is lit (-1: none). */
Control voicingButton (int voicing)
{
    // The button to press is fixed per row, but the shown value is read from all four buttons.
    return { [voicing] (VantrelEditor& e) -> juce::Component& { return e.eqPanel->getVoicingButton (voicing); },
             [] (VantrelEditor& e)
             {
                 // The first lit button from 0 upward gives the shown value.
                 for (int v = 0; v < 4; ++v)
                     if (e.eqPanel->getVoicingButton (v).getToggleState())
                         return (double) v;
                 // No row's value is -1, so an editor with no voicing lit fails every comparison.
                 return -1.0;
             } };
}

// Fields per row in order: id, where, context, control, move, afterMove, message-thread host
// value, other-thread host value, alsoMoves. Each host value must differ from what the control
// shows just before it is set, or walkRow stops the row: e.g. bypass is clicked from 0 to 1, then
// the host sets 0, then 1 again from another thread.
std::vector<Row> makeRows()
{
    using K = EqKnob;
    // Shared by the first and second set rows; only the context decides whether eqOn or eqOnB
    // moves.
    auto eqIn = [] (VantrelEditor& e) -> juce::Button& { return e.eqPanel->getEqInSwitch(); };
    // false picks the LF switch and true the HF switch.
    auto lfShelf = [] (VantrelEditor& e) -> juce::Button& { return e.eqPanel->getShelfBellSwitch (false); };
    auto hfShelf = [] (VantrelEditor& e) -> juce::Button& { return e.eqPanel->getShelfBellSwitch (true); };
    // Builds a lamp for one of the EQ panel's Digital buttons.
    auto mode = [] (EQPanel::ModeButton b)
    {
        return lamp ([b] (VantrelEditor& e) -> juce::Button& { return e.eqPanel->getModeButton (b); });
    };

    // "Mic In" is lit for Mic; either lamp switches to the other input. Shown: 1 while "Line In" is lit.
    const Control inputLamps { [] (VantrelEditor& e) -> juce::Component& { return e.micLinePanel->micInButton; },
                               [] (VantrelEditor& e)
                               {
                                   // Only the Line lamp lit and the Mic lamp dark reads 1; both
                                   // lit or both dark read 0.
                                   const auto& m = *e.micLinePanel;
                                   return m.lineInButton.getToggleState() && ! m.micInButton.getToggleState() ? 1.0
                                                                                                              : 0.0;
                               } };
    // The lit clip mode button: 1 Practical, 2 Accurate, 0 both dark (the clipper off).
    const Control clipModeButtons {
        [] (VantrelEditor& e) -> juce::Component& { return e.micLinePanel->accurateButton; },
        [] (VantrelEditor& e)
        {
            const auto& m = *e.micLinePanel;
            // Practical is tested first, so with both lit the value reads 1.
            return m.practicalButton.getToggleState() ? 1.0 : m.accurateButton.getToggleState() ? 2.0 : 0.0;
        }
    };
    // "1x", "2x", "4x" for the choices 0, 1, 2.
    const Control oversampleButton { [] (VantrelEditor& e) -> juce::Component& { return e.topBar->oversampleButton; },
                                     [] (VantrelEditor& e)
                                     {
                                         // getIntValue reads the leading digits, so "4x" gives 4
                                         // and "2x" gives 2.
                                         const auto factor = e.topBar->oversampleButton.getButtonText().getIntValue();
                                         // Any other number, "1x" included, maps to choice 0.
                                         return factor == 4 ? 2.0 : factor == 2 ? 1.0 : 0.0;
                                     } };
    // The Unity button is lit in unity and in calibration; calibration reads "Ref Cal".
    const Control unityButton { [] (VantrelEditor& e) -> juce::Component& { return e.trimMeterRow->unityButton; },
                                [] (VantrelEditor& e)
                                {
                                    const auto& b = e.trimMeterRow->unityButton;
                                    // The text must be exactly "Unity", so the lit Ref Cal state
                                    // reads 0 here.
                                    return b.getToggleState() && b.getButtonText() == "Unity" ? 1.0 : 0.0;
                                } };
    // The same button as unityButton, read for the calibration state instead.
    const Control refCalButton { unityButton.find, [] (VantrelEditor& e)
                                 {
                                     const auto& b = e.trimMeterRow->unityButton;
                                     // A prefix match, so text after "Ref Cal" on the button does
                                     // not change the result.
                                     return b.getToggleState() && b.getButtonText().startsWith ("Ref Cal") ? 1.0 : 0.0;
                                 } };
    // The control is reached through a pointer held by the bottom bar, dereferenced on each use.
    const Control lecfControl { [] (VantrelEditor& e) -> juce::Component& { return *e.bottomBar->lecfControl; },
                                [] (VantrelEditor& e)
                                {
                                    // The shown value is normalised, so it is mapped through
                                    // lecfFreq's own range into plain units before being compared.
                                    auto& p = *e.processor.parameters.getParameter (ids::lecfFreq);
                                    return (double) p.convertFrom0to1 (
                                        e.bottomBar->lecfControl->getShownNormalisedValue());
                                } };

    // Rows whose afterMove is nullopt are drags, checked only for direction; the others name the
    // exact value the click must leave.
    return {
        { ids::bypass, "top bar: bypassButton", standard,
          lamp ([] (VantrelEditor& e) -> juce::Button& { return e.topBar->bypassButton; }), Move::click, 1.0f, 0.0f,
          1.0f },
        { ids::polarity, "top bar: polarityButton", standard,
          lamp ([] (VantrelEditor& e) -> juce::Button& { return e.topBar->polarityButton; }), Move::click, 1.0f, 0.0f,
          1.0f },
        { ids::mode, "top bar: modeToggle, the Hybrid segment", standard, topToggle (&TopBar::modeToggle),
          Move::clickRightHalf, 1.0f, 0.0f, 1.0f },
        // The slot switch replaces the whole state with slot B's; B starts as a copy of A, so nothing else moves.
        { ids::presetAB, "top bar: abToggle", standard, topToggle (&TopBar::abToggle), Move::click, 1.0f, 0.0f, 1.0f },
        { ids::input, "preamplifier panel: micInButton / lineInButton", standard, inputLamps, Move::click, 1.0f, 0.0f,
          1.0f },
        { ids::micImpedance, "preamplifier panel: impedanceKnob (two positions, Mic input)", standard,
          micKnob (&MicLinePanel::impedanceKnob), Move::dragUp, 1.0f, 0.0f, 1.0f },
        { ids::eqVersion, "EQ panel: voicing buttons", standard, voicingButton (1), Move::click, 1.0f, 3.0f, 2.0f },
        { ids::driveMic, "preamplifier panel: driveKnob (Mic input)", standard, micKnob (&MicLinePanel::driveKnob),
          Move::dragUp, std::nullopt, 40.0f, 75.0f },
        { ids::driveLine, "preamplifier panel: driveKnob (Line input)", lineInput, micKnob (&MicLinePanel::driveKnob),
          Move::dragUp, std::nullopt, 40.0f, 75.0f },
        { ids::lecfFreq, "bottom bar: lecfControl", standard, lecfControl, Move::dragUp, std::nullopt, 2.5f, 7.5f },
        { ids::clipper, "preamplifier panel: practicalButton / accurateButton", standard, clipModeButtons, Move::click,
          2.0f, 0.0f, 1.0f },
        { ids::clipperDrive, "preamplifier panel: clipGainKnob", standard, micKnob (&MicLinePanel::clipGainKnob),
          Move::dragUp, std::nullopt, 6.0f, 12.5f },
        { ids::oversample, "top bar: oversampleButton", standard, oversampleButton, Move::click, 1.0f, 2.0f, 0.0f },
        { ids::eqOn, "EQ panel: EQ In switch", standard, lamp (eqIn), Move::click, 0.0f, 1.0f, 0.0f },
        { ids::stereoLink, "EQ panel: Stereo Link switch", standard,
          lamp ([] (VantrelEditor& e) -> juce::Button& { return e.eqPanel->getStereoLinkSwitch(); }), Move::click, 0.0f,
          1.0f, 0.0f },
        { ids::hpfStep, "EQ panel: HPF knob", standard, eqKnob (K::hpfFrequency), Move::dragUp, std::nullopt, 105.0f,
          50.0f },
        { ids::lpfStep, "EQ panel: LPF knob", standard, eqKnob (K::lpfFrequency), Move::dragDown, std::nullopt, 8200.0f,
          12000.0f },
        { ids::lfStep, "EQ panel: LF frequency knob", standard, eqKnob (K::lfFrequency), Move::dragUp, std::nullopt,
          100.0f, 300.0f },
        { ids::lfGain, "EQ panel: LF gain knob", standard, eqKnob (K::lfGain), Move::dragUp, std::nullopt, -6.0f,
          9.5f },
        { ids::lmfFreq, "EQ panel: LMF frequency knob", standard, eqKnob (K::lmfFrequency), Move::dragUp, std::nullopt,
          800.0f, 1500.0f },
        { ids::lmfQ, "EQ panel: LMF Q knob", standard, eqKnob (K::lmfQ), Move::dragUp, std::nullopt, 2.0f, 0.5f },
        { ids::lmfGain, "EQ panel: LMF gain knob", standard, eqKnob (K::lmfGain), Move::dragUp, std::nullopt, -6.0f,
          9.5f },
        { ids::lmfDiv3, "EQ panel: LMF range switch (Pink)", standard,
          lamp ([] (VantrelEditor& e) -> juce::Button& { return e.eqPanel->getRangeSwitch (false); }), Move::click,
          1.0f, 0.0f, 1.0f },
        { ids::hmfFreq, "EQ panel: HMF frequency knob", standard, eqKnob (K::hmfFrequency), Move::dragUp, std::nullopt,
          1500.0f, 6000.0f },
        { ids::hmfQ, "EQ panel: HMF Q knob", standard, eqKnob (K::hmfQ), Move::dragUp, std::nullopt, 2.0f, 0.5f },
        { ids::hmfGain, "EQ panel: HMF gain knob", standard, eqKnob (K::hmfGain), Move::dragUp, std::nullopt, -6.0f,
          9.5f },
        { ids::hmfX3, "EQ panel: HMF range switch (Pink)", standard,
          lamp ([] (VantrelEditor& e) -> juce::Button& { return e.eqPanel->getRangeSwitch (true); }), Move::click, 1.0f,
          0.0f, 1.0f },
        { ids::hfStep, "EQ panel: HF frequency knob", standard, eqKnob (K::hfFrequency), Move::dragUp, std::nullopt,
          5000.0f, 10000.0f },
        { ids::hfGain, "EQ panel: HF gain knob", standard, eqKnob (K::hfGain), Move::dragUp, std::nullopt, -6.0f,
          9.5f },
        { ids::lfShelfBell, "EQ panel: LF shelf/bell switch (Brown)", brownVoicing, lamp (lfShelf), Move::click, 1.0f,
          0.0f, 1.0f },
        { ids::hfShelfBell, "EQ panel: HF shelf/bell switch (Brown)", brownVoicing, lamp (hfShelf), Move::click, 1.0f,
          0.0f, 1.0f },
        { ids::analogExpansion, "preamplifier panel: analogExpansionKnob", standard,
          micKnob (&MicLinePanel::analogExpansionKnob), Move::dragUp, std::nullopt, 30.0f, 60.0f },
        { ids::eqOnB, "EQ panel: EQ In switch (link off, R edited)", secondSet, lamp (eqIn), Move::click, 0.0f, 1.0f,
          0.0f },
        { ids::hpfStepB, "EQ panel: HPF knob (link off, R edited)", secondSet, eqKnob (K::hpfFrequency), Move::dragUp,
          std::nullopt, 105.0f, 50.0f },
        { ids::lpfStepB, "EQ panel: LPF knob (link off, R edited)", secondSet, eqKnob (K::lpfFrequency), Move::dragDown,
          std::nullopt, 8200.0f, 12000.0f },
        { ids::lfStepB, "EQ panel: LF frequency knob (link off, R edited)", secondSet, eqKnob (K::lfFrequency),
          Move::dragUp, std::nullopt, 100.0f, 300.0f },
        { ids::lfGainB, "EQ panel: LF gain knob (link off, R edited)", secondSet, eqKnob (K::lfGain), Move::dragUp,
          std::nullopt, -6.0f, 9.5f },
        { ids::lmfFreqB, "EQ panel: LMF frequency knob (link off, R edited)", secondSet, eqKnob (K::lmfFrequency),
          Move::dragUp, std::nullopt, 800.0f, 1500.0f },
        { ids::lmfQB, "EQ panel: LMF Q knob (link off, R edited)", secondSet, eqKnob (K::lmfQ), Move::dragUp,
          std::nullopt, 2.0f, 0.5f },
        { ids::lmfGainB, "EQ panel: LMF gain knob (link off, R edited)", secondSet, eqKnob (K::lmfGain), Move::dragUp,
          std::nullopt, -6.0f, 9.5f },
        { ids::hmfFreqB, "EQ panel: HMF frequency knob (link off, R edited)", secondSet, eqKnob (K::hmfFrequency),
          Move::dragUp, std::nullopt, 1500.0f, 6000.0f },
        { ids::hmfQB, "EQ panel: HMF Q knob (link off, R edited)", secondSet, eqKnob (K::hmfQ), Move::dragUp,
          std::nullopt, 2.0f, 0.5f },
        { ids::hmfGainB, "EQ panel: HMF gain knob (link off, R edited)", secondSet, eqKnob (K::hmfGain), Move::dragUp,
          std::nullopt, -6.0f, 9.5f },
        { ids::hfStepB, "EQ panel: HF frequency knob (link off, R edited)", secondSet, eqKnob (K::hfFrequency),
          Move::dragUp, std::nullopt, 5000.0f, 10000.0f },
        { ids::hfGainB, "EQ panel: HF gain knob (link off, R edited)", secondSet, eqKnob (K::hfGain), Move::dragUp,
          std::nullopt, -6.0f, 9.5f },
        { ids::lfShelfBellB, "EQ panel: LF shelf/bell switch (Brown, link off, R edited)", secondSetBrown,
          lamp (lfShelf), Move::click, 1.0f, 0.0f, 1.0f },
        { ids::hfShelfBellB, "EQ panel: HF shelf/bell switch (Brown, link off, R edited)", secondSetBrown,
          lamp (hfShelf), Move::click, 1.0f, 0.0f, 1.0f },
        { ids::inputTrim, "trim row: inputTrimKnob", standard, trimKnob (&TrimMeterRow::inputTrimKnob), Move::dragUp,
          std::nullopt, -6.0f, 12.0f },
        { ids::outputTrim, "trim row: outputTrimKnob", standard, trimKnob (&TrimMeterRow::outputTrimKnob), Move::dragUp,
          std::nullopt, -6.0f, 12.0f },
        { ids::unityGain, "trim row: unityButton, one step forward", standard, unityButton, Move::click, 1.0f, 0.0f,
          1.0f },
        // Switching "Unity > Clip" on also switches unity gain on.
        { ids::unityToClip,
          "trim row: unityToClipButton",
          standard,
          lamp ([] (VantrelEditor& e) -> juce::Button& { return e.trimMeterRow->unityToClipButton; }),
          Move::click,
          1.0f,
          0.0f,
          1.0f,
          { ids::unityGain } },
        { ids::refCal, "trim row: unityButton, one step back", standard, refCalButton, Move::rightClick, 1.0f, 0.0f,
          1.0f },
        { ids::msStereoMode, "top bar: stereoModeToggle", standard, topToggle (&TopBar::stereoModeToggle), Move::click,
          0.0f, 1.0f, 0.0f },
        { ids::digitalF, "EQ panel: Digital Freq button", standard, mode (EQPanel::ModeButton::digitalFreq),
          Move::click, 1.0f, 0.0f, 1.0f },
        { ids::digitalQ, "EQ panel: Digital Q button", standard, mode (EQPanel::ModeButton::digitalQ), Move::click,
          1.0f, 0.0f, 1.0f },
        { ids::digitalG, "EQ panel: Digital Gain button", standard, mode (EQPanel::ModeButton::digitalGain),
          Move::click, 1.0f, 0.0f, 1.0f },
        { ids::impMorph, "preamplifier panel: impedanceKnob (Impedance Morph, Mic input)", morph,
          micKnob (&MicLinePanel::impedanceKnob), Move::dragUp, std::nullopt, 25.0f, 80.0f },
    };
}

//==============================================================================
/** A processor in a row's context and its editor in a window on the desktop, at the base size with the curve
    folded away (the stored default), driven by mouse events through the window. */
class EditorInWindow
{
public:
    // Parameters, the morph binding and the UI settings are all set before createEditorIfNeeded,
    // so the editor is built from them and not changed under it.
    explicit EditorInWindow (const Context& context)
    {
        // Each goes through setPlain, the same host path used later for host changes.
        for (const auto& [id, value] : context.parameters)
            setPlain (id, value);

        // exchange is used as a store; the returned old value is dropped.
        processor.impMorphVariable.exchange (context.impedanceMorph);
        auto& ui = processor.uiSettings;
        // Scale 100, curve folded, knobs shown: the layout in which the rows' controls are
        // expected to be visible and hit.
        ui.uiScalePercent.exchange (100);
        ui.uiEqCurveExpanded.exchange (false);
        ui.uiEqKnobVisible.exchange (true);

        // The editor is owned here by a unique_ptr, so the processor must be told before it is
        // deleted (see the destructor).
        editor.reset (dynamic_cast<VantrelEditor*> (processor.createEditorIfNeeded()));
        // Puts the editor in a desktop window; clicks and drags below go through this host in
        // editor pixels.
        host = std::make_unique<DesktopHost> (*editor, editor->getLocalBounds(), editor->getBounds().getBottomRight());
        // Lets posted work run before the first click, so the layout is settled.
        controltest::runMessages();

        // The channel is chosen by a real click, as the user chooses it.
        if (context.editChannel == 1)
            click (editor->eqPanel->getChannelButton (1));
    }

    // Order: the processor is told the editor is going, then the editor is deleted, then the
    // window host.
    ~EditorInWindow()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        host.reset();
        // Withdraws the settings the editor published, so the next row's editor does not open from
        // them.
        getLastUiSettings().valid = false;
    }

    // The id must name one of the processor's parameters.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

    float plain (const juce::String& id)
    {
        auto& p = parameter (id);
        // The normalised value mapped back through the parameter's range into its own units.
        return p.convertFrom0to1 (p.getValue());
    }

    void setPlain (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        // Sets the value as a host would, notifying listeners; used for context values and for
        // both host changes.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    /** Where a control is pressed, in the editor's pixels, and whether the control is what lies there. */
    juce::Point<float> pointOn (juce::Component& control, bool rightHalf = false)
    {
        // E.g. a control 200 pixels wide is pressed at x 100, or at x 150 for the right half.
        const auto local = juce::Point<float> ((float) control.getWidth() * (rightHalf ? 0.75f : 0.5f),
                                               (float) control.getHeight() * 0.5f);
        // Converted to the editor's coordinates because the host delivers events in editor pixels.
        const auto point = editor->getLocalPoint (&control, local);
        auto* hit = editor->getComponentAt (point.roundToInt());
        EXPECT_TRUE (control.isShowing()) << "the control is not shown";
        // A child of the control counts as a hit; any other component on top fails the row and
        // names that component.
        EXPECT_TRUE (hit == &control || control.isParentOf (hit))
            << "another component lies over the control: " << (hit != nullptr ? hit->getName() : "none");
        return point;
    }

    void click (juce::Component& control, bool rightHalf = false, bool rightButton = false)
    {
        // Time moves a second on, so each click stands alone and is never read as the second of a
        // double-click.
        host->advance (1000); // never the second click of a double-click
        host->click (pointOn (control, rightHalf), {}, rightButton);
        // Lets asynchronous updates from the click reach the parameter and the control.
        controltest::runMessages (5);
    }

    // A negative pixelsUp drags down.
    void drag (juce::Component& control, float pixelsUp)
    {
        host->advance (1000);
        const auto start = pointOn (control);
        host->press (start);
        for (int step = 1; step <= 8; ++step)
            host->dragTo (start.translated (0.0f, -pixelsUp * (float) step / 8.0f));
        // Released at the last drag point, so the release adds no further movement.
        host->release (start.translated (0.0f, -pixelsUp));
        controltest::runMessages (5);
    }

    /** Runs the message loop until the control shows the value, or for two seconds at most. */
    template <typename Shown>
    void waitUntil (Shown shown, double expected)
    {
        // The deadline bounds the wait when an update never arrives; the caller's check then
        // fails.
        const auto end = juce::Time::getMillisecondCounter() + 2000;
        while (std::abs (shown() - expected) > tolerance (expected) && juce::Time::getMillisecondCounter() < end)
            controltest::runMessages (10);
    }

    // Relative above magnitude 1, absolute below: e.g. 12000 allows 12, while 0.5 and 0 allow
    // 0.001.
    static double tolerance (double value) { return 1.0e-3 * juce::jmax (1.0, std::abs (value)); }

    // Declared first, so it is destroyed after the editor and host even apart from the
    // destructor's explicit resets.
    VantrelProcessor processor;
    std::unique_ptr<VantrelEditor> editor;
    std::unique_ptr<DesktopHost> host;
};

// A processor of its own, so the id list does not depend on any row's fixture.
std::vector<juce::String> processorParameterIds()
{
    VantrelProcessor processor;
    std::vector<juce::String> result;
    // Parameters without an ID are skipped, and the test then fails the count against
    // numParameters.
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            result.push_back (withId->paramID);
    return result;
}

// A fresh fixture per row, so no row starts from another row's moves.
void walkRow (const Row& row)
{
    EditorInWindow fixture (row.context);
    auto& editor = *fixture.editor;
    // The control is looked up once, before the move; the same component is pressed and later
    // read.
    auto& control = row.control.find (editor);
    const auto shown = [&] { return row.control.shown (editor); };
    const auto tolerance = EditorInWindow::tolerance;

    if (row.context.editChannel == 1)
    {
        // An ASSERT, so the rest of the row is skipped when the second set is not selected.
        ASSERT_EQ (editor.eqPanel->editChannel, 1) << "the channel button did not select the second set";
    }

    // The user's move: this parameter moves, inside gestures, and no other one.
    std::map<juce::String, float> before;
    // Normalised values of every parameter, kept so any parameter that moved with the control can
    // be found.
    for (auto* p : fixture.processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            before[withId->paramID] = withId->getValue();

    // The starting plain value, needed to check a drag's direction.
    const auto start = fixture.plain (row.id);
    // Attached to this row's parameter only, counting changes and gesture begins and ends.
    GestureRecorder recorder (fixture.parameter (row.id));

    switch (row.move)
    {
        case Move::click:
            fixture.click (control);
            break;
        case Move::clickRightHalf:
            fixture.click (control, true);
            break;
        case Move::rightClick:
            fixture.click (control, false, true);
            break;
        case Move::dragUp:
            fixture.drag (control, 160.0f);
            break;
        case Move::dragDown:
            fixture.drag (control, -160.0f);
            break;
    }

    // Read after the move's message loop has run.
    const auto moved = fixture.plain (row.id);
    if (row.afterMove.has_value())
        EXPECT_NEAR (moved, *row.afterMove, tolerance (*row.afterMove)) << "the move did not set the parameter";
    else if (row.move == Move::dragUp)
        EXPECT_GT (moved, start) << "dragging up did not raise the parameter";
    else
        EXPECT_LT (moved, start) << "dragging down did not lower the parameter";

    // A move that sets the parameter without a recorded change fails here even when the value is
    // right.
    EXPECT_GE (recorder.changes, 1);
    EXPECT_TRUE (recorder.allChangesInsideGestures())
        << recorder.changesOutsideGesture << " changes outside a gesture, " << recorder.begins << " begins, "
        << recorder.ends << " ends";
    // The control must show the value its own move set, not only the one it started with.
    EXPECT_NEAR (shown(), moved, tolerance (moved)) << "the control does not show the value it set";

    std::set<juce::String> allowed { row.id };
    for (const auto* id : row.alsoMoves)
        allowed.insert (id);
    // Exact comparison of normalised values: any change to a parameter outside allowed fails, e.g.
    // unityToClip may move unityGain but nothing else.
    for (const auto& [id, value] : before)
        EXPECT_TRUE (allowed.count (id) > 0 || fixture.parameter (id).getValue() == value)
            << id << " moved with the control";

    // Host changes: at once from the message thread, after the message loop from another thread.
    ASSERT_GT (std::abs (shown() - row.fromMessageThread), tolerance (row.fromMessageThread))
        << "the first host value is already shown";
    // No message loop runs between set and check, so a message-thread change must show at once.
    fixture.setPlain (row.id, row.fromMessageThread);
    EXPECT_NEAR (shown(), row.fromMessageThread, tolerance (row.fromMessageThread))
        << "a host change on the message thread";

    ASSERT_GT (std::abs (shown() - row.fromOtherThread), tolerance (row.fromOtherThread))
        << "the second host value is already shown";
    // Joined before waiting, so the value is set when the loop starts running.
    std::thread ([&] { fixture.setPlain (row.id, row.fromOtherThread); }).join();
    // A change from another thread may only be delivered through the message loop, so the loop is
    // run up to two seconds.
    fixture.waitUntil (shown, row.fromOtherThread);
    EXPECT_NEAR (shown(), row.fromOtherThread, tolerance (row.fromOtherThread)) << "a host change from another thread";
}
} // namespace

//==============================================================================
TEST (EditorParameterCoverage, EveryParameterMovesWithItsControlAndTheControlFollowsTheHost)
{
    const auto rows = makeRows();
    const auto parameterIds = processorParameterIds();
    // Fails when a parameter lacks an ID or the count and the processor's list disagree.
    EXPECT_EQ ((int) parameterIds.size(), klv2850::numParameters);

    // Catches rows for parameters that no longer exist.
    for (const auto& row : rows)
        EXPECT_NE (std::find (parameterIds.begin(), parameterIds.end(), juce::String (row.id)), parameterIds.end())
            << row.id << " has a row but no parameter";

    for (const auto& id : parameterIds)
    {
        SCOPED_TRACE (id);
        const auto rowsOfId = std::count_if (rows.begin(), rows.end(), [&] (const Row& r) { return id == r.id; });
        // An ASSERT, so the first parameter without exactly one row ends the whole test.
        ASSERT_EQ (rowsOfId, 1) << id << " needs exactly one row naming its control";

        // Dereferencing is possible because the count above was 1.
        const auto& row = *std::find_if (rows.begin(), rows.end(), [&] (const Row& r) { return id == r.id; });
        // Both traces name the parameter and the panel member in every failure of the row.
        SCOPED_TRACE (row.where);
        walkRow (row);
    }
}
