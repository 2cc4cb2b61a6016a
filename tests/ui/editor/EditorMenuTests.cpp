#include "core/parameters/ParameterIds.h"
#include "core/presets/PresetFiles.h"
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/ui/editor/HostFrame.h"
#include "tests/ui/menus/OptionsMenuTestSupport.h"
#include "ui/desktop/BrowserLaunch.h"

#include <gtest/gtest.h>

using editortest::Fold;
using editortest::HostFrame;
using editortest::OpenEditor;
using editortest::placeTopBarControls;
using editortest::runMessages;
using klv2850::MenuItem;
using klv2850::OptionsMenu;

namespace
{
const juce::String japaneseLabel = juce::String::fromUTF8 ("日本語");

/** The vertical centre of entry `index` of a menu, in its own pixels. */
float rowCentre (const OptionsMenu& menu, int index)
{
    const auto& items = menu.getItems();
    float top = 4.0f;

    for (int i = 0; i < index; ++i)
        top += items[(size_t) i].kind == MenuItem::separator ? 9.0f : 26.0f;

    return (top + 13.0f) * menu.scale - menu.scrollOffset;
}

int indexOf (const OptionsMenu& menu, const juce::String& text)
{
    const auto& items = menu.getItems();

    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].text == text)
            return (int) i;

    return -1;
}

/** Chooses an entry with the mouse, as a user does: hovers each submenu on the way, then clicks the entry. */
void choose (OptionsMenu& menu, const juce::StringArray& path)
{
    auto* current = &menu;

    for (int step = 0; step < path.size(); ++step)
    {
        const auto index = indexOf (*current, path[step]);
        ASSERT_GE (index, 0) << path[step];
        const auto y = rowCentre (*current, index);

        if (step + 1 < path.size())
        {
            menutest::hover (*current, y);
            current = current->getChildMenu();
            ASSERT_NE (current, nullptr);
            ASSERT_TRUE (current->isVisible());
        }
        else
        {
            menutest::click (*current, y);
        }
    }
}

juce::StringArray texts (const std::vector<MenuItem>& items)
{
    juce::StringArray result;

    for (const auto& item : items)
        result.add (item.kind == MenuItem::separator ? "-" : item.text);

    return result;
}

const MenuItem& entry (const OptionsMenu& menu, const juce::String& text)
{
    return menu.getItems()[(size_t) indexOf (menu, text)];
}

struct RecordedLaunches
{
    juce::StringArray addresses;
    klv2850::BrowserLaunch::ScopedLauncher launcher { [this] (const juce::URL& url)
                                                      {
                                                          addresses.add (url.toString (true));
                                                          return true;
                                                      } };
};
} // namespace

TEST (EditorSettingsMenu, ShowsItsEntriesUnderTheGear)
{
    OpenEditor editor;
    placeTopBarControls (*editor);
    editor->buildSettingsMenu();
    auto& menu = editor->settingsMenu;

    ASSERT_TRUE (menu.isVisible());
    EXPECT_EQ (texts (menu.getItems()), juce::StringArray ({ "About", "-", "Language", "-", "Edit While Bypassed",
                                                             "Impedance Morph", "-", "Window Size" }));
    EXPECT_EQ (texts (entry (menu, "Language").subItems), juce::StringArray (juce::String ("English"), japaneseLabel));
    EXPECT_EQ (texts (entry (menu, "Window Size").subItems),
               juce::StringArray ({ "75%", "90%", "100% (Default)", "110%", "125%", "150%" }));

    const auto& languages = entry (menu, "Language").subItems;
    EXPECT_TRUE (languages[0].ticked && ! languages[1].ticked);
    EXPECT_EQ (languages[0].kind, MenuItem::radio);
    EXPECT_EQ (entry (menu, "Edit While Bypassed").kind, MenuItem::toggle);
    EXPECT_FALSE (entry (menu, "Impedance Morph").ticked);

    const auto& sizes = entry (menu, "Window Size").subItems;
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ (sizes[i].ticked, i == 2) << sizes[i].text;

    // Right-aligned with the gear, two pixels below it.
    const auto gear =
        editor->getLocalArea (&editor->topBar->settingsButton, editor->topBar->settingsButton.getLocalBounds());
    EXPECT_EQ (menu.getRight(), gear.getRight());
    EXPECT_EQ (menu.getY(), gear.getBottom() + 2);

    // With a newer version known, the notice comes first.
    editor.processor.updateAvailable = true;
    editor.processor.latestVersion = "1.0.3";
    editor->buildSettingsMenu();
    EXPECT_EQ (texts (menu.getItems())[0], "Update Available: v1.0.3");
    EXPECT_EQ (texts (menu.getItems())[1], "-");
    EXPECT_EQ (texts (menu.getItems())[2], "About");
}

TEST (EditorSettingsMenu, EntriesChangeWhatTheyName)
{
    OpenEditor editor;
    placeTopBarControls (*editor);
    auto& p = editor.processor;
    auto& menu = editor->settingsMenu;
    klv2850::getLastUiSettings().valid = false;

    editor->buildSettingsMenu();
    choose (menu, { "Edit While Bypassed" });
    EXPECT_TRUE (p.uiSettings.editWhileBypassed.load());
    EXPECT_TRUE (menu.isVisible()) << "a toggle leaves the menu open";
    EXPECT_TRUE (entry (menu, "Edit While Bypassed").ticked);
    EXPECT_FALSE (klv2850::getLastUiSettings().valid.load()) << "never published";

    p.chain.resetRequested = false;
    choose (menu, { "Impedance Morph" });
    EXPECT_TRUE (p.impMorphVariable.load());
    EXPECT_TRUE (p.chain.resetRequested.load());
    EXPECT_TRUE (editor->micLinePanel->impedanceIsMorph);
    EXPECT_FALSE (klv2850::getLastUiSettings().valid.load());

    // The language radio switches the overlay's language, stores and publishes it, and the menu shows it.
    choose (menu, { "Language", japaneseLabel });
    EXPECT_TRUE (editor->editorLanguageJa);
    EXPECT_TRUE (p.uiSettings.uiLanguageJa.load());
    EXPECT_TRUE (klv2850::getLastUiSettings().valid.load());
    EXPECT_TRUE (klv2850::getLastUiSettings().uiLanguageJa.load());
    EXPECT_TRUE (menu.isVisible());

    editor->buildSettingsMenu();
    const auto& languages = entry (menu, "Language").subItems;
    EXPECT_TRUE (! languages[0].ticked && languages[1].ticked);
    EXPECT_TRUE (entry (menu, "Edit While Bypassed").ticked);
    EXPECT_TRUE (entry (menu, "Impedance Morph").ticked);

    // Toggled back from the menu again.
    choose (menu, { "Edit While Bypassed" });
    choose (menu, { "Impedance Morph" });
    EXPECT_FALSE (p.uiSettings.editWhileBypassed.load());
    EXPECT_FALSE (p.impMorphVariable.load());
    EXPECT_FALSE (editor->micLinePanel->impedanceIsMorph);
}

// Each Window Size entry resizes the window in the current fold mode, closes the menu and opens it again at the
// new size with the entry ticked.
TEST (EditorSettingsMenu, WindowSizesFrom75To150Percent)
{
    struct Case
    {
        const char* label;
        int percent;
        int width, height; ///< with curve and knobs shown
    };

    const Case cases[] = {
        { "75%", 75, 825, 864 },     { "90%", 90, 990, 1037 },    { "100% (Default)", 100, 1100, 1152 },
        { "110%", 110, 1210, 1267 }, { "125%", 125, 1375, 1440 }, { "150%", 150, 1650, 1728 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        OpenEditor editor (Fold::curveAndKnobs, 100);
        placeTopBarControls (*editor);
        auto& menu = editor->settingsMenu;
        editor->buildSettingsMenu();

        choose (menu, { "Window Size", c.label });
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (editor.processor.uiSettings.uiScalePercent.load(), c.percent);
        EXPECT_EQ (klv2850::getLastUiSettings().uiScalePercent.load(), c.percent);

        ASSERT_TRUE (menutest::pumpUntil ([&] { return menu.isVisible(); }));
        EXPECT_FLOAT_EQ (menu.scale, c.width / 1100.0f);
        const auto& sizes = entry (menu, "Window Size").subItems;

        for (const auto& size : sizes)
            EXPECT_EQ (size.ticked, size.text == c.label) << size.text;
    }

    // In the curve-hidden mode the size keeps that mode's proportions.
    OpenEditor hidden (Fold::curveHidden, 100);
    hidden->setUiScalePercent (150);
    EXPECT_EQ (hidden->getBounds(), juce::Rectangle<int> (0, 0, 1650, 1191));
}

// In a host window that keeps its size or caps it, each Window Size entry ends at the size the host allows (asked
// for at most once more) and the menu, shown again, ticks the size the window shows, not the one chosen.
TEST (EditorSettingsMenu, WindowSizesInAHostThatRefusesOrCaps)
{
    struct Case
    {
        const char* label;
        HostFrame::Policy policy;
        juce::Point<int> size; ///< curve hidden, started at 100 %
        const char* ticked;
    };

    const juce::Point<int> base { 1100, 794 };
    const Case cases[] = {
        { "75%", HostFrame::Policy::refuse, base, "100% (Default)" },
        { "90%", HostFrame::Policy::refuse, base, "100% (Default)" },
        { "110%", HostFrame::Policy::refuse, base, "100% (Default)" },
        { "125%", HostFrame::Policy::refuse, base, "100% (Default)" },
        { "150%", HostFrame::Policy::refuse, base, "100% (Default)" },
        { "75%", HostFrame::Policy::cap, { 825, 596 }, "75%" },
        { "90%", HostFrame::Policy::cap, { 990, 715 }, "90%" },
        { "100% (Default)", HostFrame::Policy::cap, base, "100% (Default)" },
        { "110%", HostFrame::Policy::cap, { 1210, 873 }, "110%" },
        { "125%", HostFrame::Policy::cap, { 1375, 992 }, "125%" },
        { "150%", HostFrame::Policy::cap, { 1375, 992 }, "125%" }, // capped at 1375 x 1000, then its aspect
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + (c.policy == HostFrame::Policy::refuse ? " refused" : " capped"));
        OpenEditor editor (Fold::curveHidden, 100);
        HostFrame frame (*editor, c.policy, { 1375, 1000 });
        placeTopBarControls (*editor);
        auto& menu = editor->settingsMenu;
        editor->buildSettingsMenu();

        choose (menu, { "Window Size", c.label });
        HostFrame::settle();

        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (c.size.x, c.size.y));
        EXPECT_EQ (frame.getLocalBounds(), editor->getBounds());
        EXPECT_LE (frame.requests, 2) << "the choice and at most one more request";
        EXPECT_EQ (frame.countWhileIdle(), std::make_pair (0, 0));
        EXPECT_LT (frame.longestBlackRun(), 8);

        ASSERT_TRUE (menutest::pumpUntil ([&] { return menu.isVisible(); }));
        EXPECT_FLOAT_EQ (menu.scale, c.size.x / 1100.0f);

        for (const auto& size : entry (menu, "Window Size").subItems)
            EXPECT_EQ (size.ticked, size.text == c.ticked) << size.text;
    }
}

TEST (EditorSettingsMenu, UpdateEntryOpensOnlyACheckedHttpsAddress)
{
    OpenEditor editor;
    placeTopBarControls (*editor);
    auto& p = editor.processor;
    auto& menu = editor->settingsMenu;
    p.updateAvailable = true;
    p.latestVersion = "1.0.3";
    const auto entryText = juce::String ("Update Available: v1.0.3");

    struct Case
    {
        const char* address;
        bool opened;
    };

    const Case cases[] = {
        { "https://www.marquell-audio.example/klv2850/download", true },
        { "", false },
        { "http://www.marquell-audio.example/download", false },
        { "file:///etc/passwd", false },
        { "https://example.com/\"; touch /tmp/x; \"", false },
        { "https://example.com/$(reboot)", false },
        { "https:///no-host", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        RecordedLaunches launches;
        p.updateUrl = c.address;
        editor->buildSettingsMenu();
        choose (menu, { entryText });

        EXPECT_FALSE (menu.isVisible()) << "an action closes the menu";
        EXPECT_EQ (launches.addresses.size(), c.opened ? 1 : 0);

        if (c.opened)
        {
            EXPECT_EQ (launches.addresses[0], c.address);
        }
    }

    // The address is checked again when the entry is chosen, not only when the answer arrived.
    RecordedLaunches launches;
    p.updateUrl = "https://www.marquell-audio.example/download";
    editor->buildSettingsMenu();
    p.updateUrl = "https://example.com/`reboot`";
    choose (menu, { entryText });
    EXPECT_TRUE (launches.addresses.isEmpty());
}

TEST (EditorPresetMenu, TicksTheCurrentPresetAtAnyDepthAndMatchesTheBox)
{
    OpenEditor editor;
    placeTopBarControls (*editor);
    auto& bar = *editor->topBar;
    juce::Array<int> chosen;

    const auto preset = [&chosen] (const char* name, int id)
    {
        MenuItem item (name, [&chosen, id] { chosen.add (id); });
        item.id = id;
        return item;
    };

    bar.presetMenuItems = { preset ("User Default", 1000), preset ("Factory Default", 1), menutest::separator(),
                            menutest::subMenu ("Drums", { preset ("Kick", 1001), preset ("Snare", 1002) }),
                            preset ("Vocal", 1003) };
    bar.presetMenuItems[0].ticked = true; // stale marks are replaced

    struct Case
    {
        int currentId;
        const char* ticked;
    };

    for (const auto& c :
         { Case { 1000, "User Default" }, Case { 1002, "Snare" }, Case { 1, "Factory Default" }, Case { 4711, "" } })
    {
        SCOPED_TRACE (c.currentId);
        editor.processor.currentPresetId = c.currentId;
        editor->showPresetMenu();
        auto& menu = editor->presetMenu;
        ASSERT_TRUE (menu.isVisible());

        juce::StringArray ticked;
        for (const auto& item : menu.getItems())
        {
            if (item.ticked)
                ticked.add (item.text);
            for (const auto& sub : item.subItems)
                if (sub.ticked)
                    ticked.add (sub.text);
        }

        EXPECT_EQ (ticked, c.ticked[0] != 0 ? juce::StringArray (c.ticked) : juce::StringArray());
        EXPECT_EQ (menu.getWidth(), bar.presetBox.getWidth()) << "as wide as the box";
        EXPECT_EQ (menu.getX(), editor->getLocalArea (&bar.presetBox, bar.presetBox.getLocalBounds()).getX());
    }

    // Choosing an entry in a folder runs it and closes the whole menu.
    auto& menu = editor->presetMenu;
    choose (menu, { "Drums", "Kick" });
    EXPECT_EQ (chosen, juce::Array<int> ({ 1001 }));
    EXPECT_FALSE (menu.isVisible());

    // A box near the right edge opens its menu moved left, ending at the editor's edge.
    bar.presetBox.setBounds (1000, 6, 300, 28);
    editor->showPresetMenu();
    EXPECT_EQ (menu.getRight(), editor->getWidth());
}

TEST (EditorAboutBox, ShowsVersionAndMakerAndClosesWithOkEscapeOrTheEditor)
{
    // The editor's boxes are windows of their own on the shared display and take its keyboard focus.
    const testsupport::ScopedDesktopLock desktop;
    OpenEditor editor;
    const auto text = klv2850::VantrelEditor::getAboutText();
    EXPECT_TRUE (text.startsWith ("Version 1.0.2  (build 386)\n\nAnalog EQ Modeling Plugin\n"));
    EXPECT_TRUE (text.endsWith ("\n\nIndependently developed. Not affiliated with or endorsed by any hardware "
                                "manufacturer.\n\nMarquell"));
    EXPECT_EQ (juce::StringArray::fromLines (text).size(), 8);

    editor->showAboutBox();
    juce::Component::SafePointer<juce::AlertWindow> box = editor->aboutBox;
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_EQ (box->getName(), "KLV-2850 Vantrel");
    EXPECT_EQ (&box->getLookAndFeel(), editor->sharedLookAndFeel.get());
    EXPECT_EQ (box->findColour (juce::AlertWindow::textColourId), juce::Colour (0xfff0f0f0));
    EXPECT_EQ (box->getNumButtons(), 1);

    // A second request shows the same box.
    editor->showAboutBox();
    EXPECT_EQ (editor->aboutBox.getComponent(), box.getComponent());

    // Escape closes it like OK.
    EXPECT_TRUE (
        static_cast<juce::Component*> (box.getComponent())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (menutest::pumpUntil ([&] { return box == nullptr; }));

    // A box still open when its editor closes goes with it; its look and feel lives until it is gone.
    editor->showAboutBox();
    box = editor->aboutBox;
    ASSERT_NE (box, nullptr);
    std::weak_ptr<klv2850::CustomLookAndFeel> lookAndFeel = editor->sharedLookAndFeel;
    editor.close();
    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    runMessages (50);
    EXPECT_TRUE (lookAndFeel.expired());
}

namespace
{
/** Answers the save dialog's alerts in the user's place, writing down what they said. */
struct AlertsSeen
{
    juce::StringArray warnings;

    klv2850::PresetSavePrompts prompts()
    {
        klv2850::PresetSavePrompts result;
        result.showWarning = [this] (const juce::String& text) { warnings.add (text); };
        result.askToReplace = [] (const klv2850::PresetReplaceQuestion&, std::function<void (bool)> answer)
        { answer (true); };
        return result;
    }
};

/** The preset state the save dialog holds while it is open, as the save button's handler takes it. */
std::shared_ptr<const juce::XmlElement> presetStateOf (klv2850::VantrelProcessor& p)
{
    auto state = p.parameters.copyState();
    state.setProperty ("impMorphVariable", p.impMorphVariable.load(), nullptr);
    return state.createXml();
}

/** A folder nobody may write to (permissions do not hold back the superuser, who cannot write to /proc). */
juce::File unwritableFolder()
{
    auto folder = klv2850::getPresetsFolder().getChildFile ("Locked");
    folder.createDirectory();
    folder.setReadOnly (true);
    return folder.getChildFile ("probe").create().wasOk() ? juce::File ("/proc") : folder;
}

float parameterValue (klv2850::VantrelProcessor& p, const char* id)
{
    return p.parameters.getParameter (id)->getValue();
}

void setParameterValue (klv2850::VantrelProcessor& p, const char* id, float value)
{
    p.parameters.getParameter (id)->setValueNotifyingHost (value);
}
} // namespace

// A preset saved from the editor (as the save dialog's completion writes it) shows up in the preset menu once the
// menu is closed, loads back from it, and a save that cannot be written warns in the language chosen in the
// settings menu.
TEST (EditorPresets, SaveLoadAndAFailedSaveThroughTheMenus)
{
    // The editor's boxes are windows of their own on the shared display and take its keyboard focus.
    const testsupport::ScopedDesktopLock desktop;
    OpenEditor editor;
    placeTopBarControls (*editor);
    auto& p = editor.processor;
    auto& presetMenu = editor->presetMenu;
    const auto folder = klv2850::getPresetsFolder();
    folder.getChildFile ("Vocal.mqpd").deleteFile();
    editor->topBar->rebuildPresetList();

    setParameterValue (p, klv2850::ParameterIds::lfGain, 0.8f);
    AlertsSeen alerts;
    p.savePresetToChosenFile (presetStateOf (p), folder.getChildFile ("Vocal . ."), false, alerts.prompts());
    ASSERT_TRUE (folder.getChildFile ("Vocal.mqpd").existsAsFile());
    EXPECT_TRUE (alerts.warnings.isEmpty());
    EXPECT_TRUE (p.presetListDirty);

    // The list is rebuilt on the first tick after the open preset menu closes.
    editor->showPresetMenu();
    EXPECT_EQ (indexOf (presetMenu, "Vocal"), -1);
    editortest::tick (*editor);
    EXPECT_TRUE (p.presetListDirty);
    presetMenu.dismiss();
    editortest::tick (*editor);
    EXPECT_FALSE (p.presetListDirty);

    editor->showPresetMenu();
    ASSERT_GE (indexOf (presetMenu, "Vocal"), 0);

    // Loading it from the menu brings its sound back and ticks it the next time the menu opens.
    setParameterValue (p, klv2850::ParameterIds::lfGain, 0.2f);
    choose (presetMenu, { "Vocal" });
    EXPECT_FALSE (presetMenu.isVisible());
    EXPECT_NEAR (parameterValue (p, klv2850::ParameterIds::lfGain), 0.8f, 1.0e-4f);
    editor->showPresetMenu();
    EXPECT_TRUE (entry (presetMenu, "Vocal").ticked);
    EXPECT_FALSE (entry (presetMenu, "User Default").ticked);
    presetMenu.dismiss();

    // A save into a folder that cannot be written warns with the file's path, in the language of the settings menu.
    const auto locked = unwritableFolder();
    auto& settings = editor->settingsMenu;

    for (const bool japanese : { true, false })
    {
        SCOPED_TRACE (japanese ? "Japanese" : "English");
        editor->buildSettingsMenu();
        choose (settings, { "Language", japanese ? japaneseLabel : juce::String ("English") });
        settings.dismiss();

        p.presetListDirty = false;
        AlertsSeen failed;
        p.savePresetToChosenFile (presetStateOf (p), locked.getChildFile ("Drums"), p.uiSettings.uiLanguageJa.load(),
                                  failed.prompts());

        ASSERT_EQ (failed.warnings.size(), 1);
        const auto& warning = failed.warnings[0];
        EXPECT_TRUE (warning.contains (locked.getChildFile ("Drums.mqpd").getFullPathName())) << warning;
        EXPECT_EQ (warning.startsWith (juce::String::fromUTF8 ("プリセットを保存できませんでした。")), japanese)
            << warning;
        EXPECT_EQ (warning.startsWith ("Could not save the preset."), ! japanese) << warning;
        EXPECT_FALSE (p.presetListDirty) << "nothing new to list";
    }

    folder.getChildFile ("Locked").setReadOnly (false);
}

// While the editor is open the save dialog's warnings and questions are its own boxes, in its look and fonts; they
// close with it, and without an editor the framework's alerts speak again.
TEST (EditorPresets, SaveDialogAlertsAreTheEditorsBoxes)
{
    // The editor's boxes are windows of their own on the shared display and take its keyboard focus.
    const testsupport::ScopedDesktopLock desktop;
    OpenEditor editor;
    auto& p = editor.processor;
    auto& boxes = *editor->alertBoxes;
    const auto folder = klv2850::getPresetsFolder();
    folder.createDirectory();
    const auto existing = folder.getChildFile ("Keys.mqpd");
    existing.replaceWithText ("old");

    // A question: the editor's box asks, its replace button answers yes and the file is written.
    p.presetListDirty = false;
    p.savePresetToChosenFile (presetStateOf (p), existing, true, p.currentSavePrompts());
    ASSERT_EQ (boxes.getNumOpen(), 1);
    EXPECT_EQ (existing.loadFileAsString(), "old") << "nothing written while the question is open";

    auto* question =
        dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (&question->getLookAndFeel(), editor->sharedLookAndFeel.get());
    ASSERT_EQ (question->getNumButtons(), 2);
    const auto replace = klv2850::presetReplaceQuestion (existing, true).replaceButton;
    juce::Button* replaceButton = nullptr;
    for (auto* child : question->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == replace)
            replaceButton = button;
    ASSERT_NE (replaceButton, nullptr) << replace;
    replaceButton->triggerClick();
    ASSERT_TRUE (editortest::runMessagesUntil ([&] { return boxes.getNumOpen() == 0; }));
    EXPECT_TRUE (editortest::runMessagesUntil ([&] { return existing.loadFileAsString() != "old"; }));
    editortest::tick (*editor); // the list follows the new file (unless the running timer did already)
    EXPECT_FALSE (p.presetListDirty);
    EXPECT_TRUE (std::any_of (editor->topBar->presetMenuItems.begin(), editor->topBar->presetMenuItems.end(),
                              [] (const MenuItem& item) { return item.text == "Keys"; }));

    // A warning left open goes with the editor, which hands the alerts back to the framework.
    p.currentSavePrompts().showWarning (klv2850::emptyPresetNameMessage (true));
    ASSERT_EQ (boxes.getNumOpen(), 1);
    std::weak_ptr<klv2850::AlertBoxes> weakBoxes = editor->alertBoxes;
    editor.close();
    EXPECT_TRUE (weakBoxes.expired());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (p.editorSavePrompts.showWarning == nullptr);
    EXPECT_TRUE (p.currentSavePrompts().showWarning != nullptr);
    runMessages (50);
}
