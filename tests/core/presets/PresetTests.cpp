/*
 * Exercises the preset layer of VantrelProcessor through real files in the user presets folder. It
 * covers writing and reading the User Default when an instance is built, and applying a preset
 * file while keeping the parameters a preset must not move. It also covers the factory reset,
 * save-name sanitising and the save dialog's prompts, A/B slot switching and copying, and folder
 * scanning. Robustness is tested against fuzzed, cut, smuggled and non-regular files. The Presets
 * fixture empties the folder around each test, and writePreset turns a processor's state into a
 * file shaped like a saved preset. Many tests read stateGeneration and chain.resetRequested before
 * and after a call to tell an applied change from a refused one.
 */
#include "core/VantrelProcessor.h"
#include "core/presets/PresetFiles.h"
#include "tests/support/ParameterSetters.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <utility>

#if ! JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using klv2850::VantrelProcessor;

namespace
{
using testsupport::setRaw;

/** Every test starts from a user folder without presets and leaves none behind. */
struct Presets : ::testing::Test
{
    // Deleting in SetUp as well as in TearDown keeps a folder left by an earlier run from feeding
    // a User Default into the first instance a test builds.
    void SetUp() override { klv2850::getPresetsFolder().deleteRecursively(); }
    void TearDown() override { klv2850::getPresetsFolder().deleteRecursively(); }

    // Copies the live parameter tree and adds impMorphVariable as a root property, since that
    // value lives outside the tree and would otherwise be missing from the written file.
    static juce::File writePreset (const juce::String& relativePath, VantrelProcessor& from)
    {
        auto state = from.parameters.copyState();
        state.setProperty ("impMorphVariable", from.impMorphVariable.load(), nullptr);
        const auto file = klv2850::getPresetsFolder().getChildFile (relativePath);
        // A relative path such as Sub/b.mqpd needs its parent folder created first, or writeTo
        // fails.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (state.createXml()->writeTo (file));
        return file;
    }
};
} // namespace

// With the folder empty, the first instance finds no User Default, so it writes one from its
// factory state and reports 1000 both as its current preset id and in slot A.
TEST_F (Presets, FirstStartWritesTheUserDefaultAndLaterInstancesApplyIt)
{
    {
        VantrelProcessor first;
        EXPECT_EQ (first.currentPresetId, 1000);
        EXPECT_EQ (first.abSlots[0].presetId, 1000);
    }

    // The checks pin the file's format: an XML declaration, a Parameters root, and the
    // non-parameter settings stored as root attributes with their factory values.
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
        // Each PARAM child carries id and value attributes, and the edits go straight into those
        // attributes before the file is written back.
        const auto id = param->getStringAttribute ("id");
        if (id == "lfGain")
            param->setAttribute ("value", 5.0);
        if (id == "oversample" || id == "presetAB" || id == "bypass")
            param->setAttribute ("value", 1.0);
    }
    // uiLanguageJa and impMorphVariable are root attributes rather than PARAM children, so they
    // are set on the root element.
    xml->setAttribute ("uiLanguageJa", 1);
    xml->setAttribute ("impMorphVariable", 1);
    ASSERT_TRUE (xml->writeTo (file));

    // Building the second instance reads the edited file. rawValue gives the value in the
    // parameter's own range, so lfGain is compared with a small tolerance.
    VantrelProcessor second;
    EXPECT_NEAR (second.rawValue ("lfGain"), 5.0f, 1e-4);
    EXPECT_EQ (second.rawValue ("oversample"), 1.0f);
    EXPECT_EQ (second.rawValue ("presetAB"), 0.0f);
    EXPECT_EQ (second.rawValue ("bypass"), 0.0f);
    EXPECT_TRUE (second.impMorphVariable.load());
    // presetAB reading 0 and activeAbSlot false both mean slot A stays active, whatever the file
    // said.
    EXPECT_FALSE (second.activeAbSlot);
}

// Applying a preset changes the sound parameters but leaves oversample and bypass as the receiving
// instance had them, and leaves presetAB at its own value; it counts as one state change and asks
// the chain to reset.
TEST_F (Presets, LoadingAPresetKeepsTheSoundIndependentParameters)
{
    VantrelProcessor author;
    setRaw (author, "lfGain", -3.0f);
    setRaw (author, "oversample", 0.0f);
    setRaw (author, "presetAB", 1.0f); // saved while slot B was active
    setRaw (author, "hmfGain", 2.0f);
    const auto file = writePreset ("Drums.mqpd", author);

    VantrelProcessor p;
    setRaw (p, "oversample", 2.0f);
    setRaw (p, "bypass", 1.0f);
    // Recording the generation and clearing resetRequested first lets the checks below prove that
    // exactly one apply happened and that it requested a reset.
    const int generation = p.stateGeneration.load();
    p.chain.resetRequested = false;
    ASSERT_TRUE (p.applyPresetXml (file, false));

    EXPECT_NEAR (p.rawValue ("lfGain"), -3.0f, 1e-4);
    EXPECT_NEAR (p.rawValue ("hmfGain"), 2.0f, 1e-4);
    EXPECT_EQ (p.rawValue ("oversample"), 2.0f);
    EXPECT_EQ (p.rawValue ("bypass"), 1.0f);
    EXPECT_EQ (p.rawValue ("presetAB"), 0.0f);
    EXPECT_FALSE (p.activeAbSlot) << "loading must not switch slots";
    EXPECT_EQ (p.stateGeneration.load(), generation + 1);
    EXPECT_TRUE (p.chain.resetRequested.load());

    // A preset naming a kept parameter twice never moves it, not even for a moment the host would record.
    auto twice = juce::parseXML (file);
    ASSERT_NE (twice, nullptr);
    // The duplicate is appended after the original element, so it is the last bypass entry in the
    // file.
    auto* bypassAgain = twice->createNewChildElement ("PARAM");
    bypassAgain->setAttribute ("id", "bypass");
    bypassAgain->setAttribute ("value", 0.0);
    ASSERT_TRUE (twice->writeTo (file));
    // Counts every value-change notification from the bypass parameter, so even a move that is
    // undone within the same apply shows up as a nonzero count.
    struct ChangeCounter final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
        int changes = 0;
    } bypassChanges;
    auto* bypass = p.parameters.getParameter ("bypass");
    bypass->addListener (&bypassChanges);
    ASSERT_TRUE (p.applyPresetXml (file, false));
    // The listener is removed right after the apply so no later change is counted, and before
    // bypassChanges leaves scope at the end of the test.
    bypass->removeListener (&bypassChanges);
    EXPECT_EQ (p.rawValue ("bypass"), 1.0f);
    EXPECT_EQ (bypassChanges.changes, 0);

    // Not a preset: nothing happens.
    const auto junk = klv2850::getPresetsFolder().getChildFile ("junk.mqpd");
    // A well-formed XML document with another root tag is refused, and so is a path with no file
    // behind it.
    junk.replaceWithText ("<Other/>");
    EXPECT_FALSE (p.applyPresetXml (junk, false));
    EXPECT_FALSE (p.applyPresetXml (klv2850::getPresetsFolder().getChildFile ("missing.mqpd"), false));
}

// The factory reset is applyParameterPreset with an empty map: every sound parameter returns to
// its default, while the six kept parameters, the mute flags and the UI settings stay as set.
TEST_F (Presets, FactoryDefaultResetsTheSoundOnly)
{
    VantrelProcessor p;
    const std::pair<const char*, float> kept[] = {
        { "mode", 1.0f },         { "oversample", 2.0f }, { "input", 1.0f },
        { "micImpedance", 1.0f }, { "impMorph", 40.0f },  { "bypass", 1.0f }
    };
    for (const auto& [id, value] : kept)
        setRaw (p, id, value);
    setRaw (p, "lfGain", 8.0f);
    setRaw (p, "eqOn", 0.0f);
    // The mute flag and UI setting live outside the parameter tree; they are set here to prove the
    // reset does not reach them.
    p.muteFlags.driveMuted = true;
    p.uiSettings.uiDbScale = 3;

    p.applyParameterPreset ({});
    for (const auto& [id, value] : kept)
        EXPECT_EQ (p.rawValue (id), value) << id;
    EXPECT_EQ (p.rawValue ("lfGain"), 0.0f);
    EXPECT_EQ (p.rawValue ("eqOn"), 1.0f);
    EXPECT_TRUE (p.muteFlags.driveMuted.load());
    EXPECT_EQ (p.uiSettings.uiDbScale.load(), 3);

    // A partial map also resets everything it does not name. As the checks show, hfGain 30 is
    // clamped to 22, lmfQ 1.5 is taken as given and the unknown id is ignored.
    p.applyParameterPreset ({ { "hfGain", 30.0f }, { "lmfQ", 1.5f }, { "noSuchId", 1.0f } });
    EXPECT_EQ (p.rawValue ("hfGain"), 22.0f);
    EXPECT_NEAR (p.rawValue ("lmfQ"), 1.5f, 1e-4);
}

// As the cases show, trailing dots and spaces are stripped and a .mqpd extension of any case
// becomes lowercase. Any other extension gets .mqpd added after it, and a name with nothing left
// gives a default File; for example, "Bass. " loses its space and dot and becomes Bass.mqpd.
TEST_F (Presets, ChosenSaveNamesAreSanitised)
{
    const auto folder = klv2850::getPresetsFolder();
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
        // An empty expected name stands for the default juce::File, so that result is mapped to an
        // empty string before comparing.
        EXPECT_EQ (target == juce::File() ? juce::String() : target.getFileName(), expected) << chosen;
    }
}

namespace
{
/** Stands in for the user at the save dialog's alerts. */
struct ScriptedUser
{
    bool replace = false;
    juce::StringArray warnings, questions;

    klv2850::PresetSavePrompts prompts()
    {
        klv2850::PresetSavePrompts result;
        result.showWarning = [this] (const juce::String& text) { warnings.add (text); };
        // The answer is given synchronously inside askToReplace, so whatever the save does after
        // the answer has already run when the prompt returns.
        result.askToReplace = [this] (const klv2850::PresetReplaceQuestion& question, std::function<void (bool)> answer)
        {
            questions.add (question.text + " [" + question.replaceButton + "|" + question.cancelButton + "]");
            answer (replace);
        };
        return result;
    }
};

// Returns a folder a save cannot write into; when a probe file can still be created despite the
// read-only flag, /proc is returned instead of the folder.
juce::File readOnlyFolder()
{
    auto folder = klv2850::getPresetsFolder().getChildFile ("Locked");
    folder.createDirectory();
    folder.setReadOnly (true);
    if (folder.getChildFile ("probe").create().wasOk())
        return juce::File ("/proc"); // permissions do not hold back the superuser; nobody writes here
    return folder;
}
} // namespace

// Each case resets Vocal.mqpd to a one-parameter document and saves the full state to the chosen
// file. It then checks how many questions and warnings were shown, whether the sanitised target
// changed, and that presetListDirty was raised exactly when it did.
TEST_F (Presets, SavingAsksBeforeReplacingAndWritesNothingOnNo)
{
    const auto folder = klv2850::getPresetsFolder();
    folder.createDirectory();
    const auto existing = folder.getChildFile ("Vocal.mqpd");

    struct Case
    {
        const char* name;
        juce::File chosen;
        bool japanese;
        bool replace;
        bool asked;
        bool written;
        int warnings;
    };
    // The columns follow Case: label, chosen file, Japanese flag, scripted answer, question
    // expected, file changed, and warning count. The empty-name case scripts yes, so a warning
    // rather than a declined question is what keeps it from writing.
    const Case cases[] = {
        { "same name, no", existing, false, false, true, false, 0 },
        { "same name, yes", existing, false, true, true, true, 0 },
        { "sanitised into the same name", folder.getChildFile ("Vocal . ."), false, false, true, false, 0 },
        { "Japanese question", folder.getChildFile ("Vocal.MQPD"), true, false, true, false, 0 },
        { "new name", folder.getChildFile ("Bass"), false, false, false, true, 0 },
        { "read-only folder", readOnlyFolder().getChildFile ("Drums"), false, false, false, false, 1 },
        { "empty name", folder.getChildFile (" . ."), false, true, false, false, 1 },
    };

    VantrelProcessor p;
    // One XML snapshot of the fresh state is shared by every case; only the target file and the
    // scripted user change between cases.
    std::shared_ptr<const juce::XmlElement> xml = p.parameters.copyState().createXml();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Restored before every case so a yes in an earlier case does not hide or fake a change in
        // the next one.
        existing.replaceWithText ("<Parameters><PARAM id=\"lfGain\" value=\"1\"/></Parameters>");
        // target is the chosen file after sanitising; for the empty name it is a default File, and
        // before then holds no content.
        const auto target = klv2850::presetFileForChosenFile (c.chosen);
        const auto before = target.loadFileAsString();
        p.presetListDirty = false;
        ScriptedUser user;
        user.replace = c.replace;

        p.savePresetToChosenFile (xml, c.chosen, c.japanese, user.prompts());

        ASSERT_EQ (user.questions.size(), c.asked ? 1 : 0);
        EXPECT_EQ (user.warnings.size(), c.warnings);
        // For the empty name, the target is a default File, so written is false whatever happens
        // on disk.
        EXPECT_EQ (target != juce::File() && target.loadFileAsString() != before, c.written);
        EXPECT_EQ (p.presetListDirty, c.written);

        if (c.asked)
        {
            const auto& question = user.questions[0];
            EXPECT_TRUE (question.contains ("Vocal")) << question;
            // The question's language follows the japanese flag: the Japanese text carries the
            // Japanese word and not Replace, and the English text carries Replace.
            EXPECT_EQ (question.contains (juce::String::fromUTF8 ("置き換え")), c.japanese) << question;
            EXPECT_EQ (question.contains ("Replace"), ! c.japanese) << question;
        }
    }

    // Clearing the read-only flag lets TearDown delete the Locked folder.
    folder.getChildFile ("Locked").setReadOnly (false);
}

// The replace question stays open until the processor is destroyed, so the answer callback must
// not depend on the instance that asked it.
TEST_F (Presets, AnAnswerAfterTheInstanceIsGoneStillSavesAndTouchesNothing)
{
    const auto folder = klv2850::getPresetsFolder();
    folder.createDirectory();
    const auto existing = folder.getChildFile ("Keys.mqpd");
    existing.replaceWithText ("old");

    std::function<void (bool)> pendingAnswer;
    klv2850::PresetSavePrompts prompts;
    prompts.showWarning = [] (const juce::String&) {};
    prompts.askToReplace = [&] (const klv2850::PresetReplaceQuestion&, std::function<void (bool)> answer)
    { pendingAnswer = std::move (answer); };

    {
        VantrelProcessor p;
        p.savePresetToChosenFile (p.parameters.copyState().createXml(), existing, false, prompts);
        EXPECT_EQ (existing.loadFileAsString(), "old") << "nothing is written while the question is open";
    }

    ASSERT_TRUE (pendingAnswer != nullptr);
    // Answering yes after the instance is gone writes the snapshot taken at the time of the call.
    pendingAnswer (true);
    EXPECT_TRUE (existing.loadFileAsString().contains ("<Parameters"));
}

// Covers the first visit of slot B, a switch back driven by the presetAB parameter, and copying A
// into B while A is active.
TEST_F (Presets, AbSlotsSwitchAndCopy)
{
    VantrelProcessor p;
    setRaw (p, "lfGain", 3.0f);
    p.currentPresetId = 1002;
    p.chain.resetRequested = false;

    p.switchAbSlot (true); // first visit of B: the sound stays
    EXPECT_TRUE (p.activeAbSlot);
    EXPECT_EQ (p.rawValue ("presetAB"), 1.0f);
    // On a first visit, B takes the live sound as it is, so the preset id becomes 1 and no reset
    // is requested.
    EXPECT_EQ (p.currentPresetId, 1);
    EXPECT_FALSE (p.chain.resetRequested.load());
    EXPECT_NEAR (p.rawValue ("lfGain"), 3.0f, 1e-4);

    setRaw (p, "lfGain", -9.0f);
    setRaw (p, "oversample", 1.0f); // kept across switches
    setRaw (p, "presetAB", 0.0f);   // as host automation of the switch would
    // Setting presetAB alone leaves the switch pending; runDeferredWork carries it out. A's lfGain
    // 3 and preset id 1002 come back, oversample 1 stays, and a reset is requested.
    testsupport::runDeferredWork (p);
    EXPECT_FALSE (p.activeAbSlot);
    EXPECT_NEAR (p.rawValue ("lfGain"), 3.0f, 1e-4);
    EXPECT_EQ (p.rawValue ("oversample"), 1.0f);
    EXPECT_EQ (p.currentPresetId, 1002);
    EXPECT_TRUE (p.chain.resetRequested.load());

    p.abSlots[0].presetName = "Kick";
    p.copyAbSlotAToB(); // A active: B becomes A, nothing audible changes
    EXPECT_NEAR (p.rawValue ("lfGain"), 3.0f, 1e-4);
    EXPECT_EQ (p.abSlots[1].presetName, "Kick");
    // Switching to B after the copy shows that B now holds A's lfGain and A's preset id.
    p.switchAbSlot (true);
    EXPECT_NEAR (p.rawValue ("lfGain"), 3.0f, 1e-4);
    EXPECT_EQ (p.currentPresetId, 1002);
}

// A host may send the switch back while the switch it asked for first is still being carried out: its newer value
// stands, and the deferred work then follows it, instead of the switch writing back the value it set out from.
TEST_F (Presets, AHostsSwitchBackSentDuringTheSwitchStands)
{
    VantrelProcessor p;
    setRaw (p, "presetAB", 1.0f); // the switch waits for the deferred work, or for a save

    // The switch stores slot A's values, which first brings the parameter tree up to date: the host's switch back
    // arrives right then.
    struct SwitchBackMidway : juce::ValueTree::Listener
    {
        // The processor whose tree is watched and whose presetAB is written during the switch.
        VantrelProcessor& processor;
        bool sent = false;
        explicit SwitchBackMidway (VantrelProcessor& owner)
            : processor (owner)
        {
        }
        // Runs on every property change in the tree. std::exchange sends the switch back only
        // once, and only while abSwitchInProgress is set, that is while the switch is storing slot
        // A.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (processor.abSwitchInProgress && ! std::exchange (sent, true))
                setRaw (processor, "presetAB", 0.0f);
        }
    } host (p);
    p.parameters.state.addListener (&host);

    juce::MemoryBlock saved;
    p.getStateInformation (saved); // carries out the switch to B
    p.parameters.state.removeListener (&host);
    ASSERT_TRUE (host.sent);
    // The host's 0 survives the switch instead of being overwritten by the 1 the switch started
    // from.
    EXPECT_EQ (p.rawValue ("presetAB"), 0.0f);

    // The deferred work then follows the current 0, so slot A stays active.
    testsupport::runDeferredWork (p);
    EXPECT_EQ (p.rawValue ("presetAB"), 0.0f);
    EXPECT_FALSE (p.activeAbSlot);
}

// Builds a preset at the top level, one in Sub, and a text file in Empty. It then adds a link back
// into the folder, a link out of it, and a preset-named link to an outside file; the scan must
// list only Sub with b.mqpd, and a.mqpd at the top.
TEST_F (Presets, FolderScanListsSubfoldersFirstAndFollowsNoLinkOutOrBack)
{
    // Constructing the processor also writes the User Default into the folder, which the listing
    // must leave out.
    VantrelProcessor p;
    writePreset ("a.mqpd", p);
    writePreset ("Sub/b.mqpd", p);
    // Empty holds no preset, so it must not appear among the subfolders.
    writePreset ("Empty/readme.txt", p);

    const auto folder = klv2850::getPresetsFolder();
    const auto outside = folder.getParentDirectory().getChildFile ("Elsewhere");
    outside.getChildFile ("secret.mqpd").create();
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

    // outside lies beside the presets folder, so TearDown does not delete it and the test removes
    // it itself.
    outside.deleteRecursively();
}

// Each of 200 rounds splices one to six junk tokens into a valid preset's text at random points,
// applies the result, and alternates the second argument. Every normalised parameter value must
// then be finite, whether the apply succeeded or not.
TEST_F (Presets, SeededFuzzOfPresetFilesNeverLeavesANonFiniteParameter)
{
    VantrelProcessor author;
    const auto valid = writePreset ("valid.mqpd", author).loadFileAsString();
    const auto file = klv2850::getPresetsFolder().getChildFile ("fuzz.mqpd");
    // A fixed seed makes every round reproducible, so the failing round number printed by the
    // assertion is enough to replay it.
    std::mt19937 random (777);
    VantrelProcessor p;

    for (int round = 0; round < 200; ++round)
    {
        auto text = valid;
        for (int edits = 0; edits < 1 + (int) (random() % 6); ++edits)
        {
            const int at = (int) (random() % (unsigned) text.length());
            const char* junk[] = { "nan", "inf", "\"", "<PARAM", "1e999", "-", ">", "" };
            // random() % 4 drops zero to three characters after the insertion point, and the empty
            // token turns an edit into a plain deletion.
            text = text.substring (0, at) + junk[random() % 8] + text.substring (at + (int) (random() % 4));
        }
        file.replaceWithText (text);
        p.applyPresetXml (file, round % 2 == 0);

        for (auto* parameter : p.getParameters())
            ASSERT_TRUE (std::isfinite (parameter->getValue())) << round;
    }
}

// Writes every prefix of a full preset, from empty to whole, and applies each to an instance that
// starts at lfGain 7 and oversample 2.
TEST_F (Presets, EveryCutPointOfAPresetFileAppliesItAllOrChangesNothing)
{
    VantrelProcessor author;
    setRaw (author, "lfGain", -3.0f);
    setRaw (author, "hmfQ", 2.5f);
    setRaw (author, "eqVersion", 2.0f);
    const auto text = writePreset ("Whole.mqpd", author).loadFileAsString();
    const auto file = klv2850::getPresetsFolder().getChildFile ("Cut.mqpd");

    std::unique_ptr<VantrelProcessor> p;
    auto startOver = [&p]
    {
        // A new instance each time gives every prefix the same starting values, including those
        // set below.
        p = std::make_unique<VantrelProcessor>();
        setRaw (*p, "lfGain", 7.0f);
        setRaw (*p, "oversample", 2.0f);
    };
    auto values = [&p]
    {
        std::vector<float> v;
        for (auto* parameter : p->getParameters())
            v.push_back (parameter->getValue());
        return v;
    };
    startOver();
    int applied = 0;

    for (int length = 0; length <= text.length(); ++length)
    {
        ASSERT_TRUE (file.replaceWithText (text.substring (0, length)));
        const auto before = values();
        const auto generation = p->stateGeneration.load();

        // A refused prefix must leave every parameter and the generation untouched, so no part of
        // a partial document is ever applied.
        if (! p->applyPresetXml (file, false))
        {
            ASSERT_EQ (values(), before) << "cut at " << length;
            ASSERT_EQ (p->stateGeneration.load(), generation);
            continue;
        }

        ++applied;
        ASSERT_NEAR (p->rawValue ("lfGain"), -3.0f, 1e-4) << "cut at " << length;
        ASSERT_NEAR (p->rawValue ("hmfQ"), 2.5f, 1e-4);
        ASSERT_EQ (p->rawValue ("eqVersion"), 2.0f);
        ASSERT_EQ (p->rawValue ("oversample"), 2.0f) << "kept";
        // After a successful apply, the instance is rebuilt so the next prefix is again compared
        // against lfGain 7.
        startOver(); // the next cut starts from the same place again
    }

    EXPECT_GE (applied, 1);
    EXPECT_LE (applied, 3) << "only the whole document, with or without its closing line break";
}

// Appends abSlotA and abSlotB holders, each carrying lfGain -20, to a preset with lfGain 2.
// Applying it must leave only PARAM children in the live tree, and slot A must later come back at
// 2, not -20.
TEST_F (Presets, SlotElementsInsideAPresetNeverReachTheLiveState)
{
    VantrelProcessor author;
    setRaw (author, "lfGain", 2.0f);
    auto state = author.parameters.copyState();
    for (const char* holderName : { "abSlotA", "abSlotB" })
    {
        juce::ValueTree holder (holderName), inner ("Parameters"), param ("PARAM");
        param.setProperty ("id", "lfGain", nullptr);
        param.setProperty ("value", -20.0, nullptr);
        inner.appendChild (param, nullptr);
        holder.appendChild (inner, nullptr);
        state.appendChild (holder, nullptr);
    }
    const auto file = klv2850::getPresetsFolder().getChildFile ("Carrier.mqpd");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (state.createXml()->writeTo (file));

    VantrelProcessor p;
    ASSERT_TRUE (p.applyPresetXml (file, false));
    for (const auto& child : p.parameters.state)
        ASSERT_TRUE (child.hasType ("PARAM")) << child.getType().toString();

    // Switching to B stores the live state, lfGain 2, as slot A; B is then edited to 9 before the
    // chunk is saved.
    p.switchAbSlot (true);
    setRaw (p, "lfGain", 9.0f);
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    VantrelProcessor reopened;
    reopened.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_NEAR (reopened.rawValue ("lfGain"), 9.0f, 1e-4);
    reopened.switchAbSlot (false);
    EXPECT_NEAR (reopened.rawValue ("lfGain"), 2.0f, 1e-4);
}

// With B active, copying A into B loads A's sound into the live state as a single state change.
// The generation rises by one, listeners never see presetAB change, and A's preset id and name
// come along.
TEST_F (Presets, CopyingIntoTheActiveSlotIsOneChangeWithoutSlotEdits)
{
    struct SlotEdits final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            if (index == 3) // "presetAB"
                ++count;
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int count = 0;
    };

    VantrelProcessor p;
    setRaw (p, "lfGain", 5.0f);
    p.switchAbSlot (true);
    setRaw (p, "lfGain", -5.0f);
    p.abSlots[0].presetName = "Snare";
    // Slot A's name and id are set by hand so the check below shows they travel with the copy.
    p.abSlots[0].presetId = 1003;

    SlotEdits edits;
    // The listener is attached only around the copy, so only changes made by it are counted.
    p.addListener (&edits);
    const int generation = p.stateGeneration.load();
    p.chain.resetRequested = false;

    p.copyAbSlotAToB(); // B is active: A's sound replaces it

    p.removeListener (&edits);
    EXPECT_EQ (p.stateGeneration.load(), generation + 1);
    EXPECT_EQ (edits.count, 0);
    EXPECT_TRUE (p.activeAbSlot);
    EXPECT_EQ (p.rawValue ("presetAB"), 1.0f);
    EXPECT_NEAR (p.rawValue ("lfGain"), 5.0f, 1e-4);
    EXPECT_EQ (p.currentPresetId, 1003);
    EXPECT_EQ (p.abSlots[1].presetName, "Snare");
    EXPECT_TRUE (p.chain.resetRequested.load());
}

#if ! JUCE_WINDOWS
// The User Default is read by every new instance. Whatever sits at its path that is not a small regular file
// is a bad preset: the instance starts at once with the factory values and leaves the path as it found it.
TEST_F (Presets, AUserDefaultThatIsNoSmallRegularFileNeverHoldsUpAnInstance)
{
    // The same path is used to build each bad object and to lstat it afterwards.
    const auto file = klv2850::getUserDefaultPresetFile();
    const auto path = file.getFullPathName().toStdString();

    // Writes whole PARAM elements until at least 30 MiB are out, so the text stays a valid
    // document and only its size makes it a bad User Default; the stream is flushed and closed
    // when out leaves the lambda.
    const auto writeLargePreset = [&]
    {
        // A preset that parses, 30 MB long.
        juce::FileOutputStream out (file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters>";
        const juce::String param ("<PARAM id=\"lfGain\" value=\"3.0\"/>");
        for (int written = 0; written < 30 * 1024 * 1024; written += param.length())
            out << param;
        out << "</Parameters>";
    };

    struct Case
    {
        const char* name;
        std::function<void()> make;
        mode_t type; ///< what lstat finds at the path afterwards
    };
    // Each case leaves something at the path that is not a small regular file. The expected type
    // is what lstat sees, so a link is checked as a link and is not followed.
    const Case cases[] = {
        { "FIFO", [&] { ASSERT_EQ (mkfifo (path.c_str(), 0600), 0); }, S_IFIFO },
        { "link to /dev/zero", [&] { ASSERT_EQ (symlink ("/dev/zero", path.c_str()), 0); }, S_IFLNK },
        { "link to nowhere", [&] { ASSERT_EQ (symlink ("/nonexistent/User Default.mqpd", path.c_str()), 0); },
          S_IFLNK },
        { "folder", [&] { ASSERT_TRUE (file.createDirectory()); }, S_IFDIR },
        { "30 MB file", writeLargePreset, S_IFREG },
    };

    // What an instance takes with a good User Default, as the yardstick on a loaded machine or under a sanitizer.
    klv2850::getPresetsFolder().deleteRecursively();
    std::make_unique<VantrelProcessor>().reset(); // writes the User Default
    const auto goodStart = juce::Time::getMillisecondCounterHiRes();
    std::make_unique<VantrelProcessor>().reset(); // reads it
    // The budget is three times a good start, with a floor of one second. A good start of 500 ms
    // allows 1500 ms; one of 100 ms still allows 1000 ms.
    const auto allowed = std::max (1000.0, 3.0 * (juce::Time::getMillisecondCounterHiRes() - goodStart));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an existing, empty presets folder, so make can create its object
        // at the path.
        klv2850::getPresetsFolder().deleteRecursively();
        ASSERT_TRUE (klv2850::getPresetsFolder().createDirectory());
        c.make();

        // Should an instance wait on the FIFO after all, a writer that comes and goes ends the wait.
        std::atomic<bool> constructed { false };
        // Polls every 50 ms for up to 200 times, ten seconds in all. If construction has not
        // finished and the path is a FIFO, it opens the FIFO for writing without blocking and
        // closes it again, so a reader blocked on it sees end of file.
        std::thread rescue (
            [&]
            {
                for (int i = 0; i < 200 && ! constructed; ++i)
                    std::this_thread::sleep_for (std::chrono::milliseconds (50));
                if (! constructed && c.type == S_IFIFO)
                    if (const int writer = ::open (path.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
                        ::close (writer);
            });

        const auto start = juce::Time::getMillisecondCounterHiRes();
        {
            VantrelProcessor p;
            // Stops the rescue thread's polling as soon as construction returns.
            constructed = true;
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, allowed);

            // Every parameter at its default shows that nothing at the path was applied.
            for (auto* parameter : p.getParameters())
                EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (100);
            EXPECT_EQ (p.currentPresetId, 1000);
        }
        // Joined before the next case so the rescue thread never touches the next case's path.
        rescue.join();

        struct stat info
        {
        };
        // lstat does not follow links, so a symlink case is seen as the link itself.
        ASSERT_EQ (lstat (path.c_str(), &info), 0);
        EXPECT_EQ (info.st_mode & S_IFMT, c.type) << "nothing is written over it";
    }
    klv2850::getPresetsFolder().deleteRecursively();
}
#endif
