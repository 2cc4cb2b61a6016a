#pragma once

#include "dsp/eq/Voicing.h"

namespace klv2850
{
/** Kind of a fitted section. */
enum SectionKind
{
    kPeakSection = 0,
    kHighShelfSection = 1,
    kLowShelfSection = 2
};

/** The four equaliser bands, in run order. */
enum class EqBandId
{
    lf = 0,
    lmf = 1,
    hmf = 2,
    hf = 3
};

/** At most this many sections in one band's fitted list. */
constexpr int kMaxFittedSections = 9;

/** One section of a band's fitted list: kind (SectionKind), frequency in Hz, Q (the slope Q for shelves),
    gain in dB. */
struct FittedSection
{
    int kind = kPeakSection;
    float frequency = 1000.0f;
    float q = 0.7071f;
    float gainDb = 0.0f;
};

/** Section coefficients (a0 = 1), five values and their count. A first-order section has count 3 and holds
    b0, b1, a1 in the first three places (so its a1 sits in the b2 field) and zeros after. Kept in double
    precision: at high sample rates the poles of low sections sit so close to z = 1 that single precision
    loses the small differences (1 + a1 + a2) that set their response. */
struct SectionCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    int count = 5;

    static SectionCoefficients identity() noexcept { return {}; }
    bool isFirstOrder() const noexcept { return count == 3; }
    /** Either order's coefficients leave every sample as it is. */
    bool isIdentity() const noexcept { return b0 == 1.0 && b1 == 0.0 && b2 == 0.0 && a1 == 0.0 && a2 == 0.0; }

    /** The feedback coefficient of a first-order section (stored in the third place). */
    double firstOrderA1() const noexcept { return b2; }

    bool operator== (const SectionCoefficients& other) const noexcept
    {
        return b0 == other.b0 && b1 == other.b1 && b2 == other.b2 && a1 == other.a1 && a2 == other.a2
               && count == other.count;
    }
    bool operator!= (const SectionCoefficients& other) const noexcept { return ! (*this == other); }
};

/** Double-precision coefficients of a band's correction section (a0 = 1). */
struct CorrectionCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    static CorrectionCoefficients identity() noexcept { return {}; }
    bool isPassThrough() const noexcept { return b0 == 1.0 && b1 == 0.0 && a1 == 0.0; }

    bool operator== (const CorrectionCoefficients& other) const noexcept
    {
        return b0 == other.b0 && b1 == other.b1 && b2 == other.b2 && a1 == other.a1 && a2 == other.a2;
    }
    bool operator!= (const CorrectionCoefficients& other) const noexcept { return ! (*this == other); }
};

/** Fixed-capacity list of fitted sections. */
struct FittedSectionList
{
    FittedSection sections[kMaxFittedSections];
    int count = 0;
};
} // namespace klv2850
