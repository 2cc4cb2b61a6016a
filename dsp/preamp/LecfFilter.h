#pragma once

namespace klv2850
{
/** One channel of the low-end cut: a trapezoidal state-variable high-pass with Butterworth damping. */
struct LecfFilter
{
    static constexpr double k = 1.4142135623730951; // sqrt (2)

    double g = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1eq = 0.0, ic2eq = 0.0;

    void clearState() noexcept { ic1eq = ic2eq = 0.0; }

    /** One high-pass step. */
    double process (double x) noexcept
    {
        const double d = x - ic2eq;
        const double bp = a1 * ic1eq + a2 * d;
        const double lp = ic2eq + a2 * ic1eq + a3 * d;
        ic1eq = 2.0 * bp - ic1eq;
        ic2eq = 2.0 * lp - ic2eq;
        return x - k * bp - lp;
    }
};

/** Sets the corner (below 1 Hz counts as 1 Hz, at most 0.45 x rate); the state is left alone. */
void setLecfCoefficients (LecfFilter& filter, double frequencyHz, double sampleRate) noexcept;

/** The corner of a "lecfFreq" value: 20 Hz at 0, 100 Hz at 5, 500 Hz at 10. */
double lecfFrequencyForValue (double value) noexcept;
} // namespace klv2850
