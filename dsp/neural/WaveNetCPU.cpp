#include "dsp/neural/WaveNetCPU.h"

#include "dsp/neural/RationalTanh.h"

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
} // namespace

std::unique_ptr<WaveNetEngine> createWaveNetEngine() { return std::make_unique<WaveNetCPU>(); }

WaveNetCPU::WaveNetCPU()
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
}

bool WaveNetCPU::setKernelBuild (KernelBuild build) noexcept
{
    if (! canRunKernelBuild (build, detectCpuFeatures()))
        return false;
    kernelBuild = build;
    filmStep = getFilmLayerStep (build);
    sgemm = getSgemmKernel (build);
    // The builds round differently, so each settles on its own values; start from this build's.
    computeSettledState();
    reset();
    return true;
}

int WaveNetCPU::historyCapacity (int layer) noexcept { return (2 << layer) * kMaxDilationScale; }

bool WaveNetCPU::loadModel (const std::string& documentText)
{
    // Read into a scratch copy so that a refused document leaves the current model untouched.
    auto candidate = std::make_unique<WaveNetWeights>();
    if (! readWaveNetDocument (documentText, *candidate))
        return false;

    weights = *candidate;
    invNorm = weights.normFactor > kNormFactorFloor ? 1.0f / weights.normFactor : 1.0f;
    loaded = true;
    computeSettledState();
    reset();
    return true;
}

void WaveNetCPU::prepare (double sampleRate, int maximumBlock)
{
    chunkSize = std::max (kMinChunkSize, maximumBlock);
    const auto steps = static_cast<std::size_t> (chunkSize);
    rows.assign (steps * 2 * C, 0.0f);
    layerA.assign (steps * C, 0.0f);
    layerB.assign (steps * C, 0.0f);
    gateInput.assign (steps * 2 * C, 0.0f);
    gateOutput.assign (steps * C, 0.0f);

    for (auto& state : channelStates)
        for (int l = 0; l < L; ++l)
            state.histories[static_cast<std::size_t> (l)].assign (static_cast<std::size_t> (historyCapacity (l) * C),
                                                                  0.0f);

    reset();
    setSampleRate (sampleRate);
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
        h[c] = weights.inputWeight[static_cast<std::size_t> (c)] * silence
               + weights.inputBias[static_cast<std::size_t> (c)];

    for (int l = 0; l < L; ++l)
    {
        copyStep (settledLayerInputs[static_cast<std::size_t> (l)].data(), h);
        copyStep (row, h);
        copyStep (row + C, h);
        if (weights.isFilm)
            runFilmLayer (l, 0.0f, row, h, next, 1);
        else
            runPlainLayer (l, row, h, next, 1, gate, activation);
        copyStep (h, next);
    }

    if (weights.isFilm)
    {
        silentNetworkOutput = filmNetworkOutput (h);
    }
    else
    {
        float rectified[C], hidden[C];
        runPlainHead (h, 1, rectified, hidden);
        silentNetworkOutput = plainNetworkOutput (hidden);
    }
}

void WaveNetCPU::setSampleRate (double sampleRate)
{
    envelopeCoeff = static_cast<float> (std::exp (-1.0 / (std::max (sampleRate, 1.0) * kEnvelopeTimeConstantSeconds)));
}

void WaveNetCPU::setDilationScale (int scale)
{
    const int s = std::clamp (scale, 1, kMaxDilationScale);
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
        forwardPass (channelStates[0], in + done, out + done, n);
        done += n;
    }
}

void WaveNetCPU::processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                int numSamples)
{
    if (! loaded || chunkSize == 0)
        return;

    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, chunkSize);
        forwardPass (channelStates[0], inLeft + done, outLeft + done, n);
        forwardPass (channelStates[1], inRight + done, outRight + done, n);
        done += n;
    }
}

//==============================================================================
void WaveNetCPU::forwardPass (ChannelState& state, const float* in, float* out, int n) noexcept
{
    float* h = layerA.data();
    float* next = layerB.data();

    for (int t = 0; t < n; ++t)
    {
        const float u = in[t] * invNorm;
        for (int c = 0; c < C; ++c)
            h[t * C + c] =
                weights.inputWeight[static_cast<std::size_t> (c)] * u + weights.inputBias[static_cast<std::size_t> (c)];
    }

    const float conditioning = weights.isFilm ? updateConditioning (state, in, n) : 0.0f;

    for (int l = 0; l < L; ++l)
    {
        buildRows (state, l, h, n);
        if (weights.isFilm)
            runFilmLayer (l, conditioning, rows.data(), h, next, n);
        else
            runPlainLayer (l, rows.data(), h, next, n, gateInput.data(), gateOutput.data());
        pushHistory (state, l, h, n);
        std::swap (h, next);
    }
    state.position += static_cast<std::uint32_t> (n);

    if (weights.isFilm)
        writeFilmOutput (h, in, out, n);
    else
        writePlainOutput (h, in, out, n);
}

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

void WaveNetCPU::buildRows (const ChannelState& state, int layer, const float* layerInput, int n) noexcept
{
    const auto lu = static_cast<std::size_t> (layer);
    const int d = dilations[lu];
    const float* ring = state.histories[lu].data();
    const auto mask = ringMasks[lu];
    const int fromHistory = std::min (d, n);
    float* row = rows.data();

    for (int t = 0; t < fromHistory; ++t, row += 2 * C)
    {
        const auto slot = (state.position + static_cast<std::uint32_t> (t - d)) & mask;
        copyStep (row, ring + slot * C);
        copyStep (row + C, layerInput + t * C);
    }
    for (int t = fromHistory; t < n; ++t, row += 2 * C)
    {
        copyStep (row, layerInput + (t - d) * C);
        copyStep (row + C, layerInput + t * C);
    }
}

void WaveNetCPU::pushHistory (ChannelState& state, int layer, const float* layerInput, int n) const noexcept
{
    const auto mask = ringMasks[static_cast<std::size_t> (layer)];
    const auto capacity = static_cast<int> (mask + 1);
    float* ring = state.histories[static_cast<std::size_t> (layer)].data();
    for (int t = std::max (0, n - capacity); t < n; ++t)
        copyStep (ring + ((state.position + static_cast<std::uint32_t> (t)) & mask) * C, layerInput + t * C);
}

void WaveNetCPU::runFilmLayer (int layer, float conditioning, const float* layerRows, const float* layerInput,
                               float* layerOutput, int n) const noexcept
{
    float gamma[C], beta[C];
    for (int c = 0; c < C; ++c)
    {
        const auto g = static_cast<std::size_t> (layer * C + c);
        const auto b = static_cast<std::size_t> ((L + layer) * C + c);
        gamma[c] = weights.filmWeight[g] * conditioning + weights.filmBias[g];
        beta[c] = weights.filmWeight[b] * conditioning + weights.filmBias[b];
    }

    const auto lu = static_cast<std::size_t> (layer);
    filmStep (n, layerRows, weights.filmConvWeight[lu].data(), weights.filmConvBias[lu].data(), gamma, beta, layerInput,
              layerOutput);
}

void WaveNetCPU::runPlainLayer (int layer, const float* layerRows, const float* layerInput, float* layerOutput, int n,
                                float* gateScratch, float* activationScratch) const noexcept
{
    const auto lu = static_cast<std::size_t> (layer);
    float* z = gateScratch;
    float* a = activationScratch;

    for (int t = 0; t < n; ++t)
        std::memcpy (z + t * 2 * C, weights.convBias[lu].data(), sizeof (float) * 2 * C);
    sgemm (n, 2 * C, 2 * C, 1.0f, layerRows, 2 * C, weights.convWeight[lu].data(), 2 * C, 1.0f, z, 2 * C);

    for (int t = 0; t < n; ++t)
        for (int c = 0; c < C; ++c)
        {
            const float filter = z[t * 2 * C + c];
            const float gate = z[t * 2 * C + C + c];
            a[t * C + c] = rationalTanh (filter) * (0.5f * rationalTanh (0.5f * gate) + 0.5f);
        }

    for (int t = 0; t < n; ++t)
        for (int c = 0; c < C; ++c)
            layerOutput[t * C + c] = layerInput[t * C + c] + weights.resBias[lu][static_cast<std::size_t> (c)];
    sgemm (n, C, C, 1.0f, a, C, weights.resWeight[lu].data(), C, 1.0f, layerOutput, C);
}

float WaveNetCPU::filmNetworkOutput (const float* hStep) const noexcept
{
    float y = weights.outputBias;
    for (int c = 0; c < C; ++c)
        y += hStep[c] * weights.outputWeight[static_cast<std::size_t> (c)];
    return y;
}

void WaveNetCPU::writeFilmOutput (const float* h, const float* in, float* out, int n) const noexcept
{
    for (int t = 0; t < n; ++t)
        out[t] =
            ((filmNetworkOutput (h + t * C) - silentNetworkOutput) * weights.normFactor + in[t]) * weights.outputGain;
}

void WaveNetCPU::runPlainHead (const float* h, int n, float* rectified, float* hidden) const noexcept
{
    for (int t = 0; t < n; ++t)
        for (int c = 0; c < C; ++c)
        {
            rectified[t * C + c] = std::max (h[t * C + c], 0.0f);
            hidden[t * C + c] = weights.head1Bias[static_cast<std::size_t> (c)];
        }
    sgemm (n, C, C, 1.0f, rectified, C, weights.head1Weight.data(), C, 1.0f, hidden, C);
}

float WaveNetCPU::plainNetworkOutput (const float* hiddenStep) const noexcept
{
    float y = weights.head2Bias;
    for (int c = 0; c < C; ++c)
        y += std::max (hiddenStep[c], 0.0f) * weights.head2Weight[static_cast<std::size_t> (c)];
    return y;
}

void WaveNetCPU::writePlainOutput (const float* h, const float* in, float* out, int n) noexcept
{
    float* hidden = gateInput.data();
    runPlainHead (h, n, gateOutput.data(), hidden);
    for (int t = 0; t < n; ++t)
        out[t] = ((plainNetworkOutput (hidden + t * C) - silentNetworkOutput) * weights.normFactor + in[t])
                 * weights.outputGain;
}
} // namespace klv2850
