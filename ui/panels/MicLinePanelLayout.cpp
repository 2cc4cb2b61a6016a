// Where the preamplifier panel's controls sit at any width, and what the panel draws itself: the knob scales
// and the four corner screws. Lengths are base pixels at a width of 1100, each scaled and rounded on its own.
#include "ui/panels/MicLinePanel.h"

#include "ui/controls/PanelDrawing.h"
#include "ui/images/ResourceCatalogue.h"
#include "ui/look/EditorLayout.h"

#include <cmath>

namespace klv2850
{
namespace
{
/** Base heights above which the panel has room for its filter knobs, and where that row starts. */
constexpr int filterRowMinimumHeight = 140, filterRowY = 104;
/** The two filter knobs overlap by this many base pixels. */
constexpr int filterKnobOverlap = -22;
constexpr int knobWidth = 88, knobHeight = 68;

/** Screws: radius and distance of their centres from the panel's corners, in base pixels. */
constexpr float screwRadius = 11.0f, screwInset = 17.0f;

/** A corner screw (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; others clamped), decoded once per
    process on first use. */
const juce::Image& getScrewImage (int corner)
{
    static const juce::Image images[] = { decodeResourceImage ("screw_corner_tl_png"),
                                          decodeResourceImage ("screw_corner_tr_png"),
                                          decodeResourceImage ("screw_corner_bl_png"),
                                          decodeResourceImage ("screw_corner_br_png") };
    return images[juce::jlimit (0, 3, corner)];
}
} // namespace

//==============================================================================
int MicLinePanel::measureTextWidth (const char* text) const
{
    const auto s = EditorLayout::scaleForWidth (getWidth());
    const auto font = getPanelFont (*this, juce::jlimit (9.0f, 18.0f, 12.0f * s));
    return (int) std::ceil (font.getStringWidthFloat (text));
}

int MicLinePanel::measureTextWidth (std::initializer_list<const char*> texts, int pad) const
{
    auto widest = 0;

    for (auto* text : texts)
        widest = juce::jmax (widest, measureTextWidth (text));

    return widest + pad;
}

void MicLinePanel::resized()
{
    const auto s = EditorLayout::scaleForWidth (getWidth());
    const auto R = [s] (int n) { return EditorLayout::scaled (n, s); };

    // The button columns are as wide as their longest text plus the same margin as the input lamps get.
    const auto pad = R (70) - (measureTextWidth ("Mic In") + measureTextWidth ("Line In")) / 2;
    const auto clipModeWidth = measureTextWidth ({ "Practical (0dBFS)", "Accurate (+30dBu)" }, pad);
    const auto autoWidth = measureTextWidth ({ "Auto Input", "Auto Output" }, pad);

    const auto autoX = R (130) + (R (110) - autoWidth) / 2;
    autoGainLabel.setBounds (R (130), R (8), R (110), R (16));
    autoInputButton.setBounds (autoX, R (32), autoWidth, R (28));
    autoOutputButton.setBounds (autoX, R (64), autoWidth, R (28));

    inputLabel.setBounds (R (254), R (8), R (80), R (16));
    micInButton.setBounds (R (248), R (27), R (96), R (38));
    lineInButton.setBounds (R (248), R (59), R (96), R (38));

    const std::tuple<juce::Label&, KnobComponent&, int> knobColumns[] = { { driveLabel, driveKnob, 341 },
                                                                          { impedanceLabel, impedanceKnob, 465 },
                                                                          { analogExpansionLabel, analogExpansionKnob,
                                                                            585 },
                                                                          { clipGainLabel, clipGainKnob, 714 } };

    for (const auto& [label, knob, x] : knobColumns)
    {
        label.setBounds (R (x), R (8), R (110), R (16));
        knob.setBounds (R (x + 11), R (26), R (knobWidth), R (knobHeight));
    }

    clipModeLabel.setBounds (R (836), R (8), clipModeWidth, R (16));
    practicalButton.setBounds (R (836), R (32), clipModeWidth, R (28));
    accurateButton.setBounds (R (836), R (64), clipModeWidth, R (28));

    layOutFilterKnobs (s, clipModeWidth);

    for (auto* knob : { &driveKnob, &clipGainKnob, &impedanceKnob, &analogExpansionKnob, &hpfKnob, &lpfKnob })
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

void MicLinePanel::layOutFilterKnobs (float s, int clipModeWidth)
{
    const auto R = [s] (int n) { return EditorLayout::scaled (n, s); };
    const auto shown = getHeight() > R (filterRowMinimumHeight);

    for (auto* c : std::initializer_list<juce::Component*> { &hpfKnob, &lpfKnob, &hpfLabel, &lpfLabel })
        c->setVisible (shown);

    if (! shown)
        return;

    // Centred under the clip mode column.
    const auto overlap = R (filterKnobOverlap);
    const auto hpfX = (R (836) + clipModeWidth / 2) - (overlap + 2 * R (knobWidth)) / 2;
    const auto lpfX = hpfX + R (knobWidth) + overlap;
    const auto knobY = R (filterRowY) + R (4);
    const auto labelY = R (filterRowY) + R (74);

    hpfKnob.setBounds (hpfX, knobY, R (knobWidth), R (knobHeight));
    lpfKnob.setBounds (lpfX, knobY, R (knobWidth), R (knobHeight));
    hpfLabel.setBounds (hpfX, labelY, R (knobWidth), R (16));
    lpfLabel.setBounds (lpfX, labelY, R (knobWidth), R (16));
}

//==============================================================================
void MicLinePanel::paint (juce::Graphics& g)
{
    const auto s = EditorLayout::scaleForWidth (getWidth());
    const auto r = screwRadius * s;
    const auto inset = screwInset * s;
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawScrew (g, 0, inset, inset, r);
    drawScrew (g, 1, w - inset, inset, r);
    drawScrew (g, 2, inset, h - inset, r);
    drawScrew (g, 3, w - inset, h - inset, r);
}

// Over the knobs, so their drop shadows do not dim the scales and value texts; never over an open value editor.
void MicLinePanel::paintOverChildren (juce::Graphics& g)
{
    excludeOpenValueEditors (g, *this);
    const auto s = EditorLayout::scaleForWidth (getWidth());

    for (auto* knob : { &driveKnob, &impedanceKnob, &analogExpansionKnob, &clipGainKnob, &hpfKnob, &lpfKnob })
        if (knob->isVisible())
            paintKnobScale (g, *knob, s);
}

void MicLinePanel::drawScrew (juce::Graphics& g, int corner, float x, float y, float r) const
{
    const juce::Point<float> shadowCentre (x + 0.1f * r, y + 0.1f * r);
    const auto shadowRadius = 1.06f * r;
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.42f), shadowCentre, juce::Colours::transparentBlack,
                                 shadowCentre.translated (shadowRadius, 0.0f), true);
    shadow.addColour (0.7, juce::Colours::black.withAlpha (0.3f));
    shadow.addColour (0.9, juce::Colours::black.withAlpha (0.08f));
    g.setGradientFill (shadow);
    g.fillEllipse (juce::Rectangle<float> (2.0f * shadowRadius, 2.0f * shadowRadius).withCentre (shadowCentre));

    const auto& image = getScrewImage (corner);

    if (! image.isValid())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre ({ x, y }));
}
} // namespace klv2850
