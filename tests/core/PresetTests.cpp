/*
 * Tests preset handling against a real user presets folder. It covers the User Default written on
 * first start and applied by later instances, and loading preset files while setup parameters
 * stay. It also covers the factory reset, cleanup of chosen save names, A/B slot switching and
 * copying, folder scans that follow no symbolic link, and loading randomly damaged files. Each
 * test starts and ends with the folder deleted, and writePreset builds every file the tests read
 * from a processor's current state.
 */
#include "core/PresetFiles.h"
#include "core/VantrelProcessor.h"
#include "support/ParameterSetters.h"

#include <gtest/gtest.h>

#include <random>

using klv2850::VantrelProcessor;

namespace
{
using testsupport::setRaw;

/** Every test starts from a user folder without presets and leaves none behind. */
struct Presets : ::testing::Test
{
    void SetUp() override { klv2850::getPresetsFolder().deleteRecursively(); }
    void TearDown() override { klv2850::getPresetsFolder().deleteRecursively(); }

    // Saves the processor's parameter tree as XML, creating any subfolder in relativePath first.
    // impMorphVariable is an atomic member, not part of the tree, so it is added to the root by
    // hand, as the saved User Default also carries it.
    static juce::File writePreset (const juce::String& relativePath, VantrelProcessor& from)
    {
        auto state = from.parameters.copyState();
        state.setProperty ("impMorphVariable", from.impMorphVariable.load(), nullptr);
        const auto file = klv2850::getPresetsFolder().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (state.createXml()->writeTo (file));
        return file;
    }
};
} // namespace

TEST_F (Presets, FirstStartWritesTheUserDefaultAndLaterInstancesApplyIt)
{
    {
        // The inner scope destroys the first instance before the file is read and edited, so the
        // second instance below is a later start.
        VantrelProcessor first;
        EXPECT_EQ (first.currentPresetId, 1000);
        EXPECT_EQ (first.abSlots[0].presetId, 1000);
    }

    const auto file = klv2850::getUserDefaultPresetFile();
    ASSERT_TRUE (file.existsAsFile());
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Parameters"));
    EXPECT_EQ (xml->getStringAttribute ("impMorphVariable"), "0");
    EXPECT_EQ (xml->getIntAttribute ("uiScalePercent"), 100);
    EXPECT_EQ (xml->getIntAttribute ("uiDbScale"), 12);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));

    // An edited User Default changes the next instance's starting point, but not presetAB or bypass.
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        if (id == "lfGain")
            param->setAttribute ("value", 5.0);
        if (id == "oversample" || id == "presetAB" || id == "bypass")
            param->setAttribute ("value", 1.0);
    }
    // impMorphVariable is a root attribute, not a PARAM child, and the 1 written here must read
    // back as true in the next instance.
    xml->setAttribute ("uiLanguageJa", 1);
    xml->setAttribute ("impMorphVariable", 1);
    ASSERT_TRUE (xml->writeTo (file));

    VantrelProcessor second;
    EXPECT_NEAR (second.rawValue ("lfGain"), 5.0f, 1e-4);
    EXPECT_EQ (second.rawValue ("oversample"), 1.0f);
    // The file holds presetAB 1, yet the new instance starts on slot A with bypass off.
    EXPECT_EQ (second.rawValue ("presetAB"), 0.0f);
    EXPECT_EQ (second.rawValue ("bypass"), 0.0f);
    EXPECT_TRUE (second.impMorphVariable.load());
    EXPECT_FALSE (second.activeAbSlot);
}

TEST_F (Presets, LoadingAPresetKeepsTheSoundIndependentParameters)
{
    VantrelProcessor author;
    setRaw (author, "lfGain", -3.0f);
    // The author's oversample 0 differs from the loader's 2, so the check below shows the file's
    // value is not taken.
    setRaw (author, "oversample", 0.0f);
    setRaw (author, "presetAB", 1.0f); // saved while slot B was active
    setRaw (author, "hmfGain", 2.0f);
    const auto file = writePreset ("Drums.mqpd", author);

    VantrelProcessor p;
    setRaw (p, "oversample", 2.0f);
    setRaw (p, "bypass", 1.0f);
    // The generation is captured and the reset flag cleared first, so the checks below prove the
    // load itself advanced the generation by one and asked for a reset.
    const int generation = p.stateGeneration.load();
    p.resetRequested = false;
    ASSERT_TRUE (p.applyPresetXml (file, false));

    EXPECT_NEAR (p.rawValue ("lfGain"), -3.0f, 1e-4);
    EXPECT_NEAR (p.rawValue ("hmfGain"), 2.0f, 1e-4);
    EXPECT_EQ (p.rawValue ("oversample"), 2.0f);
    EXPECT_EQ (p.rawValue ("bypass"), 1.0f);
    EXPECT_EQ (p.rawValue ("presetAB"), 0.0f);
    EXPECT_FALSE (p.activeAbSlot) << "loading must not switch slots";
    EXPECT_EQ (p.stateGeneration.load(), generation + 1);
    EXPECT_TRUE (p.resetRequested.load());

    // Not a preset: nothing happens.
    const auto junk = klv2850::getPresetsFolder().getChildFile ("junk.mqpd");
    // A readable XML file whose root is not the parameter tree is refused, as is a file that does
    // not exist; both return false.
    junk.replaceWithText ("<Other/>");
    EXPECT_FALSE (p.applyPresetXml (junk, false));
    EXPECT_FALSE (p.applyPresetXml (klv2850::getPresetsFolder().getChildFile ("missing.mqpd"), false));
}

TEST_F (Presets, FactoryDefaultResetsTheSoundOnly)
{
    VantrelProcessor p;
    // Setup parameters a factory reset must leave alone, each set away from its default so a reset
    // would show.
    const std::pair<const char*, float> kept[] = {
        { "mode", 1.0f },         { "oversample", 2.0f }, { "input", 1.0f },
        { "micImpedance", 1.0f }, { "impMorph", 40.0f },  { "bypass", 1.0f }
    };
    for (const auto& [id, value] : kept)
        setRaw (p, id, value);
    setRaw (p, "lfGain", 8.0f);
    setRaw (p, "eqOn", 0.0f);
    p.muteFlags.driveMuted = true;
    p.uiSettings.uiDbScale = 3;

    // An empty list resets every other sound parameter to its default, lfGain 8 back to 0 and eqOn
    // back to 1, while mute flags and UI settings are untouched.
    p.applyParameterPreset ({});
    for (const auto& [id, value] : kept)
        EXPECT_EQ (p.rawValue (id), value) << id;
    EXPECT_EQ (p.rawValue ("lfGain"), 0.0f);
    EXPECT_EQ (p.rawValue ("eqOn"), 1.0f);
    EXPECT_TRUE (p.muteFlags.driveMuted.load());
    EXPECT_EQ (p.uiSettings.uiDbScale.load(), 3);

    // A value outside the range is clamped to its end (hfGain 30 becomes 22), and an unknown id is
    // skipped without stopping the rest.
    p.applyParameterPreset ({ { "hfGain", 30.0f }, { "lmfQ", 1.5f }, { "noSuchId", 1.0f } });
    EXPECT_EQ (p.rawValue ("hfGain"), 22.0f);
    EXPECT_NEAR (p.rawValue ("lmfQ"), 1.5f, 1e-4);
}

TEST_F (Presets, ChosenSaveNamesAreSanitised)
{
    const auto folder = klv2850::getPresetsFolder();
    // Trailing dots and spaces are stripped and the extension is forced to lower-case .mqpd. Any
    // other extension is kept with .mqpd added after it. A name of only dots and spaces gives the
    // default File, read here as an empty name.
    const std::pair<const char*, const char*> cases[] = {
        { "Vocal . .", "Vocal.mqpd" },
        { "Vocal.mqpd", "Vocal.mqpd" },
        { "Vocal.MQPD", "Vocal.mqpd" },
        { "Mix.txt", "Mix.txt.mqpd" },
        { " . .", "" },
        { "Bass. ", "Bass.mqpd" },
    };
    for (const auto& [chosen, expected] : cases)
    {
        const auto target = klv2850::presetFileForChosenFile (folder.getChildFile (chosen));
        EXPECT_EQ (target == juce::File() ? juce::String() : target.getFileName(), expected) << chosen;
    }

    VantrelProcessor p;
    folder.createDirectory();
    auto xml = p.parameters.copyState().createXml();
    EXPECT_TRUE (p.savePresetToChosenFile (*xml, folder.getChildFile ("Lead . ."), false));
    EXPECT_TRUE (folder.getChildFile ("Lead.mqpd").existsAsFile());
    EXPECT_TRUE (p.presetListDirty);
}

TEST_F (Presets, AbSlotsSwitchAndCopy)
{
    VantrelProcessor p;
    setRaw (p, "lfGain", 3.0f);
    // 1002 marks slot A's preset id, and the reset flag is cleared, so the later switch back can
    // be seen restoring both.
    p.currentPresetId = 1002;
    p.resetRequested = false;

    p.switchAbSlot (true); // first visit of B: the sound stays
    EXPECT_TRUE (p.activeAbSlot);
    EXPECT_EQ (p.rawValue ("presetAB"), 1.0f);
    EXPECT_EQ (p.currentPresetId, 1);
    EXPECT_FALSE (p.resetRequested.load());
    EXPECT_NEAR (p.rawValue ("lfGain"), 3.0f, 1e-4);

    // lfGain -9 is set while B is active; switching back through the parameter brings A's stored 3
    // dB back, while oversample is not part of the slot.
    setRaw (p, "lfGain", -9.0f);
    setRaw (p, "oversample", 1.0f); // kept across switches
    setRaw (p, "presetAB", 0.0f);   // as host automation of the switch would
    EXPECT_FALSE (p.activeAbSlot);
    EXPECT_NEAR (p.rawValue ("lfGain"), 3.0f, 1e-4);
    EXPECT_EQ (p.rawValue ("oversample"), 1.0f);
    EXPECT_EQ (p.currentPresetId, 1002);
    EXPECT_TRUE (p.resetRequested.load());

    p.abSlots[0].presetName = "Kick";
    p.copyAbSlotAToB(); // A active: B becomes A, nothing audible changes
    EXPECT_NEAR (p.rawValue ("lfGain"), 3.0f, 1e-4);
    EXPECT_EQ (p.abSlots[1].presetName, "Kick");
    // B now holds A's copy, so switching to it keeps lfGain 3 and preset id 1002 instead of the id
    // 1 the first visit gave.
    p.switchAbSlot (true);
    EXPECT_NEAR (p.rawValue ("lfGain"), 3.0f, 1e-4);
    EXPECT_EQ (p.currentPresetId, 1002);
}

TEST_F (Presets, FolderScanListsSubfoldersFirstAndFollowsNoLinkOutOrBack)
{
    VantrelProcessor p;
    writePreset ("a.mqpd", p);
    writePreset ("Sub/b.mqpd", p);
    writePreset ("Empty/readme.txt", p);

    const auto folder = klv2850::getPresetsFolder();
    const auto outside = folder.getParentDirectory().getChildFile ("Elsewhere");
    outside.getChildFile ("secret.mqpd").create();
    // Sub/Loop points back to the root and would recurse, Away leads to a folder outside, and
    // leak.mqpd links to a preset outside; none may appear in the listing.
    folder.getChildFile ("Sub/Loop").createSymbolicLink (folder, true); // points back up
    folder.getChildFile ("Away").createSymbolicLink (outside, true);    // points outside
    folder.getChildFile ("leak.mqpd").createSymbolicLink (outside.getChildFile ("secret.mqpd"), true);

    const auto listing = klv2850::scanPresetFolder (folder);
    ASSERT_EQ (listing.subfolders.size(), 1u);
    EXPECT_EQ (listing.subfolders[0].name, "Sub");
    ASSERT_EQ (listing.subfolders[0].files.size(), 1u);
    EXPECT_EQ (listing.subfolders[0].files[0].getFileName(), "b.mqpd");
    EXPECT_TRUE (listing.subfolders[0].subfolders.empty());
    ASSERT_EQ (listing.files.size(), 1u) << "User Default and the outside link are left out";
    EXPECT_EQ (listing.files[0].getFileName(), "a.mqpd");

    // TearDown deletes only the presets folder, so the outside folder is removed here.
    outside.deleteRecursively();
}

TEST_F (Presets, SeededFuzzOfPresetFilesNeverLeavesANonFiniteParameter)
{
    VantrelProcessor author;
    const auto valid = writePreset ("valid.mqpd", author).loadFileAsString();
    const auto file = klv2850::getPresetsFolder().getChildFile ("fuzz.mqpd");
    // A fixed seed damages the files the same way on every run, so a failing round can be
    // reproduced.
    std::mt19937 random (777);
    VantrelProcessor p;

    for (int round = 0; round < 200; ++round)
    {
        auto text = valid;
        // One to six edits per round; each inserts a junk token at a random position and drops
        // zero to three characters after it, breaking numbers, quotes and tags.
        for (int edits = 0; edits < 1 + (int) (random() % 6); ++edits)
        {
            const int at = (int) (random() % (unsigned) text.length());
            const char* junk[] = { "nan", "inf", "\"", "<PARAM", "1e999", "-", ">", "" };
            text = text.substring (0, at) + junk[random() % 8] + text.substring (at + (int) (random() % 4));
        }
        file.replaceWithText (text);
        // The second argument alternates so both paths are fuzzed; the result is ignored because
        // damaged files may be refused.
        p.applyPresetXml (file, round % 2 == 0);

        // One processor is reused across rounds, so damage could build up, yet every normalised
        // value must stay finite.
        for (auto* parameter : p.getParameters())
            ASSERT_TRUE (std::isfinite (parameter->getValue())) << round;
    }
}
