// The stream-layout FiLM kernels, shared by the AVX2 and AVX-512 builds: each includes this file into
// its own translation unit inside an anonymous namespace (after FilmStreams.h), having defined `Simd`
// (vector type, width, vectors per group and the handful of operations below) for its instruction set.
//
// Every value is computed with the operations, and in the order, of the scalar engine and of the fused
// filmLayerStep (multiply-adds fused exactly where that kernel fuses them), only along time instead of
// along channels; these files are compiled without floating-point contraction, so no other product
// is ever fused.

using klv2850::FilmStreamRun;
using klv2850::kFilmChannels;
using klv2850::kFilmLayers;
using klv2850::kFilmRowWidth;

static_assert (Simd::width * Simd::vectorsPerGroup <= klv2850::kFilmStreamOverrun);

using Vec = Simd::Vec;

/** The rational tanh exactly as the fused filmLayerStep computes it. */
inline Vec streamTanh (Vec v)
{
    const Vec v2 = Simd::mul (v, v);
    const Vec num = Simd::mul (v, Simd::add (Simd::set1 (27.0f), v2));
    const Vec den = Simd::fmadd (Simd::set1 (9.0f), v2, Simd::set1 (27.0f));
    Vec r = Simd::div (num, den);
    r = Simd::whereGreater (v, 4.0f, 1.0f, r);
    return Simd::whereLess (v, -4.0f, -1.0f, r);
}

/** One layer over a piece of a run: channel c's present input of step t is rows[c][present + t], its delayed
    input rows[c][delayed + t]; the output goes to outputRows[c][written + t]. The row tables are the rings'
    own, so a piece only sets up three indices. */
struct StreamLayer
{
    const float* const* rows;
    int present, delayed;
    const float* weights;
    const float* bias;
    const float* gamma;
    const float* beta;
    float* const* outputRows;
    int written;
};

constexpr int kGroup = Simd::vectorsPerGroup;

// The accumulators must stay in registers, so the loops over rows and outputs are unrolled whole.
#if defined(__GNUC__)
#define VANTREL_UNROLLED _Pragma ("GCC unroll 16")
#else
#define VANTREL_UNROLLED
#endif

/** acc[g][c] += rows[j][index + g W] * weights[j][c] for the 8 rows j in order. */
template <int Vectors>
inline void accumulateRows (Vec (&acc)[Vectors][kFilmChannels], const float* const* rows, int index,
                            const float* weights)
{
    VANTREL_UNROLLED
    for (int j = 0; j < kFilmChannels; ++j)
    {
        Vec x[Vectors];
        for (int g = 0; g < Vectors; ++g)
            x[g] = Simd::load (rows[j] + index + g * Simd::width);

        VANTREL_UNROLLED
        for (int c = 0; c < kFilmChannels; ++c)
        {
            const Vec w = Simd::set1 (weights[j * kFilmChannels + c]);
            for (int g = 0; g < Vectors; ++g)
                acc[g][c] = Simd::fmadd (x[g], w, acc[g][c]);
        }
    }
}

/** `Vectors` vectors of steps from t on, all eight outputs; every lane computes its step alike, so any
    number of vectors gives the same values. Only the first `steps` steps are stored (Masked; all of them
    otherwise): what a group computes past the end of its piece reads whatever the rows hold there, and
    must not overwrite history the rings still hold. */
template <int Vectors, bool Masked = false>
inline void streamLayerGroup (const StreamLayer& k, int t, int steps = Vectors * Simd::width)
{
    Vec acc[Vectors][kFilmChannels];
    VANTREL_UNROLLED
    for (int c = 0; c < kFilmChannels; ++c)
    {
        const Vec b = Simd::set1 (k.bias[c]);
        for (int g = 0; g < Vectors; ++g)
            acc[g][c] = b;
    }

    // Inputs 0..7 are the delayed steps, 8..15 the present ones, summed in this order as in the row
    // layout's kernel.
    accumulateRows (acc, k.rows, k.delayed + t, k.weights);
    accumulateRows (acc, k.rows, k.present + t, k.weights + kFilmChannels * kFilmChannels);

    VANTREL_UNROLLED
    for (int c = 0; c < kFilmChannels; ++c)
    {
        const Vec gamma = Simd::set1 (k.gamma[c]);
        const Vec beta = Simd::set1 (k.beta[c]);
        for (int g = 0; g < Vectors; ++g)
        {
            const Vec v = Simd::fmadd (gamma, acc[g][c], beta);
            const Vec h = Simd::load (k.rows[c] + k.present + t + g * Simd::width);
            float* destination = k.outputRows[c] + k.written + t + g * Simd::width;
            if (Masked)
                Simd::storeFirst (destination, Simd::add (h, streamTanh (v)),
                                  std::clamp (steps - g * Simd::width, 0, Simd::width));
            else
                Simd::store (destination, Simd::add (h, streamTanh (v)));
        }
    }
}

/** One layer over n steps, in whole groups, the last one a single vector where that covers what is left;
    it reads up to one group past n, and writes nothing past n. A run of exactly one group (small host blocks)
    goes vector by vector instead: one group would end the layer with all its divides, which the next layer's
    first multiply-adds wait for, while a vector's divides overlap the next vector's multiply-adds. */
inline void streamLayer (int n, const StreamLayer& k)
{
    constexpr int groupSteps = Simd::width * kGroup;
    if (kGroup > 1 && n == groupSteps)
    {
        for (int g = 0; g < kGroup; ++g)
            streamLayerGroup<1> (k, g * Simd::width);
        return;
    }

    int t = 0;
    for (; t + groupSteps <= n; t += groupSteps)
        streamLayerGroup<kGroup> (k, t);

    if (t >= n)
        return;
    if (kGroup > 1 && n - t <= Simd::width)
        streamLayerGroup<1, true> (k, t, n - t);
    else
        streamLayerGroup<kGroup, true> (k, t, n - t);
}

/** Layer 0's input for n steps from index `at` of the rows: inputWeight[c] * (x * invNorm) + inputBias[c],
    product and sum rounded apart. */
inline void streamInputProjection (const FilmStreamRun& r, const float* in, int n, float* const* rows, int at)
{
    constexpr int W = Simd::width;
    const Vec invNorm = Simd::set1 (r.invNorm);

    int t = 0;
    for (; t + W <= n; t += W)
    {
        const Vec u = Simd::mul (Simd::load (in + t), invNorm);
        for (int c = 0; c < kFilmChannels; ++c)
            Simd::store (rows[c] + at + t,
                         Simd::add (Simd::mul (Simd::set1 (r.inputWeight[c]), u), Simd::set1 (r.inputBias[c])));
    }
    for (; t < n; ++t)
    {
        const float u = in[t] * r.invNorm;
        for (int c = 0; c < kFilmChannels; ++c)
            rows[c][at + t] = r.inputWeight[c] * u + r.inputBias[c];
    }
}

/** ((outputBias + sum over c of h[c] * outputWeight[c]) - silentOutput) * normFactor + x, times outputGain. */
inline void streamOutputProjection (const FilmStreamRun& r)
{
    constexpr int W = Simd::width;
    const auto& last = r.lastRing;
    const int at = last.position;

    int t = 0;
    for (; t + W <= r.n; t += W)
    {
        Vec y = Simd::set1 (r.outputBias);
        for (int c = 0; c < kFilmChannels; ++c)
            y = Simd::add (y, Simd::mul (Simd::load (last.rows[c] + at + t), Simd::set1 (r.outputWeight[c])));
        const Vec network = Simd::mul (Simd::sub (y, Simd::set1 (r.silentOutput)), Simd::set1 (r.normFactor));
        Simd::store (r.out + t, Simd::mul (Simd::add (network, Simd::load (r.in + t)), Simd::set1 (r.outputGain)));
    }
    for (; t < r.n; ++t)
    {
        float y = r.outputBias;
        for (int c = 0; c < kFilmChannels; ++c)
            y += last.rows[c][at + t] * r.outputWeight[c];
        r.out[t] = ((y - r.silentOutput) * r.normFactor + r.in[t]) * r.outputGain;
    }
}

/** The run's FiLM scales and offsets of every layer: modulation[i] := filmWeight[i] x conditioning + filmBias[i]
    over the 2 x kFilmLayers x 8 values, the product and the sum rounded apart (explicit operations, which no
    compiler fuses), as the scalar engine has them. Once per run, in whole vectors, instead of per layer. */
inline void filmModulation (const FilmStreamRun& r)
{
    constexpr int values = 2 * kFilmLayers * kFilmChannels;
    static_assert (values % Simd::width == 0);
    const Vec conditioning = Simd::set1 (r.conditioning);
    const float* weight = r.filmWeight; // locals: the stores cannot move them
    const float* bias = r.filmBias;
    float* modulation = r.modulation;
    VANTREL_UNROLLED
    for (int i = 0; i < values; i += Simd::width)
        Simd::store (modulation + i,
                     Simd::add (Simd::mul (Simd::load (weight + i), conditioning), Simd::load (bias + i)));
}

/** An index moved into 0..size - 1 (it is at most one ring size outside). */
inline int ringIndex (int index, int size) { return index >= size ? index - size : (index < 0 ? index + size : index); }

/** Layer l's steps t.. of the run, in pieces that wrap neither its input ring (present or delayed) nor its output
    ring. Out of line: the common case that needs no cut keeps the only inlined copy of the layer's code. */
VANTREL_OUT_OF_LINE void streamRunLayerPieces (const FilmStreamRun& r, int l, int t, const float* gamma,
                                               const float* beta)
{
    const auto& in = r.layerRings[l];
    const auto& out = l + 1 < kFilmLayers ? r.layerRings[l + 1] : r.lastRing;
    const int delay = r.delays[l];

    while (t < r.n)
    {
        const int present = ringIndex (in.position + t, in.size);
        const int delayed = ringIndex (in.position + t - delay, in.size);
        const int written = ringIndex (out.position + t, out.size);
        const int n = std::min ({ r.n - t, in.size - present, in.size - delayed, out.size - written });

        streamLayer (n, { in.rows, present, delayed, r.convWeight[l], r.convBias[l], gamma, beta, out.rows, written });
        t += n;
    }
}

/** Layer l over the run. Most runs wrap no ring and go in one piece; the others are cut where a ring wraps. */
inline void streamRunLayer (const FilmStreamRun& r, int l)
{
    const auto& in = r.layerRings[l];
    const auto& out = l + 1 < kFilmLayers ? r.layerRings[l + 1] : r.lastRing;
    const int delay = r.delays[l];

    const float* gamma = r.modulation + l * kFilmChannels;
    const float* beta = r.modulation + (kFilmLayers + l) * kFilmChannels;

    const int delayed = ringIndex (in.position - delay, in.size);
    if (in.position + r.n > in.size || delayed + r.n > in.size || out.position + r.n > out.size)
    {
        streamRunLayerPieces (r, l, 0, gamma, beta);
        return;
    }

    streamLayer (
        r.n, { in.rows, in.position, delayed, r.convWeight[l], r.convBias[l], gamma, beta, out.rows, out.position });
}

inline void streamStep (int n, const float* input, std::ptrdiff_t inputStride, int delay, const float* weights,
                        const float* bias, const float* gamma, const float* beta, float* output,
                        std::ptrdiff_t outputStride)
{
    const float* rows[kFilmChannels];
    float* outputRows[kFilmChannels];
    for (int c = 0; c < kFilmChannels; ++c)
    {
        rows[c] = input + c * inputStride;
        outputRows[c] = output + c * outputStride;
    }

    streamLayer (n, { rows, 0, -delay, weights, bias, gamma, beta, outputRows, 0 });
}

inline void streamRun (const FilmStreamRun& r)
{
    const auto& first = r.layerRings[0];
    const int beforeWrap = std::min (r.n, first.size - first.position);
    streamInputProjection (r, r.in, beforeWrap, first.rows, first.position);
    streamInputProjection (r, r.in + beforeWrap, r.n - beforeWrap, first.rows, 0);

    filmModulation (r);
    for (int l = 0; l < kFilmLayers; ++l)
        streamRunLayer (r, l);

    streamOutputProjection (r);
}

#undef VANTREL_UNROLLED
