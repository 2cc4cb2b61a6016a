/*
 * These tests cover the analyser ring. pushAnalyserSamples writes two source channels into it,
 * taking the first, the second or their mean according to the mode, and advances the atomic
 * writeIndex. copyAnalyserSamples reads back the newest samples, oldest first. The cases check the
 * three modes, the index wrapping under the mask, a request longer than the ring being clamped,
 * and a short fresh capture landing at the end of a copy after the older, untouched content.
 */
#include "dsp/meters/AnalyserRing.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

using namespace klv2850;

TEST (AnalyserRing, ModeChoosesTheSource)
{
    const std::vector<float> first { 1.0f, 2.0f, 3.0f }, second { -1.0f, 6.0f, 0.0f };

    struct Case
    {
        int mode;
        std::vector<float> expected;
    };

    // Mode 2 averages the two sources: (1 - 1) / 2 = 0, (2 + 6) / 2 = 4 and (3 + 0) / 2 = 1.5.
    for (const auto& c :
         { Case { 0, { 1.0f, 2.0f, 3.0f } }, Case { 1, { -1.0f, 6.0f, 0.0f } }, Case { 2, { 0.0f, 4.0f, 1.5f } } })
    {
        auto ring = std::make_unique<AnalyserRing>();
        pushAnalyserSamples (*ring, first.data(), second.data(), 3, c.mode);
        std::vector<float> out (3);
        copyAnalyserSamples (*ring, out.data(), 3);
        EXPECT_EQ (out, c.expected) << "mode " << c.mode;
    }
}

TEST (AnalyserRing, WriteIndexAdvancesByTheSamplesWrittenAndWraps)
{
    auto ring = std::make_unique<AnalyserRing>();
    std::vector<float> block (5000);
    std::iota (block.begin(), block.end(), 1.0f);

    pushAnalyserSamples (*ring, block.data(), block.data(), 5000, 0);
    EXPECT_EQ (ring->writeIndex.load(), 5000);

    for (int i = 0; i < 3; ++i)
        pushAnalyserSamples (*ring, block.data(), block.data(), 5000, 0);
    // Four pushes of 5000 give 20000, which is wrapped by the mask.
    EXPECT_EQ (ring->writeIndex.load(), (4 * 5000) & AnalyserRing::mask);

    // The newest samples come back oldest first, across the wrap.
    std::vector<float> newest (6000);
    copyAnalyserSamples (*ring, newest.data(), 6000);
    // The newest 6000 samples are the last 1000 of the third push (4001..5000), followed by the
    // whole fourth push (1..5000).
    EXPECT_EQ (newest.front(), 4001.0f);
    EXPECT_EQ (newest[999], 5000.0f);
    EXPECT_EQ (newest[1000], 1.0f);
    EXPECT_EQ (newest.back(), 5000.0f);
}

TEST (AnalyserRing, CopyOfTheWholeRingStartsWithTheOldestSample)
{
    auto ring = std::make_unique<AnalyserRing>();
    std::vector<float> block (AnalyserRing::size + 10);
    std::iota (block.begin(), block.end(), 0.0f);
    // Writing size + 10 samples starting at 0 overwrites the first ten, so the oldest left is 10.
    pushAnalyserSamples (*ring, block.data(), block.data(), (int) block.size(), 0);

    std::vector<float> all (AnalyserRing::size);
    copyAnalyserSamples (*ring, all.data(), AnalyserRing::size + 100); // clamped to the ring
    EXPECT_EQ (all.front(), 10.0f);
    EXPECT_EQ (all.back(), (float) (AnalyserRing::size + 9));
}

TEST (AnalyserRing, FreshCaptureEndsTheCopyAfterOlderContent)
{
    auto ring = std::make_unique<AnalyserRing>();
    const std::vector<float> fresh (64, 0.5f);
    pushAnalyserSamples (*ring, fresh.data(), fresh.data(), 64, 2);

    std::vector<float> out (8192, -1.0f);
    copyAnalyserSamples (*ring, out.data(), 8192);
    // The ring is fresh, so everything before the 64 new samples reads back as zeros. In mode 2
    // the mean of 0.5 and 0.5 is 0.5.
    EXPECT_TRUE (std::all_of (out.begin(), out.end() - 64, [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (out.end() - 64, out.end(), [] (float v) { return v == 0.5f; }));
}
