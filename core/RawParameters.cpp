#include "core/RawParameters.h"

#include "core/ParameterIds.h"

namespace klv2850
{
namespace
{
std::atomic<float>* lookUp (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* value = tree.getRawParameterValue (id);
    jassert (value != nullptr);
    return value;
}
} // namespace

namespace ids = ParameterIds;

RawParameters::RawParameters (juce::AudioProcessorValueTreeState& tree)
    : bypass (lookUp (tree, ids::bypass))
    , polarity (lookUp (tree, ids::polarity))
    , mode (lookUp (tree, ids::mode))
    , input (lookUp (tree, ids::input))
    , micImpedance (lookUp (tree, ids::micImpedance))
    , driveMic (lookUp (tree, ids::driveMic))
    , driveLine (lookUp (tree, ids::driveLine))
    , lecfFreq (lookUp (tree, ids::lecfFreq))
    , clipper (lookUp (tree, ids::clipper))
    , clipperDrive (lookUp (tree, ids::clipperDrive))
    , oversample (lookUp (tree, ids::oversample))
    , eqOn (lookUp (tree, ids::eqOn))
    , eqOnB (lookUp (tree, ids::eqOnB))
    , stereoLink (lookUp (tree, ids::stereoLink))
    , analogExpansion (lookUp (tree, ids::analogExpansion))
    , inputTrim (lookUp (tree, ids::inputTrim))
    , outputTrim (lookUp (tree, ids::outputTrim))
    , unityGain (lookUp (tree, ids::unityGain))
    , unityToClip (lookUp (tree, ids::unityToClip))
    , refCal (lookUp (tree, ids::refCal))
    , msStereoMode (lookUp (tree, ids::msStereoMode))
    , impMorph (lookUp (tree, ids::impMorph))
{
}
} // namespace klv2850
