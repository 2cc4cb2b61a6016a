// State restores on a host thread racing A/B slot switches: asked for by host automation of "Preset A/B"
// on another thread, and by the editor's toggle on the message thread. Whatever the interleaving, the
// instance ends up holding exactly one slot of the restored state, and "Preset A/B" names that slot.
#include "core/VantrelProcessor.h"
#include "core/presets/PresetFiles.h"
#include "tests/support/ParameterSetters.h"
#include "tests/support/ProcessorState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

using klv2850::VantrelProcessor;

namespace
{
using testsupport::parameterValuesOf;
using testsupport::savedState;
using testsupport::setRaw;

bool isKeptBySwitches (const juce::AudioProcessorParameter& parameter)
{
    const auto& kept = klv2850::presetKeptParameterIds();
    const auto& id = dynamic_cast<const juce::AudioProcessorParameterWithID&> (parameter).paramID;
    return std::find (kept.begin(), kept.end(), id) != kept.end();
}

/** Gives every parameter a switch keeps its random value at one of its steps. */
void randomiseSound (VantrelProcessor& p, std::mt19937& random)
{
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    for (auto* parameter : p.getParameters())
    {
        if (isKeptBySwitches (*parameter))
            continue;
        auto value = uniform (random);
        const int steps = parameter->getNumSteps();
        if (parameter->isDiscrete() && steps > 1)
            value = std::round (value * (float) (steps - 1)) / (float) (steps - 1);
        parameter->setValueNotifyingHost (value);
    }
    // Set by hand after unity-to-clip may have moved it.
    p.parameters.getParameter ("clipperDrive")->setValueNotifyingHost (uniform (random));
}

/** A saved state whose two slots hold different sounds, with what the instance holds on either slot. */
struct TwoSlotState
{
    juce::MemoryBlock chunk;
    bool savedOnB = false;
    std::vector<float> slotValues[2];
};

std::vector<TwoSlotState> makeTwoSlotStates()
{
    VantrelProcessor source;
    std::mt19937 random (28);
    setRaw (source, "oversample", 1.0f);
    setRaw (source, "micImpedance", 1.0f);
    setRaw (source, "impMorph", 35.0f);

    randomiseSound (source, random);
    source.switchAbSlot (true);
    randomiseSound (source, random);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    TwoSlotState onB, onA;
    onB.slotValues[1] = parameterValuesOf (source);
    onB.chunk = savedState (source);
    onB.savedOnB = true;

    source.switchAbSlot (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    onA.slotValues[0] = parameterValuesOf (source);
    onA.chunk = savedState (source);

    onB.slotValues[0] = onA.slotValues[0];
    onA.slotValues[1] = onB.slotValues[1];
    return { onA, onB };
}

/** Runs the message loop until no deferred parameter work is left. */
void settle (VantrelProcessor& p)
{
    testsupport::runMessagesUntil ([&p] { return p.pendingUpdates.load() == 0; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    ASSERT_EQ (p.pendingUpdates.load(), 0);
}

/** The round count: modest by default, raised through VANTREL_STRESS_ROUNDS for runs under a sanitizer. */
int stressRounds (int byDefault)
{
    if (const char* text = std::getenv ("VANTREL_STRESS_ROUNDS"))
        return std::max (1, std::atoi (text));
    return byDefault;
}

enum class Race
{
    pendingHostSwitch,   ///< the host's switch was asked for before the restore began, the message loop runs beside it
    hostAutomation,      ///< the host automates the switch on its own thread while the restore runs
    editorToggle,        ///< the editor's toggle switches on the message thread while the restore runs
    hostOnMessageThread, ///< the host automates the switch on the message thread while the restore runs
};
} // namespace

TEST (StateConcurrency, RestoresAndSlotSwitchesNeverInterleave)
{
    const auto states = makeTwoSlotStates();
    VantrelProcessor p;
    std::mt19937 random (2028);
    const int rounds = stressRounds (120);

    for (int round = 0; round < rounds; ++round)
    {
        const auto& state = states[(size_t) round % 2];
        const auto race = (Race) (round / 2 % 4);
        SCOPED_TRACE (testing::Message() << "round " << round << ", race " << (int) race);
        const bool requested = random() % 2 != 0;

        if (race == Race::pendingHostSwitch)
        {
            std::thread ([&] { setRaw (p, "presetAB", requested ? 1.0f : 0.0f); }).join();
            if (round % 4 == 0) // and a slot switch asked for again while the restore waits for it
                std::thread ([&] { setRaw (p, "presetAB", requested ? 0.0f : 1.0f); }).join();
        }

        std::atomic<bool> restored { false };
        std::thread host (
            [&]
            {
                p.setStateInformation (state.chunk.getData(), (int) state.chunk.getSize());
                restored = true;
            });

        std::thread automation;
        if (race == Race::hostAutomation)
            automation = std::thread (
                [&]
                {
                    for (int i = 0; i < 3; ++i)
                        setRaw (p, "presetAB", (i + (int) requested) % 2 == 0 ? 0.0f : 1.0f);
                });

        for (int step = 0; ! restored.load() || step < 3; ++step)
        {
            if (race == Race::editorToggle)
                p.switchAbSlot (! p.activeAbSlot.load());
            if (race == Race::hostOnMessageThread)
                setRaw (p, "presetAB", (step + (int) requested) % 2 == 0 ? 0.0f : 1.0f);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        }

        host.join();
        if (automation.joinable())
            automation.join();
        settle (p);

        const bool onB = p.activeAbSlot.load();
        ASSERT_EQ (p.rawValue ("presetAB") > 0.5f, onB) << "Preset A/B names the slot that is active";
        if (race == Race::pendingHostSwitch)
        {
            ASSERT_EQ (onB, state.savedOnB) << "a switch asked for before the restore does not outlive it";
        }
        ASSERT_EQ (parameterValuesOf (p), state.slotValues[onB ? 1 : 0])
            << "the instance holds exactly one restored slot";
    }
}

// A save while a switch the host asked for is still waiting describes the state that switch leads to, so
// restoring it gives what the host saw: the slot it chose and that slot's sound.
TEST (StateConcurrency, ASaveCompletesASwitchStillWaiting)
{
    const auto states = makeTwoSlotStates();
    VantrelProcessor p;
    p.setStateInformation (states[0].chunk.getData(), (int) states[0].chunk.getSize());
    settle (p);
    ASSERT_FALSE (p.activeAbSlot);

    std::thread ([&] { setRaw (p, "presetAB", 1.0f); }).join();
    ASSERT_NE (p.pendingUpdates.load(), 0);
    const auto saved = savedState (p);

    VantrelProcessor fresh;
    fresh.setStateInformation (saved.getData(), (int) saved.getSize());
    settle (fresh);
    EXPECT_TRUE (fresh.activeAbSlot);
    EXPECT_EQ (parameterValuesOf (fresh), states[0].slotValues[1]);
    fresh.switchAbSlot (false);
    EXPECT_EQ (parameterValuesOf (fresh), states[0].slotValues[0]);
}
