/*
 * Holds one pointer per parameter the audio thread reads, each into the value tree's raw atomic,
 * so reading a value never involves a lookup by ID.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace klv2850
{
/** The raw (unnormalised) values the audio thread reads itself, looked up once by ID. */
struct RawParameters
{
    explicit RawParameters (juce::AudioProcessorValueTreeState& tree);

    std::atomic<float>* bypass;
    std::atomic<float>* polarity;
    std::atomic<float>* mode;
    std::atomic<float>* input;
    std::atomic<float>* micImpedance;
    std::atomic<float>* driveMic;
    std::atomic<float>* driveLine;
    std::atomic<float>* lecfFreq;
    std::atomic<float>* clipper;
    std::atomic<float>* clipperDrive;
    std::atomic<float>* oversample;
    std::atomic<float>* eqOn;
    std::atomic<float>* eqOnB;
    std::atomic<float>* stereoLink;
    std::atomic<float>* analogExpansion;
    std::atomic<float>* inputTrim;
    std::atomic<float>* outputTrim;
    std::atomic<float>* unityGain;
    std::atomic<float>* unityToClip;
    std::atomic<float>* refCal;
    std::atomic<float>* msStereoMode;
    std::atomic<float>* impMorph;

    // A switch reads as on above 0.5: a stored 1 is on, while 0, and exactly 0.5, read as off.
    static bool isOn (const std::atomic<float>* value) noexcept { return value->load() > 0.5f; }
};
} // namespace klv2850
