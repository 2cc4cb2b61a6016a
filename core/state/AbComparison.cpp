// The two comparison slots, A and B, each remembering its own settings and preset.
#include "core/FlagScope.h"
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterIds.h"
#include "core/state/StateSanitising.h"

namespace klv2850
{
// A slot below 0 reads A and one above 1 reads B; the id and name are copied under the lock that
// setCurrentPreset writes them under.
AbSlotPreset VantrelProcessor::getAbSlotPreset (int slot) const
{
    const auto& chosen = abSlots[(size_t) juce::jlimit (0, 1, slot)];
    const juce::ScopedLock lock (slotPresetLock);
    return { chosen.presetId, chosen.presetName };
}

// The id goes to both currentPresetId and the active slot; an empty name keeps the slot's name,
// and a longer one is cut to maxPresetNameLength.
void VantrelProcessor::setCurrentPreset (int id, const juce::String& name)
{
    const juce::ScopedLock lock (slotPresetLock);
    currentPresetId = id;
    auto& slot = abSlots[activeAbSlot ? 1 : 0];
    slot.presetId = id;
    if (name.isNotEmpty())
        slot.presetName = boundedPresetName (name);
}

juce::ValueTree VantrelProcessor::slotSnapshotOf (const juce::ValueTree& tree) const
{
    // Only ids that name a parameter of this processor go into the snapshot.
    return parameterValuesOnly (tree,
                                [this] (const juce::String& id) { return parameters.getParameter (id) != nullptr; });
}

void VantrelProcessor::replaceStateKeeping (const juce::ValueTree& snapshot)
{
    // Parameters on the preset-kept list keep their live values, so a snapshot never moves them.
    applyParameterTree (snapshot, recordParameters (presetKeptParameterIds()));
}

void VantrelProcessor::switchAbSlot (bool toB)
{
    const juce::ScopedLock lock (stateLock);

    // presetAB is written only after a real exchange, so a refused switch sends the host nothing.
    if (exchangeAbSlots (toB))
        if (auto* presetAB = parameters.getParameter (ParameterIds::presetAB))
            presetAB->setValueNotifyingHost (toB ? 1.0f : 0.0f);
}

bool VantrelProcessor::exchangeAbSlots (bool toB)
{
    // Refused when already on that slot, or when called again while a switch is running, which the
    // FlagScope marks until it returns.
    if (toB == activeAbSlot || abSwitchInProgress)
        return false;

    const FlagScope inProgress (abSwitchInProgress);

    auto& oldSlot = abSlots[activeAbSlot ? 1 : 0];
    // The live values go into the old slot before anything changes, so switching back returns to
    // them.
    oldSlot.snapshot = slotSnapshotOf (parameters.copyState());
    {
        const juce::ScopedLock presetLock (slotPresetLock);
        oldSlot.presetId = currentPresetId;
    }

    activeAbSlot = toB;
    auto& newSlot = abSlots[toB ? 1 : 0];
    // A slot never stored has no snapshot: the live values stay, become its values on the next
    // switch away, and no reset is requested.
    const bool hadSnapshot = newSlot.snapshot.isValid();

    if (hadSnapshot)
    {
        ++stateGeneration;
        replaceStateKeeping (newSlot.snapshot);
        updateAllEqBands();
    }

    {
        const juce::ScopedLock presetLock (slotPresetLock);
        // The preset id follows the slot even when it is empty.
        currentPresetId = newSlot.presetId;
    }

    if (hadSnapshot)
        chain.resetRequested.store (true);

    return true;
}

void VantrelProcessor::followPresetAbParameter()
{
    const juce::ScopedLock lock (stateLock);
    // The parameter is not written back: it already names the slot, or a newer value a host sent while this
    // switch was on its way, which a write of the value read here would overwrite.
    exchangeAbSlots (rawValue (ParameterIds::presetAB) > 0.5f);
}

void VantrelProcessor::copyAbSlot (bool fromB)
{
    const juce::ScopedLock lock (stateLock);

    auto& source = abSlots[fromB ? 1 : 0];
    auto& target = abSlots[fromB ? 0 : 1];
    // A live source has its snapshot refreshed first; a live target gets its new values applied at
    // once.
    const bool sourceActive = activeAbSlot == fromB;

    if (sourceActive)
        source.snapshot = slotSnapshotOf (parameters.copyState());
    // An empty source leaves the target's values as they were, though its preset id and name are
    // still copied.
    if (source.snapshot.isValid())
        target.snapshot = source.snapshot.createCopy();

    {
        const juce::ScopedLock presetLock (slotPresetLock);
        target.presetId = source.presetId;
        target.presetName = source.presetName;
        if (! sourceActive)
            currentPresetId = target.presetId;
    }

    if (! sourceActive && target.snapshot.isValid())
    {
        ++stateGeneration;
        replaceStateKeeping (target.snapshot);
        updateAllEqBands();
        chain.resetRequested.store (true);
    }
}

void VantrelProcessor::copyAbSlotAToB() { copyAbSlot (false); }

void VantrelProcessor::copyAbSlotBToA() { copyAbSlot (true); }
} // namespace klv2850
