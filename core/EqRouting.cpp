// Designs one equaliser section from its parameters: the first set drives channel 0, the second
// set (IDs ending in "B") channel 1, or the first set both channels while Stereo Link is on.
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterTable.h"

namespace klv2850
{
namespace ids = ParameterIds;

void VantrelProcessor::updateEqBand (int band)
{
    if (band < 0 || band >= EqSection::count)
        return;

    const bool linked = rawValue (ids::stereoLink) > 0.5f;

    auto design = [&] (int set, int channel)
    {
        const auto s = (size_t) set;

        const float frequency = rawValue (eqParameterId (band, set, EqRole::frequency));

        if (band == EqSection::hpf)
        {
            chain.eqEngine.setHpf (muteFlags.hpfMuted[s].load() ? 0.0f : frequency, channel);
            return;
        }

        if (band == EqSection::lpf)
        {
            chain.eqEngine.setLpf (muteFlags.lpfMuted[s].load() ? 24000.0f : frequency, channel);
            return;
        }

        const int bandNumber = band - EqSection::lf; // 0 LF, 1 LMF, 2 HMF, 3 HF
        const bool gainMuted = muteFlags.bandGainMuted[(size_t) MuteFlags::bandIndex (bandNumber, set)].load();
        const float gain = gainMuted ? 0.0f : rawValue (eqParameterId (band, set, EqRole::gain));
        const float qOrBell = rawValue (eqParameterId (band, set, EqRole::qOrBell));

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

    for (int band = 0; band < EqSection::count; ++band)
        updateEqBand (band);

    applyChannelEnables();
}
} // namespace klv2850
