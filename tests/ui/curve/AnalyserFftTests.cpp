// The analyser's transform against the framework's: the same magnitudes to the bit, for every size the analyser
// uses and the sizes around them, on signals with a wide spread of levels.
#include "tests/support/AllocationCounter.h"
#include "ui/curve/AnalyserFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace klv2850;

TEST (AnalyserFft, MagnitudesEqualTheFrameworksToTheBit)
{
    juce::Random random (2850);

    // Odd orders take the radix-2 pass; 2 and 3 are the smallest with a radix-4 and a radix-2 pass alone.
    for (const int order : { 2, 3, 4, 5, 10, 11, 12, 13, 14 })
    {
        const int n = 1 << order;
        const juce::dsp::FFT reference (order);
        const AnalyserFft fft (order);
        ASSERT_EQ (fft.getSize(), n);

        for (int signal = 0; signal < 4; ++signal)
        {
            SCOPED_TRACE (testing::Message() << "order " << order << ", signal " << signal);
            std::vector<float> expected ((size_t) (2 * n)), actual ((size_t) (2 * n));

            for (int i = 0; i < n; ++i)
            {
                // Noise, a sine with noise, an impulse train and a constant (whose bins above 0 cancel to tiny
                // values, where rounding shows first).
                const float noise = 2.0f * random.nextFloat() - 1.0f;
                const float values[] = { noise, 0.7f * std::sin (0.01f * (float) (i * i % 977)) + 1.0e-3f * noise,
                                         i % 37 == 0 ? 1.0f : 0.0f, 0.25f };
                expected[(size_t) i] = actual[(size_t) i] = values[signal];
            }

            reference.performFrequencyOnlyForwardTransform (expected.data(), true);

            {
                testsupport::ScopedAllocationCounter counter;
                fft.performFrequencyOnlyForwardTransform (actual.data());
                EXPECT_EQ (counter.count(), 0u);
            }

            EXPECT_EQ (std::memcmp (expected.data(), actual.data(), sizeof (float) * (size_t) (n / 2 + 1)), 0);

            for (int k = 0; k <= n / 2; ++k)
                if (expected[(size_t) k] != actual[(size_t) k])
                {
                    ADD_FAILURE() << "bin " << k << ": " << expected[(size_t) k] << " != " << actual[(size_t) k];
                    break;
                }
        }
    }
}
