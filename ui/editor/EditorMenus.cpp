// The settings (gear) menu and the preset menu: rebuilt from the current state each time they open.
#include "core/VantrelProcessor.h"
#include "ui/desktop/BrowserLaunch.h"
#include "ui/editor/VantrelEditor.h"

namespace klv2850
{
namespace
{
constexpr int languageGroup = 1, windowSizeGroup = 2;
constexpr int windowSizes[] = { 75, 90, 100, 110, 125, 150 };

/** Menus open this far below the control that opened them, in base pixels. */
constexpr float menuGap = 2.0f;

MenuItem separator()
{
    MenuItem item;
    item.kind = MenuItem::separator;
    return item;
}

MenuItem choice (MenuItem::Kind kind, const juce::String& text, bool ticked, int group, std::function<void()> onSelect)
{
    MenuItem item (text, std::move (onSelect));
    item.kind = kind;
    item.ticked = ticked;
    item.id = group;
    return item;
}

MenuItem subMenu (const juce::String& text, std::vector<MenuItem> entries)
{
    MenuItem item;
    item.text = text;
    item.kind = MenuItem::subMenu;
    item.subItems = std::move (entries);
    return item;
}

juce::String windowSizeLabel (int percent) { return juce::String (percent) + (percent == 100 ? "% (Default)" : "%"); }

/** Ticks exactly the preset entries (at any depth) whose id is the current preset's. */
void markCurrentPreset (std::vector<MenuItem>& items, int currentPresetId)
{
    for (auto& item : items)
    {
        if (item.kind == MenuItem::action)
            item.ticked = item.id != 0 && item.id == currentPresetId;

        markCurrentPreset (item.subItems, currentPresetId);
    }
}
} // namespace

void VantrelEditor::prepareMenu (OptionsMenu& menu)
{
    menu.clearItems();
    menu.scale = contentColumn.scale;
    menu.minimumWidth = 0.0f;
    menu.setTypeface (sharedLookAndFeel->mainTypeface);
    menu.rootMenu = nullptr;
}

std::vector<MenuItem> VantrelEditor::makeSettingsMenuItems()
{
    std::vector<MenuItem> items;

    if (processor.updateAvailable)
    {
        // The address is checked again as the browser starts; an empty or unsafe one opens nothing.
        items.emplace_back ("Update Available: v" + processor.latestVersion,
                            [this] { BrowserLaunch::openSafePage (processor.updateUrl); });
        items.push_back (separator());
    }

    items.emplace_back ("About", [this] { showAboutBox(); });
    items.push_back (separator());

    items.push_back (subMenu (
        "Language",
        { choice (MenuItem::radio, "English", ! editorLanguageJa, languageGroup, [this] { setLanguage (false); }),
          choice (MenuItem::radio, juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")),
                  editorLanguageJa, languageGroup, [this] { setLanguage (true); }) }));
    items.push_back (separator());

    items.push_back (choice (MenuItem::toggle, "Edit While Bypassed", processor.uiSettings.editWhileBypassed.load(), 0,
                             [this] { toggleEditWhileBypassed(); }));
    items.push_back (choice (MenuItem::toggle, "Impedance Morph", processor.impMorphVariable.load(), 0,
                             [this] { toggleImpedanceMorph(); }));
    items.push_back (separator());

    std::vector<MenuItem> sizes;
    const auto currentPercent = processor.uiSettings.uiScalePercent.load();

    for (const auto percent : windowSizes)
        sizes.push_back (choice (MenuItem::radio, windowSizeLabel (percent), currentPercent == percent, windowSizeGroup,
                                 [this, percent] { setUiScalePercent (percent); }));

    items.push_back (subMenu ("Window Size", std::move (sizes)));
    return items;
}

void VantrelEditor::buildSettingsMenu()
{
    prepareMenu (settingsMenu);
    settingsMenu.setItems (makeSettingsMenuItems());

    // Right-aligned with the gear, just below it.
    const auto& gear = topBar->settingsButton;
    const auto button = getLocalArea (&gear, gear.getLocalBounds());
    settingsMenu.showAt (button.getRight() - settingsMenu.getMenuWidth(),
                         button.getBottom() + juce::roundToInt (menuGap * settingsMenu.scale), getWidth(), getHeight());
}

void VantrelEditor::showPresetMenu()
{
    prepareMenu (presetMenu);

    // The menu and its submenus are exactly as wide as the preset box.
    const auto& box = topBar->presetBox;
    const auto boxArea = getLocalArea (&box, box.getLocalBounds());
    presetMenu.minimumWidth = (float) boxArea.getWidth() / presetMenu.scale;

    auto items = topBar->presetMenuItems;
    markCurrentPreset (items, processor.currentPresetId);
    presetMenu.setItems (std::move (items));

    const auto width = presetMenu.getMenuWidth();
    const auto x = boxArea.getX() + width > getWidth() ? getWidth() - width : boxArea.getX();
    presetMenu.showAt (x, boxArea.getBottom() + juce::roundToInt (menuGap * presetMenu.scale), getWidth(), getHeight());
}

void VantrelEditor::setLanguage (bool japanese)
{
    editorLanguageJa = japanese;
    processor.uiSettings.uiLanguageJa.exchange (japanese);
    publishSettings();

    if (overlayAlpha > 0.0f)
        repaint();
}

void VantrelEditor::toggleEditWhileBypassed()
{
    // Not published: each instance keeps its own choice.
    auto& flag = processor.uiSettings.editWhileBypassed;
    flag.exchange (! flag.load());

    eqPanel->refreshMuteStates();
    micLinePanel->refreshFilterMuteStates();
    micLinePanel->refreshStageMuteStates();
    bottomBar->refreshLecfState();
}

void VantrelEditor::toggleImpedanceMorph()
{
    const auto morph = ! processor.impMorphVariable.load();
    processor.impMorphVariable.exchange (morph);
    processor.chain.resetRequested = true;
    micLinePanel->setImpedanceMorph (morph);
}

void VantrelEditor::setUiScalePercent (int percent)
{
    // Resizing closes the settings menu; it shows again at the new size with the choice ticked. A host may answer
    // a few ticks later with a size of its own (the editor takes a kept size after three), so for ten ticks every
    // resize shows it again, ticking the size the window ends at.
    constexpr int followTicks = 10;
    settingsMenuFollowsResizeTicks = followTicks;

    const auto clamped = EditorLayout::clampScalePercent (percent);
    processor.uiSettings.uiScalePercent.exchange (clamped);
    publishSettings();
    setSizeForScalePercent (clamped);
    reopenSettingsMenuSoon();
}

void VantrelEditor::reopenSettingsMenuSoon()
{
    if (settingsMenuReopenPending)
        return;

    settingsMenuReopenPending = true;
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<VantrelEditor> (this)]
        {
            if (safe == nullptr)
                return;

            safe->settingsMenuReopenPending = false;
            safe->buildSettingsMenu();
        });
}
} // namespace klv2850
