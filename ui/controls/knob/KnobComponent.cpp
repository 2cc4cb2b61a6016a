#include "ui/controls/knob/KnobComponent.h"

#include "ui/controls/SecondaryPress.h"
#include "ui/controls/knob/KnobDrawing.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace
{
/** Pixels the pointer must move from the press before a press counts as a drag. */
constexpr float dragDistance = 4.0f;
/** Side of one filmstrip frame, and of the shadow source, in pixels. */
constexpr float framePixels = 384.0f;
constexpr float shadowPixels = 768.0f;

/** Sets a flag for the lifetime of a scope. */
struct ScopedFlag
{
    explicit ScopedFlag (bool& f)
        : flag (f)
    {
        flag = true;
    }
    ~ScopedFlag() { flag = false; }
    bool& flag;
};
} // namespace

juce::Rectangle<float> getKnobBounds (const juce::Slider& knob, juce::Rectangle<float> area)
{
    juce::Rectangle<float> b (area.getX() + 2.0f, area.getY() + 2.0f, juce::jmax (area.getWidth() - 4.0f, 0.0f),
                              juce::jmax (area.getHeight() - 4.0f, 0.0f));
    const auto textBox = (float) knob.getTextBoxHeight() + 2.0f;

    if (knob.getTextBoxPosition() == juce::Slider::TextBoxBelow)
        b.setHeight (juce::jmax (b.getHeight() - textBox, 0.0f));
    else if (knob.getTextBoxPosition() == juce::Slider::TextBoxAbove)
        b = { b.getX(), b.getY() + textBox, b.getWidth(), juce::jmax (b.getHeight() - textBox, 0.0f) };

    return b;
}

KnobComponent::KnobComponent (int size)
    : knobSize (size)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRotaryParameters (KnobDrawing::sweepStart, KnobDrawing::sweepStart + KnobDrawing::sweepLength, true);
    // The shadow and the scale reach outside the knob's bounds.
    setPaintingIsUnclipped (true);
    getProperties().set (StyleProperty::smallKnob, size == 1);
}

KnobComponent::~KnobComponent() = default;

void KnobComponent::setStepCount (int marks)
{
    stepCount = marks;
    repaint();
}

float KnobComponent::getNormalisedPosition() const
{
    if (getMaximum() <= getMinimum())
        return 0.0f;

    // The framework declares this mapping non-const although it only reads the range.
    const auto p = const_cast<KnobComponent*> (this)->valueToProportionOfLength (getValue());
    return std::isfinite (p) ? (float) juce::jlimit (0.0, 1.0, p) : 0.0f;
}

//==============================================================================
void KnobComponent::paint (juce::Graphics& g)
{
    const auto b = getKnobBounds (*this, getLocalBounds().toFloat());
    const auto centre = b.getCentre();
    const auto r = 0.48f * juce::jmin (b.getWidth(), b.getHeight());
    const auto p = getNormalisedPosition();
    const auto small = knobSize == 1;

    if (! hasStyle (*this, StyleProperty::externalScale))
        KnobDrawing::drawScale (g, centre, r, p, stepCount, small);

    const auto look = KnobImages::getKnobFilmstrip (knobSize, gainKnob, colourIndex);

    if (look.strip.isValid())
        paintFilmstripFrame (g, look.strip, look.coloured, centre, r, p);
    else
        KnobDrawing::drawFallbackKnob (g, centre, r, KnobDrawing::sweepStart + KnobDrawing::sweepLength * p, small);
}

void KnobComponent::paintFilmstripFrame (juce::Graphics& g, const KnobFilmstrip& strip, bool coloured,
                                         juce::Point<float> centre, float r, float p)
{
    const auto displaySize = 1.8f * r;
    const auto dx = juce::roundToInt (centre.x - displaySize / 2.0f);
    const auto dy = juce::roundToInt (centre.y - displaySize / 2.0f);
    const auto ds = juce::roundToInt (displaySize);

    if (ds <= 0)
        return;

    // Images are drawn with the current colour's alpha; the scale marks may have left a faint one.
    g.setOpacity (1.0f);

    const auto frame = KnobImages::frameForPosition (p, strip.getFrameCount());

    if (coloured)
    {
        const auto k = (float) ds / framePixels;
        const auto shadowSize = juce::roundToInt (shadowPixels * k);
        const auto shadow = KnobImages::getShadowImage (shadowSize, shadowSize);

        if (shadow.isValid())
            g.drawImageAt (shadow, juce::roundToInt ((float) dx - 192.0f * k),
                           juce::roundToInt ((float) dy - 108.0f * k));
    }

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixels = juce::jmax (1, juce::roundToInt ((float) ds * scale));
    const auto& image = renderFrame (strip, frame, pixels, pixels);

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImage (image, { (float) dx, (float) dy, (float) ds, (float) ds });

    if (! isEnabled() || hasStyle (*this, StyleProperty::visuallyDisabled))
    {
        // The veil follows the knob's outline: the frame's own alpha is the clip.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (image, juce::AffineTransform::scale ((float) ds / (float) image.getWidth(),
                                                                 (float) ds / (float) image.getHeight())
                                       .translated ((float) dx, (float) dy));
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRect (dx, dy, ds, ds);
    }
}

const juce::Image& KnobComponent::renderFrame (const KnobFilmstrip& strip, int frame, int pw, int ph)
{
    auto& cache = frameCache;

    if (cache.image.isValid() && cache.frameIndex == frame && cache.pixelWidth == pw && cache.pixelHeight == ph
        && cache.source == &strip)
        return cache.image;

    // Only this frame is expanded from the kept strip; its pixels are those of the whole decoded strip, so
    // resampling it gives exactly what resampling the frame's part of the whole strip gave.
    const auto& pixels = strip.expandFrameIntoScratch (frame);
    cache.image = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
    {
        juce::Graphics g (cache.image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (pixels, 0, 0, pw, ph, 0, 0, pixels.getWidth(), pixels.getHeight());
    }

    cache.frameIndex = frame;
    cache.pixelWidth = pw;
    cache.pixelHeight = ph;
    cache.source = &strip;
    return cache.image;
}

//==============================================================================
void KnobComponent::mouseDown (const juce::MouseEvent& event)
{
    pressMoved = false;
    secondaryPress = isSecondaryPress (event.mods);

    if (secondaryPress)
    {
        // Not tested for enablement: a muted, disabled knob can still be unmuted.
        if (onSecondaryClick != nullptr)
            onSecondaryClick();
        return;
    }

    previousPressWasDrag = lastPressWasDrag;
    {
        ScopedFlag internal (internalChange);
        juce::Slider::mouseDown (event);
    }
    // A disabled knob is not being dragged, so nothing is held against other changes.
    gestureActive = isEnabled();
    lastOwnValue = getValue();
}

void KnobComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (secondaryPress)
        return;

    if (event.position.getDistanceFrom (event.mouseDownPosition) >= dragDistance)
        pressMoved = true;

    {
        ScopedFlag internal (internalChange);
        juce::Slider::mouseDrag (event);
    }
    lastOwnValue = getValue();
}

void KnobComponent::mouseUp (const juce::MouseEvent& event)
{
    if (secondaryPress)
        return;

    lastPressWasDrag = pressMoved;
    {
        ScopedFlag internal (internalChange);
        juce::Slider::mouseUp (event);
    }
    gestureActive = false;
}

void KnobComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Two quick secondary presses toggle a mute twice; they are not a double-click on the knob.
    if (secondaryPress || isSecondaryPress (event.mods) || ! isEnabled())
        return;

    if (getValueEditorArea().contains (event.position))
    {
        openValueEditor();
        return;
    }

    // The framework reports the double-click after the second release; the first press's drag was latched
    // when the second press began, so a drag followed by a quick click keeps the dragged value.
    if (previousPressWasDrag || lastPressWasDrag)
        return;

    {
        ScopedFlag internal (internalChange);
        juce::Slider::mouseDoubleClick (event);
    }
    lastOwnValue = getValue();
}

void KnobComponent::valueChanged()
{
    if (! gestureActive || internalChange || reverting)
        return;

    if (! juce::approximatelyEqual (getValue(), lastOwnValue))
    {
        ScopedFlag revert (reverting);
        setValue (lastOwnValue, juce::dontSendNotification);
    }
}

//==============================================================================
void KnobComponent::setValueTextPlace (juce::Rectangle<float> area, float fontHeight)
{
    valueTextPlace = std::make_pair (area, fontHeight);
}

juce::Rectangle<float> KnobComponent::getValueEditorArea() const
{
    if (valueTextPlace.has_value())
    {
        const auto visible = valueTextPlace->first.getIntersection (getLocalBounds().toFloat());
        return visible.isEmpty() ? juce::Rectangle<float>() : visible;
    }

    const auto b = getKnobBounds (*this, getLocalBounds().toFloat());
    const auto s = juce::jmax (b.getHeight() / 64.0f, 0.5f);
    const auto m = juce::jmin (b.getWidth(), b.getHeight());
    const auto halfWidth = juce::jmax (60.0f * s, 45.0f);
    const juce::Rectangle<float> area (b.getCentreX() - halfWidth,
                                       b.getCentreY() + 0.44f * m - 0.055f * m - juce::jmax (4.0f * s, 2.0f),
                                       juce::jmax (120.0f * s, 90.0f), juce::jmax (15.0f * s, 12.0f));
    const auto visible = area.getIntersection (getLocalBounds().toFloat());
    return visible.isEmpty() ? juce::Rectangle<float>() : visible;
}

void excludeOpenValueEditors (juce::Graphics& g, const juce::Component& owner)
{
    for (auto* child : owner.getChildren())
        if (auto* knob = dynamic_cast<KnobComponent*> (child); knob != nullptr && knob->isVisible())
            if (auto* editor = knob->getValueEditor())
                g.excludeClipRegion (editor->getBounds() + knob->getPosition());
}

void KnobComponent::repaintWithOwnersScale()
{
    auto* owner = getParentComponent();

    if (owner == nullptr || ! hasStyle (*this, StyleProperty::externalScale))
    {
        repaint();
        return;
    }

    // The area the panels draw a knob's scale dots, value text and marks in.
    const auto bounds = getBounds();
    owner->repaint (bounds.expanded (juce::roundToInt (0.4f * (float) bounds.getWidth()),
                                     juce::roundToInt (0.6f * (float) bounds.getWidth())));
}

juce::Rectangle<int> KnobComponent::withoutCoveredSides (juce::Rectangle<int> area) const
{
    auto* owner = getParentComponent();
    auto* shared = owner != nullptr ? owner->getParentComponent() : nullptr;

    if (shared == nullptr)
        return area;

    // What a panel laid over the owner shows are its controls (or itself, when it is opaque or has none).
    const auto narrowBy = [this, &area] (const juce::Component& cover)
    {
        const auto covered = getLocalArea (cover.getParentComponent(), cover.getBounds());

        if (! cover.isVisible() || ! covered.intersects (area))
            return;

        if (covered.getCentreX() < area.getCentreX())
            area.setLeft (juce::jmin (covered.getRight(), area.getRight()));
        else
            area.setRight (juce::jmax (covered.getX(), area.getX()));
    };

    for (int i = shared->getIndexOfChildComponent (owner) + 1; i < shared->getNumChildComponents(); ++i)
    {
        const auto& panel = *shared->getChildComponent (i);

        if (! panel.isVisible())
            continue;

        if (panel.isOpaque() || panel.getNumChildComponents() == 0)
            narrowBy (panel);

        for (auto* control : panel.getChildren())
            narrowBy (*control);
    }

    return area;
}

void KnobComponent::openValueEditor()
{
    closeValueEditor (false);

    // In front of its siblings, so that no neighbouring knob (or its shadow) is drawn over the box.
    if (auto* owner = getParentComponent())
    {
        siblingAboveBeforeEditing = owner->getChildComponent (owner->getIndexOfChildComponent (this) + 1);
        toFront (false);
    }

    // The same face and size as the value text the panel draws there.
    const auto s = juce::jmax (getKnobBounds (*this, getLocalBounds().toFloat()).getHeight() / 64.0f, 0.5f);
    const auto fontHeight = valueTextPlace.has_value() ? valueTextPlace->second : juce::jmax (12.0f * s, 9.0f);
    auto* shared = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel());
    const auto font = CustomLookAndFeel::makeFont (shared != nullptr ? shared->mainTypeface : nullptr, fontHeight);

    const juce::Component::SafePointer<KnobComponent> self (this);
    openInlineValueEditor (*this, valueEditor, valueEditorDismisser,
                           { withoutCoveredSides (getValueEditorArea().toNearestInt()), juce::Justification::centred,
                             font, juce::Colour (Palette::indigo), juce::Colour (Palette::lightInk),
                             juce::Colour (Palette::gold) },
                           getTextFromValue (getValue()).retainCharacters ("0123456789.+-"),
                           [self] (bool commit)
                           {
                               if (auto* knob = self.getComponent())
                                   knob->closeValueEditor (commit);
                           });
    // The owner stops drawing the value text under the box.
    repaintWithOwnersScale();
}

void KnobComponent::closeValueEditor (bool commit)
{
    if (valueEditor == nullptr)
        return;

    const auto text = valueEditor->getText();
    valueEditorDismisser.reset();
    valueEditor.reset();

    // Text that reads as no number ("nan", "1e999") leaves the value where it is.
    const double typed = commit && text.trim().isNotEmpty() ? getValueFromText (text) : 0.0;

    if (commit && text.trim().isNotEmpty() && std::isfinite (typed))
    {
        ScopedFlag internal (internalChange);
        // The drag notification opens and closes the host gesture around the typed value.
        const ScopedDragNotification gesture (*this);
        setValue (typed, juce::sendNotificationSync);
    }

    lastOwnValue = getValue();

    if (auto* sibling = siblingAboveBeforeEditing.getComponent();
        sibling != nullptr && sibling->getParentComponent() == getParentComponent())
        toBehind (sibling);

    siblingAboveBeforeEditing = nullptr;
    // The owner draws the value text again.
    repaintWithOwnersScale();
}
} // namespace klv2850
