/*
 * Resamples by a rational ratio L/M with one windowed-sinc low-pass split into L polyphase rows.
 * prepare designs the rows, lays them out again as padded, reversed kernels and sizes every
 * buffer; each process call then runs filterChannel once per channel. Time is counted in 1/L input
 * samples: for each output, the quotient of the phase picks the newest input and the remainder
 * picks the row, then the phase moves on by M. processUp returns whatever a block yields, while
 * processDown passes its outputs through a per-channel ring so callers can ask for fixed counts.
 */
#include "dsp/resampler/RationalResampler.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int lanes = 8;

/** Dot product of two arrays whose length is a multiple of lanes, with independent partial sums so
    that the compiler can keep them in vector registers. */
inline float dotProduct (const float* a, const float* b, int length) noexcept
{
    // The partial sums are combined only after the loop; a length that is not a multiple of lanes
    // would read past the end of both arrays.
    float partial[lanes] {};

    for (int j = 0; j < length; j += lanes)
        for (int l = 0; l < lanes; ++l)
            partial[l] += a[j + l] * b[j + l];

    float sum = 0.0f;

    for (float v : partial)
        sum += v;

    return sum;
}
} // namespace

double RationalResampler::besselI0 (double x) noexcept
{
    // Power series summing q^k / (k!)^2 with q = x^2 / 4. Each term is the previous one times q /
    // k^2, so no factorial is ever formed.
    const double q = x * x * 0.25;
    double term = 1.0;
    double sum = 1.0;

    for (int k = 1; k <= 63; ++k)
    {
        term *= q / ((double) k * (double) k);
        sum += term;

        // Stops once a term adds less than 1e-18 of the sum, which is below double precision, or
        // after 63 terms for large x.
        if (term < 1.0e-18 * sum)
            break;
    }

    return sum;
}

double RationalResampler::kaiserBeta (double attenuationDb) noexcept
{
    // Piecewise in the attenuation: linear above 50 dB, a power law from 21 to 50 dB, and 0 below
    // 21 dB. A beta of 0 makes the window in prepare all ones, since besselI0 (0) is 1.
    if (attenuationDb > 50.0)
        return 0.1102 * (attenuationDb - 8.7);

    if (attenuationDb >= 21.0)
        return 0.5842 * std::pow (attenuationDb - 21.0, 0.4) + 0.07886 * (attenuationDb - 21.0);

    return 0.0;
}

void RationalResampler::prepare (int L, int M, int taps, double attenuationDb, int channels, int maxInput,
                                 int startPhase, int prefill)
{
    // Factors below 1 become 1 and negative counts become 0, so every division and modulo below by
    // upFactor, downFactor or queueLength (at least 6) has a nonzero divisor.
    upFactor = std::max (L, 1);
    downFactor = std::max (M, 1);
    tapsPerPhase = std::max (taps, 0);
    numChannels = std::clamp (channels, 1, 2);
    maxInputSamples = std::max (maxInput, 1);
    initialPhase = std::max (startPhase, 0);
    queuePrefill = std::max (prefill, 0);

    // Prototype low-pass at half the lower of the two rates, Kaiser-windowed, split into upFactor phases.
    const int N = upFactor * tapsPerPhase;
    const double beta = kaiserBeta (attenuationDb);
    const double i0Beta = besselI0 (beta);
    // For L = 160 and M = 147 the divisor is 160, which puts the cutoff at pi / 160 of the
    // upsampled rate.
    const double cutoffDivisor = (double) std::max (upFactor, downFactor);

    // Rows hold tapsPerPhase + 1 slots. Prototype index i goes to row i % L, column i / L, so only
    // row 0 reaches the last column; the other rows keep a trailing zero there.
    coefficients.assign ((size_t) upFactor * (size_t) rowLength(), 0.0f);

    for (int i = 0; i <= N; ++i)
    {
        const double u = (double) i - (double) N * 0.5;
        const double ideal = u == 0.0 ? 1.0 / cutoffDivisor : std::sin (u * pi / cutoffDivisor) / (u * pi);
        // position runs from -1 at i = 0 to +1 at i = N, the support of the Kaiser window. With N
        // = 0 there is a single tap, at the window's centre.
        const double position = N > 0 ? 2.0 * (double) i / (double) N - 1.0 : 0.0;
        const double window = besselI0 (beta * std::sqrt (std::max (1.0 - position * position, 0.0))) / i0Beta;

        // Each tap is scaled by upFactor to make up for the L - 1 of every L upsampled positions
        // that hold no input.
        coefficients[(size_t) (i % upFactor) * (size_t) rowLength() + (size_t) (i / upFactor)] =
            (float) ((double) upFactor * ideal * window);
    }

    // Rounded up to a multiple of lanes for dotProduct: a rowLength of 33 gives a kernelLength of
    // 40 with 7 leading zeros.
    kernelLength = (rowLength() + lanes - 1) / lanes * lanes;
    kernelPadding = kernelLength - rowLength();
    kernels.assign ((size_t) upFactor * (size_t) kernelLength, 0.0f);

    for (int p = 0; p < upFactor; ++p)
        for (int k = 0; k < rowLength(); ++k)
            kernels[(size_t) p * (size_t) kernelLength + (size_t) (kernelPadding + tapsPerPhase - k)] =
                coefficients[(size_t) p * (size_t) rowLength() + (size_t) k];

    // Because the phase never falls behind consumed x L, a block of n inputs yields at most ceil(n
    // L / M) outputs, which fits stageOutputLength with its two spare slots. The ring adds the
    // prefill and six spare slots on top of that.
    queueLength = queuePrefill + upFactor * maxInputSamples / downFactor + 6;
    stageOutputLength = upFactor * maxInputSamples / downFactor + 2;

    history.assign ((size_t) numChannels * (size_t) rowLength(), 0.0f);
    // The first kernelPadding floats of scratch are zeroed here and never written afterwards; the
    // history and up to maxInputSamples new samples follow them.
    scratch.assign ((size_t) kernelPadding + (size_t) rowLength() + (size_t) maxInputSamples, 0.0f);
    queue.assign ((size_t) numChannels * (size_t) queueLength, 0.0f);
    stageOutput.assign ((size_t) numChannels * (size_t) stageOutputLength, 0.0f);

    reset();
}

void RationalResampler::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    std::fill (queue.begin(), queue.end(), 0.0f);
    // The queue starts out holding queuePrefill zeros. With a prefill of 4 and a count of 4, the
    // first processDown call succeeds even if its block yields no output.
    queueFill = queuePrefill;
    queueRead = 0;
    // std::max guards a reset that comes before prepare, when queueLength is still 0.
    queueWrite = queuePrefill % std::max (queueLength, 1);
    consumed = 0;
    // Because consumed restarts at 0, phase / upFactor again indexes the new input directly: an
    // initialPhase of 320 with L = 160 makes the first output use input 2.
    phase = initialPhase;
}

int RationalResampler::filterChannel (int c, const float* input, int n, float* output, std::int64_t& endPhase) noexcept
{
    const int taps = rowLength();
    float* channelHistory = history.data() + (size_t) c * (size_t) taps;
    float* samples = scratch.data() + kernelPadding; // position 0 of the history

    // The channel's last rowLength inputs go first, so taps that reach back before this block read
    // earlier samples, or zeros right after a reset.
    std::copy (channelHistory, channelHistory + taps, samples);
    std::copy (input, input + n, samples + taps);

    const std::int64_t end = consumed + n;
    // Every channel starts from the stored phase rather than from endPhase, so all channels
    // produce the same count, and the endPhase kept is the last channel's.
    std::int64_t p = phase;
    int produced = 0;

    for (;;)
    {
        // With L = 160 and M = 147 and a start phase of 0, the outputs use input 0 row 0, input 0
        // row 147, input 1 row 134, and so on, since each step adds 147 to p.
        const std::int64_t i0 = p / upFactor;

        // The loop stops at the first output that needs an input not yet received; that phase
        // carries over into the next block.
        if (i0 >= end)
            break;

        // Input i0 sits at position i0 - consumed + taps; the kernel starts kernelPadding + tapsPerPhase
        // positions before it, inside the zero padding at the latest.
        const float* kernel = kernels.data() + (size_t) (p % upFactor) * (size_t) kernelLength;
        const float* window = samples + (i0 - consumed + taps - tapsPerPhase - kernelPadding);
        output[produced++] = dotProduct (kernel, window, kernelLength);
        p += downFactor;
    }

    // The newest rowLength samples become the history; with n = 0 this writes the old history back
    // unchanged.
    std::copy (samples + n, samples + n + taps, channelHistory);
    endPhase = p;
    return produced;
}

int RationalResampler::processUp (const float* const* inputs, int n, float* const* outputs) noexcept
{
    // Clamping n keeps the copy into scratch within its prepared size; any input beyond
    // maxInputSamples is ignored.
    n = std::clamp (n, 0, maxInputSamples);
    std::int64_t endPhase = phase;
    int producedByFirst = 0;

    for (int c = 0; c < numChannels; ++c)
    {
        const int produced = filterChannel (c, inputs[c], n, outputs[c], endPhase);

        if (c == 0)
            producedByFirst = produced;
    }

    // consumed and phase advance once per block, after all channels, because each channel's pass
    // reads them.
    consumed += n;
    phase = endPhase;
    return producedByFirst;
}

bool RationalResampler::processDown (const float* const* inputs, int n, float* const* outputs, int count) noexcept
{
    n = std::clamp (n, 0, maxInputSamples);
    std::int64_t endPhase = phase;
    int produced = 0;

    for (int c = 0; c < numChannels; ++c)
    {
        float* staged = stageOutput.data() + (size_t) c * (size_t) stageOutputLength;
        const int j = filterChannel (c, inputs[c], n, staged, endPhase);

        if (c == 0)
            produced = j;

        float* ring = queue.data() + (size_t) c * (size_t) queueLength;
        // Each channel writes starting from the shared queueWrite; that shared index advances only
        // after every channel is done.
        int write = queueWrite;

        for (int i = 0; i < j; ++i)
        {
            ring[write] = staged[i];
            write = write + 1 == queueLength ? 0 : write + 1;
        }
    }

    consumed += n;
    phase = endPhase;

    queueWrite = (queueWrite + produced) % queueLength;
    queueFill += produced;

    // A caller that keeps asking for less than it feeds would overrun the ring; the oldest samples
    // give way so that the queue never hands out overwritten data.
    if (queueFill > queueLength)
    {
        // Example: with a queueLength of 100, a fill of 96 plus 10 new samples moves queueRead on
        // by 6, dropping the oldest six.
        const int dropped = queueFill - queueLength;
        queueRead = (queueRead + dropped) % queueLength;
        queueFill = queueLength;
    }

    count = std::max (count, 0);

    if (queueFill < count)
    {
        for (int c = 0; c < numChannels; ++c)
            std::fill (outputs[c], outputs[c] + count, 0.0f);

        return false;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        const float* ring = queue.data() + (size_t) c * (size_t) queueLength;
        int read = queueRead;

        for (int i = 0; i < count; ++i)
        {
            outputs[c][i] = ring[read];
            read = read + 1 == queueLength ? 0 : read + 1;
        }
    }

    queueFill -= count;
    queueRead = (queueRead + count) % queueLength;
    return true;
}
} // namespace klv2850
