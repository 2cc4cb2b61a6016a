/*
 * Tests the polyphase rational resampler used as a pair: up by 160/147 from the host rate into an
 * internal rate, then down by 147/160 back. The down side keeps a queue of host samples that
 * starts with two. Its processDown delivers exactly the number of samples asked for, or writes
 * silence and returns false. The up side returns as many outputs as its carried phase allows.
 * ResamplerPair wires the two through a scratch buffer sized for one host block, so the tests can
 * cover filter design values, counts under any chunking, the 32-sample round-trip delay, passband
 * and DC level, queue behaviour, reset and allocation-free processing.
 */
#include "dsp/resampler/RationalResampler.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using klv2850::RationalResampler;

namespace
{
constexpr double pi = 3.14159265358979323846;

/** The chain's pair: host rate up by 160/147 into the nonlinear section, back down by 147/160. */
struct ResamplerPair
{
    explicit ResamplerPair (int hostBlock)
        : block (hostBlock)
        , internalBlock (hostBlock * 160 / 147 + 2)
    {
        up.prepare (160, 147, 32, 90.0, 2, block, 0, 0);
        // The last argument is how many samples the down queue starts with (getQueueFill reads 2
        // right after prepare); the up side starts with none.
        down.prepare (147, 160, 32, 90.0, 2, internalBlock, 112, 2);
        internal.assign (2, std::vector<float> ((size_t) internalBlock, 0.0f));
    }

    /** Runs a mono signal (on both channels) through the pair in host chunks; returns channel 0 and
        checks that the right channel matched it and that every chunk was delivered. */
    std::vector<float> run (const std::vector<float>& input, int chunk)
    {
        std::vector<float> output (input.size()), right (input.size());

        // Each chunk asks the down side for exactly as many host samples as it fed the up side, so
        // a false return means the pair fell behind.
        for (size_t start = 0; start < input.size(); start += (size_t) chunk)
        {
            const int n = (int) std::min ((size_t) chunk, input.size() - start);
            // Both channels read the same input, so the right output must equal the left one.
            const float* in[2] = { input.data() + start, input.data() + start };
            float* mid[2] = { internal[0].data(), internal[1].data() };
            const int m = up.processUp (in, n, mid);
            EXPECT_LE (m, internalBlock);

            const float* midIn[2] = { mid[0], mid[1] };
            float* out[2] = { output.data() + start, right.data() + start };
            EXPECT_TRUE (down.processDown (midIn, m, out, n)) << "chunk at " << start;
        }

        EXPECT_EQ (output, right);
        return output;
    }

    int block, internalBlock;
    RationalResampler up, down;
    std::vector<std::vector<float>> internal;
};

std::vector<float> sine (int length, double cyclesPerSample, float amplitude = 1.0f)
{
    std::vector<float> v ((size_t) length);

    for (int i = 0; i < length; ++i)
        v[(size_t) i] = amplitude * (float) std::sin (2.0 * pi * cyclesPerSample * i);

    return v;
}

double rms (const std::vector<float>& v, size_t start, size_t length)
{
    double sum = 0.0;

    for (size_t i = start; i < start + length; ++i)
        sum += (double) v[i] * v[i];

    return std::sqrt (sum / (double) length);
}
} // namespace

// The beta values follow Kaiser's rule. Above 50 dB it is 0.1102 × (90 − 8.7) = 8.95926; at 40 dB
// it is the power law written out; at 20 dB it is zero. I0(8.95926) is about 1052, so it is
// checked as a ratio.
TEST (RationalResamplerDesign, KaiserAndBesselMatchKnownValues)
{
    EXPECT_DOUBLE_EQ (RationalResampler::besselI0 (0.0), 1.0);
    EXPECT_NEAR (RationalResampler::besselI0 (1.0), 1.2660658777520082, 1e-14);
    EXPECT_NEAR (RationalResampler::besselI0 (3.0), 4.880792585865024, 1e-12);
    EXPECT_NEAR (RationalResampler::besselI0 (8.95926) / 1052.3909367761769, 1.0, 1e-12);

    EXPECT_NEAR (RationalResampler::kaiserBeta (90.0), 8.95926, 1e-9);
    EXPECT_NEAR (RationalResampler::kaiserBeta (40.0), 0.5842 * std::pow (19.0, 0.4) + 0.07886 * 19.0, 1e-12);
    EXPECT_EQ (RationalResampler::kaiserBeta (20.0), 0.0);
}

// Each of the L phases is one branch of a single prototype. Taps 0 to 32 summing to about 1 means
// each branch alone passes DC at unity, and only phase 0 may reach tap 32.
TEST (RationalResamplerDesign, EveryPhaseHasUnityDcGainAndOnlyPhaseZeroUsesItsLastTap)
{
    for (auto [L, M] : { std::pair { 160, 147 }, std::pair { 147, 160 } })
    {
        RationalResampler r;
        r.prepare (L, M, 32, 90.0, 2, 64, 0, 0);

        for (int p = 0; p < L; ++p)
        {
            double sum = 0.0;

            for (int k = 0; k <= 32; ++k)
                sum += r.getCoefficient (p, k);

            EXPECT_NEAR (sum, 1.0, 2e-4) << "L " << L << " phase " << p;

            if (p != 0)
            {
                EXPECT_EQ (r.getCoefficient (p, 32), 0.0f) << "L " << L << " phase " << p;
            }
        }

        // Linear phase: the prototype is symmetric about its centre (phase 0, tap 16).
        EXPECT_FLOAT_EQ (r.getCoefficient (0, 16), (float) L / (float) std::max (L, M));
        // Phase 1 tap 15 and phase L − 1 tap 16 must mirror each other about that centre.
        EXPECT_FLOAT_EQ (r.getCoefficient (1, 15), r.getCoefficient (L - 1, 16));
    }
}

TEST (RationalResamplerPrepare, ClampsChannelsAndMaximumInputAndSizesTheQueue)
{
    RationalResampler r;
    // Zero channels and a zero maximum input are raised to 1; five channels are lowered to 2.
    r.prepare (147, 160, 32, 90.0, 0, 0, 112, 2);
    EXPECT_EQ (r.getNumChannels(), 1);
    EXPECT_EQ (r.getMaxInputSamples(), 1);

    r.prepare (147, 160, 32, 90.0, 5, 559, 112, 2);
    EXPECT_EQ (r.getNumChannels(), 2);
    // For a 559-sample maximum input: 2 + 147 × 559 / 160 + 6 = 2 + 513 + 6 = 521 in integer
    // arithmetic.
    EXPECT_EQ (r.getQueueLength(), 2 + 147 * 559 / 160 + 6);
    EXPECT_EQ (r.getQueueFill(), 2);
}

TEST (RationalResamplerChunks, A512BlockGives558UpAndExactly512Down)
{
    ResamplerPair pair (512);
    std::vector<float> in (512, 0.25f), mid0 (559), mid1 (559), out0 (512), out1 (512);
    const float* inputs[2] = { in.data(), in.data() };
    float* mid[2] = { mid0.data(), mid1.data() };

    // 512 host samples give 558, one more than floor(512 × 160 / 147) = 557, because the output at
    // time zero counts: ceil(81920 / 147) = 558.
    EXPECT_EQ (pair.up.processUp (inputs, 512, mid), 558);

    const float* midIn[2] = { mid0.data(), mid1.data() };
    float* out[2] = { out0.data(), out1.data() };
    // These 558 samples, together with the queue's two starting samples, are enough for all 512
    // host samples.
    EXPECT_TRUE (pair.down.processDown (midIn, 558, out, 512));
}

TEST (RationalResamplerChunks, UpCountFollowsTheCarriedPhaseForAnyChunking)
{
    // Over many irregular chunks, each up pass yields floor(n x 160 / 147) or one more, and the running
    // total is exactly the number of output times below the input consumed so far.
    RationalResampler up;
    up.prepare (160, 147, 32, 90.0, 1, 700, 0, 0);
    std::vector<float> in (700, 0.0f), out (800);
    const float* inputs[1] = { in.data() };
    float* outputs[1] = { out.data() };
    long long consumed = 0, produced = 0;

    // Chunk sizes mix tiny, odd and full-size blocks, so the carried phase lands at many different
    // offsets.
    for (int n : { 1, 147, 512, 3, 700, 64, 511, 2, 699, 160 })
    {
        const int m = up.processUp (inputs, n, outputs);
        EXPECT_GE (m, n * 160 / 147);
        EXPECT_LE (m, n * 160 / 147 + 1);
        consumed += n;
        produced += m;
        // (consumed × 160 + 146) / 147 is ceil(consumed × 160 / 147) in integers. After the first
        // chunk of 1 it is 2, for the outputs at times 0 and 147/160.
        EXPECT_EQ (produced, (consumed * 160 + 146) / 147) << "after " << consumed << " samples";
    }
}

TEST (RationalResamplerLatency, ImpulseThroughThePairArrives32HostSamplesLater)
{
    // The same pair serves 44.1 kHz (block 512) and 88.2 kHz (block 1024); the delay is in host samples.
    for (int block : { 512, 1024, 37 })
    {
        ResamplerPair pair (block);
        std::vector<float> impulse (4096, 0.0f);
        // The impulse at sample 100 should peak at 100 + 32 = 132.
        impulse[100] = 1.0f;
        const auto out = pair.run (impulse, block);

        const auto peak =
            std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        // A full-band impulse loses what lies above the passband, so the peak is a little below 1; its
        // neighbours are equal when the delay is a whole number of samples.
        EXPECT_EQ (peak - out.begin(), 132) << "block " << block;
        EXPECT_GT (*peak, 0.9f);
        EXPECT_NEAR (out[131], out[133], 1e-3f);
    }
}

TEST (RationalResamplerLatency, SinesMatchTheInputDelayedBy32Samples)
{
    // A whole-sample delay of exactly 32 leaves a residual far below the signal; a fractional error of
    // 0.1 sample would already leave about -24 dB at 10 kHz.
    const int length = 44100;

    for (double hz : { 100.0, 1000.0, 10000.0 })
    {
        ResamplerPair pair (512);
        const auto in = sine (length, hz / 44100.0);
        const auto out = pair.run (in, 512);
        double err = 0.0;

        // The comparison starts at 4096, leaving out the filters' start-up transient.
        for (int i = 4096; i < length; ++i)
            err = std::max (err, (double) std::abs (out[(size_t) i] - in[(size_t) i - 32]));

        EXPECT_LT (err, 1e-3) << hz << " Hz";
    }
}

TEST (RationalResamplerPassband, SineLevelIsKeptUpTo18kHz)
{
    struct Case
    {
        double hostRate, hz;
        int block;
    };

    // Blocks 128 and 333 vary the chunking; the 88.2 kHz cases use the same ratios at twice the
    // rate.
    for (const auto& c : { Case { 44100.0, 100.0, 512 }, Case { 44100.0, 1000.0, 512 }, Case { 44100.0, 10000.0, 128 },
                           Case { 44100.0, 15000.0, 512 }, Case { 44100.0, 18000.0, 333 },
                           Case { 88200.0, 1000.0, 1024 }, Case { 88200.0, 18000.0, 1024 } })
    {
        ResamplerPair pair (c.block);
        const int length = (int) c.hostRate;
        const auto out = pair.run (sine (length, c.hz / c.hostRate), c.block);
        // RMS from sample 8192 on, times √2, is the sine's peak amplitude, so an input amplitude
        // of 1 sets the target at 0 dB.
        const double levelDb = 20.0 * std::log10 (rms (out, 8192, (size_t) length - 8192) * std::sqrt (2.0));

        EXPECT_NEAR (levelDb, 0.0, 0.01) << c.hz << " Hz at " << c.hostRate;
    }
}

TEST (RationalResamplerPassband, DcComesOutOfEachPassAtUnity)
{
    RationalResampler up, down;
    up.prepare (160, 147, 32, 90.0, 1, 512, 0, 0);
    down.prepare (147, 160, 32, 90.0, 1, 559, 112, 2);
    std::vector<float> ones (512, 1.0f), mid (559), out (512);
    const float* in[1] = { ones.data() };
    float* midOut[1] = { mid.data() };
    float* downOut[1] = { out.data() };

    // The first block holds the filters' start-up from silence and is not checked. From the second
    // on, every up output must sit at 1, and so must every down output from sample 64.
    for (int block = 0; block < 4; ++block)
    {
        const int m = up.processUp (in, 512, midOut);
        const float* midIn[1] = { mid.data() };
        ASSERT_TRUE (down.processDown (midIn, m, downOut, 512));

        if (block > 0)
        {
            for (int i = 0; i < m; ++i)
                ASSERT_NEAR (mid[(size_t) i], 1.0f, 1e-4f) << "up, sample " << i;

            for (int i = 64; i < 512; ++i)
                ASSERT_NEAR (out[(size_t) i], 1.0f, 1e-4f) << "down, sample " << i;
        }
    }
}

TEST (RationalResamplerQueue, ShortQueueGivesSilenceAndKeepsItsSamplesForTheNextCall)
{
    RationalResampler down;
    // Maximum input 160, and a queue that starts with 2 samples.
    down.prepare (147, 160, 32, 90.0, 1, 160, 112, 2);
    std::vector<float> in (160, 1.0f), out (400, -1.0f);
    const float* inputs[1] = { in.data() };
    float* outputs[1] = { out.data() };

    // 160 internal samples make 147 host samples; with the two prefilled ones 149 are queued.
    EXPECT_FALSE (down.processDown (inputs, 160, outputs, 400));
    // The short call writes zeros over the whole requested output rather than a partial result,
    // yet it keeps all 149 queued samples.
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_EQ (down.getQueueFill(), 149);

    // The next call hands out the two prefilled zeros and the filter's first outputs before the new ones.
    RationalResampler reference;
    reference.prepare (147, 160, 32, 90.0, 1, 160, 112, 2);
    std::vector<float> expected (149);
    float* refOut[1] = { expected.data() };
    ASSERT_TRUE (reference.processDown (inputs, 160, refOut, 149));

    // Zero new input and a request of exactly 149 drain the queue. The output must equal a fresh
    // resampler's first 149 samples, so the failed call lost and reordered nothing.
    ASSERT_TRUE (down.processDown (inputs, 0, outputs, 149));
    for (int i = 0; i < 149; ++i)
        ASSERT_EQ (out[(size_t) i], expected[(size_t) i]) << i;
    EXPECT_EQ (down.getQueueFill(), 0);
}

TEST (RationalResamplerQueue, ResetRestoresTheStateOfAFreshPrepare)
{
    ResamplerPair used (256), fresh (256);
    // A sine at 0.1234 cycles per sample leaves non-trivial filter history and phase in both
    // resamplers before the reset.
    const auto noise = sine (2000, 0.1234);
    used.run (noise, 256);
    used.up.reset();
    used.down.reset();

    std::vector<float> impulse (1024, 0.0f);
    impulse[3] = 1.0f;
    // After reset, the used pair must give the same impulse response as a freshly prepared one,
    // sample for sample.
    EXPECT_EQ (used.run (impulse, 256), fresh.run (impulse, 256));
}

TEST (RationalResamplerRealtime, ProcessingDoesNotAllocate)
{
    ResamplerPair pair (512);
    const auto in = sine (512 * 8, 0.01);
    std::vector<float> out (in.size());

    // Only allocations inside this scope are counted, so buffers made in the pair's prepare are
    // excluded.
    testsupport::ScopedAllocationCounter allocations;

    for (size_t start = 0; start < in.size(); start += 512)
    {
        const float* inputs[2] = { in.data() + start, in.data() + start };
        float* mid[2] = { pair.internal[0].data(), pair.internal[1].data() };
        const int m = pair.up.processUp (inputs, 512, mid);
        const float* midIn[2] = { mid[0], mid[1] };
        float* outs[2] = { out.data() + start, out.data() + start };
        pair.down.processDown (midIn, m, outs, 512);
    }

    EXPECT_EQ (allocations.count(), 0u);
}
