#pragma once

#include <memory>
#include <string>

namespace klv2850
{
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

    /** Multiplies every dilation by scale (clamped to 1..8) so the model keeps its time behaviour at
        oversampled rates; a change resets. Audio thread; no allocation. */
    virtual void setDilationScale (int scale) = 0;

    /** Runs channel 0. Writes nothing until a model is loaded and the engine prepared. in may equal out. Audio thread. */
    virtual void processMono (const float* in, float* out, int numSamples) = 0;

    /** Runs channels 0 and 1, each with its own state. Inputs may equal their outputs. Audio thread. */
    virtual void processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                int numSamples) = 0;
};

/** A new, unloaded CPU engine. */
std::unique_ptr<WaveNetEngine> createWaveNetEngine();
} // namespace klv2850
