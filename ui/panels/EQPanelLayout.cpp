// The equaliser panel's two layouts (knobs shown, or folded away to one row of buttons) and the switches
// whose look follows the layout and the voicing.
#include "ui/panels/EQPanel.h"

#include "dsp/eq/Voicing.h"
#include "ui/controls/PanelDrawing.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/EditorLayout.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
// Full layout, base pixels.
constexpr int columnX[] = { 10, 190, 370, 550, 730, 910 };
// Columns are 180 base pixels apart and 176 wide, which leaves a 4-pixel gap; every value here
// goes through R to be scaled.
constexpr int columnWidth = 176, titleY = 8, titleHeight = 24;
constexpr int knobInset = 15, frequencyKnobY = 42, gainKnobY = 282, knobHeight = 118;
constexpr int qKnobInset = 44, qKnobY = 187, qKnobHeight = 68;
constexpr int switchHeight = 26, ledSwitchWidth = 110, ledSwitchHeight = 38;
constexpr int buttonWidth = 110, buttonHeight = 28, buttonPitch = 32, buttonsBottomMargin = 18, channelGap = 4;
constexpr float switchAspect = 1.6f;

// Compact layout, base pixels.
constexpr int compactLedCentreX = 185, compactLedWidth = 96;
constexpr int compactButtonsCentreX = 416, compactChannelCentreX = 296, compactButtonWidth = 112;
// compactRowPitch is 32 base pixels; the second row sits one pitch below compactTop, and the mode
// label one pitch further down.
constexpr int compactTop = 8, compactRowPitch = 64 - 32, compactLabelHeight = 16;

// Switch looks.
const juce::Colour darkText { Palette::darkInk }, lightText { Palette::lightInk };
// The range switches' on-state text always uses the Pink voicing's LMF and HMF node colours,
// whatever the current voicing.
const juce::Colour lmfRangeOnText { Palette::voicings[kPink].lmfNode },
    hmfRangeOnText { Palette::voicings[kPink].hmfNode };
const juce::Colour compactButton { Palette::silver }, compactButtonOn { Palette::signalRed };

// Prefix of the LMF range switch text, built from UTF-8 bytes.
const juce::String divide = juce::String (juce::CharPointer_UTF8 ("\xc3\xb7"));

// The two style properties are set opposite to each other, so exactly one is true. The compact
// look sets fill and text colours for both states. The full look sets only the text colours.
void styleLayoutSwitch (juce::TextButton& button, bool compact, juce::Colour fullOnText)
{
    button.getProperties().set (StyleProperty::zirPngButton, ! compact);
    button.getProperties().set (StyleProperty::vintageButton, compact);

    if (compact)
    {
        button.setColour (juce::TextButton::buttonColourId, compactButton);
        button.setColour (juce::TextButton::buttonOnColourId, compactButtonOn);
        button.setColour (juce::TextButton::textColourOffId, lightText);
        button.setColour (juce::TextButton::textColourOnId, lightText);
    }
    else
    {
        button.setColour (juce::TextButton::textColourOffId, darkText);
        button.setColour (juce::TextButton::textColourOnId, fullOnText);
    }
}
} // namespace

void EQPanel::setCompact (bool shouldBeCompact)
{
    // An unchanged value returns early, which avoids a relayout and repaint.
    if (compact == shouldBeCompact)
        return;

    compact = shouldBeCompact;
    resized();
    repaint();
}

void EQPanel::resized()
{
    if (compact)
        layOutCompact();
    else
        layOutFull();

    // Value editors and button visibility follow every layout, because the digital buttons'
    // visibility depends on compact.
    placeValueEditors();
    refreshVersionDependentButtons();
}

void EQPanel::setLedLabelHeight (LedTextButton& button, float height)
{
    // An unchanged height needs no repaint.
    if (button.labelFontHeight == height)
        return;

    button.labelFontHeight = height;
    button.repaint();
}

void EQPanel::layOutFull()
{
    const auto a = EditorLayout::scaleForWidth (getWidth());
    auto R = [a] (int n) { return EditorLayout::scaled (n, a); };
    const auto H = getHeight();

    for (int c = 0; c < 6; ++c)
        columnTitles[(size_t) c].setBounds (R (columnX[c]), R (titleY), R (columnWidth), R (titleHeight));

    // At scale 1 the big knobs are 176 - 2 × 15 = 146 wide and the Q knobs 176 - 2 × 44 = 88.
    const auto knobWidth = R (columnWidth) - 2 * R (knobInset);
    const auto qKnobWidth = R (columnWidth) - 2 * R (qKnobInset);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = eqKnobTable[i];
        const auto x = R (columnX[(int) row.column]);
        auto& knob = *knobs[i];

        // The row's kind picks the row on the panel: Q knobs go in the middle, gains at the
        // bottom, and frequency and filter knobs at the top.
        if (row.kind == ValueTextKind::qValue)
            knob.setBounds (x + R (qKnobInset), R (qKnobY), qKnobWidth, R (qKnobHeight));
        else if (row.kind == ValueTextKind::gainDb)
            knob.setBounds (x + R (knobInset), R (gainKnobY), knobWidth, R (knobHeight));
        else
            knob.setBounds (x + R (knobInset), R (frequencyKnobY), knobWidth, R (knobHeight));
    }

    // The shelf/bell switch and the range switch of a side share one place: only one of them is shown.
    const auto switchWidth = juce::roundToInt (switchAspect * (float) R (switchHeight));
    // The switches sit centred on the Q knob row; at scale 1 that is 187 + (68 - 26) / 2 = 208,
    // with a width of round(1.6 × 26) = 42.
    const auto switchY = R (qKnobY) + (R (qKnobHeight) - R (switchHeight)) / 2;
    // The low switches are centred in the LF column (1) and the high switches in the HF column
    // (4).
    const auto lowSwitchX = R (columnX[1]) + (R (columnWidth) - switchWidth) / 2;
    const auto highSwitchX = R (columnX[4]) + (R (columnWidth) - switchWidth) / 2;
    lfShelfBellSwitch.setBounds (lowSwitchX, switchY, switchWidth, R (switchHeight));
    lmfRangeSwitch.setBounds (lowSwitchX, switchY, switchWidth, R (switchHeight));
    hfShelfBellSwitch.setBounds (highSwitchX, switchY, switchWidth, R (switchHeight));
    hmfRangeSwitch.setBounds (highSwitchX, switchY, switchWidth, R (switchHeight));

    // The LED switches are centred on the same row, in the HPF (0) and LPF (5) columns.
    const auto ledY = R (qKnobY) + (R (qKnobHeight) - R (ledSwitchHeight)) / 2;
    const auto leftButtonsX = R (columnX[0]) + (R (columnWidth) - R (ledSwitchWidth)) / 2;
    const auto rightButtonsX = R (columnX[5]) + (R (columnWidth) - R (ledSwitchWidth)) / 2;
    eqInSwitch.setBounds (leftButtonsX, ledY, R (ledSwitchWidth), R (ledSwitchHeight));
    stereoLinkSwitch.setBounds (rightButtonsX, ledY, R (ledSwitchWidth), R (ledSwitchHeight));

    // Five rows of buttons end buttonsBottomMargin above the bottom edge. At scale 1 the top is H
    // - 128 - 18 - 28 = H - 174, and the last row ends at H - 18.
    const auto buttonsTop = H - 4 * R (buttonPitch) - R (buttonsBottomMargin) - R (buttonHeight);
    juce::TextButton* modeButtons[] = { &analogModeButton, &digitalModeButton, &digitalFreqButton, &digitalQButton,
                                        &digitalGainButton };

    for (int k = 0; k < 5; ++k)
        modeButtons[k]->setBounds (leftButtonsX, buttonsTop + k * R (buttonPitch), R (buttonWidth), R (buttonHeight));

    // Each channel button gets half a button width less the gap: (110 - 4) / 2 = 53. The second is
    // aligned right, so the gap falls between them.
    const auto channelWidth = (R (buttonWidth) - R (channelGap)) / 2;
    channelButtons[0].setBounds (rightButtonsX, buttonsTop, channelWidth, R (buttonHeight));
    channelButtons[1].setBounds (rightButtonsX + R (buttonWidth) - channelWidth, buttonsTop, channelWidth,
                                 R (buttonHeight));

    // The voicing buttons fill rows 1 to 4 below the channel buttons.
    for (int k = 1; k <= 4; ++k)
        voicingButtons[(size_t) k - 1].setBounds (rightButtonsX, buttonsTop + k * R (buttonPitch), R (buttonWidth),
                                                  R (buttonHeight));

    // Empty bounds hide the mode label, and a zero label height removes the LED switch labels in
    // the full layout.
    eqModeLabel.setBounds ({});
    setLedLabelHeight (eqInSwitch, 0.0f);
    setLedLabelHeight (stereoLinkSwitch, 0.0f);
}

void EQPanel::layOutCompact()
{
    // s scales the font sizes, while a and R scale the bounds.
    const auto s = (float) getWidth() / CustomLookAndFeel::baseWidth;
    const auto a = EditorLayout::scaleForWidth (getWidth());
    auto R = [a] (int n) { return EditorLayout::scaled (n, a); };

    // Knobs, titles and the digital detail buttons are hidden here by empty bounds.
    for (auto& knob : knobs)
        knob->setBounds ({});
    for (auto& title : columnTitles)
        title.setBounds ({});
    for (auto* button : { &digitalFreqButton, &digitalQButton, &digitalGainButton })
        button->setBounds ({});

    const auto ledX = R (compactLedCentreX) - R (compactLedWidth) / 2;
    // Centres the taller LED switches on the button row: at scale 1, (28 - 38) / 2 = -5, so they
    // reach 5 pixels above and below it.
    const auto ledOffset = (R (buttonHeight) - R (ledSwitchHeight)) / 2;
    eqInSwitch.setBounds (ledX, R (compactTop) + ledOffset, R (compactLedWidth), R (ledSwitchHeight));
    stereoLinkSwitch.setBounds (ledX, R (compactRowPitch) + R (compactTop) + ledOffset, R (compactLedWidth),
                                R (ledSwitchHeight));

    // At scale 1 the gap is 32 - 28 = 4 and the slot pitch is 112 + 4 = 116.
    const auto gap = R (compactRowPitch) - R (buttonHeight);
    const auto pitch = R (compactButtonWidth) + gap;
    const auto rowX = R (compactButtonsCentreX) - R (compactButtonWidth) / 2;
    const auto secondRowY = R (compactRowPitch) + R (compactTop);

    lfShelfBellSwitch.setBounds (rowX, R (compactTop), R (compactButtonWidth), R (buttonHeight));
    // Shelf/bell and range switches share a slot; refreshVersionDependentButtons chooses which one
    // is visible.
    lmfRangeSwitch.setBounds (lfShelfBellSwitch.getBounds());
    hfShelfBellSwitch.setBounds (rowX + pitch, R (compactTop), R (compactButtonWidth), R (buttonHeight));
    hmfRangeSwitch.setBounds (hfShelfBellSwitch.getBounds());
    analogModeButton.setBounds (rowX + 2 * pitch, R (compactTop), R (compactButtonWidth), R (buttonHeight));
    digitalModeButton.setBounds (rowX + 3 * pitch, R (compactTop), R (compactButtonWidth), R (buttonHeight));

    for (int k = 0; k < 4; ++k)
        voicingButtons[(size_t) k].setBounds (rowX + k * pitch, secondRowY, R (compactButtonWidth), R (buttonHeight));

    // At scale 1 the channel pair starts at 296 - 56 = 240, and each button is (112 - 4) / 2 = 54
    // wide.
    const auto channelX = R (compactChannelCentreX) - R (compactButtonWidth) / 2;
    const auto channelWidth = (R (compactButtonWidth) - gap) / 2;
    channelButtons[0].setBounds (channelX, secondRowY, channelWidth, R (buttonHeight));
    channelButtons[1].setBounds (channelX + R (compactButtonWidth) - channelWidth, secondRowY, channelWidth,
                                 R (buttonHeight));

    eqModeLabel.setBounds (R (compactChannelCentreX) - R (compactLedWidth) / 2, secondRowY + R (compactRowPitch),
                           R (compactLedWidth), R (compactLabelHeight));
    // The font grows with width and is clamped to 9..18; s = 2 would give 24, clamped to 18.
    eqModeLabel.setFont (getPanelFont (eqModeLabel, juce::jlimit (9.0f, 18.0f, 12.0f * s)));

    // The same rule clamped to 9..20; s = 2 gives 20.
    const auto ledLabelHeight = juce::jlimit (9.0f, 20.0f, 12.0f * s);
    setLedLabelHeight (eqInSwitch, ledLabelHeight);
    setLedLabelHeight (stereoLinkSwitch, ledLabelHeight);
}

//==============================================================================
void EQPanel::refreshVersionDependentButtons()
{
    const auto& voicing = voicingFacts (currentVoicing());

    lfShelfBellSwitch.setVisible (voicing.shelfOrBellBands);
    hfShelfBellSwitch.setVisible (voicing.shelfOrBellBands);
    refreshShelfBellButtons();

    lmfRangeSwitch.setVisible (voicing.wideBandRanges);
    hmfRangeSwitch.setVisible (voicing.wideBandRanges);
    refreshRangeExtButtons();

    analogModeButton.setVisible (true);
    digitalModeButton.setVisible (true);

    // The detail buttons are shown only in the full layout; compact layout hides them.
    for (auto* button : { &digitalFreqButton, &digitalQButton, &digitalGainButton })
        button->setVisible (! compact);

    repaint();
}

void EQPanel::refreshShelfBellButtons()
{
    const std::pair<juce::TextButton*, const char*> switches[] = { { &lfShelfBellSwitch, "LF " },
                                                                   { &hfShelfBellSwitch, "HF " } };

    for (const auto& [button, band] : switches)
    {
        styleLayoutSwitch (*button, compact, darkText);
        // On reads as "Bell". In compact layout the band prefix is added, for example "HF Bell".
        const juce::String state = button->getToggleState() ? "Bell" : "Shelf";
        button->setButtonText (compact ? band + state : state);
        button->repaint();
    }
}

void EQPanel::refreshRangeExtButtons()
{
    styleLayoutSwitch (lmfRangeSwitch, compact, lmfRangeOnText);
    // The LMF text ends in "3" when on and "1" when off; the compact layout adds "LMF Freq ".
    const auto lmfText = divide + (lmfRangeSwitch.getToggleState() ? "3" : "1");
    lmfRangeSwitch.setButtonText (compact ? "LMF Freq " + lmfText : lmfText);
    lmfRangeSwitch.repaint();

    styleLayoutSwitch (hmfRangeSwitch, compact, hmfRangeOnText);
    // The HMF text is "x3" when on and "x1" when off, with the same compact prefix.
    const juce::String hmfText = hmfRangeSwitch.getToggleState() ? "x3" : "x1";
    hmfRangeSwitch.setButtonText (compact ? "HMF Freq " + hmfText : hmfText);
    hmfRangeSwitch.repaint();
}
} // namespace klv2850
