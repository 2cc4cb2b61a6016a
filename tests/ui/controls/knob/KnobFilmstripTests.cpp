#include "tests/support/CraftedPng.h"
#include "tests/support/UiEvents.h"
#include "tests/ui/controls/knob/KnobFrameReference.h"
#include "ui/controls/knob/KnobComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>

using klv2850::KnobColour;
using klv2850::KnobComponent;
using klv2850::KnobFilmstrip;
using testsupport::CraftedPng;
namespace KnobImages = klv2850::KnobImages;

namespace
{
KnobFilmstrip filmstripOf (const juce::MemoryBlock& png)
{
    return KnobFilmstrip::fromPng (png.getData(), png.getSize());
}

/** Every frame of a kept strip against the same frame of the framework's full decode, byte for byte. */
void expectEveryFrameEqual (const KnobFilmstrip& strip, const juce::Image& full, const std::string& what)
{
    ASSERT_TRUE (strip.isValid()) << what;
    ASSERT_TRUE (full.isValid()) << what;
    EXPECT_EQ (strip.getWidth(), full.getWidth()) << what;
    EXPECT_EQ (strip.getHeight(), full.getHeight()) << what;
    EXPECT_EQ (strip.getFrameCount(), KnobImages::frameCountOf (full.getWidth(), full.getHeight())) << what;
    EXPECT_EQ (strip.hasAlpha(), full.getFormat() == juce::Image::ARGB) << what;

    for (int frame = 0; frame < strip.getFrameCount(); ++frame)
    {
        const auto area = strip.getFrameArea (frame);
        std::string why;
        ASSERT_TRUE (
            testsupport::sameStoredPixels (strip.expandFrameIntoScratch (frame), full.getClippedImage (area), why))
            << what << ", frame " << frame << ": " << why;
    }
}
} // namespace

// The strips are kept as palette indices without their see-through margins; every frame a knob expands from them
// holds exactly the pixels of the framework's decode of the whole PNG.
TEST (KnobFilmstrip, EveryFrameOfEveryStripEqualsTheFullDecode)
{
    std::set<std::string> resources;

    for (int row = 0; row < KnobImages::filmstripCount; ++row)
        resources.insert (KnobImages::filmstripResourceName (row));

    for (const auto& resource : resources)
    {
        int size = 0;
        const auto* data = klv2850::getNamedResource (resource.c_str(), size);
        const auto strip = KnobFilmstrip::fromPng (data, (size_t) size);
        expectEveryFrameEqual (strip, knobtest::fullDecodeOf (resource.c_str()), resource);

        const auto argbBytes = (std::int64_t) strip.getWidth() * strip.getHeight() * 4;
        EXPECT_LT (strip.getBytes(), argbBytes / 6) << resource << ": " << strip.getBytes() << " bytes";
    }
}

// Strips the embedded ones do not show: fully transparent pixels inside a knob and at its edges under several
// palette entries, frame rows that are see-through from end to end, and a palette without alphas (RGB frames).
TEST (KnobFilmstrip, KeepsHolesEmptyRowsAndOpaqueStripsExactly)
{
    juce::Random random (2850);

    // Three clear entries in 12-pixel frames with 3-pixel margins; one clear entry (as in the embedded strips) in
    // 40-pixel frames whose margins run from none to the whole row, across whole and part words; and opaque.
    struct Case
    {
        const char* what;
        bool transparent;
        int clearEntries, side;
    };

    const Case cases[] = {
        { "three clear entries", true, 3, 12 },
        { "one clear entry", true, 1, 40 },
        { "opaque", false, 0, 12 },
    };

    for (const auto& c : cases)
    {
        CraftedPng png;
        png.width = 3 * c.side; // three square frames
        png.height = c.side;
        png.colourType = 3;
        png.filterOfRow = [] (int row) { return row % 5; };

        for (int i = 0; i < 40; ++i)
            png.palette.insert (png.palette.end(),
                                { (juce::uint8) (i * 6), (juce::uint8) (200 - i), (juce::uint8) (i * 3) });

        const juce::uint8 clearIndices[] = { 7, 0, 13 };
        const auto isClear = [&] (int i) {
            return std::find (clearIndices, clearIndices + c.clearEntries, (juce::uint8) i)
                   != clearIndices + c.clearEntries;
        };

        if (c.transparent)
            for (int i = 0; i < 40; ++i)
                png.transparency.push_back ((juce::uint8) (isClear (i) ? 0 : 40 + i * 5));

        png.randomise (random);

        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
            {
                auto& index = png.samples[(size_t) (y * png.width + x)];
                const auto inFrame = x % c.side;
                // Small frames: 3-pixel margins. Large ones: margins of y and (y * 7) % side pixels, a row of only
                // margin when they meet.
                const auto left = c.side == 12 ? 3 : y, right = c.side == 12 ? 3 : (y * 7) % c.side;
                const auto margin = inFrame < left || inFrame >= c.side - right || y == 0 || y == c.side - 1;

                if (margin)
                    index = clearIndices[(size_t) (x % juce::jmax (1, c.clearEntries))];
                else if (inFrame == c.side / 2 && y % 2 == 0)
                    index = 7; // a hole inside the knob
                else if (isClear (index))
                    index = 20;
            }

        const auto data = png.build();
        const auto strip = filmstripOf (data);
        expectEveryFrameEqual (strip, testsupport::frameworkDecode (data), c.what);
    }
}

TEST (KnobFilmstrip, RefusesPicturesThatAreNotPaletteStrips)
{
    juce::Random random (3);
    CraftedPng rgba;
    rgba.width = 20;
    rgba.height = 10;
    rgba.randomise (random);
    EXPECT_FALSE (filmstripOf (rgba.build()).isValid()) << "not a palette picture";

    CraftedPng damaged;
    damaged.width = 20;
    damaged.height = 10;
    damaged.colourType = 3;
    damaged.palette = { 1, 2, 3, 4, 5, 6 };
    damaged.missingRows = 1;
    damaged.randomise (random);
    EXPECT_FALSE (filmstripOf (damaged.build()).isValid()) << "rows missing";

    const KnobFilmstrip none;
    EXPECT_FALSE (none.isValid());
    EXPECT_FALSE (none.expandFrameIntoScratch (0).isValid());
}

// A knob resamples the one frame it expanded into its frame cache; at every pixel size (smaller than the frame,
// equal to it and larger) and at both ends of its travel that gives what resampling the frame's part of the whole
// decoded strip gave.
TEST (KnobFilmstrip, KnobFrameCacheEqualsTheFrameCutFromTheFullDecode)
{
    struct Look
    {
        int size;
        KnobColour colour;
    };

    for (const auto look : { Look { 0, KnobColour::pink }, Look { 1, KnobColour::defaultColour } })
    {
        const auto row = KnobImages::filmstripRow (look.size, false, look.colour);
        const auto full = knobtest::fullDecodeOf (KnobImages::filmstripResourceName (row));

        KnobComponent knob (look.size);
        knob.colourIndex = look.colour;
        knob.setRange (0.0, 1.0);

        for (const auto side : { 30, 68, 113, 230, 450 })
        {
            for (const auto value : { 0.0, 0.37, 1.0 })
            {
                knob.setBounds (0, 0, side, side);
                knob.setValue (value, juce::dontSendNotification);
                juce::Image canvas (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
                juce::Graphics g (canvas);
                knob.paintEntireComponent (g, false);

                const auto& cache = knob.getFrameCache();
                std::string why;
                EXPECT_TRUE (testsupport::sameStoredPixels (
                    cache.image,
                    knobtest::frameCutFromStrip (full, cache.frameIndex, cache.pixelWidth, cache.pixelHeight), why))
                    << KnobImages::filmstripResourceName (row) << ", side " << side << ", value " << value << ": "
                    << why;
            }
        }
    }
}
