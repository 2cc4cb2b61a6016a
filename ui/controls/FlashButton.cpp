/*
 * Draws a click flash over a normal text button. clicked() sets the level to full and starts a 60
 * Hz timer. Each tick lowers the level and repaints, and paint lays an orange fill and outline
 * over the button, with alpha following the level.
 */
#include "ui/controls/FlashButton.h"

#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
const juce::Colour flashColour (Palette::orange);

juce::Rectangle<float> shrunk (juce::Rectangle<float> r)
{
    // Moves half a pixel in from every edge and keeps the width and height from going negative.
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
             juce::jmax (r.getHeight() - 1.0f, 0.0f) };
}
} // namespace

FlashButton::~FlashButton() { stopTimer(); }

void FlashButton::clicked()
{
    juce::TextButton::clicked();
    flashLevel = 1.0f;
    startTimerHz (60);
    repaint();
}

void FlashButton::timerCallback()
{
    flashLevel -= 0.05f;

    if (flashLevel <= 0.0f)
    {
        flashLevel = 0.0f;
        stopTimer();
    }

    repaint();
}

void FlashButton::paint (juce::Graphics& g)
{
    juce::TextButton::paint (g);

    if (flashLevel <= 0.0f)
        return;

    const auto r1 = shrunk (getLocalBounds().toFloat());
    const auto r2 = shrunk (r1);
    g.setColour (flashColour.withAlpha (0.4f * flashLevel));
    g.fillRoundedRectangle (r1, 4.0f);
    g.setColour (flashColour.withAlpha (0.9f * flashLevel));
    g.drawRoundedRectangle (r2, 4.0f, 1.2f);
}
} // namespace klv2850
