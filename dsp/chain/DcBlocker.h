#pragma once

namespace klv2850
{
/** One channel of the DC blocker y = x - x1 + R y1, computed in double precision. */
struct DcBlockerState
{
    double x1 = 0.0, y1 = 0.0;

    void clear() noexcept { x1 = y1 = 0.0; }

    void process (float* samples, int numSamples, double r) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = samples[i];
            const double y = x - x1 + r * y1;
            x1 = x;
            y1 = y;
            samples[i] = (float) y;
        }
    }
};
} // namespace klv2850
