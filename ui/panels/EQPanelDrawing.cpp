// What the equaliser panel draws itself: under the knobs a light speckle; over them the scale dots round each
// knob (the lowest and highest dots reach the knob's rim, so the lit one stays visible at either end of the
// travel), the Q icons beside the Q knobs, the value texts and the "-" and "+" beside the gain knobs. A knob whose
// value is being typed shows the box in place of its value text, marks and icons.
#include "ui/panels/EQPanel.h"

#include "ui/controls/PanelDrawing.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace
{
const juce::Colour textColour { Palette::lightInk };
constexpr float speckleAlpha = 0.055f, speckleSize = 1.1f;
constexpr int speckleCount = 34;

constexpr float sweepStart = 3.926991f, sweepEnd = 8.639380f;
constexpr float bandKnobDotRadius = 45.0f, qKnobDotRadius = 28.0f, qIconRadius = 39.0f;
constexpr float fontHeight = 12.0f;

/** The knobs of a column: frequency, then Q and gain where the column has them. */
struct ColumnKnobs
{
    EqKnob frequency;
    int q;    ///< EqKnob index, or -1
    int gain; ///< EqKnob index, or -1
};

constexpr ColumnKnobs columnKnobs[] = {
    { EqKnob::hpfFrequency, -1, -1 },
    { EqKnob::lfFrequency, -1, (int) EqKnob::lfGain },
    { EqKnob::lmfFrequency, (int) EqKnob::lmfQ, (int) EqKnob::lmfGain },
    { EqKnob::hmfFrequency, (int) EqKnob::hmfQ, (int) EqKnob::hmfGain },
    { EqKnob::hfFrequency, -1, (int) EqKnob::hfGain },
    { EqKnob::lpfFrequency, -1, -1 },
};

juce::Rectangle<int> roundedBox (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

void drawKnobText (juce::Graphics& g, KnobComponent& knob, juce::Rectangle<int> box)
{
    if (knob.isEditingValue())
        return;

    g.drawText (knob.getTextFromValue (knob.getValue()), box, juce::Justification::centred, true);
}

/** The "-" and "+" beside a gain knob's value text: their boxes' distance from the knob's centre and width. */
constexpr float gainMarkInner = 26.0f, gainMarkWidth = 34.0f;
} // namespace

juce::Point<float> EQPanel::getKnobCentre (const KnobComponent& knob) const
{
    const auto area = getKnobBounds (knob, knob.getBounds().toFloat());
    const auto centre = area.getCentre();
    return { centre.x, centre.y - 0.055f * juce::jmin (area.getWidth(), area.getHeight()) };
}

juce::Rectangle<int> EQPanel::getValueTextBox (EqKnob which)
{
    const auto s = (float) getWidth() / CustomLookAndFeel::baseWidth;
    const auto c = getKnobCentre (getKnob (which));

    switch (eqKnobTable[(size_t) which].kind)
    {
        case ValueTextKind::qValue:
            return roundedBox (c.x - 40.0f * s, c.y + 28.0f * s - 2.0f * s, 80.0f * s, 15.0f * s);
        case ValueTextKind::gainDb:
            return { juce::roundToInt (c.x - 45.0f * s), juce::roundToInt (c.y + 45.0f * s - 4.0f * s),
                     juce::roundToInt (90.0f * s), juce::roundToInt (16.0f * s) };
        default:
            return roundedBox (c.x - 55.0f * s, c.y + 45.0f * s - 4.0f * s, 110.0f * s, 16.0f * s);
    }
}

juce::Rectangle<int> EQPanel::getValueEditorBox (EqKnob which)
{
    const auto box = getValueTextBox (which);

    if (eqKnobTable[(size_t) which].kind != ValueTextKind::gainDb)
        return box;

    const auto s = (float) getWidth() / CustomLookAndFeel::baseWidth;
    const auto c = getKnobCentre (getKnob (which));
    const auto left = juce::roundToInt (c.x - (gainMarkInner + gainMarkWidth) * s);
    const auto right = juce::roundToInt (c.x + gainMarkInner * s) + juce::roundToInt (gainMarkWidth * s);
    return { left, box.getY(), right - left, box.getHeight() };
}

void EQPanel::placeValueEditors()
{
    const auto s = (float) getWidth() / CustomLookAndFeel::baseWidth;

    for (int i = 0; i < eqKnobCount; ++i)
    {
        auto& knob = getKnob ((EqKnob) i);
        const auto place = compact ? juce::Rectangle<int>() : getValueEditorBox ((EqKnob) i) - knob.getPosition();
        knob.setValueTextPlace (place.toFloat(), fontHeight * s);
    }
}

void EQPanel::paintScaleDots (juce::Graphics& g, juce::Point<float> centre, float radius, float s,
                              float proportion) const
{
    const auto selected = juce::jlimit (0, 10, (int) std::nearbyint (10.0f * proportion));
    const auto factor = radius > 36.0f * s ? 1.12f : 1.0f;

    for (int i = 0; i <= 10; ++i)
    {
        const auto angle =
            sweepStart + ((float) i / 10.0f) * (sweepEnd - sweepStart) - juce::MathConstants<float>::halfPi;
        const auto x = centre.x + radius * std::cos (angle);
        const auto y = centre.y + radius * std::sin (angle);
        const auto isSelected = i == selected;
        const auto dot = (isSelected ? juce::jmax (2.7f * s, 2.0f) : juce::jmax (1.9f * s, 1.4f)) * factor;

        g.setColour (juce::Colours::white.withAlpha (isSelected ? 1.0f : 0.7f));
        g.fillEllipse (x - dot, y - dot, 2.0f * dot, 2.0f * dot);
    }
}

void EQPanel::paintQIcon (juce::Graphics& g, juce::Rectangle<float> box, bool wide)
{
    // A broad flat-topped bell for a low Q, a narrow spike for a high one.
    const auto x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
    const auto t = (wide ? 0.072f : 0.106f) * w;
    const auto baseline = y + h - t / 2.0f;
    const auto middle = x + w / 2.0f;
    const auto foot = (wide ? 0.25f : 0.18f) * w;
    const auto top = (wide ? 0.12f : 0.015f) * w;
    const auto height = (wide ? 0.36f : 0.457f) * w;

    juce::Path icon;
    icon.startNewSubPath (x + t / 2.0f, baseline);
    icon.lineTo (middle - foot, baseline);
    icon.lineTo (middle - top, baseline - height);
    icon.lineTo (middle + top, baseline - height);
    icon.lineTo (middle + foot, baseline);
    icon.lineTo (x + w - t / 2.0f, baseline);

    g.strokePath (icon, juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void EQPanel::paintColumnScales (juce::Graphics& g, EqColumn column, float s)
{
    const auto& parts = columnKnobs[(int) column];

    auto& frequency = getKnob (parts.frequency);
    paintScaleDots (g, getKnobCentre (frequency), bandKnobDotRadius * s, s, frequency.getNormalisedPosition());

    if (parts.q >= 0)
    {
        auto& qKnob = getKnob ((EqKnob) parts.q);
        const auto q = getKnobCentre (qKnob);
        paintScaleDots (g, q, qKnobDotRadius * s, s, qKnob.getNormalisedPosition());

        // At the start and the end of the sweep, below the knob, beside the value text: the box that replaces the
        // text while the value is typed takes their place too.
        if (! qKnob.isEditingValue())
        {
            const auto wideWidth = 23.5f * s, narrowWidth = 18.4f * s, iconHeight = 10.0f * s;
            g.setColour (textColour);
            paintQIcon (g,
                        { q.x + std::sin (sweepStart) * qIconRadius * s - 5.0f * s - wideWidth / 2.0f,
                          q.y - std::cos (sweepStart) * qIconRadius * s - 5.0f * s, wideWidth, iconHeight },
                        true);
            paintQIcon (g,
                        { q.x + std::sin (sweepEnd) * qIconRadius * s + 5.0f * s - narrowWidth / 2.0f,
                          q.y - std::cos (sweepEnd) * qIconRadius * s - 5.0f * s, narrowWidth, iconHeight },
                        false);
        }
    }

    if (parts.gain >= 0)
    {
        auto& gain = getKnob ((EqKnob) parts.gain);
        paintScaleDots (g, getKnobCentre (gain), bandKnobDotRadius * s, s, gain.getNormalisedPosition());
    }
}

void EQPanel::paintColumnTexts (juce::Graphics& g, EqColumn column, float s)
{
    const auto& parts = columnKnobs[(int) column];
    g.setColour (textColour);

    drawKnobText (g, getKnob (parts.frequency), getValueTextBox (parts.frequency));

    if (parts.q >= 0)
        drawKnobText (g, getKnob ((EqKnob) parts.q), getValueTextBox ((EqKnob) parts.q));

    if (parts.gain >= 0)
    {
        auto& gain = getKnob ((EqKnob) parts.gain);
        const auto box = getValueTextBox ((EqKnob) parts.gain);
        drawKnobText (g, gain, box);

        // The marks flank the value text, inside the box that replaces it while the value is typed.
        if (gain.isEditingValue())
            return;

        const auto cx = getKnobCentre (gain).x;
        g.drawText ("-", juce::roundToInt (cx - (gainMarkInner + gainMarkWidth) * s), box.getY(),
                    juce::roundToInt (gainMarkWidth * s), box.getHeight(), juce::Justification::centred, false);
        g.drawText ("+", juce::roundToInt (cx + gainMarkInner * s), box.getY(), juce::roundToInt (gainMarkWidth * s),
                    box.getHeight(), juce::Justification::centred, false);
    }
}

void EQPanel::paint (juce::Graphics& g)
{
    if (compact)
        return;

    const auto s = (float) getWidth() / CustomLookAndFeel::baseWidth;
    const auto width = (float) getWidth(), height = (float) getHeight();

    g.setColour (juce::Colours::white.withAlpha (speckleAlpha));

    for (int k = 0; k < speckleCount && width > 20.0f * s && height > 24.0f * s; ++k)
    {
        const auto x = 10.0f * s + std::fmod (73.0f * (float) k, width - 20.0f * s);
        const auto y = 12.0f * s + std::fmod (41.0f * (float) k, height - 24.0f * s);
        g.fillEllipse (x, y, speckleSize * s, speckleSize * s);
    }
}

void EQPanel::paintOverChildren (juce::Graphics& g)
{
    if (compact)
        return;

    // Over the knobs, as the other panels draw their scales: the knobs' drop shadows would dim the texts, and
    // the knob bodies would hide the end dots. Never over an open value editor.
    excludeOpenValueEditors (g, *this);
    const auto s = (float) getWidth() / CustomLookAndFeel::baseWidth;

    for (int c = 0; c < 6; ++c)
        paintColumnScales (g, (EqColumn) c, s);

    g.setFont (getPanelFont (*this, fontHeight * s));

    for (int c = 0; c < 6; ++c)
        paintColumnTexts (g, (EqColumn) c, s);
}
} // namespace klv2850
