/*
 * Draws and animates the segmented switch. setIndex records the selected segment and either snaps
 * the thumb there or starts a 60 Hz timer whose callback eases thumbPosition toward it. paint
 * reads thumbPosition to place the thumb, blend its colour and pick the lit label. A press maps
 * its x to a segment and hands it to onSegmentClicked or onToggle, while the selection itself
 * changes only through setIndex.
 */
#include "ui/controls/SlideToggle.h"

#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
const juce::Colour trackColour (Palette::switchTrack);
const juce::Colour dividerColour (Palette::darkOutline);

juce::Rectangle<float> shrunk (juce::Rectangle<float> r)
{
    // Insets by half a pixel so a 1 px stroke lies inside the rectangle instead of straddling its
    // edge; width and height never go below zero.
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
             juce::jmax (r.getHeight() - 1.0f, 0.0f) };
}
} // namespace

SlideToggle::SlideToggle() = default;

SlideToggle::~SlideToggle() { stopTimer(); }

void SlideToggle::setIndex (int i, bool animate)
{
    // paint and hit-testing clamp segmentCount to 2 to 4 through drawnSegments; for example, with
    // three segments, i = 5 becomes 2 and i = -1 becomes 0.
    const auto index = juce::jlimit (0, drawnSegments() - 1, i);

    // Reselecting the current segment does nothing, so a running glide carries on and nothing is
    // repainted.
    if (index == segmentIndex)
        return;

    segmentIndex = index;

    if (animate)
    {
        // The timer callback repaints. The glide starts from the current thumbPosition, so a glide
        // interrupted midway simply turns toward the new target.
        startTimerHz (60);
        return;
    }

    stopTimer();
    thumbPosition = (float) index;
    repaint();
}

void SlideToggle::setTypeface (juce::Typeface::Ptr newTypeface)
{
    if (newTypeface != typeface)
        typeface = std::move (newTypeface);

    repaint();
}

int SlideToggle::getSegmentAt (float x) const noexcept
{
    const auto count = drawnSegments();
    const auto segmentWidth = (float) getWidth() / (float) count;
    // With width 120 and three segments, each segment is 40 px wide, so x = 95 gives 2. An x
    // outside the component is clamped, and a zero width gives 0.
    const auto i = segmentWidth > 0.0f ? (int) (x / segmentWidth) : 0;
    return juce::jlimit (0, count - 1, i);
}

juce::Colour SlideToggle::getThumbColourAt (float t) const noexcept
{
    const auto& c = segmentColours;

    // t runs from 0 to the last segment and blends neighbouring colours: with three segments, t =
    // 1.5 lies halfway between c[1] and c[2]. Two segments only ever blend c[0] and c[1].
    if (segmentCount == 2 || t <= 1.0f)
        return c[0].interpolatedWith (c[1], juce::jlimit (0.0f, 1.0f, t));

    if (t <= 2.0f)
        return c[1].interpolatedWith (c[2], juce::jlimit (0.0f, 1.0f, t - 1.0f));

    return c[2].interpolatedWith (c[3], juce::jlimit (0.0f, 1.0f, t - 2.0f));
}

void SlideToggle::mouseDown (const juce::MouseEvent& event)
{
    // A disabled toggle ignores presses.
    if (! isEnabled())
        return;

    const auto i = getSegmentAt (event.position.x);

    if (onSegmentClicked != nullptr)
        onSegmentClicked (i);
    else if (onToggle != nullptr)
        onToggle();
}

void SlideToggle::enablementChanged() { repaint(); }

void SlideToggle::timerCallback()
{
    const auto target = (float) segmentIndex;

    if (std::abs (thumbPosition - target) > 0.005f)
    {
        // Each step closes 28 % of the gap: from 0 toward 1 it goes 0.28, 0.48, 0.63 and so on,
        // coming within 0.005 after 17 ticks, about 0.28 s.
        thumbPosition += (target - thumbPosition) * 0.28f;
    }
    else
    {
        thumbPosition = target;
        stopTimer();
    }

    repaint();
}

void SlideToggle::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto count = drawnSegments();
    // The dimming factor applies when the toggle is disabled or carries the visuallyDisabled
    // style.
    const auto a = (isEnabled() && ! hasStyle (*this, StyleProperty::visuallyDisabled)) ? 1.0f : 0.3f;

    g.setColour (trackColour);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (dividerColour);
    g.drawRoundedRectangle (shrunk (bounds), 4.0f, 1.0f);

    const auto sw = w / (float) count;
    const auto tx = x + sw * thumbPosition;
    const auto c = getThumbColourAt (thumbPosition);
    const juce::Rectangle<float> thumb (tx, y, sw, h);

    g.setColour (c.withAlpha (0.18f * a));
    g.fillRoundedRectangle (thumb, 4.0f);
    g.setColour (c.withAlpha (0.7f * a));
    g.drawRoundedRectangle (shrunk (thumb), 4.0f, 1.0f);

    const auto glossHeight = juce::jmax (0.4f * h, 0.0f);
    g.setGradientFill (juce::ColourGradient (c.withAlpha (0.1f * a), tx + sw / 2.0f, y, juce::Colours::transparentBlack,
                                             tx + sw / 2.0f, y + glossHeight, false));
    g.fillRoundedRectangle (thumb.withHeight (glossHeight), 4.0f);

    g.setColour (dividerColour.withAlpha (0.5f));
    for (int i = 1; i < count; ++i)
        g.drawLine (x + (float) i * sw, y + 4.0f, x + (float) i * sw, y + h - 4.0f, 1.0f);

    g.setFont (CustomLookAndFeel::makeFont (typeface, fontHeight));

    for (int i = 0; i < count; ++i)
    {
        // A label is lit while the thumb is less than half a segment from it, so at exactly
        // halfway neither label is lit.
        const auto colour =
            std::abs (thumbPosition - (float) i) < 0.5f ? segmentColours[(size_t) i] : textColour.withAlpha (0.35f);
        g.setColour (colour.withMultipliedAlpha (a));
        g.drawText (labels[(size_t) i], juce::Rectangle<float> (x + (float) i * sw, y, sw, h),
                    juce::Justification::centred, false);
    }
}
} // namespace klv2850
