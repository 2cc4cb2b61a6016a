// The engine's forward passes: the row layout of filmLayerStep and sgemmKernel, and the channel-stream
// layout of the wide builds (FilmStreams.h), which computes the same values along time.
#include "dsp/neural/WaveNetCPU.h"

#include "dsp/neural/RationalTanh.h"

#include <algorithm>
#include <cstring>

namespace klv2850
{
namespace
{
// Copies one step: WaveNetWeights::channels floats.
void copyStep (float* destination, const float* source) noexcept
{
    std::memcpy (destination, source, sizeof (float) * WaveNetWeights::channels);
}
} // namespace

void WaveNetCPU::forwardPass (ChannelState& state, float conditioning, const float* in, float* out, int n) noexcept
{
    if (usesChannelStreams())
        forwardPassStreams (state, conditioning, in, out, n);
    else
        forwardPassRows (state, conditioning, in, out, n);
}

// Works stage by stage over the whole block. It projects the input into h, then for each layer
// builds the [delayed | present] rows, runs the layer into next, records the layer's input in that
// layer's history ring and swaps the two buffers.
void WaveNetCPU::forwardPassRows (ChannelState& state, float conditioning, const float* in, float* out, int n) noexcept
{
    auto& work = *workspace;
    float* h = work.layerA.data();
    float* next = work.layerB.data();

    for (int t = 0; t < n; ++t)
    {
        // The input is scaled by invNorm, then each channel c gets inputWeight[c] * u +
        // inputBias[c].
        const float u = in[t] * invNorm;
        for (int c = 0; c < C; ++c)
            h[t * C + c] = weights().inputWeight[static_cast<std::size_t> (c)] * u
                           + weights().inputBias[static_cast<std::size_t> (c)];
    }

    for (int l = 0; l < L; ++l)
    {
        // The rows are built before this block's input is pushed. The delayed steps read from the
        // ring therefore still hold earlier blocks, since pushing can overwrite slots those rows
        // read.
        buildRows (state, l, h, n);
        if (weights().isFilm)
            runFilmLayer (l, conditioning, work.rows.data(), h, next, n);
        else
            runPlainLayer (l, work.rows.data(), h, next, n, work.gateInput.data(), work.gateOutput.data());
        pushHistory (state, l, h, n);
        // After the swap, h holds this layer's output, the next layer's input. The old input
        // buffer takes the next output.
        std::swap (h, next);
    }
    // Advanced only after every layer, because buildRows and pushHistory for all layers index the
    // ring from the block-start position.
    state.position += static_cast<std::uint32_t> (n);

    if (weights().isFilm)
        writeFilmOutput (h, in, out, n);
    else
        writePlainOutput (h, in, out, n);
}

void WaveNetCPU::forwardPassStreams (ChannelState& state, float conditioning, const float* in, float* out,
                                     int n) noexcept
{
    auto& run = streamSetup;
    run.conditioning = conditioning;
    run.modulation = streamModulation.data();
    run.layerRings = state.streams.rings();

    // The last layer's output for one run, pointed at again only when the shared workspace has moved it (grown).
    float* finalRows = workspace->finalActivations.data();
    // The ring is re-pointed only when the workspace's buffer address differs from the one it was
    // last set up with. It then gets rows kFinalActivationStride floats apart, size kStreamRun and
    // position 0.
    if (run.lastRing.rows[0] != finalRows)
    {
        for (int c = 0; c < C; ++c)
            run.lastRing.rows[c] = finalRows + c * kFinalActivationStride;
        run.lastRing.size = kStreamRun;
        run.lastRing.position = 0;
    }

    // The whole network in runs of a few hundred steps, so each layer reads what the previous one has
    // just written while it is still in the nearest cache; no longer than the rings have room for.
    const int longestRun = std::max (state.streams.getLongestRun(), 1);
    for (int done = 0; done < n; done += longestRun)
    {
        // The last run takes what is left: for n = 1000 and runs of 384, it makes 384, 384 and
        // 232.
        run.n = std::min (longestRun, n - done);
        run.in = in + done;
        run.out = out + done;
        streamRun (run);
        state.streams.advance (run.n);
    }
}

void WaveNetCPU::buildRows (const ChannelState& state, int layer, const float* layerInput, int n) noexcept
{
    const auto lu = static_cast<std::size_t> (layer);
    const int d = dilations[lu];
    const float* ring = state.histories[lu].data();
    const auto mask = ringMasks[lu];
    const int fromHistory = std::min (d, n);
    float* row = workspace->rows.data();

    // For t < d the delayed step is in the ring. With d = 4 and n = 64, rows 0..3 read slots
    // position-4..position-1, and row 4's delayed half is this block's step 0. When n <= d every
    // delayed half comes from the ring.
    for (int t = 0; t < fromHistory; ++t, row += 2 * C)
    {
        // t - d is negative here, and the unsigned wrap makes the sum equal position - (d - t)
        // before masking.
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
    // Only the last capacity steps are written, since earlier ones would be overwritten in the
    // same call. With capacity 16 and n 64 it writes t = 48..63.
    for (int t = std::max (0, n - capacity); t < n; ++t)
        copyStep (ring + ((state.position + static_cast<std::uint32_t> (t)) & mask) * C, layerInput + t * C);
}

void WaveNetCPU::runFilmLayer (int layer, float conditioning, const float* layerRows, const float* layerInput,
                               float* layerOutput, int n) const noexcept
{
    float gamma[C], beta[C];
    // gamma and beta depend only on the layer and the conditioning, so they are computed once per
    // block.
    filmModulation (layer, conditioning, gamma, beta);

    const auto lu = static_cast<std::size_t> (layer);
    filmStep (n, layerRows, weights().filmConvWeight[lu].data(), weights().filmConvBias[lu].data(), gamma, beta,
              layerInput, layerOutput);
}

void WaveNetCPU::runPlainLayer (int layer, const float* layerRows, const float* layerInput, float* layerOutput, int n,
                                float* gateScratch, float* activationScratch) const noexcept
{
    const auto lu = static_cast<std::size_t> (layer);
    float* z = gateScratch;
    float* a = activationScratch;

    // z starts as the bias, and sgemm is given 1.0 as its final scale, so the rows times the 16 x
    // 16 convWeight are added onto it.
    for (int t = 0; t < n; ++t)
        std::memcpy (z + t * 2 * C, weights().convBias[lu].data(), sizeof (float) * 2 * C);
    sgemm (n, 2 * C, 2 * C, 1.0f, layerRows, 2 * C, weights().convWeight[lu].data(), 2 * C, 1.0f, z, 2 * C);

    for (int t = 0; t < n; ++t)
        for (int c = 0; c < C; ++c)
        {
            const float filter = z[t * 2 * C + c];
            const float gate = z[t * 2 * C + C + c];
            // sigmoid(g) = 0.5 * tanh(g / 2) + 0.5, so one tanh approximation serves both the
            // filter and the gate.
            a[t * C + c] = rationalTanh (filter) * (0.5f * rationalTanh (0.5f * gate) + 0.5f);
        }

    // The residual sum: input plus resBias here, then the gated activation times resWeight added
    // by the sgemm below.
    for (int t = 0; t < n; ++t)
        for (int c = 0; c < C; ++c)
            layerOutput[t * C + c] = layerInput[t * C + c] + weights().resBias[lu][static_cast<std::size_t> (c)];
    sgemm (n, C, C, 1.0f, a, C, weights().resWeight[lu].data(), C, 1.0f, layerOutput, C);
}

float WaveNetCPU::filmNetworkOutput (const float* hStep) const noexcept
{
    float y = weights().outputBias;
    for (int c = 0; c < C; ++c)
        y += hStep[c] * weights().outputWeight[static_cast<std::size_t> (c)];
    return y;
}

void WaveNetCPU::writeFilmOutput (const float* h, const float* in, float* out, int n) const noexcept
{
    for (int t = 0; t < n; ++t)
        out[t] = ((filmNetworkOutput (h + t * C) - silentNetworkOutput) * weights().normFactor + in[t])
                 * weights().outputGain;
}

void WaveNetCPU::runPlainHead (const float* h, int n, float* rectified, float* hidden) const noexcept
{
    for (int t = 0; t < n; ++t)
        for (int c = 0; c < C; ++c)
        {
            // The head applies ReLU to the last layer, then the first projection, which starts
            // from its bias. The second ReLU is applied in plainNetworkOutput.
            rectified[t * C + c] = std::max (h[t * C + c], 0.0f);
            hidden[t * C + c] = weights().head1Bias[static_cast<std::size_t> (c)];
        }
    sgemm (n, C, C, 1.0f, rectified, C, weights().head1Weight.data(), C, 1.0f, hidden, C);
}

float WaveNetCPU::plainNetworkOutput (const float* hiddenStep) const noexcept
{
    float y = weights().head2Bias;
    for (int c = 0; c < C; ++c)
        y += std::max (hiddenStep[c], 0.0f) * weights().head2Weight[static_cast<std::size_t> (c)];
    return y;
}

void WaveNetCPU::writePlainOutput (const float* h, const float* in, float* out, int n) noexcept
{
    // The layers are done by now, so their gate scratch buffers are free to hold the head's hidden
    // and rectified values.
    float* hidden = workspace->gateInput.data();
    runPlainHead (h, n, workspace->gateOutput.data(), hidden);
    for (int t = 0; t < n; ++t)
        out[t] = ((plainNetworkOutput (hidden + t * C) - silentNetworkOutput) * weights().normFactor + in[t])
                 * weights().outputGain;
}
} // namespace klv2850
