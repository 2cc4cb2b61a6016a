#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** A font for text a panel draws itself: the look and feel's main typeface at height pixels when the component
    uses the CustomLookAndFeel and it has one, else the default font at that height. Message thread. */
juce::Font getPanelFont (const juce::Component& component, float height);

/** Draws eleven scale dots round knob (the active one larger) and the knob's value text below it, in the
    coordinates of the component being painted (the knob's parent); no value text while the knob's value editor is
    open. s is the panel's UI scale (width / 1100). Message thread. */
void paintKnobScale (juce::Graphics& g, juce::Slider& knob, float s);

/** A meter readout in dB with one decimal: "-80.0" at or below -79.95 or when not finite, "+" above 0, values
    above +24 shown as +24.0. */
juce::String formatMeterDb (float db);
} // namespace klv2850
