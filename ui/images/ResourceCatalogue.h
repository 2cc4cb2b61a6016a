#pragma once

#include "resources/NamedResource.h"

#include <juce_graphics/juce_graphics.h>

namespace klv2850
{

/** Decodes the embedded image of that name as a software image, or returns an invalid image when it is
    missing or undecodable. Message thread (image decoding). */
juce::Image decodeResourceImage (const char* name);

/** Multiplies red, green and blue of every pixel by factor (alpha kept) and returns the image as ARGB.
    An invalid image is returned unchanged. Message thread. */
juce::Image darkenImage (const juce::Image& source, float factor);

/** Brightness factor applied to the panel texture. */
inline constexpr float kPanelTextureDarkening = 0.72f;

/** Decodes the panel texture and darkens it to 72 %; invalid when it cannot be decoded. Message thread. */
juce::Image loadPanelTexture();

/** Process-wide cached images of the editor shell, each decoded (and, for the texture, darkened) on its first
    use and shared by every later editor of the process. Message thread. */
namespace CachedImages
{
const juce::Image& panelTexture();

/** index 0..2: the strips above the trim row, the preamplifier panel and the EQ panel. */
const juce::Image& rackingTop (int index);

/** index 0..2: the strips below the same three panels. */
const juce::Image& rackingBottom (int index);

const juce::Image& topWood();
const juce::Image& bottomWood();

/** The plain button face (off) and the pressed face (on). */
const juce::Image& buttonFaceOff();
const juce::Image& buttonFaceOn();
} // namespace CachedImages

} // namespace klv2850
