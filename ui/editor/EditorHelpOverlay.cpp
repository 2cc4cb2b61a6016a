// Help mode: hover tracking, the overlay's fade and its drawing over the panels.
#include "core/VantrelProcessor.h"
#include "ui/editor/VantrelEditor.h"

namespace klv2850
{
void VantrelEditor::setHelpEnabled (bool on)
{
    helpEnabled = on;
    processor.uiSettings.uiHelpMode.exchange (on);
    publishSettings();
    topBar->setHelpActive (on);

    if (! on)
    {
        hoveredControl = nullptr;
        hoverTicks = 0;
        overlayAlpha = 0.0f;
        repaint();
    }
}

juce::Component* VantrelEditor::findHelpControl (juce::Component* c) const
{
    // A knob's value box or a button's label explains nothing of its own: the control around it does.
    for (; c != nullptr && c != this; c = c->getParentComponent())
        if (findHelpText (helpTextMap, c) != nullptr)
            return c;

    return nullptr;
}

void VantrelEditor::mouseMove (const juce::MouseEvent& e)
{
    if (! helpEnabled)
        return;

    auto* control = findHelpControl (e.eventComponent);

    if (control == hoveredControl.getComponent())
        return;

    hoverTicks = 0;
    hoveredControl = control;

    // Moving straight onto another control while the strip shows: its text replaces the old one at once.
    if (control != nullptr && overlayAlpha > 0.0f)
    {
        repaintHelpStrips();
        updateOverlayCache (*control);
        repaintHelpStrips();
    }
}

void VantrelEditor::stepHelpFade()
{
    if (hoveredControl != nullptr)
    {
        const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();

        if (! getScreenBounds().toFloat().contains (pointer))
        {
            hoveredControl = nullptr;
            hoverTicks = 0;
        }
    }

    if (hoveredControl != nullptr && findHelpText (helpTextMap, hoveredControl) != nullptr)
    {
        if (hoverTicks < helpHoverTicks)
        {
            ++hoverTicks;
            return;
        }

        if (overlayAlpha < 1.0f)
        {
            overlayAlpha = juce::jmin (overlayAlpha + helpFadeStep, 1.0f);
            repaintHelpStrips();
        }

        return;
    }

    if (overlayAlpha > 0.0f)
    {
        overlayAlpha = juce::jmax (overlayAlpha - helpFadeStep, 0.0f);
        repaintHelpStrips();
    }
    else
    {
        hoverTicks = 0;
    }
}

void VantrelEditor::repaintHelpStrips()
{
    for (const auto& area : getHelpOverlayRepaintArea (overlayCache, getWidth(), getHeight()))
        repaint (area);
}

bool VantrelEditor::updateOverlayCache (juce::Component& control)
{
    const auto* text = findHelpText (helpTextMap, &control);

    if (text == nullptr)
        return false;

    // The key holds the editor's height too: folding a panel moves the strip without changing the width.
    updateHelpOverlayCache (overlayCache, { &control, editorLanguageJa, getWidth(), getHeight() }, *text,
                            getLocalArea (&control, control.getLocalBounds()),
                            { sharedLookAndFeel->mainTypeface, sharedLookAndFeel->japaneseTypeface });
    return true;
}

void VantrelEditor::paintOverChildren (juce::Graphics& g)
{
    if (! helpEnabled || overlayAlpha <= 0.0f)
        return;

    if (hoveredControl != nullptr)
        updateOverlayCache (*hoveredControl);

    // Once the pointer has left its control the last strip fades out where it was, unless the editor has changed
    // its size or language since.
    const auto& key = overlayCache.key;

    if (key.has_value() && key->editorWidth == getWidth() && key->editorHeight == getHeight()
        && key->japanese == editorLanguageJa)
        paintHelpOverlay (g, overlayCache, overlayAlpha);
}
} // namespace klv2850
