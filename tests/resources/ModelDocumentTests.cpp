/*
 * Checks the embedded model documents fetched by name from the resource catalogue: six waveshaper
 * tables, one clipper fit and six neural models. Each test parses a resource with parseResource,
 * which turns a missing or malformed block into a value that is not an object, so the first
 * assertion of each case stops it. The table tests check the shared 4097-point grid and the shape
 * of each residual curve. The neural test builds the full list of expected tensors and uses
 * flatten and allFinite to reduce any nesting to one element count and one finiteness check.
 */
#include "resources/NamedResource.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{
nlohmann::json parseResource (const char* name)
{
    int size = 0;
    const auto* data = static_cast<const char*> (klv2850::getNamedResource (name, size));

    // A missing resource gives a null JSON value, which every caller's is_object() check rejects.
    if (data == nullptr)
        return nullptr;

    // Exceptions are turned off, so malformed text yields a discarded value instead of throwing,
    // and callers see is_object() false.
    return nlohmann::json::parse (data, data + size, nullptr, false);
}

// Flattens nested arrays depth-first into one list, so an [8][8][2] tensor becomes 128 values; an
// empty array adds nothing.
std::vector<double> flatten (const nlohmann::json& value)
{
    std::vector<double> out;

    // Any leaf that is neither a number nor an array (string, object, bool, null) becomes NaN, so
    // allFinite fails for it rather than the element being silently dropped.
    if (value.is_number())
        out.push_back (value.get<double>());
    else if (value.is_array())
        for (const auto& item : value)
        {
            const auto inner = flatten (item);
            out.insert (out.end(), inner.begin(), inner.end());
        }
    else
        out.push_back (std::nan (""));

    return out;
}

bool allFinite (const std::vector<double>& values)
{
    for (auto v : values)
        if (! std::isfinite (v))
            return false;
    return true;
}

struct LutEntry
{
    const char* name;
    double atMinusOne, atPlusOne;
};

// Each input's left and right tables sit next to each other, and the pairing loop below depends on
// that order. The two numbers are the expected residuals at x = -1 and x = +1.
const std::vector<LutEntry> luts {
    { "MicLoIn_L_lut_json", -0.01322, 0.02046 }, { "MicLoIn_R_lut_json", -0.01341, 0.02058 },
    { "MicHiIn_L_lut_json", 0.01107, 0.01158 },  { "MicHiIn_R_lut_json", 0.01055, 0.01163 },
    { "LineIn_L_lut_json", 0.00673, 0.00717 },   { "LineIn_R_lut_json", 0.00663, 0.00741 },
};

const char* const wavenets[] = { "wavenet_mic_lo_small_l_json", "wavenet_mic_lo_small_r_json",
                                 "wavenet_mic_hi_small_l_json", "wavenet_mic_hi_small_r_json",
                                 "wavenet_line_small_l_json",   "wavenet_line_small_r_json" };
} // namespace

TEST (ModelDocuments, WaveshaperTablesAreWellFormed)
{
    for (const auto& entry : luts)
    {
        SCOPED_TRACE (entry.name);
        const auto doc = parseResource (entry.name);
        ASSERT_TRUE (doc.is_object());
        EXPECT_EQ (doc.value ("format", std::string()), "standard_static_waveshaper_1d");

        const auto x = doc.at ("x_axis").get<std::vector<double>>();
        const auto r = doc.at ("residual").get<std::vector<double>>();
        // The grid runs from -1 to +1 in steps of 1/2048: index 0 is -1, index 2048 is 0 and index
        // 4096 is +1, which gives 4097 points.
        ASSERT_EQ (x.size(), 4097u);
        ASSERT_EQ (r.size(), 4097u);

        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_DOUBLE_EQ (x[i], -1.0 + (double) i / 2048.0) << i;

        // Exact equality: the residual at x = 0 must be zero.
        EXPECT_EQ (r[2048], 0.0);
        EXPECT_NEAR (r.front(), entry.atMinusOne, 1e-6);
        EXPECT_NEAR (r.back(), entry.atPlusOne, 1e-6);

        // largest bounds the size of the curve; largestStep is the biggest change between
        // neighbouring grid points.
        double largest = 0.0, largestStep = 0.0;
        for (size_t i = 0; i < r.size(); ++i)
        {
            largest = std::max (largest, std::abs (r[i]));
            if (i > 0)
                largestStep = std::max (largestStep, std::abs (r[i] - r[i - 1]));
        }
        EXPECT_LE (largest, 0.021);
        EXPECT_LT (largestStep, 1e-4) << "a smooth curve changes little between grid points";
    }
}

TEST (ModelDocuments, MicLowImpedanceIsOddAndOthersEven)
{
    // Mic low impedance bends both half-waves outward (odd order); mic high impedance and line bend both the
    // same way (even order); left and right differ so the spread control has an effect.
    for (const auto& entry : luts)
    {
        const auto r = parseResource (entry.name).at ("residual").get<std::vector<double>>();
        // Indices 1024 and 3072 are x = -0.5 and x = +0.5. Half their difference is the odd part
        // and half their sum is the even part. For example, residuals of -0.01 and +0.01 give odd
        // 0.01 and even 0, which passes only for a MicLoIn table.
        const double odd = 0.5 * (r[4096 - 1024] - r[1024]);
        const double even = 0.5 * (r[4096 - 1024] + r[1024]);
        // rfind starting at position 0 works as a prefix test.
        if (std::string (entry.name).rfind ("MicLoIn", 0) == 0)
            EXPECT_GT (odd, std::abs (even)) << entry.name;
        else
            EXPECT_GT (even, std::abs (odd)) << entry.name;
    }

    // Steps by two to compare each left table with the right table that follows it.
    for (size_t i = 0; i < luts.size(); i += 2)
        EXPECT_NE (parseResource (luts[i].name).at ("residual"), parseResource (luts[i + 1].name).at ("residual"));
}

TEST (ModelDocuments, ClipperDocumentHoldsBothVoicings)
{
    const auto doc = parseResource ("clipper_fit_asym_json");
    ASSERT_TRUE (doc.is_object());

    // at() throws on a missing key, and gtest reports that throw as a failure of this test.
    const auto& practical = doc.at ("practical_mode");
    EXPECT_EQ (practical.at ("R").get<double>(), 1.0);
    EXPECT_EQ (practical.at ("N_pos").get<double>(), 24.0);
    EXPECT_EQ (practical.at ("N_neg").get<double>(), 24.0);

    const auto& accurate = doc.at ("accurate_mode");
    EXPECT_EQ (accurate.at ("R").get<double>(), 2.5119);
    EXPECT_EQ (accurate.at ("N_pos").get<double>(), 24.0);
    EXPECT_EQ (accurate.at ("N_neg").get<double>(), 24.0);
}

TEST (ModelDocuments, NeuralModelsHaveEveryTensorAtItsLength)
{
    // C and L set the expected element counts. For example, film.* holds 2 x 10 x 8 = 160 values
    // and each conv weight holds 2 x 8 x 8 = 128.
    constexpr int C = 8, L = 10;

    for (const auto* name : wavenets)
    {
        SCOPED_TRACE (name);
        const auto doc = parseResource (name);
        ASSERT_TRUE (doc.is_object());

        const auto& meta = doc.at ("__metadata__");
        EXPECT_EQ (meta.at ("model_type").get<std::string>(), "WaveNetFiLM");
        EXPECT_DOUBLE_EQ (meta.at ("norm_factor").get<double>(), 0.7943);
        EXPECT_DOUBLE_EQ (meta.at ("output_gain").get<double>(), 1.0);

        const auto& weights = doc.at ("weights");
        std::vector<std::pair<std::string, size_t>> tensors { { "input_proj.weight", C },   { "input_proj.bias", C },
                                                              { "film.weight", 2 * L * C }, { "film.bias", 2 * L * C },
                                                              { "out_proj.weight", C },     { "out_proj.bias", 1 } };
        // Each of the 10 layers adds one weight tensor and one bias tensor, so there are 6 + 20 =
        // 26 names in all.
        for (int i = 0; i < L; ++i)
        {
            tensors.push_back ({ "convs." + std::to_string (i) + ".conv.weight", 2 * C * C });
            tensors.push_back ({ "convs." + std::to_string (i) + ".conv.bias", C });
        }

        // Every listed name is checked to exist below, so an equal count rules out extra tensors.
        EXPECT_EQ (weights.size(), tensors.size()) << "no stray tensors";

        for (const auto& [tensor, length] : tensors)
        {
            ASSERT_TRUE (weights.contains (tensor)) << tensor;
            // Lengths are counted after flattening, so a wrong nesting with the right total passes
            // here; the nesting is checked at the end.
            const auto values = flatten (weights.at (tensor));
            EXPECT_EQ (values.size(), length) << tensor;
            EXPECT_TRUE (allFinite (values)) << tensor;
        }

        // The documented nesting: convolutions are [out][in][tap].
        const auto& conv = weights.at ("convs.0.conv.weight");
        EXPECT_EQ (conv.size(), 8u);
        EXPECT_EQ (conv.at (0).size(), 8u);
        EXPECT_EQ (conv.at (0).at (0).size(), 2u);
    }
}
