// Whole states round-trip exactly through the chunk, a preset file and the A/B slots, whatever the
// routing's follow-ups (unity-to-clip, slot switches) would do with the values on their way in.
#include "core/VantrelProcessor.h"
#include "core/parameters/PendingUpdateBits.h"
#include "core/presets/PresetFiles.h"
#include "tests/support/ParameterSetters.h"
#include "tests/support/ProcessorState.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using klv2850::VantrelProcessor;

namespace
{
using testsupport::parameterValuesOf;
using testsupport::savedState;
using testsupport::setRaw;

enum class Switches
{
    atAStep,   ///< discrete parameters at one of their steps, as a host that respects steps sets them
    inBetween, ///< any value at all, as some hosts send them
};

/** Sets every parameter to a random value the way a host would, then reads every value back. "presetAB"
    goes first (a slot switch replaces the rest) and "clipperDrive" once more last, so unity-to-clip has
    not decided it. */
std::vector<float> randomise (VantrelProcessor& p, std::mt19937& random, Switches switches, bool withPresetAB)
{
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    auto set = [&] (juce::AudioProcessorParameter& parameter)
    {
        auto value = uniform (random);
        const int steps = parameter.getNumSteps();
        if (switches == Switches::atAStep && parameter.isDiscrete() && steps > 1)
            value = std::round (value * (float) (steps - 1)) / (float) (steps - 1);
        parameter.setValueNotifyingHost (value);
    };

    auto* presetAB = p.parameters.getParameter ("presetAB");
    if (withPresetAB)
        set (*presetAB);
    for (auto* parameter : p.getParameters())
        if (parameter != presetAB)
            set (*parameter);
    set (*p.parameters.getParameter ("clipperDrive"));

    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

bool isKeptByPresets (const juce::AudioProcessorParameter& parameter)
{
    const auto& kept = klv2850::presetKeptParameterIds();
    const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter);
    return std::find (kept.begin(), kept.end(), withId->paramID) != kept.end();
}

/** Every parameter holds exactly its expected value; the kept ones (if given) hold theirs. */
void expectValues (VantrelProcessor& p, const std::vector<float>& expected, const std::vector<float>* kept,
                   const std::string& where)
{
    const auto& parameters = p.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        const bool keeps = kept != nullptr && isKeptByPresets (*parameters[i]);
        EXPECT_EQ (parameters[i]->getValue(), keeps ? (*kept)[(size_t) i] : expected[(size_t) i])
            << where << ": " << parameters[i]->getName (100);
    }
}

void restore (VantrelProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

constexpr int kSeeds = 40;

struct StateRoundTrip : ::testing::Test
{
    void SetUp() override { klv2850::getPresetsFolder().deleteRecursively(); }
    void TearDown() override { klv2850::getPresetsFolder().deleteRecursively(); }
};
} // namespace

TEST_F (StateRoundTrip, RandomFullStatesComeBackExactlyThroughTheChunk)
{
    VantrelProcessor source, target;

    for (int seed = 0; seed < kSeeds; ++seed)
    {
        SCOPED_TRACE (seed);
        std::mt19937 random ((unsigned) seed);

        // The other slot gets a sound of its own before the saved one is set up.
        randomise (source, random, Switches::atAStep, false);
        source.switchAbSlot (! source.activeAbSlot);
        const auto saved = randomise (source, random, Switches::atAStep, true);
        const auto chunk = savedState (source);

        randomise (target, random, Switches::inBetween, true);
        restore (target, chunk);
        expectValues (target, saved, nullptr, "restored");
        EXPECT_EQ (target.activeAbSlot.load(), target.rawValue ("presetAB") > 0.5f);

        // The other slot came back too.
        const bool otherIsB = ! target.activeAbSlot;
        target.switchAbSlot (otherIsB);
        source.switchAbSlot (otherIsB);
        expectValues (target, parameterValuesOf (source), nullptr, "other slot");
    }
}

TEST_F (StateRoundTrip, RandomFullStatesComeBackExactlyThroughAPresetFile)
{
    VantrelProcessor source, target;
    const auto file = klv2850::getPresetsFolder().getChildFile ("Random.mqpd");
    file.getParentDirectory().createDirectory();

    for (int seed = 0; seed < kSeeds; ++seed)
    {
        SCOPED_TRACE (seed);
        std::mt19937 random ((unsigned) seed + 1000);

        const auto saved = randomise (source, random, Switches::atAStep, true);
        auto state = source.parameters.copyState();
        state.setProperty ("impMorphVariable", source.impMorphVariable.load(), nullptr);
        ASSERT_TRUE (source.writePresetFile (*state.createXml(), file, false, false));

        const auto before = randomise (target, random, Switches::inBetween, true);
        const bool slotBefore = target.activeAbSlot;
        ASSERT_TRUE (target.applyPresetXml (file, false));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        expectValues (target, saved, &before, "preset");
        EXPECT_EQ (target.activeAbSlot.load(), slotBefore);
    }
}

TEST_F (StateRoundTrip, RandomFullStatesComeBackExactlyThroughAnAbSwitchAndBack)
{
    VantrelProcessor p;

    for (int seed = 0; seed < kSeeds; ++seed)
    {
        SCOPED_TRACE (seed);
        std::mt19937 random ((unsigned) seed + 2000);
        const bool startOnB = p.activeAbSlot;

        const auto first = randomise (p, random, Switches::atAStep, false);
        p.switchAbSlot (! startOnB);
        const auto second = randomise (p, random, Switches::atAStep, false);

        // Back as the host's automation of the switch would do it, then forth with the toggle.
        setRaw (p, "presetAB", startOnB ? 1.0f : 0.0f);
        testsupport::runDeferredWork (p);
        auto kept = parameterValuesOf (p);
        expectValues (p, first, &kept, "back");

        p.switchAbSlot (! startOnB);
        kept = parameterValuesOf (p);
        expectValues (p, second, &kept, "forth");
    }
}

TEST_F (StateRoundTrip, UnityToClipDoesNotRewriteTheClipperDriveThatArrives)
{
    VantrelProcessor source;
    setRaw (source, "unityToClip", 1.0f);
    setRaw (source, "inputTrim", 6.0f);    // the follow-up moves the drive to -6 ...
    setRaw (source, "clipperDrive", 3.0f); // ... and the user then sets it by hand
    const auto chunk = savedState (source);

    VantrelProcessor fresh;
    restore (fresh, chunk);
    EXPECT_NEAR (fresh.rawValue ("clipperDrive"), 3.0f, 1e-4);
    EXPECT_NEAR (fresh.chain.clipperDriveGainTarget.load(), std::pow (10.0f, 3.0f / 20.0f), 1e-5);

    // A follow-up that automation queued on another thread before the restore must not act on it.
    VantrelProcessor automated;
    setRaw (automated, "unityToClip", 1.0f);
    std::thread ([&] { setRaw (automated, "inputTrim", -12.0f); }).join();
    ASSERT_NE (automated.pendingUpdates.load() & klv2850::Pending::unityToClip, 0);
    restore (automated, chunk);
    EXPECT_NEAR (automated.rawValue ("clipperDrive"), 3.0f, 1e-4);

    // The same through a preset and through the slots.
    const auto file = klv2850::getPresetsFolder().getChildFile ("Clip.mqpd");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (source.writePresetFile (*source.parameters.copyState().createXml(), file, false, false));
    VantrelProcessor loaded;
    ASSERT_TRUE (loaded.applyPresetXml (file, false));
    EXPECT_NEAR (loaded.rawValue ("clipperDrive"), 3.0f, 1e-4);

    source.switchAbSlot (true);
    setRaw (source, "unityToClip", 0.0f);
    setRaw (source, "inputTrim", 0.0f);
    source.switchAbSlot (false);
    EXPECT_NEAR (source.rawValue ("clipperDrive"), 3.0f, 1e-4);
    EXPECT_NEAR (source.rawValue ("inputTrim"), 6.0f, 1e-4);
}

TEST_F (StateRoundTrip, ASwitchLeftBetweenItsPositionsComesBackAtTheSavedOne)
{
    VantrelProcessor source;
    setRaw (source, "presetAB", 1.0f);
    setRaw (source, "polarity", 1.0f);
    const auto chunk = savedState (source);

    // The host leaves both switches on, but not at exactly 1.
    VantrelProcessor target;
    setRaw (target, "presetAB", 1.0f);
    for (const char* id : { "presetAB", "polarity" })
        target.parameters.getParameter (id)->setValueNotifyingHost (0.817f);
    restore (target, chunk);

    EXPECT_EQ (target.parameters.getParameter ("presetAB")->getValue(), 1.0f);
    EXPECT_EQ (target.parameters.getParameter ("polarity")->getValue(), 1.0f);
    EXPECT_TRUE (target.activeAbSlot);
}
