// The trim and meter row's layout at a base width of 1100 pixels, and its knob scales.
#include "ui/controls/PanelDrawing.h"
#include "ui/controls/knob/KnobComponent.h"
#include "ui/look/EditorLayout.h"
#include "ui/panels/TrimMeterRow.h"

#include <cmath>

namespace klv2850
{
namespace
{
// Base lengths, in pixels at a width of 1100.
constexpr int knobSide = 68, knobInset = 22, knobTop = 5;
constexpr int labelGap = 8, labelTop = 20, labelWidth = 36, labelHeight = 18;
constexpr int readoutTop = 40, readoutExtraWidth = 16, readoutHeight = 16;
constexpr int buttonHeight = 28, buttonGap = 6, buttonBaseWidth = 70;
constexpr int meterTop = 8, meterGapToLabel = 4, meterGapToButtons = 22;

/** Width of a text's glyph bounding box in a font (whitespace included), rounded up. */
int glyphWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
}
} // namespace

juce::Rectangle<int> TrimMeterRow::getScaleArea (const juce::Component& knob) const
{
    const auto bounds = knob.getBounds();
    const int sideways = juce::roundToInt (0.4f * (float) bounds.getWidth());
    const int vertically = juce::roundToInt (0.6f * (float) bounds.getWidth());
    return { bounds.getX() - sideways, bounds.getY() - vertically, juce::jmax (bounds.getWidth() + 2 * sideways, 0),
             juce::jmax (bounds.getHeight() + 2 * vertically, 0) };
}

// Over the knobs, so their drop shadows do not dim the scales and value texts; never over an open value editor.
void TrimMeterRow::paintOverChildren (juce::Graphics& g)
{
    excludeOpenValueEditors (g, *this);
    const float s = EditorLayout::scaleForWidth (getWidth());
    paintKnobScale (g, inputTrimKnob, s);
    paintKnobScale (g, outputTrimKnob, s);
}

void TrimMeterRow::resized()
{
    const int width = getWidth(), height = getHeight();
    const float s = EditorLayout::scaleForWidth (width);
    const auto R = [s] (int n) { return EditorLayout::scaled (n, s); };

    for (auto* label : { &inLabel, &outLabel })
        label->setFont (getPanelFont (*label, juce::jlimit (9.0f, 18.0f, 12.0f * s)));
    for (auto* readout : { &inReadout, &outReadout })
        readout->setFont (getPanelFont (*readout, juce::jlimit (8.0f, 14.0f, 10.0f * s)));

    const int k = R (knobSide);
    inputTrimKnob.setBounds (R (knobInset), R (knobTop), k, k);
    outputTrimKnob.setBounds (width - R (knobInset) - k, R (knobTop), k, k);

    const int inLabelX = R (knobInset) + k + R (labelGap);
    const int outLabelX = width - R (knobInset) - k - R (labelGap) - R (labelWidth);
    inLabel.setBounds (inLabelX, R (labelTop), R (labelWidth), R (labelHeight));
    outLabel.setBounds (outLabelX, R (labelTop), R (labelWidth), R (labelHeight));

    const int readoutWidth = R (labelWidth) + R (readoutExtraWidth);
    inReadout.setBounds (inLabelX - R (labelGap), R (readoutTop), readoutWidth, R (readoutHeight));
    outReadout.setBounds (outLabelX - R (labelGap), R (readoutTop), readoutWidth, R (readoutHeight));

    // The buttons are as wide as their longest text plus a margin that matches the preamplifier panel's input
    // buttons, so the middle column lines up with them.
    const auto font = getLookAndFeel().getTextButtonFont (unityButton, R (buttonHeight));
    const int base = R (buttonBaseWidth) - (glyphWidth (font, "Mic In") + glyphWidth (font, "Line In")) / 2;
    const int bw =
        juce::jmax (glyphWidth (font, "Ref Cal (-36.0)"), glyphWidth (font, "Unity > Clip"), glyphWidth (font, "Unity"))
        + base;
    const int bx = (width - bw) / 2;
    const int by = (height - 2 * R (buttonHeight) - R (buttonGap)) / 2;
    unityButton.setBounds (bx, by, bw, R (buttonHeight));
    unityToClipButton.setBounds (bx, by + R (buttonGap) + R (buttonHeight), bw, R (buttonHeight));

    const int meterY = R (meterTop);
    const int meterHeight = height - R (2 * meterTop);
    const int inMeterX = inLabelX + R (labelWidth) + R (meterGapToLabel);
    const int outMeterX = bx + bw + R (meterGapToButtons);
    inputMeterView.setBounds (inMeterX, meterY, juce::jmax (bx - R (meterGapToButtons) - inMeterX, 0), meterHeight);
    outputMeterView.setBounds (outMeterX, meterY, juce::jmax (outLabelX - R (meterGapToLabel) - outMeterX, 0),
                               meterHeight);
}
} // namespace klv2850
