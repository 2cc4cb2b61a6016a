// Turns a parameter change into the work its row in the parameter table names: gain targets at once on any
// thread; equaliser designs and follow-ups left for the message thread when the change comes from elsewhere;
// reconfiguration requests for the structural parameters.
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterTable.h"
#include "dsp/chain/ChainMath.h"

namespace klv2850
{
namespace ids = ParameterIds;

void VantrelProcessor::parameterChanged (const juce::String& id, float v)
{
    if (const auto* row = findParameterRow (id))
        routeChange (*row, v);
}

void VantrelProcessor::routeChange (const ParameterRow& row, float v)
{
    const bool on = v > 0.5f;
    const int deferred = row.deferredWork;

    switch (row.work)
    {
        case ChangeWork::none:
            break;

        case ChangeWork::eqBand:
            if (! deferToMessageThread (deferred))
                updateEqBand (row.eqSection);
            break;

        case ChangeWork::eqShape:
            if (! deferToMessageThread (deferred))
                updateAllEqBands();
            break;

        case ChangeWork::stereoLink:
        {
            if (deferToMessageThread (deferred))
                return;
            const EQEngine::ChangeScope oneChange (chain.eqEngine);
            updateAllEqBands();
            const bool eqOn = rawValue (ids::eqOn) > 0.5f;
            chain.eqEngine.setChannelEnabled (eqOn, 0);
            chain.eqEngine.setChannelEnabled (on ? eqOn : rawValue (ids::eqOnB) > 0.5f, 1);
            break;
        }

        case ChangeWork::firstSetEqIn:
            chain.resetRequested.store (true);
            if (deferToMessageThread (deferred))
                return;
            chain.eqEngine.setChannelEnabled (on, rawValue (ids::stereoLink) > 0.5f ? -1 : 0);
            break;

        case ChangeWork::secondSetEqIn:
            if (rawValue (ids::stereoLink) > 0.5f)
                return;
            chain.resetRequested.store (true);
            if (deferToMessageThread (deferred))
                return;
            chain.eqEngine.setChannelEnabled (on, 1);
            break;

        case ChangeWork::digitalF:
        case ChangeWork::digitalQ:
        case ChangeWork::digitalG:
        {
            if (deferToMessageThread (deferred))
                return;
            const EQEngine::ChangeScope oneChange (chain.eqEngine);
            if (row.work == ChangeWork::digitalF)
                chain.eqEngine.setDigitalF (on);
            else if (row.work == ChangeWork::digitalQ)
                chain.eqEngine.setDigitalQ (on);
            else
                chain.eqEngine.setDigitalG (on);
            designBands (deferred);
            break;
        }

        case ChangeWork::eqVersion:
            chain.resetRequested.store (true);
            if (deferToMessageThread (deferred))
                return;
            chain.eqEngine.setEqVersion (nearestChoice (v, 0, 3));
            updateAllEqBands();
            break;

        case ChangeWork::analogExpansion:
            if (deferToMessageThread (deferred))
                return;
            applyAnalogExpansion();
            updateAllEqBands();
            break;

        case ChangeWork::reconfigure:
            chain.resetRequested.store (true);
            break;

        case ChangeWork::oversampling:
            chain.resetRequested.store (true);
            if (! deferToMessageThread (deferred))
                reportLatency();
            break;

        case ChangeWork::clipperDrive:
            updateClipperDriveGain (v);
            break;

        case ChangeWork::refCal:
            updateInputGain();
            break;

        case ChangeWork::inputTrim:
            updateInputGain();
            if (ChainParameterReads::isOn (raw.unityGain) && ! ChainParameterReads::isOn (raw.unityToClip))
                chain.unityGainTarget.store (decibelsToGain (-v));
            if (ChainParameterReads::isOn (raw.unityToClip) && ! applyingState.load()
                && ! deferToMessageThread (deferred))
                followUnityToClip();
            break;

        case ChangeWork::outputTrim:
            chain.outputGainTarget.store (decibelsToGain (v));
            break;

        case ChangeWork::unityGain:
        {
            const bool unityOff = ! on || ChainParameterReads::isOn (raw.unityToClip);
            chain.unityGainTarget.store (unityOff ? 1.0f : decibelsToGain (-raw.inputTrim->load()));
            break;
        }

        case ChangeWork::unityToClip:
            if (on)
            {
                chain.unityGainTarget.store (1.0f);
                if (! applyingState.load() && ! deferToMessageThread (deferred))
                    followUnityToClip();
            }
            else if (ChainParameterReads::isOn (raw.unityGain))
            {
                chain.unityGainTarget.store (decibelsToGain (-raw.inputTrim->load()));
            }

            // The clipper gain under the new unity-to-clip state; read directly, as this may run on the
            // audio thread where looking the parameter up by a new string would allocate.
            updateClipperDriveGain (raw.clipperDrive->load());
            break;

        case ChangeWork::presetAB:
            // A switch replaces the whole tree under the state lock, which a restore on another thread may hold
            // while it waits for this parameter's listener lock, held around this call: the switch runs from the
            // deferred update, also when the change comes on the message thread. It compares the slots with the
            // parameter then, so a restore in between leaves nothing to switch.
            if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            {
                pendingUpdates.fetch_or (deferred);
                triggerAsyncUpdate();
            }
            else if (on != activeAbSlot)
            {
                switchAbSlot (on);
            }
            break;
    }
}

} // namespace klv2850
