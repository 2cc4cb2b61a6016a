#pragma once

#include "dsp/preamp/PreampControls.h"

namespace klv2850
{
/** What one chunk's stages need to know, filled once per chunk. */
struct StageContext
{
    int numChannels = 0;
    int numSamples = 0;
    bool midSide = false;
    bool analyserActive = false;
    int analyserMode = 0; ///< what the analyser hears of the chunk (see pushAnalyserSamples)
    int autoTrimStateAtStart = 0;
    PreampChunk preamp;
};
} // namespace klv2850
