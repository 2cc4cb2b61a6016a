// The equaliser panel's edited channel: which parameter set its controls are bound to, and how Stereo Link,
// M/S operation and mono input decide it.
#include "ui/panels/EQPanel.h"

#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "ui/controls/knob/DoubleClickDefault.h"

namespace klv2850
{
namespace ids = ParameterIds;

// Controls are rebound to the parameter set of editChannel; an ID the tree lacks leaves that knob
// unattached and without a double-click default.
void EQPanel::rebindToEditChannel()
{
    // The old attachments are released before the new ones are made, so the previous channel's
    // parameters stop driving the shared controls.
    for (auto& attachment : knobAttachments)
        attachment.reset();

    eqOnAttachment.reset();
    lfShelfBellAttachment.reset();
    hfShelfBellAttachment.reset();

    eqOnAttachment = makeButtonAttachment (idForEditChannel (ids::eqOn), eqInSwitch);
    lfShelfBellAttachment = makeButtonAttachment (idForEditChannel (ids::lfShelfBell), lfShelfBellSwitch);
    hfShelfBellAttachment = makeButtonAttachment (idForEditChannel (ids::hfShelfBell), hfShelfBellSwitch);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // For example, with editChannel 1, row i binds to its first-set ID plus the "B" suffix.
        const auto id = idForEditChannel (eqKnobTable[i].parameterId);

        if (findParameter (id) == nullptr)
            continue;

        knobAttachments[i] = std::make_unique<SliderAttachment> (processor.parameters, id, *knobs[i]);
        setDoubleClickDefault (*knobs[i], processor.parameters, id);
    }

    // Each new attachment gave its knob the parameter's own range and texts: put the panel's back.
    installValueTextFunctions();
    // updateKnobRanges runs after the texts are installed, again overriding what each new
    // attachment set.
    updateKnobRanges();
}

void EQPanel::refreshChannelButtonStates()
{
    const auto linked = isStereoLinked();
    // In M/S the first button stands for channel 1.
    const auto firstIsChannel = isSwitchOn (ids::msStereoMode, false) ? 1 : 0;
    // For example, M/S unlinked with editChannel 1 lights M; when linked, neither button is lit.
    const auto firstOn = ! linked && editChannel == firstIsChannel;

    channelButtons[0].setToggleState (firstOn, juce::dontSendNotification);
    channelButtons[1].setToggleState (! linked && ! firstOn, juce::dontSendNotification);
}

void EQPanel::refreshChannelButtonEnablement()
{
    // A linked strip edits channel 0 alone, and a mono one has no second channel to choose.
    const auto choosable = ! monoInput && ! isStereoLinked();

    for (auto& button : channelButtons)
        button.setEnabled (choosable);
}

// lrModeChannel and msModeChannel are the channels last picked in each stereo mode; savedChannel
// is the one restored when the link is switched off.
void EQPanel::refreshStereoControls()
{
    const auto linked = isStereoLinked();
    const auto ms = isSwitchOn (ids::msStereoMode, false);

    channelButtons[0].setButtonText (ms ? "M" : "L");
    channelButtons[1].setButtonText (ms ? "S" : "R");

    // On an M/S toggle, the channel remembered for the new mode is restored at once while
    // unlinked.
    if (ms != lastMsMode)
    {
        lastMsMode = ms;
        savedChannel = ms ? msModeChannel : lrModeChannel;

        if (! linked)
            editChannel = savedChannel;
    }

    // Unlinking restores savedChannel, and linking stores the channel that was being edited.
    if (wasLinked && ! linked)
        editChannel = savedChannel;
    else if (! wasLinked && linked)
        savedChannel = editChannel;

    if (linked)
        editChannel = 0;

    refreshChannelButtonEnablement();
    refreshChannelButtonStates();

    rebindToEditChannel();
    refreshMuteStates();

    if (onEditChannelChanged)
        onEditChannelChanged (editChannel);

    // wasLinked is updated last, so the next call can detect a link change.
    wasLinked = linked;
    resized();
    repaint();
}

void EQPanel::setEditChannel (int channel)
{
    // Out-of-range input is clamped; for example, 5 becomes 1 and -2 becomes 0.
    channel = juce::jlimit (0, 1, channel);

    // An unchanged channel returns early, without rebinding or calling onEditChannelChanged.
    if (channel == editChannel)
        return;

    editChannel = channel;

    // The choice is remembered only while unlinked, in savedChannel and in the memory of the
    // current stereo mode.
    if (! isStereoLinked())
    {
        savedChannel = channel;
        (isSwitchOn (ids::msStereoMode, false) ? msModeChannel : lrModeChannel) = channel;
    }

    refreshChannelButtonStates();
    rebindToEditChannel();
    refreshMuteStates();

    if (onEditChannelChanged)
        onEditChannelChanged (editChannel);

    repaint();
}

void EQPanel::setMono (bool mono)
{
    monoInput = mono;
    stereoLinkSwitch.setEnabled (! mono);
    // Mono input does not change editChannel or the link; it only disables the controls that
    // choose them.
    refreshChannelButtonEnablement();
}
} // namespace klv2850
