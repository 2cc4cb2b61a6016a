// Designs one equaliser section from its parameters: the first set drives channel 0, the second
// set (IDs ending in "B") channel 1, or the first set both channels while Stereo Link is on.
#include "core/ParameterIds.h"
#include "core/VantrelProcessor.h"

namespace klv2850
{
namespace ids = ParameterIds;

namespace
{
/** The parameters of one of the four bands, per set (0 = first set, 1 = "B" set). */
struct BandParameterIds
{
    const char* frequency[2];
    const char* gain[2];
    const char* qOrBell[2]; ///< Q for the mid bands, the bell switch for LF and HF
};

constexpr BandParameterIds bandParameterIds[] = {
    { { ids::lfStep, ids::lfStepB }, { ids::lfGain, ids::lfGainB }, { ids::lfShelfBell, ids::lfShelfBellB } },
    { { ids::lmfFreq, ids::lmfFreqB }, { ids::lmfGain, ids::lmfGainB }, { ids::lmfQ, ids::lmfQB } },
    { { ids::hmfFreq, ids::hmfFreqB }, { ids::hmfGain, ids::hmfGainB }, { ids::hmfQ, ids::hmfQB } },
    { { ids::hfStep, ids::hfStepB }, { ids::hfGain, ids::hfGainB }, { ids::hfShelfBell, ids::hfShelfBellB } },
};
} // namespace

void VantrelProcessor::updateEqBand (int band)
{
    if (band < 0 || band > 5)
        return;

    const bool linked = rawValue (ids::stereoLink) > 0.5f;

    auto design = [&] (int set, int channel)
    {
        const auto s = (size_t) set;

        if (band == 0)
        {
            chain.eqEngine.setHpf (
                muteFlags.hpfMuted[s].load() ? 0.0f : rawValue (set == 0 ? ids::hpfStep : ids::hpfStepB), channel);
            return;
        }

        if (band == 1)
        {
            chain.eqEngine.setLpf (
                muteFlags.lpfMuted[s].load() ? 24000.0f : rawValue (set == 0 ? ids::lpfStep : ids::lpfStepB), channel);
            return;
        }

        const int bandNumber = band - 2; // 0 LF, 1 LMF, 2 HMF, 3 HF
        const auto& names = bandParameterIds[bandNumber];
        const bool gainMuted = muteFlags.bandGainMuted[(size_t) MuteFlags::bandIndex (bandNumber, set)].load();
        const float frequency = rawValue (names.frequency[s]);
        const float gain = gainMuted ? 0.0f : rawValue (names.gain[s]);
        const float qOrBell = rawValue (names.qOrBell[s]);

        switch (bandNumber)
        {
            case 0:
                chain.eqEngine.setLfBand (frequency, gain, qOrBell > 0.5f, channel);
                break;
            case 1:
                chain.eqEngine.setLmfBand (frequency, gain, qOrBell, channel);
                break;
            case 2:
                chain.eqEngine.setHmfBand (frequency, gain, qOrBell, channel);
                break;
            default:
                chain.eqEngine.setHfBand (frequency, gain, qOrBell > 0.5f, channel);
                break;
        }
    };

    if (linked)
    {
        design (0, -1);
    }
    else
    {
        design (0, 0);
        design (1, 1);
    }
}

void VantrelProcessor::updateAllEqBands()
{
    const EQEngine::ChangeScope oneChange (chain.eqEngine); // the audio thread takes all bands over together

    for (int band = 0; band < 6; ++band)
        updateEqBand (band);

    applyChannelEnables();
}
} // namespace klv2850
