/*
 * Sets up the state-variable high-pass coefficients for a corner frequency and maps a 0 to 10
 * control value to that corner.
 */
#include "dsp/preamp/LecfFilter.h"

#include <algorithm>
#include <cmath>

namespace klv2850
{
void setLecfCoefficients (LecfFilter& f, double frequencyHz, double sampleRate) noexcept
{
    const double fc = frequencyHz < 1.0 ? 1.0 : std::min (frequencyHz, 0.45 * sampleRate);
    f.g = std::tan (3.141592653589793 * fc / sampleRate);
    f.a1 = 1.0 / (1.0 + f.g * (f.g + LecfFilter::k));
    f.a2 = f.g * f.a1;
    f.a3 = f.g * f.a2;
}

double lecfFrequencyForValue (double value) noexcept
{
    // The mapping is exponential: a value of 5 gives 20 × 25^0.5 = 100 Hz.
    return 20.0 * std::pow (25.0, std::clamp (value, 0.0, 10.0) / 10.0);
}
} // namespace klv2850
