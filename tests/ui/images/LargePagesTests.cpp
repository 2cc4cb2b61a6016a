#include "ui/images/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using klv2850::ResidentPages;

// A block keeps every byte written to it through a shrink, whatever the sizes are against small and large pages,
// and reads and writes to its very end.
TEST (ResidentPages, KeepsItsBytesThroughAShrink)
{
    constexpr size_t large = klv2850::largePageBytes;

    struct Case
    {
        size_t bytes, shrinkTo;
        ResidentPages::Residency residency;
    };

    const Case cases[] = {
        { 1, 1, ResidentPages::Residency::atOnce },
        { 5000, 4097, ResidentPages::Residency::atOnce },
        { large, large - 1, ResidentPages::Residency::asWritten },
        { large + 1, 4096, ResidentPages::Residency::atOnce },
        { 5 * large + 12345, 3 * large + 7, ResidentPages::Residency::asWritten },
        { 3 * large, 0, ResidentPages::Residency::asWritten },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.bytes) + " shrunk to " + std::to_string (c.shrinkTo));
        ResidentPages block (c.bytes, c.residency);
        ASSERT_NE (block.get(), nullptr);
        ASSERT_EQ (block.size(), c.bytes);

        if (c.residency == ResidentPages::Residency::asWritten)
            klv2850::makeResident (block.get(), c.bytes);

        for (size_t i = 0; i < c.bytes; ++i)
            block.get()[i] = (unsigned char) (i * 7 + i / 4096);

        block.shrink (c.shrinkTo);
        EXPECT_EQ (block.size(), c.shrinkTo);

        for (size_t i = 0; i < c.shrinkTo; ++i)
            ASSERT_EQ (block.get()[i], (unsigned char) (i * 7 + i / 4096)) << "byte " << i;

        // A block moved away from is empty; the one it went to holds it.
        auto moved = std::move (block);
        EXPECT_EQ (block.get(), nullptr);
        EXPECT_EQ (moved.size(), c.shrinkTo);
    }

    EXPECT_EQ (ResidentPages (0).get(), nullptr);
}
