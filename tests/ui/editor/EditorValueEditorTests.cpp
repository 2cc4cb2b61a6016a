// The inline value editors as the editor shows them: a knob's value text, and the box a double-click on it opens,
// in each panel that draws value texts over its knobs (the trim row, the preamplifier panel, the equaliser panel),
// and the bottom bar's LECF value. While a box is open it shows only itself and what is typed, whatever the panel
// draws over its knobs; everything that changed on screen was repainted; closing it brings the panel's picture
// back as it was, also repainted. Set VANTREL_GALLERY_DIR to a folder and the editor with several boxes open is
// written there as PNG files at 825, 1100 and 2200 pixels in both languages.
#include "tests/ui/editor/EditorTestSupport.h"
#include "ui/controls/DragValue.h"
#include "ui/controls/knob/KnobComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using editortest::Fold;
using editortest::OpenEditor;
using editortest::tick;

namespace
{
/** Records every area of a component that is asked to be repainted (the component must be visible). The
    component owns it: install it with setCachedComponentImage. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& c)
        : component (c)
    {
    }

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        areas.add (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}

    juce::RectangleList<int> areas;

private:
    juce::Component& component;
};

/** An inline value editor to open: its control, how to open it and how to close it. */
struct ValueBox
{
    const char* name;
    juce::Component* control;
    std::function<juce::TextEditor*()> open; ///< opens the box and returns it
    std::function<void()> cancel;            ///< closes it without committing
};

ValueBox knobBox (const char* name, klv2850::KnobComponent& knob)
{
    return { name, &knob,
             [&knob]
             {
                 knob.openValueEditor();
                 return knob.getValueEditor();
             },
             [&knob] { knob.closeValueEditor (false); } };
}

std::vector<ValueBox> valueBoxes (klv2850::VantrelEditor& editor)
{
    using klv2850::EqKnob;
    auto& eq = *editor.eqPanel;
    auto& preamp = *editor.micLinePanel;
    std::vector<ValueBox> boxes {
        knobBox ("input trim", editor.trimMeterRow->inputTrimKnob),
        knobBox ("output trim", editor.trimMeterRow->outputTrimKnob),
        knobBox ("drive (OFF)", preamp.driveKnob),
        knobBox ("impedance", preamp.impedanceKnob),
        knobBox ("clip gain", preamp.clipGainKnob),
        knobBox ("preamplifier HPF (Off)", preamp.hpfKnob),
        knobBox ("preamplifier LPF", preamp.lpfKnob),
        knobBox ("EQ HPF (Off)", eq.getKnob (EqKnob::hpfFrequency)),
        knobBox ("EQ LF gain", eq.getKnob (EqKnob::lfGain)),
        knobBox ("EQ LMF Q", eq.getKnob (EqKnob::lmfQ)),
        knobBox ("EQ HMF frequency", eq.getKnob (EqKnob::hmfFrequency)),
        knobBox ("EQ HF gain", eq.getKnob (EqKnob::hfGain)),
    };

    if (auto* lecf = editor.bottomBar->lecfControl.get())
        boxes.push_back ({ "LECF", lecf,
                           [lecf]
                           {
                               lecf->openValueEditor();
                               return lecf->getValueEditor();
                           },
                           [lecf] { lecf->closeValueEditor (false); } });

    return boxes;
}

/** The control is shown in the editor: it and every parent up to the editor are visible and have an area. */
bool isShownIn (const juce::Component& editor, const juce::Component& control)
{
    for (auto* c = &control; c != &editor; c = c->getParentComponent())
        if (c == nullptr || ! c->isVisible() || c->getBounds().isEmpty())
            return false;

    return true;
}

juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f); }

/** Pixels that differ between two pictures of one size and are not inside repainted. */
int unrepaintedChanges (const juce::Image& before, const juce::Image& after, const juce::RectangleList<int>& repainted)
{
    const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (before.getWidth() * a.pixelStride);
    int count = 0;

    for (int y = 0; y < before.getHeight(); ++y)
    {
        if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), rowBytes) == 0)
            continue;

        for (int x = 0; x < before.getWidth(); ++x)
            if (std::memcmp (a.getPixelPointer (x, y), b.getPixelPointer (x, y), (size_t) a.pixelStride) != 0
                && ! repainted.containsPoint ({ x, y }))
                ++count;
    }

    return count;
}

/** Compares the box's own picture with what the editor shows where it sits: every pixel the box covers within
    its owner (which clips it) must be the box's own. Returns the number of covered pixels that differ; covered
    counts those the box covers. */
int pixelsNotTheBoxs (const juce::Image& editorPicture, juce::TextEditor& box, juce::Component& editor, int& covered)
{
    const auto own = box.createComponentSnapshot (box.getLocalBounds(), false, 1.0f);
    const auto origin = editor.getLocalPoint (&box, juce::Point<int>());
    const auto shown = box.getParentComponent()->getLocalBounds() - box.getPosition();
    int differing = 0;
    covered = 0;

    for (int y = 0; y < own.getHeight(); ++y)
        for (int x = 0; x < own.getWidth(); ++x)
        {
            const auto p = own.getPixelAt (x, y);

            if (p.getAlpha() != 255 || ! shown.contains (x, y))
                continue;

            ++covered;
            if (editorPicture.getPixelAt (origin.x + x, origin.y + y) != p)
                ++differing;
        }

    return differing;
}

void writeWhenAsked (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_DIR", {});

    if (folder.isEmpty())
        return;

    juce::File (folder).createDirectory();
    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (EditorValueEditors, TheBoxShowsOnlyWhatIsTypedAndClosingBringsTheValueTextBack)
{
    // With the knobs shown, and with them folded away, where the preamplifier panel shows its filter knobs (which
    // overlap each other).
    for (const auto fold : { Fold::curveAndKnobs, Fold::curveOnly })
        for (const int scale : { 75, 100, 200 })
            for (const bool japanese : { false, true })
            {
                OpenEditor editor (fold, scale);
                editor->setLanguage (japanese);
                editor->setVisible (true);
                tick (*editor, 3);
                auto& recorder = *new RepaintRecorder (*editor);
                editor->setCachedComponentImage (&recorder);
                std::vector<ValueBox> boxes;

                for (auto& box : valueBoxes (*editor))
                    if (isShownIn (*editor, *box.control))
                        boxes.push_back (box);

                EXPECT_GE (boxes.size(), fold == Fold::curveOnly ? 8u : 11u);

                for (const auto& box : boxes)
                {
                    SCOPED_TRACE (testing::Message()
                                  << box.name << " at " << scale * 11 << " px, " << (japanese ? "Japanese" : "English")
                                  << (fold == Fold::curveOnly ? ", knobs folded away" : ""));
                    const auto before = snapshot (*editor);
                    recorder.areas.clear();

                    auto* textBox = box.open();
                    ASSERT_NE (textBox, nullptr);
                    textBox->insertTextAtCaret ("-7.5");
                    const auto open = snapshot (*editor);

                    int covered = 0;
                    EXPECT_EQ (pixelsNotTheBoxs (open, *textBox, *editor, covered), 0);
                    EXPECT_GE (covered, textBox->getWidth() * textBox->getHeight() * 2 / 3);
                    EXPECT_EQ (unrepaintedChanges (before, open, recorder.areas), 0) << "opening";

                    recorder.areas.clear();
                    box.cancel();
                    const auto closed = snapshot (*editor);
                    EXPECT_EQ (unrepaintedChanges (open, closed, recorder.areas), 0) << "closing";
                    EXPECT_EQ (unrepaintedChanges (before, closed, {}), 0) << "the value text is back as it was";
                }

                // For the eye: several boxes open at once, each with something typed.
                for (const auto& box : boxes)
                    if (auto* textBox = box.open())
                        textBox->insertTextAtCaret ("-7.5");

                writeWhenAsked (snapshot (*editor), juce::String ("value_editors_")
                                                        + (fold == Fold::curveOnly ? "curve_only_" : "")
                                                        + juce::String (scale * 11) + (japanese ? "_ja" : "_en"));

                for (const auto& box : boxes)
                    box.cancel();
            }
}
