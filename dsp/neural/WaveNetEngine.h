#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace klv2850
{
class HistoryArena;
struct WaveNetWorkspace;

/** What a prepared engine must be able to run without allocating. */
struct WaveNetCapacity
{
    /** Samples per processMono or processStereo call; the engine takes at least 64. */
    int maximumBlock = 0;
    /** The largest setDilationScale that will follow (1..8): the layer histories hold that many steps. */
    int maxDilationScale = 8;
    /** 1: only processMono will run (processStereo then writes nothing); 2: both. */
    int channels = 2;
    /** Work memory the engine shares with other engines that never run at the same time as it (those of one
        instance run one after another on its audio thread); null for memory of its own. */
    std::shared_ptr<WaveNetWorkspace> workspace;
    /** The block the engine takes its layer histories from (historyFloatsFor of them), shared with the other
        engines of its instance; null, or too little room left, for histories of its own. */
    std::shared_ptr<HistoryArena> histories;
};

/** The neural preamplifier model of the Hybrid mode: a small causal WaveNet whose correction is added to
    its input. Filled from a model document, prepared for a rate and block size, then run on one channel
    or on two channels through the same weights with separate state. */
class WaveNetEngine
{
public:
    virtual ~WaveNetEngine() = default;

    /** Parses, checks and takes over a model document (JSON text). True only when every tensor is present,
        of the right length and finite; on false the engine keeps what it had. Call before prepare; message thread. */
    virtual bool loadModel (const std::string& documentText) = 0;

    /** Sizes every buffer for blocks of up to maximumBlock samples (at least 64) on two channels and
        resets; then setSampleRate. Message thread; allocates. */
    virtual void prepare (double sampleRate, int maximumBlock) = 0;

    /** Returns both channels to the state long silence leaves (a silent input stays silent from the first
        sample) with their level detectors unmeasured. Audio thread; no allocation. */
    virtual void reset() = 0;

    /** Sets the level detector's time constant (128/1500 s) for this rate in Hz. Any thread the engine runs on. */
    virtual void setSampleRate (double sampleRate) = 0;

    /** Multiplies every dilation by scale (clamped to 1..8, and to the largest scale the engine was prepared
        for) so the model keeps its time behaviour at oversampled rates; a change resets. Audio thread; no
        allocation. */
    virtual void setDilationScale (int scale) = 0;

    /** Runs channel 0. Writes nothing until a model is loaded and the engine prepared. in may equal out. Audio thread. */
    virtual void processMono (const float* in, float* out, int numSamples) = 0;

    /** Runs channels 0 and 1, each with its own state. Inputs may equal their outputs. Writes nothing when
        prepared for one channel. Audio thread. */
    virtual void processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                int numSamples) = 0;

    /** prepare for no more than `capacity` asks, so that the engine holds only what that needs (after the
        operations above, which keep their places). An engine without a leaner preparation prepares for
        capacity.maximumBlock. Message thread; allocates. */
    virtual void prepareFor (double sampleRate, const WaveNetCapacity& capacity)
    {
        prepare (sampleRate, capacity.maximumBlock);
    }

    /** The floats (as HistoryArena::sliceFloats counts them) prepareFor would take from capacity.histories
        for the model loaded now; 0 for an engine that keeps its histories itself. Message thread. */
    virtual std::size_t historyFloatsFor (const WaveNetCapacity& capacity) const
    {
        (void) capacity;
        return 0;
    }
};

/** A new, unloaded CPU engine. */
std::unique_ptr<WaveNetEngine> createWaveNetEngine();
} // namespace klv2850
