#include "ui/panels/EQPanel.h"

#include "core/ParameterIds.h"
#include "core/VantrelProcessor.h"

namespace klv2850
{
EQPanel::EQPanel (VantrelProcessor& processorToUse)
    : processor (processorToUse)
{
}

EQPanel::~EQPanel() = default;

void EQPanel::registerHelpTexts (HelpTextMap&) {}

void EQPanel::setEditChannel (int channel)
{
    const auto clamped = juce::jlimit (0, 1, channel);

    if (clamped == editChannel)
        return;

    editChannel = clamped;

    if (onEditChannelChanged)
        onEditChannelChanged (editChannel);
}

bool EQPanel::isStereoLinked() const
{
    if (auto* link = processor.parameters.getParameter (ParameterIds::stereoLink))
        return link->getValue() > 0.5f;

    return true;
}

void EQPanel::refreshMuteStates() {}

void EQPanel::setCompact (bool shouldBeCompact)
{
    if (compact == shouldBeCompact)
        return;

    compact = shouldBeCompact;
    resized();
    repaint();
}

void EQPanel::setMono (bool) {}

void EQPanel::resized() {}
} // namespace klv2850
