#pragma once

#include "dsp/preamp/PreampControls.h"
#include "dsp/preamp/WaveshaperLut.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace klv2850
{
/** The Standard mode's preamplifier: each model's static residual curve, read at the low-end-cut signal,
    added to the dry signal times the drive; the impedance morph blends the two mic models' residuals and the
    spread moves each side toward its own table. */
class StaticShaperStage
{
public:
    /** The tables [model][left, right], shared read-only with the process's other instances; a table whose
        document failed to load is empty. Set before prepare and never null afterwards. Message thread. */
    void setTables (std::shared_ptr<const WaveshaperLutSet> newTables) noexcept { luts = std::move (newTables); }
    std::shared_ptr<const WaveshaperLutSet>& tables() noexcept { return luts; }

    /** Shapes the first numSamples of block in place while the chunk is in Standard mode. Audio thread. */
    void process (juce::dsp::AudioBlock<float>& block, int numSamples, const PreampChunk& chunk,
                  PreampControls& controls) noexcept;

private:
    std::shared_ptr<const WaveshaperLutSet> luts;
};

/** The static stage can run a model when at least one of its two tables loaded. */
inline bool hasUsableTable (const WaveshaperLutSet& luts, int model) noexcept
{
    return model >= 0 && model < numPreampModels
           && (luts[(size_t) model][0].isUsable() || luts[(size_t) model][1].isUsable());
}
} // namespace klv2850
