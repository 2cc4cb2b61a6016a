#pragma once

#include "core/presets/PresetFiles.h"
#include "ui/controls/ClickComboBox.h"
#include "ui/controls/CycleButton.h"
#include "ui/controls/FlashButton.h"
#include "ui/controls/SlideToggle.h"
#include "ui/help/HelpTexts.h"
#include "ui/menus/MenuItem.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace klv2850
{
class VantrelProcessor;

/** The top bar: bypass, polarity, undo and redo, the preset box with save and load, A/B compare and copy, meter
    mode, Standard/Hybrid, L/R-M/S, channel copy, oversampling, help and settings. It binds its controls to the
    processor's parameters, calls the processor's preset and A/B operations, and reports three requests to the
    editor. It owns no timer: the editor calls its setters. Message thread. */
class TopBar : public juce::Component
{
public:
    explicit TopBar (VantrelProcessor& processor);
    ~TopBar() override;

    /** Set by the editor: the gear was clicked. */
    std::function<void()> onSettingsClicked;
    /** Set by the editor: the user moved the meter-mode toggle (true = peak). */
    std::function<void (bool peak)> onPeakModeChanged;
    /** Set by the editor: the preset box was pressed; the editor shows presetMenuItems under it. */
    std::function<void()> onPresetMenuRequested;
    /** Set by the editor: the user toggled the help button (true = help shown). */
    std::function<void (bool on)> onHelpToggled;

    /** The edited EQ channel (0 = L or S, 1 = R or M), clamped to 0..1; relabels the channel copy button. */
    void setEditChannel (int channel);
    /** Disables the L/R-M/S toggle while the input is mono. */
    void setMono (bool mono);
    /** Shows help mode on the help button without running its action. */
    void setHelpActive (bool on);
    /** Shows the meter mode (true = peak) at once, without running onPeakModeChanged. */
    void setPeakMode (bool peak);
    /** Rebuilds the preset box and presetMenuItems from the presets folder, keeping the shown preset selected
        by its text (its id is stored anew when it moved). */
    void rebuildPresetList();
    /** Stores the help texts of the bar's controls in the editor's map. */
    void registerHelpTexts (HelpTextMap& map);

    /** Makes a preset id current for the active A/B slot and applies it: 1000 the User Default, 1 the Factory
        Default, 1001 and up the listed files. Other ids only change the stored ids. */
    void selectPreset (int id);
    /** Shows an A/B slot (0 = A, 1 = B): the toggle, the copy button's direction and the slot's preset. */
    void showAbSlot (int slot);
    /** Copies the edited EQ channel's fifteen band parameters onto the other channel, as one undo step. */
    void copyEqChannel();
    /** "L>R", "R>L", "S>M" or "M>S": the edited channel first, after the stereo mode. */
    void updateCopyButtonText();

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void lookAndFeelChanged() override;

    //==============================================================================
    VantrelProcessor& processor;

    /** The preset menu the editor shows under the preset box. */
    std::vector<MenuItem> presetMenuItems;

    juce::TextButton bypassButton { "BYP" };
    juce::TextButton polarityButton { juce::String::fromUTF8 ("\xc3\x98") }; // Ø
    juce::TextButton undoButton { juce::String::fromUTF8 ("\xe2\x86\xb6") }; // ↶
    juce::TextButton redoButton { juce::String::fromUTF8 ("\xe2\x86\xb7") }; // ↷
    ClickComboBox presetBox;
    juce::TextButton saveButton { "S" };
    juce::TextButton loadButton { "L" };
    SlideToggle abToggle;
    FlashButton copyAbButton { "A > B" };
    SlideToggle meterModeToggle;
    SlideToggle stereoModeToggle;
    SlideToggle modeToggle;
    FlashButton copyChannelButton { "L>R" };
    CycleButton oversampleButton { "1x" };
    juce::TextButton helpButton { "?" };
    juce::TextButton settingsButton { juce::String::fromUTF8 ("\xe2\x9a\x99") }; // ⚙

    /** The listed preset files in id order: presetFiles[id - 1001] is the file of preset id. */
    std::vector<juce::File> presetFiles;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment, polarityAttachment;
    std::unique_ptr<juce::ParameterAttachment> stereoModeAttachment, modeAttachment, stereoLinkAttachment,
        presetAbAttachment, oversampleAttachment;

    /** The EQ channel being edited: 0 = L or S, 1 = R or M. */
    int editChannel = 0;

private:
    void setUpButtons();
    void setUpPresetBox();
    void setUpToggles();
    void bindSwitches();
    void bindAbComparison();
    void bindOversampling();
    void applyToggleFonts (float height);

    /** A parameter binding, or null when the tree lacks the parameter. */
    std::unique_ptr<juce::ParameterAttachment> attach (const char* parameterId, std::function<void (float)> onChange);

    void pressAbToggle();
    void followPresetAb (float value);
    /** The preset id the box shows for a slot without a preset name. */
    int presetIdShownForSlot (int slot) const;

    void cycleOversampling (int direction);
    void updateOversampleText (int choice);

    /** Menu items and box entries for one listed folder: subfolders (as submenus) first, then its files, taking
        ids from nextId on and appending the files to presetFiles. */
    std::vector<MenuItem> scanPresetFolder (const PresetFolderListing& folder, const juce::String& prefix, int& nextId);
    MenuItem makePresetItem (const juce::String& text, int id);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};
} // namespace klv2850
