#pragma once

#include "ui/HelpTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace klv2850
{
class VantrelProcessor;

/** The preamplifier panel: input choice, drive, clip gain and mode, automatic gain, impedance, analog
    expansion and the high- and low-pass knobs. Message thread. */
class MicLinePanel : public juce::Component
{
public:
    explicit MicLinePanel (VantrelProcessor& processor);
    ~MicLinePanel() override;

    /** Set by the editor: a filter mute changed. */
    std::function<void()> onFilterMuteToggled;
    /** Set by the editor: the equaliser panel's edited channel (0 or 1). */
    std::function<int()> queryEditChannel;
    /** Set by the editor: whether the two EQ sets are linked. */
    std::function<bool()> queryStereoLinked;

    /** Binds the impedance knob to the two-position switch (false) or the continuous morph (true). */
    void setImpedanceMorph (bool variable);
    /** Mono input changes which stage controls can be muted. */
    void setMono (bool mono);
    /** Re-derive the enabled and dimmed states of the filter knobs and the stage knobs from the mute flags. */
    void refreshFilterMuteStates();
    void refreshStageMuteStates();
    /** Follows the automatic trim measurement; the editor timer calls it on every tick. */
    void updateAutoTrimStatus();
    /** Stores the help texts of the panel's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);

    void resized() override;

    /** The impedance binding last applied (true = morph). */
    bool impedanceIsMorph = false;
    bool isMono = false;

private:
    VantrelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MicLinePanel)
};
} // namespace klv2850
