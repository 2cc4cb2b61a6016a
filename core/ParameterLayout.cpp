/*
 * Builds the plug-in's automatable parameter layout in host order, wrapping each parameter in a
 * FiniteValueParameter before the layout takes it. Float parameters are VantrelFloatParameter
 * objects, whose value text and text parsing go through formatParameterValue and
 * parseParameterText. The fourteen equaliser specs live in one function-local table that is added
 * twice: once as the first set, and once with suffixed IDs and names as the second. Adding,
 * removing or reordering any call in createParameterLayout changes the list hosts see.
 */
#include "core/ParameterLayout.h"

#include "core/FiniteValueParameter.h"
#include "core/ParameterIds.h"

#include <cmath>

namespace klv2850
{
namespace ids = ParameterIds;

// The two lambdas capture unitLabel, textForm and offText by value because the attributes keep
// them after the constructor's arguments are gone; the same values are also kept in the const
// fields.
VantrelFloatParameter::VantrelFloatParameter (const juce::String& id, const juce::String& displayName,
                                              juce::NormalisableRange<float> valueRange, float defaultValue,
                                              const juce::String& unitLabel, ValueTextForm textForm, bool isMeta,
                                              float offText)
    : juce::AudioParameterFloat (
        juce::ParameterID { id, 1 }, displayName, std::move (valueRange), defaultValue,
        juce::AudioParameterFloatAttributes()
            .withMeta (isMeta)
            .withStringFromValueFunction ([unitLabel, textForm] (float shown, int)
                                          { return formatParameterValue (shown, unitLabel, textForm); })
            .withValueFromStringFunction ([offText] (const juce::String& text)
                                          { return parseParameterText (text, offText); }))
    , unit (unitLabel)
    , form (textForm)
    , offTextValue (offText)
{
}

// For host text entry, a parse that yields NaN or infinity returns the current value normalised,
// so the parameter stays where it is; a finite result is normalised through this parameter's
// range.
float VantrelFloatParameter::getValueForText (const juce::String& text) const
{
    const auto typed = parseParameterText (text, offTextValue);

    if (! std::isfinite (typed))
        return convertTo0to1 (get());

    return convertTo0to1 (typed);
}

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Kind = EqParameterSpec::Kind;

// Linear ranges snap to steps of 0.01 with a skew of 1, so the control moves evenly between start
// and end.
juce::NormalisableRange<float> linearRange (float start, float end) { return { start, end, 0.01f, 1.0f }; }

void add (Layout& layout, std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    // Every parameter reaches the layout only through this wrapper, and the inner parameter is
    // moved into it.
    layout.add (std::make_unique<FiniteValueParameter> (std::move (parameter)));
}

// Every parameter ID built here carries version hint 1; switches are meta only when isMeta is
// passed.
void addSwitch (Layout& layout, const char* id, const char* name, bool defaultOn, bool isMeta = false)
{
    add (layout, std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultOn,
                                                             juce::AudioParameterBoolAttributes().withMeta (isMeta)));
}

void addChoice (Layout& layout, const char* id, const char* name, juce::StringArray choices, int defaultIndex)
{
    add (layout,
         std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex));
}

void addFloat (Layout& layout, const char* id, const char* name, float start, float end, float defaultValue,
               const char* unit, ValueTextForm form, bool isMeta = false)
{
    add (layout, std::make_unique<VantrelFloatParameter> (id, name, linearRange (start, end), defaultValue, unit, form,
                                                          isMeta));
}
} // namespace

const std::vector<EqParameterSpec>& getEqParameterSpecs()
{
    // The table is built once, on the first call, and shared afterwards. Its positions matter
    // because createParameterLayout adds the specs by index range: 0–6 are HPF to LMF Gain, 7–9
    // the HMF controls, and 10–13 HF and the two bell switches.
    static const std::vector<EqParameterSpec> specs {
        { ids::hpfStep,
          "HPF Freq",
          Kind::frequency,
          0.0f,
          350.0f,
          0.0f,
          "Hz",
          { 5, 20, 50, 105, 200, 350 },
          FrequencyOff::bottom,
          0.0 },
        { ids::lpfStep,
          "LPF Freq",
          Kind::frequency,
          3000.0f,
          24000.0f,
          24000.0f,
          "Hz",
          { 3000, 5600, 8200, 12000, 16000, 22000 },
          FrequencyOff::top,
          24000.0 },
        { ids::lfStep, "LF Freq", Kind::frequency, 30.0f, 450.0f, 200.0f, "Hz", { 30, 50, 100, 200, 300, 400, 450 } },
        { ids::lfGain, "LF Gain", Kind::linear, -22.0f, 22.0f, 0.0f, "dB" },
        { ids::lmfFreq, "LMF Freq", Kind::frequency, 50.0f, 2500.0f, 1000.0f, "Hz", { 50, 2500 } },
        { ids::lmfQ, "LMF Q", Kind::linear, 0.1f, 3.5f, 0.71f, "" },
        { ids::lmfGain, "LMF Gain", Kind::linear, -22.0f, 22.0f, 0.0f, "dB" },
        { ids::hmfFreq, "HMF Freq", Kind::frequency, 600.0f, 18000.0f, 3000.0f, "Hz", { 600, 18000 } },
        { ids::hmfQ, "HMF Q", Kind::linear, 0.1f, 3.5f, 0.7071f, "" },
        { ids::hmfGain, "HMF Gain", Kind::linear, -22.0f, 22.0f, 0.0f, "dB" },
        { ids::hfStep,
          "HF Freq",
          Kind::frequency,
          1500.0f,
          16000.0f,
          8000.0f,
          "Hz",
          { 1500, 2000, 5000, 8000, 10000, 14000, 16000 } },
        { ids::hfGain, "HF Gain", Kind::linear, -22.0f, 22.0f, 0.0f, "dB" },
        { ids::lfShelfBell, "LF Bell", Kind::toggle, 0.0f, 1.0f, 0.0f, "" },
        { ids::hfShelfBell, "HF Bell", Kind::toggle, 0.0f, 1.0f, 0.0f, "" },
    };
    return specs;
}

void addEqParameter (Layout& layout, const EqParameterSpec& spec, bool secondSet)
{
    // The second set's ID and name take the ParameterIds suffixes, so HMF Q's second-set name ends
    // in " Q (R)".
    const auto id = juce::String (spec.id) + (secondSet ? ids::secondSetSuffix : "");
    const auto name = juce::String (spec.name) + (secondSet ? ids::secondSetNameSuffix : "");

    switch (spec.kind)
    {
        case Kind::toggle:
            // Toggle specs become switches that are on when the default exceeds 0.5; both bell
            // specs default to 0, so they start off.
            add (layout, std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name,
                                                                     spec.defaultValue > 0.5f));
            break;

        case Kind::frequency:
        {
            // "off" typed into a filter turns it off: the low-pass filter's off position is the top of its
            // range, where 0 would be its heaviest cut.
            const auto offText = spec.off == FrequencyOff::top ? (float) spec.offValue : 0.0f;
            // Frequency ranges come from makeFrequencyRange with the spec's corners and off
            // position; for example, typing "off" gives 24000 for LPF Freq and 0 for HPF Freq.
            add (layout, std::make_unique<VantrelFloatParameter> (
                             id, name, makeFrequencyRange (spec.start, spec.end, spec.corners, spec.offValue, spec.off),
                             spec.defaultValue, spec.unit, ValueTextForm::plain, false, offText));
            break;
        }

        case Kind::linear:
        {
            // Q parameters are recognised by name so that both sets get the Q text form: "HMF Q"
            // and "HMF Q (R)" match, while gains such as "LF Gain" use plain text.
            const auto isQ = name.endsWith (" Q") || name.endsWith (" Q (R)");
            add (layout, std::make_unique<VantrelFloatParameter> (id, name, linearRange (spec.start, spec.end),
                                                                  spec.defaultValue, spec.unit,
                                                                  isQ ? ValueTextForm::q : ValueTextForm::plain));
            break;
        }
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;
    const auto& specs = getEqParameterSpecs();
    // Adds specs from first to last inclusive, so addSpecs (0, 6, false) adds seven parameters.
    auto addSpecs = [&] (size_t first, size_t last, bool secondSet)
    {
        for (auto i = first; i <= last; ++i)
            addEqParameter (layout, specs[i], secondSet);
    };

    // Counting the calls gives 57: fifteen before the first specs, then seven, one, three, one and
    // four, then two more, fourteen second-set specs and ten trailing controls.
    addSwitch (layout, ids::bypass, "Bypass", false);
    addSwitch (layout, ids::polarity, "Polarity", false);
    addChoice (layout, ids::mode, "Mode", { "Standard", "Hybrid" }, 0);
    addSwitch (layout, ids::presetAB, "Preset A/B", false);
    addChoice (layout, ids::input, "Input", { "Mic", "Line" }, 0);
    addSwitch (layout, ids::micImpedance, "Impedance Hi", false);
    addChoice (layout, ids::eqVersion, "EQ Version", { "Pink", "Brown", "Orange", "Black" }, 0);
    addFloat (layout, ids::driveMic, "Drive (Mic)", 0.0f, 100.0f, 0.0f, "%", ValueTextForm::off);
    addFloat (layout, ids::driveLine, "Drive (Line)", 0.0f, 100.0f, 0.0f, "%", ValueTextForm::off);
    addFloat (layout, ids::lecfFreq, "LECF", 0.0f, 10.0f, 0.0f, "", ValueTextForm::plain);
    // Clipper mode defaults to index 1, "Practical".
    addChoice (layout, ids::clipper, "Clipper Mode", { "OFF", "Practical", "Accurate" }, 1);
    addFloat (layout, ids::clipperDrive, "Clipper Drive", -36.0f, 36.0f, 0.0f, "dB", ValueTextForm::plain);
    addChoice (layout, ids::oversample, "Oversample", { "x1", "x2", "x4" }, 0);
    addSwitch (layout, ids::eqOn, "EQ In", true);
    addSwitch (layout, ids::stereoLink, "Stereo Link", true);
    addSpecs (0, 6, false);
    // The range-extension switches sit between their band's specs and have no second-set copies.
    addSwitch (layout, ids::lmfDiv3, "LMF Range Ext", false);
    addSpecs (7, 9, false);
    addSwitch (layout, ids::hmfX3, "HMF Range Ext", false);
    addSpecs (10, 13, false);
    addFloat (layout, ids::analogExpansion, "Analog Expansion", 0.0f, 100.0f, 0.0f, "%", ValueTextForm::off);
    addSwitch (layout, ids::eqOnB, "EQ In (R)", true);
    // The second set is added as one block of all fourteen specs, after EQ In (R).
    addSpecs (0, 13, true);
    // Input trim is marked meta because a change to it can move the clipper drive under
    // unity-to-clip; Unity To Clip is meta for the same reason.
    addFloat (layout, ids::inputTrim, "Input Trim", -36.0f, 36.0f, 0.0f, "dB", ValueTextForm::plain, true);
    addFloat (layout, ids::outputTrim, "Output Trim", -36.0f, 36.0f, 0.0f, "dB", ValueTextForm::plain);
    addSwitch (layout, ids::unityGain, "Unity Gain", false);
    addSwitch (layout, ids::unityToClip, "Unity To Clip", false, true);
    addSwitch (layout, ids::refCal, "Ref Cal", false);
    addSwitch (layout, ids::msStereoMode, "M/S Stereo Mode", true);
    addSwitch (layout, ids::digitalF, "Digital F", false);
    addSwitch (layout, ids::digitalQ, "Digital Q", false);
    addSwitch (layout, ids::digitalG, "Digital G", false);
    addFloat (layout, ids::impMorph, "Impedance Morph", 0.0f, 100.0f, 0.0f, "%", ValueTextForm::plain);

    return layout;
}
} // namespace klv2850
