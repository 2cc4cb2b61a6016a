#pragma once

#include <cstddef>
#include <vector>

namespace klv2850
{
/** The CPU engine's work memory for one forward pass. Nothing in it outlives a pass, so engines that never
    run at the same time (those of one instance, which its audio thread runs one after another) can share
    one. It only grows: every engine that uses it makes room for itself when it is prepared. */
struct WaveNetWorkspace
{
    /** Room for row-layout passes of up to `steps` steps. Message thread; allocates. */
    void reserveRows (std::size_t steps);
    /** Room for `floats` values of the channel-stream layout's last-layer output. Message thread; allocates. */
    void reserveStreams (std::size_t floats);

    std::vector<float> rows;             // steps x 16: delayed then present layer input
    std::vector<float> layerA, layerB;   // steps x 8 activations, ping-pong between layers
    std::vector<float> gateInput;        // steps x 16 (plain type: dilated convolution output; head scratch)
    std::vector<float> gateOutput;       // steps x 8 (plain type: gated activation; head scratch)
    std::vector<float> finalActivations; // channel-stream layout: the last layer's output for one run, 8 rows
};
} // namespace klv2850
