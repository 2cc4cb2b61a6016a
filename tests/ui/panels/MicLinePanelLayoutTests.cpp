// Where the preamplifier panel puts its controls at the editor's widths and heights, and pictures of it. Set
// VANTREL_GALLERY_DIR to a folder to have the pictures written there as PNG files.

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "ui/controls/PanelDrawing.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/EditorLayout.h"
#include "ui/panels/MicLinePanel.h"

#include <gtest/gtest.h>

using namespace klv2850;
namespace ids = klv2850::ParameterIds;

namespace
{
/** The panel as the editor holds it: a top-level parent of the same width with the shared look and feel (the
    fonts scale with the top-level width) and the textured background under it. */
struct PanelHolder : juce::Component
{
    // The holder's height is the base height scaled by the factor its width implies, and the panel
    // fills it, as in the editor.
    PanelHolder (VantrelProcessor& processor, int width, int baseHeight)
        : panel (processor)
    {
        // The look and feel is set on the parent, so the panel and its children pick it up through
        // the component tree.
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (panel);
        setSize (width, EditorLayout::scaled (baseHeight, EditorLayout::scaleForWidth (width)));
        panel.setBounds (getLocalBounds());
    }

    // The look and feel is detached before the members are destroyed, so no component still points
    // at it while it goes away.
    ~PanelHolder() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        // A flat colour goes under the tiled texture at 0.7 opacity, so the picture still has a
        // background when the texture image is not valid.
        g.fillAll (juce::Colour (0xff4e5dbd));
        const auto& texture = CachedImages::panelTexture();

        if (texture.isValid())
        {
            g.setTiledImageFill (texture, 0, 0, 0.7f);
            g.fillAll();
        }
    }

    // Declared before the panel, so it is built first and destroyed after the panel.
    CustomLookAndFeel lookAndFeel;
    MicLinePanel panel;
};

// Takes a plain value in the parameter's own units and converts it to 0..1 before notifying the
// host, as a host change would arrive.
void setPlain (VantrelProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Shorthand for the expected bounds in the checks below.
juce::Rectangle<int> r (int x, int y, int w, int h) { return { x, y, w, h }; }
} // namespace

// At width 1100 and base height 104 every control stands at its base pixel position, with no
// scaling.
TEST (MicLinePanelLayout, BaseWidthPlacesTheColumns)
{
    VantrelProcessor processor;
    PanelHolder holder (processor, 1100, 104);
    auto& p = holder.panel;

    EXPECT_EQ (p.autoGainLabel.getBounds(), r (130, 8, 110, 16));
    EXPECT_EQ (p.inputLabel.getBounds(), r (254, 8, 80, 16));
    EXPECT_EQ (p.micInButton.getBounds(), r (248, 27, 96, 38));
    EXPECT_EQ (p.lineInButton.getBounds(), r (248, 59, 96, 38));
    EXPECT_EQ (p.driveLabel.getBounds(), r (341, 8, 110, 16));
    EXPECT_EQ (p.driveKnob.getBounds(), r (352, 26, 88, 68));
    EXPECT_EQ (p.impedanceKnob.getBounds(), r (476, 26, 88, 68));
    EXPECT_EQ (p.analogExpansionKnob.getBounds(), r (596, 26, 88, 68));
    EXPECT_EQ (p.clipGainLabel.getBounds(), r (714, 8, 110, 16));
    EXPECT_EQ (p.clipGainKnob.getBounds(), r (725, 26, 88, 68));

    // The button columns are as wide as their longest text plus one margin, centred (auto) or left-aligned.
    const auto font = getPanelFont (p, 12.0f);
    const auto textWidth = [&font] (const char* text) { return (int) std::ceil (font.getStringWidthFloat (text)); };
    // The margin comes from the input lamp texts: 70 minus half their combined width, so texts of
    // 40 and 44 pixels give 70 - 42 = 28.
    const auto pad = 70 - (textWidth ("Mic In") + textWidth ("Line In")) / 2;
    // The clip mode column is as wide as its longer text plus that margin, and both clip buttons
    // share the width.
    const auto clipWidth = juce::jmax (textWidth ("Practical (0dBFS)"), textWidth ("Accurate (+30dBu)")) + pad;
    const auto autoWidth = juce::jmax (textWidth ("Auto Input"), textWidth ("Auto Output")) + pad;
    EXPECT_GT (pad, 10) << "room round the button texts";
    EXPECT_EQ (p.practicalButton.getBounds(), r (836, 32, clipWidth, 28));
    EXPECT_EQ (p.accurateButton.getBounds(), r (836, 64, clipWidth, 28));
    EXPECT_EQ (p.clipModeLabel.getBounds(), r (836, 8, clipWidth, 16));
    // The auto buttons are centred in the 110-pixel column that starts at 130, the same column as
    // the auto gain label.
    EXPECT_EQ (p.autoInputButton.getBounds(), r (130 + (110 - autoWidth) / 2, 32, autoWidth, 28));
    EXPECT_EQ (p.autoOutputButton.getBounds(), r (130 + (110 - autoWidth) / 2, 64, autoWidth, 28));
    // The rightmost button must end at least 30 pixels before the panel's right edge.
    EXPECT_LE (p.accurateButton.getRight(), 1100 - 30) << "clear of the corner screws";

    // At base height 104 the filter knobs and their labels are hidden.
    EXPECT_FALSE (p.hpfKnob.isVisible());
    EXPECT_FALSE (p.lpfLabel.isVisible());
}

TEST (MicLinePanelLayout, FilterKnobsNeedATallPanelAndSitUnderTheClipModeColumn)
{
    struct Case
    {
        int width, height;
        bool shown;
    };
    // The filter knobs appear only from a certain height: at width 1100 they are hidden at 140 and
    // shown at 141, at 825 hidden at 105 and shown at 106.
    const Case cases[] = { { 1100, 104, false }, { 1100, 140, false }, { 1100, 141, true }, { 1100, 208, true },
                           { 825, 105, false },  { 825, 106, true },   { 825, 156, true },  { 2200, 416, true } };

    VantrelProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        // The holder is built at base height 104 and then the panel alone is resized, so the
        // visibility follows the panel's own height.
        PanelHolder holder (processor, c.width, 104);
        holder.panel.setSize (c.width, c.height);
        auto& p = holder.panel;

        for (auto* component :
             std::initializer_list<juce::Component*> { &p.hpfKnob, &p.lpfKnob, &p.hpfLabel, &p.lpfLabel })
            EXPECT_EQ (component->isVisible(), c.shown);

        if (! c.shown)
            continue;

        const auto s = EditorLayout::scaleForWidth (c.width);
        // Each base number is scaled on its own, so sums are compared as sums of scaled parts,
        // never as one scaled sum.
        const auto R = [s] (int n) { return EditorLayout::scaled (n, s); };
        // The filter knobs start 4 base pixels under the base height of 104, below the upper row.
        EXPECT_EQ (p.hpfKnob.getY(), R (104) + R (4));
        EXPECT_EQ (p.hpfKnob.getWidth(), R (88));
        // The LPF knob starts 88 - 22 = 66 base pixels after the HPF knob, so the two knob boxes
        // overlap by 22.
        EXPECT_EQ (p.lpfKnob.getX() - p.hpfKnob.getX(), R (88) + R (-22)) << "the knobs overlap";
        EXPECT_EQ (p.hpfLabel.getBounds(), p.hpfKnob.getBounds().withY (R (104) + R (74)).withHeight (R (16)));
        // The pair of filter knobs is centred, within a pixel, under the clip mode column.
        EXPECT_NEAR ((p.hpfKnob.getX() + p.lpfKnob.getRight()) / 2.0, p.practicalButton.getBounds().getCentreX(), 1.0);
    }
}

TEST (MicLinePanelLayout, ScalesWithTheWindow)
{
    VantrelProcessor processor;

    for (const auto width : { 825, 1650, 2200 })
    {
        SCOPED_TRACE (width);
        PanelHolder holder (processor, width, 208);
        const auto s = EditorLayout::scaleForWidth (width);
        // As above, each base coordinate is scaled separately to match how the panel rounds them.
        const auto R = [s] (int n) { return EditorLayout::scaled (n, s); };
        auto& p = holder.panel;

        EXPECT_EQ (p.micInButton.getBounds(), r (R (248), R (27), R (96), R (38)));
        EXPECT_EQ (p.analogExpansionKnob.getBounds(), r (R (596), R (26), R (88), R (68)));
        EXPECT_EQ (p.clipGainLabel.getBounds(), r (R (714), R (8), R (110), R (16)));
        EXPECT_EQ (p.practicalButton.getX(), R (836));
        EXPECT_TRUE (p.hpfKnob.isVisible());

        // Every button text, the count-downs included, fits its button in the font the look and feel gives it.
        const std::pair<juce::TextButton*, const char*> texts[] = {
            { &p.practicalButton, "Practical (0dBFS)" }, { &p.accurateButton, "Accurate (+30dBu)" },
            { &p.autoInputButton, "Auto Input" },        { &p.autoInputButton, "Cal... 3.0s" },
            { &p.autoOutputButton, "Auto Output" },      { &p.autoOutputButton, "Output... 3.0s" }
        };

        for (const auto& [button, text] : texts)
        {
            // The font is asked from the look and feel for the button's actual height, as the
            // button would draw it.
            const auto font = holder.lookAndFeel.getTextButtonFont (*button, button->getHeight());
            // Four pixels of the width are kept free so a text never touches the button's edges.
            EXPECT_LT (font.getStringWidthFloat (text), (float) button->getWidth() - 4.0f) << text;
        }
    }
}

TEST (MicLinePanelLayout, Pictures)
{
    struct Variant
    {
        const char* name;
        int input;
        bool morph, mutedAndCounting;
    };
    const Variant variants[] = { { "mic", 0, false, false },
                                 { "line", 1, false, false },
                                 { "morph-muted-counting", 0, true, true } };
    // With the variable unset the pictures are still made and checked, only not written.
    const auto outputFolder = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_DIR", {});

    for (const auto& variant : variants)
    {
        VantrelProcessor processor;
        setPlain (processor, ids::input, (float) variant.input);
        setPlain (processor, ids::driveMic, 45.0f);
        setPlain (processor, ids::driveLine, 80.0f);
        setPlain (processor, ids::analogExpansion, 30.0f);
        setPlain (processor, ids::clipperDrive, 6.0f);
        setPlain (processor, ids::hpfStep, 105.0f);
        setPlain (processor, ids::lpfStep, 12000.0f);
        setPlain (processor, ids::impMorph, 62.0f);
        // The morph flag is set on the processor directly and the panels made below pick it up.
        processor.impMorphVariable = variant.morph;

        // The third variant also selects clip mode 2 and sets the drive and first HPF mutes, with
        // edit while bypassed on.
        if (variant.mutedAndCounting)
        {
            setPlain (processor, ids::clipper, 2.0f);
            processor.muteFlags.driveMuted = true;
            processor.muteFlags.hpfMuted[0] = true;
            processor.uiSettings.editWhileBypassed = true;
            processor.muteFlags.clipperDriveMuted = true;
        }

        for (const auto width : { 825, 1100, 2200 })
        {
            for (const auto baseHeight : { 104, 208 })
            {
                PanelHolder holder (processor, width, baseHeight);
                auto& panel = holder.panel;
                // The mute flags were set on the processor directly, so the panel is asked to read
                // them again before the picture.
                panel.refreshStageMuteStates();
                panel.refreshFilterMuteStates();

                if (variant.mutedAndCounting)
                {
                    processor.startAutoInputTrim();
                    // Setting the count to half the target shows the count-down text half-way
                    // through.
                    processor.chain.meters().autoTrim().autoTrimCount =
                        processor.chain.meters().autoTrim().autoTrimTarget.load() / 2;
                    panel.updateAutoTrimStatus();
                }

                const auto picture = holder.createComponentSnapshot (holder.getLocalBounds(), true, 1.0f);
                // The trim is cancelled after each picture so the next holder starts without a
                // running measurement.
                processor.cancelAutoTrim();

                // The top-left screw sits 17 base pixels in from the corner, over the plain background.
                const auto screw = EditorLayout::scaled (17, EditorLayout::scaleForWidth (width));
                // The pixel at the screw must differ from one further down on the plain
                // background; at width 1100 the scale is 1, so (17, 17) is compared with (17, 54).
                EXPECT_NE (picture.getPixelAt (screw, screw), picture.getPixelAt (screw, 2 * screw + 20));

                if (outputFolder.isNotEmpty())
                {
                    const auto file =
                        juce::File (outputFolder)
                            .getChildFile (juce::String ("mic-line-") + variant.name + "-" + juce::String (width) + "x"
                                           + juce::String (baseHeight) + ".png");
                    // The old file is deleted first because juce::FileOutputStream writes after
                    // any existing contents.
                    file.deleteFile();
                    juce::FileOutputStream stream (file);
                    ASSERT_TRUE (stream.openedOk());
                    juce::PNGImageFormat().writeImageToStream (picture, stream);
                }
            }
        }
    }
}
