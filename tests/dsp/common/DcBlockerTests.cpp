/*
 * Checks that DcBlockerState::processPair, run on two channels with their own states, gives
 * exactly what process gives on each channel alone, across block boundaries of changing length.
 */
#include "dsp/common/DcBlocker.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

using klv2850::DcBlockerState;

// Running two channels side by side gives each exactly what running it alone gives, across block boundaries.
TEST (DcBlocker, ChannelPairsMatchSingleChannelsBitForBit)
{
    auto pair = testsupport::makeNoise (2, 1500, 0.8f);
    auto single = pair;
    DcBlockerState pairStates[2], singleStates[2];
    const double r = 1.0 - 4.0 * 3.14159265358979 / 44100.0;

    // Block lengths follow length·3 mod 257 + 1, giving 1, 4, 13, 40, 121, 107, 65, 196, 75 and so
    // on. Boundaries therefore fall irregularly, and each state must carry across them.
    for (int start = 0, length = 1; start < pair.getNumSamples(); start += length, length = length * 3 % 257 + 1)
    {
        length = std::min (length, pair.getNumSamples() - start);
        DcBlockerState::processPair (pairStates[0], pairStates[1], pair.getWritePointer (0, start),
                                     pair.getWritePointer (1, start), length, r);
        for (int ch = 0; ch < 2; ++ch)
            singleStates[ch].process (single.getWritePointer (ch, start), length, r);
    }

    EXPECT_EQ (testsupport::maxAbsDifference (pair, single), 0.0);
}
