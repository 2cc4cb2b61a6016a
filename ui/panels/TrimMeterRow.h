#pragma once

#include "ui/HelpTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
class VantrelProcessor;

/** The row of input and output trims with their LED meters, the Unity and Unity > Clip buttons. Message thread. */
class TrimMeterRow : public juce::Component
{
public:
    explicit TrimMeterRow (VantrelProcessor& processor);
    ~TrimMeterRow() override;

    /** Stores the help texts of the row's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);
    /** Switches both meters between peak (true) and RMS. */
    void setPeakMode (bool peak);
    /** Feeds the meters; the editor timer calls it on every tick. */
    void updateMeters();
    /** Refreshes the numeric readouts; the editor timer calls it on every third tick. */
    void updateReadouts();

    void resized() override;

    bool peakMode = false;

private:
    VantrelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimMeterRow)
};
} // namespace klv2850
