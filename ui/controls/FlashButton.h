#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** A text button that flashes orange when clicked and fades out over about a third of a second (20 ticks at
    60 Hz); a click during a flash restarts it. Otherwise a plain text button. Message thread. */
class FlashButton : public juce::TextButton, private juce::Timer
{
public:
    using juce::TextButton::TextButton;
    ~FlashButton() override;

    void paint (juce::Graphics&) override;
    /** One step of the fade: the flash loses 0.05 per tick. */
    void timerCallback() override;

protected:
    void clicked() override;

private:
    friend struct FlashButtonTestAccess;

    float flashLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlashButton)
};
} // namespace klv2850
