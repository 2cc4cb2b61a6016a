#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace klv2850
{
/** A label drawn in its own font (setFont), where the look and feel would give every label the same scaled
    control font: for panel texts whose size the panel chooses itself. Draws the text only (no background or
    outline), dimmed to half when disabled. Message thread. */
class FixedFontLabel : public juce::Label
{
public:
    using juce::Label::Label;
    ~FixedFontLabel() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FixedFontLabel)
};
} // namespace klv2850
