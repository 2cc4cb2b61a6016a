#pragma once

namespace klv2850
{
/** Delays two channels by a fraction of a sample with a first-order allpass (Thiran): flat magnitude, and the
    set delay at low frequencies. Off (passing samples through untouched) at a delay of 0. */
class FractionalDelay
{
public:
    /** 0 (off) or 0.5 to 1.5 samples; clears the state. Audio thread or prepare. */
    void setDelay (double samples) noexcept
    {
        active = samples > 0.0;
        coefficient = active ? (float) ((1.0 - samples) / (1.0 + samples)) : 0.0f;
        reset();
    }

    void reset() noexcept { x1[0] = x1[1] = y1[0] = y1[1] = 0.0f; }

    /** Filters in place; second may be null for a mono block. Audio thread. */
    void process (float* first, float* second, int numSamples) noexcept
    {
        if (! active)
            return;

        processChannel (first, numSamples, x1[0], y1[0]);
        if (second != nullptr)
            processChannel (second, numSamples, x1[1], y1[1]);
    }

private:
    /** y[n] = a x[n] + x[n-1] - a y[n-1], two samples per step: the second output is computed from y[n-1] as
        well, which halves the recursion the loop waits on. */
    void processChannel (float* samples, int numSamples, float& xPrevious, float& yPrevious) const noexcept
    {
        const float a = coefficient, aa = coefficient * coefficient;
        float xp = xPrevious, yp = yPrevious;
        int i = 0;

        for (; i + 1 < numSamples; i += 2)
        {
            const float x0 = samples[i], x1n = samples[i + 1];
            const float b0 = a * x0 + xp;
            const float b1 = a * x1n + x0;
            const float y0 = b0 - a * yp;
            const float y1n = (b1 - a * b0) + aa * yp;
            samples[i] = y0;
            samples[i + 1] = y1n;
            xp = x1n;
            yp = y1n;
        }

        if (i < numSamples)
        {
            const float x0 = samples[i];
            yp = a * x0 + xp - a * yp;
            xp = x0;
            samples[i] = yp;
        }

        xPrevious = xp;
        yPrevious = yp;
    }

    bool active = false;
    float coefficient = 0.0f;
    float x1[2] {}, y1[2] {};
};
} // namespace klv2850
