#pragma once

#include "dsp/neural/FilmStreams.h"
#include "dsp/neural/HistoryArena.h"
#include "dsp/neural/LayerStreams.h"
#include "dsp/neural/NeuralKernels.h"
#include "dsp/neural/WaveNetEngine.h"
#include "dsp/neural/WaveNetWeights.h"
#include "dsp/neural/WaveNetWorkspace.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace klv2850
{
/** The WaveNet engine on the CPU: 8 channels, 10 dilated layers of kernel size 2 (base dilations
    2, 4, ..., 1024), evaluated sample-exact in forward passes of up to chunkSize samples. Model type
    "WaveNetFiLM" modulates every layer by the input's smoothed level once per forward pass; plain
    "WaveNet" uses gated activations, a residual projection and a two-layer output head.

    Two layouts compute the same thing. The row layout builds, per layer, the 16-value rows of
    filmLayerStep (or sgemmKernel) from a ring of the layer's past inputs; each ring is sized for the
    largest dilation scale the engine was prepared for, so changing the scale never allocates, and only
    the part the current dilation needs is cycled through. The channel-stream layout (LayerStreams, FilmStreams.h) keeps each
    layer input channel by channel over time and runs the whole network along time in runs of up to
    kStreamRun steps; the wide builds use it for FiLM models, with results identical to theirs in the
    row layout. The baseline and reference builds and the plain type use the row layout.

    The weights are read-only once loaded and may be shared with other engines (loadWeights); the
    histories are the engine's own, sized for the capacity it was prepared for; the work buffers of a
    forward pass live in a WaveNetWorkspace, which engines that take turns may share.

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
    /** Steps the channel-stream layout takes through all layers at a time (its cache-sized tile). */
    static constexpr int kStreamRun = 256;
    /** The shortest run the rings make room for (two AVX-512 vectors). */
    static constexpr int kMinStreamRun = 32;
    /** Steps per row of the channel-stream layout's last-layer output (one run and what the kernels read past it). */
    static constexpr int kFinalActivationStride = kStreamRun + kFilmStreamOverrun + 16;

    WaveNetCPU();

    bool loadModel (const std::string& documentText) override;
    /** Takes over weights already read from a document (readWaveNetDocument), shared read-only with whoever
        else holds them. False, keeping what the engine had, for null. Message thread. */
    bool loadWeights (std::shared_ptr<const WaveNetWeights> model);
    void prepare (double sampleRate, int maximumBlock) override;
    void prepareFor (double sampleRate, const WaveNetCapacity& capacity) override;
    std::size_t historyFloatsFor (const WaveNetCapacity& capacity) const override;
    void reset() override;
    void setSampleRate (double sampleRate) override;
    void setDilationScale (int scale) override;
    void processMono (const float* in, float* out, int numSamples) override;
    void processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                        int numSamples) override;

    bool isLoaded() const noexcept { return loaded; }
    int getChunkSize() const noexcept { return chunkSize; }
    int getDilationScale() const noexcept { return dilationScale; }
    /** The largest dilation scale the histories hold (8 until prepared for less). */
    int getMaxDilationScale() const noexcept { return maxDilationScale; }
    /** The channels processing may use: 2, or 1 when prepared for processMono alone. */
    int getPreparedChannels() const noexcept { return preparedChannels; }
    /** The weights in use (all zero until a model is loaded). */
    const WaveNetWeights& weights() const noexcept { return *weightsInUse; }
    int getReceptiveField() const noexcept { return receptiveField; }
    const std::array<int, kLayers>& getDilations() const noexcept { return dilations; }

    /** Runs the kernels of one particular build instead of the processor's best, for comparisons and
        measurements, and resets. Refused (false) when this processor cannot execute that build. Message
        thread, not while processing (may allocate). */
    bool setKernelBuild (KernelBuild build);
    KernelBuild getKernelBuild() const noexcept { return kernelBuild; }

    /** Lets FiLM models run in the channel-stream layout where the build has it (the default) or keeps
        them in the row layout; the output is the same. Resets. For comparisons and measurements: message
        thread, not while processing (may allocate). */
    void setChannelStreams (bool allowed);
    /** True when the loaded model runs in the channel-stream layout. */
    bool usesChannelStreams() const noexcept { return weights().isFilm && streamsAllowed && streamRun != nullptr; }

    /** One engine's share of processTogether: its processMono (1 channel) or processStereo (2) call. */
    struct GroupCall
    {
        WaveNetCPU* engine = nullptr;
        int channels = 1;
        const float* in[2] {};
        float* out[2] {};
    };
    static constexpr int kMaxGroupCalls = 4;

    /** Makes the calls over the same numSamples, with exactly the output each would give alone, but with
        the level detectors of all of them stepping side by side in each forward pass (each is a chain of
        dependent steps). Each engine appears at most once, and no call's output may be another call's input;
        the engines may share a workspace (their passes run one after another). Audio thread; no allocation. */
    static void processTogether (const GroupCall* calls, int count, int numSamples) noexcept;

private:
    static constexpr int C = kChannels;
    static constexpr int L = kLayers;

    struct ChannelState
    {
        std::array<std::vector<float>, L> histories; // row layout: ring of rowHistoryCapacity steps, C values each
        std::uint32_t position = 0;                  // row layout: steps written since the last reset
        LayerStreams streams;                        // channel-stream layout
        float envelope = -1.0f; // mean-square input level; negative: not measured since the last reset
    };

    // Lifecycle and conditioning (WaveNetCPU.cpp)
    void setDilations (int scale) noexcept;
    void sizeWorkBuffers();
    void computeSettledState() noexcept;
    void fillHistoriesWithSettledState (ChannelState& state) noexcept;
    float updateConditioning (ChannelState& state, const float* in, int n) const noexcept;
    void updateConditioningPair (const float* inLeft, const float* inRight, int n, float& left, float& right) noexcept;
    float finishConditioning (ChannelState& state, float envelope) const noexcept;
    static void updateConditioningTogether (const GroupCall* calls, int count, int offset, int n,
                                            float (&conditioning)[kMaxGroupCalls][2]) noexcept;
    void filmModulation (int layer, float conditioning, float* gamma, float* beta) const noexcept;
    /** Points streamSetup at the weights, dilations and silent output in use; called whenever one changes. */
    void refreshStreamSetup() noexcept;

    // Forward passes (WaveNetPasses.cpp)
    void forwardPass (ChannelState& state, float conditioning, const float* in, float* out, int n) noexcept;
    void forwardPassRows (ChannelState& state, float conditioning, const float* in, float* out, int n) noexcept;
    void forwardPassStreams (ChannelState& state, float conditioning, const float* in, float* out, int n) noexcept;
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

    /** Steps the row layout's power-of-two history ring of layer `layer` holds at the prepared capacity
        (the channel-stream layout's exact delays come from largestStreamDelays). */
    int rowHistoryCapacity (int layer) const noexcept;
    /** The channel-stream layout's largest delay per layer at the prepared (or a given) largest scale. */
    std::array<int, L> largestStreamDelays() const noexcept;
    static std::array<int, L> largestStreamDelays (int largestScale) noexcept;
    /** The channel-stream layout's longest run for calls of up to maximumBlock samples (a forward pass takes at
        most a chunk). */
    static int longestStreamRun (int maximumBlock) noexcept;
    /** The longest run the rings make room for at the next reset: what the calls at the present dilation
        scale bring (at most longestStreamRun (chunkSize)). */
    int longestStreamRunNow() const noexcept;

    int receptiveField = 0;
    int chunkSize = 0;
    std::array<int, L> baseDilations {};
    std::array<int, L> dilations {};
    std::array<int, L> historyLengths {};
    std::array<std::uint32_t, L> ringMasks {}; // the power of two at or above each dilation, less one
    int dilationScale = 1;
    int maxDilationScale = kMaxDilationScale;
    int preparedChannels = 2;

    std::shared_ptr<const WaveNetWeights> weightsHeld; // null until a model is loaded
    const WaveNetWeights* weightsInUse = nullptr;      // weightsHeld, or all-zero weights
    float envelopeCoeff = 0.0f;
    float invNorm = 1.0f;

    // The channel-stream layout's run description, its weights, delays and constants filled whenever the
    // weights, dilations or silent output change, so that a forward pass only adds its steps, rings and
    // conditioning value.
    FilmStreamRun streamSetup;
    std::array<float, 2 * kFilmLayers * kFilmChannels> streamModulation {}; // the stream kernels' scratch

    std::array<ChannelState, 2> channelStates;
    std::array<std::array<float, C>, L> settledLayerInputs {}; // each layer's input on long silence
    float silentNetworkOutput = 0.0f;                          // the network's output there

    std::shared_ptr<WaveNetWorkspace> workspace; // from prepare: one of the engine's own, or shared

    // Channel-stream histories in a block shared by the instance's engines (from prepareFor), one slice per
    // prepared channel; null slices: the histories hold memory of their own.
    std::shared_ptr<HistoryArena> historyArena;
    std::array<float*, 2> historySlices {};
    std::size_t historySliceFloats = 0;

    bool loaded = false;
    bool streamsAllowed = true;
    KernelBuild kernelBuild = KernelBuild::reference;
    FilmLayerStepFunction filmStep = kernels::filmLayerStepReference;
    SgemmFunction sgemm = kernels::sgemmReference;
    FilmStreamRunFunction streamRun = nullptr;
};
} // namespace klv2850
