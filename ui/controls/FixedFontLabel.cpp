/*
 * Paints the label's text in its own font inside the border, and skips painting while the editor
 * is open.
 */
#include "ui/controls/FixedFontLabel.h"

namespace klv2850
{
FixedFontLabel::~FixedFontLabel() = default;

void FixedFontLabel::paint (juce::Graphics& g)
{
    if (isBeingEdited())
        return;

    const auto labelFont = getFont();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    // Counts the whole lines that fit, at least one: a 30 px area with a 12 px font gives 2.
    const auto maxLines = juce::jmax (1, (int) ((float) area.getHeight() / labelFont.getHeight()));

    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (labelFont);
    g.drawFittedText (getText(), area, getJustificationType(), maxLines, getMinimumHorizontalScale());
}
} // namespace klv2850
