// The built VST3 bundle, loaded by the project's own host in a separate process.

#include "tests/support/HostRunner.h"
#include "tests/support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>

using testsupport::runHost;

namespace
{
const nlohmann::json& infoOnce()
{
    // The host runs once, on the first call, and its parsed JSON is kept for the rest of the
    // process; a static local is initialised only once even under concurrent calls. Callers
    // therefore share one default-settings instance and must not need their own settings or a
    // fresh instance.
    static const nlohmann::json info = runHost ("info").json();
    return info;
}

// Searches by display name, not by id, and returns the first match, or null when no parameter has
// that name. The pointer points into info, so it is only valid while info lives.
const nlohmann::json* findParameter (const nlohmann::json& info, const std::string& name)
{
    for (const auto& p : info["parameters"])
        if (p["name"] == name)
            return &p;
    return nullptr;
}

/** The settings under which the double-precision entry passes a block through untouched. */
juce::StringArray neutralSettings()
{
    // Each flag is followed by its value, and the pairs are appended as they stand to render
    // arguments. They are used only by the neutral pass-through cases, which passThroughCases
    // makes only for double precision.
    return { "--set", "Clipper Mode=OFF", "--set", "EQ In=Off", "--set", "EQ In (R)=Off" };
}
} // namespace

TEST (PluginHost, FactoryAndClassInfo)
{
    const auto& info = infoOnce();
    // is_discarded is how the JSON parse marks output that did not parse. Empty or non-JSON host
    // output therefore stops the test here rather than failing every lookup below.
    ASSERT_FALSE (info.is_discarded()) << "host info did not print JSON";

    EXPECT_EQ (info["vst3"]["factory"]["vendor"], "Marquell");
    const auto& classes = info["vst3"]["classes"];
    ASSERT_FALSE (classes.empty());
    bool foundAudioClass = false;
    // Every class entry must carry the same name, vendor and version. Only the audio-module entry
    // is checked for sub-categories and SDK version, and at least one such entry must exist.
    for (const auto& c : classes)
    {
        EXPECT_EQ (c["name"], "KLV-2850 Vantrel");
        EXPECT_EQ (c["vendor"], "Marquell");
        EXPECT_EQ (c["version"], "1.0.2");
        if (c["category"] == "Audio Module Class")
        {
            foundAudioClass = true;
            EXPECT_EQ (c["subCategories"], "Fx|EQ");
            EXPECT_EQ (c["sdkVersion"], "VST 3.7.2");
        }
    }
    EXPECT_TRUE (foundAudioClass);

    // These describe a created instance rather than the factory. The double-precision flag checked
    // here is what the double cases of the pass-through grid rely on.
    const auto& instance = info["instance"];
    EXPECT_EQ (instance["name"], "KLV-2850 Vantrel");
    EXPECT_EQ (instance["inputs"][0]["channels"], 2);
    EXPECT_EQ (instance["outputs"][0]["channels"], 2);
    EXPECT_EQ (instance["tailSeconds"], 0.0);
    EXPECT_FALSE (instance["acceptsMidi"].get<bool>());
    EXPECT_EQ (instance["bypassParameter"], "Bypass");
    EXPECT_TRUE (instance["supportsDoublePrecision"].get<bool>());

    // The one program has a name: a nameless one fails VST3 validation.
    const auto& programLists = info["programLists"];
    ASSERT_EQ (programLists.size(), 1u);
    ASSERT_EQ (programLists[0]["programs"].size(), 1u);
    EXPECT_EQ (programLists[0]["programs"][0], "Default");

    // Only symmetric mono and stereo layouts are accepted; mixed and surround layouts must be
    // refused.
    const auto& layouts = info["layouts"];
    EXPECT_TRUE (layouts["stereo>stereo"].get<bool>());
    EXPECT_TRUE (layouts["mono>mono"].get<bool>());
    EXPECT_FALSE (layouts["mono>stereo"].get<bool>());
    EXPECT_FALSE (layouts["stereo>mono"].get<bool>());
    EXPECT_FALSE (layouts["5.1>5.1"].get<bool>());
}

TEST (PluginHost, ParametersCarryTheirIdsNamesAndDefaults)
{
    const auto& info = infoOnce();
    // The count is fixed at 57 here. The hostile-automation test uses the table's numParameters
    // instead, so a change to the parameter list needs this number updated by hand.
    ASSERT_EQ (info["parameters"].size(), 57u);

    struct Case
    {
        const char* textId;
        const char* name;
        const char* defaultText;
    };
    const Case cases[] = {
        { "bypass", "Bypass", "Off" },
        { "mode", "Mode", "Standard" },
        { "clipper", "Clipper Mode", "Practical" },
        { "lpfStep", "LPF Freq", "24000 Hz" },
        { "hpfStepB", "HPF Freq (R)", "0.00 Hz" },
        { "lmfQ", "LMF Q", "0.71" },
        { "hmfQB", "HMF Q (R)", "0.71" },
        { "driveMic", "Drive (Mic)", "OFF" },
        { "inputTrim", "Input Trim", "0.00 dB" },
        { "impMorph", "Impedance Morph", "0.00 %" },
    };

    for (const auto& c : cases)
    {
        const auto* p = findParameter (info, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        // The expected id is the text id's string hash masked to 31 bits, so it is never negative,
        // then written in decimal. A renamed text id therefore shows up as an id mismatch.
        const auto expectedId = juce::String (juce::String (c.textId).hashCode() & 0x7fffffff);
        EXPECT_EQ ((*p)["id"].get<std::string>(), expectedId.toStdString()) << c.name;
        EXPECT_EQ ((*p)["defaultText"], c.defaultText) << c.name;
        EXPECT_TRUE ((*p)["automatable"].get<bool>()) << c.name;
    }

    // VST3 has no meta-parameter flag; the in-process layout tests cover it.
}

TEST (PluginHost, SteppedFrequencyTextsRoundTrip)
{
    struct Case
    {
        const char* setting;
        const char* name;
        const char* text;
    };
    // A setting with ":=" gives the normalised 0..1 value, one with "=" goes through the
    // parameter's text parsing. 23000 is expected to snap to 22000, "off" and " OFF " with spaces
    // to 24000, 4321.4 to 4321, and the text "nan" to 0.00 Hz.
    const Case cases[] = {
        { "HPF Freq:=0.5", "HPF Freq", "72.5 Hz" },
        { "HPF Freq=72.5", "HPF Freq", "72.5 Hz" },
        { "LPF Freq=23000", "LPF Freq", "22000 Hz" },
        { "LPF Freq=off", "LPF Freq", "24000 Hz" },
        { "LPF Freq (R)= OFF ", "LPF Freq (R)", "24000 Hz" },
        { "LPF Freq=3000", "LPF Freq", "3000 Hz" },
        { "LF Freq:=0.5", "LF Freq", "200 Hz" },
        { "HMF Freq (R)=4321.4", "HMF Freq (R)", "4321 Hz" },
        { "HPF Freq=nan", "HPF Freq", "0.00 Hz" },
    };

    for (const auto& c : cases)
    {
        // Each case starts its own host process, so one case's setting never carries over into the
        // next; that is why the cached infoOnce is not used here.
        const auto info = runHost ("info", { "--set", c.setting }).json();
        const auto* p = findParameter (info, c.name);
        ASSERT_NE (p, nullptr) << c.setting;
        EXPECT_EQ ((*p)["valueText"], c.text) << c.setting;
    }
}

TEST (PluginHost, StateSavedAndRestoredIntoANewInstance)
{
    testsupport::ScratchFolder scratch;
    const auto stateFile = scratch.file ("state.bin").getFullPathName();

    // All three edits go into one saved state, which a second process then loads.
    const auto saved = runHost (
        "state-save", { stateFile, "--set", "LF Gain=6.5", "--set", "Mode=Hybrid", "--set", "HMF Q (R)=2.25" });
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    const auto restored = runHost ("state-load", { stateFile }).json();
    ASSERT_FALSE (restored.is_discarded());
    EXPECT_EQ ((*findParameter (restored, "LF Gain"))["valueText"], "6.50 dB");
    EXPECT_EQ ((*findParameter (restored, "Mode"))["valueText"], "Hybrid");
    EXPECT_EQ ((*findParameter (restored, "HMF Q (R)"))["valueText"], "2.25");
    // LF Gain (R) was never set, so it must still read its default; setting the left-channel LF
    // Gain must not touch its right-channel twin.
    EXPECT_EQ ((*findParameter (restored, "LF Gain (R)"))["valueText"], "0.00 dB");
}

//==============================================================================
struct PassThroughCase
{
    double rate;
    int block;
    bool useDouble;
    int channels;
    // True sends Bypass=On; false applies neutralSettings instead.
    bool bypass;
};

class PluginHostPassThrough : public ::testing::TestWithParam<PassThroughCase>
{
};

TEST_P (PluginHostPassThrough, BypassedOrNeutralAudioComesOutUnchangedInTime)
{
    const auto c = GetParam();
    testsupport::ScratchFolder scratch;
    const auto in = scratch.file ("in.wav");
    const auto out = scratch.file ("out.wav");

    // The input is a quarter second long. At 44100 Hz that is 11025 samples, so a 4096-sample
    // block gives two full blocks and one of 2833.
    const int length = (int) c.rate / 4;
    auto signal = testsupport::makeNoise (c.channels, length, 0.5f, 99);
    ASSERT_TRUE (testsupport::writeFloatWav (in, signal, c.rate));

    auto args = juce::StringArray { in.getFullPathName(),
                                    out.getFullPathName(),
                                    "--rate",
                                    juce::String (c.rate),
                                    "--block",
                                    juce::String (c.block),
                                    "--json" };
    if (c.bypass)
        args.addArray ({ "--set", "Bypass=On" });
    else
        args.addArray (neutralSettings());
    if (c.useDouble)
        args.add ("--double");

    const auto run = runHost ("render", args);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The latency comes from the host's JSON report and is 0 when the report omits it.
    const int latency = run.json().value ("latencySamples", 0);

    double rate = 0;
    const auto result = testsupport::readWav (out, &rate);
    ASSERT_EQ (result.getNumChannels(), c.channels);
    ASSERT_EQ (result.getNumSamples(), length);
    EXPECT_EQ (rate, c.rate);

    // Output is the input, delayed by whatever latency the plug-in reports.
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            // The check is exact float equality, not a tolerance: the first latency samples must
            // be exact zeros and the rest bit-identical copies. For example, with a latency of 3,
            // output sample 5 must equal input sample 2.
            const float expected = i >= latency ? signal.getSample (ch, i - latency) : 0.0f;
            ASSERT_EQ (result.getSample (ch, i), expected) << "channel " << ch << " sample " << i;
        }
}

// 3 rates, 4 block sizes, 2 precisions and 2 channel counts give 48 combinations. Each gets a
// bypassed case and the 24 double ones also get a neutral case, 72 cases in all.
static std::vector<PassThroughCase> passThroughCases()
{
    std::vector<PassThroughCase> cases;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 1, 17, 512, 4096 })
            for (bool useDouble : { false, true })
                for (int channels : { 1, 2 })
                {
                    cases.push_back ({ rate, block, useDouble, channels, true });
                    if (useDouble)
                        cases.push_back ({ rate, block, useDouble, channels, false });
                }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Grid, PluginHostPassThrough, ::testing::ValuesIn (passThroughCases()),
                          [] (const auto& testInfo)
                          {
                              const auto& c = testInfo.param;
                              // Names must be unique and made of letters, digits and underscores,
                              // for example "48000Hz_block17_double_2ch_neutral". The cast drops
                              // any fraction of the rate; every rate here is whole.
                              return std::to_string ((int) c.rate) + "Hz_block" + std::to_string (c.block) + "_"
                                     + (c.useDouble ? "double" : "float") + "_" + std::to_string (c.channels) + "ch"
                                     + (c.bypass ? "_bypassed" : "_neutral");
                          });

//==============================================================================
namespace
{
// Returns "<missing>" instead of null, so an absent parameter fails the equality check with a
// readable value rather than crashing.
std::string valueText (const nlohmann::json& info, const std::string& name)
{
    const auto* p = findParameter (info, name);
    return p != nullptr ? (*p)["valueText"].get<std::string>() : std::string ("<missing>");
}
} // namespace

TEST (PluginHostState, GoodChunksRestoreAndDamagedOnesAreIgnored)
{
    testsupport::ScratchFolder scratch;
    const auto fresh = scratch.file ("fresh.bin");
    const auto edited = scratch.file ("edited.bin");
    // Two chunks are saved: one from an untouched instance and one with LF Gain at 4 and Mode at
    // Hybrid.
    ASSERT_EQ (runHost ("state-save", { fresh.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (
        runHost ("state-save", { edited.getFullPathName(), "--set", "LF Gain=4", "--set", "Mode=Hybrid" }).exitCode, 0);

    juce::MemoryBlock valid;
    edited.loadFileAsData (valid);
    // The fixed seed gives the same 300 noise bytes on every run.
    juce::Random random (5);
    juce::MemoryBlock noise (300);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);
    juce::MemoryBlock foreign;
    // The result is a well-formed binary XML block, but its root tag is not the one a host state
    // uses.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Session"), foreign);

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
        const char* lfGain; ///< null: the host refuses the file, whose length field claims more than it holds
    };
    // A truncated chunk must make the host exit with 1. Random bytes and the foreign block must
    // load with exit 0 and leave LF Gain at its default.
    const Case cases[] = {
        { "edited", valid, "4.00 dB" },
        { "truncated", juce::MemoryBlock (valid.getData(), valid.getSize() / 3), nullptr },
        { "random", noise, "0.00 dB" },
        { "foreign", foreign, "0.00 dB" },
    };

    for (const auto& c : cases)
    {
        const auto file = scratch.file (juce::String (c.name) + ".bin");
        file.replaceWithData (c.chunk.getData(), c.chunk.getSize());
        const auto run = runHost ("state-load", { file.getFullPathName() });
        // Exit 0 is expected only when a gain is given; for a refused file nothing else is
        // checked.
        EXPECT_EQ (run.exitCode, c.lfGain != nullptr ? 0 : 1) << c.name;
        if (c.lfGain == nullptr)
            continue;

        const auto info = run.json();
        ASSERT_FALSE (info.is_discarded()) << c.name;
        EXPECT_EQ (valueText (info, "LF Gain"), c.lfGain) << c.name;
    }

    // A chunk from a fresh instance brings every default back.
    const auto restored = runHost ("info", { "--state-in", fresh.getFullPathName() }).json();
    // Every parameter of a new instance is compared by display text with the instance restored
    // from the untouched chunk.
    const auto defaults = runHost ("info").json();
    for (const auto& p : defaults["parameters"])
        EXPECT_EQ (valueText (restored, p["name"]), p["valueText"].get<std::string>()) << p["name"];
}

TEST (PluginHostState, AbSlotsTravelWithTheState)
{
    // One step per host session, so each change reaches the plug-in in its own block.
    testsupport::ScratchFolder scratch;
    const auto onA = scratch.file ("a.bin").getFullPathName();
    const auto switched = scratch.file ("switched.bin").getFullPathName();
    const auto editedB = scratch.file ("b.bin").getFullPathName();
    // Three separate sessions: A is saved with LF Gain at 3, the next session switches to slot B,
    // and the last edits B.
    ASSERT_EQ (runHost ("state-save", { onA, "--set", "LF Gain=3" }).exitCode, 0);
    ASSERT_EQ (runHost ("state-save", { switched, "--state-in", onA, "--set", "Preset A/B=On" }).exitCode, 0);
    ASSERT_EQ (
        runHost ("state-save", { editedB, "--state-in", switched, "--set", "LF Gain=-6", "--set", "Oversample=x2" })
            .exitCode,
        0);

    const auto onB = runHost ("state-load", { editedB }).json();
    EXPECT_EQ (valueText (onB, "Preset A/B"), "On");
    EXPECT_EQ (valueText (onB, "LF Gain"), "-6.00 dB");

    // Switching back to A brings LF Gain 3 back, while oversampling stays at B's x2, so that
    // setting is not stored per slot.
    const auto backOnA = runHost ("info", { "--state-in", editedB, "--set", "Preset A/B=Off" }).json();
    EXPECT_EQ (valueText (backOnA, "Preset A/B"), "Off");
    EXPECT_EQ (valueText (backOnA, "LF Gain"), "3.00 dB");
    EXPECT_EQ (valueText (backOnA, "Oversample"), "x2") << "oversampling is kept across a switch";
}

TEST (PluginHostState, TheUserDefaultIsWrittenOnFirstStartAndAppliedToNewInstances)
{
    // This is the real per-user data folder. The test deletes it at the start and at the end, so
    // any presets stored there are removed by a run.
    const auto presets = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Marquell/KLV-2850/Presets");
    const auto userDefault = presets.getChildFile ("User Default.mqpd");
    presets.deleteRecursively();

    // Creating an instance through info must write the user default into the emptied folder.
    ASSERT_FALSE (runHost ("info").json().is_discarded());
    ASSERT_TRUE (userDefault.existsAsFile());

    auto xml = juce::parseXML (userDefault);
    ASSERT_NE (xml, nullptr);
    // Only direct PARAM children of the root with id hfGain are edited. The next new instance must
    // start with the value written here.
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "hfGain")
            param->setAttribute ("value", -2.5);
    ASSERT_TRUE (xml->writeTo (userDefault));

    EXPECT_EQ (valueText (runHost ("info").json(), "HF Gain"), "-2.50 dB");
    presets.deleteRecursively();
}

//==============================================================================
TEST (PluginHostAudio, EveryModeProcessesRealAudioCleanly)
{
    struct Case
    {
        // Entries the initialiser leaves out are null pointers, and the loop that builds the
        // arguments skips them; the cases here fill three to five of the six.
        double rate;
        const char* settings[6];
        bool useDouble;
    };
    const Case cases[] = {
        { 44100.0, { "driveMic=50", "oversample=x2", "lfGain=4" }, false },
        { 48000.0, { "mode=Hybrid", "driveMic=60", "analogExpansion=50" }, false },
        { 96000.0, { "mode=Hybrid", "input=Line", "driveLine=40", "oversample=x4" }, true },
        { 88200.0, { "clipper=Accurate", "clipperDrive=12", "msStereoMode=Off", "eqVersion=Black" }, true },
        { 48000.0, { "mode=Hybrid", "micImpedance=On", "lecfFreq=5", "hpfStep=105", "lpfStep=8200" }, false },
    };

    testsupport::ScratchFolder scratch;
    const auto in = scratch.file ("in.wav");
    const auto out = scratch.file ("out.wav");

    for (const auto& c : cases)
    {
        // One second of 220 Hz sine at 0.3 goes to both channels, and the right channel also gets
        // low-level noise added.
        auto signal = testsupport::makeSine (2, (int) c.rate, 220.0, c.rate, 0.3f);
        signal.addFrom (1, 0, testsupport::makeNoise (1, (int) c.rate, 0.05f), 0, 0, (int) c.rate);
        ASSERT_TRUE (testsupport::writeFloatWav (in, signal, c.rate));

        juce::StringArray args {
            in.getFullPathName(), out.getFullPathName(), "--rate", juce::String (c.rate), "--block", "480", "--json"
        };
        for (auto* setting : c.settings)
            if (setting != nullptr)
                args.addArray ({ "--set", setting });
        if (c.useDouble)
            args.add ("--double");

        const auto run = runHost ("render", args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto result = testsupport::readWav (out);
        ASSERT_EQ (result.getNumSamples(), signal.getNumSamples());

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < result.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (result.getSample (ch, i))) << c.rate << " ch " << ch << " at " << i;

            // The processed second half carries the signal at a sensible level.
            const auto level = testsupport::rmsDb (result, ch, (int) c.rate / 2, (int) c.rate / 2);
            EXPECT_GT (level, -30.0) << c.rate << " ch " << ch;
            EXPECT_LT (level, 0.0) << c.rate << " ch " << ch;
        }
    }
}

namespace
{
/** A state file as state-save writes it, with "LF Gain" at 4 dB, and its outer XML (null when it has no
    component state). */
struct SavedStateFile
{
    juce::MemoryBlock file;
    std::unique_ptr<juce::XmlElement> xml;
};

SavedStateFile saveStateWithLfGain (const testsupport::ScratchFolder& scratch)
{
    SavedStateFile saved;
    const auto path = scratch.file ("saved.bin");
    // On a failed save or read, the struct comes back with a null xml, which the callers assert
    // against.
    if (runHost ("state-save", { path.getFullPathName(), "--set", "LF Gain=4" }).exitCode != 0
        || ! path.loadFileAsData (saved.file))
        return saved;

    saved.xml = juce::AudioProcessor::getXmlFromBinary (saved.file.getData(), (int) saved.file.getSize());
    // The XML is kept only when it has an IComponent child, so a non-null xml guarantees that
    // child for the lambdas that use it.
    if (saved.xml != nullptr && saved.xml->getChildByName ("IComponent") == nullptr)
        saved.xml.reset();
    return saved;
}
} // namespace

TEST (PluginHostState, StateFilesWithAbsurdLengthFieldsAreRefused)
{
    testsupport::ScratchFolder scratch;
    const auto saved = saveStateWithLfGain (scratch);
    ASSERT_NE (saved.xml, nullptr);
    const auto& valid = saved.file;
    const auto& xml = saved.xml;

    // Copies the saved file and writes the 32-bit value, in the machine's byte order, over bytes 4
    // to 7.
    auto withWrapperLength = [&] (juce::int32 length)
    {
        juce::MemoryBlock copy (valid);
        copy.copyFrom (&length, 4, 4);
        return copy;
    };
    // The IComponent text is a count, a '.', then the encoded data; only the count is replaced.
    // With count "-5", "123.abc" becomes "-5.abc".
    auto withComponentCount = [&] (const juce::String& count)
    {
        juce::XmlElement copy (*xml);
        auto* component = copy.getChildByName ("IComponent");
        const auto blocks = component->getAllSubText();
        component->deleteAllTextElements();
        component->addTextElement (count + blocks.fromFirstOccurrenceOf (".", true, false));
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (copy, block);
        return block;
    };
    // Writes 100000 opening tags after the header, with a length field that matches the text's
    // UTF-8 byte count.
    auto deeplyNested = [&]
    {
        const auto text = "<VST3PluginState>" + juce::String::repeatedString ("<x>", 100000) + "</VST3PluginState>";
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        return out.getMemoryBlock();
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        bool accepted;
    };
    // The "one too many" count is the real count plus 10. Every case except "as saved" must be
    // refused.
    const Case cases[] = {
        { "as saved", valid, true },
        { "wrapper length two billion", withWrapperLength (2000000000), false },
        { "wrapper length negative", withWrapperLength (-7), false },
        { "block count two billion", withComponentCount ("2000000000"), false },
        { "block count negative", withComponentCount ("-5"), false },
        { "block count one too many",
          withComponentCount (juce::String (xml->getChildByName ("IComponent")
                                                ->getAllSubText()
                                                .upToFirstOccurrenceOf (".", false, false)
                                                .getIntValue()
                                            + 10)),
          false },
        { "deeply nested", deeplyNested(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch.file ("case.bin");
        ASSERT_TRUE (file.replaceWithData (c.file.getData(), c.file.getSize()));

        const auto loaded = runHost ("state-load", { file.getFullPathName() });
        EXPECT_EQ (loaded.exitCode, c.accepted ? 0 : 1);
        if (c.accepted)
        {
            EXPECT_EQ (valueText (loaded.json(), "LF Gain"), "4.00 dB");
        }

        // The same file also goes through info's --state-in option, and both routes must agree on
        // the exit code.
        const auto viaOption = runHost ("info", { "--state-in", file.getFullPathName() });
        EXPECT_EQ (viaOption.exitCode, c.accepted ? 0 : 1);
    }
}

// The framework's VST3 wrapper takes the size of its private data from the end of the component state without
// checking it; a forged size hands the processor more bytes than there are, here with the chunk's own length
// field agreeing. Through the real wrapper the processor refuses such a state, reads nothing past it and keeps
// what it had.
TEST (PluginHostState, ForgedPrivateDataSizesChangeNothing)
{
    testsupport::ScratchFolder scratch;
    const auto saved = saveStateWithLfGain (scratch);
    ASSERT_NE (saved.xml, nullptr);
    const auto& xml = saved.xml;
    juce::MemoryBlock component;
    ASSERT_TRUE (component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText().trim()));
    // At least 31 bytes are needed for the 15-byte marker and the two 8-byte regions in front of
    // it, so that chunkBytes below stays positive.
    ASSERT_GT (component.getSize(), 31u);
    ASSERT_EQ (
        std::memcmp (static_cast<const char*> (component.getData()) + component.getSize() - 15, "JUCEPrivateData", 15),
        0);

    const auto withForgedSize = [&] (juce::uint64 extra)
    {
        // The wrapper subtracts the private-data size; one of 2^64 - extra adds extra bytes instead.
        juce::MemoryBlock forged (component);
        // The private-data size is the 8 bytes just before the marker.
        const auto sizeAt = forged.getSize() - 15 - 8;
        // 0 - extra wraps around to 2^64 - extra, so for extra 64 the stored size is 2^64 - 64.
        // swapIfBigEndian stores it in little-endian order.
        const auto privateDataSize = juce::ByteOrder::swapIfBigEndian ((juce::uint64) 0 - extra);
        forged.copyFrom (&privateDataSize, (int) sizeAt, 8);
        const auto chunkBytes = forged.getSize() - 15 - 8 - 8;
        // The chunk's own length field is raised so it agrees with the forged size. For example,
        // with 1000 chunk bytes and extra 64 it becomes 1055.
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (chunkBytes + extra - 9));
        forged.copyFrom (&length, 4, 4);

        juce::XmlElement copy (*xml);
        auto* block = copy.getChildByName ("IComponent");
        block->deleteAllTextElements();
        block->addTextElement (forged.toBase64Encoding());
        juce::MemoryBlock file;
        juce::AudioProcessor::copyXmlToBinary (copy, file);
        return file;
    };

    // Forged sizes run from 64 bytes past the data up to ten million.
    for (const juce::uint64 extra : { 64ull, 100000ull, 10000000ull })
    {
        SCOPED_TRACE (testing::Message() << extra << " bytes more");
        const auto file = scratch.file ("forged.bin");
        const auto forged = withForgedSize (extra);
        ASSERT_TRUE (file.replaceWithData (forged.getData(), forged.getSize()));

        const auto loaded = runHost ("state-load", { file.getFullPathName() });
        // The host accepts the file with exit 0, yet LF Gain stays at its default 0.00 dB rather
        // than the saved 4.00 dB, so the forged state is not applied.
        ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
        EXPECT_EQ (valueText (loaded.json(), "LF Gain"), "0.00 dB");
    }
}
