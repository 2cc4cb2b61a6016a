#include "ui/curve/AnalyserFft.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define VANTREL_FFT_SSE2 1
#endif

namespace klv2850
{
namespace
{
/** The twiddle factors e^(-2 pi i k / n) of the framework's forward transform: the first quarter from double
    precision, the rest from it by symmetry. */
std::vector<std::complex<float>> makeTwiddles (int n)
{
    std::vector<std::complex<float>> table ((size_t) n);
    const auto factor = -2.0 * juce::MathConstants<double>::pi / (double) n;

    for (int i = 0; i < n / 4; ++i)
    {
        const auto phase = i * factor;
        table[(size_t) i] = { (float) std::cos (phase), (float) std::sin (phase) };
    }

    for (int i = n / 4; i < n / 2; ++i)
    {
        const auto other = table[(size_t) (i - n / 4)];
        table[(size_t) i] = { other.imag(), -other.real() };
    }

    table[(size_t) (n / 2)] = { -1.0f, 0.0f };

    for (int i = n / 2; i < n; ++i)
        table[(size_t) i] = std::conj (table[(size_t) (n - i)]);

    return table;
}

#if VANTREL_FFT_SSE2
/** Two complex values (re, im, re, im) times two others, as the compiler multiplies std::complex<float> for
    finite values: (ac - bd, ad + bc). */
inline __m128 multiply (__m128 a, __m128 b) noexcept
{
    const auto re = _mm_shuffle_ps (b, b, _MM_SHUFFLE (2, 2, 0, 0));
    const auto im = _mm_shuffle_ps (b, b, _MM_SHUFFLE (3, 3, 1, 1));
    const auto swapped = _mm_shuffle_ps (a, a, _MM_SHUFFLE (2, 3, 0, 1));
    // (ar br, ai br) + (-ai bi, ar bi): adding the negated product is the subtraction, to the bit.
    return _mm_add_ps (_mm_mul_ps (a, re),
                       _mm_mul_ps (_mm_mul_ps (swapped, im), _mm_setr_ps (-1.0f, 1.0f, -1.0f, 1.0f)));
}

/** (re + im', im - re') of two pairs s5, s4: the framework's forward result at length; and (re - im', im + re')
    at 3 x length. */
inline __m128 rotateAdd (__m128 s5, __m128 s4) noexcept
{
    const auto swapped = _mm_shuffle_ps (s4, s4, _MM_SHUFFLE (2, 3, 0, 1)); // (s4.im, s4.re)
    return _mm_add_ps (s5, _mm_mul_ps (swapped, _mm_setr_ps (1.0f, -1.0f, 1.0f, -1.0f)));
}

inline __m128 rotateSubtract (__m128 s5, __m128 s4) noexcept
{
    const auto swapped = _mm_shuffle_ps (s4, s4, _MM_SHUFFLE (2, 3, 0, 1));
    return _mm_add_ps (s5, _mm_mul_ps (swapped, _mm_setr_ps (-1.0f, 1.0f, -1.0f, 1.0f)));
}

inline __m128 loadPair (const std::complex<float>* p) noexcept
{
    return _mm_loadu_ps (reinterpret_cast<const float*> (p));
}

inline __m128 loadOne (const std::complex<float>* p) noexcept
{
    return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p)));
}

inline void storePair (std::complex<float>* p, __m128 v) noexcept { _mm_storeu_ps (reinterpret_cast<float*> (p), v); }

inline void storeOne (std::complex<float>* p, __m128 v) noexcept
{
    _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (v));
}
#endif
} // namespace

AnalyserFft::AnalyserFft (int order)
    : size (1 << juce::jlimit (2, 16, order))
    , inputOrder ((size_t) size)
    , work ((size_t) size)
{
    const auto twiddles = makeTwiddles (size);

    // The framework's factors: fours while they divide what is left, then a two.
    struct Factor
    {
        int radix, length;
    };

    std::vector<Factor> factors;

    for (int n = size; n > 1;)
    {
        const auto radix = n % 4 == 0 ? 4 : 2;
        n /= radix;
        factors.push_back ({ radix, n });
    }

    // The recursion's leaves read the input in digit-reversed order.
    std::function<void (int, int, size_t, int)> placeLeaves = [&] (int input, int stride, size_t f, int output)
    {
        const auto factor = factors[f];

        for (int j = 0; j < factor.radix; ++j)
        {
            if (factor.length == 1)
                inputOrder[(size_t) (output + j)] = input + j * stride;
            else
                placeLeaves (input + j * stride, stride * factor.radix, f + 1, output + j * factor.length);
        }
    };

    placeLeaves (0, 1, 0, 0);

    int stride = 1;

    for (const auto& factor : factors)
    {
        Pass pass;
        pass.radix = factor.radix;
        pass.length = factor.length;
        pass.stride = stride;

        for (int i = 0; i < factor.length; ++i)
        {
            pass.twiddles1.push_back (twiddles[(size_t) (i * stride)]);
            pass.twiddles2.push_back (twiddles[(size_t) (2 * i * stride)]);
            pass.twiddles3.push_back (twiddles[(size_t) (3 * i * stride)]);
        }

        passes.insert (passes.begin(), std::move (pass));
        stride *= factor.radix;
    }
}

void AnalyserFft::runRadix4 (const Pass& pass, Complex* data) const noexcept
{
    const auto length = pass.length, block = 4 * length;
    const auto* w1 = pass.twiddles1.data();
    const auto* w2 = pass.twiddles2.data();
    const auto* w3 = pass.twiddles3.data();

#if VANTREL_FFT_SSE2
    // One butterfly on the complex values at d, d + length, d + 2 length, d + 3 length, two at a time: the
    // neighbours of a block (i, i + 1), or, in the first pass, the same places of two blocks.
    const auto butterfly = [&] (auto load, auto store, Complex* d, __m128 t1, __m128 t2, __m128 t3)
    {
        const auto s0 = multiply (load (d + length), t1);
        const auto s1 = multiply (load (d + 2 * length), t2);
        const auto s2 = multiply (load (d + 3 * length), t3);
        const auto s3 = _mm_add_ps (s0, s2);
        const auto s4 = _mm_sub_ps (s0, s2);
        const auto d0 = load (d);
        const auto s5 = _mm_sub_ps (d0, s1);
        const auto first = _mm_add_ps (d0, s1);
        store (d + 2 * length, _mm_sub_ps (first, s3));
        store (d, _mm_add_ps (first, s3));
        store (d + length, rotateAdd (s5, s4));
        store (d + 3 * length, rotateSubtract (s5, s4));
    };

    if (length == 1)
    {
        // Pairs of blocks: each value's pair lies one block on.
        const auto loadTwo = [block] (const Complex* p)
        {
            return _mm_loadh_pi (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p))),
                                 reinterpret_cast<const __m64*> (p + block));
        };
        const auto storeTwo = [block] (Complex* p, __m128 v)
        {
            _mm_storel_pi (reinterpret_cast<__m64*> (p), v);
            _mm_storeh_pi (reinterpret_cast<__m64*> (p + block), v);
        };
        const auto twice = [] (const Complex* w) { return _mm_movelh_ps (loadOne (w), loadOne (w)); };
        const auto t1 = twice (w1), t2 = twice (w2), t3 = twice (w3);
        int start = 0;

        for (; start + 2 * block <= size; start += 2 * block)
            butterfly (loadTwo, storeTwo, data + start, t1, t2, t3);

        for (; start < size; start += block)
            butterfly (loadOne, storeOne, data + start, loadOne (w1), loadOne (w2), loadOne (w3));

        return;
    }

    for (int start = 0; start < size; start += block)
    {
        auto* d = data + start;
        int i = 0;

        for (; i + 2 <= length; i += 2)
            butterfly (loadPair, storePair, d + i, loadPair (w1 + i), loadPair (w2 + i), loadPair (w3 + i));

        for (; i < length; ++i)
            butterfly (loadOne, storeOne, d + i, loadOne (w1 + i), loadOne (w2 + i), loadOne (w3 + i));
    }
#else
    for (int start = 0; start < size; start += block)
    {
        for (int i = 0; i < length; ++i)
        {
            auto* d = data + start + i;
            const auto s0 = d[length] * w1[i];
            const auto s1 = d[2 * length] * w2[i];
            const auto s2 = d[3 * length] * w3[i];
            const auto s3 = s0 + s2;
            const auto s4 = s0 - s2;
            const auto s5 = d[0] - s1;
            d[0] += s1;
            d[2 * length] = d[0] - s3;
            d[0] += s3;
            d[length] = { s5.real() + s4.imag(), s5.imag() - s4.real() };
            d[3 * length] = { s5.real() - s4.imag(), s5.imag() + s4.real() };
        }
    }
#endif
}

void AnalyserFft::runRadix2 (const Pass& pass, Complex* data) const noexcept
{
    const auto length = pass.length;
    const auto* w = pass.twiddles1.data();

    for (int start = 0; start < size; start += 2 * length)
    {
        for (int i = 0; i < length; ++i)
        {
            auto* d = data + start + i;
            const auto s = d[length] * w[i];
            d[length] = d[0] - s;
            d[0] += s;
        }
    }
}

void AnalyserFft::performFrequencyOnlyForwardTransform (float* data) const noexcept
{
    auto* out = work.data();

    for (int o = 0; o < size; ++o)
        out[o] = { data[inputOrder[(size_t) o]], 0.0f };

    for (const auto& pass : passes)
    {
        if (pass.radix == 4)
            runRadix4 (pass, out);
        else
            runRadix2 (pass, out);
    }

    for (int k = 0; k <= size / 2; ++k)
        data[k] = std::abs (out[k]);
}
} // namespace klv2850
