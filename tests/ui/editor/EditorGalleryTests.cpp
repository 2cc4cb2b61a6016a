// Pictures of the whole editor to look at: in each fold mode and both languages at 825, 1100 and 2200 pixels wide;
// with help on and a control hovered; with the settings menu open on its Window Size entries; with the preset menu
// open; and the About box. Set VANTREL_GALLERY_DIR to a folder and the pictures are written there as PNG files. The
// test itself checks that each picture shows what it is meant to show, and, given VANTREL_GALLERY_REFERENCE_DIR, that
// the fold-mode pictures equal those an earlier build wrote there.
#include "core/presets/PresetFiles.h"
#include "tests/support/CraftedPng.h"
#include "tests/support/UiEvents.h"
#include "tests/ui/controls/knob/KnobFrameReference.h"
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/ui/menus/OptionsMenuTestSupport.h"
#include "ui/controls/knob/KnobComponent.h"

#include <gtest/gtest.h>

#include <map>

using editortest::Fold;
using editortest::HelpProbes;
using editortest::moveOver;
using editortest::OpenEditor;
using editortest::placeTopBarControls;
using editortest::tick;

namespace
{
juce::File galleryFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_DIR", {});
    return path.isNotEmpty() ? juce::File (path) : juce::File();
}

void writePicture (const juce::Image& image, const juce::String& name)
{
    const auto folder = galleryFolder();

    if (folder == juce::File())
        return;

    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** With VANTREL_GALLERY_REFERENCE_DIR naming a folder of pictures written by an earlier build, each picture must
    equal the one of its name there bit for bit (both taken through the same PNG encoding, so the comparison sees
    exactly what the files hold). Nothing when it is not set. */
void expectSameAsReference (const juce::Image& image, const juce::String& name)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_REFERENCE_DIR", {});

    if (path.isEmpty())
        return;

    const auto file = juce::File (path).getChildFile (name + ".png");
    juce::MemoryBlock reference;
    ASSERT_TRUE (file.loadFileAsData (reference)) << file.getFullPathName();

    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat().writeImageToStream (image, encoded);
    std::string why;
    EXPECT_TRUE (testsupport::sameStoredPixels (testsupport::frameworkDecode (encoded.getData(), encoded.getDataSize()),
                                                testsupport::frameworkDecode (reference), why))
        << name << " against " << file.getFullPathName() << ": " << why;
}

int countOrange (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (p.getRed() > 200 && p.getGreen() > 40 && p.getGreen() < 120 && p.getBlue() < 60)
                ++count;
        }

    return count;
}

/** The knobs the editor shows: visible, with an area, themselves and in every parent below the editor. */
std::vector<klv2850::KnobComponent*> shownKnobs (juce::Component& editor)
{
    std::vector<klv2850::KnobComponent*> knobs;
    std::vector<juce::Component*> pending (editor.getChildren().begin(), editor.getChildren().end());

    while (! pending.empty())
    {
        auto* c = pending.back();
        pending.pop_back();

        if (! c->isVisible() || c->getBounds().isEmpty())
            continue;

        if (auto* knob = dynamic_cast<klv2850::KnobComponent*> (c))
            knobs.push_back (knob);

        for (auto* child : c->getChildren())
            pending.push_back (child);
    }

    return knobs;
}
} // namespace

// The editor as it opens, in every fold mode and language at the smallest, the base and the largest width: every
// knob it shows is drawn from its filmstrip (none falls back to the vector knob), and its frame is exactly the one
// it showed when it cut its frame out of the framework's full decode of the strip. Given a folder of pictures an
// earlier build wrote (VANTREL_GALLERY_REFERENCE_DIR), every picture must equal its earlier one bit for bit.
TEST (EditorGallery, EveryFoldModeInBothLanguagesAtThreeWidths)
{
    const std::pair<Fold, const char*> folds[] = { { Fold::curveAndKnobs, "curve_and_knobs" },
                                                   { Fold::curveOnly, "curve_only" },
                                                   { Fold::curveHidden, "knobs_only" } };

    struct ShownFrame
    {
        std::string picture;
        int frame;
        juce::Image image;
    };
    std::map<std::string, std::vector<ShownFrame>> framesByStrip;

    for (const auto& [fold, foldName] : folds)
    {
        for (const int scale : { 75, 100, 200 })
        {
            for (const bool japanese : { false, true })
            {
                const auto name =
                    juce::String ("editor_") + foldName + "_" + juce::String (scale * 11) + (japanese ? "_ja" : "_en");
                SCOPED_TRACE (name);
                OpenEditor editor (fold, scale);
                editor->setLanguage (japanese);
                tick (*editor, 3);

                const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
                writePicture (image, name);
                expectSameAsReference (image, name);
                EXPECT_EQ (image.getWidth(), scale * 11);

                const auto knobs = shownKnobs (*editor);
                EXPECT_GE (knobs.size(), fold == Fold::curveOnly ? 4u : 14u)
                    << "the preamplifier's knobs, and the EQ's";

                for (const auto* knob : knobs)
                {
                    const auto& cache = knob->getFrameCache();
                    ASSERT_TRUE (cache.image.isValid()) << knob->getBounds().toString();
                    const auto row =
                        klv2850::KnobImages::filmstripRow (knob->knobSize, knob->gainKnob, knob->colourIndex);
                    framesByStrip[klv2850::KnobImages::filmstripResourceName (row)].push_back (
                        { name.toStdString(), cache.frameIndex, cache.image.createCopy() });
                }
            }
        }
    }

    // One full decode per strip at a time (36 MiB each).
    for (const auto& [resource, shown] : framesByStrip)
    {
        const auto full = knobtest::fullDecodeOf (resource.c_str());

        for (const auto& frame : shown)
        {
            std::string why;
            EXPECT_TRUE (testsupport::sameStoredPixels (
                frame.image,
                knobtest::frameCutFromStrip (full, frame.frame, frame.image.getWidth(), frame.image.getHeight()), why))
                << frame.picture << ", " << resource << ", frame " << frame.frame << ": " << why;
        }
    }
}

TEST (EditorGallery, HelpOverlayInBothLanguagesAtThreeWidths)
{
    struct Shot
    {
        const char* helpId;
        const char* where; ///< the panel it sits in
        juce::Rectangle<int> area;
        bool warns;
    };

    const Shot shots[] = { { "lecf", "bottom", { 684, 6, 84, 28 }, true },
                           { "drive", "preamp", { 262, 14, 76, 76 }, true },
                           { "eqOn", "eq", { 20, 20, 60, 28 }, false } };

    for (const int scale : { 75, 100, 200 })
    {
        for (const bool japanese : { false, true })
        {
            for (const auto& shot : shots)
            {
                const auto name =
                    juce::String ("help_") + shot.helpId + "_" + juce::String (scale * 11) + (japanese ? "_ja" : "_en");
                SCOPED_TRACE (name);
                OpenEditor editor (Fold::curveAndKnobs, scale);
                tick (*editor, 3);
                HelpProbes probes;
                auto& panel = juce::String (shot.where) == "bottom"   ? (juce::Component&) *editor->bottomBar
                              : juce::String (shot.where) == "preamp" ? (juce::Component&) *editor->micLinePanel
                                                                      : (juce::Component&) *editor->eqPanel;
                const auto a = editor->getWidth() / 1100.0f;
                auto& control = probes.find (*editor, panel, shot.helpId, (shot.area.toFloat() * a).toNearestInt());

                editor->setLanguage (japanese);
                editor->setHelpEnabled (true);
                editor->mouseMove (moveOver (control));
                editor->hoverTicks = klv2850::VantrelEditor::helpHoverTicks;
                editor->overlayAlpha = 1.0f;

                const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
                writePicture (image, name);

                const auto strip = editor->overlayCache.strip.bounds;
                EXPECT_EQ (strip.getWidth(), editor->getWidth());
                EXPECT_EQ (countOrange (image, strip) > 100, shot.warns);
                EXPECT_LE (editor->overlayCache.layout.getMaxLineWidth(), (float) editor->getWidth() - 32.0f + 0.01f);
            }
        }
    }
}

TEST (EditorGallery, MenusAndAboutBox)
{
    // The editor's boxes are windows of their own on the shared display and take its keyboard focus.
    const testsupport::ScopedDesktopLock desktop;
    for (const int scale : { 75, 100, 200 })
    {
        OpenEditor editor (Fold::curveAndKnobs, scale);
        placeTopBarControls (*editor);
        tick (*editor, 3);
        const auto width = juce::String (scale * 11);

        editor->processor.updateAvailable = true;
        editor->processor.latestVersion = "1.0.3";
        editor->buildSettingsMenu();
        auto& menu = editor->settingsMenu;
        ASSERT_TRUE (menu.isVisible());

        // Hover Window Size so its submenu is open beside the menu.
        const auto& items = menu.getItems();
        float top = 4.0f;
        for (const auto& item : items)
        {
            const auto height = item.kind == klv2850::MenuItem::separator ? 9.0f : 26.0f;
            if (item.text == "Window Size")
                menutest::hover (menu, (top + height * 0.5f) * menu.scale);
            top += height;
        }

        ASSERT_NE (menu.getChildMenu(), nullptr);
        EXPECT_TRUE (menu.getChildMenu()->isVisible());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        writePicture (image, "settings_menu_" + width);
        EXPECT_TRUE (editor->getLocalBounds().contains (menu.getChildMenu()->getBounds())) << "the submenu fits";

        menu.dismiss();
        if (editor->topBar->presetMenuItems.empty())
        {
            klv2850::MenuItem user ("User Default", {}), factory ("Factory Default", {});
            user.id = 1000;
            factory.id = 1;
            editor->topBar->presetMenuItems = { user, factory };
        }
        editor->processor.currentPresetId = 1000;
        editor->showPresetMenu();
        image = editor->createComponentSnapshot (editor->getLocalBounds());
        writePicture (image, "preset_menu_" + width);
        EXPECT_TRUE (editor->presetMenu.isVisible());

        editor->showAboutBox();
        ASSERT_NE (editor->aboutBox, nullptr);
        const auto about = editor->aboutBox->createComponentSnapshot (editor->aboutBox->getLocalBounds());
        writePicture (about, "about_box_" + width);
        EXPECT_GT (about.getWidth(), 200);
    }
}

// The preset save dialog's warnings, shown by the editor in its own look: the Japanese text draws in the embedded
// faces (the framework's plain alert has no font for it and shows empty boxes).
TEST (EditorGallery, PresetAlertInBothLanguages)
{
    // The editor's boxes are windows of their own on the shared display and take its keyboard focus.
    const testsupport::ScopedDesktopLock desktop;
    OpenEditor editor;

    for (const bool japanese : { false, true })
    {
        const auto text = klv2850::presetWriteFailureMessage (juce::File ("/tmp/Presets/Drums.mqpd"), japanese);
        editor->processor.currentSavePrompts().showWarning (text);
        ASSERT_TRUE (editortest::runMessagesUntil (
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));

        auto* alert = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        ASSERT_NE (alert, nullptr);
        const auto image = alert->createComponentSnapshot (alert->getLocalBounds());
        writePicture (image, juce::String ("preset_alert_") + (japanese ? "ja" : "en"));

        // Text is drawn: light pixels on the dark box, well beyond the title and the button alone.
        int ink = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.6f)
                    ++ink;
        EXPECT_GT (ink, 800);

        alert->exitModalState (0);
        editortest::runMessagesUntil (
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    }
}
