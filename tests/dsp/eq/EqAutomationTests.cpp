// Host automation of every equaliser parameter, through the processor: each parameter moves once per block from
// one end of its range to the other and quickly back, as a host plays an automation lane, while a steady sine
// plays. A step in gain, state or coefficients shows as an isolated second difference larger than the tone's
// own, A (2 pi f / rate)^2 at the loudest level the tone reaches on the way.
#include "tests/dsp/chain/ChainTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using chaintest::setRaw;
using chaintest::Setting;
using klv2850::VantrelProcessor;

namespace
{
/** One parameter's automation: the raw values at the two ends of its lane, and the settings that make it heard. */
struct Lane
{
    const char* id;
    bool perChannel; ///< has a copy with the suffix "B" that drives the second channel
    float from, to;
    // These settings are applied to both the plain and the "B" IDs before playback, so the moved
    // parameter changes what is heard.
    std::vector<Setting> around;
};

// All four bands carry a boost or a cut, so a global switch that acts on every band changes the
// response.
const std::vector<Setting> everyBandHeard = {
    { "lfStep", 100.0f },   { "lfGain", 9.0f },   { "lmfFreq", 400.0f }, { "lmfGain", -9.0f },
    { "hmfFreq", 3000.0f }, { "hmfGain", 12.0f }, { "hfStep", 8000.0f }, { "hfGain", -6.0f },
};

// Takes a copy and appends a high-pass at 50 and a low-pass at 12000. Only the analogExpansion
// lane uses it.
std::vector<Setting> withFilters (std::vector<Setting> settings)
{
    settings.push_back ({ "hpfStep", 50.0f });
    settings.push_back ({ "lpfStep", 12000.0f });
    return settings;
}

const std::vector<Lane>& lanes()
{
    // This is built once, on the first call. The index into it is AutomationCase::lane.
    static const std::vector<Lane> all = {
        { "hpfStep", true, 0.0f, 350.0f, {} },
        { "lpfStep", true, 24000.0f, 3000.0f, {} },
        { "lfStep", true, 30.0f, 450.0f, { { "lfGain", 12.0f } } },
        { "lfGain", true, -22.0f, 22.0f, { { "lfStep", 100.0f } } },
        { "lfShelfBell", true, 0.0f, 1.0f, { { "lfStep", 100.0f }, { "lfGain", 12.0f } } },
        { "lmfFreq", true, 50.0f, 2500.0f, { { "lmfGain", 12.0f } } },
        { "lmfQ", true, 0.1f, 3.5f, { { "lmfFreq", 1000.0f }, { "lmfGain", 12.0f } } },
        { "lmfGain", true, -22.0f, 22.0f, { { "lmfFreq", 1000.0f } } },
        { "hmfFreq", true, 600.0f, 18000.0f, { { "hmfGain", 12.0f } } },
        { "hmfQ", true, 0.1f, 3.5f, { { "hmfFreq", 3000.0f }, { "hmfGain", 12.0f } } },
        { "hmfGain", true, -22.0f, 22.0f, { { "hmfFreq", 3000.0f } } },
        { "hfStep", true, 1500.0f, 16000.0f, { { "hfGain", 12.0f } } },
        { "hfGain", true, -22.0f, 22.0f, { { "hfStep", 5000.0f } } },
        { "hfShelfBell", true, 0.0f, 1.0f, { { "hfStep", 5000.0f }, { "hfGain", 12.0f } } },
        { "digitalF", false, 0.0f, 1.0f, everyBandHeard },
        { "digitalQ", false, 0.0f, 1.0f, everyBandHeard },
        { "digitalG", false, 0.0f, 1.0f, everyBandHeard },
        { "analogExpansion", false, 0.0f, 100.0f, withFilters (everyBandHeard) },
        { "lmfDiv3", false, 0.0f, 1.0f, everyBandHeard },
        { "hmfX3", false, 0.0f, 1.0f, everyBandHeard },
    };
    return all;
}

struct AutomationCase
{
    size_t lane;
    // The voicing is set as the raw "eqVersion" value, 0 to 3. caseName gives these the names
    // Pink, Brown, Orange and Black.
    int voicing;
    int set; ///< 0: the plain IDs (channel 0); 1: the "B" IDs (channel 1)
};

// Each lane gets four voicings, times two sets if it is per-channel and one set otherwise.
// Fourteen per-channel lanes and six global ones give 14 * 8 + 6 * 4 = 136 cases.
std::vector<AutomationCase> automationCases()
{
    std::vector<AutomationCase> cases;
    for (size_t lane = 0; lane < lanes().size(); ++lane)
        for (int voicing = 0; voicing < 4; ++voicing)
            for (int set = 0; set < (lanes()[lane].perChannel ? 2 : 1); ++set)
                cases.push_back ({ lane, voicing, set });
    return cases;
}

// Set 1 appends "B". Any other set returns the ID as it is.
std::string withSet (const char* id, int set) { return std::string (id) + (set == 1 ? "B" : ""); }

class EqAutomation : public ::testing::TestWithParam<AutomationCase>
{
};

// Each case runs three block sizes times three tones, which is nine renders, each on a fresh
// processor so that no state carries over between them.
TEST_P (EqAutomation, MovesWithoutClicksAndLandsOnTheStaticResponse)
{
    const auto c = GetParam();
    const auto& lane = lanes()[c.lane];
    constexpr double rate = 48000.0;
    constexpr float amplitude = 0.25f;

    for (int blockSize : { 32, 256, 2048 })
        for (double tone : { 100.0, 1000.0, 8000.0 })
        {
            SCOPED_TRACE (testing::Message() << "block " << blockSize << ", " << tone << " Hz");
            VantrelProcessor p;
            // These fixed settings, like the lane's surroundings below, are made before
            // prepareToPlay, so the first block already runs with them.
            setRaw (p, "clipper", 0.0f);
            setRaw (p, "msStereoMode", 0.0f);
            setRaw (p, "stereoLink", 0.0f);
            setRaw (p, "eqVersion", (float) c.voicing);
            // Both sets always get the surroundings, so the unmoved channel plays the same static
            // settings.
            for (const auto& s : lane.around)
                for (int set : { 0, 1 })
                    setRaw (p, withSet (s.id, set).c_str(), s.value);

            const auto moved = lane.perChannel ? withSet (lane.id, c.set) : std::string (lane.id);
            auto* parameter = p.parameters.getParameter (moved);
            // An unknown ID aborts this run, which keeps the null pointer from being used below.
            ASSERT_NE (parameter, nullptr);
            const float from = parameter->convertTo0to1 (lane.from), to = parameter->convertTo0to1 (lane.to);
            // The parameter sits at its starting end before prepareToPlay, so the lead-in plays
            // that setting at rest.
            parameter->setValueNotifyingHost (from);
            p.prepareToPlay (rate, blockSize);

            // Lead-in, one end to the other over half a second, back within a tenth, then at rest.
            const auto blocksFor = [&] (double seconds, int least)
            { return std::max (least, (int) std::lround (seconds * rate / blockSize)); };
            const int lead = blocksFor (0.1, 2), forth = blocksFor (0.5, 4), back = blocksFor (0.1, 2);
            const int rest = blocksFor (0.3, 4);
            const int length = (lead + forth + back + rest) * blockSize;
            auto signal = testsupport::makeSine (2, length, tone, rate, amplitude);

            // The channels the moved parameter drives, and the loudest level the tone reaches on them.
            std::vector<int> heard;
            // A per-channel lane is checked only on the channel its set drives. A global lane is
            // checked on both channels.
            if (! lane.perChannel || c.set == 0)
                heard.push_back (0);
            if (! lane.perChannel || c.set == 1)
                heard.push_back (1);
            // This starts far below any real response, so the first reading replaces it. After
            // that it keeps the maximum response at the tone seen along the lane.
            float loudestDb = -300.0f;
            // This asks the engine for its response in dB at the single tone frequency on each
            // heard channel. It is called at the start and after every change of value.
            const auto noteLevel = [&]
            {
                for (int ch : heard)
                {
                    float db = 0.0f, hz = (float) tone;
                    p.chain.eqEngine.getResponseDb (&db, &hz, 1, ch);
                    loudestDb = std::max (loudestDb, db);
                }
            };
            noteLevel();

            chaintest::renderInPrecision (p, signal, blockSize, false,
                                          [&] (int block)
                                          {
                                              // Blocks before the lead-in ends give a step of 0 or
                                              // less and are left alone. Steps 1..forth ramp t up
                                              // to 1, and the next `back` steps ramp it down to 0.
                                              // With forth 12, step 6 gives t = 0.5, and step
                                              // forth + back gives t = 0. Later blocks are the
                                              // rest.
                                              const int step = block - lead + 1;
                                              if (step <= 0 || step > forth + back)
                                                  return;
                                              const float t = step <= forth ? (float) step / forth
                                                                            : 1.0f - (float) (step - forth) / back;
                                              parameter->setValueNotifyingHost (from + (to - from) * t);
                                              noteLevel();
                                          });

            // w is the tone in radians per sample. For a sine of amplitude A, the second
            // difference peaks at 2A(1 - cos w), just under A w². At 1000 Hz, w = 0.1309, so at 0
            // dB the bound is 0.25 * 0.01713 = 0.00428.
            const double w = 2.0 * juce::MathConstants<double>::pi * tone / rate;
            const double toneOwn = amplitude * std::pow (10.0, loudestDb / 20.0) * w * w;
            // This absolute allowance is 5e-5. At 100 Hz the tone's own figure is only about
            // 4.3e-5 at 0 dB, so without it rounding noise alone could fail the check.
            const double floor = 2.0e-4 * amplitude;

            for (int ch : heard)
            {
                double largest = 0.0;
                int at = 0;
                // The scan starts at half the lead-in, which passes over the start of the render.
                // Since lead is at least 2 and blocks are at least 32, i - 2 is never negative.
                for (int i = lead * blockSize / 2; i < length; ++i)
                {
                    const double d2 = std::abs ((double) signal.getSample (ch, i) - 2.0 * signal.getSample (ch, i - 1)
                                                + signal.getSample (ch, i - 2));
                    if (d2 > largest)
                    {
                        largest = d2;
                        at = i;
                    }
                }
                // Twice the tone's own second difference plus the floor is allowed. The message
                // gives the ratio and the sample, so a click can be found.
                EXPECT_LE (largest, 2.0 * toneOwn + floor) << moved << " on channel " << ch << ": " << largest / toneOwn
                                                           << " times the tone's own at sample " << at;

                // The static response is read after the parameter has returned to `from`. The
                // output's gain over the last 0.1 s has to match it.
                float staticDb = 0.0f, hz = (float) tone;
                p.chain.eqEngine.getResponseDb (&staticDb, &hz, 1, ch);
                // The window is 4800 samples. The rest is at least 0.3 s, so the window lies
                // inside it.
                const int window = (int) (0.1 * rate);
                // An unprocessed copy of the same sine is the reference, so the RMS difference is
                // the gain in dB whatever the phase shift.
                const auto reference = testsupport::makeSine (1, length, tone, rate, amplitude);
                const double gainDb = testsupport::rmsDb (signal, ch, length - window, window)
                                      - testsupport::rmsDb (reference, 0, length - window, window);
                EXPECT_NEAR (gainDb, staticDb, 0.05) << moved << " on channel " << ch;
            }
        }
}

std::string caseName (const ::testing::TestParamInfo<AutomationCase>& info)
{
    // The order of these names follows the voicing values 0 to 3 in automationCases.
    static const char* const voicingNames[] = { "Pink", "Brown", "Orange", "Black" };
    const auto& lane = lanes()[info.param.lane];
    // Each lane ID is distinct and is paired with a voicing, so the generated names are unique,
    // for example "lfGainB_Brown".
    const auto id = lane.perChannel ? withSet (lane.id, info.param.set) : std::string (lane.id);
    return id + "_" + voicingNames[info.param.voicing];
}

INSTANTIATE_TEST_SUITE_P (EveryParameter, EqAutomation, ::testing::ValuesIn (automationCases()), caseName);
} // namespace
