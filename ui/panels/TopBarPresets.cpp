// The top bar's preset list, preset choice and the A/B slot display.
#include "ui/panels/TopBar.h"

#include "core/VantrelProcessor.h"

namespace klv2850
{
namespace
{
constexpr int factoryDefaultId = 1, userDefaultId = 1000, firstPresetFileId = 1001;

/** The id of the first box entry whose text is exactly text, or 0. */
int findItemIdByText (const juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
            return box.getItemId (i);

    return 0;
}
} // namespace

MenuItem TopBar::makePresetItem (const juce::String& text, int id)
{
    MenuItem item (text,
                   [safe = juce::Component::SafePointer<TopBar> (this), id]
                   {
                       if (safe == nullptr)
                           return;

                       safe->presetBox.setSelectedId (id, juce::dontSendNotification);
                       safe->selectPreset (id);
                   });
    item.id = id;
    return item;
}

std::vector<MenuItem> TopBar::scanPresetFolder (const PresetFolderListing& folder, const juce::String& prefix,
                                                int& nextId)
{
    std::vector<MenuItem> items;

    // Presets in subfolders take their ids before the folder's own files.
    for (const auto& sub : folder.subfolders)
    {
        auto subItems = scanPresetFolder (sub, prefix + sub.name + "/", nextId);
        if (subItems.empty())
            continue;

        MenuItem subMenu;
        subMenu.text = sub.name;
        subMenu.kind = MenuItem::subMenu;
        subMenu.subItems = std::move (subItems);
        items.push_back (std::move (subMenu));
    }

    for (const auto& file : folder.files)
    {
        const auto id = nextId++;
        const auto name = file.getFileNameWithoutExtension();
        presetFiles.push_back (file);
        presetBox.addItem (prefix + name, id);
        items.push_back (makePresetItem (name, id));
    }

    return items;
}

void TopBar::rebuildPresetList()
{
    const auto previousId = presetBox.getSelectedId();
    const auto previousText = presetBox.getText();

    presetBox.clear (juce::dontSendNotification);
    presetFiles.clear();
    presetMenuItems.clear();

    presetBox.addItem ("User Default", userDefaultId);
    presetBox.addItem ("Factory Default", factoryDefaultId);
    presetMenuItems.push_back (makePresetItem ("User Default", userDefaultId));
    presetMenuItems.push_back (makePresetItem ("Factory Default", factoryDefaultId));

    const auto folder = getPresetsFolder();
    if (folder.isDirectory())
    {
        int nextId = firstPresetFileId;
        auto items = scanPresetFolder (klv2850::scanPresetFolder (folder), {}, nextId);

        if (! items.empty())
        {
            MenuItem separator;
            separator.kind = MenuItem::separator;
            presetMenuItems.push_back (std::move (separator));

            for (auto& item : items)
                presetMenuItems.push_back (std::move (item));
        }
    }

    if (previousId <= 0 || previousText.isEmpty())
        return;

    // The shown preset stays selected by its name; a file added before it moves its id.
    const auto id = findItemIdByText (presetBox, previousText);
    presetBox.setSelectedId (id, juce::dontSendNotification);

    if (id != 0 && id != previousId)
        processor.setCurrentPreset (id, previousText);
}

void TopBar::selectPreset (int id)
{
    const auto name = presetBox.getText();

    processor.setCurrentPreset (id, name);

    if (id == userDefaultId)
        processor.applyPresetXml (getUserDefaultPresetFile(), true);
    else if (id == factoryDefaultId)
        processor.applyParameterPreset ({});
    else if (id >= firstPresetFileId && (size_t) (id - firstPresetFileId) < presetFiles.size())
        processor.applyPresetXml (presetFiles[(size_t) (id - firstPresetFileId)], false);
}

int TopBar::presetIdShownForSlot (int slot) const
{
    // Inside a switch (the slot parameter notifies while the processor switches), or before the switch the
    // host asked for has run, the shown slot's preset is not current yet; it becomes current once it is active.
    if (processor.abSwitchInProgress || (slot == 1) != processor.activeAbSlot)
        return processor.getAbSlotPreset (slot).id;

    return processor.currentPresetId;
}

void TopBar::showAbSlot (int slot)
{
    slot = juce::jlimit (0, 1, slot);
    abToggle.setIndex (slot, true);
    copyAbButton.setButtonText (slot == 1 ? "B > A" : "A > B");

    const auto name = processor.getAbSlotPreset (slot).name;
    const auto id = name.isEmpty() ? presetIdShownForSlot (slot) : findItemIdByText (presetBox, name);
    presetBox.setSelectedId (id, juce::dontSendNotification);
}
} // namespace klv2850
