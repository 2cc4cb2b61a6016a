#pragma once

namespace klv2850
{
/** What the neural models made of one channel: one engine's output, or (with blend set) that output moved
    toward a second one by a per-sample weight (the impedance morph, or the right channel's spread). */
struct NeuralWet
{
    const float* output = nullptr;
    const float* blend = nullptr;
    const double* weight = nullptr;
};

/** Adds the models' residual (the wet signal less the dry one the engines were handed) times the
    per-sample drive to a channel, in place. Audio thread. */
inline void addNeuralResidual (float* channel, const float* dry, const NeuralWet& wet, const double* drive,
                               int n) noexcept
{
    const float* a = wet.output;

    if (wet.blend == nullptr)
    {
        for (int t = 0; t < n; ++t)
            channel[t] = (float) (channel[t] + ((double) a[t] - dry[t]) * drive[t]);
        return;
    }

    const float* b = wet.blend;
    const double* w = wet.weight;

    for (int t = 0; t < n; ++t)
        channel[t] = (float) (channel[t] + (((double) b[t] - a[t]) * w[t] + a[t] - dry[t]) * drive[t]);
}

/** Moves a channel's engine output toward another's by a per-sample weight, in place, rounded to single
    precision (the morph then blends the result). Audio thread. */
inline void blendToward (float* output, const float* toward, const double* weight, int n) noexcept
{
    for (int t = 0; t < n; ++t)
        output[t] = (float) (output[t] + ((double) toward[t] - output[t]) * weight[t]);
}
} // namespace klv2850
