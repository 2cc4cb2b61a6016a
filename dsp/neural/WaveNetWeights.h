#pragma once

#include <array>
#include <string>

namespace klv2850
{
/** Everything a WaveNet model document holds, rearranged into the layouts the kernels read. The network
    shape is fixed: 8 channels, 10 dilated layers of kernel size 2. */
struct WaveNetWeights
{
    static constexpr int channels = 8;
    static constexpr int layers = 10;
    static constexpr int C = channels;
    static constexpr int L = layers;

    bool isFilm = false;
    float normFactor = 1.0f;
    float outputGain = 1.0f;

    std::array<float, C> inputWeight {}, inputBias {};

    // FiLM type. filmConvWeight[l] is the kernel's 16 x 8 matrix [input][output]: inputs 0..7 take the
    // step d back, inputs 8..15 the present step.
    std::array<std::array<float, 2 * C * C>, L> filmConvWeight {};
    std::array<std::array<float, C>, L> filmConvBias {};
    std::array<float, 2 * L * C> filmWeight {}, filmBias {}; // L x C scales (gamma) first, then L x C offsets (beta)
    std::array<float, C> outputWeight {};
    float outputBias = 0.0f;

    // Plain gated type; all matrices [input][output] for the matrix multiply.
    std::array<std::array<float, 2 * C * 2 * C>, L> convWeight {}; // 16 inputs (delayed, present) x 16 outputs
    std::array<std::array<float, 2 * C>, L> convBias {};
    std::array<std::array<float, C * C>, L> resWeight {};
    std::array<std::array<float, C>, L> resBias {};
    std::array<float, C * C> head1Weight {};
    std::array<float, C> head1Bias {}, head2Weight {};
    float head2Bias = 0.0f;
};

/** Reads a model document (JSON text) into weights. Returns false, leaving `weights` in an unspecified
    state, on invalid JSON, a missing or non-object "__metadata__", a missing tensor, a non-numeric entry,
    a wrong tensor length, or any value that is not finite as a float. Never throws. Message thread. */
bool readWaveNetDocument (const std::string& documentText, WaveNetWeights& weights);
} // namespace klv2850
