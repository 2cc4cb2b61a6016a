#pragma once

#include <atomic>

namespace klv2850
{
/** What the chain reads of the controls while it runs, each an atomic that the processor owns and writes:
    the raw (unnormalised) parameter values, and the switches that silence a control's effect. Filled once
    by the processor; every pointer is set and outlives the chain. Read on the audio thread and in prepare. */
struct ChainParameterReads
{
    std::atomic<float>* bypass = nullptr;
    std::atomic<float>* polarity = nullptr;
    std::atomic<float>* mode = nullptr;
    std::atomic<float>* input = nullptr;
    std::atomic<float>* micImpedance = nullptr;
    std::atomic<float>* driveMic = nullptr;
    std::atomic<float>* driveLine = nullptr;
    std::atomic<float>* lecfFreq = nullptr;
    std::atomic<float>* clipper = nullptr;
    std::atomic<float>* clipperDrive = nullptr;
    std::atomic<float>* oversample = nullptr;
    std::atomic<float>* eqOn = nullptr;
    std::atomic<float>* eqOnB = nullptr;
    std::atomic<float>* stereoLink = nullptr;
    std::atomic<float>* analogExpansion = nullptr;
    std::atomic<float>* inputTrim = nullptr;
    std::atomic<float>* outputTrim = nullptr;
    std::atomic<float>* unityGain = nullptr;
    std::atomic<float>* unityToClip = nullptr;
    std::atomic<float>* refCal = nullptr;
    std::atomic<float>* msStereoMode = nullptr;
    std::atomic<float>* impMorph = nullptr;

    /** The mute switches of the drive, the analogue expansion (spread) and the low-end cut filter. */
    const std::atomic<bool>* driveMuted = nullptr;
    const std::atomic<bool>* analogExpansionMuted = nullptr;
    const std::atomic<bool>* lecfMuted = nullptr;
    /** The impedance morph is offered (an editor option the state keeps). */
    const std::atomic<bool>* impMorphVariable = nullptr;

    static bool isOn (const std::atomic<float>* value) noexcept { return value->load() > 0.5f; }
};
} // namespace klv2850
