/*
 * Randomised check of LatencyDelay against a model stream that appends every block fed, whatever
 * the operation. Rounds mix remember (store only), delay (in place) and delayInto (write float
 * outputs). The expected value is the stream at position stream length + i - latency.
 */
#include "dsp/chain/LatencyDelay.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using klv2850::LatencyDelay;

// Whatever mix of remembered, delayed and copied-out blocks of any length, and latency changes, the delayed
// samples are the input stream's samples from exactly the latency before (zero before the stream began).
TEST (LatencyDelay, DelayedSamplesAreTheStreamLatencySamplesEarlier)
{
    // Fixed seed, so a failing round repeats.
    std::mt19937 random (77);

    // Rings of even and odd length, so blocks that refill the whole ring end on a pair and on a single sample.
    for (int channels : { 1, 2 })
        for (int maxLatency : { 37, 36 })
        {
            LatencyDelay delay;
            delay.prepare (maxLatency, 32);
            std::vector<double> stream[2];

            for (int round = 0; round < 400; ++round)
            {
                // Every 50 rounds a new latency in [0, maxLatency]; expected reads getLatency, so
                // the model follows.
                if (round % 50 == 0)
                    delay.setLatency ((int) (random() % (unsigned) (maxLatency + 1)));

                const int n = 1 + (int) (random() % 100);
                std::vector<double> block[2];
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        block[ch].push_back (ch < channels ? (double) (random() % 1000) : 0.0);

                // Example: stream 200 long, latency 37, i 10 gives 173, from the stream; stream
                // empty, i 40 gives 3, from this block; stream empty, i 5 gives -32, so zero.
                const auto expected = [&] (int ch, int i)
                {
                    const auto at = (long) stream[0].size() + i - delay.getLatency();
                    return at < 0                         ? 0.0
                           : at < (long) stream[0].size() ? stream[ch][(size_t) at]
                                                          : block[ch][(size_t) (at - (long) stream[0].size())];
                };

                // With one channel both pointers name channel 0.
                double* pointers[2] = { block[0].data(), block[channels - 1].data() };
                const int kind = (int) (random() % 3);

                if (kind == 0)
                {
                    delay.remember (pointers, channels, n);
                }
                else if (kind == 1)
                {
                    // Delayed in place on a copy so block stays intact for the stream append.
                    std::vector<double> copy[2] = { block[0], block[1] };
                    double* out[2] = { copy[0].data(), copy[channels - 1].data() };
                    delay.delay (out, channels, n);
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < n; ++i)
                            ASSERT_EQ (copy[ch][(size_t) i], expected (ch, i)) << "round " << round << ", " << i;
                }
                else
                {
                    std::vector<float> out[2] = { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
                    float* outputs[2] = { out[0].data(), out[1].data() };
                    delay.delayInto (pointers, channels, outputs, n);
                    // Both outputs are checked; with one input channel the second output must
                    // repeat channel 0.
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < n; ++i)
                            ASSERT_EQ (out[ch][(size_t) i], (float) expected (std::min (ch, channels - 1), i))
                                << "round " << round << ", " << i;
                }

                // Every round appends its block, and the mono block fills both model channels.
                for (int ch = 0; ch < 2; ++ch)
                    stream[ch].insert (stream[ch].end(), block[std::min (ch, channels - 1)].begin(),
                                       block[std::min (ch, channels - 1)].end());
            }
        }
}
