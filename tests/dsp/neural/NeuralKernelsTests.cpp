/*
 * Checks that every vectorised kernel build computes the FiLM layer step and the matrix multiply
 * (sgemm) exactly as the scalar reference kernels do. Each test is parameterised over the kernel
 * builds and skipped on processors that cannot run that build. The baseline build must match the
 * reference bit for bit, while the other builds only need to agree within a tolerance. Inputs come
 * from fixed-seed generators so every run sees the same numbers, and output buffers start with NaN
 * or random contents so any element a kernel forgets to write shows up.
 */
#include "dsp/neural/NeuralKernels.h"
#include "dsp/neural/RationalTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace klv2850;

namespace
{
// Returns count floats drawn uniformly from [-scale, scale]; consecutive calls on one generator
// give different arrays, while the seed keeps the whole sequence reproducible.
std::vector<float> randomValues (std::size_t count, std::mt19937& random, float scale = 1.0f)
{
    std::uniform_real_distribution<float> uniform (-scale, scale);
    std::vector<float> v (count);
    for (auto& x : v)
        x = uniform (random);
    return v;
}

// Compares raw bytes, so matching NaNs count as equal while +0 and -0 do not; the size check comes
// first so memcmp never reads past the shorter vector.
bool bitwiseEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

/** Runs each test once per vectorised build; builds this processor cannot execute are skipped. */
class KernelBuilds : public ::testing::TestWithParam<KernelBuild>
{
protected:
    // Skipping here, before the test body, keeps an unsupported build from ever running its
    // instructions.
    void SetUp() override
    {
        if (! canRunKernelBuild (GetParam(), detectCpuFeatures()))
            GTEST_SKIP() << kernelBuildName (GetParam()) << " is not supported by this processor";
    }

    // The baseline build repeats the reference's arithmetic exactly; fused builds round differently.
    bool isExact() const { return GetParam() == KernelBuild::baseline; }
};

TEST_P (KernelBuilds, FilmLayerStepMatchesTheScalarReference)
{
    std::mt19937 random (7);
    // Small, odd and larger step counts, so a run is made both of full groups and of leftover
    // steps.
    for (const int n : { 1, 2, 3, 4, 5, 7, 8, 13, 64, 101 })
    {
        // rows holds n rows of kFilmRowWidth inputs; hIn and the outputs hold n rows of
        // kFilmChannels.
        const auto rows = randomValues (static_cast<std::size_t> (n * kFilmRowWidth), random);
        const auto weights = randomValues (kFilmRowWidth * kFilmChannels, random, 0.4f);
        const auto bias = randomValues (kFilmChannels, random, 0.2f);
        // Gammas up to 3 push some arguments past +-4, where the approximation jumps to +-1.
        const auto gamma = randomValues (kFilmChannels, random, 3.0f);
        const auto beta = randomValues (kFilmChannels, random, 0.5f);
        const auto hIn = randomValues (static_cast<std::size_t> (n * kFilmChannels), random);

        // actual starts as NaN, so any element the kernel fails to write breaks the comparison.
        std::vector<float> expected (hIn.size()), actual (hIn.size(), std::nanf (""));
        kernels::filmLayerStepReference (n, rows.data(), weights.data(), bias.data(), gamma.data(), beta.data(),
                                         hIn.data(), expected.data());
        getFilmLayerStep (GetParam()) (n, rows.data(), weights.data(), bias.data(), gamma.data(), beta.data(),
                                       hIn.data(), actual.data());

        // ASSERT_NEAR stops at the first element outside 2e-5, so one bad step does not flood the
        // log.
        if (isExact())
            EXPECT_TRUE (bitwiseEqual (expected, actual)) << "n = " << n;
        else
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_NEAR (actual[i], expected[i], 2.0e-5f) << "n = " << n << ", index " << i;
    }
}

// With gamma all zero the scaled term drops out, so each channel should add only tanh of its beta
// to hIn, whatever the rows, weights and bias are.
TEST_P (KernelBuilds, FilmLayerStepWithZeroGammaAddsTanhOfBeta)
{
    // Arguments beyond +-4 add exactly +-1; 4 itself still takes the rational form.
    const float beta[kFilmChannels] = { 5.0f, -5.0f, 4.5f, 0.5f, -0.25f, 0.0f, 4.0f, -4.0f };
    const float gamma[kFilmChannels] = {};
    std::mt19937 random (3);
    const int n = 9;
    const auto rows = randomValues (n * kFilmRowWidth, random);
    const auto weights = randomValues (kFilmRowWidth * kFilmChannels, random);
    const auto bias = randomValues (kFilmChannels, random);
    const auto hIn = randomValues (n * kFilmChannels, random);

    std::vector<float> hOut (hIn.size());
    getFilmLayerStep (GetParam()) (n, rows.data(), weights.data(), bias.data(), gamma, beta, hIn.data(), hOut.data());

    // The values expected per channel: exactly +-1 beyond 4, zero for zero, and 172/171 at exactly
    // +-4, which the rational form gives there.
    const float added[kFilmChannels] = {
        1.0f, -1.0f, 1.0f, rationalTanh (0.5f), rationalTanh (-0.25f), 0.0f, 172.0f / 171.0f, -172.0f / 171.0f
    };
    // Exact equality is required of every build here, fused or not.
    for (int t = 0; t < n; ++t)
        for (int c = 0; c < kFilmChannels; ++c)
            EXPECT_EQ (hOut[t * kFilmChannels + c], hIn[t * kFilmChannels + c] + added[c])
                << "step " << t << " channel " << c;
}

TEST_P (KernelBuilds, SgemmMatchesTheScalarReference)
{
    // M rows and N columns of C, K inner terms; lda, ldb and ldc are the row strides in floats of
    // A (M rows), B (K rows) and C (M rows).
    struct Shape
    {
        int M, N, K, lda, ldb, ldc;
    };
    // Odd sizes reach every column group, the single-vector steps and the scalar tail; strides exceed widths.
    const Shape shapes[] = { { 1, 1, 1, 1, 1, 1 },       { 3, 5, 7, 9, 6, 5 },      { 5, 17, 3, 3, 17, 20 },
                             { 7, 33, 9, 9, 40, 33 },    { 4, 64, 16, 16, 64, 64 }, { 2, 100, 13, 13, 101, 100 },
                             { 64, 16, 16, 16, 16, 16 }, { 64, 8, 8, 8, 8, 8 },     { 6, 71, 2, 5, 71, 75 } };
    std::mt19937 random (11);

    for (const auto& s : shapes)
        for (const float beta : { 0.0f, 1.0f, -0.5f })
        {
            const auto A = randomValues (static_cast<std::size_t> (s.M * s.lda), random);
            const auto B = randomValues (static_cast<std::size_t> (s.K * s.ldb), random);
            auto expected = randomValues (static_cast<std::size_t> (s.M * s.ldc), random);
            if (beta == 0.0f) // cleared rows discard even NaN
                for (auto& c : expected)
                    c = std::numeric_limits<float>::quiet_NaN();
            // Both kernels start from the same C, padding included.
            auto actual = expected;

            kernels::sgemmReference (s.M, s.N, s.K, 0.7f, A.data(), s.lda, B.data(), s.ldb, beta, expected.data(),
                                     s.ldc);
            getSgemmKernel (GetParam()) (s.M, s.N, s.K, 0.7f, A.data(), s.lda, B.data(), s.ldb, beta, actual.data(),
                                         s.ldc);

            const auto where = ::testing::Message() << s.M << "x" << s.N << "x" << s.K << ", beta " << beta;
            if (isExact())
            {
                EXPECT_TRUE (bitwiseEqual (expected, actual)) << where;
                continue;
            }
            // Runs over the full stride, so the padding beyond column N is compared as well.
            for (int i = 0; i < s.M; ++i)
                for (int j = 0; j < s.ldc; ++j)
                {
                    const auto k = static_cast<std::size_t> (i * s.ldc + j);
                    if (j >= s.N) // padding between rows is never touched
                        ASSERT_TRUE (std::memcmp (&expected[k], &actual[k], sizeof (float)) == 0) << where;
                    else
                        ASSERT_NEAR (actual[k], expected[k], 1.0e-6f * static_cast<float> (s.K + 2)) << where;
                }
        }
}

TEST_P (KernelBuilds, SgemmWithNoInnerTermsOnlyAppliesBeta)
{
    // The NaN shows whether beta 1 keeps C untouched and beta 0 clears it.
    std::vector<float> C = { 1.5f, std::nanf (""), -2.0f, 3.25f, 0.0f, 7.0f, -1.0f };
    const auto original = C;
    const float unused = 0.0f;
    // With K = 0 the test expects neither A nor B to be read, so one zero float is passed for
    // both; beta 1 must leave C bitwise unchanged, NaN included.
    getSgemmKernel (GetParam()) (1, 7, 0, 2.0f, &unused, 1, &unused, 7, 1.0f, C.data(), 7);
    EXPECT_TRUE (bitwiseEqual (C, original));

    // Beta 0 must write zeros, even over the NaN, rather than multiply the old value by zero.
    getSgemmKernel (GetParam()) (1, 7, 0, 2.0f, &unused, 1, &unused, 7, 0.0f, C.data(), 7);
    EXPECT_EQ (C, std::vector<float> (7, 0.0f));
}

// Each instantiation is named with kernelBuildName, so skipped and failing builds are identified
// in the output.
INSTANTIATE_TEST_SUITE_P (NeuralKernels, KernelBuilds,
                          ::testing::Values (KernelBuild::baseline, KernelBuild::avx2, KernelBuild::avx512),
                          [] (const auto& p) { return std::string (kernelBuildName (p.param)); });
} // namespace
