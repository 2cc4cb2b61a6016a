/*
 * Tests the processor's host state chunk: round trips through getStateInformation and
 * setStateInformation, what a restore refuses or clamps, and its behaviour on damaged, cut,
 * forged, deeply nested and oversized input. Helpers wrap the framework's binary XML calls and
 * build chunks by hand in the same layout. observe snapshots everything a restore can change, and
 * a guard-page buffer catches any read past the end of the data. Refusal tests compare an Observed
 * snapshot and stateGeneration before and after, since an accepted restore raises the generation
 * by exactly one and a refused one changes nothing.
 */
#include "core/VantrelProcessor.h"
#include "core/parameters/MuteFlagBits.h"
#include "core/parameters/ParameterTable.h"
#include "core/presets/PresetFiles.h"
#include "tests/support/ParameterSetters.h"
#include "tests/support/ProcessorState.h"
#include "tests/support/SmallStackThread.h"

#include <gtest/gtest.h>

#include <cstring>

#include <random>
#include <thread>

#if JUCE_LINUX || JUCE_MAC
#include <sys/mman.h>
#include <unistd.h>
#endif

using klv2850::VantrelProcessor;

namespace
{
using testsupport::parameterValuesOf;
using testsupport::savedState;
using testsupport::setRaw;

void restore (VantrelProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// Returns null when the block is not in the framework's binary XML layout, which is why callers
// check the result before using it.
std::unique_ptr<juce::XmlElement> chunkXml (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock toChunk (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** The parameter values a slot snapshot holds, by ID. */
std::map<juce::String, juce::String> slotValues (const juce::ValueTree& snapshot)
{
    // Maps each child's id to its value as text. A later child with the same id overwrites an
    // earlier one, and an invalid snapshot gives an empty map.
    std::map<juce::String, juce::String> values;
    for (const auto& child : snapshot)
        values[child.getProperty ("id").toString()] = child.getProperty ("value").toString();
    return values;
}

/** What a restore may change: parameters, slots, the active slot and the generation. */
struct Observed
{
    std::vector<float> values;
    std::map<juce::String, juce::String> slotA, slotB;
    bool activeB;
    int generation;

    // Compares everything except generation; tests check the generation on its own, so a refused
    // restore and an accepted one that reproduces the same values can be told apart.
    bool sameStateAs (const Observed& other) const
    {
        return values == other.values && slotA == other.slotA && slotB == other.slotB && activeB == other.activeB;
    }
};

Observed observe (VantrelProcessor& p)
{
    // abSlots[0] is read as slot A and abSlots[1] as slot B.
    return { parameterValuesOf (p), slotValues (p.abSlots[0].snapshot), slotValues (p.abSlots[1].snapshot),
             p.activeAbSlot.load(), p.stateGeneration.load() };
}

/** A chunk as the framework wraps it, built without the framework's recursive writer. */
juce::MemoryBlock chunkFromText (const juce::String& text)
{
    // Lays out a header value, the UTF-8 byte length, the text and a closing zero byte. This lets
    // tests hand the restore text that an XmlElement cannot hold, such as an attribute named twice
    // or extreme nesting.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** Bytes placed at the very end of readable memory: the page after them cannot be read, so reading one
    byte past them fails at once, in any build. */
class BytesBeforeAGuardPage
{
public:
    explicit BytesBeforeAGuardPage (const juce::MemoryBlock& bytes)
    {
#if JUCE_LINUX || JUCE_MAC
        // Rounds the data up to whole pages and adds one. For 5000 bytes on 4096-byte pages that
        // is (5000 + 4095) / 4096 = 2 pages plus 1, or 3 pages in all.
        const auto page = (size_t) sysconf (_SC_PAGESIZE);
        const auto pages = (bytes.getSize() + page - 1) / page + 1;
        length = pages * page;
        auto* mapped = mmap (nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base = static_cast<char*> (mapped);
        // The last page becomes unreadable, and start is placed so the copied bytes end exactly
        // where that page begins.
        mprotect (base + length - page, page, PROT_NONE);
        start = base + length - page - bytes.getSize();
#else
        // Without mmap the bytes are only copied, so on these platforms a read past the end is not
        // caught.
        copy = bytes;
        start = static_cast<char*> (copy.getData());
#endif
        std::memcpy (start, bytes.getData(), bytes.getSize());
    }

    ~BytesBeforeAGuardPage()
    {
#if JUCE_LINUX || JUCE_MAC
        munmap (base, length);
#endif
    }

    const char* data() const { return start; }

private:
    // base and length describe the whole mapping for munmap; copy is used only on the platforms
    // without mmap.
    char* base = nullptr;
    char* start = nullptr;
    size_t length = 0;
    juce::MemoryBlock copy;
};

/** The component state the framework's VST3 wrapper writes: the chunk, an empty 64-bit field, the size of
    its private data (none, for a processor with its own bypass parameter) and its closing mark. */
juce::MemoryBlock vst3ComponentState (const juce::MemoryBlock& chunk, juce::uint64 privateDataSize)
{
    // Writes the chunk, a zero 64-bit field, the private-data size and the 15-character marker;
    // the tests forge only the private-data size.
    juce::MemoryOutputStream out;
    out.write (chunk.getData(), chunk.getSize());
    out.writeInt64 (0);
    out.writeInt64 ((juce::int64) privateDataSize);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

/** The size the wrapper hands the processor for a component state: what it subtracts from the whole, with
    its unchecked 64-bit arithmetic. */
int sizeTheVst3WrapperHandsOver (const juce::MemoryBlock& state)
{
    // Reads the private-data size from the 8 bytes before the 15-byte marker, then subtracts it,
    // the marker and both 64-bit fields from the total. For a genuine state with chunk size n, the
    // total n + 31 minus (0 + 15 + 8) minus 8 gives n. A forged size of 2^64 minus extra wraps
    // around and gives n + extra.
    juce::uint64 privateDataSize;
    std::memcpy (&privateDataSize, static_cast<const char*> (state.getData()) + state.getSize() - 15 - 8, 8);
    auto size = (juce::uint64) state.getSize();
    size -= privateDataSize + 15 + sizeof (juce::uint64);
    size -= sizeof (juce::uint64);
    return static_cast<int> (size);
}

/** A parameter tree whose one real parameter sits beside elements nested `depth` deep. */
juce::String nestedDocument (int depth)
{
    // For depth 2, the text after the lfGain element is <x><x></x></x> and then the closing
    // Parameters tag.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters><PARAM id=\"lfGain\" value=\"5\"/>"
           + juce::String::repeatedString ("<x>", depth) + juce::String::repeatedString ("</x>", depth)
           + "</Parameters>";
}
} // namespace

TEST (StateChunk, EverythingComesBackInAFreshInstance)
{
    VantrelProcessor source;
    setRaw (source, "lfGain", 4.5f);
    setRaw (source, "presetAB", 1.0f); // first visit of B: A keeps lfGain 4.5
    // runDeferredWork completes the switch, so slot A holds lfGain 4.5 and every edit below lands
    // in B.
    testsupport::runDeferredWork (source);
    setRaw (source, "lfGain", -7.0f);
    setRaw (source, "mode", 1.0f);
    source.abSlots[0].presetName = "Warm Vox";
    source.abSlots[1].presetName = juce::String::fromUTF8 ("ボーカル");
    source.uiSettings.uiScalePercent = 150;
    source.uiSettings.uiDbScale = 6;
    source.uiSettings.uiLanguageJa = true;
    source.uiSettings.editWhileBypassed = true;
    source.uiSettings.uiFftEnabled = false;
    source.impMorphVariable = true;
    source.chain.refCalInDb = -4.25f;
    source.muteFlags.lecfMuted = true;
    source.muteFlags.bandGainMuted[3] = true;
    source.muteFlags.hpfMuted[1] = true;

    // savedState produces the chunk the host would store, including both slots, names, UI
    // settings, mute flags and refCalInDb.
    const auto chunk = savedState (source);
    VantrelProcessor target;
    const int generation = target.stateGeneration.load();
    restore (target, chunk);

    EXPECT_EQ (parameterValuesOf (target), parameterValuesOf (source));
    EXPECT_TRUE (target.activeAbSlot);
    EXPECT_EQ (target.uiSettings.uiScalePercent.load(), 150);
    EXPECT_EQ (target.uiSettings.uiDbScale.load(), 6);
    EXPECT_TRUE (target.uiSettings.uiLanguageJa.load());
    EXPECT_TRUE (target.uiSettings.editWhileBypassed.load());
    EXPECT_FALSE (target.uiSettings.uiFftEnabled.load());
    EXPECT_TRUE (target.impMorphVariable.load());
    EXPECT_EQ (target.chain.refCalInDb.load(), -4.25f);
    EXPECT_EQ (klv2850::muteFlagsToBits (target.muteFlags), klv2850::muteFlagsToBits (source.muteFlags));
    EXPECT_EQ (target.abSlots[0].presetName, "Warm Vox");
    EXPECT_EQ (target.abSlots[1].presetName, juce::String::fromUTF8 ("ボーカル"));
    EXPECT_EQ (target.stateGeneration.load(), generation + 1);
    EXPECT_TRUE (target.chain.resetRequested.load());
    EXPECT_EQ (target.currentPresetId, 1) << "B's id in the restoring instance; ids are not saved";

    // Slot A came back with its own sound.
    target.switchAbSlot (false);
    EXPECT_NEAR (target.rawValue ("lfGain"), 4.5f, 1e-4);
    // mode was set only after the switch to B, so slot A still has mode 0.
    EXPECT_EQ (target.rawValue ("mode"), 0.0f);
}

// Two saves in a row give identical bytes. The mute flags and slot holders written into the chunk
// are not left behind on the live tree.
TEST (StateChunk, SavingDoesNotTouchTheLiveTreeAndIsRepeatable)
{
    VantrelProcessor p;
    setRaw (p, "hmfGain", 3.0f);
    EXPECT_EQ (savedState (p), savedState (p));
    EXPECT_FALSE (p.parameters.state.hasProperty ("muteFlags"));
    EXPECT_FALSE (p.parameters.state.getChildWithName ("abSlotA").isValid());
}

// A fresh instance that never visited B saves a slotA holder but no slotB.
TEST (StateChunk, MissingSlotBAndMuteBitsFollowTheRules)
{
    VantrelProcessor fresh;
    auto xml = chunkXml (savedState (fresh));
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByName ("abSlotA"), nullptr);
    EXPECT_EQ (xml->getChildByName ("abSlotB"), nullptr);

    // As the checks show, of 65536 | 2 only 65536 survives the restore, and it reads back with
    // lecfMuted set.
    xml->setAttribute ("muteFlags", 65536 | 2);
    VantrelProcessor target;
    // A chunk without slotB leaves the target's existing B snapshot in place.
    juce::ValueTree keptB ("Parameters");
    target.abSlots[1].snapshot = keptB;
    restore (target, toChunk (*xml));
    EXPECT_EQ (klv2850::muteFlagsToBits (target.muteFlags), 65536);
    EXPECT_TRUE (target.muteFlags.lecfMuted.load());
    EXPECT_EQ (target.abSlots[1].snapshot, keptB) << "slot B keeps what it had";
}

// As traced below: lfGain nan and outputTrim -inf read as 0, inputTrim 500 becomes 36 and hpfStep
// -20 becomes 0. refCalInDb 1e999 becomes 0 and -99 becomes -36, uiScalePercent 5000 becomes 200,
// and uiFftSize -3 becomes 0.
TEST (StateChunk, DamagedValuesNeverReachTheChain)
{
    VantrelProcessor source;
    auto xml = chunkXml (savedState (source));
    ASSERT_NE (xml, nullptr);
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        if (id == "lfGain")
            param->setAttribute ("value", "nan");
        if (id == "outputTrim")
            param->setAttribute ("value", "-inf");
        if (id == "inputTrim")
            param->setAttribute ("value", "500");
        if (id == "hpfStep")
            param->setAttribute ("value", "-20");
    }
    xml->setAttribute ("refCalInDb", "1e999");
    xml->setAttribute ("uiScalePercent", 5000);
    xml->setAttribute ("uiFftSize", -3);

    // A slot holding a foreign tree counts as empty.
    auto* slotB = xml->createNewChildElement ("abSlotB");
    slotB->createNewChildElement ("SomethingElse")->setAttribute ("x", 1);

    VantrelProcessor target;
    // Starting lfGain at 9 proves the restore replaced it rather than skipping the damaged value.
    setRaw (target, "lfGain", 9.0f);
    restore (target, toChunk (*xml));

    EXPECT_EQ (target.rawValue ("lfGain"), 0.0f);
    EXPECT_EQ (target.rawValue ("outputTrim"), 0.0f);
    EXPECT_EQ (target.rawValue ("inputTrim"), 36.0f);
    EXPECT_EQ (target.rawValue ("hpfStep"), 0.0f);
    EXPECT_EQ (target.chain.refCalInDb.load(), 0.0f);
    EXPECT_EQ (target.uiSettings.uiScalePercent.load(), 200);
    EXPECT_EQ (target.uiSettings.uiFftSize.load(), 0);
    EXPECT_FALSE (target.abSlots[1].snapshot.isValid());

    xml->setAttribute ("refCalInDb", -99.0);
    restore (target, toChunk (*xml));
    EXPECT_EQ (target.chain.refCalInDb.load(), -36.0f);
}

TEST (StateChunk, ForeignTruncatedAndRandomChunksChangeNothing)
{
    VantrelProcessor p;
    setRaw (p, "lmfGain", 5.0f);
    const auto before = parameterValuesOf (p);
    const auto generation = p.stateGeneration.load();

    // A root tag other than Parameters is refused even though it holds a PARAM.
    juce::XmlElement foreign ("PluginState");
    foreign.createNewChildElement ("PARAM")->setAttribute ("id", "lmfGain");
    restore (p, toChunk (foreign));

    const auto valid = savedState (p);
    // The first half of a valid chunk, so its length field claims more text than is present.
    juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
    restore (p, truncated);
    p.setStateInformation (nullptr, 0);

    EXPECT_EQ (parameterValuesOf (p), before);
    EXPECT_EQ (p.stateGeneration.load(), generation);
}

// Rounds rotate through three kinds of input: a valid chunk with flipped bytes, a valid chunk's
// text with junk spliced in and wrapped again, and short random bytes. Every parameter and
// refCalInDb must be finite after each restore.
TEST (StateChunk, SeededFuzzNeverCrashesOrLeavesANonFiniteParameter)
{
    VantrelProcessor source;
    // Visiting B first makes the valid chunk carry both slot holders, so damage can land inside
    // either one.
    setRaw (source, "presetAB", 1.0f);
    testsupport::runDeferredWork (source);
    const auto valid = savedState (source);
    const auto validXml = chunkXml (valid)->toString();

    std::mt19937 random (424242);
    VantrelProcessor target;

    for (int round = 0; round < 300; ++round)
    {
        juce::MemoryBlock chunk;
        if (round % 3 == 0)
        {
            // Damaged bytes of a valid chunk.
            chunk = valid;
            auto* bytes = static_cast<char*> (chunk.getData());
            for (int flips = 0; flips < 1 + (int) (random() % 8); ++flips)
                bytes[random() % chunk.getSize()] ^= (char) (1 + random() % 255);
        }
        else if (round % 3 == 1)
        {
            // Damaged text of a valid chunk, wrapped again so it parses as far as it can.
            auto text = validXml;
            for (int edits = 0; edits < 1 + (int) (random() % 6); ++edits)
            {
                const int at = (int) (random() % (unsigned) text.length());
                const char* junk[] = { "nan", "inf", "\"", "<", "1e999", "-", "abSlotA", "" };
                text = text.substring (0, at) + junk[random() % 8] + text.substring (at + (int) (random() % 4));
            }
            // When the edits break the XML, chunk stays empty and that round restores from zero
            // bytes.
            if (auto xml = juce::parseXML (text))
                chunk = toChunk (*xml);
        }
        else
        {
            // Up to 199 random bytes, which rarely form even a valid header.
            chunk.setSize (random() % 200);
            for (size_t i = 0; i < chunk.getSize(); ++i)
                static_cast<char*> (chunk.getData())[i] = (char) random();
        }

        target.setStateInformation (chunk.getData(), (int) chunk.getSize());

        for (auto* parameter : target.getParameters())
            ASSERT_TRUE (std::isfinite (parameter->getValue())) << "round " << round;
        ASSERT_TRUE (std::isfinite (target.chain.refCalInDb.load()));
    }
}

// Saves with clipperDrive and analogExpansion muted, then unmutes them and resends so the chain
// uses the live values. Restoring the muted chunk must apply the mutes even though the parameter
// values themselves do not change.
TEST (StateChunk, RestoredMuteFlagsTakeEffectAlsoWhereTheControlKeepsItsValue)
{
    VantrelProcessor p;
    setRaw (p, "clipperDrive", 12.0f);
    setRaw (p, "analogExpansion", 100.0f);
    setRaw (p, "lmfGain", 12.0f);
    p.muteFlags.clipperDriveMuted = true;
    p.muteFlags.analogExpansionMuted = true;
    const auto mutedChunk = savedState (p);

    const float frequencies[] = { 100.0f, 300.0f, 1000.0f, 3000.0f };
    // The largest difference in dB between the left and right channel EQ responses at four
    // frequencies; with expansion active it is above 0.05, and when muted it is near zero.
    auto channelDifferenceDb = [&]
    {
        float left[4], right[4], largest = 0.0f;
        p.chain.eqEngine.getResponseDb (left, frequencies, 4, 0);
        p.chain.eqEngine.getResponseDb (right, frequencies, 4, 1);
        for (int i = 0; i < 4; ++i)
            largest = std::max (largest, std::abs (left[i] - right[i]));
        return largest;
    };

    p.muteFlags.clipperDriveMuted = false;
    p.muteFlags.analogExpansionMuted = false;
    p.resendParameter ("clipperDrive");
    p.resendParameter ("analogExpansion");
    // A drive gain target above 3.9 shows the unmuted drive is reaching the chain before the
    // restore.
    ASSERT_GT (p.chain.clipperDriveGainTarget.load(), 3.9f);
    ASSERT_GT (channelDifferenceDb(), 0.05f) << "expansion gives the two channels different bands";

    restore (p, mutedChunk);
    // A target of 1.0 after the restore shows the muted drive no longer adds gain.
    EXPECT_EQ (p.chain.clipperDriveGainTarget.load(), 1.0f);
    EXPECT_LT (channelDifferenceDb(), 1e-4f);
}

TEST (StateChunk, ARestoreOffTheMessageThreadDesignsInTheRestoredVoicingAtOnce)
{
    VantrelProcessor source;
    setRaw (source, "eqVersion", 3.0f);
    setRaw (source, "lmfGain", 12.0f);
    setRaw (source, "lmfQ", 2.0f);
    const auto chunk = savedState (source);

    VantrelProcessor target;
    // Runs the message loop for 20 ms so anything construction posted to the message thread has a
    // chance to run before the restore.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The restore runs on another thread and is joined at once. The message loop never runs again,
    // so the response read below must already have been designed during the restore.
    std::thread ([&] { restore (target, chunk); }).join();

    const float frequencies[] = { 300.0f, 1000.0f, 3000.0f };
    float expected[3] {}, restored[3] {};
    source.chain.eqEngine.getResponseDb (expected, frequencies, 3, 0);
    target.chain.eqEngine.getResponseDb (restored, frequencies, 3, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (restored[i], expected[i], 1e-4) << frequencies[i];
}

TEST (StateChunk, EveryCutPointRestoresEverythingOrChangesNothing)
{
    VantrelProcessor source;
    setRaw (source, "lfGain", 4.0f);
    setRaw (source, "presetAB", 1.0f);
    testsupport::runDeferredWork (source);
    setRaw (source, "lfGain", -8.0f);
    source.abSlots[0].presetName = "Kick";
    const auto chunk = savedState (source);
    auto saved = observe (source);
    saved.slotB = slotValues (source.parameters.copyState()); // the active slot is saved from the live state

    VantrelProcessor target;
    setRaw (target, "hmfGain", 2.0f);
    // The target has B active and its own edits, so any partial restore would show up as a
    // difference in values, slots or active slot.
    target.switchAbSlot (true);
    setRaw (target, "lmfGain", -3.0f);
    int restoredCount = 0;

    for (size_t length = 0; length <= chunk.getSize(); ++length)
    {
        const auto before = observe (target);
        // Each prefix length, from zero bytes to the whole chunk, is handed over as the size.
        target.setStateInformation (chunk.getData(), (int) length);
        const auto after = observe (target);

        if (after.generation == before.generation)
        {
            ASSERT_TRUE (after.sameStateAs (before)) << "cut at " << length;
            continue;
        }

        ++restoredCount;
        ASSERT_EQ (after.generation, before.generation + 1) << length;
        ASSERT_EQ (after.values, saved.values) << "cut at " << length;
        ASSERT_EQ (after.slotA, saved.slotA) << "cut at " << length;
        ASSERT_EQ (after.slotB, saved.slotB) << "cut at " << length;
        ASSERT_EQ (after.activeB, saved.activeB) << "cut at " << length;
        ASSERT_EQ (target.abSlots[0].presetName, "Kick");
    }

    EXPECT_EQ (restoredCount, 2) << "the whole chunk, with and without its closing zero byte";
}

TEST (StateChunk, DeeplyNestedChunksAndUserDefaultsChangeNothingOnASmallStack)
{
    klv2850::getPresetsFolder().deleteRecursively();
    VantrelProcessor p;
    setRaw (p, "hfGain", 3.0f);

    // At every depth, including 10, the restore must leave the state and the generation exactly as
    // they were.
    for (const int depth : { 10, 1000, 100000 })
    {
        SCOPED_TRACE (depth);
        const auto text = nestedDocument (depth);
        const auto chunk = chunkFromText (text);
        const auto before = observe (p);

        // Runs the restore on a thread with only kSmallStackBytes of stack, so nesting 100000 deep
        // must be handled without running out of stack.
        testsupport::runWithStack (testsupport::kSmallStackBytes,
                                   [&] { p.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
        EXPECT_TRUE (observe (p).sameStateAs (before));
        EXPECT_EQ (observe (p).generation, before.generation);

        // A hostile User Default is read by every new instance: each starts at its defaults instead.
        const auto userDefault = klv2850::getUserDefaultPresetFile();
        userDefault.getParentDirectory().createDirectory();
        ASSERT_TRUE (userDefault.replaceWithText (text));

        // Loading the User Default on the same small stack must also change nothing.
        testsupport::runWithStack (testsupport::kSmallStackBytes, [&] { p.loadUserDefaultPreset(); });
        EXPECT_TRUE (observe (p).sameStateAs (before));

        // A new instance reads the same User Default while it is built, yet starts at its defaults
        // with generation 0.
        VantrelProcessor fresh;
        EXPECT_EQ (fresh.rawValue ("lfGain"), 0.0f);
        EXPECT_EQ (fresh.stateGeneration.load(), 0);
    }

    klv2850::getPresetsFolder().deleteRecursively();
}

TEST (StateChunk, ForeignSlotElementsNeverReachTheLiveState)
{
    VantrelProcessor p;
    setRaw (p, "lfGain", 4.0f);
    p.switchAbSlot (true);
    setRaw (p, "lfGain", 9.0f);
    auto xml = chunkXml (savedState (p));
    ASSERT_NE (xml, nullptr);

    // A stray holder in front of the real ones, a second copy of each, and an unknown element.
    auto foreignSlot = [] (const char* name, float lfGain)
    {
        auto* holder = new juce::XmlElement (name);
        auto* tree = holder->createNewChildElement ("Parameters");
        auto* param = tree->createNewChildElement ("PARAM");
        param->setAttribute ("id", "lfGain");
        param->setAttribute ("value", lfGain);
        return holder;
    };
    // The stray abSlotC goes in front of every parameter, and the second copies of abSlotA and
    // abSlotB go after the real holders.
    xml->insertChildElement (foreignSlot ("abSlotC", -20.0f), 0);
    xml->addChildElement (foreignSlot ("abSlotA", -20.0f));
    xml->addChildElement (foreignSlot ("abSlotB", -20.0f));
    xml->createNewChildElement ("Extra")->setAttribute ("x", 1);

    VantrelProcessor target;
    restore (target, toChunk (*xml));

    for (const auto& child : target.parameters.state)
        ASSERT_TRUE (child.hasType ("PARAM")) << child.getType().toString();

    // lfGain 9 comes from the live parameters, not from any of the -20 holders.
    EXPECT_NEAR (target.rawValue ("lfGain"), 9.0f, 1e-4);
    const auto again = chunkXml (savedState (target));
    EXPECT_EQ (again->getNumChildElements(), klv2850::numParameters + 2) << "the parameters and one holder per slot";

    VantrelProcessor reopened;
    restore (reopened, savedState (target));
    EXPECT_NEAR (reopened.rawValue ("lfGain"), 9.0f, 1e-4);
    // Slot A comes back at 4 from the first abSlotA holder, not from the appended -20 copy.
    reopened.switchAbSlot (false);
    EXPECT_NEAR (reopened.rawValue ("lfGain"), 4.0f, 1e-4);
}

// The wrapper works out the chunk's size from a 64-bit private-data size at the end of the component state
// without checking it: a forged one hands the processor a size beyond the data, here with the chunk's own
// length field agreeing. The processor reads nothing past the data (the page after it cannot be read) and
// changes nothing.
TEST (StateChunk, AForgedSizeFromTheVst3WrapperNeverReadsPastTheData)
{
    VantrelProcessor source;
    setRaw (source, "lfGain", 4.0f);
    const auto chunk = savedState (source);

    // The wrapper as it hands over a genuine state.
    {
        // With a private-data size of 0, the wrapper's size equals the chunk's, and the restore
        // succeeds even right before the guard page.
        const auto state = vst3ComponentState (chunk, 0);
        ASSERT_EQ (sizeTheVst3WrapperHandsOver (state), (int) chunk.getSize());
        const BytesBeforeAGuardPage bytes (state);
        VantrelProcessor target;
        target.setStateInformation (bytes.data(), sizeTheVst3WrapperHandsOver (state));
        EXPECT_EQ (target.rawValue ("lfGain"), 4.0f);
    }

    // Each forged size is tried twice: once with the chunk's closing zero and the following zero
    // field left in place, and once with every zero byte after the text overwritten.
    for (const bool withoutAnyZeroByte : { false, true })
    {
        for (const juce::uint64 extra : { 64ull, 100000ull, 10000000ull })
        {
            SCOPED_TRACE (testing::Message() << extra << " bytes more" << (withoutAnyZeroByte ? ", no zero byte" : ""));

            // The length field claims the text runs to the end of the forged size, less its closing zero.
            auto forgedChunk = chunk;
            // The length field at offset 4 is set to the chunk size plus extra, minus the 9 bytes
            // of header and closing zero. For a 3000-byte chunk and extra 64, it claims 3055 bytes
            // of text.
            const auto forgedLength = (juce::uint32) (chunk.getSize() + extra - 9);
            forgedChunk.copyFrom (&forgedLength, 4, 4);
            // Replaces the chunk's final zero byte with a space.
            if (withoutAnyZeroByte)
                static_cast<char*> (forgedChunk.getData())[forgedChunk.getSize() - 1] = ' ';

            // A private-data size of 2^64 minus extra makes the wrapper's size exactly extra bytes
            // larger than the chunk.
            auto state = vst3ComponentState (forgedChunk, (juce::uint64) 0 - extra);
            if (withoutAnyZeroByte)
                std::memset (static_cast<char*> (state.getData()) + chunk.getSize(), ' ', 8);
            ASSERT_EQ (sizeTheVst3WrapperHandsOver (state), (int) (chunk.getSize() + extra));

            VantrelProcessor target;
            setRaw (target, "lfGain", -2.0f);
            const auto before = observe (target);
            const BytesBeforeAGuardPage bytes (state);
            // Only the size that was handed over is wrong; any byte read beyond the state hits the
            // unreadable page at once.
            target.setStateInformation (bytes.data(), sizeTheVst3WrapperHandsOver (state));

            EXPECT_TRUE (observe (target).sameStateAs (before));
            EXPECT_EQ (target.stateGeneration.load(), before.generation);
        }
    }
}

// Whatever a restore accepts, the next save holds exactly what it applied: restoring that save into a fresh
// instance gives the same values of every parameter. An element that names an attribute twice (which the parser keeps, a
// value tree then reading the first and saving the last) makes the whole chunk refused; a parameter named by
// two elements is taken from the last, as the parameter tree applies it.
TEST (StateChunk, TheSaveAfterAnyAcceptedRestoreRestoresTheSameValues)
{
    VantrelProcessor source;
    // These values differ from the defaults, so a case that drops or swaps one of them shows up in
    // the comparison.
    for (const auto& [id, value] : { std::pair { "hpfStep", 5.0f },
                                     { "lmfFreqB", 1000.0f },
                                     { "hmfQB", 3.5f },
                                     { "lfGain", 4.0f },
                                     { "inputTrim", -3.0f },
                                     { "hmfGain", 2.0f } })
        setRaw (source, id, value);
    // Single-line text keeps each attribute string exact, so replaceFirst and replaceLast find
    // them as written.
    const auto savedText = chunkXml (savedState (source))->toString (juce::XmlElement::TextFormat().singleLine());

    const auto replaceFirst = [&] (const juce::String& what, const juce::String& with)
    {
        const int at = savedText.indexOf (what);
        EXPECT_GE (at, 0) << what;
        return savedText.substring (0, at) + with + savedText.substring (at + what.length());
    };
    // The last lfGain occurrence lies inside a slot holder, since the holders follow the
    // parameters in the saved text.
    const auto replaceLast = [&] (const juce::String& what, const juce::String& with)
    {
        const int at = savedText.lastIndexOf (what);
        EXPECT_GE (at, 0) << what;
        return savedText.substring (0, at) + with + savedText.substring (at + what.length());
    };

    struct Case
    {
        const char* name;
        juce::String text;
        bool accepted;
    };
    const Case cases[] = {
        { "as saved", savedText, true },
        { "two ids", replaceFirst ("id=\"hpfStep\"", "id=\"hpfStep\" id=\"lfGain\""), false },
        { "two values", replaceFirst ("id=\"lmfFreqB\"", "id=\"lmfFreqB\" value=\"50\""), false },
        { "an id and a binary id", replaceFirst ("id=\"hmfQB\"", "id=\"hmfQB\" base64:id=\"bGZHYWlu\""), false },
        { "a root attribute twice", replaceFirst ("<Parameters ", "<Parameters uiScalePercent=\"75\" "), false },
        { "two values in a slot", replaceLast ("id=\"lfGain\"", "id=\"lfGain\" value=\"-9\""), false },
        { "a parameter named by two elements",
          replaceFirst ("<abSlotA>",
                        "<PARAM id=\"lfGain\" value=\"-6\"/><PARAM id=\"hpfStep\" value=\"40\"/><abSlotA>"),
          true },
        { "a value that is no number", replaceFirst ("id=\"hmfGain\" value=\"2.0\"", "id=\"hmfGain\" value=\"loud\""),
          true },
        { "a value far out of range",
          replaceFirst ("id=\"inputTrim\" value=\"-3.0\"", "id=\"inputTrim\" value=\"1e9\""), true },
        { "a parameter without a value", replaceFirst ("id=\"lfGain\" value=\"4.0\"", "id=\"lfGain\""), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VantrelProcessor first;
        // lmfGain -4 differs from the saved chunk, so a refused case is seen to leave it in place.
        setRaw (first, "lmfGain", -4.0f);
        const auto before = parameterValuesOf (first);
        const int generation = first.stateGeneration.load();

        restore (first, chunkFromText (c.text));
        // runDeferredWork settles any pending slot switch before the applied values are read.
        testsupport::runDeferredWork (first);
        const auto applied = parameterValuesOf (first);
        EXPECT_EQ (first.stateGeneration.load() != generation, c.accepted);
        if (! c.accepted)
        {
            EXPECT_EQ (applied, before) << "refused chunks change nothing";
        }

        VantrelProcessor second;
        // A second instance restored from the first's save must end with exactly the values the
        // first applied.
        restore (second, savedState (first));
        testsupport::runDeferredWork (second);
        EXPECT_EQ (parameterValuesOf (second), applied);
    }
}

// What a state holds and this version does not know is kept at most once, at the top of the state, and never
// copied into the A/B slots; a slot's preset name is kept to 256 characters. A chunk with an 8 MB unknown root
// attribute, unknown attributes on a parameter, on the root and in a slot, a parameter of another version and
// an overlong name, restored and saved ten times over (each time into a fresh instance), never grows.
TEST (StateChunk, WhatAStateDoesNotKnowIsNeverMultipliedBySaving)
{
    VantrelProcessor source;
    setRaw (source, "lfGain", 4.0f);
    source.switchAbSlot (true);
    setRaw (source, "lfGain", -2.0f);
    auto xml = chunkXml (savedState (source));
    ASSERT_NE (xml, nullptr);

    // 16 characters repeated 512 * 1024 times give 8 MiB plus the marker, enough for the chunk to
    // pass the size assertion below.
    const auto bulk = "bulk:" + juce::String::repeatedString ("0123456789abcdef", 512 * 1024);
    xml->setAttribute ("unknownSetting", bulk);
    // A 10000-character name for slot A, which the restore keeps to 256 characters.
    xml->setAttribute ("abPresetNameA", juce::String::repeatedString ("Long name ", 1000));
    const auto detail = "detail:" + juce::String::repeatedString ("0123456789", 10000);
    xml->getChildByAttribute ("id", "hmfGain")->setAttribute ("unknownDetail", detail);
    auto* otherVersion = xml->createNewChildElement ("PARAM");
    otherVersion->setAttribute ("id", "unknownParameter");
    otherVersion->setAttribute ("value", 1.0);
    // The attribute goes on the slot's inner parameter tree, where only parameter values are kept.
    xml->getChildByName ("abSlotA")->getFirstChildElement()->setAttribute ("unknownInSlot", "slot only");

    auto chunk = toChunk (*xml);
    const auto given = chunk.getSize();
    ASSERT_GT (given, 8u * 1024 * 1024);

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE (round);
        VantrelProcessor reopened;
        restore (reopened, chunk);
        const auto saved = savedState (reopened);
        // The first round is measured against the forged chunk; each later round against the
        // previous save, so no save grows.
        EXPECT_LE (saved.getSize(), round == 0 ? given : chunk.getSize()) << "a save never grows";

        const auto text = chunkXml (saved)->toString (juce::XmlElement::TextFormat().singleLine());
        for (const auto* marker : { "bulk:", "detail:" })
        {
            EXPECT_GE (text.indexOf (marker), 0) << "what is unknown at the top is kept";
            EXPECT_EQ (text.indexOf (marker), text.lastIndexOf (marker)) << "once";
        }
        EXPECT_FALSE (text.contains ("slot only")) << "a slot keeps parameter values only";

        for (int slot = 0; slot < 2; ++slot)
        {
            const auto& snapshot = reopened.abSlots[(size_t) slot].snapshot;
            ASSERT_TRUE (snapshot.isValid());
            // Each slot snapshot has no properties of its own and one child per parameter, each
            // carrying only id and value.
            EXPECT_EQ (snapshot.getNumProperties(), 0) << "slot " << slot;
            EXPECT_EQ (snapshot.getNumChildren(), klv2850::numParameters) << "slot " << slot;
            for (const auto& parameter : snapshot)
                EXPECT_EQ (parameter.getNumProperties(), 2) << parameter.toXmlString();
        }
        EXPECT_EQ (reopened.getAbSlotPreset (0).name.length(), 256);
        EXPECT_NEAR (reopened.rawValue ("lfGain"), -2.0f, 1e-4);

        // The next round restores from this save, so any growth would build up over the ten
        // rounds.
        chunk = saved;
    }

    // An instance restored from the tenth save still brings back slot A's own lfGain of 4.
    VantrelProcessor reopened;
    restore (reopened, chunk);
    reopened.switchAbSlot (false);
    EXPECT_NEAR (reopened.rawValue ("lfGain"), 4.0f, 1e-4);
    EXPECT_LT (savedState (reopened).getSize(), 1024u * 1024) << "an A/B switch leaves the unknown behind";
}
