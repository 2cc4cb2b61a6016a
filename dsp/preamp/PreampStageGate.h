#pragma once

#include "dsp/chain/StageContext.h"
#include "dsp/preamp/WaveshaperLut.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace klv2850
{
/** A 0/1 mute ramp still lets signal through: it is heading for 1 or has not yet faded to nothing. */
inline bool isAudible (const juce::SmoothedValue<float>& muteRamp) noexcept
{
    return muteRamp.getTargetValue() > 0.5f || muteRamp.getCurrentValue() > 1e-4f;
}

/** The gate both preamplifier stages share: some drive, and the drive not muted away. */
inline bool preampStageActs (const StageContext& context, const juce::SmoothedValue<float>& driveMuteRamp) noexcept
{
    return context.drive > 1e-4 && isAudible (driveMuteRamp);
}

/** The static stage can run a model when at least one of its two tables loaded. */
inline bool hasUsableTable (const WaveshaperLutSet& luts, int model) noexcept
{
    return model >= 0 && model < numPreampModels
           && (luts[(size_t) model][0].isUsable() || luts[(size_t) model][1].isUsable());
}
} // namespace klv2850
