#pragma once

// The network's activation: tanh (v) ~ v (27 + v^2) / (27 + 9 v^2) on -4..4, and exactly +1 above 4
// and -1 below -4 (the rational form reaches about 1.006 at 4; the jump is part of the definition).
// Internal linkage on purpose: the instruction-set builds must never share an out-of-line copy.

namespace klv2850
{
static inline float rationalTanh (float v) noexcept
{
    if (v > 4.0f)
        return 1.0f;
    if (v < -4.0f)
        return -1.0f;
    const float v2 = v * v;
    return v * (27.0f + v2) / (27.0f + 9.0f * v2);
}
} // namespace klv2850
