#pragma once

#include "ui/HelpTexts.h"
#include "ui/MenuItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace klv2850
{
class VantrelProcessor;

/** The top bar: bypass, polarity, mode, oversampling, mid/side, meter mode, the preset box with save and
    load, A/B compare and copy, channel copy, undo and redo, help and settings. Message thread. */
class TopBar : public juce::Component
{
public:
    explicit TopBar (VantrelProcessor& processor);
    ~TopBar() override;

    /** Set by the editor: the gear was clicked. */
    std::function<void()> onSettingsClicked;
    /** Set by the editor: the meter mode changed (true = peak). */
    std::function<void (bool peak)> onPeakModeChanged;
    /** Set by the editor: the preset box was pressed. */
    std::function<void()> onPresetMenuRequested;

    /** The edited EQ channel (0 = L or S, 1 = R or M), clamped to 0..1; relabels the channel copy button. */
    void setEditChannel (int channel);
    /** Disables the mid/side switch on mono input. */
    void setMono (bool mono);
    /** Shows help mode on the help button without running its action. */
    void setHelpActive (bool on);
    /** Shows the meter mode (true = peak) without running onPeakModeChanged. */
    void setPeakMode (bool peak);
    /** Rebuilds the preset box and its menu from the presets folder. */
    void rebuildPresetList();
    /** Stores the help texts of the bar's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);

    void resized() override;

    /** The preset menu the editor shows under the preset box. */
    std::vector<MenuItem> presetMenuItems;

    /** Read by the editor to place the settings menu under it. */
    juce::TextButton settingsButton;
    /** Read by the editor to place the preset menu under it. */
    juce::ComboBox presetBox;
    /** Toggles the help overlay through the editor. */
    juce::TextButton helpButton;

    int editChannel = 0;

private:
    VantrelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};
} // namespace klv2850
