// The channel-stream layout against the row layout it replaces in the wide builds: the same values, bit
// for bit, from a single layer step up to long runs of the whole engine.
#include "dsp/neural/FilmStreams.h"
#include "dsp/neural/WaveNetCPU.h"
#include "tests/support/WaveNetDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace klv2850;

namespace
{
// Only the wide builds have a stream step; each is skipped on processors that cannot run it.
const KernelBuild streamBuilds[] = { KernelBuild::avx2, KernelBuild::avx512 };

// Uniform values in [-scale, scale] from a shared generator, so every case gets new values while
// the whole run repeats from its seed.
std::vector<float> randomValues (std::size_t count, std::mt19937& random, float scale)
{
    std::uniform_real_distribution<float> uniform (-scale, scale);
    std::vector<float> v (count);
    for (auto& x : v)
        x = uniform (random);
    return v;
}

// memcmp compares bit patterns, so +0 and -0 count as different and identical NaNs count as equal,
// which is stricter than ==.
bool bitwiseEqual (const float* a, const float* b, std::size_t count)
{
    return std::memcmp (a, b, count * sizeof (float)) == 0;
}

/** Programme-like input: noise bursts at levels from silence to beyond full scale, with pauses. */
std::vector<float> programme (std::size_t length, unsigned seed)
{
    // Segments are 50 to 3000 samples long. Each segment's level comes from a segment-length draw
    // taken modulo 5, ranging from 0 (silence) to 2.5 (beyond full scale). The final segment is
    // cut at length.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::uniform_int_distribution<int> segment (50, 3000);
    const float levels[] = { 0.0f, 0.01f, 0.3f, 0.9f, 2.5f };
    std::vector<float> x (length);
    std::size_t t = 0;
    while (t < length)
    {
        const float level = levels[(std::size_t) segment (random) % std::size (levels)];
        for (auto end = std::min (length, t + (std::size_t) segment (random)); t < end; ++t)
            x[t] = level * uniform (random);
    }
    return x;
}
} // namespace

TEST (FilmStreams, LayerStepEqualsTheBuildsFilmLayerStepBitForBit)
{
    std::mt19937 random (11);
    for (const auto build : streamBuilds)
    {
        if (! canRunKernelBuild (build, detectCpuFeatures()))
            continue;
        const auto streamStep = getFilmStreamStep (build);
        ASSERT_NE (streamStep, nullptr);

        // Delays run from 1 to 1024, and n sits on and on either side of 8, 16 and 32, as well as
        // at 1 and 256.
        for (const int delay : { 1, 2, 3, 16, 37, 1024 })
            for (const int n : { 1, 5, 8, 15, 16, 17, 31, 32, 33, 100, 256 })
            {
                SCOPED_TRACE (std::string (kernelBuildName (build)) + ", delay " + std::to_string (delay) + ", n "
                              + std::to_string (n));
                // Each channel row holds delay past samples, n current samples, kFilmStreamOverrun
                // extra, and 5 spare. The step gets input + delay, so row[t - delay] reaches back
                // to the row's start.
                const std::ptrdiff_t stride = delay + n + kFilmStreamOverrun + 5;
                const auto input = randomValues ((std::size_t) (kFilmChannels * stride), random, 1.5f);
                const auto weights = randomValues (kFilmRowWidth * kFilmChannels, random, 0.5f);
                const auto bias = randomValues (kFilmChannels, random, 0.3f);
                const auto gamma = randomValues (kFilmChannels, random, 3.0f); // some arguments pass +-4
                const auto beta = randomValues (kFilmChannels, random, 0.5f);

                // The output is pre-filled with NaN; only the first n samples of each channel row
                // are compared.
                std::vector<float> output ((std::size_t) (kFilmChannels * stride), std::nanf (""));
                streamStep (n, input.data() + delay, stride, delay, weights.data(), bias.data(), gamma.data(),
                            beta.data(), output.data(), stride);

                // Builds the row layout. Each step's row has the delayed values in its first
                // kFilmChannels slots and the current values in the next kFilmChannels. Any slots
                // beyond those stay zero from value-initialisation. hIn repeats the current values
                // as the layer's input.
                std::vector<float> rows ((std::size_t) (n * kFilmRowWidth)), hIn ((std::size_t) (n * kFilmChannels));
                for (int t = 0; t < n; ++t)
                    for (int c = 0; c < kFilmChannels; ++c)
                    {
                        const float* row = input.data() + c * stride + delay;
                        rows[(std::size_t) (t * kFilmRowWidth + c)] = row[t - delay];
                        rows[(std::size_t) (t * kFilmRowWidth + kFilmChannels + c)] = row[t];
                        hIn[(std::size_t) (t * kFilmChannels + c)] = row[t];
                    }
                std::vector<float> expected (hIn.size());
                getFilmLayerStep (build) (n, rows.data(), weights.data(), bias.data(), gamma.data(), beta.data(),
                                          hIn.data(), expected.data());

                // The stream output is channel-major (c · stride + t), while the row output is
                // time-major (t · kFilmChannels + c).
                for (int c = 0; c < kFilmChannels; ++c)
                    for (int t = 0; t < n; ++t)
                        ASSERT_TRUE (bitwiseEqual (&output[(std::size_t) (c * stride + t)],
                                                   &expected[(std::size_t) (t * kFilmChannels + c)], 1))
                            << "channel " << c << ", step " << t;
            }
    }
}

TEST (FilmStreams, EngineGivesTheRowLayoutsOutputBitForBit)
{
    // Long runs of programme material through two engines of the same build, one in each layout, with
    // calls that split passes, mono and stereo, scale changes and resets along the way.
    struct Case
    {
        int scale;
        double rate;
        int maximumBlock;
    };
    // Each case pairs a dilation scale with a sample rate and a prepared maximum block.
    const Case cases[] = { { 1, 48000.0, 64 },   { 2, 96000.0, 517 },  { 4, 192000.0, 2048 },
                           { 8, 384000.0, 300 }, { 3, 44100.0, 1024 }, { 5, 48000.0, 4096 } };

    for (const auto build : streamBuilds)
    {
        if (! canRunKernelBuild (build, detectCpuFeatures()))
            continue;

        for (const auto& c : cases)
        {
            const auto trace = std::string (kernelBuildName (build)) + ", scale " + std::to_string (c.scale)
                               + ", block " + std::to_string (c.maximumBlock);
            SCOPED_TRACE (trace);
            auto document = testsupport::WaveNetDocumentBuilder().fillRandom ((std::uint32_t) (100 + c.scale), 0.35);
            document.metadata["norm_factor"] = 0.7943;

            WaveNetCPU rows, streams;
            for (auto* engine : { &rows, &streams })
            {
                // setKernelBuild must succeed here, because canRunKernelBuild was checked above.
                ASSERT_TRUE (engine->setKernelBuild (build));
                ASSERT_TRUE (engine->loadModel (document.text()));
                engine->prepare (c.rate, c.maximumBlock);
                engine->setDilationScale (c.scale);
                engine->setSampleRate (c.rate);
            }
            // Channel streams are already on for these builds, so only the row engine is switched
            // off, and the asserts confirm each layout.
            rows.setChannelStreams (false);
            ASSERT_FALSE (rows.usesChannelStreams());
            ASSERT_TRUE (streams.usesChannelStreams());

            const std::size_t length = 150000;
            const auto left = programme (length, (unsigned) c.scale);
            const auto right = programme (length, (unsigned) c.scale + 50);
            std::vector<float> expectedLeft (length), expectedRight (length), actualLeft (length), actualRight (length);

            std::mt19937 random ((unsigned) c.maximumBlock);
            // Calls are 1 to 3 × maximumBlock samples long, so many of them exceed the prepared
            // block size.
            std::uniform_int_distribution<int> callLength (1, 3 * c.maximumBlock);
            int call = 0;
            for (std::size_t start = 0; start < length; ++call)
            {
                const auto n = (int) std::min ((std::size_t) callLength (random), length - start);
                // Calls 3, 10, 17 and so on are mono on the left only. The right input is copied
                // straight to both right outputs, so every sample still has a value to compare.
                if (call % 7 == 3)
                {
                    rows.processMono (left.data() + start, expectedLeft.data() + start, n);
                    streams.processMono (left.data() + start, actualLeft.data() + start, n);
                    std::copy_n (right.data() + start, n, expectedRight.data() + start);
                    std::copy_n (right.data() + start, n, actualRight.data() + start);
                }
                else
                {
                    rows.processStereo (left.data() + start, right.data() + start, expectedLeft.data() + start,
                                        expectedRight.data() + start, n);
                    streams.processStereo (left.data() + start, right.data() + start, actualLeft.data() + start,
                                           actualRight.data() + start, n);
                }
                start += (std::size_t) n;

                // At call 40 both engines switch to scale 8, and at call 90 they return to the
                // case's scale. Call 120 resets both engines mid-run.
                if (call == 40 || call == 90)
                {
                    const int scale = call == 40 ? 8 : c.scale;
                    rows.setDilationScale (scale);
                    streams.setDilationScale (scale);
                }
                if (call == 120)
                {
                    rows.reset();
                    streams.reset();
                }
            }

            for (std::size_t t = 0; t < length; ++t)
            {
                ASSERT_TRUE (bitwiseEqual (&actualLeft[t], &expectedLeft[t], 1))
                    << "left sample " << t << ": " << actualLeft[t] << " vs " << expectedLeft[t];
                ASSERT_TRUE (bitwiseEqual (&actualRight[t], &expectedRight[t], 1))
                    << "right sample " << t << ": " << actualRight[t] << " vs " << expectedRight[t];
            }
        }
    }
}
