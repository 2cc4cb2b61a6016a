#pragma once

#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace paneltest
{
/** Stands in for the editor around one panel: the shared look and feel, a plain backdrop and the editor's width,
    so the panel finds the scale and fonts it finds in the editor. */
class PanelFrame : public juce::Component
{
public:
    /** Holds panel at the editor width, baseHeight (pixels at width 1100) scaled like the editor does. */
    PanelFrame (juce::Component& panelToHold, int editorWidth, int baseHeight)
        : panel (panelToHold)
    {
        setLookAndFeel (&lookAndFeel);
        const auto a = klv2850::EditorLayout::scaleForWidth (editorWidth);
        const auto height = klv2850::EditorLayout::scaled (baseHeight, a);
        setSize (editorWidth, height);
        addAndMakeVisible (panel);
        panel.setBounds (getLocalBounds());
    }

    ~PanelFrame() override
    {
        removeChildComponent (&panel);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a4690)); }

    /** The frame and the panel painted into an image at one pixel per unit. */
    juce::Image picture() { return createComponentSnapshot (getLocalBounds(), false, 1.0f); }

    /** Writes the picture as name.png into the folder VANTREL_GALLERY_DIR names; nothing when it is not set. */
    void writeWhenAsked (const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_DIR", {});

        if (folder.isEmpty())
            return;

        const auto file = juce::File (folder).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (picture(), stream);
    }

    klv2850::CustomLookAndFeel lookAndFeel;

private:
    juce::Component& panel;
};
} // namespace paneltest
