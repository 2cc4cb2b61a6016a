/*
 * Checks the embedded resource catalogue from lookup to use. getNamedResource must answer for
 * exactly 56 named blocks and for nothing else. Each image must decode through decodeResourceImage
 * to its listed size and to the same stored pixels the framework's decoder gives. Both typefaces
 * must load and carry outlines for the help texts. Further tests cover the knob strip's cut-out
 * corners and the shadow's colour, darkenImage's truncating per-channel scale for the panel
 * texture, and the CachedImages accessors, which must return the same object on every call for one
 * image.
 */
#include "tests/support/CraftedPng.h"
#include "tests/support/UiEvents.h"
#include "ui/images/ResourceCatalogue.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

using klv2850::getNamedResource;

namespace
{
// Name and exact byte size of one model document. A changed document fails the catalogue test
// until its size in the list below is updated.
struct DocumentEntry
{
    const char* name;
    int bytes;
};

// The model documents have fixed sizes in the catalogue.
const std::vector<DocumentEntry> documents {
    { "MicLoIn_L_lut_json", 193816 },         { "MicLoIn_R_lut_json", 193799 },
    { "MicHiIn_L_lut_json", 194324 },         { "MicHiIn_R_lut_json", 194317 },
    { "LineIn_L_lut_json", 196682 },          { "LineIn_R_lut_json", 196496 },
    { "clipper_fit_asym_json", 1385 },        { "wavenet_mic_lo_small_l_json", 74321 },
    { "wavenet_mic_lo_small_r_json", 74343 }, { "wavenet_mic_hi_small_l_json", 74265 },
    { "wavenet_mic_hi_small_r_json", 74277 }, { "wavenet_line_small_l_json", 74314 },
    { "wavenet_line_small_r_json", 74336 },
};

struct ImageEntry
{
    const char* name;
    int width, height;
};

// Expected decoded width and height of all 41 images. A knob strip is square frames side by side;
// the grey one, for example, is 24576 / 384 = 64 frames.
const std::vector<ImageEntry> images {
    { "klv2850_panel_texture_3dcg_png", 2048, 2048 },
    { "racking_t1_png", 3000, 70 },
    { "racking_t2_png", 3000, 70 },
    { "racking_t3_png", 3000, 70 },
    { "racking_b1_png", 3000, 70 },
    { "racking_b2_png", 3000, 70 },
    { "racking_b3_png", 3000, 70 },
    { "racking_top_wood_png", 3300, 72 },
    { "racking_bottom_wood_png", 3300, 72 },
    { "ZIR_Button_SHELF_png", 400, 250 },
    { "ZIR_Button_BELL_png", 400, 250 },
    { "ZIR_Green_LED_Off_png", 128, 128 },
    { "ZIR_Green_LED_On_png", 128, 128 },
    { "ZIR_Red_LED_Off_png", 180, 180 },
    { "ZIR_Red_LED_On_png", 191, 191 },
    { "screw_corner_tl_png", 330, 339 },
    { "screw_corner_tr_png", 354, 357 },
    { "screw_corner_bl_png", 335, 341 },
    { "screw_corner_br_png", 346, 354 },
    { "led_meter_cyan_off_png", 167, 258 },
    { "led_meter_green_off_png", 166, 258 },
    { "led_meter_yellow_off_png", 167, 258 },
    { "led_meter_red_off_png", 167, 249 },
    { "led_meter_cyan_on_png", 152, 259 },
    { "led_meter_green_on_png", 152, 259 },
    { "led_meter_yellow_on_png", 152, 259 },
    { "led_meter_red_on_png", 152, 259 },
    { "klv2850_knob_pink_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_black_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_yellow_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_yellow_gain_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_grey_gain_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_blue_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_green_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_red_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_orange_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_brown_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_deep_blue_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_deep_green_lit_64x384_png", 24960, 384 },
    { "klv2850_knob_grey_lit_64x384_png", 24576, 384 },
    { "klv2850_knob_panel_shadow_768_png", 768, 768 },
};

// Font blocks, checked only for presence and for a size above 100000 bytes, and then loaded in the
// glyph test.
const std::vector<const char*> typefaces { "PlayRegular_ttf", "IBMPlexSansJPRegular_ttf" };

// Returns nullptr when the block is missing, so the caller's ASSERT_NE stops before any
// dereference.
juce::Typeface::Ptr loadTypeface (const char* name)
{
    int size = 0;
    const auto* data = getNamedResource (name, size);
    return data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, (size_t) size) : nullptr;
}

bool hasGlyphsFor (juce::Typeface& typeface, const juce::String& text)
{
    // A glyph the face lacks has no outline (the layout would show a substitute box or nothing).
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // Glyphs are matched to characters by index, so glyphs[i] is taken as the glyph of text[i].
    // Fewer glyphs than characters fails at the size check.
    typeface.getGlyphPositions (text, glyphs, offsets);

    for (int i = 0; i < text.length(); ++i)
    {
        // Whitespace has no outline even in a complete face, so it is skipped.
        if (juce::CharacterFunctions::isWhitespace (text[i]))
            continue;

        juce::Path outline;
        if (i >= glyphs.size() || ! typeface.getOutlineForGlyph (glyphs[i], outline) || outline.isEmpty())
            return false;
    }

    return true;
}
} // namespace

TEST (ResourceCatalogue, HoldsExactlyTheCataloguedBlocks)
{
    // 13 documents, 41 images and 2 typefaces make 56.
    EXPECT_EQ (documents.size() + images.size() + typefaces.size(), 56u);

    for (const auto& entry : documents)
    {
        // Starting at -1 shows whether the lookup wrote the size.
        int size = -1;
        EXPECT_NE (getNamedResource (entry.name, size), nullptr) << entry.name;
        EXPECT_EQ (size, entry.bytes) << entry.name;
    }

    for (const auto& entry : images)
    {
        int size = -1;
        EXPECT_NE (getNamedResource (entry.name, size), nullptr) << entry.name;
        // Images only need to be more than a token size here; their content is checked by
        // decoding.
        EXPECT_GT (size, 1000) << entry.name;
    }

    for (const auto* name : typefaces)
    {
        int size = -1;
        EXPECT_NE (getNamedResource (name, size), nullptr) << name;
        EXPECT_GT (size, 100000) << name;
    }
}

TEST (ResourceCatalogue, UnknownNamesGiveNothing)
{
    // Near misses of real names too: the lookup must not answer for a file name or a different case.
    for (const char* name : { "", "clipper_fit_asym", "clipper_fit_asym.json", "CLIPPER_FIT_ASYM_JSON",
                              "racking_t4_png", "klv2850_knob_pink_lit_64x384_png ", "namedResourceList" })
    {
        // Starting at 1234 shows that a miss resets the size to 0 rather than leaving it
        // unchanged.
        int size = 1234;
        EXPECT_EQ (getNamedResource (name, size), nullptr) << "'" << name << "'";
        EXPECT_EQ (size, 0) << "'" << name << "'";
    }

    int size = 1234;
    // A null name is also a miss, with the same zero size.
    EXPECT_EQ (getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

// The images are read row by row into their image, not through the framework's decoder, and must come out exactly
// as the framework's decoder gives them.
TEST (ResourceCatalogue, EveryImageDecodesAtItsSizeAsTheFrameworkDecodesIt)
{
    for (const auto& entry : images)
    {
        const auto image = klv2850::decodeResourceImage (entry.name);
        ASSERT_TRUE (image.isValid()) << entry.name;
        EXPECT_EQ (image.getWidth(), entry.width) << entry.name;
        EXPECT_EQ (image.getHeight(), entry.height) << entry.name;

        int size = 0;
        const auto* data = getNamedResource (entry.name, size);
        std::string why;
        // sameStoredPixels fills why with the reason when the two images differ.
        EXPECT_TRUE (testsupport::sameStoredPixels (image, testsupport::frameworkDecode (data, (size_t) size), why))
            << entry.name << ": " << why;
    }

    // A resource that is not an image and a name that does not exist both give an invalid image.
    EXPECT_FALSE (klv2850::decodeResourceImage ("clipper_fit_asym_json").isValid());
    EXPECT_FALSE (klv2850::decodeResourceImage ("no_such_image_png").isValid());
}

TEST (ResourceCatalogue, KnobArtworkIsCutOutAndShadowIsBlack)
{
    // Knobs are drawn over the panel, so every frame's corners must be see-through; the shadow is black with
    // alpha, so it only darkens.
    const auto strip = klv2850::decodeResourceImage ("klv2850_knob_grey_lit_64x384_png");
    ASSERT_TRUE (strip.isValid());
    // Frames are square, so width over height counts them: 24576 / 384 = 64.
    const int frames = strip.getWidth() / strip.getHeight();
    EXPECT_EQ (frames, 64);

    // Every ninth frame, from 0 to 63, is sampled. Pixels two in from the top-left and
    // bottom-right corners must be fully transparent, and the centre must be nearly opaque.
    for (int frame = 0; frame < frames; frame += 9)
    {
        const int left = frame * strip.getHeight();
        EXPECT_EQ (strip.getPixelAt (left + 2, 2).getAlpha(), 0) << frame;
        EXPECT_EQ (strip.getPixelAt (left + strip.getHeight() - 3, strip.getHeight() - 3).getAlpha(), 0) << frame;
        EXPECT_GT (strip.getPixelAt (left + strip.getHeight() / 2, strip.getHeight() / 2).getAlpha(), 250) << frame;
    }

    const auto shadow = klv2850::decodeResourceImage ("klv2850_knob_panel_shadow_768_png");
    ASSERT_TRUE (shadow.isValid());
    // The shadow's centre must be pure black with real alpha, and its corner must be fully
    // transparent.
    const auto centre = shadow.getPixelAt (384, 384);
    EXPECT_GT (centre.getAlpha(), 100);
    EXPECT_EQ (centre.getRed() + centre.getGreen() + centre.getBlue(), 0);
    EXPECT_EQ (shadow.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (ResourceCatalogue, PanelTextureIsDarkenedTo72Percent)
{
    // The two pixels show the truncation. 200, 100 and 50 times 0.72 give exactly 144, 72 and 36.
    // 255 and 1 give 183.6 and 0.72, which truncate to 183 and 0. Alpha stays 255.
    juce::Image pixel (juce::Image::ARGB, 2, 1, true);
    pixel.setPixelAt (0, 0, juce::Colour ((juce::uint8) 200, 100, 50, (juce::uint8) 255));
    pixel.setPixelAt (1, 0, juce::Colour ((juce::uint8) 255, 255, 1, (juce::uint8) 255));

    const auto darkened = klv2850::darkenImage (pixel, klv2850::kPanelTextureDarkening);
    EXPECT_EQ (darkened.getPixelAt (0, 0), juce::Colour ((juce::uint8) 144, 72, 36, (juce::uint8) 255));
    EXPECT_EQ (darkened.getPixelAt (1, 0), juce::Colour ((juce::uint8) 183, 183, 0, (juce::uint8) 255));
    EXPECT_EQ (pixel.getPixelAt (0, 0).getRed(), 200) << "the source image must stay untouched";

    // An empty image darkens to an invalid one.
    EXPECT_FALSE (klv2850::darkenImage ({}, 0.72f).isValid());

    const auto raw = klv2850::decodeResourceImage ("klv2850_panel_texture_3dcg_png");
    const auto texture = klv2850::loadPanelTexture();
    ASSERT_TRUE (texture.isValid());
    EXPECT_EQ (texture.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (texture.getBounds(), raw.getBounds());

    // Three samples spread over the texture, including both corners.
    for (auto [x, y] : { std::pair { 0, 0 }, { 1000, 77 }, { 2047, 2047 } })
    {
        const auto before = raw.getPixelAt (x, y);
        const auto after = texture.getPixelAt (x, y);
        EXPECT_EQ (after.getRed(), (int) ((float) before.getRed() * 0.72f));
        EXPECT_EQ (after.getBlue(), (int) ((float) before.getBlue() * 0.72f));
        EXPECT_EQ (after.getAlpha(), before.getAlpha());
    }

    // The texture is darkened as its rows are read; every pixel equals the darkened framework decode, with each
    // stored channel c becoming c x 0.72 truncated.
    int size = 0;
    const auto* data = getNamedResource ("klv2850_panel_texture_3dcg_png", size);
    const auto decoded = testsupport::frameworkDecode (data, (size_t) size).convertedToFormat (juce::Image::ARGB);
    // expected is built by hand from the framework decode: red, green and blue are scaled by 0.72
    // with truncation, and alpha is copied.
    juce::Image expected (juce::Image::ARGB, decoded.getWidth(), decoded.getHeight(), false, juce::SoftwareImageType());
    {
        // The BitmapData objects are scoped so they are released before expected is compared.
        const juce::Image::BitmapData from (decoded, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (expected, juce::Image::BitmapData::writeOnly);
        const auto times = [] (juce::uint8 c) { return (juce::uint8) (int) ((float) c * 0.72f); };

        for (int y = 0; y < to.height; ++y)
            for (int x = 0; x < to.width; ++x)
            {
                // Pixels are read and written as PixelARGB, which matches the ARGB format both
                // images have.
                const auto* in = reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (x, y));
                reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (x, y))
                    ->setARGB (in->getAlpha(), times (in->getRed()), times (in->getGreen()), times (in->getBlue()));
            }
    }
    std::string why;
    EXPECT_TRUE (testsupport::sameStoredPixels (texture, expected, why)) << why;
    // darkenImage applied to the framework decode must match the darkening done while the rows are
    // read.
    EXPECT_TRUE (testsupport::sameStoredPixels (klv2850::darkenImage (decoded, 0.72f), expected, why)) << why;

    // Cached once per process.
    EXPECT_EQ (&klv2850::CachedImages::panelTexture(), &klv2850::CachedImages::panelTexture());
    EXPECT_TRUE (klv2850::CachedImages::panelTexture().isValid());
}

TEST (ResourceCatalogue, CachedShellImagesDecodeOnce)
{
    using namespace klv2850::CachedImages;

    // Covers the three strip indices; each call with the same index must return the same object.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (rackingTop (i).getWidth(), 3000);
        EXPECT_EQ (rackingBottom (i).getHeight(), 70);
        EXPECT_EQ (&rackingTop (i), &rackingTop (i));
    }

    // Different indices give different images, and an index past the last one returns the last
    // strip.
    EXPECT_NE (&rackingTop (0), &rackingTop (1));
    EXPECT_EQ (&rackingTop (7), &rackingTop (2)) << "out-of-range strips clamp";
    EXPECT_EQ (topWood().getWidth(), 3300);
    EXPECT_EQ (bottomWood().getHeight(), 72);
    // The off and on button faces share one size.
    EXPECT_EQ (buttonFaceOff().getBounds(), buttonFaceOn().getBounds());
    EXPECT_TRUE (buttonFaceOff().isValid());
}

TEST (ResourceCatalogue, TypefacesLoadAndCoverTheHelpTexts)
{
    const auto play = loadTypeface ("PlayRegular_ttf");
    const auto japanese = loadTypeface ("IBMPlexSansJPRegular_ttf");
    ASSERT_NE (play, nullptr);
    ASSERT_NE (japanese, nullptr);

    // A Latin sample with digits, signs and band names; both faces must cover it.
    const juce::String latin ("Drive 0.5 dB -12 +6 LMF HMF Q%");
    EXPECT_TRUE (hasGlyphsFor (*play, latin));
    EXPECT_TRUE (hasGlyphsFor (*japanese, latin));

    // Characters of the Japanese help texts: kana, kanji and full-width punctuation.
    const auto helpText = juce::String::fromUTF8 (
        u8"チャンネルをリンクし、両チャンネルで同じ設定を共有します。オフ時は各チャンネルを個別に調整できます。"
        u8"低域の歪みの濁りを抑えます（スタイルのみ）。シェルフ⇄ベル");
    // The Japanese face must cover kana, kanji and full-width punctuation. The Play face must fail
    // on the same text, which shows that hasGlyphsFor can return false.
    EXPECT_TRUE (hasGlyphsFor (*japanese, helpText));
    EXPECT_FALSE (hasGlyphsFor (*play, helpText)) << "the check must be able to fail";
}
