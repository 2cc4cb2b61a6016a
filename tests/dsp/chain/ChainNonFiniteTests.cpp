#include "ChainTestSupport.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using chaintest::renderInPrecision;
using chaintest::setRaw;
using klv2850::VantrelProcessor;

namespace
{
struct Setting
{
    const char* id;
    float value;
};

struct Mode
{
    const char* name;
    std::vector<Setting> settings;
    bool morph = false;
};
} // namespace

// A non-finite input sample is silence to the chain: whatever the mode, rate, oversampling and precision, the
// output stays finite and equals the output for the same input with those samples zeroed.
TEST (ChainNonFinite, NonFiniteInputSamplesAreSilence)
{
    const Mode modes[] = {
        { "neutral", {} },
        { "Standard", { { "driveMic", 60.0f } } },
        { "Hybrid single", { { "mode", 1.0f }, { "driveMic", 60.0f } } },
        { "Hybrid morph and spread",
          { { "mode", 1.0f }, { "driveMic", 60.0f }, { "impMorph", 40.0f }, { "analogExpansion", 60.0f } },
          true },
    };
    const std::vector<Setting> equaliserIn = { { "eqOn", 1.0f },
                                               { "lfGain", 4.0f },
                                               { "hmfGain", -3.0f },
                                               { "hfGain", 6.0f },
                                               { "lpfStep", 12000.0f } };
    const std::vector<Setting> equaliserOut = { { "eqOn", 0.0f }, { "eqOnB", 0.0f } };

    const int length = 12000;
    const auto clean = testsupport::makeSine (2, length, 440.0, 48000.0, 0.3f);
    auto poisoned = clean, zeroed = clean;
    std::vector<int> bad { 1000, 3000 };
    for (int i = 5000; i < 5040; ++i)
        bad.push_back (i);

    for (int i : bad)
        for (int ch = 0; ch < 2; ++ch)
        {
            const bool infinite = i == 3000;
            poisoned.setSample (
                ch, i, infinite ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN());
            zeroed.setSample (ch, i, 0.0f);
        }

    for (const auto& mode : modes)
        for (bool eqIn : { true, false })
            for (float oversample : { 0.0f, 1.0f, 2.0f })
                for (double rate : { 44100.0, 48000.0 })
                    for (bool doublePrecision : { false, true })
                    {
                        SCOPED_TRACE (testing::Message()
                                      << mode.name << ", EQ " << (eqIn ? "in" : "out") << ", oversample " << oversample
                                      << ", " << rate << " Hz, " << (doublePrecision ? "double" : "float"));

                        auto render = [&] (juce::AudioBuffer<float> signal)
                        {
                            VantrelProcessor p;
                            setRaw (p, "clipper", 0.0f);
                            setRaw (p, "oversample", oversample);
                            for (const auto& s : mode.settings)
                                setRaw (p, s.id, s.value);
                            for (const auto& s : eqIn ? equaliserIn : equaliserOut)
                                setRaw (p, s.id, s.value);
                            p.impMorphVariable = mode.morph;
                            p.prepareToPlay (rate, 512);
                            renderInPrecision (p, signal, 512, doublePrecision, [] (int) {});
                            return signal;
                        };

                        const auto fromPoisoned = render (poisoned);
                        const auto fromZeroed = render (zeroed);

                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < length; ++i)
                                ASSERT_TRUE (std::isfinite (fromPoisoned.getSample (ch, i))) << ch << ", " << i;

                        EXPECT_EQ (testsupport::maxAbsDifference (fromPoisoned, fromZeroed), 0.0);
                    }
}
