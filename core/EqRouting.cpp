// Designs one equaliser section from its parameters: the first set drives channel 0, the second
// set (IDs ending in "B") channel 1, or the first set both channels while Stereo Link is on.
#include "core/ParameterIds.h"
#include "core/VantrelProcessor.h"

namespace klv2850
{
namespace ids = ParameterIds;

void VantrelProcessor::updateEqBand (int band)
{
    const bool linked = rawValue (ids::stereoLink) > 0.5f;

    auto bandGain = [this] (int bandNumber, int set, const char* id)
    { return muteFlags.bandGainMuted[(size_t) MuteFlags::bandIndex (bandNumber, set)].load() ? 0.0f : rawValue (id); };

    // Calls design (values of set A, channel) for channel -1 when linked, else 0 and then 1 with set B.
    auto forChannels = [linked] (auto&& design)
    {
        if (linked)
        {
            design (0, -1);
        }
        else
        {
            design (0, 0);
            design (1, 1);
        }
    };

    switch (band)
    {
        case 0:
            forChannels (
                [&] (int set, int channel)
                {
                    const float f = muteFlags.hpfMuted[(size_t) set].load()
                                        ? 0.0f
                                        : rawValue (set == 0 ? ids::hpfStep : ids::hpfStepB);
                    eqEngine.setHpf (f, channel);
                });
            break;
        case 1:
            forChannels (
                [&] (int set, int channel)
                {
                    const float f = muteFlags.lpfMuted[(size_t) set].load()
                                        ? 24000.0f
                                        : rawValue (set == 0 ? ids::lpfStep : ids::lpfStepB);
                    eqEngine.setLpf (f, channel);
                });
            break;
        case 2:
            forChannels (
                [&] (int set, int channel)
                {
                    const bool a = set == 0;
                    eqEngine.setLfBand (rawValue (a ? ids::lfStep : ids::lfStepB),
                                        bandGain (0, set, a ? ids::lfGain : ids::lfGainB),
                                        rawValue (a ? ids::lfShelfBell : ids::lfShelfBellB) > 0.5f, channel);
                });
            break;
        case 3:
            forChannels (
                [&] (int set, int channel)
                {
                    const bool a = set == 0;
                    eqEngine.setLmfBand (rawValue (a ? ids::lmfFreq : ids::lmfFreqB),
                                         bandGain (1, set, a ? ids::lmfGain : ids::lmfGainB),
                                         rawValue (a ? ids::lmfQ : ids::lmfQB), channel);
                });
            break;
        case 4:
            forChannels (
                [&] (int set, int channel)
                {
                    const bool a = set == 0;
                    eqEngine.setHmfBand (rawValue (a ? ids::hmfFreq : ids::hmfFreqB),
                                         bandGain (2, set, a ? ids::hmfGain : ids::hmfGainB),
                                         rawValue (a ? ids::hmfQ : ids::hmfQB), channel);
                });
            break;
        case 5:
            forChannels (
                [&] (int set, int channel)
                {
                    const bool a = set == 0;
                    eqEngine.setHfBand (rawValue (a ? ids::hfStep : ids::hfStepB),
                                        bandGain (3, set, a ? ids::hfGain : ids::hfGainB),
                                        rawValue (a ? ids::hfShelfBell : ids::hfShelfBellB) > 0.5f, channel);
                });
            break;
        default:
            break;
    }
}

void VantrelProcessor::updateAllEqBands()
{
    for (int band = 0; band < 6; ++band)
        updateEqBand (band);

    applyChannelEnables();
}
} // namespace klv2850
