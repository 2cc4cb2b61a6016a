#include "dsp/chain/NonFiniteInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
template <typename Sample>
struct BoundInput : ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (BoundInput, SampleTypes);
} // namespace

// Samples within the bound come back bit for bit; beyond it, finite ones are held at it and non-finite ones
// are silence. The edges of the exponent test: exactly the bound, the next value below it and above it.
TYPED_TEST (BoundInput, HoldsHugeSamplesAtTheBoundAndSilencesNonFiniteOnes)
{
    using Sample = TypeParam;
    using limits = std::numeric_limits<Sample>;
    const auto bound = (Sample) klv2850::maxInputMagnitude;

    struct Case
    {
        Sample in, out;
    };
    const Case cases[] = {
        { Sample (0.5), Sample (0.5) },
        { -Sample (0), -Sample (0) },
        { limits::denorm_min(), limits::denorm_min() },
        { std::nextafter (bound, Sample (0)), std::nextafter (bound, Sample (0)) },
        { bound, bound },
        { -bound, -bound },
        { std::nextafter (bound, limits::infinity()), bound },
        { -Sample (3.0e30), -bound },
        { limits::max(), bound },
        { limits::lowest(), -bound },
        { limits::infinity(), Sample (0) },
        { -limits::infinity(), Sample (0) },
        { limits::quiet_NaN(), Sample (0) },
        { -limits::quiet_NaN(), Sample (0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.in);
        // Alone, and in a block of plain samples on either side of it.
        for (const int position : { 0, 7, 16 })
        {
            std::vector<Sample> block (17, Sample (0.25));
            block[(size_t) position] = c.in;
            const bool changed = klv2850::boundInputSamples (block.data(), (int) block.size());

            EXPECT_EQ (std::memcmp (&block[(size_t) position], &c.out, sizeof (Sample)), 0) << block[(size_t) position];
            EXPECT_EQ (changed, std::memcmp (&c.in, &c.out, sizeof (Sample)) != 0);
            block.erase (block.begin() + position);
            EXPECT_EQ (block, std::vector<Sample> (16, Sample (0.25))) << "the samples around it";

            // In either channel of a stereo block, which is scanned in one pass: the other channel is untouched.
            for (const int channel : { 0, 1 })
            {
                std::vector<Sample> stereo[2] = { std::vector<Sample> (17, Sample (0.25)),
                                                  std::vector<Sample> (17, Sample (-0.5)) };
                const auto plain = stereo[(size_t) channel][0];
                stereo[(size_t) channel][(size_t) position] = c.in;
                Sample* channels[2] = { stereo[0].data(), stereo[1].data() };
                const bool stereoChanged = klv2850::boundInputChannels (channels, 2, 17);

                EXPECT_EQ (std::memcmp (&stereo[(size_t) channel][(size_t) position], &c.out, sizeof (Sample)), 0);
                EXPECT_EQ (stereoChanged, changed);
                stereo[(size_t) channel].erase (stereo[(size_t) channel].begin() + position);
                EXPECT_EQ (stereo[(size_t) channel], std::vector<Sample> (16, plain)) << "channel " << channel;
                EXPECT_EQ (stereo[(size_t) (1 - channel)],
                           std::vector<Sample> (17, channel == 0 ? Sample (-0.5) : Sample (0.25)));
            }
        }
    }
}
