/*
 * Reproduces JUCE's two-channel half-band polyphase IIR oversampling using SSE. prepare designs
 * each 2x stage's allpass coefficients through JUCE's own design call and takes the latency from a
 * temporary JUCE object; mirrors then checks that the stages can be run. For each stage and block,
 * a Cascade loads the coefficients and stored states into four-lane vectors, withCascadeLengths
 * turns the run-time lengths into template arguments for the unrolled loop, and the states are
 * stored back afterwards. Upsampling runs the stages first to last, each reading the previous
 * stage's buffer; downsampling runs them last to first, writing into the previous stage's buffer
 * and finally into the caller's block.
 */
#include "dsp/resampler/StereoOversampler.h"

#include <emmintrin.h>

namespace klv2850
{
namespace
{
using Design = juce::dsp::FilterDesign<float>;

/** The longest cascade the unrolled loops below handle; JUCE's standard-quality designs are far shorter. */
constexpr int kMaxSteps = 8;

/** The allpass coefficients of a half-band design in the order JUCE's stage keeps them. */
std::vector<float> allpassCoefficients (float transitionWidth, float stopbandDb)
{
    // The loop over delayedPath starts at 1, skipping the path's leading delay; the up and down
    // loops below apply that delay themselves by interleaving and by carrying a sample over.
    auto structure = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    std::vector<float> coefficients;
    for (int i = 0; i < structure.directPath.size(); ++i)
        coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
    return coefficients;
}

/** Lane k of the cascade: the direct path's k-th coefficient for lanes 0 and 1, the delayed path's for
    lanes 2 and 3 (0 where the delayed path is shorter; those lanes then keep their value). */
struct Cascade
{
    __m128 alpha[kMaxSteps];
    __m128 state[kMaxSteps];
    int direct = 0, delayed = 0;

    Cascade (const std::vector<float>& coefficients, const std::vector<std::array<float, 4>>& states)
    {
        const int total = (int) coefficients.size();
        // The direct path is never shorter than the delayed one: 5 coefficients give direct 3
        // (indices 0 to 2) and delayed 2 (indices 3 and 4).
        delayed = total / 2;
        direct = total - delayed;
        for (int k = 0; k < direct; ++k)
        {
            const float d = coefficients[(size_t) k];
            // Steps past the end of the delayed path get alpha 0 in its lanes; runCascade then
            // passes those lanes' input through, so the state updated there is never used.
            const float e = k < delayed ? coefficients[(size_t) (direct + k)] : 0.0f;
            alpha[k] = _mm_setr_ps (d, d, e, e);
            // Loads and stores are unaligned, because a std::array<float, 4> is only guaranteed
            // float alignment.
            state[k] = _mm_loadu_ps (states[(size_t) k].data());
        }
    }

    void store (std::vector<std::array<float, 4>>& states) const
    {
        for (int k = 0; k < direct; ++k)
        {
            _mm_storeu_ps (states[(size_t) k].data(), state[k]);
            for (auto& value : states[(size_t) k])
                juce::dsp::util::snapToZero (value); // as JUCE does after every block
        }
    }
};

/** One sample through the cascade: per lane, output = alpha x + v, v = x - alpha output, JUCE's steps. */
template <int Direct, int Delayed>
inline __m128 runCascade (Cascade& c, __m128 x)
{
    // All-ones in lanes 0 and 1. Once k reaches Delayed, the blend takes the new output only in
    // the direct lanes and keeps x in the delayed lanes; since both counts are template arguments,
    // the loop bounds and that choice are constants.
    const __m128 directLanes = _mm_castsi128_ps (_mm_setr_epi32 (-1, -1, 0, 0));
    for (int k = 0; k < Direct; ++k)
    {
        const __m128 output = _mm_add_ps (_mm_mul_ps (c.alpha[k], x), c.state[k]);
        c.state[k] = _mm_sub_ps (x, _mm_mul_ps (c.alpha[k], output));
        x = k < Delayed ? output : _mm_or_ps (_mm_and_ps (directLanes, output), _mm_andnot_ps (directLanes, x));
    }
    return x;
}

template <int Direct, int Delayed>
void upsampleWith (Cascade& c, const float* left, const float* right, float* outLeft, float* outRight, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Each input sample feeds both paths of its channel. The direct path's result becomes the
        // even output sample and the delayed path's result the odd one, which yields twice as many
        // samples.
        const __m128 y = runCascade<Direct, Delayed> (c, _mm_setr_ps (left[i], right[i], left[i], right[i]));
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, y);
        outLeft[2 * i] = lanes[0];
        outRight[2 * i] = lanes[1];
        outLeft[2 * i + 1] = lanes[2];
        outRight[2 * i + 1] = lanes[3];
    }
}

template <int Direct, int Delayed>
void downsampleWith (Cascade& c, std::array<float, 2>& delay, const float* inLeft, const float* inRight, float* left,
                     float* right, int n)
{
    float delayLeft = delay[0], delayRight = delay[1];
    for (int i = 0; i < n; ++i)
    {
        // Even input samples go to the direct lanes and odd ones to the delayed lanes, so two
        // inputs make one output.
        const __m128 x = _mm_setr_ps (inLeft[2 * i], inRight[2 * i], inLeft[2 * i + 1], inRight[2 * i + 1]);
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, runCascade<Direct, Delayed> (c, x));
        // Each output averages this step's direct result with the previous step's delayed result.
        // That delayed result is carried in delay across blocks and is zero after a reset.
        left[i] = (delayLeft + lanes[0]) * 0.5f;
        right[i] = (delayRight + lanes[1]) * 0.5f;
        delayLeft = lanes[2];
        delayRight = lanes[3];
    }
    delay = { delayLeft, delayRight };
}

/** Calls run.template go<Direct, Delayed>() with the cascade's lengths as template arguments (the delayed
    path is as long as the direct one, or one shorter). */
template <typename Run>
void withCascadeLengths (const Cascade& c, Run& run)
{
    // The key is twice the direct length, plus 1 when both lengths match: direct 3 with delayed 2
    // gives 6 and go<3, 2>; direct 3 with delayed 3 gives 7.
    switch (c.direct * 2 + (c.delayed == c.direct ? 1 : 0))
    {
        case 2:
            return run.template go<1, 0>();
        case 3:
            return run.template go<1, 1>();
        case 4:
            return run.template go<2, 1>();
        case 5:
            return run.template go<2, 2>();
        case 6:
            return run.template go<3, 2>();
        case 7:
            return run.template go<3, 3>();
        case 8:
            return run.template go<4, 3>();
        case 9:
            return run.template go<4, 4>();
        case 10:
            return run.template go<5, 4>();
        case 11:
            return run.template go<5, 5>();
        case 12:
            return run.template go<6, 5>();
        case 13:
            return run.template go<6, 6>();
        case 14:
            return run.template go<7, 6>();
        case 15:
            return run.template go<7, 7>();
        case 16:
            return run.template go<8, 7>();
        case 17:
            return run.template go<8, 8>();
        // Any other pair, such as an empty cascade or one longer than kMaxSteps, processes nothing
        // and leaves the outputs as they were; mirrors returns false for every stage that would
        // land here.
        default:
            return;
    }
}

// Carries upsampleWith's arguments so that withCascadeLengths can reach it through one template
// member.
struct UpsampleRun
{
    Cascade& cascade;
    const float *left, *right;
    float *outLeft, *outRight;
    int n;

    template <int Direct, int Delayed>
    void go()
    {
        upsampleWith<Direct, Delayed> (cascade, left, right, outLeft, outRight, n);
    }
};

struct DownsampleRun
{
    Cascade& cascade;
    std::array<float, 2>& delay;
    const float *inLeft, *inRight;
    float *left, *right;
    int n;

    template <int Direct, int Delayed>
    void go()
    {
        downsampleWith<Direct, Delayed> (cascade, delay, inLeft, inRight, left, right, n);
    }
};
} // namespace

void StereoOversampler::prepare (int factorExponent, int maximumBlock)
{
    stages.clear();
    // The exponent is clamped to 1..2, so there are one or two stages and the factor is 2 or 4.
    stages.resize ((size_t) juce::jlimit (1, 2, factorExponent));

    // The same designs as juce::dsp::Oversampling's half-band polyphase IIR stages at standard quality.
    int samples = maximumBlock;
    for (size_t n = 0; n < stages.size(); ++n)
    {
        auto& stage = stages[n];
        // The first stage gets half the transition width: up 0.06 at -70 dB and down 0.075 at -60
        // dB, against 0.12 at -62 dB and 0.15 at -52 dB for the second stage.
        const float first = n == 0 ? 0.5f : 1.0f;
        stage.up = allpassCoefficients (0.12f * first, -70.0f + 8.0f * (float) n);
        stage.down = allpassCoefficients (0.15f * first, -60.0f + 8.0f * (float) n);
        stage.upState.assign (stage.up.size(), {});
        stage.downState.assign (stage.down.size(), {});
        // Each buffer holds its stage's output, twice that stage's input: with a maximumBlock of
        // 512, stage 0 holds 1024 samples and stage 1 holds 2048.
        samples *= 2;
        stage.buffer.setSize (2, samples, false, true, false);
    }

    // JUCE's own figure for these stages (an object without integer latency reports exactly that).
    latency = juce::dsp::Oversampling<float> (2, stages.size(),
                                              juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false)
                  .getLatencyInSamples();
    reset();
}

void StereoOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        for (auto& state : stage.upState)
            state = {};
        for (auto& state : stage.downState)
            state = {};
        // The carried delayed-path outputs are cleared too, so the first output after a reset
        // averages with zero.
        stage.downDelay = {};
        stage.buffer.clear();
    }
}

bool StereoOversampler::mirrors (const juce::dsp::Oversampling<float>& oversampler) const noexcept
{
    // Stages whose cascades withCascadeLengths cannot dispatch (empty, or more than 2 x kMaxSteps
    // coefficients) make the result false, because they would process nothing.
    for (const auto& stage : stages)
        if (stage.up.empty() || stage.up.size() > 2 * kMaxSteps || stage.down.empty()
            || stage.down.size() > 2 * kMaxSteps)
            return false;

    // An empty stages vector, as before prepare, also gives false.
    return ! stages.empty() && (int) oversampler.getOversamplingFactor() == getFactor()
           && oversampler.getLatencyInSamples() == latency;
}

void StereoOversampler::upsample (Stage& stage, const float* left, const float* right, int n) noexcept
{
    // The cascade works on a copy of the stage's states; store writes them back, so only upState
    // carries the state from block to block.
    Cascade cascade (stage.up, stage.upState);
    UpsampleRun run { cascade, left, right, stage.buffer.getWritePointer (0), stage.buffer.getWritePointer (1), n };
    withCascadeLengths (cascade, run);
    cascade.store (stage.upState);
}

void StereoOversampler::downsample (Stage& stage, float* left, float* right, int n) noexcept
{
    Cascade cascade (stage.down, stage.downState);
    DownsampleRun run {
        cascade, stage.downDelay, stage.buffer.getReadPointer (0), stage.buffer.getReadPointer (1), left, right, n
    };
    withCascadeLengths (cascade, run);
    cascade.store (stage.downState);
}

juce::dsp::AudioBlock<float> StereoOversampler::processSamplesUp (const juce::dsp::AudioBlock<float>& block) noexcept
{
    auto n = (int) block.getNumSamples();
    const float* left = block.getChannelPointer (0);
    const float* right = block.getChannelPointer (1);

    for (auto& stage : stages)
    {
        upsample (stage, left, right, n);
        // Each stage reads its predecessor's output: stage 0 reads the caller's block, and stage 1
        // reads the 2n samples stage 0 wrote.
        left = stage.buffer.getReadPointer (0);
        right = stage.buffer.getReadPointer (1);
        n *= 2;
    }

    // prepare always leaves one or two stages, so back() exists; by this point n is the factor
    // times the block length.
    return juce::dsp::AudioBlock<float> (stages.back().buffer).getSubBlock (0, (size_t) n);
}

void StereoOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = (int) block.getNumSamples();
    // Stages run from last to first. Stage s reads 2 (n << s) samples from its own buffer and
    // writes n << s into stage s - 1's buffer; with two stages and n = 256, stage 1 turns 1024
    // samples into 512.
    for (size_t s = stages.size(); s-- > 1;)
    {
        auto& previous = stages[s - 1].buffer;
        downsample (stages[s], previous.getWritePointer (0), previous.getWritePointer (1), n << s);
    }
    // Stage 0 finishes into the caller's block, reading the 2n samples in its buffer: those
    // written just above, or, with a single stage, the samples the caller processed in place.
    downsample (stages.front(), block.getChannelPointer (0), block.getChannelPointer (1), n);
}
} // namespace klv2850
