#pragma once

#include <algorithm>

namespace klv2850
{
/** One channel of the DC blocker y = x - x1 + R y1, computed in double precision. The chain stops it while the
    channel's equaliser high-pass runs; its effect (y - x) fades out before it stops and in again, from rest, when
    it starts, so that neither is heard as a kink. */
struct DcBlockerState
{
    double x1 = 0.0, y1 = 0.0;
    double share = 1.0;

    void clear() noexcept { x1 = y1 = 0.0; }

    /** From rest, heard in full or stopped: where it stands after a silent point. */
    void rest (bool running) noexcept
    {
        clear();
        share = running ? 1.0 : 0.0;
    }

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

    /** Runs the blocker while its share moves by step per sample toward 1 (running) or 0; once it reaches 0 the
        blocker stops from rest. */
    void processFading (float* samples, int numSamples, double r, bool running, double step) noexcept
    {
        const double target = running ? 1.0 : 0.0;
        double g = share;

        for (int i = 0; i < numSamples; ++i)
        {
            const double x = samples[i];
            const double y = x - x1 + r * y1;
            x1 = x;
            y1 = y;
            samples[i] = (float) (x + (y - x) * g);
            g = running ? std::min (target, g + step) : std::max (target, g - step);
        }

        share = g;
        if (share == 0.0)
            clear();
    }

    /** Two channels at once, each exactly as process would do it: their recursions run side by side, so
        one's latency hides the other's. */
    static void processPair (DcBlockerState& first, DcBlockerState& second, float* samples0, float* samples1,
                             int numSamples, double r) noexcept
    {
        double px = first.x1, py = first.y1, qx = second.x1, qy = second.y1;

        for (int i = 0; i < numSamples; ++i)
        {
            const double x = samples0[i], u = samples1[i];
            const double y = x - px + r * py;
            const double v = u - qx + r * qy;
            px = x;
            py = y;
            qx = u;
            qy = v;
            samples0[i] = (float) y;
            samples1[i] = (float) v;
        }

        first.x1 = px;
        first.y1 = py;
        second.x1 = qx;
        second.y1 = qy;
    }
};
} // namespace klv2850
