/*
 * Tests the bottom bar of the editor, built on a real processor at 1100 x 40. They cover its
 * layout, its display settings, its cycle buttons and scale toggle, its readouts and meter
 * colours, the LECF mute, the home button, its help texts and its painting. BottomBarTestAccess
 * reads the readings the bar stores alongside the texts it shows. The fixture records each bar
 * callback into calls, in order. That lets a test state both what a call changed and which
 * callbacks fired. Clicks go through controltest::DesktopHost, and each test except the first two
 * leaves the clock advanced between clicks.
 */
#include "tests/support/UpdateCheckTestAccess.h"
#include "tests/ui/controls/ControlAnimationAccess.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "tests/ui/panels/PanelPictures.h"

#include "core/update/UpdateCheck.h"
#include "ui/desktop/ProductPage.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/panels/BottomBar.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using klv2850::BottomBar;

namespace klv2850
{
/** The readings the bar keeps beside the texts it shows. */
struct BottomBarTestAccess
{
    // Reads the stored percent, which a repeated reading that gives the same text must not
    // overwrite.
    static float cpuLoadPercent (const BottomBar& bar) noexcept { return bar.cpuLoadPercent; }
    static float gainReductionFraction (const BottomBar& bar) noexcept { return bar.grFraction; }
};
} // namespace klv2850

using klv2850::BottomBarTestAccess;

namespace
{
/** The bar on a real processor at the editor's base size, with every callback recorded. */
struct BottomBarFixture : ::testing::Test
{
    BottomBarFixture()
    {
        bar.setSize (1100, 40);
        // Each callback adds a line such as "fft on", "scale 12", "order 13" or "octave 4.5" to
        // calls. The octave value has one decimal place.
        bar.onFftToggled = [this] (bool on) { calls.push_back ("fft " + juce::String (on ? "on" : "off")); };
        bar.onDbScaleChanged = [this] (int db) { calls.push_back ("scale " + juce::String (db)); };
        bar.onFftSizeChanged = [this] (int order) { calls.push_back ("order " + juce::String (order)); };
        bar.onOctaveCorrectionChanged = [this] (float dbPerOctave)
        { calls.push_back ("octave " + juce::String (dbPerOctave, 1)); };
    }

    juce::Colour textColourOff (const juce::Button& b) { return b.findColour (juce::TextButton::textColourOffId); }
    juce::Colour labelColour (const juce::Label& l) { return l.findColour (juce::Label::textColourId); }

    controltest::ProcessorFixture fixture;
    // A reference into the fixture, declared after it so it binds to an already built processor.
    // bar then takes it.
    klv2850::VantrelProcessor& processor = fixture.processor;
    BottomBar bar { processor };
    std::vector<juce::String> calls;
};

// Gives a component's left and right edges, for comparing horizontal layout.
std::pair<int, int> span (const juce::Component& c) { return { c.getX(), c.getRight() }; }
} // namespace

TEST_F (BottomBarFixture, LayoutAtTheBaseSize)
{
    using Span = std::pair<int, int>;
    EXPECT_EQ (span (bar.homeButton), Span (10, 36));
    EXPECT_EQ (span (bar.creditLabel), Span (38, 148));
    EXPECT_EQ (span (bar.dbScaleToggle), Span (342, 512));
    EXPECT_EQ (span (bar.fftButton), Span (522, 562));
    EXPECT_EQ (span (bar.fftSizeButton), Span (566, 618));
    EXPECT_EQ (span (bar.octaveButton), Span (622, 676));
    ASSERT_NE (bar.lecfControl, nullptr);
    EXPECT_EQ (span (*bar.lecfControl), Span (684, 768));
    EXPECT_EQ (span (bar.grCaption), Span (776, 800));
    EXPECT_EQ (span (bar.grValueLabel), Span (800, 850));
    EXPECT_EQ (span (bar.cpuCaption), Span (884, 920));
    EXPECT_EQ (span (bar.cpuValueLabel), Span (920, 972));

    for (auto* c : bar.getChildren())
    {
        // Every child of the bar shares one vertical band: 6 pixels in from the top and 28 high
        // inside the 40-pixel bar.
        EXPECT_EQ (c->getY(), 6);
        EXPECT_EQ (c->getHeight(), 28);
    }

    EXPECT_EQ (bar.creditLabel.getText(), "Produced by Torvin");
    EXPECT_FLOAT_EQ (bar.dbScaleToggle.fontHeight, 14.0f);
    EXPECT_FLOAT_EQ (bar.lecfControl->fontHeight, 14.0f);
}

TEST_F (BottomBarFixture, StartsWithTheDefaultDisplaySettings)
{
    EXPECT_TRUE (bar.fftButton.getToggleState());
    EXPECT_EQ (bar.fftSizeButton.getButtonText(), "4096");
    EXPECT_EQ (bar.octaveButton.getButtonText(), "+3dB");
    EXPECT_EQ (bar.dbScaleToggle.getIndex(), 2);
    // The size button's off-text colour follows its current size. 4096 shows the pink that the
    // cycle test expects for this size.
    EXPECT_EQ (textColourOff (bar.fftSizeButton), juce::Colour (0xffe85aa0));
    EXPECT_TRUE (calls.empty());
}

TEST_F (BottomBarFixture, ApplyDisplaySettingsShowsThemWithoutCallbacks)
{
    struct Case
    {
        bool fftOn;
        int sizeIndex, octaveIndex, dbScale;
        const char *sizeText, *octaveText;
        int segment;
    };
    // Size index is clamped to 0..2 (2048, 4096, 8192) and octave index to 0..2 (Off, +3dB,
    // +4.5dB). The dB scale picks the first of 3, 6, 12 and 18 that is not below it, and values
    // above 18 pick 18. For example, 7 gives 12, which is segment 2, and -5 gives 3, which is
    // segment 0.
    const Case cases[] = {
        { true, 5, -1, 9, "8192", "Off", 2 },     // indices clamped; the first scale not below 9 is 12 dB
        { false, 0, 2, 24, "2048", "+4.5dB", 3 }, // above 18 dB: 18 dB
        { true, 1, 1, 3, "4096", "+3dB", 0 },     { true, 2, 0, -5, "8192", "Off", 0 },
        { false, 1, 1, 7, "4096", "+3dB", 2 },
    };

    for (const auto& c : cases)
    {
        bar.applyDisplaySettings (c.fftOn, c.sizeIndex, c.octaveIndex, c.dbScale);
        EXPECT_EQ (bar.fftButton.getToggleState(), c.fftOn);
        EXPECT_EQ (bar.fftSizeButton.getButtonText(), c.sizeText);
        EXPECT_EQ (bar.octaveButton.getButtonText(), c.octaveText);
        EXPECT_EQ (bar.dbScaleToggle.getIndex(), c.segment) << c.dbScale;
        // Applied settings set the thumb at once, unlike a click.
        EXPECT_FALSE (klv2850::SlideToggleTestAccess::isAnimating (bar.dbScaleToggle)); // the thumb jumps
    }

    EXPECT_TRUE (calls.empty());
}

TEST_F (BottomBarFixture, CycleButtonsStepAndReport)
{
    const juce::Colour blue (0xff4fc3f7), pink (0xffe85aa0), red (0xffe53935);
    controltest::DesktopHost host (bar, { 0, 0, 1100, 40 }, { 1100, 60 });
    // Advances the host clock by 500 ms before each click, so clicks are spaced apart in time.
    // right selects the secondary button.
    const auto clickOn = [&] (juce::Component& c, bool right)
    {
        host.advance (500);
        host.click (c.getBounds().getCentre().toFloat(), {}, right);
    };

    bar.applyDisplaySettings (true, 0, 0, 12);
    // A right click steps backwards and wraps, from index 0 to 2. The callback reports the FFT
    // order, 13 for 8192 and 11 for 2048.
    clickOn (bar.fftSizeButton, true); // "2048" backwards wraps to "8192"
    EXPECT_EQ (bar.fftSizeButton.getButtonText(), "8192");
    EXPECT_EQ (textColourOff (bar.fftSizeButton), red);
    clickOn (bar.fftSizeButton, false);
    EXPECT_EQ (bar.fftSizeButton.getButtonText(), "2048");
    EXPECT_EQ (textColourOff (bar.fftSizeButton), blue);

    // From Off a left click gives +3dB. Two more wrap to Off through +4.5dB, and a right click
    // from Off wraps back to +4.5dB.
    clickOn (bar.octaveButton, false);
    EXPECT_EQ (bar.octaveButton.getButtonText(), "+3dB");
    EXPECT_EQ (textColourOff (bar.octaveButton), pink);
    clickOn (bar.octaveButton, false);
    clickOn (bar.octaveButton, false);
    EXPECT_EQ (bar.octaveButton.getButtonText(), "Off");
    clickOn (bar.octaveButton, true);
    EXPECT_EQ (bar.octaveButton.getButtonText(), "+4.5dB");

    const std::vector<juce::String> expected { "order 13",   "order 11",   "octave 3.0",
                                               "octave 4.5", "octave 0.0", "octave 4.5" };
    EXPECT_EQ (calls, expected);
}

TEST_F (BottomBarFixture, AnalyserSwitchAndScaleReport)
{
    controltest::DesktopHost host (bar, { 0, 0, 1100, 40 }, { 1100, 60 });
    const auto fftCentre = bar.fftButton.getBounds().getCentre().toFloat();
    host.click (fftCentre);
    host.advance (500);
    host.click (fftCentre);
    EXPECT_TRUE (bar.fftButton.getToggleState());

    const auto toggle = bar.dbScaleToggle.getBounds().toFloat();
    for (const int segment : { 0, 3, 1 })
    {
        host.advance (500);
        // Clicks at the centre of one quarter of the toggle. For segment 3 that is x + width * 3.5
        // / 4. The segments report 3, 6, 12 and 18 dB.
        host.click ({ toggle.getX() + toggle.getWidth() * ((float) segment + 0.5f) / 4.0f, toggle.getCentreY() });
        EXPECT_EQ (bar.dbScaleToggle.getIndex(), segment);
        EXPECT_TRUE (klv2850::SlideToggleTestAccess::isAnimating (bar.dbScaleToggle)); // the user's own click glides
    }

    const std::vector<juce::String> expected { "fft off", "fft on", "scale 3", "scale 18", "scale 6" };
    EXPECT_EQ (calls, expected);
}

TEST_F (BottomBarFixture, ReadoutsAndTheirColours)
{
    // A reduction of 0.04 dB shows as 0.0 dB in the off-white at half alpha instead of a meter
    // colour.
    bar.setGainReduction (0.5f, 0.04f);
    EXPECT_EQ (bar.grValueLabel.getText(), "0.0 dB");
    EXPECT_EQ (labelColour (bar.grValueLabel), juce::Colour (0xfff0f0f0).withAlpha (0.5f));

    bar.setGainReduction (0.5f, 3.0f);
    EXPECT_EQ (bar.grValueLabel.getText(), "3.0 dB");
    EXPECT_EQ (labelColour (bar.grValueLabel), BottomBar::meterColour (0.5f));
    EXPECT_FLOAT_EQ (BottomBarTestAccess::gainReductionFraction (bar), 0.5f);

    bar.setCpuLoad (12.345f);
    EXPECT_EQ (bar.cpuValueLabel.getText(), "12.3%");
    // The CPU colour uses the percent divided by 100 as its meter fraction.
    EXPECT_EQ (labelColour (bar.cpuValueLabel), BottomBar::meterColour (0.12345f));
    EXPECT_FLOAT_EQ (BottomBarTestAccess::cpuLoadPercent (bar), 12.345f);

    // The same text and key change nothing, not even the stored load.
    bar.setCpuLoad (12.3449f);
    EXPECT_FLOAT_EQ (BottomBarTestAccess::cpuLoadPercent (bar), 12.345f);

    // Readings that are not numbers show as none.
    bar.setGainReduction (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (bar.grValueLabel.getText(), "0.0 dB");
    EXPECT_FLOAT_EQ (BottomBarTestAccess::gainReductionFraction (bar), 0.0f);
    bar.setCpuLoad (std::numeric_limits<float>::infinity());
    EXPECT_EQ (bar.cpuValueLabel.getText(), "0.0%");
}

TEST (BottomBarColours, MeterColourRunsFromBlueThroughYellowToRed)
{
    // Fraction f is read as 36 * f - 36 dB. Blue at -36 blends towards yellow at -12. -6 is red,
    // full scale is a lighter red, values above 1 clamp there and NaN gives blue.
    EXPECT_EQ (BottomBar::meterColour (0.0f), juce::Colour (0xff4fc3f7));
    EXPECT_EQ (BottomBar::meterColour (24.0f / 36.0f), juce::Colour (0xfffdd835)); // -12 dB
    EXPECT_EQ (BottomBar::meterColour (30.0f / 36.0f), juce::Colour (0xffe53935)); // -6 dB
    EXPECT_EQ (BottomBar::meterColour (1.0f), juce::Colour (0xffff4444));
    EXPECT_EQ (BottomBar::meterColour (7.0f), juce::Colour (0xffff4444));
    EXPECT_EQ (BottomBar::meterColour (std::numeric_limits<float>::quiet_NaN()), juce::Colour (0xff4fc3f7));

    // Fraction 0.5 is -18 dB: blue blended towards yellow by (18 / 24)^2.5.
    const auto expected =
        juce::Colour (0xff4fc3f7).interpolatedWith (juce::Colour (0xfffdd835), std::pow (0.75f, 2.5f));
    // 0.5 is -18 dB, which is 18 dB above -36 out of the 24 dB to yellow, so the blend weight is
    // 0.75 to the power 2.5.
    EXPECT_EQ (BottomBar::meterColour (0.5f), expected);
}

TEST_F (BottomBarFixture, LecfMuteDimsOrDisablesUnlessEditWhileBypassed)
{
    auto& lecf = *bar.lecfControl;
    auto& muted = processor.muteFlags.lecfMuted;
    auto& editWhileBypassed = processor.uiSettings.editWhileBypassed;
    // Dimming is read from the component property "visuallyDisabled", not from isEnabled.
    const auto dimmed = [&] { return (bool) lecf.getProperties()["visuallyDisabled"]; };

    struct Case
    {
        bool muted, editWhileBypassed, enabled, dimmed;
    };
    // Unmuted means enabled and not dimmed. Muted with edit-while-bypassed stays enabled but is
    // dimmed. Muted without it is disabled and not dimmed.
    for (const auto& c : { Case { false, false, true, false }, Case { false, true, true, false },
                           Case { true, true, true, true }, Case { true, false, false, false } })
    {
        muted = c.muted;
        editWhileBypassed = c.editWhileBypassed;
        // Changing the flags alone does nothing to the control until refreshLecfState reads them
        // again.
        bar.refreshLecfState();
        EXPECT_EQ (lecf.isEnabled(), c.enabled) << c.muted << c.editWhileBypassed;
        EXPECT_EQ (dimmed(), c.dimmed) << c.muted << c.editWhileBypassed;
    }

    // A secondary press toggles the mute, also while the control is disabled, and keeps the value.
    auto& lecfFreq = fixture.parameter ("lecfFreq");
    lecfFreq.setValueNotifyingHost (0.4f);
    controltest::DesktopHost host (bar, { 0, 0, 1100, 40 }, { 1100, 60 });
    const auto centre = lecf.getBounds().getCentre().toFloat();

    // The fourth case left the control muted and disabled, so a right click there unmutes it and
    // enables it again.
    host.click (centre, {}, true);
    EXPECT_FALSE (muted.load());
    EXPECT_TRUE (lecf.isEnabled());

    host.advance (500);
    // A Ctrl click also counts as a secondary press: it mutes again and leaves the frequency
    // parameter at 0.4.
    host.click (centre, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (muted.load());
    EXPECT_FALSE (lecf.isEnabled());
    EXPECT_FLOAT_EQ (lecfFreq.getValue(), 0.4f);
}

TEST_F (BottomBarFixture, HomeButtonOpensTheBuiltInProductPageOnly)
{
    std::vector<juce::URL> opened;
    // Swaps in a launcher that records each address instead of opening it. The returned launcher
    // is put back at the end.
    const auto previous = klv2850::ProductPage::setBrowserLauncher (
        [&] (const juce::URL& address)
        {
            opened.push_back (address);
            return true;
        });

    // Nothing from outside reaches the browser call: not a download address from the update check, not a
    // server address the check was pointed at.
    processor.updateUrl = "https://elsewhere.example/download";
    const auto server = klv2850::UpdateCheck::getServerAddress();
    // Points the update check elsewhere for this click, after saving the current address so it can
    // be restored after the click.
    klv2850::UpdateCheckTestAccess::setServerAddress ("https://127.0.0.1:1");

    controltest::DesktopHost host (bar, { 0, 0, 1100, 40 }, { 1100, 60 });
    host.click (bar.homeButton.getBounds().getCentre().toFloat());

    klv2850::UpdateCheckTestAccess::setServerAddress (server);
    klv2850::ProductPage::setBrowserLauncher (previous);

    // The click opens exactly one address, the fixed product page, whatever the update URL or
    // server address holds.
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].toString (true), "https://www.marquell-audio.example/products/klv-2850-vantrel");
}

TEST_F (BottomBarFixture, RegistersItsHelpTexts)
{
    klv2850::HelpTextMap map;
    bar.registerHelpTexts (map);
    // Ten controls are registered. The CPU and gain reduction captions share their value labels'
    // texts.
    EXPECT_EQ (map.size(), 10u);

    const std::pair<juce::Component*, const char*> pairs[] = {
        { &bar.homeButton, "home" },        { bar.lecfControl.get(), "lecf" }, { &bar.fftButton, "fftToggle" },
        { &bar.fftSizeButton, "fftSize" },  { &bar.octaveButton, "octCorr" },  { &bar.cpuCaption, "cpuMeter" },
        { &bar.cpuValueLabel, "cpuMeter" }, { &bar.grCaption, "grMeter" },     { &bar.grValueLabel, "grMeter" },
        { &bar.dbScaleToggle, "fftScale" },
    };
    // The text found for each control must equal the shared text stored under its id.
    for (const auto& [control, id] : pairs)
        EXPECT_EQ (*klv2850::findHelpText (map, control), *klv2850::getHelpTexts().find (id)) << id;
}

// The bar painted at the smallest, the base and the largest editor width, with readouts and a muted LECF; the
// pictures are written when VANTREL_GALLERY_DIR is set. The meter bars must be filled.
TEST_F (BottomBarFixture, PaintsAtEveryEditorWidth)
{
    // A middle frequency gives the LECF control a visible setting in the pictures.
    fixture.parameter ("lecfFreq").setValueNotifyingHost (0.5f);

    for (const int width : { 825, 1100, 2200 })
    {
        for (const bool busy : { false, true })
        {
            paneltest::PanelFrame frame (bar, width, 40);
            bar.setCpuLoad (busy ? 87.5f : 4.2f);
            bar.setGainReduction (busy ? 0.7f : 0.0f, busy ? 4.2f : 0.0f);
            // The idle and busy runs use opposite settings, so both states of each control are
            // painted.
            bar.applyDisplaySettings (! busy, busy ? 2 : 0, busy ? 0 : 2, busy ? 3 : 18);
            processor.muteFlags.lecfMuted = busy;
            bar.refreshLecfState();

            const auto picture = frame.picture();
            frame.writeWhenAsked ("bottom-bar-" + juce::String (width) + (busy ? "-busy" : "-idle"));

            // The CPU bar's lower part shows the load colour.
            const auto s = (float) width / 1100.0f;
            // A point inside the CPU bar's lower part at the base width, scaled with the editor
            // width.
            const juce::Point<int> inCpuBar (juce::roundToInt (979.0f * s), juce::roundToInt (30.0f * s));
            EXPECT_EQ (picture.getPixelAt (inCpuBar.x, inCpuBar.y).getAlpha(), 255);
            if (busy)
            {
                // At 87.5% load the bar takes the red end of the meter colours.
                EXPECT_GT (picture.getPixelAt (inCpuBar.x, inCpuBar.y).getRed(), 200) << width;
            }
        }
    }
}
