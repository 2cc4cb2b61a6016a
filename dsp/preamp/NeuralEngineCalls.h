#pragma once

#include "dsp/neural/WaveNetCPU.h"

#include <array>
#include <typeinfo>

namespace klv2850
{
/** The engine calls of one block; when every engine is the CPU engine they run together (their level
    detectors side by side), otherwise one after another. Either way each output is the same. */
class NeuralEngineCalls
{
public:
    void add (WaveNetEngine* engine, const float* in, float* out) noexcept
    {
        add (engine, 1, in, nullptr, out, nullptr);
    }

    void add (WaveNetEngine* engine, const float* inLeft, const float* inRight, float* outLeft,
              float* outRight) noexcept
    {
        add (engine, 2, inLeft, inRight, outLeft, outRight);
    }

    void run (int n) noexcept
    {
        if (together && count > 1)
        {
            WaveNetCPU::processTogether (calls.data(), count, n);
            return;
        }

        for (int i = 0; i < count; ++i)
        {
            const auto& call = calls[(size_t) i];
            auto* engine = engines[(size_t) i];
            if (call.channels == 2)
                engine->processStereo (call.in[0], call.in[1], call.out[0], call.out[1], n);
            else
                engine->processMono (call.in[0], call.out[0], n);
        }
    }

private:
    void add (WaveNetEngine* engine, int channels, const float* in0, const float* in1, float* out0,
              float* out1) noexcept
    {
        jassert (count < WaveNetCPU::kMaxGroupCalls);
        // The CPU engine class is final: comparing the dynamic type is exact, and far cheaper than a cast.
        auto* cpu = typeid (*engine) == typeid (WaveNetCPU) ? static_cast<WaveNetCPU*> (engine) : nullptr;
        together = together && cpu != nullptr;
        engines[(size_t) count] = engine;
        calls[(size_t) count++] = { cpu, channels, { in0, in1 }, { out0, out1 } };
    }

    std::array<WaveNetCPU::GroupCall, WaveNetCPU::kMaxGroupCalls> calls {};
    std::array<WaveNetEngine*, WaveNetCPU::kMaxGroupCalls> engines {};
    int count = 0;
    bool together = true;
};
} // namespace klv2850
