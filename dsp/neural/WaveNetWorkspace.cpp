#include "dsp/neural/WaveNetWorkspace.h"

#include "dsp/neural/WaveNetWeights.h"

namespace klv2850
{
namespace
{
void growTo (std::vector<float>& buffer, std::size_t size)
{
    // Zeroed (so every page is mapped now, not on the audio thread at its first use); never shrunk, since
    // another engine may need the room.
    if (buffer.size() < size)
        buffer.assign (size, 0.0f);
}
} // namespace

void WaveNetWorkspace::reserveRows (std::size_t steps)
{
    constexpr std::size_t C = WaveNetWeights::channels;
    growTo (rows, steps * 2 * C);
    growTo (layerA, steps * C);
    growTo (layerB, steps * C);
    growTo (gateInput, steps * 2 * C);
    growTo (gateOutput, steps * C);
}

void WaveNetWorkspace::reserveStreams (std::size_t floats) { growTo (finalActivations, floats); }
} // namespace klv2850
