#pragma once

namespace klv2850
{
/** What one chunk's stages need to know, filled once per chunk. */
struct StageContext
{
    int numChannels = 0;
    int numSamples = 0;
    bool midSide = false;
    bool lecfActive = false;
    bool analyserActive = false;
    int modelIndex = 0; ///< 0 mic low impedance, 1 mic high impedance, 2 line
    double drive = 0.0;
    double spread = 0.0;
    int autoTrimStateAtStart = 0;
    bool morphActive = false;
};
} // namespace klv2850
