#pragma once

#include "ui/HelpTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace klv2850
{
class VantrelProcessor;

/** The equaliser panel: the twelve band knobs, EQ In, Stereo Link, the channel, voicing, shelf/bell, range
    and digital-mode buttons, in a full or a compact layout. Message thread. */
class EQPanel : public juce::Component
{
public:
    explicit EQPanel (VantrelProcessor& processor);
    ~EQPanel() override;

    /** Set by the editor: the edited channel changed (0 or 1). */
    std::function<void (int channel)> onEditChannelChanged;
    /** Set by the editor: a secondary click toggled a mute flag. */
    std::function<void()> onMuteToggled;

    /** Stores the help texts of the panel's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);
    /** Selects the edited channel (0 = L or S, 1 = R or M). */
    void setEditChannel (int channel);
    /** Whether the two EQ sets are linked ("stereoLink" on; true when the parameter is missing). */
    bool isStereoLinked() const;
    /** Re-reads the mute flags of the edited channel. */
    void refreshMuteStates();
    /** Switches between the full and the compact layout. */
    void setCompact (bool shouldBeCompact);
    /** Disables Stereo Link and the channel buttons on mono input. */
    void setMono (bool mono);

    void resized() override;

    /** The edited channel; read by the editor. */
    int editChannel = 0;
    bool compact = false;

private:
    VantrelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQPanel)
};
} // namespace klv2850
