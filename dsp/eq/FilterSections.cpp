#include "dsp/eq/FilterSections.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <limits>

namespace klv2850
{
namespace
{
using Makers = juce::dsp::IIR::ArrayCoefficients<float>;

bool isEffectivelyZero (float a0) noexcept
{
    // Absolute tolerance of the smallest normal float; a relative tolerance against zero adds nothing.
    return std::abs (a0) <= std::numeric_limits<float>::min();
}
} // namespace

SectionCoefficients sectionFromCoefficients (const std::array<float, 6>& c) noexcept
{
    if (isEffectivelyZero (c[3]))
        return { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5 };

    const auto inv = 1.0f / c[3];
    return { c[0] * inv, c[1] * inv, c[2] * inv, c[4] * inv, c[5] * inv, 5 };
}

SectionCoefficients sectionFromCoefficients (const std::array<float, 4>& c) noexcept
{
    if (isEffectivelyZero (c[2]))
        return { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3 };

    const auto inv = 1.0f / c[2];
    return { c[0] * inv, c[1] * inv, c[3] * inv, 0.0f, 0.0f, 3 }; // b0, b1, a1 in the first three places
}

SectionCoefficients makeRestingAllPass (double fs) noexcept
{
    return sectionFromCoefficients (Makers::makeAllPass (fs, 1000.0f, 1.0f));
}

void designHpfSections (SectionCoefficients& a, SectionCoefficients& b, double fs, double corner,
                        bool allPassVariant) noexcept
{
    b = sectionFromCoefficients (Makers::makeHighPass (fs, (float) corner, 1.0f));
    a = allPassVariant ? makeRestingAllPass (fs)
                       : sectionFromCoefficients (Makers::makeFirstOrderHighPass (fs, (float) corner));
}

void designLpfSections (SectionCoefficients& a, SectionCoefficients& b, double fs, double corner,
                        bool allPassVariant) noexcept
{
    if (allPassVariant)
    {
        a = makeRestingAllPass (fs);
        b = sectionFromCoefficients (Makers::makeLowPass (fs, (float) corner, 0.70710677f));
        return;
    }

    a = sectionFromCoefficients (Makers::makeFirstOrderLowPass (fs, (float) corner));
    b = sectionFromCoefficients (Makers::makeLowPass (fs, (float) corner, 1.0f));
}
} // namespace klv2850
