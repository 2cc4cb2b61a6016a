// Turns parameter changes into work: gain targets at once on any thread; equaliser designs,
// follow-up parameter changes and A/B switches on the message thread; reconfiguration requests
// for the structural parameters.
#include "core/ParameterIds.h"
#include "core/PendingUpdateBits.h"
#include "core/VantrelProcessor.h"
#include "dsp/chain/ChainMath.h"

namespace klv2850
{
namespace ids = ParameterIds;

namespace
{
bool isOneOf (const juce::String& id, std::initializer_list<const char*> candidates)
{
    for (auto* candidate : candidates)
        if (id == candidate)
            return true;
    return false;
}
} // namespace

int eqBandIndexForParameter (const juce::String& id)
{
    if (isOneOf (id, { ids::hpfStep, ids::hpfStepB }))
        return 0;
    if (isOneOf (id, { ids::lpfStep, ids::lpfStepB }))
        return 1;
    if (isOneOf (id, { ids::lfStep, ids::lfGain, ids::lfStepB, ids::lfGainB }))
        return 2;
    if (isOneOf (id, { ids::lmfFreq, ids::lmfQ, ids::lmfGain, ids::lmfFreqB, ids::lmfQB, ids::lmfGainB }))
        return 3;
    if (isOneOf (id, { ids::hmfFreq, ids::hmfQ, ids::hmfGain, ids::hmfFreqB, ids::hmfQB, ids::hmfGainB }))
        return 4;
    if (isOneOf (id, { ids::hfStep, ids::hfGain, ids::hfStepB, ids::hfGainB }))
        return 5;
    return -1;
}

float VantrelProcessor::rawValue (const char* id) const
{
    auto* value = parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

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
    const float sum = raw.inputTrim->load() + (ChainParameterReads::isOn (raw.refCal) ? chain.refCalInDb.load() : 0.0f);
    chain.inputGainTarget.store (decibelsToGain (sum));
}

void VantrelProcessor::updateClipperDriveGain (float driveDb) noexcept
{
    float w = driveDb;
    if (w < 0.0f && ! ChainParameterReads::isOn (raw.unityToClip))
        w = 0.0f;
    if (std::abs (w) < 0.0001f)
        w = 0.0f;

    chain.clipperDriveGainTarget.store (muteFlags.clipperDriveMuted.load() ? 1.0f : std::pow (10.0f, 0.05f * w));
}

void VantrelProcessor::applyChannelEnables()
{
    const bool eqOn = rawValue (ids::eqOn) > 0.5f;
    const bool linked = rawValue (ids::stereoLink) > 0.5f;
    chain.eqEngine.setChannelEnabled (eqOn, 0);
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
    chain.eqEngine.setAnalogExpansion (
        muteFlags.analogExpansionMuted.load() ? 0.0f : rawValue (ids::analogExpansion) / 100.0f);
}

void VantrelProcessor::followUnityToClip()
{
    auto* drive = parameters.getParameter (ids::clipperDrive);
    const float target = juce::jlimit (-36.0f, 36.0f, -rawValue (ids::inputTrim));
    drive->setValueNotifyingHost (drive->convertTo0to1 (target));
}

void VantrelProcessor::resendParameter (const juce::String& parameterID)
{
    if (auto* value = parameters.getRawParameterValue (parameterID))
        parameterChanged (parameterID, value->load());
}

void VantrelProcessor::parameterChanged (const juce::String& id, float v)
{
    const bool on = v > 0.5f;

    if (const int band = eqBandIndexForParameter (id); band >= 0)
    {
        if (! deferToMessageThread (1 << band))
            updateEqBand (band);
    }
    else if (id == ids::stereoLink)
    {
        if (deferToMessageThread (0x7F))
            return;
        const EQEngine::ChangeScope oneChange (chain.eqEngine);
        updateAllEqBands();
        const bool eqOn = rawValue (ids::eqOn) > 0.5f;
        chain.eqEngine.setChannelEnabled (eqOn, 0);
        chain.eqEngine.setChannelEnabled (on ? eqOn : rawValue (ids::eqOnB) > 0.5f, 1);
    }
    else if (id == ids::eqOn)
    {
        chain.resetRequested.store (true);
        if (deferToMessageThread (Pending::channelEnables))
            return;
        chain.eqEngine.setChannelEnabled (on, rawValue (ids::stereoLink) > 0.5f ? -1 : 0);
    }
    else if (id == ids::eqOnB)
    {
        if (rawValue (ids::stereoLink) > 0.5f)
            return;
        chain.resetRequested.store (true);
        if (deferToMessageThread (Pending::channelEnables))
            return;
        chain.eqEngine.setChannelEnabled (on, 1);
    }
    else if (id == ids::digitalF)
    {
        if (deferToMessageThread (0xBD))
            return;
        const EQEngine::ChangeScope oneChange (chain.eqEngine);
        chain.eqEngine.setDigitalF (on);
        for (auto* resent : { ids::hpfStep, ids::lfStep, ids::lmfFreq, ids::hmfFreq, ids::hfStep })
            resendParameter (resent);
    }
    else if (id == ids::digitalQ || id == ids::digitalG)
    {
        const bool isQ = id == ids::digitalQ;
        if (deferToMessageThread (isQ ? 0x13C : 0x23C))
            return;
        const EQEngine::ChangeScope oneChange (chain.eqEngine);
        if (isQ)
            chain.eqEngine.setDigitalQ (on);
        else
            chain.eqEngine.setDigitalG (on);
        for (auto* resent : { ids::lfStep, ids::lmfFreq, ids::hmfFreq, ids::hfStep })
            resendParameter (resent);
    }
    else if (id == ids::eqVersion)
    {
        chain.resetRequested.store (true);
        if (deferToMessageThread (0x83F))
            return;
        chain.eqEngine.setEqVersion (nearestChoice (v, 0, 3));
        updateAllEqBands();
    }
    else if (isOneOf (id, { ids::lfShelfBell, ids::hfShelfBell, ids::lfShelfBellB, ids::hfShelfBellB }))
    {
        if (! deferToMessageThread (Pending::allBands))
            updateAllEqBands();
    }
    else if (id == ids::clipperDrive)
    {
        updateClipperDriveGain (v);
    }
    else if (isOneOf (id,
                      { ids::clipper, ids::mode, ids::input, ids::micImpedance, ids::oversample, ids::msStereoMode }))
    {
        chain.resetRequested.store (true);
        if (id == ids::oversample && ! deferToMessageThread (Pending::latency))
            reportLatency();
    }
    else if (id == ids::analogExpansion)
    {
        if (deferToMessageThread (0x43F))
            return;
        applyAnalogExpansion();
        updateAllEqBands();
    }
    else if (id == ids::refCal)
    {
        updateInputGain();
    }
    else if (id == ids::inputTrim)
    {
        updateInputGain();
        if (ChainParameterReads::isOn (raw.unityGain) && ! ChainParameterReads::isOn (raw.unityToClip))
            chain.unityGainTarget.store (decibelsToGain (-v));
        if (ChainParameterReads::isOn (raw.unityToClip) && ! applyingState.load()
            && ! deferToMessageThread (Pending::unityToClip))
            followUnityToClip();
    }
    else if (id == ids::outputTrim)
    {
        chain.outputGainTarget.store (decibelsToGain (v));
    }
    else if (id == ids::unityGain)
    {
        const bool unityOff = ! on || ChainParameterReads::isOn (raw.unityToClip);
        chain.unityGainTarget.store (unityOff ? 1.0f : decibelsToGain (-raw.inputTrim->load()));
    }
    else if (id == ids::unityToClip)
    {
        if (on)
        {
            chain.unityGainTarget.store (1.0f);
            if (! applyingState.load() && ! deferToMessageThread (Pending::unityToClip))
                followUnityToClip();
        }
        else if (ChainParameterReads::isOn (raw.unityGain))
        {
            chain.unityGainTarget.store (decibelsToGain (-raw.inputTrim->load()));
        }

        // The clipper gain under the new unity-to-clip state; read directly, as this may run on the
        // audio thread where looking the parameter up by a new string would allocate.
        updateClipperDriveGain (raw.clipperDrive->load());
    }
    else if (id == ids::presetAB)
    {
        // A switch replaces the whole tree under the state lock, which a restore on another thread may hold
        // while it waits for this parameter's listener lock, held around this call: the switch runs from the
        // deferred update, also when the change comes on the message thread. It compares the slots with the
        // parameter then, so a restore in between leaves nothing to switch.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        {
            pendingUpdates.fetch_or (Pending::presetAB);
            triggerAsyncUpdate();
        }
        else if (on != activeAbSlot)
        {
            switchAbSlot (on);
        }
    }
}

void VantrelProcessor::handleAsyncUpdate()
{
    int bits = 0;

    {
        // After a restore, preset or switch on another thread, never in the middle of one: the work reads the
        // values that whole state left.
        const juce::ScopedLock lock (stateLock);

        bits = pendingUpdates.exchange (0);
        if (bits == 0)
            return;

        if ((bits & Pending::presetAB) != 0)
            followPresetAbParameter();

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

        for (int band = 0; band < 6; ++band)
            if ((bits & (1 << band)) != 0)
                updateEqBand (band);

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
