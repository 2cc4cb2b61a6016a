// The two comparison slots, A and B, each remembering its own settings and preset.
#include "core/ParameterIds.h"
#include "core/VantrelProcessor.h"

namespace klv2850
{
void VantrelProcessor::replaceStateKeeping (const juce::ValueTree& snapshot)
{
    // Records the current values of the ids that presetKeptParameterIds lists and passes them to
    // applyParameterTree with the snapshot.
    applyParameterTree (snapshot, recordParameters (presetKeptParameterIds()));
}

void VantrelProcessor::switchAbSlot (bool toB)
{
    // The scoped flag below makes any nested call made during a switch return here.
    if (toB == activeAbSlot || abSwitchInProgress)
        return;

    const juce::ScopedValueSetter<bool> inProgress (abSwitchInProgress, true);

    auto& oldSlot = abSlots[activeAbSlot ? 1 : 0];
    // The outgoing slot is saved before activeAbSlot changes, so switching back restores it.
    oldSlot.snapshot = parameters.copyState();
    oldSlot.presetId = currentPresetId;

    activeAbSlot = toB;
    auto& newSlot = abSlots[toB ? 1 : 0];
    // A slot never filled has no valid tree, so the live parameters stay as they are and carry
    // over into it.
    const bool hadSnapshot = newSlot.snapshot.isValid();

    if (hadSnapshot)
    {
        ++stateGeneration;
        replaceStateKeeping (newSlot.snapshot);
        updateAllEqBands();
    }

    if (auto* presetAB = parameters.getParameter (ParameterIds::presetAB))
        presetAB->setValueNotifyingHost (toB ? 1.0f : 0.0f);

    currentPresetId = newSlot.presetId;

    // The reset is requested only when the state was actually replaced.
    if (hadSnapshot)
        resetRequested.store (true);
}

void VantrelProcessor::copyAbSlot (bool fromB)
{
    auto& source = abSlots[fromB ? 1 : 0];
    auto& target = abSlots[fromB ? 0 : 1];
    const bool sourceActive = activeAbSlot == fromB;

    // The active slot's stored tree may be stale, so it is refreshed from the live parameters
    // first.
    if (sourceActive)
        source.snapshot = parameters.copyState();
    if (source.snapshot.isValid())
        target.snapshot = source.snapshot.createCopy();

    target.presetId = source.presetId;
    target.presetName = source.presetName;

    // When the target is the active slot, the copied settings are loaded into the live state.
    if (! sourceActive)
    {
        currentPresetId = target.presetId;
        if (target.snapshot.isValid())
        {
            ++stateGeneration;
            replaceStateKeeping (target.snapshot);
            updateAllEqBands();
            resetRequested.store (true);
        }
    }
}

void VantrelProcessor::copyAbSlotAToB() { copyAbSlot (false); }

void VantrelProcessor::copyAbSlotBToA() { copyAbSlot (true); }
} // namespace klv2850
