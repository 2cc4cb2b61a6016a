#pragma once

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/panels/EQPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace eqpaneltest
{
/** A click as the framework delivers it (posted), with its message run. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    controltest::runMessages (5);
}

/** A real processor, and an equaliser panel on a textured window-sized host drawn with the editor's look and
    feel. Parameters are set through the host interface, as automation would set them. */
struct PanelFixture
{
    /** Base heights of the panel in the full and the compact layout. */
    static constexpr int fullHeight = 410, compactHeight = 104;

    PanelFixture() { host.setLookAndFeel (&lookAndFeel); }

    ~PanelFixture()
    {
        panel.reset();
        host.setLookAndFeel (nullptr);
    }

    /** Creates the panel (after the test has prepared the processor's parameters) at a width, laid out as the
        editor lays it out. */
    klv2850::EQPanel& open (int width = 1100, bool compact = false)
    {
        panel = std::make_unique<klv2850::EQPanel> (processor);
        host.addAndMakeVisible (*panel);
        setSize (width, compact);
        return *panel;
    }

    void setSize (int width, bool compact)
    {
        const auto a = (float) width / 1100.0f;
        const auto height = (int) std::nearbyint ((compact ? compactHeight : fullHeight) * a);
        host.setSize (width, height);
        panel->setCompact (compact);
        panel->setBounds (0, 0, width, height);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

    /** Sets a parameter to a value in its own units, notifying the host. */
    void set (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    /** A parameter's value in its own units. */
    float get (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    /** Paints the host with the panel into an image. */
    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
        juce::Graphics g (image);
        host.paintEntireComponent (g, false);
        return image;
    }

    struct Host : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff4e5dbd));
            const auto& texture = klv2850::CachedImages::panelTexture();
            if (texture.isValid())
                g.drawImage (texture, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
        }
    };

    klv2850::VantrelProcessor processor;
    klv2850::CustomLookAndFeel lookAndFeel;
    Host host;
    std::unique_ptr<klv2850::EQPanel> panel;
};
} // namespace eqpaneltest
