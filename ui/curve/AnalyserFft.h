#pragma once

#include <complex>
#include <vector>

namespace klv2850
{
/** The analyser's forward transform of real samples, computed as the framework's portable FFT engine computes it
    (a radix-4 decimation in time, with one radix-2 pass for odd powers of two, over twiddle factors worked out in
    double precision): every butterfly takes the same operations in the same order, so the magnitudes equal the
    framework's to the bit. The passes run breadth first, two complex values per SSE2 register where the processor
    has it, instead of as the framework's recursion. Made on the message thread; a transform allocates nothing. */
class AnalyserFft
{
public:
    /** A transform of 2^order points (order 2 to 16). */
    explicit AnalyserFft (int order);

    int getSize() const noexcept { return size; }

    /** Transforms the size real samples in data (which has room for 2 x size floats) and leaves the magnitude of
        bins 0 .. size / 2 in data[0 .. size / 2], as juce::dsp::FFT::performFrequencyOnlyForwardTransform (data,
        true) does with its portable engine; data[size / 2 + 1 ..] is left as scratch. */
    void performFrequencyOnlyForwardTransform (float* data) const noexcept;

private:
    using Complex = std::complex<float>;

    /** One pass: butterflies of the radix over blocks of radix x length outputs, with the twiddle factors
        w^(i stride), w^(2 i stride), w^(3 i stride) for i < length kept side by side. */
    struct Pass
    {
        int radix = 4, length = 1, stride = 1;
        std::vector<Complex> twiddles1, twiddles2, twiddles3;
    };

    /** Runs a pass over all blocks of the transform. */
    void runRadix4 (const Pass&, Complex* data) const noexcept;
    void runRadix2 (const Pass&, Complex* data) const noexcept;

    int size = 0;
    /** Where each output of the first pass takes its sample from (the digit-reversed order of the recursion). */
    std::vector<int> inputOrder;
    /** From the last factor (the recursion's leaves) to the first. */
    std::vector<Pass> passes;
    mutable std::vector<Complex> work;
};
} // namespace klv2850
