// Replacing the whole parameter tree: one path for state restores, presets and A/B slots.
#include "core/FlagScope.h"
#include "core/VantrelProcessor.h"
#include "core/parameters/PendingUpdateBits.h"
#include "core/state/StateSanitising.h"

namespace klv2850
{
VantrelProcessor::KeptValues VantrelProcessor::recordParameters (const std::vector<juce::String>& idsToKeep) const
{
    KeptValues recorded;
    for (const auto& id : idsToKeep)
        if (auto* parameter = parameters.getParameter (id))
            recorded.emplace_back (parameter, parameter->getValue());
    return recorded;
}

bool VantrelProcessor::applyParameterTree (const juce::ValueTree& stored, const KeptValues& kept)
{
    auto tree = sanitisedParameterTree (stored);
    if (! tree.isValid())
        return false;

    // The kept values go into the tree, so the replacement itself never moves them: a "presetAB" inside
    // a preset or snapshot would otherwise switch slots half-way through and send the host slot changes.
    for (const auto& [parameter, value] : kept)
    {
        auto child = tree.getChildWithProperty ("id", parameter->paramID);
        if (! child.isValid())
        {
            child = juce::ValueTree (parameterTag);
            child.setProperty ("id", parameter->paramID, nullptr);
            tree.appendChild (child, nullptr);
        }
        child.setProperty ("value", parameter->convertFrom0to1 (value), nullptr);
    }

    {
        // The values arrive one by one in the tree's order; a follow-up run in between would rewrite
        // values that arrive with the state ("clipperDrive" from "inputTrim") or switch slots.
        const FlagScope applying (applyingState);
        parameters.replaceState (tree);

        for (auto* parameter : getParameters())
        {
            // A switch the host left between its two positions keeps that in-between value when the
            // arriving raw value is the same; the state's value is exactly 0 or 1.
            if (! parameter->isBoolean())
                continue;

            const bool isKept = std::any_of (kept.begin(), kept.end(),
                                             [parameter] (const auto& entry) { return entry.first == parameter; });
            const auto exact = parameter->getValue() >= 0.5f ? 1.0f : 0.0f;
            if (! isKept && parameter->getValue() != exact)
                parameter->setValueNotifyingHost (exact);
        }

        for (const auto& [parameter, value] : kept)
            if (parameter->getValue() != value)
                parameter->setValueNotifyingHost (value);
    }

    // A follow-up queued before the replacement would act on the new values and overwrite them.
    pendingUpdates.fetch_and (~Pending::unityToClip);
    return true;
}
} // namespace klv2850
