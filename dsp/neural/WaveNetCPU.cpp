// The engine's lifecycle, its level detector and its settled silent state. The forward passes are in
// WaveNetPasses.cpp.
#include "dsp/neural/WaveNetCPU.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace klv2850
{
namespace
{
constexpr double kEnvelopeTimeConstantSeconds = 128.0 / 1500.0;
constexpr float kEnvelopeFloor = 1.0e-30f; // below this the level detector reads silence (no denormals)
constexpr float kNormFactorFloor = 1.0e-12f;

void copyStep (float* destination, const float* source) noexcept
{
    std::memcpy (destination, source, sizeof (float) * WaveNetWeights::channels);
}

/** What an engine computes with before a model is loaded. */
const WaveNetWeights& unloadedWeights() noexcept
{
    static const WaveNetWeights zero {};
    return zero;
}

int nextPowerOfTwo (int value) noexcept
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}
} // namespace

std::unique_ptr<WaveNetEngine> createWaveNetEngine() { return std::make_unique<WaveNetCPU>(); }

WaveNetCPU::WaveNetCPU()
    : weightsInUse (&unloadedWeights())
{
    for (int l = 0; l < L; ++l)
        baseDilations[static_cast<std::size_t> (l)] = 2 << l;
    setDilations (1);
    setKernelBuild (selectKernelBuild (detectCpuFeatures()));
}

void WaveNetCPU::setDilations (int scale) noexcept
{
    dilationScale = scale;
    receptiveField = 1;
    for (std::size_t l = 0; l < dilations.size(); ++l)
    {
        dilations[l] = baseDilations[l] * scale;
        historyLengths[l] = dilations[l];
        receptiveField += dilations[l];

        std::uint32_t ring = 1;
        while (ring < static_cast<std::uint32_t> (dilations[l]))
            ring <<= 1;
        ringMasks[l] = ring - 1;
    }

    refreshStreamSetup();
}

void WaveNetCPU::refreshStreamSetup() noexcept
{
    auto& run = streamSetup;
    run.invNorm = invNorm;
    run.normFactor = weights().normFactor;
    run.outputGain = weights().outputGain;
    run.outputBias = weights().outputBias;
    run.silentOutput = silentNetworkOutput;
    run.inputWeight = weights().inputWeight.data();
    run.inputBias = weights().inputBias.data();
    run.outputWeight = weights().outputWeight.data();
    run.filmWeight = weights().filmWeight.data();
    run.filmBias = weights().filmBias.data();

    for (int l = 0; l < L; ++l)
    {
        const auto lu = static_cast<std::size_t> (l);
        run.convWeight[l] = weights().filmConvWeight[lu].data();
        run.convBias[l] = weights().filmConvBias[lu].data();
        run.delays[l] = dilations[lu];
    }
}

bool WaveNetCPU::setKernelBuild (KernelBuild build)
{
    if (! canRunKernelBuild (build, detectCpuFeatures()))
        return false;
    kernelBuild = build;
    filmStep = getFilmLayerStep (build);
    sgemm = getSgemmKernel (build);
    streamRun = getFilmStreamRun (build);
    sizeWorkBuffers();
    // The builds round differently, so each settles on its own values; start from this build's.
    computeSettledState();
    reset();
    return true;
}

void WaveNetCPU::setChannelStreams (bool allowed)
{
    streamsAllowed = allowed;
    sizeWorkBuffers();
    reset();
}

int WaveNetCPU::rowHistoryCapacity (int layer) const noexcept
{
    return (2 << layer) * nextPowerOfTwo (maxDilationScale);
}

std::array<int, WaveNetCPU::L> WaveNetCPU::largestStreamDelays (int largestScale) noexcept
{
    std::array<int, L> delays {};
    for (std::size_t l = 0; l < delays.size(); ++l)
        delays[l] = (2 << l) * std::clamp (largestScale, 1, kMaxDilationScale);
    return delays;
}

int WaveNetCPU::longestStreamRun (int maximumBlock) noexcept
{
    return std::min (kStreamRun, std::max (kMinChunkSize, maximumBlock));
}

int WaveNetCPU::longestStreamRunNow() const noexcept
{
    // The chain's calls grow with its oversampling factor, which the dilation scale follows: at the largest
    // scale they take whole chunks, at a quarter of it a quarter. Runs never exceed what the rings take, so a
    // longer call only makes more runs.
    const int runs = (int) ((long long) chunkSize * dilationScale / std::max (maxDilationScale, 1));
    return std::clamp (runs, kMinStreamRun, longestStreamRun (chunkSize));
}

std::array<int, WaveNetCPU::L> WaveNetCPU::largestStreamDelays() const noexcept
{
    return largestStreamDelays (maxDilationScale);
}

std::size_t WaveNetCPU::historyFloatsFor (const WaveNetCapacity& capacity) const
{
    if (! usesChannelStreams())
        return 0;
    const auto slice = HistoryArena::sliceFloats (LayerStreams::floatsFor (
        largestStreamDelays (capacity.maxDilationScale), longestStreamRun (capacity.maximumBlock)));
    return static_cast<std::size_t> (std::clamp (capacity.channels, 1, 2)) * slice;
}

bool WaveNetCPU::loadModel (const std::string& documentText)
{
    // Read into a scratch copy so that a refused document leaves the current model untouched.
    auto candidate = std::make_shared<WaveNetWeights>();
    if (! readWaveNetDocument (documentText, *candidate))
        return false;

    return loadWeights (std::move (candidate));
}

bool WaveNetCPU::loadWeights (std::shared_ptr<const WaveNetWeights> model)
{
    if (model == nullptr)
        return false;

    weightsHeld = std::move (model);
    weightsInUse = weightsHeld.get();
    invNorm = weights().normFactor > kNormFactorFloor ? 1.0f / weights().normFactor : 1.0f;
    loaded = true;
    sizeWorkBuffers(); // the model type decides the layout
    computeSettledState();
    reset();
    return true;
}

void WaveNetCPU::prepare (double sampleRate, int maximumBlock)
{
    WaveNetCapacity capacity;
    capacity.maximumBlock = maximumBlock;
    prepareFor (sampleRate, capacity);
}

void WaveNetCPU::prepareFor (double sampleRate, const WaveNetCapacity& capacity)
{
    chunkSize = std::max (kMinChunkSize, capacity.maximumBlock);
    maxDilationScale = std::clamp (capacity.maxDilationScale, 1, kMaxDilationScale);
    preparedChannels = std::clamp (capacity.channels, 1, 2);
    workspace = capacity.workspace != nullptr ? capacity.workspace : std::make_shared<WaveNetWorkspace>();

    // Slices of the shared block for the histories this capacity needs, when it has room for them.
    std::array<float*, 2> slices {};
    std::size_t sliceFloats = 0;
    if (capacity.histories != nullptr && usesChannelStreams())
    {
        sliceFloats = LayerStreams::floatsFor (largestStreamDelays(), longestStreamRun (chunkSize));
        for (int channel = 0; channel < preparedChannels; ++channel)
            slices[static_cast<std::size_t> (channel)] = capacity.histories->take (sliceFloats);
    }
    historySlices = slices;
    historySliceFloats = sliceFloats;
    historyArena = capacity.histories;

    if (dilationScale > maxDilationScale)
        setDilations (maxDilationScale);

    sizeWorkBuffers();
    reset();
    setSampleRate (sampleRate);
}

void WaveNetCPU::sizeWorkBuffers()
{
    // Until prepare there is nothing to size; afterwards only the layout in use, and only the channels
    // prepared for, hold history.
    if (chunkSize == 0)
        return;

    const bool streams = usesChannelStreams();
    const auto largestDilations = largestStreamDelays();
    const int longestRun = longestStreamRun (chunkSize);
    const bool slicesFit = historySliceFloats >= LayerStreams::floatsFor (largestDilations, longestRun);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto& state = channelStates[static_cast<std::size_t> (channel)];
        const bool used = channel < preparedChannels;

        if (used && streams)
            state.streams.prepare (largestDilations, longestRun,
                                   slicesFit ? historySlices[static_cast<std::size_t> (channel)] : nullptr);
        else
            state.streams.release();

        for (int l = 0; l < L; ++l)
        {
            auto& ring = state.histories[static_cast<std::size_t> (l)];
            if (used && ! streams)
                ring.assign (static_cast<std::size_t> (rowHistoryCapacity (l) * C), 0.0f);
            else
                ring = {};
        }
    }

    if (streams)
        workspace->reserveStreams (static_cast<std::size_t> (C * kFinalActivationStride));
    else
        workspace->reserveRows (static_cast<std::size_t> (chunkSize));
}

void WaveNetCPU::reset()
{
    for (auto& state : channelStates)
    {
        fillHistoriesWithSettledState (state);
        state.position = 0;
        state.envelope = -1.0f;
    }
}

void WaveNetCPU::fillHistoriesWithSettledState (ChannelState& state) noexcept
{
    if (state.streams.isPrepared())
    {
        std::array<int, L> layerDelays {};
        std::copy (historyLengths.begin(), historyLengths.end(), layerDelays.begin());
        state.streams.reset (layerDelays, settledLayerInputs, longestStreamRunNow());
    }

    // Writing restarts at slot 0, so only the `dilation` slots just below the end of the ring in use can
    // be read before they are written again; those take the settled values.
    for (std::size_t l = 0; l < static_cast<std::size_t> (L); ++l)
    {
        auto& ring = state.histories[l];
        if (ring.empty())
            continue;
        float* end = ring.data() + (ringMasks[l] + 1) * C;
        for (float* step = end - historyLengths[l] * C; step < end; step += C)
            copyStep (step, settledLayerInputs[l].data());
    }
}

void WaveNetCPU::computeSettledState() noexcept
{
    // On silence the input projection is constant, so once a layer's history has filled, its delayed and
    // present inputs are the same vector and so is its output: one step per layer, with a silent
    // conditioning value, through this build's own kernels gives exactly what a long silence leaves,
    // down to the network's constant output, which every output then has taken off.
    float h[C], next[C], row[2 * C], gate[2 * C], activation[C];
    const float silence = 0.0f * invNorm;
    for (int c = 0; c < C; ++c)
        h[c] = weights().inputWeight[static_cast<std::size_t> (c)] * silence
               + weights().inputBias[static_cast<std::size_t> (c)];

    for (int l = 0; l < L; ++l)
    {
        copyStep (settledLayerInputs[static_cast<std::size_t> (l)].data(), h);
        copyStep (row, h);
        copyStep (row + C, h);
        if (weights().isFilm)
            runFilmLayer (l, 0.0f, row, h, next, 1);
        else
            runPlainLayer (l, row, h, next, 1, gate, activation);
        copyStep (h, next);
    }

    if (weights().isFilm)
    {
        silentNetworkOutput = filmNetworkOutput (h);
    }
    else
    {
        float rectified[C], hidden[C];
        runPlainHead (h, 1, rectified, hidden);
        silentNetworkOutput = plainNetworkOutput (hidden);
    }

    refreshStreamSetup(); // new weights or a new build come through here
}

void WaveNetCPU::setSampleRate (double sampleRate)
{
    envelopeCoeff = static_cast<float> (std::exp (-1.0 / (std::max (sampleRate, 1.0) * kEnvelopeTimeConstantSeconds)));
}

void WaveNetCPU::setDilationScale (int scale)
{
    const int s = std::clamp (scale, 1, maxDilationScale);
    if (s == dilationScale)
        return;

    setDilations (s);
    reset();
}

void WaveNetCPU::processMono (const float* in, float* out, int numSamples)
{
    if (! loaded || chunkSize == 0)
        return;

    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, chunkSize);
        const float conditioning = weights().isFilm ? updateConditioning (channelStates[0], in + done, n) : 0.0f;
        forwardPass (channelStates[0], conditioning, in + done, out + done, n);
        done += n;
    }
}

void WaveNetCPU::processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                int numSamples)
{
    if (! loaded || chunkSize == 0 || preparedChannels < 2)
        return;

    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, chunkSize);
        float left = 0.0f, right = 0.0f;
        if (weights().isFilm)
            updateConditioningPair (inLeft + done, inRight + done, n, left, right);
        forwardPass (channelStates[0], left, inLeft + done, outLeft + done, n);
        forwardPass (channelStates[1], right, inRight + done, outRight + done, n);
        done += n;
    }
}

void WaveNetCPU::processTogether (const GroupCall* calls, int count, int numSamples) noexcept
{
    bool together = count > 0 && count <= kMaxGroupCalls;
    for (int i = 0; i < count && together; ++i)
        together = calls[i].engine->loaded && calls[i].engine->chunkSize > 0
                   && calls[i].engine->chunkSize == calls[0].engine->chunkSize
                   && calls[i].channels <= calls[i].engine->preparedChannels;

    if (! together)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto& call = calls[i];
            if (call.channels == 2)
                call.engine->processStereo (call.in[0], call.in[1], call.out[0], call.out[1], numSamples);
            else
                call.engine->processMono (call.in[0], call.out[0], numSamples);
        }
        return;
    }

    const int chunk = calls[0].engine->chunkSize;
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, chunk);
        float conditioning[kMaxGroupCalls][2] {};
        updateConditioningTogether (calls, count, done, n, conditioning);

        for (int i = 0; i < count; ++i)
            for (int c = 0; c < calls[i].channels; ++c)
            {
                auto& engine = *calls[i].engine;
                engine.forwardPass (engine.channelStates[(std::size_t) c], conditioning[i][c], calls[i].in[c] + done,
                                    calls[i].out[c] + done, n);
            }
        done += n;
    }
}

namespace
{
/** Steps `Streams` level detectors side by side, each exactly as updateConditioning steps one. */
template <int Streams>
void stepDetectors (const float* const* in, const float* fresh, const float* coeff, float* envelope, int n) noexcept
{
    float e[Streams];
    for (int s = 0; s < Streams; ++s)
        e[s] = envelope[s];
    for (int t = 0; t < n; ++t)
        for (int s = 0; s < Streams; ++s)
            e[s] = fresh[s] * (in[s][t] * in[s][t]) + coeff[s] * e[s];
    for (int s = 0; s < Streams; ++s)
        envelope[s] = e[s];
}
} // namespace

void WaveNetCPU::updateConditioningTogether (const GroupCall* calls, int count, int offset, int n,
                                             float (&conditioning)[kMaxGroupCalls][2]) noexcept
{
    constexpr int maxStreams = 2 * kMaxGroupCalls;
    const float* in[maxStreams];
    float fresh[maxStreams], coeff[maxStreams], envelope[maxStreams];
    int callOf[maxStreams], channelOf[maxStreams];
    int streams = 0;

    for (int i = 0; i < count; ++i)
    {
        auto& engine = *calls[i].engine;
        for (int c = 0; c < calls[i].channels; ++c)
        {
            auto& state = engine.channelStates[(std::size_t) c];
            if (! engine.weights().isFilm)
                continue; // the plain type has no conditioning
            if (state.envelope < 0.0f)
            {
                // First pass after a reset: this chunk's own mean square, measured alone.
                conditioning[i][c] = engine.updateConditioning (state, calls[i].in[c] + offset, n);
                continue;
            }
            in[streams] = calls[i].in[c] + offset;
            fresh[streams] = 1.0f - engine.envelopeCoeff;
            coeff[streams] = engine.envelopeCoeff;
            envelope[streams] = state.envelope;
            callOf[streams] = i;
            channelOf[streams] = c;
            ++streams;
        }
    }

    // Up to eight chains in one loop, in groups the compiler can keep in registers.
    for (int first = 0; first < streams;)
    {
        const int group = std::min (streams - first, 4);
        switch (group)
        {
            case 1:
                stepDetectors<1> (in + first, fresh + first, coeff + first, envelope + first, n);
                break;
            case 2:
                stepDetectors<2> (in + first, fresh + first, coeff + first, envelope + first, n);
                break;
            case 3:
                stepDetectors<3> (in + first, fresh + first, coeff + first, envelope + first, n);
                break;
            default:
                stepDetectors<4> (in + first, fresh + first, coeff + first, envelope + first, n);
                break;
        }
        first += group;
    }

    for (int s = 0; s < streams; ++s)
    {
        auto& engine = *calls[callOf[s]].engine;
        conditioning[callOf[s]][channelOf[s]] =
            engine.finishConditioning (engine.channelStates[(std::size_t) channelOf[s]], envelope[s]);
    }
}

//==============================================================================
float WaveNetCPU::updateConditioning (ChannelState& state, const float* in, int n) const noexcept
{
    float envelope = state.envelope;
    if (envelope < 0.0f)
    {
        double sum = 0.0;
        for (int t = 0; t < n; ++t)
            sum += static_cast<double> (in[t]) * static_cast<double> (in[t]);
        envelope = static_cast<float> (sum / std::max (n, 1));
    }
    else
    {
        const float fresh = 1.0f - envelopeCoeff;
        for (int t = 0; t < n; ++t)
            envelope = fresh * (in[t] * in[t]) + envelopeCoeff * envelope;
    }

    return finishConditioning (state, envelope);
}

void WaveNetCPU::updateConditioningPair (const float* inLeft, const float* inRight, int n, float& left,
                                         float& right) noexcept
{
    auto& l = channelStates[0];
    auto& r = channelStates[1];
    if (l.envelope < 0.0f || r.envelope < 0.0f)
    {
        left = updateConditioning (l, inLeft, n);
        right = updateConditioning (r, inRight, n);
        return;
    }

    // The detector is a chain of dependent steps; two channels side by side keep twice as many in flight.
    // Each channel's arithmetic is exactly that of updateConditioning.
    const float fresh = 1.0f - envelopeCoeff;
    float envelopeLeft = l.envelope, envelopeRight = r.envelope;
    for (int t = 0; t < n; ++t)
    {
        envelopeLeft = fresh * (inLeft[t] * inLeft[t]) + envelopeCoeff * envelopeLeft;
        envelopeRight = fresh * (inRight[t] * inRight[t]) + envelopeCoeff * envelopeRight;
    }

    left = finishConditioning (l, envelopeLeft);
    right = finishConditioning (r, envelopeRight);
}

float WaveNetCPU::finishConditioning (ChannelState& state, float envelope) const noexcept
{
    // A non-finite input sample would otherwise hold the detector (and every later output) at NaN;
    // measure afresh from the next pass instead.
    if (! std::isfinite (envelope))
    {
        state.envelope = -1.0f;
        return 0.0f;
    }
    if (envelope < kEnvelopeFloor)
        envelope = 0.0f;

    state.envelope = envelope;
    return std::sqrt (envelope) * invNorm;
}

void WaveNetCPU::filmModulation (int layer, float conditioning, float* gamma, float* beta) const noexcept
{
    for (int c = 0; c < C; ++c)
    {
        const auto g = static_cast<std::size_t> (layer * C + c);
        const auto b = static_cast<std::size_t> ((L + layer) * C + c);
        gamma[c] = weights().filmWeight[g] * conditioning + weights().filmBias[g];
        beta[c] = weights().filmWeight[b] * conditioning + weights().filmBias[b];
    }
}
} // namespace klv2850
