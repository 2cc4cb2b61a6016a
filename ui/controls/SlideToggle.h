#pragma once

#include "ui/look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace klv2850
{
/** A segmented switch of two to four labelled segments with a thumb that glides and blends its colour between
    them. A press reports the segment; the owner decides whether the toggle moves (setIndex). Message thread. */
class SlideToggle : public juce::Component, private juce::Timer
{
public:
    SlideToggle();
    ~SlideToggle() override;

    /** Run with the pressed segment; when empty a press runs onToggle instead. */
    std::function<void (int)> onSegmentClicked;
    /** Run by a press when onSegmentClicked is empty (two-state toggles that flip themselves). */
    std::function<void()> onToggle;

    /** Segments drawn, 2 to 4; labels, colours, text colour and font height of the segments. The owner repaints
        after changing them. */
    int segmentCount = 2;
    std::array<juce::String, 4> labels { "A", "B", "", "" };
    std::array<juce::Colour, 4> segmentColours { juce::Colour (Palette::cyan), juce::Colour (Palette::orange),
                                                 juce::Colour (Palette::amber), juce::Colour (Palette::yellow) };
    /** Colour of the labels of unselected segments. */
    juce::Colour textColour { Palette::switchText };
    float fontHeight = 12.0f;

    /** Selects segment i (clamped to the segments); animate glides the thumb there at 60 Hz, otherwise it jumps. */
    void setIndex (int i, bool animate);
    int getIndex() const noexcept { return segmentIndex; }

    /** The segment a press at local x selects. */
    int getSegmentAt (float x) const noexcept;
    /** The thumb's colour at thumb position t (in segments), blended between the segment colours. */
    juce::Colour getThumbColourAt (float t) const noexcept;

    /** Stores the label typeface (null: the default font) and repaints. */
    void setTypeface (juce::Typeface::Ptr newTypeface);

    void mouseDown (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;

    /** One step of the thumb's glide: 28 % of the remaining distance, snapping once within 0.005. */
    void timerCallback() override;

private:
    friend struct SlideToggleTestAccess;

    int drawnSegments() const noexcept { return juce::jlimit (2, 4, segmentCount); }

    int segmentIndex = 0;
    float thumbPosition = 0.0f;
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideToggle)
};
} // namespace klv2850
