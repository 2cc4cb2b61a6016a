// Normalised values a host's automation or controller may send (NaN, infinities, values outside 0..1), sent
// through the VST3 interface of the built bundle while it renders.

#include "core/parameters/ParameterTable.h"
#include "tests/support/HostRunner.h"
#include "tests/support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using testsupport::runHost;

namespace
{
struct Render
{
    juce::AudioBuffer<float> output;
    std::unique_ptr<juce::XmlElement> state;
};

Render render (const testsupport::ScratchFolder& scratch, const juce::String& name, const juce::StringArray& extra)
{
    const auto out = scratch.file (name + ".wav");
    const auto state = scratch.file (name + ".state");
    auto args = juce::StringArray { scratch.file ("in.wav").getFullPathName(),
                                    out.getFullPathName(),
                                    "--state-out",
                                    state.getFullPathName(),
                                    "--set",
                                    "Mode=Hybrid",
                                    "--set",
                                    "Drive (Mic)=50",
                                    "--set",
                                    "Oversample=x2",
                                    "--set",
                                    "LECF=3" };
    args.addArray (extra);

    const auto run = runHost ("render", args);
    EXPECT_EQ (run.exitCode, 0) << name << ": " << run.output;

    Render result;
    result.output = testsupport::readWav (out);

    // The host's state wraps the component state (the plug-in's own chunk first) in base 64.
    juce::MemoryBlock hostState, component;
    state.loadFileAsData (hostState);
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (auto* block = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr)
        if (component.fromBase64Encoding (block->getAllSubText().trim()))
            result.state = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    return result;
}

/** Every "PARAM" value of a state, the slots' included, by where it lies. */
void collectValues (const juce::XmlElement& element, const juce::String& path, std::map<juce::String, double>& values)
{
    for (auto* child : element.getChildIterator())
    {
        if (child->hasTagName ("PARAM"))
            values[path + child->getStringAttribute ("id")] = child->getDoubleAttribute ("value", NAN);
        else
            collectValues (*child, path + child->getTagName() + "/", values);
    }
}
} // namespace

// Each parameter is sent NaN, 1.5, +inf, -0.5, -inf and NaN, then its default, through the VST3
// interface while the audio plays, in single and double precision: the output stays finite, and the saved state
// is finite throughout and holds what a render sent 1 and 0 in place of 1.5 and -0.5 and nothing in place of the
// non-finite values saves. (Without an editor the plug-in does its deferred work on a thread of its own, so two
// renders are not compared sample by sample; the in-process tests do that.)
TEST (HostileAutomation, NonFiniteValuesNeverReachTheAudioOrTheStateThroughTheVst3Interface)
{
    const auto info = runHost ("info").json();
    ASSERT_EQ ((int) info["parameters"].size(), klv2850::numParameters) << info.dump();

    testsupport::ScratchFolder scratch;
    constexpr double rate = 48000.0, window = 0.04;
    const auto seconds = 0.05 + window * klv2850::numParameters;
    ASSERT_TRUE (testsupport::writeFloatWav (scratch.file ("in.wav"),
                                             testsupport::makeNoise (2, (int) (seconds * rate), 0.5f, 7), rate));

    juce::StringArray hostile, sane;
    double start = 0.02;

    for (const auto& parameter : info["parameters"])
    {
        const auto id = juce::String (parameter["id"].get<std::string>());
        const auto at = [&] (double offset, const char* value)
        { return juce::String (start + offset, 3) + ":" + id + ":=" + value; };
        const auto settled = [&] (double offset, const juce::String& value)
        { return juce::String ((juce::int64) std::ceil ((start + offset) * rate)) + ":" + id + ":=" + value; };
        const auto defaultValue = juce::String (parameter["default"].get<double>(), 9);

        // The framework's VST3 controller clamps infinities into 0..1 itself (a NaN it passes on): each is sent
        // where the parameter already stands at the end it would be clamped to.
        hostile.addArray ({ "--set-at", at (0.0, "nan"), "--set-at", at (0.01, "1.5"), "--set-at", at (0.015, "inf") });
        hostile.addArray (
            { "--set-at", at (0.02, "-0.5"), "--set-at", at (0.025, "-inf"), "--set-at", at (0.025, "nan") });
        sane.addArray ({ "--set-at", at (0.01, "1"), "--set-at", at (0.02, "0") });

        // Switching compare slots puts a whole stored state back on the plug-in's message thread. Landed
        // without a pause, that restore may come after later parameters' windows and overwrite them, in
        // either render, by timing alone; the switch's last landing therefore lets the plug-in settle.
        const auto restoresAState = parameter["name"].get<std::string>() == "Preset A/B";
        const auto last = restoresAState ? juce::StringArray { "--change", settled (0.03, defaultValue) }
                                         : juce::StringArray { "--set-at", at (0.03, defaultValue.toRawUTF8()) };
        for (auto* list : { &hostile, &sane })
            list->addArray (last);

        start += window;
    }

    for (const bool useDouble : { false, true })
    {
        SCOPED_TRACE (useDouble ? "double" : "float");
        auto hostileArgs = useDouble ? juce::StringArray { "--double" } : juce::StringArray();
        auto saneArgs = hostileArgs;
        hostileArgs.addArray (hostile);
        saneArgs.addArray (sane);

        const auto sent = render (scratch, "hostile", hostileArgs);
        ASSERT_EQ (sent.output.getNumSamples(), (int) (seconds * rate));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < sent.output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (sent.output.getSample (ch, i))) << "sample " << i;

        const auto expected = render (scratch, "sane", saneArgs);
        ASSERT_NE (sent.state, nullptr);
        ASSERT_NE (expected.state, nullptr);
        std::map<juce::String, double> sentValues, expectedValues;
        collectValues (*sent.state, {}, sentValues);
        collectValues (*expected.state, {}, expectedValues);

        for (const auto& [where, value] : sentValues)
            EXPECT_TRUE (std::isfinite (value)) << where;

        int topLevel = 0;
        for (const auto& [where, value] : expectedValues)
            if (! where.contains ("/"))
            {
                ++topLevel;
                EXPECT_EQ (sentValues[where], value) << where;
            }
        EXPECT_EQ (topLevel, klv2850::numParameters);
    }
}
