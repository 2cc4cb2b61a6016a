#pragma once

#include "dsp/neural/NeuralKernels.h"
#include "dsp/neural/WaveNetEngine.h"
#include "dsp/neural/WaveNetWeights.h"

#include <array>
#include <cstdint>
#include <vector>

namespace klv2850
{
/** The WaveNet engine on the CPU: 8 channels, 10 dilated layers of kernel size 2 (base dilations
    2, 4, ..., 1024), evaluated sample-exact in forward passes of up to chunkSize samples. Model type
    "WaveNetFiLM" modulates every layer by the input's smoothed level once per forward pass; plain
    "WaveNet" uses gated activations, a residual projection and a two-layer output head.

    Each layer keeps a ring of its past inputs sized for the largest dilation scale, so changing the
    scale never allocates; only the part the current dilation needs is cycled through, which keeps the
    working set small at low scales.

    A reset (and prepare) puts every layer history into the settled silent state: the values each layer
    input holds once the engine has heard nothing but silence for longer than its receptive field. An
    engine that starts from there is as quiet on silence as one that has run all along, where cleared
    histories would ring for a receptive field. The network's constant output in that state is taken
    off every output, so silence in is exactly silence out. */
class WaveNetCPU final : public WaveNetEngine
{
public:
    static constexpr int kChannels = WaveNetWeights::channels;
    static constexpr int kLayers = WaveNetWeights::layers;
    static constexpr int kMaxDilationScale = 8;
    static constexpr int kMinChunkSize = 64;

    WaveNetCPU();

    bool loadModel (const std::string& documentText) override;
    void prepare (double sampleRate, int maximumBlock) override;
    void reset() override;
    void setSampleRate (double sampleRate) override;
    void setDilationScale (int scale) override;
    void processMono (const float* in, float* out, int numSamples) override;
    void processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                        int numSamples) override;

    bool isLoaded() const noexcept { return loaded; }
    int getChunkSize() const noexcept { return chunkSize; }
    int getDilationScale() const noexcept { return dilationScale; }
    int getReceptiveField() const noexcept { return receptiveField; }
    const std::array<int, kLayers>& getDilations() const noexcept { return dilations; }

    /** Runs the kernels of one particular build instead of the processor's best, for comparisons and
        measurements, and resets. Refused (false) when this processor cannot execute that build. Not while processing. */
    bool setKernelBuild (KernelBuild build) noexcept;
    KernelBuild getKernelBuild() const noexcept { return kernelBuild; }

private:
    static constexpr int C = kChannels;
    static constexpr int L = kLayers;

    struct ChannelState
    {
        std::array<std::vector<float>, L> histories; // ring of base dilation x 8 steps, C values per step
        std::uint32_t position = 0;                  // steps written since the last reset
        float envelope = -1.0f; // mean-square input level; negative: not measured since the last reset
    };

    void forwardPass (ChannelState& state, const float* in, float* out, int n) noexcept;
    float updateConditioning (ChannelState& state, const float* in, int n) const noexcept;
    void buildRows (const ChannelState& state, int layer, const float* layerInput, int n) noexcept;
    void pushHistory (ChannelState& state, int layer, const float* layerInput, int n) const noexcept;
    void runFilmLayer (int layer, float conditioning, const float* layerRows, const float* layerInput,
                       float* layerOutput, int n) const noexcept;
    void runPlainLayer (int layer, const float* layerRows, const float* layerInput, float* layerOutput, int n,
                        float* gateScratch, float* activationScratch) const noexcept;
    float filmNetworkOutput (const float* hStep) const noexcept;
    void writeFilmOutput (const float* h, const float* in, float* out, int n) const noexcept;
    void runPlainHead (const float* h, int n, float* rectified, float* hidden) const noexcept;
    float plainNetworkOutput (const float* hiddenStep) const noexcept;
    void writePlainOutput (const float* h, const float* in, float* out, int n) noexcept;

    static int historyCapacity (int layer) noexcept;
    void setDilations (int scale) noexcept;
    void computeSettledState() noexcept;
    void fillHistoriesWithSettledState (ChannelState& state) noexcept;

    int receptiveField = 0;
    int chunkSize = 0;
    std::array<int, L> baseDilations {};
    std::array<int, L> dilations {};
    std::array<int, L> historyLengths {};
    std::array<std::uint32_t, L> ringMasks {}; // the power of two at or above each dilation, less one
    int dilationScale = 1;

    WaveNetWeights weights;
    float envelopeCoeff = 0.0f;
    float invNorm = 1.0f;

    std::array<ChannelState, 2> channelStates;
    std::array<std::array<float, C>, L> settledLayerInputs {}; // each layer's input on long silence
    float silentNetworkOutput = 0.0f;                          // the network's output there
    std::vector<float> rows;                                   // chunk x 16: delayed then present layer input
    std::vector<float> layerA, layerB;                         // chunk x 8 activations, ping-pong between layers
    std::vector<float> gateInput;  // chunk x 16 (plain type: dilated convolution output; head scratch)
    std::vector<float> gateOutput; // chunk x 8 (plain type: gated activation; head scratch)

    bool loaded = false;
    KernelBuild kernelBuild = KernelBuild::reference;
    FilmLayerStepFunction filmStep = kernels::filmLayerStepReference;
    SgemmFunction sgemm = kernels::sgemmReference;
};
} // namespace klv2850
