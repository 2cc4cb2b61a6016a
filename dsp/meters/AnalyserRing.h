#pragma once

#include <array>

namespace klv2850
{
/** The newest samples of one analyser tap. */
struct AnalyserRing
{
    static constexpr int size = 16384;
    std::array<float, size> samples {};
    int writeIndex = 0;
};
} // namespace klv2850
