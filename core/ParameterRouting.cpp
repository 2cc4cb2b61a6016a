// The routing's helpers and the deferred parameter work the message thread carries out.
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterTable.h"
#include "dsp/chain/ChainMath.h"

namespace klv2850
{
namespace ids = ParameterIds;

// An ID the tree does not know reads as 0, so a switch read through an unknown ID counts as off.
float VantrelProcessor::rawValue (const char* id) const
{
    auto* value = parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

// Returns false when the caller should do the work now: during prepare, without a message manager,
// or when already on the message thread. Otherwise the mask is ORed into pendingUpdates, so bits
// from several changes gather until handleAsyncUpdate runs once.
bool VantrelProcessor::deferToMessageThread (int mask)
{
    if (inPrepare)
        return false;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return false;

    pendingUpdates.fetch_or (mask);
    triggerAsyncUpdate();
    return true;
}

void VantrelProcessor::updateInputGain() noexcept
{
    // Trim and reference calibration add in decibels: a trim of -6 with a ref cal of +3 gives -3
    // dB, a gain of about 0.708. With Ref Cal off, the stored calibration is ignored.
    const float sum = raw.inputTrim->load() + (ChainParameterReads::isOn (raw.refCal) ? chain.refCalInDb.load() : 0.0f);
    chain.inputGainTarget.store (decibelsToGain (sum));
}

void VantrelProcessor::updateClipperDriveGain (float driveDb) noexcept
{
    float w = driveDb;
    // Drive below 0 dB is kept only under unity-to-clip: otherwise -12 dB becomes 0 dB and a gain
    // of 1, while under unity-to-clip it gives 10^-0.6, about 0.251.
    if (w < 0.0f && ! ChainParameterReads::isOn (raw.unityToClip))
        w = 0.0f;
    // Near-zero values snap to exactly 0, so the gain comes out exactly 1.
    if (std::abs (w) < 0.0001f)
        w = 0.0f;

    chain.clipperDriveGainTarget.store (muteFlags.clipperDriveMuted.load() ? 1.0f : std::pow (10.0f, 0.05f * w));
}

void VantrelProcessor::applyChannelEnables()
{
    const bool eqOn = rawValue (ids::eqOn) > 0.5f;
    const bool linked = rawValue (ids::stereoLink) > 0.5f;
    chain.eqEngine.setChannelEnabled (eqOn, 0);
    // While linked, the second channel follows the first set's EQ In.
    chain.eqEngine.setChannelEnabled (linked ? eqOn : rawValue (ids::eqOnB) > 0.5f, 1);
}

void VantrelProcessor::applyEqOptions()
{
    chain.eqEngine.setEqVersion (nearestChoice (rawValue (ids::eqVersion), 0, 3));
    chain.eqEngine.setDigitalF (rawValue (ids::digitalF) > 0.5f);
    chain.eqEngine.setDigitalQ (rawValue (ids::digitalQ) > 0.5f);
    chain.eqEngine.setDigitalG (rawValue (ids::digitalG) > 0.5f);
}

void VantrelProcessor::applyAnalogExpansion()
{
    // Converts percent to a 0–1 amount, so 50 % gives 0.5; while muted, 0 is sent.
    chain.eqEngine.setAnalogExpansion (
        muteFlags.analogExpansionMuted.load() ? 0.0f : rawValue (ids::analogExpansion) / 100.0f);
}

void VantrelProcessor::followUnityToClip()
{
    auto* drive = parameters.getParameter (ids::clipperDrive);
    // Drive mirrors the input trim with the sign flipped and is clamped to ±36 dB, so a trim of
    // +12 gives a drive of -12.
    const float target = juce::jlimit (-36.0f, 36.0f, -rawValue (ids::inputTrim));
    drive->setValueNotifyingHost (drive->convertTo0to1 (target));
}

void VantrelProcessor::resendParameter (const juce::String& parameterID)
{
    // Replays a parameter's current value through the same routing as a host change.
    if (auto* value = parameters.getRawParameterValue (parameterID))
        parameterChanged (parameterID, value->load());
}

void VantrelProcessor::designBands (int pendingBits)
{
    for (int band = 0; band < EqSection::count; ++band)
        if ((pendingBits & Pending::band (band)) != 0)
            updateEqBand (band);
}

void VantrelProcessor::handleAsyncUpdate()
{
    int bits = 0;

    {
        // After a restore, preset or switch on another thread, never in the middle of one: the work reads the
        // values that whole state left.
        const juce::ScopedLock lock (stateLock);

        // The exchange takes every bit gathered so far and clears them in one step; a change
        // arriving after this schedules the next round.
        bits = pendingUpdates.exchange (0);
        if (bits == 0)
            return;

        if ((bits & Pending::presetAB) != 0)
            followPresetAbParameter();

        // Unity-to-clip is read again here, so a pending bit does nothing if the switch was turned
        // off in the meantime.
        if ((bits & Pending::unityToClip) != 0 && rawValue (ids::unityToClip) > 0.5f)
            followUnityToClip();

        const EQEngine::ChangeScope oneChange (chain.eqEngine); // the audio thread takes the whole update over together

        if ((bits & Pending::eqVersion) != 0)
            chain.eqEngine.setEqVersion (nearestChoice (rawValue (ids::eqVersion), 0, 3));
        if ((bits & Pending::digitalF) != 0)
            chain.eqEngine.setDigitalF (rawValue (ids::digitalF) > 0.5f);
        if ((bits & Pending::digitalQ) != 0)
            chain.eqEngine.setDigitalQ (rawValue (ids::digitalQ) > 0.5f);
        if ((bits & Pending::digitalG) != 0)
            chain.eqEngine.setDigitalG (rawValue (ids::digitalG) > 0.5f);
        if ((bits & Pending::analogExpansion) != 0)
            applyAnalogExpansion();

        designBands (bits);

        if ((bits & Pending::channelEnables) != 0)
            applyChannelEnables();
    }

    // The host hears of a new latency outside the lock: it may answer by stopping or restarting processing.
    if ((bits & Pending::latency) != 0)
        reportLatency();

    if (onDeferredChangesApplied)
        onDeferredChangesApplied();
}
} // namespace klv2850
