/*
 * Checks the custom look-and-feel and the font helpers it relies on. It covers control font
 * heights, which scale with the editor's width and are clamped, and the limits on alert and popup
 * fonts. It also covers the default button's fill and outline alphas in each state, the image
 * button faces, loading of the main and Japanese typefaces with glyph fallback, and how long the
 * process-wide fallback font name stays set. The rest covers emulated bold and the character
 * coverage read from embedded font files, including damaged ones. The helpers render into cleared
 * software images so that the assertions can count or compare pixels.
 */
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/text/EmulatedBold.h"
#include "ui/text/FontCoverage.h"

#include <gtest/gtest.h>

using klv2850::CustomLookAndFeel;
namespace StyleProperty = klv2850::StyleProperty;

namespace
{
/** Pixels with any coverage in an image that text was drawn into. */
int countInk (const juce::Image& image)
{
    // Anti-aliased edge pixels count as ink too, because any alpha above zero counts.
    int ink = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return ink;
}

juce::Image drawText (const juce::String& text, const juce::Font& font)
{
    // The image starts fully transparent, so after drawing only the glyphs' pixels have alpha and
    // countInk measures the text alone.
    juce::Image image (juce::Image::ARGB, 200, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, image.getBounds(), juce::Justification::centred, false);
    return image;
}

juce::Image paintButton (juce::Button& button, CustomLookAndFeel& lnf, bool highlighted, bool down)
{
    // The image matches the button's size and only the background is drawn, with no text, so each
    // pixel's alpha comes from the fill, the gloss or the outline.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The colour passed is the button's own buttonColourId, the same argument the framework would
    // supply.
    lnf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), highlighted, down);
    return image;
}

/** A parent sized like an editor, holding one child control. */
struct SizedEditor
{
    // The control's font height is scaled from this parent's width; the height of 600 plays no
    // part in the expected values.
    explicit SizedEditor (int width)
    {
        editor.setSize (width, 600);
        editor.addAndMakeVisible (control);
        control.setBounds (10, 10, 80, 24);
    }

    juce::Component editor;
    juce::TextButton control;
};
} // namespace

TEST (LookAndFeel, ControlFontHeightsScaleWithTheEditorAndClamp)
{
    struct Case
    {
        int editorWidth;
        juce::var overrideHeight;
        float expected;
    };

    // Without an override, the results fit 12 × width / 1100 clamped to 9..20. So 825 gives 9,
    // 1650 gives 18, 2200 would give 24 and clamps to 20, and 600 gives 6.5 and clamps to 9. An
    // override replaces the base of 12: 16 at 825 gives 16 × 0.75 = 12, and 14 at 2200 gives 28,
    // clamped to 20.
    const Case cases[] = { { 825, {}, 9.0f },   { 1100, {}, 12.0f }, { 1650, {}, 18.0f }, { 2200, {}, 20.0f },
                           { 1100, 16, 16.0f }, { 825, 16, 12.0f },  { 2200, 14, 20.0f }, { 600, {}, 9.0f } };

    for (const auto& c : cases)
    {
        SizedEditor editor (c.editorWidth);

        // A void var marks a case with no override, so the property is left unset rather than set
        // to an empty value.
        if (! c.overrideHeight.isVoid())
            editor.control.getProperties().set (StyleProperty::fontHeightOverride, c.overrideHeight);

        EXPECT_FLOAT_EQ (CustomLookAndFeel::getScaledFontHeight (&editor.control, 12.0f), c.expected)
            << "editor " << c.editorWidth << " px, override " << c.overrideHeight.toString();
    }

    // With no component there is no editor width, so the base comes back unscaled but still
    // clamped: 12 stays 12 and 40 becomes 20.
    EXPECT_FLOAT_EQ (CustomLookAndFeel::getScaledFontHeight (nullptr, 12.0f), 12.0f);
    EXPECT_FLOAT_EQ (CustomLookAndFeel::getScaledFontHeight (nullptr, 40.0f), 20.0f);
}

TEST (LookAndFeel, StandardControlsUseTheScaledMainFont)
{
    CustomLookAndFeel lnf;
    SizedEditor editor (1650);
    editor.editor.setLookAndFeel (&lnf);

    // At 1650 px the button font is 12 × 1.5 = 18; the button height of 24 passed here does not
    // set it.
    const auto buttonFont = lnf.getTextButtonFont (editor.control, 24);
    EXPECT_FLOAT_EQ (buttonFont.getHeight(), 18.0f);
    EXPECT_EQ (buttonFont.getTypefacePtr(), lnf.mainTypeface);

    // A combo box's label takes the box's size rules (its override), not its own.
    juce::ComboBox box;
    editor.editor.addAndMakeVisible (box);
    // The expected 12 is the box's override scaled by the editor: 8 × 1650 / 1100 = 12.
    box.getProperties().set (StyleProperty::fontHeightOverride, 8);
    juce::Label* label = nullptr;

    // The box's text label is one of its internal children, so it is found by type; if several
    // labels matched, the last one would win.
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;

    ASSERT_NE (label, nullptr);
    EXPECT_FLOAT_EQ (lnf.getLabelFont (*label).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getHeight(), 12.0f);
    // The look-and-feel is detached before the objects holding it go out of scope, so no component
    // keeps pointing at it.
    editor.editor.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, AlertAndPopupFontsStayWithinTheirLimits)
{
    CustomLookAndFeel lnf;

    // The scales reach below, inside and above both clamps. Alert fonts are 12 × scale within
    // 9..18, so 0.1 and 0.75 give 9 and 1.5 and 3 give 18. Popup fonts are 14 × scale within
    // 9..20, so 1.4 gives 19.6 and 1.5 gives 21, clamped to 20.
    for (const auto scale : { 0.1f, 0.75f, 1.0f, 1.4f, 1.5f, 3.0f })
    {
        lnf.uiScale = scale;
        const auto alert = lnf.getAlertWindowMessageFont().getHeight();
        EXPECT_FLOAT_EQ (alert, juce::jlimit (9.0f, 18.0f, 12.0f * scale)) << scale;
        EXPECT_FLOAT_EQ (lnf.getAlertWindowTitleFont().getHeight(), alert);
        EXPECT_FLOAT_EQ (lnf.getAlertWindowFont().getHeight(), alert);
        EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), juce::jlimit (9.0f, 20.0f, 14.0f * scale)) << scale;

        int width = 0, height = 0;
        lnf.getIdealPopupMenuItemSize ("Item", false, -1, width, height);
        // Each popup item must be at least 1.4 font heights tall, rounded up; at scale 1 that is
        // 14 × 1.4 = 19.6, so 20 pixels.
        EXPECT_GE (height, (int) std::ceil (1.4f * lnf.getPopupMenuFont().getHeight()));
    }

    // A text button inside an alert window takes the alert height, not the editor's control height.
    lnf.uiScale = 1.5f;
    juce::AlertWindow alert ("Title", "Message", juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel (&lnf);
    alert.addButton ("OK", 0);
    juce::TextButton* ok = nullptr;

    for (auto* child : alert.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            ok = b;

    ASSERT_NE (ok, nullptr);
    // At scale 1.5 the alert height is min(18, 12 × 1.5) = 18; the button height of 30 passed here
    // does not enter into it.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (*ok, 30).getHeight(), 18.0f);
    alert.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, DefaultButtonAlphasFollowTheState)
{
    CustomLookAndFeel lnf;
    juce::TextButton button;
    button.setLookAndFeel (&lnf);
    button.setBounds (0, 0, 60, 40);

    // Below the gloss (top 40 %) the fill alpha shows on its own.
    const auto fillAlpha = [&] (bool highlighted, bool down)
    { return paintButton (button, lnf, highlighted, down).getPixelAt (30, 32).getFloatAlpha(); };

    // The pixel at (30, 32) sits 80 % of the way down the 40-pixel button, below the gloss. The
    // fill alpha there steps 0.18, 0.24 and 0.3 for normal, highlighted and pressed.
    EXPECT_NEAR (fillAlpha (false, false), 0.18f, 0.01f);
    EXPECT_NEAR (fillAlpha (true, false), 0.24f, 0.01f);
    EXPECT_NEAR (fillAlpha (true, true), 0.3f, 0.01f);

    // The outline straddles pixel rows, so compare the strongest edge pixel.
    const auto edgeAlpha = [&]
    {
        const auto image = paintButton (button, lnf, false, false);
        auto strongest = 0.0f;
        // Rows 36 to 39 cover the bottom edge of the 40-pixel button, where the outline runs.
        for (int y = 36; y < 40; ++y)
            strongest = juce::jmax (strongest, image.getPixelAt (30, y).getFloatAlpha());
        return strongest;
    };

    EXPECT_GT (edgeAlpha(), 0.4f);

    button.setEnabled (false);
    // Disabling drops the fill to about 0.07 and keeps the outline between 0.12 and 0.26, below
    // the enabled outline's 0.4.
    EXPECT_NEAR (fillAlpha (false, false), 0.07f, 0.01f);
    EXPECT_GT (edgeAlpha(), 0.12f) << "a disabled button keeps a faint outline";
    EXPECT_LT (edgeAlpha(), 0.26f);
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, ImageButtonShowsTheBellFaceWhenOnOrPressed)
{
    // Without the embedded face image, the comparisons below would say nothing about which face is
    // drawn.
    ASSERT_TRUE (klv2850::CachedImages::buttonFaceOn().isValid());
    CustomLookAndFeel lnf;
    juce::TextButton button;
    // This property switches the button to the image-face painting instead of the default fill and
    // outline.
    button.getProperties().set (StyleProperty::zirPngButton, true);
    button.setBounds (0, 0, 80, 50);

    const auto offUp = paintButton (button, lnf, false, false);
    const auto offDown = paintButton (button, lnf, false, true);
    // The toggle state is set only after both "off" images are painted, so each image captures one
    // state.
    button.setToggleState (true, juce::dontSendNotification);
    const auto onUp = paintButton (button, lnf, false, false);

    const auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };

    EXPECT_FALSE (differs (onUp, offDown)) << "on and pressed both show the bell face";
    EXPECT_TRUE (differs (onUp, offUp)) << "off shows the shelf face";
    // The "off" face must actually draw something, so the difference above is not just against a
    // blank image.
    EXPECT_GT (countInk (offUp), 0);
}

TEST (LookAndFeel, BothTypefacesLoadAndMissingGlyphsFallBackToJapanese)
{
    CustomLookAndFeel lnf;
    ASSERT_NE (lnf.mainTypeface, nullptr);
    ASSERT_NE (lnf.japaneseTypeface, nullptr);
    // Names are matched by case-insensitive substring, so style suffixes in the reported name
    // don't matter.
    EXPECT_TRUE (lnf.mainTypeface->getName().containsIgnoreCase ("Play"));
    EXPECT_TRUE (lnf.japaneseTypeface->getName().containsIgnoreCase ("Plex"));

    const auto font = lnf.getMainFont (16.0f);

    // The triangles and kanji are not in the Latin face (see the coverage test below), so they can
    // only draw through the Japanese fallback; "A" comes from the main face.
    for (const auto* text : { u8"▲", u8"▼", u8"▶", u8"日本語", u8"A" })
    {
        const auto s = juce::String::fromUTF8 (text);
        EXPECT_GT (font.getStringWidthFloat (s), 0.0f) << text;
        EXPECT_GT (countInk (drawText (s, font)), 10) << text << " must draw, not vanish";
    }

    // The Latin face keeps its own glyphs: "A" is Play's, not the fallback's.
    const auto fallbackA = CustomLookAndFeel::makeFont (lnf.japaneseTypeface, 16.0f).getStringWidthFloat ("AAAA");
    // Four A's measure differently in the two faces, which shows the main font does not hand Latin
    // letters to the fallback.
    EXPECT_NE (font.getStringWidthFloat ("AAAA"), fallbackA);
}

TEST (LookAndFeel, FallbackLastsAsLongAsALookAndFeel)
{
    // The look-and-feel changes a process-wide setting, so the value from before is kept to check
    // that it is restored.
    const auto before = juce::Font::getFallbackFontName();
    {
        CustomLookAndFeel first;
        {
            CustomLookAndFeel second;
            EXPECT_EQ (juce::Font::getFallbackFontName(), juce::String (klv2850::GlyphFallback::fontName));
        }
        // The fallback name stays set after the inner instance is destroyed, because the outer one
        // still exists.
        EXPECT_EQ (juce::Font::getFallbackFontName(), juce::String (klv2850::GlyphFallback::fontName));
        EXPECT_GT (countInk (drawText (juce::String::fromUTF8 (u8"▲"), first.getMainFont (16.0f))), 10);
    }
    EXPECT_EQ (juce::Font::getFallbackFontName(), before);
    // Once every instance is gone, looking up the fallback name through the default look-and-feel
    // must not still give the Japanese face.
    const auto face = juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (
        juce::Font (klv2850::GlyphFallback::fontName, 12.0f, juce::Font::plain));
    EXPECT_FALSE (face != nullptr && face->getName().containsIgnoreCase ("Plex")) << "the default look is restored";
}

TEST (LookAndFeel, WithoutATypefaceFontsAreTheDefaultFontAtTheSameHeight)
{
    // A null typeface gives the default font, at the requested height.
    const auto font = CustomLookAndFeel::makeFont (nullptr, 13.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font (13.0f).getTypefaceName());
}

TEST (LookAndFeel, EmulatedBoldThickensTheSameTypeface)
{
    CustomLookAndFeel lnf;
    const auto font = lnf.getMainFont (18.0f);
    const auto text = juce::String ("Warning: high drive");

    juce::Image regular (juce::Image::ARGB, 300, 40, true, juce::SoftwareImageType());
    juce::Image bold (juce::Image::ARGB, 300, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (regular);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, regular.getBounds(), juce::Justification::centredLeft, false);
    }
    {
        juce::Graphics g (bold);
        g.setColour (juce::Colours::white);
        klv2850::EmulatedBold::drawText (g, text, font, bold.getBounds().toFloat(), juce::Justification::centredLeft);
    }

    const auto sumAlpha = [] (const juce::Image& image)
    {
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getFloatAlpha();
        return sum;
    };

    // Emulated bold must add between 10 % and 60 % more total coverage, thicker but not smeared.
    EXPECT_GT (sumAlpha (bold), sumAlpha (regular) * 1.1);
    EXPECT_LT (sumAlpha (bold), sumAlpha (regular) * 1.6);
    EXPECT_GT (klv2850::EmulatedBold::widened (font).getStringWidthFloat (text), font.getStringWidthFloat (text));
    // Widening keeps the same typeface pointer, so the bold comes from spacing and stroking, not
    // from swapping faces.
    EXPECT_EQ (klv2850::EmulatedBold::widened (font).getTypefacePtr(), font.getTypefacePtr());
}

TEST (FontCoverage, ReadsTheCharacterMapsOfBothFaces)
{
    int size = 0;
    // The size is returned through the reference argument and is only meaningful when the pointer
    // is not null.
    const auto* play = klv2850::getNamedResource ("PlayRegular_ttf", size);
    ASSERT_NE (play, nullptr);
    const auto latin = klv2850::FontCoverage::fromFontFile (play, (size_t) size);

    EXPECT_TRUE (latin.contains ('A'));
    EXPECT_TRUE (latin.contains ('z'));
    EXPECT_TRUE (latin.contains (' '));
    EXPECT_FALSE (latin.contains (0x25b2)) << "Play has no triangle";
    EXPECT_FALSE (latin.contains (0x65e5)) << "nor kanji";
    EXPECT_GT (latin.size(), 200u);

    const auto* plex = klv2850::getNamedResource ("IBMPlexSansJPRegular_ttf", size);
    ASSERT_NE (plex, nullptr);
    const auto japanese = klv2850::FontCoverage::fromFontFile (plex, (size_t) size);

    // These are the same code points the fallback test draws, so coverage and drawing agree.
    for (const juce::juce_wchar c : { 0x65e5, 0x672c, 0x8a9e, 0x3042, 0x25b2, 0x25bc, 0x25b6 })
        EXPECT_TRUE (japanese.contains (c)) << std::hex << (int) c;
}

TEST (FontCoverage, DamagedFilesGiveNoCoverage)
{
    int size = 0;
    const auto* play = static_cast<const char*> (klv2850::getNamedResource ("PlayRegular_ttf", size));
    ASSERT_NE (play, nullptr);

    // Null data or a zero length each give empty coverage rather than a read.
    EXPECT_TRUE (klv2850::FontCoverage::fromFontFile (nullptr, 100).isEmpty());
    EXPECT_TRUE (klv2850::FontCoverage::fromFontFile (play, 0).isEmpty());

    // Cut short anywhere, or garbage: never a read past the end (the sanitizer builds would catch one).
    for (const size_t length : { (size_t) 5, (size_t) 12, (size_t) 200, (size_t) size / 3 })
        juce::ignoreUnused (klv2850::FontCoverage::fromFontFile (play, length));

    // The fixed seed makes the garbage the same on every run, so a failure can be reproduced.
    juce::Random random (42);
    std::vector<uint8_t> garbage (4096);

    for (int round = 0; round < 50; ++round)
    {
        for (auto& b : garbage)
            b = (uint8_t) random.nextInt (256);

        // These bytes are written after the random fill so the big-endian table count always reads
        // 3, and the parser goes on to walk table records made of random bytes.
        garbage[4] = 0;
        garbage[5] = 3; // three table records, one of which may claim to be "cmap"
        juce::ignoreUnused (klv2850::FontCoverage::fromFontFile (garbage.data(), garbage.size()));
    }
}
