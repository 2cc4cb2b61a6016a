// The node table of the curve view: parameters, mute switches, colours and the frequency limits per voicing.
#include "ui/curve/EqNodes.h"

#include "core/parameters/ParameterIds.h"
#include "dsp/eq/Voicing.h"
#include "ui/look/Palette.h"

#include <cmath>

namespace klv2850
{
namespace ids = ParameterIds;

namespace
{
/** Index of a band node in MuteFlags::bandGainMuted's band numbering (0 LF .. 3 HF). */
int bandNumber (EqNodeType node) noexcept { return (int) node - (int) EqNodeType::lf; }
} // namespace

// The filters and the LF and HF bands take their frequency from step parameters; only LMF and HMF
// have a continuous frequency, and only they have a Q.
EqNodeParameterIds getNodeParameterIds (EqNodeType node) noexcept
{
    switch (node)
    {
        case EqNodeType::hpf:
            return { ids::hpfStep, nullptr, nullptr };
        case EqNodeType::lf:
            return { ids::lfStep, ids::lfGain, nullptr };
        case EqNodeType::lmf:
            return { ids::lmfFreq, ids::lmfGain, ids::lmfQ };
        case EqNodeType::hmf:
            return { ids::hmfFreq, ids::hmfGain, ids::hmfQ };
        case EqNodeType::hf:
            return { ids::hfStep, ids::hfGain, nullptr };
        case EqNodeType::lpf:
            return { ids::lpfStep, nullptr, nullptr };
        case EqNodeType::none:
            break;
    }

    return {};
}

// This depends on the enum order: LF through HF are the consecutive values 2..5.
bool isBandNode (EqNodeType node) noexcept { return node >= EqNodeType::lf && node <= EqNodeType::hf; }

juce::String getEditedParameterId (const juce::String& id, int editChannel, bool linked)
{
    // Linked channels, or editing channel 0, always use the plain ID.
    if (linked || editChannel == 0)
        return id;

    static const char* const perChannelIds[] = { ids::hpfStep, ids::lpfStep, ids::lfStep, ids::lfGain,
                                                 ids::lmfFreq, ids::lmfGain, ids::lmfQ,   ids::hmfFreq,
                                                 ids::hmfGain, ids::hmfQ,    ids::hfStep, ids::hfGain };

    for (const auto* perChannel : perChannelIds)
        if (id == perChannel)
            return id + ids::secondSetSuffix;

    return id;
}

std::atomic<bool>* getNodeMuteFlag (MuteFlags& flags, EqNodeType node, int editChannel, bool linked) noexcept
{
    // Set 0 holds channel 0's switches, and those used while linked; set 1 holds channel 1's when
    // unlinked.
    const int set = (linked || editChannel == 0) ? 0 : 1;

    if (node == EqNodeType::hpf)
        return &flags.hpfMuted[(size_t) set];

    if (node == EqNodeType::lpf)
        return &flags.lpfMuted[(size_t) set];

    if (isBandNode (node))
        return &flags.bandGainMuted[(size_t) MuteFlags::bandIndex (bandNumber (node), set)];

    return nullptr;
}

bool toggleMuteFlag (std::atomic<bool>& flag) noexcept
{
    auto expected = flag.load();

    // On failure, compare_exchange_weak reloads expected with the current value, so the retry
    // flips whatever state is current; spurious failures are retried the same way.
    while (! flag.compare_exchange_weak (expected, ! expected))
    {
    }

    // expected holds the state before the flip, so its negation is the new state.
    return ! expected;
}

// Rounding makes 1.5 give 2 and 0.49 give 0.
int getVoicingIndex (float eqVersionValue) noexcept { return (int) std::round (eqVersionValue); }

juce::Colour getNodeColour (EqNodeType node, int voicing) noexcept
{
    // An index outside the voicings draws in Black's colours.
    const auto& colours = Palette::voicings[voicing >= 0 && voicing < kVoicingCount ? voicing : kBlack];

    switch (node)
    {
        case EqNodeType::hpf:
        case EqNodeType::lpf:
            // The HPF and LPF share one colour in every voicing.
            return juce::Colour (Palette::filterNode);
        case EqNodeType::lf:
            return juce::Colour (colours.lfNode);
        case EqNodeType::lmf:
            return juce::Colour (colours.lmfNode);
        case EqNodeType::hmf:
            return juce::Colour (colours.hmfNode);
        case EqNodeType::hf:
            return juce::Colour (colours.hfNode);
        case EqNodeType::none:
            break;
    }

    return juce::Colours::white;
}

juce::Colour getVoicingAccentColour (int voicing) noexcept
{
    // An out-of-range voicing takes Pink's accent, whereas node colours fall back to Black's.
    return juce::Colour (Palette::voicings[voicing >= 0 && voicing < kVoicingCount ? voicing : kPink].accent);
}

float limitNodeFrequency (EqNodeType node, float hz, int voicing, bool lmfRangeExtended, bool hmfRangeExtended) noexcept
{
    const bool wide = voicingFacts (voicing).wideBandRanges;

    switch (node)
    {
        case EqNodeType::hpf:
            // The HPF is held to 5..350 Hz, whatever the voicing.
            return juce::jlimit (5.0f, 350.0f, hz);
        case EqNodeType::lf:
            // A wide-range voicing leaves LF unclamped here, as it does HF below.
            return wide ? hz : BandRanges::lf.clamp (hz);
        case EqNodeType::lmf:
            // The extended range applies only when the voicing is wide and the extension is on;
            // otherwise the normal LMF range is used, as for HMF.
            return (wide && lmfRangeExtended ? BandRanges::lmfExtended : BandRanges::lmf).clamp (hz);
        case EqNodeType::hmf:
            return (wide && hmfRangeExtended ? BandRanges::hmfExtended : BandRanges::hmf).clamp (hz);
        case EqNodeType::hf:
            return wide ? hz : BandRanges::hf.clamp (hz);
        case EqNodeType::lpf:
            // The LPF is held to 3000..22000 Hz.
            return juce::jlimit (3000.0f, 22000.0f, hz);
        case EqNodeType::none:
            break;
    }

    return hz;
}
} // namespace klv2850
