#include "dsp/eq/FilterSections.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <limits>

namespace klv2850
{
namespace
{
// The makers run in double precision: in single precision the low corners at high sample rates lose the
// small differences between the coefficients that set the response.
using Makers = juce::dsp::IIR::ArrayCoefficients<double>;

bool isEffectivelyZero (double a0) noexcept
{
    // Absolute tolerance of the smallest normal float; a relative tolerance against zero adds nothing.
    return std::abs (a0) <= (double) std::numeric_limits<float>::min();
}
} // namespace

SectionCoefficients sectionFromCoefficients (const std::array<double, 6>& c) noexcept
{
    if (isEffectivelyZero (c[3]))
        return { 0.0, 0.0, 0.0, 0.0, 0.0, 5 };

    const auto inv = 1.0 / c[3];
    return { c[0] * inv, c[1] * inv, c[2] * inv, c[4] * inv, c[5] * inv, 5 };
}

SectionCoefficients sectionFromCoefficients (const std::array<double, 4>& c) noexcept
{
    if (isEffectivelyZero (c[2]))
        return { 0.0, 0.0, 0.0, 0.0, 0.0, 3 };

    const auto inv = 1.0 / c[2];
    return { c[0] * inv, c[1] * inv, c[3] * inv, 0.0, 0.0, 3 }; // b0, b1, a1 in the first three places
}

SectionCoefficients makeRestingAllPass (double fs) noexcept
{
    return sectionFromCoefficients (Makers::makeAllPass (fs, 1000.0, 1.0));
}

void designHpfSections (SectionCoefficients& a, SectionCoefficients& b, double fs, double corner,
                        bool allPassVariant) noexcept
{
    b = sectionFromCoefficients (Makers::makeHighPass (fs, corner, 1.0));
    a = allPassVariant ? makeRestingAllPass (fs)
                       : sectionFromCoefficients (Makers::makeFirstOrderHighPass (fs, corner));
}

void designLpfSections (SectionCoefficients& a, SectionCoefficients& b, double fs, double corner,
                        bool allPassVariant) noexcept
{
    if (allPassVariant)
    {
        a = makeRestingAllPass (fs);
        b = sectionFromCoefficients (Makers::makeLowPass (fs, corner, 0.70710677));
        return;
    }

    a = sectionFromCoefficients (Makers::makeFirstOrderLowPass (fs, corner));
    b = sectionFromCoefficients (Makers::makeLowPass (fs, corner, 1.0));
}
} // namespace klv2850
