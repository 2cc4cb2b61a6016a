// Paints every control in its states into one sheet at two scales. The pictures are for people: set
// VANTREL_GALLERY_DIR to a folder and the sheets are written there as PNG files. The test itself checks that
// every cell painted something.

#include "tests/ui/controls/ControlAnimationAccess.h"
#include "tests/ui/controls/ControlTestSupport.h"

#include "ui/controls/ClickComboBox.h"
#include "ui/controls/CycleButton.h"
#include "ui/controls/DragValue.h"
#include "ui/controls/FlashButton.h"
#include "ui/controls/LedTextButton.h"
#include "ui/controls/SlideToggle.h"
#include "ui/controls/knob/KnobComponent.h"
#include "ui/controls/knob/KnobDrawing.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/CustomLookAndFeel.h"

#include <gtest/gtest.h>

using namespace klv2850;

namespace
{
/** The vector knob, drawn directly (the strips are always present in the module). */
struct FallbackKnob : juce::Component
{
    // position is the share of the sweep, 0 at its start and 1 at its end, which paint turns into
    // an angle as sweepStart + sweepLength * p.
    FallbackKnob (bool isSmall, float position)
        : small (isSmall)
        , p (position)
    {
    }

    void paint (juce::Graphics& g) override
    {
        const auto b = getLocalBounds().toFloat().reduced (2.0f);
        // The radius is 48% of the shorter side after a 2 px inset, so the knob stays inside its
        // bounds: a 72 x 72 box gives 68 x 68 and r = 32.64.
        const auto r = 0.48f * juce::jmin (b.getWidth(), b.getHeight());
        KnobDrawing::drawFallbackKnob (g, b.getCentre(), r, KnobDrawing::sweepStart + KnobDrawing::sweepLength * p,
                                       small);
    }

    bool small;
    float p;
};

/** A sheet on the editor's background, holding one of each control in its states. */
struct Sheet : juce::Component
{
    // Row layout, all inside 1100 x 620, which is 2200 x 1240 at scale 2. The look and feel is set
    // before any child is added, so every child without its own draws with the sheet's.
    Sheet()
    {
        setLookAndFeel (&lookAndFeel);
        setSize (1100, 620);

        // Row 1: a knob of each colour, at positions spread over the range.
        for (int c = 0; c <= 10; ++c)
        {
            // The constructor argument is the same size code as Variant::size below (0 draws at 72
            // px, 1 at 52 px). OwnedArray::add returns the new pointer, which the pointer overload
            // of add turns into a reference.
            auto& knob = add (knobs.add (std::make_unique<KnobComponent> (0)));
            // Each integer 0..10 is cast to a colour, one knob per colour index, spaced 78 px
            // apart with value c/10.
            knob.colourIndex = (KnobColour) c;
            knob.setRange (0.0, 1.0);
            // dontSendNotification keeps the setup from reaching any listener.
            knob.setValue (c / 10.0, juce::dontSendNotification);
            knob.setBounds (10 + c * 78, 10, 72, 72);
        }

        // Row 2: own scale (default ring and stepped), small and gain variants, disabled and dimmed.
        struct Variant
        {
            int size;
            bool gain, ownScale;
            int steps;
            double value;
            bool enabled, dimmed;
            KnobColour colour;
        };
        const Variant variants[] = {
            { 0, false, true, 0, 0.5, true, false, KnobColour::defaultColour },
            { 0, false, true, 5, 0.75, true, false, KnobColour::blue },
            { 1, false, true, 0, 0.25, true, false, KnobColour::defaultColour },
            { 1, true, false, 0, 0.9, true, false, KnobColour::defaultColour },
            { 0, true, false, 0, 0.1, true, false, KnobColour::defaultColour },
            { 0, false, false, 0, 0.6, false, false, KnobColour::red },
            { 0, false, false, 0, 0.6, true, true, KnobColour::red },
            { 1, false, false, 0, 0.5, true, false, KnobColour::grey },
        };
        auto x = 10;
        for (const auto& v : variants)
        {
            auto& knob = add (knobs.add (std::make_unique<KnobComponent> (v.size)));
            knob.colourIndex = v.colour;
            knob.gainKnob = v.gain;
            knob.setStepCount (v.steps);
            // externalScale is the inverse of ownScale, so only the first three variants draw
            // their own scale.
            knob.getProperties().set (StyleProperty::externalScale, ! v.ownScale);
            knob.getProperties().set (StyleProperty::visuallyDisabled, v.dimmed);
            knob.setRange (0.0, 1.0);
            knob.setValue (v.value, juce::dontSendNotification);
            knob.setEnabled (v.enabled);
            const auto side = v.size == 1 ? 52 : 72;
            // Small knobs are centred in the 72 px row: (72 - 52) / 2 = 10, so they sit at y 110.
            knob.setBounds (x, 100 + (72 - side) / 2, side, side);
            x += side + 14;
        }
        // The two vector knobs follow the last variant, and the small one is centred the same way
        // at y 110.
        add (fallbacks.add (std::make_unique<FallbackKnob> (false, 0.3f))).setBounds (x, 100, 72, 72);
        add (fallbacks.add (std::make_unique<FallbackKnob> (true, 0.8f))).setBounds (x + 86, 110, 52, 52);

        // Row 3: drag values: off, a value, dimmed, disabled, with the editor open.
        const float lecfValues[] = { 0.0f, 3.5f, 6.0f, 6.0f, 2.5f };
        for (int i = 0; i < 5; ++i)
        {
            // Parameters lecf0..lecf4, each with range 0..10, owned by the sheet's processor so
            // the drag values have something to bind to.
            auto& lecf = parameters.addFloat ("lecf" + juce::String (i), 0.0f, 10.0f, 0.0f);
            // The value is set in plain units through convertTo0to1, so 3.5 becomes 0.35.
            lecf.setValueNotifyingHost (lecf.convertTo0to1 (lecfValues[i]));
            auto& value = add (drags.add (std::make_unique<DragValue> (lecf, "LECF", juce::Colour (0xff4caf50), 1)));
            value.setTypeface (lookAndFeel.mainTypeface);
            value.fontHeight = 14.0f;
            value.setBounds (10 + i * 110, 200, 84, 26);
        }
        // Entries 2 and 3 share the value 6.0, so the dimmed and the disabled look can be compared
        // side by side. Entry 4 stays normal until the test opens its editor.
        drags[2]->getProperties().set (StyleProperty::visuallyDisabled, true);
        drags[3]->setEnabled (false);

        // Row 4: LED buttons in lamp and face mode.
        const auto redOff = decodeResourceImage ("ZIR_Red_LED_Off_png"),
                   redOn = decodeResourceImage ("ZIR_Red_LED_On_png");
        const auto greenOff = decodeResourceImage ("ZIR_Green_LED_Off_png"),
                   greenOn = decodeResourceImage ("ZIR_Green_LED_On_png");
        struct Led
        {
            const char* name;
            bool red, on, face, enabled, images;
            float scale;
            int w, h;
        };
        const Led leds[] = {
            { "Mic In", true, true, false, true, true, 0.44f, 110, 30 },
            { "Line In", false, false, false, true, true, 0.44f, 110, 30 },
            { "Full Lamp", false, true, false, true, true, 1.0f, 130, 36 },
            { "EQ IN", false, true, true, true, true, 0.46f, 120, 38 },
            { "EQ IN", false, false, true, true, true, 0.46f, 120, 38 },
            { "Stereo Link", false, true, false, false, true, 0.46f, 120, 30 },
            { "No Image", true, true, false, true, false, 0.44f, 110, 30 },
        };
        x = 10;
        for (const auto& l : leds)
        {
            auto& led = add (ledButtons.add (std::make_unique<LedTextButton> (l.name)));
            // The "No Image" entry skips setLedImages, so the button is drawn without lamp
            // pictures.
            if (l.images)
                led.setLedImages (l.red ? redOff : greenOff, l.red ? redOn : greenOn);
            led.ledScale = l.scale;
            led.showFace = l.face;
            led.setToggleState (l.on, juce::dontSendNotification);
            led.setEnabled (l.enabled);
            led.setBounds (x, 250, l.w, l.h);
            x += l.w + 12;
        }

        // Row 5: slide toggles with two to four segments, one mid-glide, one disabled.
        struct Toggle
        {
            int segments;
            float thumb;
            bool enabled;
            juce::StringArray labels;
        };
        const Toggle toggles[] = { { 2, 0.0f, true, { "A", "B" } },
                                   { 2, 0.5f, true, { "Standard", "Hybrid" } },
                                   { 3, 2.0f, true, { "RMS", "Peak", "VU" } },
                                   { 4, 2.5f, true, { "L", "R", "M", "S" } },
                                   { 2, 1.0f, false, { "L/R", "M/S" } } };
        x = 10;
        for (const auto& t : toggles)
        {
            auto& toggle = add (slideToggles.add (std::make_unique<SlideToggle>()));
            toggle.segmentCount = t.segments;
            for (int i = 0; i < t.labels.size(); ++i)
                toggle.labels[(size_t) i] = t.labels[i];
            toggle.setTypeface (lookAndFeel.mainTypeface);
            // The target index is the thumb position rounded up, and the timer is ticked by hand
            // until the thumb is within 0.1 of the wanted position. For 0.5 the thumb heads from 0
            // toward 1 and stops near halfway. If the toggle is not animating, the loop ends at
            // once.
            toggle.setIndex ((int) std::ceil (t.thumb), true);
            while (SlideToggleTestAccess::isAnimating (toggle)
                   && std::abs (SlideToggleTestAccess::thumbPosition (toggle) - t.thumb) > 0.1f)
                toggle.timerCallback();
            toggle.setEnabled (t.enabled);
            // Width is 40 px per segment plus 40, and x then steps 16 px further to leave a gap.
            toggle.setBounds (x, 310, 40 * t.segments + 40, 26);
            x += 40 * t.segments + 56;
        }

        // Row 6: cycle, flash and combo buttons.
        cycle.setButtonText ("2x");
        add (cycle).setBounds (10, 360, 70, 26);
        flash.setButtonText ("Copy A>B");
        add (flash).setBounds (90, 360, 90, 26);
        flashing.setButtonText ("Copy B>A");
        add (flashing).setBounds (190, 360, 90, 26);
        // The click is only posted here, so a short message run is needed before the flash begins.
        // Then the timer is ticked until the flash has faded to 0.6 or less, which leaves it
        // partly lit.
        flashing.triggerClick();
        controltest::runMessages (1);
        while (FlashButtonTestAccess::flashLevel (flashing) > 0.6f)
            flashing.timerCallback();
        combo.addItem ("Factory Default", 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        add (combo).setBounds (290, 360, 200, 26);
    }

    // The look and feel is cleared while the member it points to still exists.
    ~Sheet() override { setLookAndFeel (nullptr); }

    // One overload takes the pointer returned by OwnedArray::add and the other takes a member.
    // Both return a reference, so a caller can chain setBounds.
    template <typename ComponentType>
    ComponentType& add (ComponentType* c)
    {
        addAndMakeVisible (c);
        return *c;
    }

    template <typename ComponentType>
    ComponentType& add (ComponentType& c)
    {
        addAndMakeVisible (c);
        return c;
    }

    // The test paints this method alone as the baseline, so whatever it draws, texture or plain
    // colour, counts as unchanged pixels.
    void paint (juce::Graphics& g) override
    {
        const auto& texture = CachedImages::panelTexture();
        if (texture.isValid())
            g.drawImage (texture, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
        else
            g.fillAll (juce::Colour (0xff4e5dbd));
    }

    // Declaration order is destruction order reversed. The parameters and the look and feel
    // outlive every control that binds to them or draws with them.
    controltest::ParameterOwner parameters;
    CustomLookAndFeel lookAndFeel;
    juce::OwnedArray<KnobComponent> knobs;
    juce::OwnedArray<FallbackKnob> fallbacks;
    juce::OwnedArray<DragValue> drags;
    juce::OwnedArray<LedTextButton> ledButtons;
    juce::OwnedArray<SlideToggle> slideToggles;
    CycleButton cycle;
    FlashButton flash, flashing;
    ClickComboBox combo;
};

/** Pixels that differ from the background picture under a component's bounds. */
int countChangedPixels (const juce::Image& sheet, const juce::Image& background, juce::Rectangle<int> area)
{
    int changed = 0;
    // A scaled area can reach past the image, so it is clipped first to keep getPixelAt in range.
    // Both images have the same size.
    area = area.getIntersection (sheet.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += sheet.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;

    return changed;
}
} // namespace

TEST (ControlGallery, EveryControlPaintsAtBothScales)
{
    Sheet sheet;
    // The editor is opened before the snapshots so it appears in the pictures.
    sheet.drags[4]->openValueEditor();

    const auto outputFolder = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_DIR", {});

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto picture = sheet.createComponentSnapshot (sheet.getLocalBounds(), false, scale);
        // The background has the snapshot's size and holds only the sheet's own paint under the
        // same scale. Any pixel that differs was therefore drawn by a child.
        juce::Image background (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        {
            juce::Graphics g (background);
            g.addTransform (juce::AffineTransform::scale (scale));
            sheet.paint (g);
        }

        for (auto* child : sheet.getChildren())
        {
            const auto area = (child->getBounds().toFloat() * scale).toNearestInt();
            // A cell must change more than 1/20 of its pixels: a 72 x 72 knob needs more than 259
            // at scale 1, and more than 1036 at 144 x 144 at scale 2.
            EXPECT_GT (countChangedPixels (picture, background, area), area.getWidth() * area.getHeight() / 20)
                << "a control at " << child->getBounds().toString() << " painted (almost) nothing at scale " << scale;
        }

        if (outputFolder.isNotEmpty())
        {
            const auto file =
                juce::File (outputFolder).getChildFile ("controls@" + juce::String ((int) scale) + "x.png");
            // FileOutputStream writes at the end of an existing file, so the old sheet is deleted
            // first to keep it from being appended to.
            file.deleteFile();
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (stream.openedOk());
            juce::PNGImageFormat().writeImageToStream (picture, stream);
        }
    }

    // false closes the editor without committing, as the Escape case in the drag value tests
    // shows, before the sheet is destroyed.
    sheet.drags[4]->closeValueEditor (false);
}
