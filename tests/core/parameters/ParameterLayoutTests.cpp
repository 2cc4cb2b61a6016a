/*
 * Checks the host-facing parameter layout: the ids in order, version hints and flags, names,
 * defaults and display texts. It also checks how typed text is parsed, clamped and snapped, and
 * that non-finite text is ignored. The remaining tests cover bus layouts, host answers, separate
 * state per instance, and a saved state that round-trips with damaged values replaced by defaults.
 * The helpers read raw values, and typeText feeds text through getValueForText as a host's text
 * field would.
 */
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
using klv2850::VantrelProcessor;

// Throws instead of returning null, so a misspelt id fails the test with the id named instead of
// crashing.
juce::RangedAudioParameter& param (VantrelProcessor& p, const char* id)
{
    auto* parameter = p.parameters.getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *parameter;
}

// Reads the value in the parameter's own units, not the normalised 0..1 value.
float rawValue (VantrelProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

/** Types text into a parameter the way a host's text field does. */
void typeText (VantrelProcessor& p, const char* id, const juce::String& text)
{
    auto& parameter = param (p, id);
    // Text passes through the parameter's own parser and then the notifying setter, so clamping,
    // snapping or refusal in either shows in the result.
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

struct Fixture : ::testing::Test
{
    VantrelProcessor processor;
};
} // namespace

using ParameterLayout = Fixture;

TEST_F (ParameterLayout, HostSeesTheFiftySevenIdsInOrderAllVersionOne)
{
    const char* expected[] = { "bypass",       "polarity",        "mode",         "presetAB",   "input",
                               "micImpedance", "eqVersion",       "driveMic",     "driveLine",  "lecfFreq",
                               "clipper",      "clipperDrive",    "oversample",   "eqOn",       "stereoLink",
                               "hpfStep",      "lpfStep",         "lfStep",       "lfGain",     "lmfFreq",
                               "lmfQ",         "lmfGain",         "lmfDiv3",      "hmfFreq",    "hmfQ",
                               "hmfGain",      "hmfX3",           "hfStep",       "hfGain",     "lfShelfBell",
                               "hfShelfBell",  "analogExpansion", "eqOnB",        "hpfStepB",   "lpfStepB",
                               "lfStepB",      "lfGainB",         "lmfFreqB",     "lmfQB",      "lmfGainB",
                               "hmfFreqB",     "hmfQB",           "hmfGainB",     "hfStepB",    "hfGainB",
                               "lfShelfBellB", "hfShelfBellB",    "inputTrim",    "outputTrim", "unityGain",
                               "unityToClip",  "refCal",          "msStereoMode", "digitalF",   "digitalQ",
                               "digitalG",     "impMorph" };

    const auto& all = processor.getParameters();
    // Checked against both the list and numParameters, so a new parameter needs both updated.
    ASSERT_EQ (all.size(), (int) std::size (expected));
    ASSERT_EQ (all.size(), klv2850::numParameters);
    for (int i = 0; i < all.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (all[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected[i]) << "at " << i;
        EXPECT_EQ (withId->getVersionHint(), 1) << expected[i];
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isOrientationInverted());
        EXPECT_EQ (withId->getLabel(), "");
        // Only inputTrim and unityToClip are meta parameters, in line with inputTrim moving
        // clipperDrive while unityToClip is on.
        const bool meta = withId->getParameterID() == "inputTrim" || withId->getParameterID() == "unityToClip";
        EXPECT_EQ (withId->isMetaParameter(), meta) << expected[i];
    }
}

TEST_F (ParameterLayout, NamesDefaultsAndDefaultTexts)
{
    struct Case
    {
        const char* id;
        const char* name;
        float defaultRaw;
        const char* text;
    };
    // B-set parameters carry the same names with (R) appended; defaults are in each parameter's
    // own units, such as lpfStep 24000 Hz and Q 0.71.
    const Case cases[] = {
        { "bypass", "Bypass", 0.0f, "Off" },
        { "mode", "Mode", 0.0f, "Standard" },
        { "input", "Input", 0.0f, "Mic" },
        { "eqVersion", "EQ Version", 0.0f, "Pink" },
        { "driveMic", "Drive (Mic)", 0.0f, "OFF" },
        { "lecfFreq", "LECF", 0.0f, "0.00" },
        { "clipper", "Clipper Mode", 1.0f, "Practical" },
        { "clipperDrive", "Clipper Drive", 0.0f, "0.00 dB" },
        { "oversample", "Oversample", 0.0f, "x1" },
        { "eqOn", "EQ In", 1.0f, "On" },
        { "stereoLink", "Stereo Link", 1.0f, "On" },
        { "hpfStep", "HPF Freq", 0.0f, "0.00 Hz" },
        { "lpfStep", "LPF Freq", 24000.0f, "24000 Hz" },
        { "lfStep", "LF Freq", 200.0f, "200 Hz" },
        { "lmfFreq", "LMF Freq", 1000.0f, "1000 Hz" },
        { "lmfQ", "LMF Q", 0.71f, "0.71" },
        { "hmfQ", "HMF Q", 0.71f, "0.71" },
        { "hmfFreq", "HMF Freq", 3000.0f, "3000 Hz" },
        { "hfStep", "HF Freq", 8000.0f, "8000 Hz" },
        { "lmfDiv3", "LMF Range Ext", 0.0f, "Off" },
        { "hmfX3", "HMF Range Ext", 0.0f, "Off" },
        { "analogExpansion", "Analog Expansion", 0.0f, "OFF" },
        { "eqOnB", "EQ In (R)", 1.0f, "On" },
        { "hpfStepB", "HPF Freq (R)", 0.0f, "0.00 Hz" },
        { "hfShelfBellB", "HF Bell (R)", 0.0f, "Off" },
        { "lmfQB", "LMF Q (R)", 0.71f, "0.71" },
        { "inputTrim", "Input Trim", 0.0f, "0.00 dB" },
        { "msStereoMode", "M/S Stereo Mode", 1.0f, "On" },
        { "impMorph", "Impedance Morph", 0.0f, "0.00 %" },
    };

    for (const auto& c : cases)
    {
        auto& p = param (processor, c.id);
        EXPECT_EQ (p.getName (100), c.name) << c.id;
        EXPECT_NEAR (rawValue (processor, c.id), c.defaultRaw, 1e-4) << c.id;
        EXPECT_EQ (p.getCurrentValueAsText(), c.text) << c.id;
    }
}

TEST_F (ParameterLayout, ValueTextsAtChosenPositions)
{
    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };
    // hpfStep reads 0.00 Hz at its own position 0, while the smallest step above already reads
    // 5.00 Hz and halfway 72.5 Hz. lpfStep spans 3000 to 24000 Hz, lfGain bottoms at -22 dB, lmfQ
    // tops at 3.5, and lecfFreq reads 2.50 at a quarter.
    const Case cases[] = {
        { "hpfStep", 0.5f, "72.5 Hz" },   { "hpfStep", 1.0e-6f, "5.00 Hz" }, { "hpfStep", 0.0f, "0.00 Hz" },
        { "lfStep", 0.5f, "200 Hz" },     { "lpfStep", 1.0f, "24000 Hz" },   { "lpfStep", 0.0f, "3000 Hz" },
        { "lfGain", 0.0f, "-22.00 dB" },  { "lmfQ", 1.0f, "3.5" },           { "lecfFreq", 0.25f, "2.50" },
        { "driveLine", 0.5f, "50.00 %" },
    };

    for (const auto& c : cases)
    {
        auto& p = param (processor, c.id);
        EXPECT_EQ (p.getText (c.normalised, 100), c.text) << c.id << " at " << c.normalised;
    }

    auto& drive = param (processor, "driveMic");
    // A raw 0.004 still reads OFF, while 0.01 already shows its value.
    EXPECT_EQ (drive.getText (drive.convertTo0to1 (0.004f), 100), "OFF");
    EXPECT_EQ (drive.getText (drive.convertTo0to1 (0.01f), 100), "0.01 %");
}

TEST_F (ParameterLayout, TypedTextIsParsedMappedAndSnapped)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    // Typed values snap to steps, for example lpfStep 23000 to 22000, hpfStep 72.46 to 72.5 and
    // hfStep 9999.6 to 10000. They are also clamped: clipperDrive -40 becomes -36, and hpfStep 3
    // rises to its lowest step, 5. 'off' in any case and with surrounding space gives LPF 24000
    // and HPF 0, while 'offset' is not taken as off and lands at LPF's bottom, 3000.
    const Case cases[] = {
        { "lpfStep", "23000", 22000.0f }, { "lpfStep", "24000", 24000.0f },  { "lpfStep", "3000", 3000.0f },
        { "lpfStep", "OFF", 24000.0f },   { "lpfStepB", " off ", 24000.0f }, { "lpfStepB", "Off\t", 24000.0f },
        { "lpfStep", "offset", 3000.0f }, { "hpfStep", " off ", 0.0f },      { "hpfStepB", "OFF", 0.0f },
        { "hpfStep", "72.46 Hz", 72.5f }, { "hpfStep", "3", 5.0f },          { "lfGain", "12 dB", 12.0f },
        { "lfGain", "Off", 0.0f },        { "lfStep", "off", 30.0f },        { "lmfFreq", "1234.4", 1234.0f },
        { "driveMic", "off", 0.0f },      { "clipperDrive", "-40", -36.0f }, { "hfStep", "9999.6", 10000.0f },
    };

    for (const auto& c : cases)
    {
        // A starting point away from each case's result, so every case shows a change.
        typeText (processor, "lfGain", "5");
        typeText (processor, "lfStep", "300");
        typeText (processor, "lpfStep", "8200");
        typeText (processor, "lpfStepB", "8200");
        typeText (processor, "hpfStep", "50");
        typeText (processor, "hpfStepB", "50");
        typeText (processor, c.id, c.text);
        EXPECT_NEAR (rawValue (processor, c.id), c.expected, 1e-3) << c.id << " <- '" << c.text << "'";
    }
}

TEST_F (ParameterLayout, NonFiniteTextKeepsTheCurrentValue)
{
    // From normalised 0.3, texts parsing to NaN or infinity, including overflowing 1e999 and one
    // with a unit, must leave the value unchanged and the raw value finite.
    for (const char* id : { "lfGain", "hpfStep", "lpfStep", "impMorph" })
    {
        auto& p = param (processor, id);
        p.setValueNotifyingHost (0.3f);
        const auto before = p.getValue();
        for (const char* text : { "nan", "inf", "-inf", "1e999", "-1e999", "NaN dB" })
        {
            typeText (processor, id, text);
            EXPECT_FLOAT_EQ (p.getValue(), before) << id << " <- " << text;
            EXPECT_TRUE (std::isfinite (rawValue (processor, id)));
        }
    }
}

TEST_F (ParameterLayout, BusLayoutsAndHostAnswers)
{
    using Set = juce::AudioChannelSet;
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    // Only matching mono or stereo buses are accepted; mixed widths and 5.1 are refused.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));

    EXPECT_EQ (processor.getName(), "KLV-2850 Vantrel");
    // The host's bypass must be the very object behind the bypass id.
    EXPECT_EQ (processor.getBypassParameter(), &param (processor, "bypass"));
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
}

TEST (ParameterLayoutInstances, InstancesDoNotShareParameterState)
{
    // Changing a and reading b catches any parameter state held in shared storage.
    VantrelProcessor a, b;
    typeText (a, "lfGain", "7");
    typeText (a, "mode", "Hybrid");
    EXPECT_NEAR (rawValue (a, "lfGain"), 7.0f, 1e-4);
    EXPECT_EQ (rawValue (b, "lfGain"), 0.0f);
    EXPECT_EQ (rawValue (b, "mode"), 0.0f);
}

TEST_F (ParameterLayout, StateRoundTripsAndDropsNonFiniteValues)
{
    typeText (processor, "lfGain", "-4.5");
    typeText (processor, "hpfStep", "105");
    juce::MemoryBlock saved;
    // Saved through the host state path, so the restore tests the real binary format.
    processor.getStateInformation (saved);

    VantrelProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (rawValue (restored, "lfGain"), -4.5f, 1e-4);
    EXPECT_NEAR (rawValue (restored, "hpfStep"), 105.0f, 1e-3);

    // A damaged value in a stored state never reaches the parameter: it takes its default.
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    // Replaces lfGain's stored value with the text nan before re-encoding the state.
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == "lfGain")
            child->setAttribute ("value", "nan");
    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*xml, damaged);

    VantrelProcessor other;
    // other starts at 3 dB, so the check shows the damaged value became the default 0 rather than
    // staying, while hpfStep still restores.
    typeText (other, "lfGain", "3");
    other.setStateInformation (damaged.getData(), (int) damaged.getSize());
    EXPECT_EQ (rawValue (other, "lfGain"), 0.0f);
    EXPECT_NEAR (rawValue (other, "hpfStep"), 105.0f, 1e-3);
}
