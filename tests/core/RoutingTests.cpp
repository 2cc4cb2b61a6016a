/*
 * Tests how parameter changes are routed. It checks which work a change leaves for the message
 * thread when it comes from another thread, and that repeated changes collapse into one deferred
 * update. It also checks which changes set gain targets at once or request a reconfiguration, and
 * how unity-to-clip, reference calibration, mute flags and stereo link shape what reaches the
 * chain. onAnotherThread runs a change on a worker and joins it, then runMessageLoopBriefly lets
 * the test thread, acting as message thread, apply the deferred work.
 */
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterTable.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ParameterSetters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using klv2850::VantrelProcessor;
namespace EqSection = klv2850::EqSection;
namespace Pending = klv2850::Pending;

namespace
{
using testsupport::setRaw;

/** Runs a change on a thread other than the message thread, as host automation may. */
template <typename Change>
void onAnotherThread (Change&& change)
{
    // Joining before returning makes every effect of the change visible to the next check.
    std::thread worker (std::forward<Change> (change));
    worker.join();
}

// Also run right after construction, so a test starts with nothing pending.
void runMessageLoopBriefly() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

/** The equaliser section a change of the parameter designs anew (0 HPF .. 5 HF), or -1, as its table row routes it. */
int eqSectionDesignedBy (const char* id)
{
    // Only rows whose work is an equaliser band design give their section; rows routed to other
    // work read -1.
    const auto* row = klv2850::findParameterRow (id);
    return row != nullptr && row->work == klv2850::ChangeWork::eqBand ? row->eqSection : -1;
}
} // namespace

TEST (Routing, EqBandIndexOfEveryBandParameter)
{
    const std::pair<const char*, int> cases[] = {
        { "hpfStep", 0 }, { "hpfStepB", 0 },     { "lpfStepB", 1 }, { "lfGain", 2 },   { "lfStepB", 2 },
        { "lmfQ", 3 },    { "lmfGainB", 3 },     { "hmfFreq", 4 },  { "hmfQB", 4 },    { "hfStep", 5 },
        { "hfGainB", 5 }, { "lfShelfBell", -1 }, { "eqOn", -1 },    { "lmfDiv3", -1 }, { "bypass", -1 },
    };
    for (const auto& [id, band] : cases)
        EXPECT_EQ (eqSectionDesignedBy (id), band) << id;
}

TEST (Routing, AutomationOffTheMessageThreadIsCollapsedIntoOneDeferredUpdate)
{
    VantrelProcessor p;
    runMessageLoopBriefly();
    int applied = 0;
    p.onDeferredChangesApplied = [&] { ++applied; };

    onAnotherThread (
        [&]
        {
            // Eleven changes to one band before the message thread runs leave a single pending
            // bit, and one dispatch applies them once.
            for (int i = 0; i <= 10; ++i)
                setRaw (p, "lmfGain", (float) i);
        });
    EXPECT_EQ (p.pendingUpdates.load(), Pending::band (EqSection::lmf));

    runMessageLoopBriefly();
    EXPECT_EQ (p.pendingUpdates.load(), 0);
    EXPECT_EQ (applied, 1);

    // Gain targets never wait for the message thread.
    onAnotherThread ([&] { setRaw (p, "outputTrim", -6.0f); });
    // -6 dB gives 10^(-6/20) = 10^-0.3, about 0.501, set at once with nothing left pending.
    EXPECT_NEAR (p.chain.outputGainTarget.load(), std::pow (10.0f, -0.3f), 1e-6);
    EXPECT_EQ (p.pendingUpdates.load(), 0);
}

// Off the message thread a change leaves its work for the message thread: its option and the sections that
// follow it, no more and no less.
TEST (Routing, ChangesOffTheMessageThreadLeaveTheirOwnWork)
{
    using Pending::band;
    const int fourBands = band (EqSection::lf) | band (EqSection::lmf) | band (EqSection::hmf) | band (EqSection::hf);
    const int allSections = fourBands | band (EqSection::hpf) | band (EqSection::lpf);
    const struct
    {
        const char* id;
        float value;
        int pending;
    } cases[] = {
        { "hpfStepB", 50.0f, band (EqSection::hpf) },
        { "lpfStep", 8200.0f, band (EqSection::lpf) },
        { "hfGainB", 3.0f, band (EqSection::hf) },
        { "lfShelfBell", 1.0f, allSections },
        { "stereoLink", 0.0f, allSections | Pending::channelEnables },
        { "eqOn", 0.0f, Pending::channelEnables },
        { "digitalF", 1.0f, Pending::digitalF | fourBands | band (EqSection::hpf) },
        { "digitalQ", 1.0f, Pending::digitalQ | fourBands },
        { "digitalG", 1.0f, Pending::digitalG | fourBands },
        { "eqVersion", 2.0f, Pending::eqVersion | allSections },
        { "analogExpansion", 50.0f, Pending::analogExpansion | allSections },
        { "oversample", 2.0f, Pending::latency },
        { "clipperDrive", 6.0f, 0 },
    };

    // A fresh processor with its construction messages flushed means the mask read after the
    // worker holds only this case's work.
    for (const auto& c : cases)
    {
        VantrelProcessor p;
        runMessageLoopBriefly();
        onAnotherThread ([&] { setRaw (p, c.id, c.value); });
        EXPECT_EQ (p.pendingUpdates.load(), c.pending) << c.id;
    }
}

TEST (Routing, StructuralParametersRequestOneReconfiguration)
{
    for (const char* id :
         { "oversample", "mode", "input", "micImpedance", "clipper", "msStereoMode", "eqOn", "eqVersion" })
    {
        VantrelProcessor p;
        // Cleared first so the check sees the toggle's request, not one from construction.
        p.chain.resetRequested = false;
        auto* parameter = p.parameters.getParameter (id);
        // Moves to the opposite end of the normalised range, so every listed id really changes.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_TRUE (p.chain.resetRequested.load()) << id;
    }

    VantrelProcessor linked;
    linked.chain.resetRequested = false;
    // stereoLink starts on, so eqOnB is ignored; lfGain only redesigns a band and asks for no
    // reconfiguration.
    setRaw (linked, "eqOnB", 0.0f);
    EXPECT_FALSE (linked.chain.resetRequested.load()) << "eqOnB is ignored while the channels are linked";
    setRaw (linked, "lfGain", 5.0f);
    EXPECT_FALSE (linked.chain.resetRequested.load());
}

TEST (Routing, ClipperDriveFollowsUnityToClip)
{
    VantrelProcessor p;
    setRaw (p, "clipperDrive", -6.0f);
    EXPECT_EQ (p.chain.clipperDriveGainTarget.load(), 1.0f) << "negative drive counts as 0 without unity-to-clip";

    setRaw (p, "inputTrim", 6.0f);
    setRaw (p, "unityGain", 1.0f);
    // With unityGain on, a +6 dB trim is offset by -6 dB: 10^-0.3, about 0.501.
    EXPECT_NEAR (p.chain.unityGainTarget.load(), std::pow (10.0f, -0.3f), 1e-6);

    // With unityToClip on, the offset moves to the clipper: the unity target returns to 1, and
    // clipperDrive follows as the negated trim, -6 dB, with gain 10^-0.3.
    setRaw (p, "unityToClip", 1.0f);
    EXPECT_EQ (p.chain.unityGainTarget.load(), 1.0f);
    EXPECT_NEAR (p.rawValue ("clipperDrive"), -6.0f, 1e-4);
    EXPECT_NEAR (p.chain.clipperDriveGainTarget.load(), std::pow (10.0f, -0.3f), 1e-5);

    for (const auto& [trim, drive] : { std::pair { 12.0f, -12.0f }, std::pair { -36.0f, 36.0f } })
    {
        setRaw (p, "inputTrim", trim);
        EXPECT_NEAR (p.rawValue ("clipperDrive"), drive, 1e-4) << trim;
    }

    p.muteFlags.clipperDriveMuted = true;
    // The mute flag only takes effect when the parameter is resent, and it forces the drive gain
    // to unity.
    p.resendParameter ("clipperDrive");
    EXPECT_EQ (p.chain.clipperDriveGainTarget.load(), 1.0f);
}

TEST (Routing, InputGainCombinesTrimAndReferenceCalibration)
{
    VantrelProcessor p;
    // With refCal off, +3 dB trim gives 10^0.15, about 1.41; with it on, 3 - 12 = -9 dB gives
    // 10^-0.45, about 0.355.
    p.chain.refCalInDb = -12.0f;
    setRaw (p, "inputTrim", 3.0f);
    EXPECT_NEAR (p.chain.inputGainTarget.load(), std::pow (10.0f, 0.15f), 1e-6);
    setRaw (p, "refCal", 1.0f);
    EXPECT_NEAR (p.chain.inputGainTarget.load(), std::pow (10.0f, -0.45f), 1e-6);
    setRaw (p, "inputTrim", -36.0f);
    // -36 dB trim plus -70 dB calibration is -106 dB, which must yield exactly 0.
    p.chain.refCalInDb = -70.0f;
    p.updateInputGain();
    EXPECT_EQ (p.chain.inputGainTarget.load(), 0.0f) << "-106 dB is silence";
}

TEST (Routing, PresetABFromAnotherThreadAtTheActiveValueSwitchesNothing)
{
    VantrelProcessor p;
    runMessageLoopBriefly();
    const int generation = p.stateGeneration.load();

    // The tree reports even an unchanged value when the host sends it again.
    onAnotherThread ([&] { p.parameterChanged ("presetAB", 0.0f); });
    // The message thread finds the pending value equal to the active slot, so it neither switches
    // nor advances the generation.
    EXPECT_EQ (p.pendingUpdates.load(), Pending::presetAB);
    runMessageLoopBriefly();
    EXPECT_FALSE (p.activeAbSlot);
    EXPECT_EQ (p.stateGeneration.load(), generation);

    onAnotherThread ([&] { setRaw (p, "presetAB", 1.0f); });
    runMessageLoopBriefly();
    EXPECT_TRUE (p.activeAbSlot);
}

TEST (Routing, DeferredEqualiserWorkReachesTheResponseCurve)
{
    VantrelProcessor p;
    runMessageLoopBriefly();
    const float frequency = 3000.0f;
    float before = 0.0f, after = 0.0f;
    // The first channel's response at 3 kHz before any change, as the baseline.
    p.chain.eqEngine.getResponseDb (&before, &frequency, 1, 0);

    onAnotherThread (
        [&]
        {
            setRaw (p, "hmfFreq", 3000.0f);
            setRaw (p, "hmfGain", -9.0f);
        });
    p.chain.eqEngine.getResponseDb (&after, &frequency, 1, 0);
    EXPECT_NEAR (after, before, 1e-6) << "nothing is designed off the message thread";

    runMessageLoopBriefly();
    p.chain.eqEngine.getResponseDb (&after, &frequency, 1, 0);
    EXPECT_LT (after, -6.0f);
}

TEST (Routing, MuteFlagsAndStereoLinkDecideWhichChannelsAFilterReaches)
{
    VantrelProcessor p;
    // Both HPF sets at 200 Hz cut 40 Hz by over 10 dB; hfGainB +10 dB shows when the B set is in
    // use.
    setRaw (p, "hpfStep", 200.0f);
    setRaw (p, "hpfStepB", 200.0f);
    setRaw (p, "hfGainB", 10.0f);
    const float low = 40.0f, treble = 10000.0f;
    auto filterDb = [&] (int channel)
    {
        float db = 0.0f;
        p.chain.eqEngine.getFilterResponseDb (&db, &low, 1, channel);
        return db;
    };
    auto bandDb = [&] (int channel)
    {
        float db = 0.0f;
        p.chain.eqEngine.getResponseDb (&db, &treble, 1, channel);
        return db;
    };

    EXPECT_LT (filterDb (0), -10.0f);
    EXPECT_LT (filterDb (1), -10.0f);
    EXPECT_NEAR (bandDb (1), 0.0f, 0.01f) << "the B set is ignored while linked";

    p.muteFlags.hpfMuted[0] = true;
    p.resendParameter ("hpfStep");
    EXPECT_NEAR (filterDb (0), 0.0f, 0.01f);
    EXPECT_NEAR (filterDb (1), 0.0f, 0.01f) << "linked: the first set's mute reaches both channels";

    // Unlinking gives channel 1 its B set: its HPF cuts again despite channel 0's mute, and its HF
    // boost shows at 10 kHz while channel 0 stays flat.
    setRaw (p, "stereoLink", 0.0f);
    EXPECT_NEAR (filterDb (0), 0.0f, 0.01f);
    EXPECT_LT (filterDb (1), -10.0f) << "unlinked: only channel 0 is muted";
    EXPECT_GT (bandDb (1), 5.0f);
    EXPECT_NEAR (bandDb (0), 0.0f, 0.01f);
}

TEST (Routing, AutomationOffTheMessageThreadNeverAllocates)
{
    VantrelProcessor p;
    setRaw (p, "unityGain", 1.0f);
    runMessageLoopBriefly();

    onAnotherThread (
        [&]
        {
            p.parameterChanged ("lmfGain", 1.0f); // posts the one message that wakes the message thread
            for (const float value : { 1.0f, 0.0f })
            {
                // Every routed id is sent 1 and then 0, each call counted on its own.
                for (auto* id : klv2850::routedParameterIds)
                {
                    const juce::String name (id); // the tree hands the routing its own ID strings
                    testsupport::ScopedAllocationCounter counter;
                    p.parameterChanged (name, value);
                    EXPECT_EQ (counter.count(), 0u) << id << " = " << value;
                }
            }
        });
    // Lets the message thread handle the work posted above before the test ends.
    runMessageLoopBriefly();
}
