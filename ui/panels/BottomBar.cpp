// The bottom bar's controls, their handlers and the readouts. The layout and drawing are in BottomBarLayout.cpp.
#include "ui/panels/BottomBar.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "ui/desktop/ProductPage.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace
{
const juce::Colour textColour { Palette::lightInk };
const juce::Colour homeButtonColour { Palette::silver };
const juce::Colour switchColour { Palette::navy }, switchOnColour { Palette::cyan };
constexpr float switchOffTextAlpha = 0.5f, idleReadoutAlpha = 0.5f;
constexpr float labelFontHeight = 14.0f;
const juce::Colour lecfAccent { Palette::green };
constexpr int lecfDecimals = 1;

/** One row per index of the FFT size and octave correction cycles. */
struct CycleEntry
{
    const char* fftSizeText;
    int fftOrder;
    const char* octaveText;
    float octaveDbPerOctave;
    juce::uint32 textColour;
};

// Row i serves both cycle buttons. The FFT size button uses its size text and order, and the
// octave button uses its correction text and dB value. Each button keeps its own index into the
// rows and takes the text colour of the row it shows. The order is the power of two of the size:
// 2^11 = 2048.
constexpr CycleEntry cycleTable[] = {
    { "2048", 11, "Off", 0.0f, Palette::cyan },
    { "4096", 12, "+3dB", 3.0f, Palette::accent },
    { "8192", 13, "+4.5dB", 4.5f, Palette::crimson },
};
// This count must equal the number of rows in cycleTable, since wrapCycle and the clamps in
// showFftSize and showOctaveCorrection use it as the bound.
constexpr int cycleLength = 3;

// dbScales, dbScaleColours and dbScaleToggle's labels share segment numbers. The default segment 2
// is therefore 12 dB.
constexpr int dbScales[] = { 3, 6, 12, 18 };
constexpr int dbScaleCount = 4;
const juce::Colour dbScaleColours[dbScaleCount] = { juce::Colour (Palette::green), juce::Colour (Palette::cyan),
                                                    juce::Colour (Palette::accent), juce::Colour (Palette::gold) };
constexpr int defaultDbScaleSegment = 2;

/** Gain reduction below this many dB reads as none. */
constexpr float shownReductionDb = 0.05f;

// The inner % is negative when stepping below 0, and the second + and % bring it back into 0..2.
// Example: index 0, direction -1 gives (-1 % 3 + 3) % 3 = 2.
int wrapCycle (int index, int direction) noexcept
{
    return ((index + direction) % cycleLength + cycleLength) % cycleLength;
}

/** A readout value a key and a meter can work with: NaN and infinities read as 0. */
float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

/** The readout's change key: the meter fraction in steps of 1/1000. */
int readoutKey (float fraction) noexcept { return juce::roundToInt (juce::jlimit (0.0f, 1.0f, fraction) * 1000.0f); }

// The amount is clamped and raised to the power 2.5, so the colour stays near `from` over most of
// the range and swings late. An amount of 0.5 blends only about 0.177 of the way.
juce::Colour blendTowards (juce::uint32 from, juce::uint32 to, float amount)
{
    return juce::Colour (from).interpolatedWith (juce::Colour (to), std::pow (juce::jlimit (0.0f, 1.0f, amount), 2.5f));
}
} // namespace

BottomBar::BottomBar (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
    addAndMakeVisible (homeButton);
    homeButton.setColour (juce::TextButton::buttonColourId, homeButtonColour);
    homeButton.setColour (juce::TextButton::textColourOffId, textColour);
    homeButton.onClick = [] { ProductPage::open(); };

    styleLabel (creditLabel, juce::Justification::centredLeft);
    for (auto* label : { &cpuCaption, &cpuValueLabel, &grCaption, &grValueLabel })
        styleLabel (*label, juce::Justification::centredRight);

    addAndMakeVisible (dbScaleToggle);
    dbScaleToggle.labels = { "3dB", "6dB", "12dB", "18dB" };
    dbScaleToggle.segmentCount = dbScaleCount;
    for (int i = 0; i < dbScaleCount; ++i)
        dbScaleToggle.segmentColours[(size_t) i] = dbScaleColours[i];
    dbScaleToggle.textColour = textColour;
    dbScaleToggle.setIndex (defaultDbScaleSegment, false);
    dbScaleToggle.onSegmentClicked = [this] (int segment) { selectDbScale (segment); };

    addAndMakeVisible (fftButton);
    fftButton.getProperties().set (StyleProperty::fontHeightOverride, labelFontHeight);
    fftButton.getProperties().set (StyleProperty::slideToggleButton, true);
    fftButton.setColour (juce::TextButton::buttonColourId, switchColour);
    fftButton.setColour (juce::TextButton::buttonOnColourId, switchOnColour);
    fftButton.setColour (juce::TextButton::textColourOffId, textColour.withAlpha (switchOffTextAlpha));
    fftButton.setColour (juce::TextButton::textColourOnId, switchOnColour);
    // With clickingTogglesState on, JUCE flips the toggle before onClick runs, so getToggleState
    // reports the new state.
    fftButton.onClick = [this]
    {
        if (onFftToggled)
            onFftToggled (fftButton.getToggleState());
    };
    fftButton.setClickingTogglesState (true);
    // The analyser starts on without notification, so constructing the bar runs no editor
    // callback.
    fftButton.setToggleState (true, juce::dontSendNotification);

    // Both indices start at 1, matching the initial texts "4096" and "+3dB".
    styleCycleButton (fftSizeButton, fftSizeIndex);
    styleCycleButton (octaveButton, octaveIndex);
    fftSizeButton.onCycle = [this] (int direction) { stepFftSize (direction); };
    octaveButton.onCycle = [this] (int direction) { stepOctaveCorrection (direction); };

    setUpLecfControl();
}

BottomBar::~BottomBar() = default;

void BottomBar::styleLabel (juce::Label& label, juce::Justification justification)
{
    addAndMakeVisible (label);
    label.getProperties().set (StyleProperty::fontHeightOverride, labelFontHeight);
    label.setColour (juce::Label::textColourId, textColour);
    label.setJustificationType (justification);
}

void BottomBar::styleCycleButton (CycleButton& button, int index)
{
    addAndMakeVisible (button);
    button.getProperties().set (StyleProperty::fontHeightOverride, labelFontHeight);
    button.getProperties().set (StyleProperty::slideToggleButton, true);
    button.setColour (juce::TextButton::buttonColourId, switchColour);
    button.setColour (juce::TextButton::buttonOnColourId, switchOnColour);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (cycleTable[index].textColour));
    button.setColour (juce::TextButton::textColourOnId, switchOnColour);
}

void BottomBar::setUpLecfControl()
{
    auto* parameter = processor.parameters.getParameter (ParameterIds::lecfFreq);

    // The control exists only when the parameter does, so registerHelpTexts and refreshLecfState
    // both check it for null.
    if (parameter == nullptr)
        return;

    lecfControl = std::make_unique<DragValue> (*parameter, "LECF", lecfAccent, lecfDecimals);
    addAndMakeVisible (*lecfControl);
    lecfControl->onSecondaryClick = [this]
    {
        // The compare-exchange loop flips the atomic mute flag as one step. If the flag changed
        // between the load and the exchange, current is refreshed and the flip is retried. The
        // control's enabled and dimmed state is then re-derived.
        auto& muted = processor.muteFlags.lecfMuted;
        auto current = muted.load();
        while (! muted.compare_exchange_weak (current, ! current))
        {
        }
        refreshLecfState();
    };
    refreshLecfState();
}

void BottomBar::registerHelpTexts (HelpTextMap& map)
{
    registerHelpText (map, homeButton, "home");
    if (lecfControl != nullptr)
        registerHelpText (map, *lecfControl, "lecf");
    registerHelpText (map, fftButton, "fftToggle");
    registerHelpText (map, fftSizeButton, "fftSize");
    registerHelpText (map, octaveButton, "octCorr");
    registerHelpText (map, cpuCaption, "cpuMeter");
    registerHelpText (map, cpuValueLabel, "cpuMeter");
    registerHelpText (map, grCaption, "grMeter");
    registerHelpText (map, grValueLabel, "grMeter");
    registerHelpText (map, dbScaleToggle, "fftScale");
}

//==============================================================================
void BottomBar::showFftSize (int index)
{
    // Clamping keeps an out-of-range stored index on row 0 or row 2. This only updates the
    // display; reporting the change is left to stepFftSize.
    fftSizeIndex = juce::jlimit (0, cycleLength - 1, index);
    fftSizeButton.setButtonText (cycleTable[fftSizeIndex].fftSizeText);
    fftSizeButton.setColour (juce::TextButton::textColourOffId, juce::Colour (cycleTable[fftSizeIndex].textColour));
}

void BottomBar::showOctaveCorrection (int index)
{
    octaveIndex = juce::jlimit (0, cycleLength - 1, index);
    octaveButton.setButtonText (cycleTable[octaveIndex].octaveText);
    octaveButton.setColour (juce::TextButton::textColourOffId, juce::Colour (cycleTable[octaveIndex].textColour));
}

void BottomBar::stepFftSize (int direction)
{
    // Example: at index 2 a step of +1 wraps to 0 and reports order 11.
    showFftSize (wrapCycle (fftSizeIndex, direction));

    if (onFftSizeChanged)
        onFftSizeChanged (cycleTable[fftSizeIndex].fftOrder);
}

void BottomBar::stepOctaveCorrection (int direction)
{
    showOctaveCorrection (wrapCycle (octaveIndex, direction));

    if (onOctaveCorrectionChanged)
        onOctaveCorrectionChanged (cycleTable[octaveIndex].octaveDbPerOctave);
}

void BottomBar::selectDbScale (int segment)
{
    // The segment is clamped separately against the toggle's count and the table's count before
    // each use.
    dbScaleToggle.setIndex (juce::jlimit (0, dbScaleToggle.segmentCount - 1, segment), true);

    if (onDbScaleChanged)
        onDbScaleChanged (dbScales[juce::jlimit (0, dbScaleCount - 1, segment)]);
}

void BottomBar::applyDisplaySettings (bool fftOn, int newFftSizeIndex, int newOctaveIndex, int dbScale)
{
    fftButton.setToggleState (fftOn, juce::dontSendNotification);
    showFftSize (newFftSizeIndex);
    showOctaveCorrection (newOctaveIndex);

    // Picks the first scale not below dbScale, falling back to 18 when dbScale exceeds every
    // entry. Examples: 10 gives 12 (segment 2), 0 gives 3, and 24 gives 18.
    int segment = dbScaleCount - 1;
    for (int i = 0; i < dbScaleCount; ++i)
    {
        if (dbScales[i] >= dbScale)
        {
            segment = i;
            break;
        }
    }

    dbScaleToggle.setIndex (segment, false);
}

//==============================================================================
void BottomBar::refreshLecfState()
{
    if (lecfControl == nullptr)
        return;

    // Truth table: unmuted means enabled and not dimmed. Muted with editing allowed means enabled
    // but drawn dimmed. Muted without editing allowed means disabled.
    const bool muted = processor.muteFlags.lecfMuted.load();
    const bool editWhileBypassed = processor.uiSettings.editWhileBypassed.load();

    lecfControl->setEnabled (! muted || editWhileBypassed);
    lecfControl->getProperties().set (StyleProperty::visuallyDisabled, muted && editWhileBypassed);
    lecfControl->repaint();
}

void BottomBar::setCpuLoad (float percent)
{
    // Non-finite input reads as 0. The update is skipped when neither the bar position nor the
    // text changed. The bar position is counted in thousandths of full scale, 100%. Example: 42.34
    // gives "42.3%" and key 423. Only the bar area, grown by one pixel, is repainted.
    percent = finiteOrZero (percent);
    const auto text = juce::String (percent, 1) + "%";
    const int key = readoutKey (percent / 100.0f);

    if (key == cpuKey && text == cpuText)
        return;

    cpuKey = key;
    cpuText = text;
    cpuLoadPercent = percent;
    cpuValueLabel.setText (text, juce::dontSendNotification);
    cpuValueLabel.setColour (juce::Label::textColourId, meterColour (percent / 100.0f));
    repaint (getCpuBarArea().expanded (1));
}

void BottomBar::setGainReduction (float fraction, float db)
{
    fraction = finiteOrZero (fraction);
    // Below 0.05 dB the text reads "0.0 dB" at half alpha, while the bar still follows fraction.
    const bool reducing = db >= shownReductionDb;
    const auto text = reducing ? juce::String (db, 1) + " dB" : juce::String ("0.0 dB");
    const int key = readoutKey (fraction);

    if (key == grKey && text == grText)
        return;

    grKey = key;
    grText = text;
    grFraction = fraction;
    grValueLabel.setText (text, juce::dontSendNotification);
    grValueLabel.setColour (juce::Label::textColourId,
                            reducing ? meterColour (grFraction) : textColour.withAlpha (idleReadoutAlpha));
    repaint (getGainReductionBarArea().expanded (1));
}

juce::Colour BottomBar::meterColour (float fraction)
{
    // Maps the fraction linearly onto -36..0 dB: 0 gives -36 and 0.5 gives -18. Below -12 dB it
    // blends cyan to yellow over 24 dB, from -12 dB yellow to crimson over 6 dB, and from -6 dB
    // crimson to the top colour. Example: 0.75 gives -9 dB, which blends yellow to crimson by
    // 0.5^2.5 ≈ 0.18.
    const float d = juce::jlimit (0.0f, 1.0f, finiteOrZero (fraction)) * 36.0f - 36.0f;

    if (d < -12.0f)
        return blendTowards (Palette::cyan, Palette::yellow, (d + 36.0f) / 24.0f);
    if (d < -6.0f)
        return blendTowards (Palette::yellow, Palette::crimson, (d + 12.0f) / 6.0f);
    return blendTowards (Palette::crimson, Palette::meterTop, (d + 6.0f) / 6.0f);
}
} // namespace klv2850
