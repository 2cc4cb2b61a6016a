// The curve view's readout: its fade, its drawing with the field areas, and the inline value editor on a field.
#include "ui/curve/EQFreqView.h"

#include "core/VantrelProcessor.h"
#include "ui/controls/FrequencyText.h"
#include "ui/controls/PanelDrawing.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace
{
const juce::Colour readoutBackground (Palette::indigo);
const juce::Colour readoutValueColour (Palette::lightInk);
const juce::Colour frequencyLabelColour (Palette::readoutFrequencyLabel);
const juce::Colour qLabelColour (Palette::readoutQLabel);
const juce::Colour gainLabelColour (Palette::gold);

/** Hover time before the readout shows, the length of a full fade, and how long it stays after the pointer leaves. */
constexpr double hoverDelayMs = 300.0, fadeMs = 180.0, holdMs = 2000.0;

// Only differences between readings matter: the fade steps by the time elapsed since the previous
// tick.
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

/** A value as the editor shows it: four decimals without trailing zeros or point (1000 and 0.7071). */
juce::String formatEditorValue (float value)
{
    // Four fixed decimals, then trimmed: 1000 becomes "1000.0000" and then "1000", and 0.70710677
    // becomes "0.7071".
    auto text = juce::String (value, 4);

    // Trimming only when a point is present keeps a text without one, such as "100", from losing
    // its own zeros.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text;
}

juce::String formatFrequency (float hz)
{
    // From 1000 Hz up the value is shown in kHz with three decimals; below that it is rounded to
    // whole Hz, so 999.6 reads "1000 Hz" while 1000.0 switches to kHz.
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 3) + " kHz";

    return juce::String ((int) std::round (hz)) + " Hz";
}
} // namespace

//==============================================================================
void EQFreqView::timerCallback()
{
    const auto now = nowMs();

    // On the first tick the fade clock starts at now, so that tick's fade step is zero.
    if (lastFadeTime <= 0.0)
        lastFadeTime = now;

    // The state before this tick is kept so the repaint at the end happens only when something
    // visible changed.
    const auto previousHover = hoverNode;
    const auto previousReadout = readoutNode;
    const auto previousAlpha = readoutAlpha;
    const bool dragging = draggedNode != EqNodeType::none;
    const bool editing = valueEditor != nullptr;

    // A dragged node stays hovered even when the pointer leaves it or the view; otherwise a hit
    // test runs only while the pointer is inside.
    const auto hovered = dragging ? draggedNode : pointerInside ? hitTestNode (pointerPosition) : EqNodeType::none;

    // The alpha threshold matches the one in paintReadout, so the bounds of a box that is no
    // longer drawn cannot hold the readout.
    mouseOverReadout =
        readoutNode != EqNodeType::none && readoutAlpha > 0.01f && readoutBounds.contains (pointerPosition);

    // While the pointer rests on the box or an editor is open, the hold deadline keeps moving 2000
    // ms ahead.
    if (mouseOverReadout || editing)
        readoutHoldUntil = now + holdMs;

    if (hovered != hoverNode)
    {
        hoverNode = hovered;

        if (hovered != EqNodeType::none)
        {
            // A newly hovered node cancels any pending hold from a node left earlier.
            readoutHoldUntil = 0.0;

            // While its value editor is open the readout stays with the node being edited.
            if (hovered != readoutNode && ! editing)
            {
                // Switching to another node restarts its fade from fully transparent.
                readoutNode = hovered;
                readoutAlpha = 0.0f;
            }

            // A drag shows the readout at once; a plain hover keeps the target at zero until the
            // hover delay has passed below.
            readoutTargetAlpha = dragging ? 1.0f : 0.0f;
            hoverStartTime = now;
        }
        else
        {
            // Leaving a node while its readout is visible starts the 2000 ms hold, unless the
            // pointer has moved onto the box itself.
            if (readoutAlpha > 0.01f && ! mouseOverReadout && ! editing)
                readoutHoldUntil = now + holdMs;

            hoverStartTime = 0.0;
        }
    }

    const bool keep = mouseOverReadout || editing || now < readoutHoldUntil;

    if (hovered != EqNodeType::none)
    {
        // Example: a hover that starts at 1000 ms raises the target on the first tick at or after
        // 1300 ms.
        if (dragging || (hoverStartTime > 0.0 && now - hoverStartTime >= hoverDelayMs) || editing)
            readoutTargetAlpha = 1.0f;
    }
    else
    {
        readoutTargetAlpha = keep ? 1.0f : 0.0f;
    }

    // The step is proportional to elapsed time: a 30 ms tick moves alpha by 30 / 180, about 0.17,
    // and the clamp keeps a long gap to at most one full fade.
    const auto step = (float) juce::jlimit (0.0, 1.0, (now - lastFadeTime) / fadeMs);
    lastFadeTime = now;

    // Alpha moves toward the target and stops on it, never past it.
    if (readoutAlpha < readoutTargetAlpha)
        readoutAlpha = juce::jmin (readoutTargetAlpha, readoutAlpha + step);
    else
        readoutAlpha = juce::jmax (readoutTargetAlpha, readoutAlpha - step);

    // The node is forgotten only after it has fully faded out and neither hover nor hold still
    // keeps it.
    if (hovered == EqNodeType::none && ! keep && readoutAlpha <= 0.0f && readoutTargetAlpha <= 0.0f)
        readoutNode = EqNodeType::none;

    if (hoverNode != previousHover || readoutNode != previousReadout || readoutAlpha != previousAlpha)
        repaint();

    // The timer stops only when no readout node remains and alpha is zero.
    if (readoutNode == EqNodeType::none && readoutAlpha <= 0.0f)
        stopTimer();
}

//==============================================================================
void EQFreqView::paintReadout (juce::Graphics& g, const EqPlotArea& plot)
{
    juce::Point<float> node;

    // Below 0.01 alpha, or when the node has no centre, nothing is drawn and the stored field
    // bounds and IDs stay as they were.
    if (readoutAlpha <= 0.01f || readoutNode == EqNodeType::none || ! getNodeCentre (readoutNode, node))
        return;

    struct Row
    {
        juce::String label, value;
        juce::Colour colour;
        juce::String id;
    };

    // At most three rows: frequency always, then Q and gain when the node has them.
    std::array<Row, 3> rows;
    int numRows = 0;
    const auto ids = getNodeParameterIds (readoutNode);

    // Each row also keeps the ID the field edits, in its edited-channel form, so that
    // openValueEditor opens the parameter shown.
    rows[(size_t) numRows++] = { "Freq:", formatFrequency (getNodeFrequency (readoutNode)), frequencyLabelColour,
                                 getEditedParameterId (ids.frequency) };

    // A Q row appears only for a node that has a Q parameter, and only while digitalQOn is set.
    if (ids.q != nullptr && digitalQOn)
    {
        const auto id = getEditedParameterId (ids.q);

        if (getParameter (id) != nullptr)
            rows[(size_t) numRows++] = { "Q:", juce::String (getRawValue (id), 2), qLabelColour, id };
    }

    if (ids.gain != nullptr)
    {
        const auto id = getEditedParameterId (ids.gain);

        if (getParameter (id) != nullptr)
        {
            auto gain = getNodeGain (readoutNode);
            // Negative zero compares equal to 0.0f and is replaced by positive zero, so it prints
            // as "+0.00 dB".
            gain = gain == 0.0f ? 0.0f : gain; // no "-0.00"
            // Non-negative gains get an explicit plus sign; for example 3.5 reads "+3.50 dB", and
            // negative values carry their own minus.
            rows[(size_t) numRows++] = { "Gain:", (gain >= 0.0f ? "+" : "") + juce::String (gain, 2) + " dB",
                                         gainLabelColour, id };
        }
    }

    const auto a = readoutAlpha;
    const auto s = plot.s;
    // The font is 12 px at scale 1, limited to 10..16 px; at the largest scale of 1.45 the raw
    // 17.4 px is cut to 16.
    const auto fontHeight = juce::jlimit (10.0f, 16.0f, 12.0f * s);
    const auto colour = getNodeColour (readoutNode, getVoicing());

    // The box sits beside the node, away from the plot's middle, and inside the plot.
    const auto bw = juce::jlimit (132.0f, 178.0f, 142.0f * s);
    // Three rows at scale 1 give 3 * 17 + 12 = 63 px.
    const auto bh = (float) numRows * 17.0f * s + 12.0f * s;
    // The box is placed 22 px to the right of a node in the left half of the plot, and to the left
    // of a node in the right half.
    auto bx = node.x < plot.left + plot.width / 2.0f ? node.x + 22.0f * s : node.x - bw - 22.0f * s;
    // The box is kept 8 px inside the plot; if the plot is narrower than the box, the left margin
    // wins because it is tested first.
    bx = bx < plot.left + 8.0f * s ? plot.left + 8.0f * s : juce::jmin (bx, plot.getRight() - bw - 8.0f * s);
    auto by = node.y < plot.top + plot.height / 2.0f ? node.y + 22.0f * s : node.y - bh - 22.0f * s;
    by = by < plot.top + 8.0f * s ? plot.top + 8.0f * s : juce::jmin (by, plot.getBottom() - bh - 8.0f * s);
    const juce::Rectangle<float> box (bx, by, bw, bh);

    g.setColour (readoutBackground.withMultipliedAlpha (0.92f * a));
    g.fillRoundedRectangle (box, 3.0f * s);
    g.setColour (colour.withMultipliedAlpha (0.85f * a));
    // The outline is inset by half a pixel so its 1 px stroke lands inside the filled box.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (0.0f, bw - 1.0f),
                            juce::jmax (0.0f, bh - 1.0f), 3.0f * s, 1.0f);
    g.setColour (colour.withMultipliedAlpha (0.9f * a));
    // A 3 px stripe in the node's colour runs down the left edge, inset 4 px at the top and
    // bottom.
    g.fillRoundedRectangle (bx, by + 4.0f * s, 3.0f * s, bh - 8.0f * s, 1.5f * s);

    g.setFont (getPanelFont (*this, fontHeight));
    // There are 10 px of padding on each side, clamped so that a very narrow box gives zero width
    // rather than a negative one.
    const auto contentWidth = juce::jmax (0.0f, bw - 20.0f * s);
    auto contentHeight = juce::jmax (0.0f, bh - 12.0f * s);
    // The first 4 px clear the colour stripe; the cap keeps the remaining width from going
    // negative.
    const auto skip = juce::jmin (4.0f * s, contentWidth);
    const auto x = bx + 10.0f * s + skip;
    const auto width = contentWidth - skip;
    // Labels get a column of up to 52 px; the value is right-aligned in the rest.
    const auto labelWidth = juce::jmin (width, 52.0f * s);
    auto rowY = by + 6.0f * s;

    for (int i = 0; i < numRows; ++i)
    {
        const auto& row = rows[(size_t) i];
        // Each row is capped by the content height left, so rows never extend below the box.
        const auto rowHeight = juce::jmin (17.0f * s, contentHeight);
        // These bounds and IDs are what openValueEditor uses to place the editor and to choose the
        // parameter it edits.
        readoutFieldBounds[(size_t) i] = { x, rowY, width, rowHeight };
        readoutFieldIds[(size_t) i] = row.id;

        g.setColour (row.colour.withMultipliedAlpha (a));
        g.drawText (row.label, juce::Rectangle<float> (x, rowY, labelWidth, rowHeight),
                    juce::Justification::centredLeft, false);
        g.setColour (readoutValueColour.withMultipliedAlpha (a));
        g.drawText (row.value, juce::Rectangle<float> (x + labelWidth, rowY, width - labelWidth, rowHeight),
                    juce::Justification::centredRight, false);

        rowY += rowHeight;
        contentHeight -= rowHeight;
    }

    // IDs of unused fields are cleared so that no ID from an earlier, longer readout remains.
    for (int i = numRows; i < 3; ++i)
        readoutFieldIds[(size_t) i] = {};

    readoutBounds = box;
    readoutFieldCount = numRows;
}

//==============================================================================
void EQFreqView::openValueEditor (int field)
{
    // Any editor already open is closed without writing its text.
    closeValueEditor (false);

    // The field must be one of those drawn by the last paint.
    if (! juce::isPositiveAndBelow (field, readoutFieldCount) || readoutNode == EqNodeType::none)
        return;

    const auto id = readoutFieldIds[(size_t) field];
    auto* parameter = id.isNotEmpty() ? getParameter (id) : nullptr;

    if (parameter == nullptr)
        return;

    // The editor answers for this node and parameter until it closes, whatever is hovered or pressed meanwhile.
    editedField = field;
    editedNode = readoutNode;
    editedParameterId = id;
    // A field counts as the frequency field when its ID equals the node's frequency ID in edited
    // form.
    editingFrequency = id == getEditedParameterId (getNodeParameterIds (readoutNode).frequency);

    auto value = getRawValue (id);

    // The frequency field starts from the node's frequency as the readout shows it, not from the
    // raw parameter value, whenever that frequency is finite.
    if (editingFrequency && std::isfinite (getNodeFrequency (editedNode)))
        value = getNodeFrequency (editedNode);

    const auto colour = getNodeColour (editedNode, getVoicing());
    const auto s = getPlotArea().s;

    // The close callback goes through a SafePointer, so it does nothing once this view has been
    // deleted.
    const juce::Component::SafePointer<EQFreqView> self (this);
    // The editor covers the field's bounds and uses the readout's font height and colours, with
    // the node's colour as its accent.
    openInlineValueEditor (*this, valueEditor, valueEditorDismisser,
                           { readoutFieldBounds[(size_t) field].toNearestInt(), juce::Justification::centredRight,
                             getPanelFont (*this, juce::jlimit (10.0f, 16.0f, 12.0f * s)), readoutBackground,
                             readoutValueColour, colour, colour.withAlpha (0.4f) },
                           formatEditorValue (value),
                           [self] (bool commit)
                           {
                               if (auto* owner = self.getComponent())
                                   owner->closeValueEditor (commit);
                           });
}

void EQFreqView::closeValueEditor (bool commit)
{
    // When no editor is open this does nothing, which lets openValueEditor call it
    // unconditionally.
    if (valueEditor == nullptr)
        return;

    // The text is read before the editor is destroyed.
    const auto text = valueEditor->getText();
    valueEditorDismisser.reset();
    valueEditor.reset();

    // The edit state is copied and then cleared first, so it resets even on the paths that write
    // nothing.
    const auto field = editedField;
    const auto node = editedNode;
    const auto id = editedParameterId;
    const auto frequencyField = editingFrequency;
    editedField = -1;
    editedNode = EqNodeType::none;
    editedParameterId = {};
    editingFrequency = false;

    auto* parameter = id.isNotEmpty() ? getParameter (id) : nullptr;

    // Blank text, and a frequency that reads as no finite number ("1e999"), change nothing, as in the other value
    // editors; the Q and gain parameters keep their value for such text themselves.
    if (! commit || ! juce::isPositiveAndBelow (field, 3) || parameter == nullptr || text.trim().isEmpty())
    {
        repaint();
        return;
    }

    const auto& range = parameter->getNormalisableRange();
    // Only frequency text is parsed here, within the parameter's range; other fields leave hz at
    // 0.0, which is finite, so the check below only filters frequencies.
    const auto hz = frequencyField ? parseFrequencyText (text, range.start, juce::jmax (range.start, range.end)) : 0.0;

    if (std::isfinite (hz))
    {
        // The single write is wrapped in one change gesture.
        parameter->beginChangeGesture();

        if (frequencyField)
            writeNodeFrequency (*parameter, node, (float) hz);
        else
            parameter->setValueNotifyingHost (parameter->getValueForText (text));

        parameter->endChangeGesture();
        // The parameter is sent on to the processor after the gesture has ended.
        processor.resendParameter (id);
    }

    repaint();
}
} // namespace klv2850
