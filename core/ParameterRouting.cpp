// Turns parameter changes into work: gain targets at once on any thread, reconfiguration requests
// for the structural parameters.
#include "core/ParameterIds.h"
#include "core/VantrelProcessor.h"
#include "dsp/chain/ChainMath.h"

namespace klv2850
{
namespace ids = ParameterIds;

void VantrelProcessor::updateInputGain() noexcept
{
    const float sum = raw.inputTrim->load() + (RawParameters::isOn (raw.refCal) ? refCalInDb.load() : 0.0f);
    inputGainTarget.store (decibelsToGain (sum));
}

void VantrelProcessor::updateClipperDriveGain (float driveDb) noexcept
{
    float w = driveDb;
    if (w < 0.0f && ! RawParameters::isOn (raw.unityToClip))
        w = 0.0f;
    if (std::abs (w) < 0.0001f)
        w = 0.0f;

    clipperDriveGainTarget.store (muteFlags.clipperDriveMuted.load() ? 1.0f : std::pow (10.0f, 0.05f * w));
}

void VantrelProcessor::parameterChanged (const juce::String& id, float v)
{
    const bool on = v > 0.5f;

    if (id == ids::clipperDrive)
    {
        updateClipperDriveGain (v);
    }
    else if (id == ids::clipper || id == ids::mode || id == ids::input || id == ids::micImpedance
             || id == ids::oversample || id == ids::msStereoMode || id == ids::eqOn || id == ids::eqVersion)
    {
        resetRequested.store (true);
    }
    else if (id == ids::eqOnB)
    {
        if (! RawParameters::isOn (raw.stereoLink))
            resetRequested.store (true);
    }
    else if (id == ids::refCal)
    {
        updateInputGain();
    }
    else if (id == ids::inputTrim)
    {
        updateInputGain();
        if (RawParameters::isOn (raw.unityGain) && ! RawParameters::isOn (raw.unityToClip))
            unityGainTarget.store (decibelsToGain (-v));
    }
    else if (id == ids::outputTrim)
    {
        outputGainTarget.store (decibelsToGain (v));
    }
    else if (id == ids::unityGain)
    {
        const bool unityOff = ! on || RawParameters::isOn (raw.unityToClip);
        unityGainTarget.store (unityOff ? 1.0f : decibelsToGain (-raw.inputTrim->load()));
    }
    else if (id == ids::unityToClip)
    {
        if (on)
            unityGainTarget.store (1.0f);
        else if (RawParameters::isOn (raw.unityGain))
            unityGainTarget.store (decibelsToGain (-raw.inputTrim->load()));

        updateClipperDriveGain (raw.clipperDrive->load());
    }
}

void VantrelProcessor::handleAsyncUpdate() {}
} // namespace klv2850
