#pragma once

#include "resources/NamedResource.h"
#include "tests/support/CraftedPng.h"
#include "ui/controls/knob/KnobImages.h"

namespace knobtest
{
/** The framework's full decode of an embedded filmstrip (36 MiB of ARGB for a 65-frame strip). */
inline juce::Image fullDecodeOf (const char* resource)
{
    int size = 0;
    const auto* data = klv2850::getNamedResource (resource, size);
    return data != nullptr ? testsupport::frameworkDecode (data, (size_t) size) : juce::Image();
}

/** What a knob showed when it cut its frame out of the whole decoded strip: the frame's part of the strip resampled
    at high quality into a cleared ARGB image of pw x ph. */
inline juce::Image frameCutFromStrip (const juce::Image& fullStrip, int frame, int pw, int ph)
{
    const auto frames = klv2850::KnobImages::frameCountOf (fullStrip.getWidth(), fullStrip.getHeight());
    const auto area = klv2850::KnobImages::frameSourceRect (frame, frames, fullStrip.getWidth(), fullStrip.getHeight());
    juce::Image image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (fullStrip, 0, 0, pw, ph, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    return image;
}
} // namespace knobtest
