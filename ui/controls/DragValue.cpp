/*
 * A drag control bound to a parameter. A press opens a host change gesture and latches the start
 * value; a drag maps pointer travel onto the normalised value; a release, or destruction, closes
 * the gesture. While dragging, painting reads the dragged value; otherwise it reads the parameter,
 * and the attachment repaints on changes from outside. Per-press movement flags decide whether a
 * double-click resets the value; a double-click on the value half instead opens the inline editor,
 * which closeValueEditor parses and commits.
 */
#include "ui/controls/DragValue.h"

#include "ui/controls/SecondaryPress.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
const juce::Colour boxColour (Palette::dragValueBox);
const juce::Colour offOutlineColour (Palette::darkOutline);
const juce::Colour textColour (Palette::lightInk);

/** Pixels the pointer must move from the press before a press counts as a drag. */
constexpr float dragThreshold = 3.0f;
/** Normalised change per pixel: 200 pixels sweep the whole range. */
constexpr float sweepPerPixel = 0.005f;
/** Values at or below this read as off. */
constexpr float offThreshold = 0.0001f;
} // namespace

DragValue::DragValue (juce::RangedAudioParameter& parameterToUse, const juce::String& labelText, juce::Colour accent,
                      int numDecimals)
    : parameter (parameterToUse)
    , label (labelText)
    , accentColour (accent)
    , decimals (numDecimals)
{
    // The attachment only repaints on parameter changes, and sendInitialUpdate triggers the first
    // repaint.
    attachment = std::make_unique<juce::ParameterAttachment> (
        parameter, [this] (float) { repaint(); }, nullptr);
    attachment->sendInitialUpdate();

    // The plain value at the top of the range, used to scale the bar. A top at or below zero
    // becomes 1, so the division in paint stays defined.
    const auto top = parameter.convertFrom0to1 (1.0f);
    maxValue = top > 0.0f ? top : 1.0f;

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

DragValue::~DragValue()
{
    // A control removed in the middle of a drag still closes the host's gesture.
    endDragGesture();
}

void DragValue::setTypeface (juce::Typeface::Ptr newTypeface)
{
    typeface = std::move (newTypeface);
    repaint();
}

juce::Font DragValue::getControlFont() const { return CustomLookAndFeel::makeFont (typeface, fontHeight); }

float DragValue::getShownNormalisedValue() const { return dragging ? dragValue : parameter.getValue(); }

//==============================================================================
juce::Rectangle<int> DragValue::getLabelArea() const
{
    const auto b = getLocalBounds();
    // Padding is 0.9 font heights and the label takes 52% of the inner width. At 12 px and a width
    // of 200: p = 11, inner = 178, label = 93, which leaves 85 for the value.
    const auto p = juce::roundToInt (0.9f * fontHeight);
    const auto innerWidth = juce::jmax (b.getWidth() - 2 * p, 0);
    const auto labelWidth = juce::jmin (innerWidth, juce::roundToInt (0.52f * (float) innerWidth));
    return { b.getX() + p, b.getY(), labelWidth, juce::jmax (b.getHeight(), 0) };
}

juce::Rectangle<int> DragValue::getValueArea() const
{
    const auto b = getLocalBounds();
    const auto p = juce::roundToInt (0.9f * fontHeight);
    const auto innerWidth = juce::jmax (b.getWidth() - 2 * p, 0);
    const auto labelArea = getLabelArea();
    return { b.getX() + p + labelArea.getWidth(), b.getY(), innerWidth - labelArea.getWidth(),
             juce::jmax (b.getHeight(), 0) };
}

juce::Rectangle<int> DragValue::getValueEditorArea() const
{
    const auto b = getLocalBounds();
    const auto p = juce::roundToInt (0.9f * fontHeight);
    const auto innerWidth = juce::jmax (b.getWidth() - 2 * p, 0);
    // Sized to the widest expected text, maxValue with the shown decimals, plus 0.8 font heights.
    // The +5 shift and +5 width put its right edge 10 px past the value area.
    const auto textWidth = (int) std::ceil (getControlFont().getStringWidthFloat (juce::String (maxValue, decimals)));
    const auto editorWidth = textWidth + juce::roundToInt (0.8f * fontHeight);
    const auto editorHeight = juce::roundToInt (1.5f * fontHeight);
    return { b.getX() + p + innerWidth - editorWidth + 5,
             b.getY() + juce::jmax (b.getHeight(), 0) / 2 - editorHeight / 2, editorWidth + 5, editorHeight };
}

//==============================================================================
void DragValue::mouseDown (const juce::MouseEvent& event)
{
    // Remembered for mouseDoubleClick, which ignores double-clicks that follow a secondary press.
    secondaryPress = isSecondaryPress (event.mods);

    if (secondaryPress)
    {
        // Also while disabled: a muted, disabled control can still be unmuted.
        if (onSecondaryClick != nullptr)
            onSecondaryClick();
        return;
    }

    if (! isEnabled())
        return;

    // Shifts the movement flags along one press, so a later double-click can look at both of its
    // presses.
    previousPressMoved = lastPressMoved;
    movedThisPress = false;
    // The gesture opens before any value is sent; endDragGesture is the only place that closes it.
    parameter.beginChangeGesture();
    dragStartValue = dragValue = parameter.getValue();
    dragging = true;
    mouseDownPosition = event.position;
}

void DragValue::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    // Only the moved flag depends on the threshold; the value follows the pointer even within 3
    // px.
    if (event.position.getDistanceFrom (mouseDownPosition) > dragThreshold)
        movedThisPress = true;

    const auto dx = event.position.x - mouseDownPosition.x;
    const auto dy = mouseDownPosition.y - event.position.y;
    // Up counts as positive and the larger axis wins: dx = 10, dy = -4 gives +0.05. Equal
    // magnitudes take dy.
    const auto delta = std::abs (dx) > std::abs (dy) ? dx : dy;
    // Measured from the start value, not added per event, so dragging back to the press point
    // restores it.
    const auto value = juce::jlimit (0.0f, 1.0f, dragStartValue + sweepPerPixel * delta);

    parameter.setValueNotifyingHost (value);
    dragValue = value;
    repaint();
}

void DragValue::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    lastPressMoved = movedThisPress;
    endDragGesture();
}

// The dragging check makes this safe to call twice, as mouseUp followed by the destructor does.
void DragValue::endDragGesture()
{
    if (! dragging)
        return;

    dragging = false;
    parameter.endChangeGesture();
    repaint();
}

void DragValue::mouseDoubleClick (const juce::MouseEvent& event)
{
    // A quick second secondary press toggles the mute back; it is not a reset.
    if (! isEnabled() || secondaryPress || isSecondaryPress (event.mods))
        return;

    // A double-click on the value half opens the editor even after a drag.
    if (getValueArea().contains (event.getPosition()))
    {
        openValueEditor();
        return;
    }

    // The framework reports the double-click after the second release, so the first press's movement was
    // latched when the second began; a drag followed by a quick click keeps the dragged value.
    if (previousPressMoved || lastPressMoved)
        return;

    // The reset gets a gesture of its own; the drag fields are updated so a following drag starts
    // from the default.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.getDefaultValue());
    parameter.endChangeGesture();
    dragStartValue = dragValue = parameter.getValue();
    repaint();
}

void DragValue::enablementChanged()
{
    setMouseCursor (isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

//==============================================================================
void DragValue::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    // Inset half a pixel so the one-pixel outline falls on whole pixels.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax ((float) bounds.getWidth() - 1.0f, 0.0f),
                                    juce::jmax ((float) bounds.getHeight() - 1.0f, 0.0f));

    const auto value = parameter.convertFrom0to1 (getShownNormalisedValue());
    // The bar's share of the width: a value of 6 with maxValue 12 fills half.
    const auto share = juce::jlimit (0.0f, 1.0f, value / maxValue);

    g.setColour (boxColour);
    g.fillRoundedRectangle (r, 4.0f);

    if (share > 0.001f)
    {
        // The saved state limits the clip to the bar alone.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (bounds);
        g.setColour (accentColour.withAlpha (0.15f));
        g.fillRoundedRectangle (r.withWidth (juce::jmax (r.getWidth() * share, 0.0f)), 4.0f);
    }

    // Written as a negated comparison, so a NaN value also reads as off.
    const auto off = ! (value > offThreshold);
    const juce::Rectangle<float> outline (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                          juce::jmax (r.getHeight() - 1.0f, 0.0f));
    g.setColour (off ? offOutlineColour : accentColour.withAlpha (0.55f));
    g.drawRoundedRectangle (outline, 4.0f, 1.0f);

    g.setFont (getControlFont());
    g.setColour (off ? textColour.withAlpha (0.5f) : accentColour);
    g.drawText (label, getLabelArea(), juce::Justification::centredLeft, false);

    g.setColour (off ? textColour.withAlpha (0.5f) : textColour);
    g.drawText (off ? juce::String ("OFF") : juce::String (value, decimals), getValueArea(),
                juce::Justification::centredRight, false);

    // A dark overlay covers the box when it is disabled or styled to look disabled.
    if (! isEnabled() || hasStyle (*this, StyleProperty::visuallyDisabled))
    {
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRoundedRectangle (r, 4.0f);
    }
}

//==============================================================================
void DragValue::openValueEditor()
{
    // Any open editor is closed first, without committing.
    closeValueEditor (false);

    const juce::Component::SafePointer<DragValue> self (this);
    openInlineValueEditor (*this, valueEditor, valueEditorDismisser,
                           { getValueEditorArea(), juce::Justification::centredRight, getControlFont(), boxColour,
                             textColour, accentColour },
                           juce::String (parameter.convertFrom0to1 (parameter.getValue()), decimals),
                           [self] (bool commit)
                           {
                               // The SafePointer makes a close request that arrives after deletion
                               // do nothing.
                               if (auto* owner = self.getComponent())
                                   owner->closeValueEditor (commit);
                           });
}

void DragValue::closeValueEditor (bool commit)
{
    if (valueEditor == nullptr)
        return;

    // The text is read before the editor is destroyed.
    const auto text = valueEditor->getText();
    valueEditorDismisser.reset();
    valueEditor.reset();

    // Blank text is discarded; other text is parsed by the parameter and sent inside its own
    // gesture.
    if (commit && text.trim().isNotEmpty())
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.getValueForText (text));
        parameter.endChangeGesture();
    }

    repaint();
}
} // namespace klv2850
