// The node table of the curve view: parameters, mute switches, colours and the frequency limits per voicing.
#include "ui/curve/EqNodes.h"

#include "core/ParameterIds.h"

#include <cmath>

namespace klv2850
{
namespace ids = ParameterIds;

namespace
{
constexpr int pink = 0, brown = 1, orange = 2, black = 3;

/** Index of a band node in MuteFlags::bandGainMuted's band numbering (0 LF .. 3 HF). */
int bandNumber (EqNodeType node) noexcept { return (int) node - (int) EqNodeType::lf; }
} // namespace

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

bool isBandNode (EqNodeType node) noexcept { return node >= EqNodeType::lf && node <= EqNodeType::hf; }

juce::String getEditedParameterId (const juce::String& id, int editChannel, bool linked)
{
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

    while (! flag.compare_exchange_weak (expected, ! expected))
    {
    }

    return ! expected;
}

int getVoicingIndex (float eqVersionValue) noexcept { return (int) std::round (eqVersionValue); }

juce::Colour getNodeColour (EqNodeType node, int voicing) noexcept
{
    const bool isPink = voicing == pink;

    switch (node)
    {
        case EqNodeType::hpf:
        case EqNodeType::lpf:
            return juce::Colour (0xffd1d2d2);
        case EqNodeType::lf:
            return juce::Colour (voicing == brown ? 0xff582a07 : voicing == orange ? 0xfff47a10 : 0xff2f2f2f);
        case EqNodeType::lmf:
            return juce::Colour (isPink ? 0xff2d89ec : 0xff156b97);
        case EqNodeType::hmf:
            return juce::Colour (isPink ? 0xff4fcfba : 0xff10684f);
        case EqNodeType::hf:
            return juce::Colour (isPink ? 0xfffc0c8b : 0xffe02923);
        case EqNodeType::none:
            break;
    }

    return juce::Colours::white;
}

juce::Colour getVoicingAccentColour (int voicing) noexcept
{
    switch (voicing)
    {
        case brown:
            return juce::Colour (0xffb07a42);
        case orange:
            return juce::Colour (0xffe8862a);
        case black:
            return juce::Colour (0xffd6dae2);
        default:
            return juce::Colour (0xffe85aa0);
    }
}

float getBandGainLimitDb (int voicing) noexcept
{
    if (voicing == brown || voicing == orange)
        return 15.0f;

    return voicing == black ? 18.0f : 22.0f;
}

float limitNodeFrequency (EqNodeType node, float hz, int voicing, bool lmfRangeExtended, bool hmfRangeExtended) noexcept
{
    const bool isPink = voicing == pink;

    // Below the lower bound the bound is written, else at most the upper bound.
    auto bounded = [hz] (float lower, float upper) { return hz < lower ? lower : juce::jmin (hz, upper); };

    switch (node)
    {
        case EqNodeType::hpf:
            return juce::jlimit (5.0f, 350.0f, hz);
        case EqNodeType::lf:
            return isPink ? hz : bounded (30.0f, 450.0f);
        case EqNodeType::lmf:
            return bounded (isPink && lmfRangeExtended ? 50.0f : 200.0f, 2500.0f);
        case EqNodeType::hmf:
            return bounded (600.0f, isPink && hmfRangeExtended ? 18000.0f : 7000.0f);
        case EqNodeType::hf:
            return isPink ? hz : bounded (1500.0f, 16000.0f);
        case EqNodeType::lpf:
            return juce::jlimit (3000.0f, 22000.0f, hz);
        case EqNodeType::none:
            break;
    }

    return hz;
}
} // namespace klv2850
