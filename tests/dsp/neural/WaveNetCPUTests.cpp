/*
 * Checks the WaveNetCPU engine end to end, using models written by WaveNetDocumentBuilder and
 * engines prepared at 48 kHz for 64-sample chunks. Hand-built models are compared sample by sample
 * with closed-form formulas, and echo models show how the dilation scale is clamped and how
 * history is kept or cleared. Other tests check that reset, splitting calls into chunks, stereo,
 * grouped processing and every kernel build give the same output as a plain run. Further tests
 * check that nothing allocates after prepare, and that capacity-limited preparation with a shared
 * HistoryArena and workspace computes exactly like a fully prepared engine.
 */
#include "dsp/neural/HistoryArena.h"
#include "dsp/neural/RationalTanh.h"
#include "dsp/neural/WaveNetCPU.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/WaveNetDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace klv2850;
using testsupport::WaveNetDocumentBuilder;

namespace
{
using Type = WaveNetDocumentBuilder::Type;
// Used both as the maximum block passed to prepare and as the length the tests expect of each
// forward pass.
constexpr int kChunk = 64;

// A mix of two sinusoids weighted 0.7 and 0.3, so |x| never exceeds amplitude; phase shifts only
// the sine part.
std::vector<float> testSignal (int n, float amplitude, double phase = 0.0)
{
    std::vector<float> x (static_cast<std::size_t> (n));
    for (int t = 0; t < n; ++t)
        x[static_cast<std::size_t> (t)] =
            static_cast<float> (amplitude * (0.7 * std::sin (0.31 * t + phase) + 0.3 * std::cos (1.7 * t)));
    return x;
}

/** An engine loaded with the document and prepared at 48 kHz for chunks of kChunk samples. */
std::unique_ptr<WaveNetCPU> preparedEngine (const WaveNetDocumentBuilder& document)
{
    // A model that fails to load is reported as a test failure, but the engine is still returned
    // and prepared.
    auto engine = std::make_unique<WaveNetCPU>();
    EXPECT_TRUE (engine->loadModel (document.text()));
    engine->prepare (48000.0, kChunk);
    return engine;
}

/** Only layer 9 is live: output = x + tanh (x[t - dilation]), so an impulse comes back once, one largest
    dilation later. */
WaveNetDocumentBuilder largestDilationEcho()
{
    WaveNetDocumentBuilder document;
    // Input goes to channel 0; layer 9's delayed tap carries channel 0 into channel 1; a gamma
    // bias of 1 lets tanh of that pass unscaled; the output reads channel 1.
    document.set ("input_proj.weight", 0, 1.0)
        .set ("convs.9.conv.weight", WaveNetDocumentBuilder::convIndex (1, 0, 0), 1.0)
        .set ("film.bias", WaveNetDocumentBuilder::gammaIndex (9, 1), 1.0)
        .set ("out_proj.weight", 1, 1.0);
    return document;
}

std::vector<float> runMono (WaveNetCPU& engine, const std::vector<float>& in)
{
    std::vector<float> out (in.size());
    // One call over the whole vector; the engine itself splits it into passes.
    engine.processMono (in.data(), out.data(), static_cast<int> (in.size()));
    return out;
}
} // namespace

TEST (WaveNetCPU, ZeroWeightsReturnTheInputTimesOutputGain)
{
    for (const auto type : { Type::film, Type::plain })
    {
        WaveNetDocumentBuilder document (type);
        // A non-trivial norm factor is set, yet the expected output is only input times gain: a
        // network that outputs nothing leaves the norm without effect.
        document.metadata["norm_factor"] = 0.7943;
        document.metadata["output_gain"] = 0.5;
        auto engine = preparedEngine (document);

        const auto left = testSignal (150, 0.8f), right = testSignal (150, 0.3f, 1.0);
        std::vector<float> expectedLeft, expectedRight;
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            expectedLeft.push_back (left[i] * 0.5f);
            expectedRight.push_back (right[i] * 0.5f);
        }

        // Mono, then stereo on the same engine; with zero weights the history left by the mono
        // call cannot change the stereo result.
        EXPECT_EQ (runMono (*engine, left), expectedLeft);
        std::vector<float> outLeft (150), outRight (150);
        engine->processStereo (left.data(), right.data(), outLeft.data(), outRight.data(), 150);
        EXPECT_EQ (outLeft, expectedLeft);
        EXPECT_EQ (outRight, expectedRight);
    }
}

TEST (WaveNetCPU, HandBuiltFilmModelFollowsTheFormulas)
{
    // Channel 0 carries the normalised input; layer 0 (dilation 2) feeds channel 1 from the delayed
    // step and channel 2 from the present one; channel 2's scale follows the level; channel 3 gets
    // only an offset. Every later layer is zero and passes its input through.
    const double norm = 0.5, gain = 1.5;
    WaveNetDocumentBuilder document;
    document.metadata["norm_factor"] = norm;
    document.metadata["output_gain"] = gain;
    document.set ("input_proj.weight", 0, 1.0)
        .set ("convs.0.conv.weight", WaveNetDocumentBuilder::convIndex (1, 0, 0), 0.75)
        .set ("convs.0.conv.weight", WaveNetDocumentBuilder::convIndex (2, 0, 1), -0.5)
        .set ("convs.0.conv.bias", 1, 0.125)
        .set ("film.bias", WaveNetDocumentBuilder::gammaIndex (0, 1), 1.25)
        .set ("film.bias", WaveNetDocumentBuilder::betaIndex (0, 1), -0.0625)
        .set ("film.weight", WaveNetDocumentBuilder::gammaIndex (0, 2), 2.0)
        .set ("film.bias", WaveNetDocumentBuilder::gammaIndex (0, 2), 0.25)
        .set ("film.bias", WaveNetDocumentBuilder::betaIndex (0, 3), 0.25)
        .set ("out_proj.weight", 0, 0.125)
        .set ("out_proj.weight", 1, 0.5)
        .set ("out_proj.weight", 2, -0.25)
        .set ("out_proj.weight", 3, 1.0)
        .set ("out_proj.bias", 0, 0.03125);
    auto engine = preparedEngine (document);

    // Two chunks at different levels: the first measures its own mean square, the second smooths.
    auto x = testSignal (kChunk, 0.2f);
    const auto loud = testSignal (kChunk, 0.6f, 2.0);
    x.insert (x.end(), loud.begin(), loud.end());
    const auto y = runMono (*engine, x);

    // One-pole smoothing coefficient for a time constant of 128/1500 seconds at 48000 Hz.
    const double coeff = std::exp (-1.0 / (48000.0 * 128.0 / 1500.0));
    double envelope = 0.0;
    // The first chunk's envelope is the plain mean square of its 64 samples, not smoothed up from
    // zero.
    for (int t = 0; t < kChunk; ++t)
        envelope += double (x[t]) * x[t] / kChunk;

    // The engine starts as if it had heard silence before (input 0, conditioning 0), and takes the
    // network's output on silence off every output.
    const auto u = [&] (int t) { return t < 0 ? 0.0 : x[static_cast<std::size_t> (t)] / norm; };
    // Mirrors layer 0: channel 1 is tanh(1.25 * (conv + bias) - 0.0625); channel 2's gamma is 2 *
    // cond + 0.25 with no beta; channel 3 is the constant tanh(0.25); out_proj sums them with the
    // present input.
    const auto network = [] (double delayed, double present, double cond)
    {
        const double h1 = rationalTanh (static_cast<float> (1.25 * (0.75 * delayed + 0.125) - 0.0625));
        const double h2 = rationalTanh (static_cast<float> ((2.0 * cond + 0.25) * (-0.5 * present)));
        const double h3 = rationalTanh (0.25f);
        return 0.03125 + 0.125 * present + 0.5 * h1 - 0.25 * h2 + h3;
    };
    // The network's output on silence, which the engine removes from every sample.
    const double silent = network (0.0, 0.0, 0.0);

    for (int t = 0; t < 2 * kChunk; ++t)
    {
        // The whole second chunk advances the envelope before any of its outputs, so the
        // conditioning stays constant within a pass and comes from the pass's end.
        if (t == kChunk)
            for (int s = kChunk; s < 2 * kChunk; ++s)
                envelope = (1.0 - coeff) * x[s] * x[s] + coeff * envelope;
        const double cond = std::sqrt (envelope) / norm;
        // The network sees inputs divided by norm; its output, less the silent value, is scaled
        // back by norm, added to the dry input and multiplied by gain.
        const double expected = ((network (u (t - 2), u (t), cond) - silent) * norm + x[t]) * gain;
        EXPECT_NEAR (y[static_cast<std::size_t> (t)], expected, 2.0e-5) << "sample " << t;
    }
}

TEST (WaveNetCPU, HandBuiltPlainModelFollowsTheFormulas)
{
    // Layer 0: filter from the present input, gate from the delayed one; the gated value reaches channel 1
    // through the residual projection; the head rectifies, mixes and rectifies again.
    WaveNetDocumentBuilder document (Type::plain);
    // The filter takes channel 0's present tap at 0.8; the gate, channel 8, takes its delayed tap
    // at 1.5 plus bias 0.25; res_proj index 1 * 8 + 0 feeds channel 1 from gated channel 0;
    // out_proj1 builds channel 2 from channels 1 and 0.
    document.set ("input_proj.weight", 0, 1.0)
        .set ("layers.0.dilated.conv.weight", WaveNetDocumentBuilder::convIndex (0, 0, 1), 0.8)
        .set ("layers.0.dilated.conv.weight", WaveNetDocumentBuilder::convIndex (8, 0, 0), 1.5)
        .set ("layers.0.dilated.conv.bias", 8, 0.25)
        .set ("layers.0.res_proj.weight", 1 * 8 + 0, 2.0)
        .set ("layers.0.res_proj.bias", 1, 0.1)
        .set ("out_proj1.weight", 2 * 8 + 1, 1.0)
        .set ("out_proj1.weight", 2 * 8 + 0, -0.5)
        .set ("out_proj1.bias", 2, 0.05)
        .set ("out_proj2.weight", 2, 0.75)
        .set ("out_proj2.bias", 0, -0.01);
    auto engine = preparedEngine (document);

    const auto x = testSignal (100, 0.7f);
    const auto y = runMono (*engine, x);
    const auto at = [&] (int t) { return t < 0 ? 0.0f : x[static_cast<std::size_t> (t)]; };
    const auto network = [] (float delayed, float present)
    {
        // The gate term 0.5 * tanh(z / 2) + 0.5 is the logistic sigmoid of z, built from
        // rationalTanh as the engine does.
        const double a = rationalTanh (0.8f * present) * (0.5 * rationalTanh (0.5f * (1.5f * delayed + 0.25f)) + 0.5);
        // Channel 0's residual stays the present input; channel 1 is the residual bias plus twice
        // the gated value.
        const double h0 = present, h1 = 0.1 + 2.0 * a;
        const double r2 = std::max (0.05 + 1.0 * std::max (h1, 0.0) - 0.5 * std::max (h0, 0.0), 0.0);
        return -0.01 + 0.75 * r2;
    };
    const double silent = network (0.0f, 0.0f);

    for (int t = 0; t < 100; ++t)
        EXPECT_NEAR (y[static_cast<std::size_t> (t)], network (at (t - 2), at (t)) - silent + at (t), 1.0e-5)
            << "sample " << t;
}

TEST (WaveNetCPU, LargestDilationEchoMovesWithTheClampedScale)
{
    const auto document = largestDilationEcho();

    // Requests are clamped to 1..8, so 0 and -3 act as 1 and 12 as 8; the echo comes 1024 times
    // the scale later.
    const struct
    {
        int requested, echoDistance;
    } cases[] = { { 1, 1024 }, { 2, 2048 }, { 0, 1024 }, { -3, 1024 }, { 5, 5120 }, { 8, 8192 }, { 12, 8192 } };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine (document);
        engine->setDilationScale (c.requested);
        // The buffer is long enough to hold the echo at the largest scale, 8192 samples after the
        // impulse at 5.
        std::vector<float> x (8192 + 200, 0.0f);
        x[5] = 0.5f;
        const auto y = runMono (*engine, x);

        std::vector<int> echoes;
        // Every sample that differs from the input counts as an echo; exactly one may exist.
        for (std::size_t t = 0; t < y.size(); ++t)
            if (y[t] != x[t])
                echoes.push_back (static_cast<int> (t));
        ASSERT_EQ (echoes, std::vector<int> { 5 + c.echoDistance }) << "scale " << c.requested;
        EXPECT_FLOAT_EQ (y[static_cast<std::size_t> (5 + c.echoDistance)], rationalTanh (0.5f));
        // The receptive field is 2046 times the scale plus one, e.g. 2047 at scale 1 and 16369 at
        // scale 8.
        EXPECT_EQ (engine->getReceptiveField(), 2046 * (c.echoDistance / 1024) + 1);
    }
}

TEST (WaveNetCPU, RepeatingTheDilationScaleKeepsTheHistory)
{
    const auto document = largestDilationEcho();
    auto engine = preparedEngine (document);

    engine->setDilationScale (3);
    std::vector<float> x (3072 + 100, 0.0f), y (x.size());
    x[5] = 0.5f;
    engine->processMono (x.data(), y.data(), 100);
    // The echo at 5 + 3072 can only appear if the impulse heard in the first call survives the
    // second setDilationScale.
    engine->setDilationScale (3); // same value: no reset, the impulse stays in the history
    engine->processMono (x.data() + 100, y.data() + 100, static_cast<int> (x.size()) - 100);
    EXPECT_FLOAT_EQ (y[5 + 3072], rationalTanh (0.5f));
}

TEST (WaveNetCPU, ResetStartsLikeAFreshEngine)
{
    // Whatever ran before, including at other dilation scales, a reset leaves no trace: the histories
    // hold the settled silent state and the first chunk measures its own level (a silent one conditions with 0).
    const auto document = WaveNetDocumentBuilder().fillRandom (71, 0.3);
    auto x = testSignal (5000, 0.5f);
    // A silent first chunk makes the first pass condition with zero level.
    std::fill (x.begin(), x.begin() + kChunk, 0.0f);

    for (const int scale : { 1, 3, 8 })
    {
        auto fresh = preparedEngine (document);
        fresh->setDilationScale (scale);
        const auto expected = runMono (*fresh, x);

        auto used = preparedEngine (document);
        // The used engine runs in place at scales 8, 1 and finally the tested one, leaving
        // histories of every size dirty before the reset.
        for (const int earlier : { 8, 1, scale })
        {
            used->setDilationScale (earlier);
            auto left = testSignal (9000, 0.9f, earlier), right = testSignal (9000, 0.4f, -earlier);
            used->processStereo (left.data(), right.data(), left.data(), right.data(), 9000);
        }
        used->reset();
        std::vector<float> left (x.size()), right (x.size());
        // Both stereo channels get the same x, and each must match the fresh mono run exactly.
        used->processStereo (x.data(), x.data(), left.data(), right.data(), static_cast<int> (x.size()));
        EXPECT_EQ (left, expected) << "scale " << scale;
        EXPECT_EQ (right, expected) << "scale " << scale;
    }
}

TEST (WaveNetCPU, AResetEngineContinuesLikeOneThatHeardLongSilence)
{
    // Silence out of a reset engine is exactly silence, and a signal that follows comes out exactly as it
    // would after silence longer than the receptive field: the reset state is the settled one, with each
    // build's own rounding.
    for (const auto type : { Type::film, Type::plain })
    {
        const auto document = WaveNetDocumentBuilder (type).fillRandom (81, 0.4);
        for (const auto build :
             { KernelBuild::reference, KernelBuild::baseline, KernelBuild::avx2, KernelBuild::avx512 })
        {
            for (const int scale : { 1, 4 })
            {
                auto settled = preparedEngine (document);
                // Builds this processor cannot run are skipped.
                if (! settled->setKernelBuild (build))
                    continue;
                settled->setDilationScale (scale);
                // Enough silent chunks to fill the receptive field and then some, e.g. 2047 / 64 +
                // 2 = 33 chunks at scale 1.
                const int silentChunks = settled->getReceptiveField() / kChunk + 2;

                auto x = testSignal ((silentChunks + 20) * kChunk, 0.6f);
                std::fill (x.begin(), x.begin() + silentChunks * kChunk, 0.0f);
                std::vector<float> y (x.size());
                // Calls of exactly one chunk keep the forward passes aligned with the fresh
                // engine's.
                for (std::size_t start = 0; start < x.size(); start += kChunk)
                    settled->processMono (x.data() + start, y.data() + start, kChunk);

                auto fresh = preparedEngine (document);
                fresh->setKernelBuild (build);
                fresh->setDilationScale (scale);
                // The fresh engine starts one silent chunk before the signal, so its first pass
                // measures silence just as the settled engine's last silent pass does.
                const auto skip = static_cast<std::size_t> ((silentChunks - 1) * kChunk);
                std::vector<float> tail (x.begin() + static_cast<std::ptrdiff_t> (skip), x.end()),
                    freshOut (tail.size());
                for (std::size_t start = 0; start < tail.size(); start += kChunk)
                    fresh->processMono (tail.data() + start, freshOut.data() + start, kChunk);

                const auto trace = std::string (kernelBuildName (build)) + ", scale " + std::to_string (scale);
                // Every output during the silence must be exactly zero.
                EXPECT_EQ (std::vector<float> (y.begin(), y.begin() + static_cast<std::ptrdiff_t> (skip)),
                           std::vector<float> (skip, 0.0f))
                    << trace;
                EXPECT_EQ (std::vector<float> (y.begin() + static_cast<std::ptrdiff_t> (skip), y.end()), freshOut)
                    << trace;
            }
        }
    }
}

TEST (WaveNetCPU, LongCallsRunInChunks)
{
    // Conditioning changes per forward pass, so one call over 3 chunks + 5 must equal calls of
    // exactly chunk, chunk, chunk, 5.
    const auto document = WaveNetDocumentBuilder().fillRandom (21, 0.3);
    const auto x = testSignal (3 * kChunk + 5, 0.5f);

    auto whole = preparedEngine (document);
    const auto expected = runMono (*whole, x);

    auto pieces = preparedEngine (document);
    std::vector<float> y (x.size());
    // Calls start at 0, 64, 128 and 192; the last one is 5 samples long.
    for (const int start : { 0, kChunk, 2 * kChunk, 3 * kChunk })
        pieces->processMono (x.data() + start, y.data() + start,
                             std::min (kChunk, static_cast<int> (x.size()) - start));
    EXPECT_EQ (y, expected);
}

TEST (WaveNetCPU, StereoRunsTwoIndependentChannelsInPlace)
{
    for (const auto type : { Type::film, Type::plain })
    {
        const auto document = WaveNetDocumentBuilder (type).fillRandom (31, 0.3);
        auto left = testSignal (300, 0.6f), right = testSignal (300, 0.2f, 0.5);

        // Separate mono engines, one per channel, give the expected stereo output.
        auto monoLeft = preparedEngine (document), monoRight = preparedEngine (document);
        const auto expectedLeft = runMono (*monoLeft, left);
        const auto expectedRight = runMono (*monoRight, right);

        auto stereo = preparedEngine (document);
        // In place: the outputs overwrite the input buffers.
        stereo->processStereo (left.data(), right.data(), left.data(), right.data(), 300);
        EXPECT_EQ (left, expectedLeft);
        EXPECT_EQ (right, expectedRight);
    }
}

TEST (WaveNetCPU, EveryKernelBuildAgreesWithTheScalarReference)
{
    for (const auto type : { Type::film, Type::plain })
    {
        const auto document = WaveNetDocumentBuilder (type).fillRandom (41, 0.35);
        const auto x = testSignal (500, 0.7f);
        auto reference = preparedEngine (document);
        ASSERT_TRUE (reference->setKernelBuild (KernelBuild::reference));
        const auto expected = runMono (*reference, x);

        for (const auto build : { KernelBuild::baseline, KernelBuild::avx2, KernelBuild::avx512 })
        {
            auto engine = preparedEngine (document);
            if (! engine->setKernelBuild (build))
                continue; // not available on this processor
            const auto y = runMono (*engine, x);
            for (std::size_t t = 0; t < y.size(); ++t)
                ASSERT_NEAR (y[t], expected[t], build == KernelBuild::baseline ? 0.0f : 1.0e-4f)
                    << kernelBuildName (build) << ", sample " << t;
        }
    }
}

TEST (WaveNetCPU, NothingAllocatesAfterPrepare)
{
    for (const auto type : { Type::film, Type::plain })
    {
        auto engine = preparedEngine (WaveNetDocumentBuilder (type).fillRandom (51, 0.3));
        auto left = testSignal (1000, 0.5f), right = testSignal (1000, 0.4f);

        // Everything inside this scope must run without a single allocation, including a scale
        // change to 8, a new sample rate, a reset and an odd length of 37.
        testsupport::ScopedAllocationCounter allocations;
        engine->processMono (left.data(), left.data(), 1000);
        engine->processStereo (left.data(), right.data(), left.data(), right.data(), 1000);
        engine->setDilationScale (8);
        engine->setSampleRate (384000.0);
        engine->processStereo (left.data(), right.data(), left.data(), right.data(), 1000);
        engine->reset();
        engine->processMono (right.data(), right.data(), 37);
        EXPECT_EQ (allocations.count(), 0u);
    }
}

TEST (WaveNetCPU, NonFiniteInputClearsOnceItLeavesTheReceptiveField)
{
    auto engine = preparedEngine (WaveNetDocumentBuilder().fillRandom (61, 0.3));
    auto x = testSignal (kChunk, 0.5f);
    // A NaN at sample 10 enters the histories.
    x[10] = std::nanf ("");
    runMono (*engine, x);

    const auto after = testSignal (engine->getReceptiveField() + 2 * kChunk, 0.5f);
    const auto y = runMono (*engine, after);
    // Only samples from one receptive field into the second call on are checked; earlier ones are
    // not.
    for (std::size_t t = static_cast<std::size_t> (engine->getReceptiveField()); t < y.size(); ++t)
        ASSERT_TRUE (std::isfinite (y[t])) << "sample " << t;
}

TEST (WaveNetCPU, EnginesDoNothingUntilLoadedAndPrepared)
{
    const auto x = testSignal (100, 0.5f);
    // y starts at 3.0, so any write by either engine shows.
    std::vector<float> y (100, 3.0f);

    WaveNetCPU unloaded;
    unloaded.prepare (48000.0, 64);
    unloaded.processMono (x.data(), y.data(), 100);
    unloaded.processStereo (x.data(), x.data(), y.data(), y.data(), 100);

    WaveNetCPU unprepared;
    ASSERT_TRUE (unprepared.loadModel (WaveNetDocumentBuilder().text()));
    unprepared.processMono (x.data(), y.data(), 100);
    EXPECT_EQ (y, std::vector<float> (100, 3.0f));
}

TEST (WaveNetCPU, EnginesRunTogetherExactlyAsAlone)
{
    // Stereo and mono calls of FiLM and plain engines, the first pass of each measuring its own level,
    // over calls longer than a pass: the same output as one call after another.
    const WaveNetDocumentBuilder documents[] = { WaveNetDocumentBuilder().fillRandom (91, 0.3),
                                                 WaveNetDocumentBuilder().fillRandom (92, 0.3),
                                                 WaveNetDocumentBuilder (Type::plain).fillRandom (93, 0.3),
                                                 WaveNetDocumentBuilder().fillRandom (94, 0.3) };
    // Engines with one channel read only the right signal.
    const int channels[] = { 2, 1, 2, 1 };
    const auto left = testSignal (1000, 0.6f), right = testSignal (1000, 0.3f, 0.4);

    std::vector<std::unique_ptr<WaveNetCPU>> alone, together;
    for (const auto& document : documents)
    {
        alone.push_back (preparedEngine (document));
        together.push_back (preparedEngine (document));
    }
    // Both copies of engine 3 run at 96000 Hz, so its level detector uses different time constants
    // from the others.
    together[3]->setSampleRate (96000.0); // detectors with their own time constants
    alone[3]->setSampleRate (96000.0);

    std::vector<std::vector<float>> expected (8, std::vector<float> (1000)), actual = expected;
    // Engines persist across the three lengths, so each round continues from the state the
    // previous one left.
    for (const int n : { 150, 37, 1000 })
    {
        WaveNetCPU::GroupCall calls[4];
        for (std::size_t i = 0; i < 4; ++i)
        {
            if (channels[i] == 2)
                alone[i]->processStereo (left.data(), right.data(), expected[2 * i].data(), expected[2 * i + 1].data(),
                                         n);
            else
                alone[i]->processMono (right.data(), expected[2 * i].data(), n);

            // Each GroupCall names the engine, its channel count, two input pointers and two
            // output pointers; a mono call uses only the first of each.
            calls[i] = { together[i].get(),
                         channels[i],
                         { channels[i] == 2 ? left.data() : right.data(), right.data() },
                         { actual[2 * i].data(), actual[2 * i + 1].data() } };
        }
        // All four engines process n samples in one call.
        WaveNetCPU::processTogether (calls, 4, n);
        EXPECT_EQ (actual, expected) << "calls of " << n;
    }
}

TEST (WaveNetCPU, AnEnginePreparedForLessComputesExactlyTheSame)
{
    // Histories for a smaller largest scale, one channel, in a block shared with another engine (or, where
    // the block falls short, of its own), and a workspace other engines use between its calls: every output
    // as from an engine prepared for everything, in both layouts and both model types.
    struct Case
    {
        // Model type and history layout (rows or channel streams) of the engine under test.
        Type type;
        bool rows;
        // largestScale caps the capacity; scale is the one then set on both engines.
        int largestScale, scale;
        bool shortBlock = false;
    };
    // The cases include a scale below the capacity, a block that is too small, both layouts and
    // both model types.
    const Case cases[] = { { Type::film, false, 4, 4 },       { Type::film, false, 4, 1 }, { Type::film, false, 2, 2 },
                           { Type::film, false, 4, 4, true }, { Type::film, true, 4, 4 },  { Type::film, true, 3, 3 },
                           { Type::plain, false, 4, 4 },      { Type::plain, false, 1, 1 } };

    for (const auto& c : cases)
    {
        const auto name = std::string (c.rows ? "rows" : "streams") + ", largest scale "
                          + std::to_string (c.largestScale) + ", scale " + std::to_string (c.scale)
                          + (c.shortBlock ? ", short block" : "");
        const auto document = WaveNetDocumentBuilder (c.type).fillRandom (31, 0.3);
        const auto plain = WaveNetDocumentBuilder (Type::plain).fillRandom (32, 0.3);
        const auto film = WaveNetDocumentBuilder (Type::film).fillRandom (33, 0.3);
        const auto x = testSignal (5000, 0.6f), y = testSignal (5000, 0.4f, 2.0);

        WaveNetCPU full;
        // Channel streams are switched off for the rows layout.
        full.setChannelStreams (! c.rows);
        ASSERT_TRUE (full.loadModel (document.text()));
        full.prepare (48000.0, 256);
        full.setDilationScale (c.scale);

        // The lean engine is prepared for one channel and for dilation scales up to largestScale,
        // with a workspace shared by all three engines.
        WaveNetCapacity capacity;
        capacity.maximumBlock = 256;
        capacity.maxDilationScale = c.largestScale;
        capacity.channels = 1;
        capacity.workspace = std::make_shared<WaveNetWorkspace>();

        WaveNetCPU lean, plainNeighbour, filmNeighbour;
        lean.setChannelStreams (! c.rows);
        ASSERT_TRUE (lean.loadModel (document.text()));
        ASSERT_TRUE (plainNeighbour.loadModel (plain.text()));
        ASSERT_TRUE (filmNeighbour.loadModel (film.text()));

        // The block is sized to the sum of the three engines' needs; the plain neighbour needs no
        // history floats at all.
        const auto wanted = lean.historyFloatsFor (capacity) + filmNeighbour.historyFloatsFor (capacity)
                            + plainNeighbour.historyFloatsFor (capacity);
        EXPECT_EQ (plainNeighbour.historyFloatsFor (capacity), 0u);
        // A short block gets only a third of the total, too little for all three.
        capacity.histories = std::make_shared<HistoryArena> (c.shortBlock ? wanted / 3 : wanted);

        // The FiLM neighbour takes its share first, so with a short block the lean engine has to
        // fall back to histories of its own.
        filmNeighbour.prepareFor (48000.0, capacity);
        lean.prepareFor (48000.0, capacity);
        plainNeighbour.prepareFor (48000.0, capacity);
        // With the full block all three shares exactly use it up, so even one more float cannot be
        // taken.
        EXPECT_EQ (capacity.histories->take (1) == nullptr, ! c.shortBlock) << name << ": the block was used up";
        lean.setDilationScale (c.scale);
        EXPECT_EQ (lean.getDilationScale(), c.scale);

        std::vector<float> expected (x.size()), actual (x.size()), scribble (x.size());
        // Calls of 700 samples are interleaved with the neighbours, which share the workspace and
        // write into their own scratch outputs between the lean engine's calls.
        for (int start = 0; start < (int) x.size(); start += 700)
        {
            const int n = std::min (700, (int) x.size() - start);
            full.processMono (x.data() + start, expected.data() + start, n);
            filmNeighbour.processMono (y.data() + start, scribble.data() + start, n);
            lean.processMono (x.data() + start, actual.data() + start, n);
            plainNeighbour.processMono (y.data() + start, scribble.data() + start, n);
        }
        EXPECT_EQ (actual, expected) << name;
    }
}

TEST (HistoryArena, SlicesAreAlignedApartAndEndWithTheBlock)
{
    for (const std::size_t floats : { std::size_t { 1 }, std::size_t { 1000 }, std::size_t { 600000 } })
    {
        // The slice size covers the request and is a multiple of 16 floats.
        const auto slice = HistoryArena::sliceFloats (floats);
        EXPECT_GE (slice, floats);
        EXPECT_EQ (slice % 16, 0u);

        HistoryArena arena (3 * slice);
        float* slices[3] {};
        for (auto& s : slices)
        {
            s = arena.take (floats);
            ASSERT_NE (s, nullptr) << floats;
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (s) % 64, 0u) << floats;
            // Each slice is filled with its own index, so overlapping slices would overwrite each
            // other's values.
            std::fill (s, s + floats, (float) (&s - slices));
        }
        EXPECT_EQ (slices[1] - slices[0], (std::ptrdiff_t) slice);
        EXPECT_EQ (slices[2] - slices[1], (std::ptrdiff_t) slice);
        // Slice 0's last float and slice 1's first keep their own values, so the slices do not
        // overlap.
        EXPECT_EQ (slices[0][floats - 1], 0.0f);
        EXPECT_EQ (slices[1][0], 1.0f);
        // Three slices use the arena up exactly.
        EXPECT_EQ (arena.take (1), nullptr) << floats;
    }

    // An arena of zero floats refuses every request.
    HistoryArena empty (0);
    EXPECT_EQ (empty.take (1), nullptr);
}

TEST (WaveNetCPU, AnEngineRunsNoMoreThanItWasPreparedFor)
{
    const auto document = largestDilationEcho();

    WaveNetCPU engine;
    ASSERT_TRUE (engine.loadModel (document.text()));
    // Before any prepare, scale 8 is accepted; prepareFor then clamps it to the capacity's maximum
    // of 2.
    engine.setDilationScale (8); // before prepare the full range holds
    WaveNetCapacity capacity;
    capacity.maximumBlock = kChunk;
    capacity.maxDilationScale = 2;
    capacity.channels = 1;
    engine.prepareFor (48000.0, capacity);
    EXPECT_EQ (engine.getDilationScale(), 2);
    engine.setDilationScale (8);
    EXPECT_EQ (engine.getDilationScale(), 2);

    std::vector<float> x (2048 + 100, 0.0f);
    x[5] = 0.5f;
    const auto y = runMono (engine, x);
    // The echo arrives 2048 samples after the impulse, so scale 2 is in effect.
    EXPECT_FLOAT_EQ (y[5 + 2048], rationalTanh (0.5f));

    // One channel prepared: a stereo call writes nothing.
    std::vector<float> left (100, 3.0f), right (100, 3.0f);
    // Prepared for one channel, the engine leaves both stereo outputs untouched.
    engine.processStereo (x.data(), x.data(), left.data(), right.data(), 100);
    EXPECT_EQ (left, std::vector<float> (100, 3.0f));
    EXPECT_EQ (right, std::vector<float> (100, 3.0f));

    // Prepared again for everything, it runs everything.
    engine.prepare (48000.0, kChunk);
    engine.setDilationScale (8);
    EXPECT_EQ (engine.getDilationScale(), 8);
    engine.processStereo (x.data(), x.data(), left.data(), right.data(), 100);
    // The impulse at 5 would echo only 8192 samples later, so the first 100 outputs equal the
    // input.
    EXPECT_EQ (left, std::vector<float> (x.begin(), x.begin() + 100));
}
