// The state chunk the host saves with its project: the parameter tree, the editor's settings, the
// impedance-morph choice, the reference calibration, the mute flags and both A/B slots.
#include "core/VantrelProcessor.h"
#include "core/parameters/MuteFlagBits.h"
#include "core/parameters/ParameterIds.h"
#include "core/state/StateSanitising.h"
#include "core/state/StoredXml.h"
#include "core/state/UiSettingsKeys.h"

namespace klv2850
{
namespace
{
const juce::Identifier abSlotKeys[] = { "abSlotA", "abSlotB" };
const juce::Identifier abNameKeys[] = { "abPresetNameA", "abPresetNameB" };

/** The reference calibration an Auto Input measurement can produce, in dB. */
constexpr float refCalLimitDb = 36.0f;
} // namespace

void VantrelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);

    // A switch the host asked for and the deferred update has not carried out yet is carried out first, so
    // the chunk holds the slot "Preset A/B" names with that slot's values.
    followPresetAbParameter();

    auto state = parameters.copyState();

    writeUiSettings (state, uiSettings);
    state.setProperty ("impMorphVariable", impMorphVariable.load(), nullptr);
    state.setProperty ("refCalInDb", (double) chain.refCalInDb.load(), nullptr);
    state.setProperty ("muteFlags", muteFlagsToBits (muteFlags), nullptr);

    juce::ValueTree snapshots[2] = { abSlots[0].snapshot, abSlots[1].snapshot };
    snapshots[activeAbSlot ? 1 : 0] = slotSnapshotOf (state);

    for (int slot = 0; slot < 2; ++slot)
    {
        if (! snapshots[slot].isValid())
            continue;

        juce::ValueTree holder (abSlotKeys[slot]);
        holder.appendChild (snapshots[slot].createCopy(), nullptr);
        state.appendChild (holder, nullptr);
    }

    for (int slot = 0; slot < 2; ++slot)
        state.setProperty (abNameKeys[slot], getAbSlotPreset (slot).name, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VantrelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A cut, foreign, hostile or empty chunk changes nothing.
    auto xml = parameterXmlFromChunk (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    // A switch or preset on the message thread finishes before the restore begins and waits for it to end; a
    // switch asked for meanwhile compares the slots with the restored "Preset A/B" and finds nothing to do.
    const juce::ScopedLock lock (stateLock);

    readUiSettings (tree, uiSettings);
    tree.removeProperty ("editWhileBypassed", nullptr);
    if (tree.hasProperty ("impMorphVariable"))
        impMorphVariable.exchange ((bool) tree.getProperty ("impMorphVariable"));
    if (tree.hasProperty ("refCalInDb"))
    {
        const auto stored = (float) (double) tree.getProperty ("refCalInDb");
        chain.refCalInDb.exchange (std::isfinite (stored) ? juce::jlimit (-refCalLimitDb, refCalLimitDb, stored)
                                                          : 0.0f);
        tree.removeProperty ("refCalInDb", nullptr);
    }
    if (tree.hasProperty ("muteFlags"))
    {
        setMuteFlagsFromBits (muteFlags, (int) tree.getProperty ("muteFlags"));
        tree.removeProperty ("muteFlags", nullptr);
    }

    for (auto* key : { "uiScalePercent", "uiEqCurveExpanded", "uiEqKnobVisible", "uiLanguageJa" })
        tree.removeProperty (key, nullptr);

    // The first holder of each name is the slot; every holder and any other child is left behind
    // below, where only the parameters go on into the live state.
    for (int slot = 0; slot < 2; ++slot)
    {
        auto holder = tree.getChildWithName (abSlotKeys[slot]);
        if (! holder.isValid())
            continue;

        // A slot that holds anything but a parameter tree counts as empty.
        abSlots[(size_t) slot].snapshot = slotSnapshotOf (sanitisedParameterTree (holder.getChild (0)));
    }

    for (int slot = 0; slot < 2; ++slot)
    {
        if (tree.hasProperty (abNameKeys[slot]))
        {
            const auto name = tree.getProperty (abNameKeys[slot]).toString();
            const juce::ScopedLock presetLock (slotPresetLock);
            abSlots[(size_t) slot].presetName = boundedPresetName (name);
            tree.removeProperty (abNameKeys[slot], nullptr);
        }
    }

    const auto incoming = sanitisedParameterTree (tree);

    bool restoredB = false;
    for (const auto& child : incoming)
        if (child.getProperty ("id").toString() == ParameterIds::presetAB)
            restoredB = (double) child.getProperty ("value") > 0.5;

    activeAbSlot = restoredB;
    currentPresetId = getAbSlotPreset (restoredB ? 1 : 0).id;
    ++stateGeneration;

    applyParameterTree (incoming, {});

    // Restored mute flags must take effect even where their control kept its value, in which case
    // the tree reported no change for it; and the bands are designed in the restored voicing at once,
    // also when the restore runs off the message thread and the listeners' work is deferred.
    updateInputGain();
    updateClipperDriveGain (raw.clipperDrive->load());
    applyEqOptions();
    applyAnalogExpansion();
    updateAllEqBands();
    abSlots[activeAbSlot ? 1 : 0].snapshot = slotSnapshotOf (parameters.copyState());
    chain.resetRequested.store (true);
}
} // namespace klv2850
