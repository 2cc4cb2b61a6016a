// Drawing shared by the panels: their own text font, the knob scale dots with the value text, meter readouts.
#include "ui/controls/PanelDrawing.h"

#include "ui/controls/knob/KnobComponent.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
juce::Font getPanelFont (const juce::Component& component, float height)
{
    if (auto* lookAndFeel = dynamic_cast<CustomLookAndFeel*> (&component.getLookAndFeel()))
        if (lookAndFeel->mainTypeface != nullptr)
            return CustomLookAndFeel::makeFont (lookAndFeel->mainTypeface, height);

    return CustomLookAndFeel::makeFont (nullptr, height);
}

void paintKnobScale (juce::Graphics& g, juce::Slider& knob, float s)
{
    const auto area = getKnobBounds (knob, knob.getBounds().toFloat());
    const float d = juce::jmin (area.getWidth(), area.getHeight());
    const float cx = area.getX() + area.getWidth() / 2.0f;
    const float cy = area.getY() + area.getHeight() / 2.0f - 0.055f * d;
    const float r = 0.44f * d;

    // The position along the knob's sweep, so the lit dot follows the pointer also on a skewed or stepped range.
    const float p = knob.getRange().getLength() > 0.0
                        ? juce::jlimit (0.0f, 1.0f, (float) knob.valueToProportionOfLength (knob.getValue()))
                        : 0.0f;
    const int active = juce::jlimit (0, 10, juce::roundToInt (p * 10.0f));
    const float k = knob.getProperties()[StyleProperty::smallKnob] ? 1.0f : 1.12f;

    for (int i = 0; i <= 10; ++i)
    {
        const float theta = ((float) i / 10.0f) * juce::MathConstants<float>::pi * 1.5f
                            + juce::MathConstants<float>::pi * 1.25f - juce::MathConstants<float>::halfPi;
        const float dotX = cx + std::cos (theta) * r;
        const float dotY = cy + std::sin (theta) * r;
        const bool isActive = i == active;
        const float radius = (isActive ? juce::jmax (2.7f * s, 2.0f) : juce::jmax (1.9f * s, 1.4f)) * k;
        g.setColour (juce::Colours::white.withAlpha (isActive ? 1.0f : 0.7f));
        g.fillEllipse (dotX - radius, dotY - radius, 2.0f * radius, 2.0f * radius);
    }

    // While the knob's value editor is open, the box in its place shows what is typed.
    if (auto* knobComponent = dynamic_cast<KnobComponent*> (&knob);
        knobComponent != nullptr && knobComponent->isEditingValue())
        return;

    g.setColour (juce::Colour (Palette::lightInk));
    g.setFont (getPanelFont (knob, juce::jmax (12.0f * s, 9.0f)));
    const float textWidth = juce::jmax (120.0f * s, 90.0f);
    const juce::Rectangle<float> textArea (cx - juce::jmax (60.0f * s, 45.0f), cy + r - juce::jmax (4.0f * s, 2.0f),
                                           textWidth, juce::jmax (15.0f * s, 12.0f));
    g.drawText (knob.getTextFromValue (knob.getValue()), textArea, juce::Justification::centred, true);
}

juce::String formatMeterDb (float db)
{
    if (! std::isfinite (db) || db <= -79.95f)
        return "-80.0";

    const float v = juce::jlimit (-80.0f, 24.0f, db);
    return (v > 0.0f ? "+" : "") + juce::String (v, 1);
}
} // namespace klv2850
