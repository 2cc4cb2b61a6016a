/*
 * Builds the chain's read table. Each parameter pointer is looked up once by ID in the value tree,
 * and the mute switches and the impedance-morph flag are pointed at where they live, so the audio
 * thread later reads atomics without searching by name. The table holds only pointers: the tree,
 * the mute flags and the flag must outlive it.
 */
#include "core/RawParameters.h"

#include "core/ParameterIds.h"

namespace klv2850
{
namespace
{
// Asserts in debug builds when an ID is not in the tree; a release build hands back the null
// pointer as it is.
std::atomic<float>* lookUp (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* value = tree.getRawParameterValue (id);
    jassert (value != nullptr);
    return value;
}
} // namespace

namespace ids = ParameterIds;

ChainParameterReads lookUpChainParameterReads (juce::AudioProcessorValueTreeState& tree, const MuteFlags& muteFlags,
                                               const std::atomic<bool>& impMorphVariable)
{
    ChainParameterReads reads;
    reads.bypass = lookUp (tree, ids::bypass);
    reads.polarity = lookUp (tree, ids::polarity);
    reads.mode = lookUp (tree, ids::mode);
    reads.input = lookUp (tree, ids::input);
    reads.micImpedance = lookUp (tree, ids::micImpedance);
    reads.driveMic = lookUp (tree, ids::driveMic);
    reads.driveLine = lookUp (tree, ids::driveLine);
    reads.lecfFreq = lookUp (tree, ids::lecfFreq);
    reads.clipper = lookUp (tree, ids::clipper);
    reads.clipperDrive = lookUp (tree, ids::clipperDrive);
    reads.oversample = lookUp (tree, ids::oversample);
    reads.eqOn = lookUp (tree, ids::eqOn);
    reads.eqOnB = lookUp (tree, ids::eqOnB);
    reads.stereoLink = lookUp (tree, ids::stereoLink);
    reads.analogExpansion = lookUp (tree, ids::analogExpansion);
    reads.inputTrim = lookUp (tree, ids::inputTrim);
    reads.outputTrim = lookUp (tree, ids::outputTrim);
    reads.unityGain = lookUp (tree, ids::unityGain);
    reads.unityToClip = lookUp (tree, ids::unityToClip);
    reads.refCal = lookUp (tree, ids::refCal);
    reads.msStereoMode = lookUp (tree, ids::msStereoMode);
    reads.impMorph = lookUp (tree, ids::impMorph);

    // These point at state owned outside the tree, so the chain sees the live values each time it
    // reads them.
    reads.driveMuted = &muteFlags.driveMuted;
    reads.analogExpansionMuted = &muteFlags.analogExpansionMuted;
    reads.lecfMuted = &muteFlags.lecfMuted;
    reads.impMorphVariable = &impMorphVariable;
    return reads;
}
} // namespace klv2850
