#pragma once

namespace klv2850
{
/** A neural preamplifier model. The engines themselves arrive with the neural kernels. */
class WaveNetEngine
{
public:
    virtual ~WaveNetEngine() = default;
    virtual void prepare (double sampleRate, int maxBlockSize) = 0;
    virtual void reset() = 0;
    virtual void setSampleRate (double sampleRate) = 0;
    virtual void setDilationScale (int scale) = 0;
};
} // namespace klv2850
