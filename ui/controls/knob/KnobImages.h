#pragma once

#include "ui/controls/knob/KnobFilmstrip.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace klv2850
{
/** The filmstrip colours of KnobComponent. Values outside 0..10 draw like defaultColour. */
enum class KnobColour : int
{
    defaultColour = 0,
    pink = 1,
    black = 2,
    grey = 3,
    blue = 4,
    green = 5,
    red = 6,
    orange = 7,
    brown = 8,
    deepBlue = 9,
    deepGreen = 10
};

/** The process-wide images of the knobs: fourteen filmstrips, the shadow source and the shadow cache. Each
    strip is read when a knob first draws it and kept, as palette indices, until the module unloads. Message
    thread, except where a function says otherwise. */
namespace KnobImages
{
/** Number of filmstrips: yellow, yellow gain, small grey, small grey gain, then colours 1 to 10. */
inline constexpr int filmstripCount = 14;

/** The resource name of filmstrip row 0..13. Any thread. */
const char* filmstripResourceName (int row);

/** The filmstrip row a knob draws: knobSize 0 normal, 1 small; gainKnob only matters for the default colour.
    Any thread. */
int filmstripRow (int knobSize, bool gainKnob, KnobColour colour) noexcept;

/** Whether a row's knob is coloured (drawn with the drop shadow): every row but the four default ones. */
inline bool isColouredRow (int row) noexcept { return row >= 4; }

/** Filmstrip of a row, read on its first use (thread-safe); invalid when the resource cannot be read. Two
    rows naming one resource are two strips. */
const KnobFilmstrip& getFilmstrip (int row);

/** The strip a knob of that look draws (read on first use) and whether it gets the drop shadow. */
struct Filmstrip
{
    const KnobFilmstrip& strip;
    bool coloured;
};
Filmstrip getKnobFilmstrip (int knobSize, bool gainKnob, KnobColour colour);

/** Whether a row's strip has been read yet. Any thread. */
bool isFilmstripDecoded (int row) noexcept;

/** Bytes held by one row's strip (0 until it is read). Any thread. */
std::int64_t getFilmstripBytes (int row) noexcept;

/** Bytes held by the filmstrips read in this process. Any thread. */
std::int64_t getDecodedFilmstripBytes() noexcept;

/** Frames in a strip of square frames side by side: round(width / height), or 64 below a height of 1. */
int frameCountOf (int imageWidth, int imageHeight) noexcept;

/** The frame showing normalised position p (0..1): frame 0 is the maximum, the last frame the minimum. */
int frameForPosition (double p, int frames) noexcept;

/** Source rectangle of a frame in a strip of that size. */
juce::Rectangle<int> frameSourceRect (int frame, int frames, int imageWidth, int imageHeight) noexcept;

/** The drop shadow scaled to width x height, cached per size (the 16 most recently added sizes); null when
    the source cannot be decoded or a size is 0 or less. */
juce::Image getShadowImage (int width, int height);

/** Number of sizes in the shadow cache. */
int getShadowCacheSize();

/** Whether the shadow cache holds that size. */
bool isShadowCached (int width, int height);
} // namespace KnobImages
} // namespace klv2850
