// The editor's size rules and its layout on every resize.
#include "core/VantrelProcessor.h"
#include "ui/editor/VantrelEditor.h"

namespace klv2850
{
using namespace EditorLayout;

void VantrelEditor::updateSizeLimits()
{
    if (eqCurveShown)
    {
        sizeConstrainer.aspectRatio = 0.0;
        sizeConstrainer.referenceWidth = baseWidth;
        sizeConstrainer.referenceHeight = eqKnobsShown ? referenceHeightWithKnobs : referenceHeightWithoutKnobs;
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

    setConstrainer (&sizeConstrainer);
}

void VantrelEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // In a window the host keeps lower than the fold mode needs, the panels fill a narrower column.
    contentColumn = fitContent (w, h, eqCurveShown, eqKnobsShown);
    const auto a = contentColumn.scale;
    const auto x = contentColumn.x;
    const auto cw = contentColumn.width;

    shownScalePercent = juce::roundToInt (100.0f * a);
    processor.uiSettings.uiScalePercent.exchange (shownScalePercent);
    sharedLookAndFeel->uiScale = juce::jlimit (0.75f, 1.5f, a);

    const auto layout = getPanelLayout (eqCurveShown, eqKnobsShown);
    const auto t = scaled (barHeight, a);

    topBar->setBounds (x, 0, cw, t);
    trimMeterRow->setBounds (x, scaled (trimRowY, a), cw, scaled (trimRowHeight, a));
    micLinePanel->setBounds (x, scaled (micLineY, a), cw, scaled (layout.micLineHeight, a));

    eqKnobButton.setVisible (layout.knobButtonY >= 0);
    eqKnobButton.setBounds (x, scaled (layout.knobButtonY, a), cw, scaled (foldButtonHeight, a));

    eqPanel->setVisible (true);
    eqPanel->setCompact (layout.eqPanelCompact);
    eqPanel->setBounds (x, scaled (layout.eqPanelY, a), cw, scaled (layout.eqPanelHeight, a));

    if (layout.eqPanelInFront)
    {
        // The compact panel lies over the preamplifier panel: clicks on its empty area go through.
        eqPanel->toFront (false);
        eqPanel->setInterceptsMouseClicks (false, true);
    }
    else
    {
        eqPanel->setInterceptsMouseClicks (true, true);
    }

    eqCurveButton.setVisible (layout.curveButtonY >= 0);
    eqCurveButton.setBounds (x, scaled (layout.curveButtonY, a), cw, scaled (foldButtonHeight, a));

    eqFreqView->setVisible (layout.curveViewY >= 0);

    if (layout.curveViewY >= 0)
    {
        // The view stretches down to the bottom bar.
        const auto y = scaled (layout.curveViewY, a);
        eqFreqView->setBounds (x, y, cw, juce::jmax (scaled (minimumCurveViewHeight, a), h - t - y));
    }

    bottomBar->setBounds (x, h - t, cw, t);

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (w - 16, h - 16, 16, 16);

    dismissMenus();

    if (settingsMenuFollowsResizeTicks > 0)
        reopenSettingsMenuSoon();

    repairSize (w, h);
}

//==============================================================================
void VantrelEditor::setSizeForWidth (int width)
{
    const auto layout = getPanelLayout (eqCurveShown, eqKnobsShown);
    askHostForSize (width, juce::roundToInt ((double) layout.totalHeight * width / baseWidth));
}

void VantrelEditor::setSizeForScalePercent (int percent)
{
    const auto s = clampScalePercent (percent) / 100.0;
    const auto layout = getPanelLayout (eqCurveShown, eqKnobsShown);
    askHostForSize (juce::roundToInt (baseWidth * s), juce::roundToInt (layout.totalHeight * s));
}

void VantrelEditor::askHostForSize (int width, int height)
{
    hostSizeRequests.askedFor ({ width, height });
    hostSizeMismatchTicks = 0;
    resizeThroughHost (width, height);
}

void VantrelEditor::resizeThroughHost (int width, int height)
{
    // Resizing the editor is what asks the host. A host may answer at once with a size of its own; the framework's
    // wrapper then gives its window that size but leaves the editor at the size it asked for. The editor takes the
    // answer at once rather than show a frame at the wrong size.
    const auto before = getHostWindowSize();
    setSize (width, height);
    const auto after = getHostWindowSize();

    if (after != before && after != juce::Point<int> (width, height) && after.x > 0 && after.y > 0)
        setSize (after.x, after.y);
}

void VantrelEditor::applyFoldMode()
{
    updateSizeLimits();
    setSizeForWidth (getWidth());
    // The size may stay as it is (a window taller than both modes need, or a host that keeps its size), so lay
    // out and repaint regardless.
    resized();
    repaint();
}

juce::Point<int> VantrelEditor::getHostWindowSize() const
{
    // The framework's plug-in wrappers size the editor's parent to the host window; the editor follows it.
    if (auto* parent = getParentComponent())
    {
        const auto area = getLocalArea (parent, parent->getLocalBounds());
        return { area.getWidth(), area.getHeight() };
    }

    return { getWidth(), getHeight() };
}

void VantrelEditor::followHostWindowSize()
{
    // A host that keeps its window at its own size without saying so (it neither grants the size asked for nor
    // sends another) would leave part of its window unpainted: after a few ticks the editor takes the size of
    // the window it is in. A pixel of difference is a rounding of a scaled window, not a refusal.
    constexpr int hostAnswerTicks = 3;
    const auto host = getHostWindowSize();

    // The settings menu follows resizes for a few ticks after a size choice (setUiScalePercent).
    if (settingsMenuFollowsResizeTicks > 0)
        --settingsMenuFollowsResizeTicks;

    if (host.x < 1 || host.y < 1 || (std::abs (host.x - getWidth()) <= 1 && std::abs (host.y - getHeight()) <= 1))
    {
        hostSizeMismatchTicks = 0;
        return;
    }

    if (++hostSizeMismatchTicks < hostAnswerTicks)
        return;

    hostSizeMismatchTicks = 0;
    hostSizeRequests.hostKeptItsSize();
    setSize (host.x, host.y);
}

//==============================================================================
void VantrelEditor::repairSize (int w, int h)
{
    hostSizeRequests.sizeGiven ({ w, h });

    if (! eqCurveShown)
    {
        const auto target = juce::roundToInt ((double) w * heightCurveHidden / baseWidth);

        if (std::abs (h - target) <= 1)
        {
            lastAspectRepairSize = { 0, 0 };
            return;
        }

        if (lastAspectRepairSize == std::make_pair (w, target) || ! hostSizeRequests.mayRepairTo ({ w, target }))
            return;

        lastAspectRepairSize = { w, target };
        postSizeRepair (w, { w, target });
        return;
    }

    const auto minimum = juce::roundToInt ((double) getMinimumBaseHeight (true, eqKnobsShown) * w / baseWidth);

    if (h >= minimum - 1 || ! hostSizeRequests.mayRepairTo ({ w, minimum }))
        return;

    postSizeRepair (w, { w, minimum });
}

void VantrelEditor::postSizeRepair (int w, juce::Point<int> target)
{
    const auto curveShown = eqCurveShown;

    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<VantrelEditor> (this), curveShown, w, target]
        {
            if (safe == nullptr || safe->eqCurveShown != curveShown || safe->getWidth() != w)
                return;

            const auto height = safe->getHeight();
            const auto stillOff = curveShown ? height < target.y - 1 : std::abs (height - target.y) > 1;

            // The host may have taken this size away meanwhile, or shown that it keeps its own.
            if (! stillOff || ! safe->hostSizeRequests.mayRepairTo (target))
                return;

            safe->hostSizeRequests.repairingTo (target);
            safe->resizeThroughHost (target.x, target.y);
        });
}
} // namespace klv2850
