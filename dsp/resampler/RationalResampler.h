#pragma once

#include <vector>

namespace klv2850
{
/** Converts a stream by the ratio L/M. This interim version interpolates linearly. */
class RationalResampler
{
public:
    void prepare (int L, int M, int tapsPerPhase, double attenuationDb, int channels, int maxInputSamples,
                  int initialPhase, int queuePrefill);
    void reset();

    /** Converts n samples of every channel straight into the outputs; returns the number produced. */
    int processUp (const float* const* inputs, int n, float* const* outputs) noexcept;

    /** Converts n samples into the queue and moves exactly count samples out when it holds enough. */
    bool processDown (const float* const* inputs, int n, float* const* outputs, int count) noexcept;

private:
    int convert (int channel, const float* input, int n, float* output, int capacity) noexcept;

    int l = 1, m = 1, numChannels = 1, initialPhase = 0, queuePrefill = 0, queueLength = 1;
    int phase[2] {}, queueFill = 0;
    float previous[2] {};
    std::vector<float> queue[2], scratch[2];
};
} // namespace klv2850
