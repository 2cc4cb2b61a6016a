// The editor's size rules and its layout on every resize.
#include "core/VantrelProcessor.h"
#include "ui/VantrelEditor.h"

namespace klv2850
{
using namespace EditorLayout;

// Two regimes. With the curve shown there is no fixed aspect: the reference height follows the
// knob state, the minimum height is 75% of it and the maximum is twice heightCurveAndKnobs. With
// the curve hidden the size is locked to baseWidth : heightCurveHidden, and the minimum height is
// the minimum width carried onto that aspect line.
void VantrelEditor::updateSizeLimits()
{
    if (eqCurveShown)
    {
        sizeConstrainer.aspectRatio = 0.0;
        sizeConstrainer.referenceWidth = baseWidth;
        sizeConstrainer.referenceHeight = eqKnobsShown ? referenceHeightWithKnobs : referenceHeightWithoutKnobs;
        // For example, a reference height of 600 gives a minimum height of 450.
        sizeConstrainer.setSizeLimits (minimumWidth, juce::roundToInt (0.75 * sizeConstrainer.referenceHeight),
                                       maximumWidth, 2 * heightCurveAndKnobs);
    }
    else
    {
        sizeConstrainer.referenceWidth = 0;
        sizeConstrainer.referenceHeight = 0;
        sizeConstrainer.aspectRatio = (double) baseWidth / heightCurveHidden;
        sizeConstrainer.setSizeLimits (minimumWidth,
                                       juce::roundToInt ((double) minimumWidth * heightCurveHidden / baseWidth),
                                       maximumWidth, 2 * heightCurveHidden);
    }

    // Installed again on every call, so this has to run after each change to eqCurveShown or
    // eqKnobsShown.
    setConstrainer (&sizeConstrainer);
}

void VantrelEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto a = scaleForWidth (w);

    // Stored atomically as a rounded percentage (a = 1.25 stores 125), while the look and feel
    // gets the scale clamped to 0.75..1.5.
    processor.uiSettings.uiScalePercent.exchange (juce::roundToInt (100.0f * a));
    sharedLookAndFeel->uiScale = juce::jlimit (0.75f, 1.5f, a);

    // A negative Y in the layout means that row is hidden; the visibility checks below rely on
    // this.
    const auto layout = getPanelLayout (eqCurveShown, eqKnobsShown);
    const auto t = scaled (barHeight, a);

    topBar->setBounds (0, 0, w, t);
    trimMeterRow->setBounds (0, scaled (trimRowY, a), w, scaled (trimRowHeight, a));
    micLinePanel->setBounds (0, scaled (micLineY, a), w, scaled (layout.micLineHeight, a));

    eqKnobButton.setVisible (layout.knobButtonY >= 0);
    eqKnobButton.setBounds (0, scaled (layout.knobButtonY, a), w, scaled (foldButtonHeight, a));

    eqPanel->setVisible (true);
    eqPanel->setCompact (layout.eqPanelCompact);
    eqPanel->setBounds (0, scaled (layout.eqPanelY, a), w, scaled (layout.eqPanelHeight, a));

    if (layout.eqPanelInFront)
    {
        // The compact panel lies over the preamplifier panel: clicks on its empty area go through.
        eqPanel->toFront (false);
        eqPanel->setInterceptsMouseClicks (false, true);
    }
    else
    {
        // Restores normal click handling when the layout no longer puts the compact panel on top.
        eqPanel->setInterceptsMouseClicks (true, true);
    }

    eqCurveButton.setVisible (layout.curveButtonY >= 0);
    eqCurveButton.setBounds (0, scaled (layout.curveButtonY, a), w, scaled (foldButtonHeight, a));

    eqFreqView->setVisible (layout.curveViewY >= 0);

    if (layout.curveViewY >= 0)
    {
        const auto y = scaled (layout.curveViewY, a);
        // The curve view takes the space down to the bottom bar, but never less than the scaled
        // minimum height.
        eqFreqView->setBounds (0, y, w, juce::jmax (scaled (minimumCurveViewHeight, a), h - t - y));
    }

    bottomBar->setBounds (0, h - t, w, t);

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (w - 16, h - 16, 16, 16);

    // Menus are closed on every resize, and the aspect check runs last, after all bounds are set.
    dismissMenus();
    repairAspect (w, h);
}

// Corrects a size that got through, asynchronously. With the curve hidden the height must lie
// within one pixel of the aspect line; with it shown it only has to reach the minimum height for
// this width.
void VantrelEditor::repairAspect (int w, int h)
{
    // The queued callbacks hold a SafePointer, so they do nothing once the editor has been
    // deleted.
    const auto safe = juce::Component::SafePointer<VantrelEditor> (this);

    if (! eqCurveShown)
    {
        // For example, if heightCurveHidden were half of baseWidth, a width of 900 would target a
        // height of 450.
        const auto target = juce::roundToInt ((double) w * heightCurveHidden / baseWidth);

        if (std::abs (h - target) <= 1)
        {
            lastAspectRepairSize = { 0, 0 };
            return;
        }

        // A repair for this exact width and target is already queued, so repeated resizes to the
        // same size post nothing more.
        if (lastAspectRepairSize == std::make_pair (w, target))
            return;

        lastAspectRepairSize = { w, target };
        juce::MessageManager::callAsync (
            [safe, w, target]
            {
                // Checked again when the callback runs: the curve state or the width may have
                // changed in the meantime.
                if (safe != nullptr && ! safe->eqCurveShown && safe->getWidth() == w
                    && std::abs (safe->getHeight() - target) > 1)
                    safe->setSize (w, target);
            });
        return;
    }

    const auto reference = eqKnobsShown ? referenceHeightWithKnobs : referenceHeightWithoutKnobs;
    // The minimum grows with width: a reference of 600 at twice baseWidth requires 1200.
    const auto minimum = juce::roundToInt ((double) reference * w / baseWidth);

    // This branch keeps no memo, so every resize below the minimum posts another call.
    if (h >= minimum - 1)
        return;

    juce::MessageManager::callAsync (
        [safe, w, minimum]
        {
            if (safe != nullptr && safe->eqCurveShown && safe->getWidth() == w && safe->getHeight() < minimum - 1)
                safe->setSize (w, minimum);
        });
}
} // namespace klv2850
