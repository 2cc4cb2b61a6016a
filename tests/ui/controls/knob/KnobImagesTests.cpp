/*
 * Tests how a knob picks, decodes and caches its images: which strip resource each size, gain flag
 * and colour maps to, which frame a normalised position shows, when the frame cache is reused or
 * rebuilt, that strips are decoded only on a first draw, and how the shadow cache keeps sixteen
 * sizes. The helpers paint a knob through a scaled Graphics so the knob's own frame cache can be
 * read back afterwards. Decoded strips and cached shadows live in KnobImages for the whole test
 * run, so some checks compare against a snapshot taken before they act rather than assume nothing
 * is decoded yet.
 */
#include "ui/controls/knob/KnobComponent.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>

using klv2850::KnobColour;
using klv2850::KnobComponent;
namespace KnobImages = klv2850::KnobImages;

namespace
{
/** Paints a knob of that look at normalised position p into an image of its own size. */
void paintKnob (KnobComponent& knob, double p, float scale = 1.0f)
{
    // With the range fixed at 0 to 1, p is both the value and the normalised position from which
    // the frame index is chosen.
    knob.setRange (0.0, 1.0);
    knob.setValue (p, juce::dontSendNotification);
    // The image is the knob's size times scale, rounded: 68 px bounds at scale 2 give 136 px, so
    // the knob paints into physical pixels.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (knob.getWidth() * scale),
                       juce::roundToInt (knob.getHeight() * scale), true);
    juce::Graphics g (image);
    // The scale reaches the knob only through the Graphics transform; its bounds stay the same.
    g.addTransform (juce::AffineTransform::scale (scale));
    knob.paintEntireComponent (g, false);
}

// Rows already decoded, possibly by earlier tests, since decoding is shared across the whole run.
std::set<int> decodedRows()
{
    std::set<int> rows;
    for (int row = 0; row < KnobImages::filmstripCount; ++row)
        if (KnobImages::isFilmstripDecoded (row))
            rows.insert (row);
    return rows;
}
} // namespace

TEST (KnobFilmstrip, EachLookDrawsItsOwnStrip)
{
    struct Case
    {
        int size;
        bool gain;
        int colour;
        const char* resource;
    };
    // Colours 11 and -1 lie outside 1 to 10 and give the same strip as colour 0; for colour 0 the
    // size picks yellow or grey and the gain flag picks the gain strip, while colours 1 to 10
    // ignore both.
    const Case cases[] = {
        { 0, false, 0, "klv2850_knob_yellow_lit_64x384_png" },
        { 0, true, 0, "klv2850_knob_yellow_gain_lit_64x384_png" },
        { 1, false, 0, "klv2850_knob_grey_lit_64x384_png" },
        { 1, true, 0, "klv2850_knob_grey_gain_lit_64x384_png" },
        { 0, false, 11, "klv2850_knob_yellow_lit_64x384_png" },
        { 1, true, -1, "klv2850_knob_grey_gain_lit_64x384_png" },
        { 0, false, 1, "klv2850_knob_pink_lit_64x384_png" },
        { 1, true, 2, "klv2850_knob_black_lit_64x384_png" }, // size and gain only matter for the default colour
        { 0, true, 3, "klv2850_knob_grey_lit_64x384_png" },
        { 0, false, 4, "klv2850_knob_blue_lit_64x384_png" },
        { 0, false, 5, "klv2850_knob_green_lit_64x384_png" },
        { 0, false, 6, "klv2850_knob_red_lit_64x384_png" },
        { 0, false, 7, "klv2850_knob_orange_lit_64x384_png" },
        { 0, false, 8, "klv2850_knob_brown_lit_64x384_png" },
        { 0, false, 9, "klv2850_knob_deep_blue_lit_64x384_png" },
        { 1, false, 10, "klv2850_knob_deep_green_lit_64x384_png" },
    };

    for (const auto& c : cases)
    {
        const auto row = KnobImages::filmstripRow (c.size, c.gain, (KnobColour) c.colour);
        EXPECT_STREQ (KnobImages::filmstripResourceName (row), c.resource)
            << "size " << c.size << ", gain " << c.gain << ", colour " << c.colour;
        // Only colours 1 to 10 count as coloured rows, even where a coloured row and a default row
        // name the same resource.
        EXPECT_EQ (KnobImages::isColouredRow (row), c.colour >= 1 && c.colour <= 10);
    }

    // The small default knob and the grey colour name one resource but are two images.
    EXPECT_NE (KnobImages::filmstripRow (1, false, KnobColour::defaultColour),
               KnobImages::filmstripRow (0, false, KnobColour::grey));
}

// Frame 0 shows the maximum and the last frame the minimum; the grey strip has 64 frames, the others 65.
TEST (KnobFilmstrip, ShowsTheFrameOfThePositionInEveryColour)
{
    struct Position
    {
        double p;
        int frameOf65, frameOf64;
    };
    // Consistent with rounding (1 - p) times the last frame index: p = 0.25 gives 0.75 × 64 = 48
    // of 65 frames and 0.75 × 63 = 47.25, so 47, of 64.
    const Position positions[] = { { 0.0, 64, 63 }, { 1.0, 0, 0 }, { 0.5, 32, 32 }, { 0.25, 48, 47 }, { 0.9, 6, 6 } };

    struct Look
    {
        int size;
        bool gain;
        int colour;
    };
    std::vector<Look> looks { { 1, false, 0 }, { 0, true, 0 } };
    for (int colour = 1; colour <= 10; ++colour)
        looks.push_back ({ 0, false, colour });

    for (const auto& look : looks)
    {
        KnobComponent knob (look.size);
        knob.gainKnob = look.gain;
        knob.colourIndex = (KnobColour) look.colour;
        knob.setBounds (0, 0, 68, 68);
        const auto row = KnobImages::filmstripRow (look.size, look.gain, knob.colourIndex);
        const auto& strip = KnobImages::getFilmstrip (row);
        ASSERT_TRUE (strip.isValid()) << KnobImages::filmstripResourceName (row);
        const auto frames = KnobImages::frameCountOf (strip.getWidth(), strip.getHeight());
        // The frame count comes from the strip's width and height; here only rows 2 and 6 yield
        // 64.
        EXPECT_EQ (frames, row == 2 || row == 6 ? 64 : 65) << KnobImages::filmstripResourceName (row);

        for (const auto& position : positions)
        {
            paintKnob (knob, position.p);
            const auto& cache = knob.getFrameCache();
            EXPECT_EQ (cache.frameIndex, frames == 64 ? position.frameOf64 : position.frameOf65)
                << KnobImages::filmstripResourceName (row) << " at " << position.p;
            // The cache points at the strip KnobImages holds, so a knob draws from that shared
            // copy.
            EXPECT_EQ (cache.source, &strip);
        }
    }
}

TEST (KnobFilmstrip, FrameCacheFollowsFramePixelSizeAndStrip)
{
    KnobComponent knob (0);
    knob.colourIndex = KnobColour::blue;
    knob.setBounds (0, 0, 68, 68);

    paintKnob (knob, 0.5);
    const auto first = knob.getFrameCache().image;
    // 0.48 × 64 = 30.72 and 1.8 × 30.72 = 55.3, which rounds to 55.
    EXPECT_EQ (first.getWidth(), 55) << "1.8 r with r = 0.48 x 64";

    paintKnob (knob, 0.5);
    // The same pixel data after a second paint at the same value, size and scale shows the cached
    // frame was kept.
    EXPECT_EQ (knob.getFrameCache().image.getPixelData(), first.getPixelData()) << "reused";

    paintKnob (knob, 0.5, 2.0f);
    // At scale 2 the cache is rebuilt at 2 × 55 = 110 physical pixels.
    EXPECT_EQ (knob.getFrameCache().pixelWidth, 110) << "rebuilt at the physical pixel size";

    knob.colourIndex = KnobColour::green;
    paintKnob (knob, 0.5, 2.0f);
    // Changing the colour alone is enough to switch the cache's source, here to row 8.
    EXPECT_EQ (knob.getFrameCache().source, &KnobImages::getFilmstrip (8));
}

// A knob decodes only the strip it draws, when it first draws it; an editor holds the strips of its colours.
TEST (KnobFilmstrip, StripsAreDecodedWhenTheirColourIsFirstDrawn)
{
    const auto before = decodedRows();
    // Both the set of decoded rows and the total byte count are taken before any knob here paints.
    const auto bytesBefore = KnobImages::getDecodedFilmstripBytes();

    // The colours the panels draw in the default voicing with the mic input: grey trims, HPF, LPF, Q and
    // impedance, red drive, pink clip gain and HF, orange analog expansion, black LF, blue LMF, green HMF.
    const KnobColour editorColours[] = { KnobColour::grey,  KnobColour::red,  KnobColour::pink, KnobColour::orange,
                                         KnobColour::black, KnobColour::blue, KnobColour::green };
    std::set<int> drawn;

    for (const auto colour : editorColours)
    {
        KnobComponent knob (0);
        knob.colourIndex = colour;
        knob.setBounds (0, 0, 68, 68);
        const auto row = KnobImages::filmstripRow (0, false, colour);
        drawn.insert (row);

        // A row counts as decoded before its first paint here only if it already was when the test
        // began.
        EXPECT_EQ (KnobImages::isFilmstripDecoded (row), before.count (row) == 1) << "not before its first draw";
        paintKnob (knob, 0.3);
        EXPECT_TRUE (KnobImages::isFilmstripDecoded (row));
    }

    for (int row = 0; row < KnobImages::filmstripCount; ++row)
    {
        if (drawn.count (row) == 0)
        {
            // Rows no knob here painted keep the decoded state they had at the start.
            EXPECT_EQ (KnobImages::isFilmstripDecoded (row), before.count (row) == 1)
                << KnobImages::filmstripResourceName (row) << " was decoded without being drawn";
        }
    }

    std::int64_t newBytes = 0;
    for (const auto row : drawn)
    {
        if (before.count (row) == 0)
        {
            // Less than one byte per pixel: the see-through margins are not kept, and nothing is ARGB.
            const auto& strip = KnobImages::getFilmstrip (row);
            const auto pixels = (std::int64_t) strip.getWidth() * strip.getHeight();
            // More than a quarter and less than one byte per pixel; an ARGB strip would take four.
            EXPECT_GT (KnobImages::getFilmstripBytes (row), pixels / 4) << KnobImages::filmstripResourceName (row);
            EXPECT_LT (KnobImages::getFilmstripBytes (row), pixels) << KnobImages::filmstripResourceName (row);
            newBytes += KnobImages::getFilmstripBytes (row);
        }
    }
    // The shared total grows by exactly the newly decoded rows, so painting decoded nothing else.
    EXPECT_EQ (KnobImages::getDecodedFilmstripBytes() - bytesBefore, newBytes);

    std::int64_t editorBytes = 0;
    for (const auto row : drawn)
        editorBytes += KnobImages::getFilmstripBytes (row);
    std::cout << "[ memory   ] strips of an open editor (" << drawn.size()
              << " colours): " << juce::String ((double) editorBytes / (1024.0 * 1024.0), 1) << " MiB" << std::endl;
    // The total is also stored as a test property, so it appears in the test report.
    RecordProperty ("editorStripBytes", juce::String (editorBytes).toStdString());
}

TEST (KnobShadow, CachesSixteenSizesAndDropsTheOldestFirst)
{
    // The shadow cache is shared for the whole run; these sizes start at 1001.
    const auto first = KnobImages::getShadowImage (1001, 1001);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 1001);
    EXPECT_EQ (KnobImages::getShadowImage (1001, 1001).getPixelData(), first.getPixelData())
        << "the same size is reused";
    EXPECT_GT (first.getPixelAt (500, 500).getAlpha(), 100) << "dark under the knob";
    EXPECT_EQ (first.getPixelAt (2, 2).getAlpha(), 0) << "clear at the corners";

    // Fifteen more sizes bring the cache to sixteen, with 1001 still the oldest entry.
    for (int size = 1002; size <= 1016; ++size)
        KnobImages::getShadowImage (size, size);
    EXPECT_TRUE (KnobImages::isShadowCached (1001, 1001)) << "sixteen sizes fit";
    EXPECT_EQ (KnobImages::getShadowCacheSize(), 16);

    // A seventeenth size evicts 1001, the entry added first, while 1002 stays and the count stays
    // at sixteen.
    KnobImages::getShadowImage (1017, 1017);
    EXPECT_FALSE (KnobImages::isShadowCached (1001, 1001)) << "the oldest goes first";
    EXPECT_TRUE (KnobImages::isShadowCached (1002, 1002));
    EXPECT_EQ (KnobImages::getShadowCacheSize(), 16);

    // A zero or negative side gives an invalid image, and such a size is not cached.
    EXPECT_FALSE (KnobImages::getShadowImage (0, 20).isValid());
    EXPECT_FALSE (KnobImages::getShadowImage (20, -1).isValid());
    EXPECT_FALSE (KnobImages::isShadowCached (0, 20));
}
