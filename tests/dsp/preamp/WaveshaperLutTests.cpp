/*
 * Checks the waveshaper table loader and reader. A JSON document with a format tag, an x_axis and
 * an equal-length residual array is parsed into one slot of a three-by-two WaveshaperLutSet.
 * interpolateLut reads one table at a given input, and lutResidual mixes a model's two channel
 * tables by a spread amount. A load either fills the chosen slot or, on any rejected document,
 * leaves it empty with range 0, so a later lookup gives 0. Tables built by makeTable bypass the
 * loader, which lets the interpolation tests use grids the loader would refuse and gives the
 * bisection reference for loaded tables.
 */
#include "dsp/preamp/WaveshaperLut.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace
{
using namespace klv2850;
using nlohmann::json;

// Five ascending points with their residuals; each malformed case copies this and then alters or
// drops a single key.
json validDocument()
{
    return json { { "format", waveshaperDocumentFormat },
                  { "label", "test curve" },
                  { "x_axis", { -1.0, -0.5, 0.0, 0.5, 1.0 } },
                  { "residual", { -0.02, -0.01, 0.0, 0.005, 0.03 } } };
}

// Sets range the way the loader does, from the larger magnitude of the two ends, but never sets
// the ascending flag, so that field keeps its default; the last test uses such a table as the
// reference that reads by bisection.
WaveshaperLut makeTable (std::vector<double> grid, std::vector<double> residual)
{
    WaveshaperLut table;
    // The range must be taken before the move on the next line empties grid.
    table.range = std::max (std::abs (grid.front()), std::abs (grid.back()));
    table.xGrid = std::move (grid);
    table.residual = std::move (residual);
    return table;
}
} // namespace

TEST (WaveshaperDocument, ValidDocumentLoadsIntoItsSlotWithRangeFromTheLargerEnd)
{
    WaveshaperLutSet luts;
    auto document = validDocument();
    // With ends -0.5 and 3.0 the range becomes 3.0, the larger magnitude, rather than the span
    // 3.5.
    document["x_axis"] = { -0.5, 0.0, 0.25, 2.0, 3.0 };

    ASSERT_TRUE (loadWaveshaperLut (luts, document.dump(), 2, 1));

    const auto& table = luts[2][1];
    EXPECT_EQ (table.range, 3.0);
    EXPECT_EQ (table.xGrid.size(), 5u);
    EXPECT_EQ (table.residual[4], 0.03);

    // Slots are indexed by model 0 to 2 and channel 0 to 1; only the slot just loaded may report
    // itself usable.
    for (int model = 0; model < 3; ++model)
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (luts[(size_t) model][(size_t) channel].isUsable(), model == 2 && channel == 1);
}

TEST (WaveshaperDocument, MalformedDocumentsFailAndEmptyAPreviouslyLoadedTable)
{
    struct Case
    {
        const char* name;
        std::string text;
    };

    auto with = [] (const char* key, json value)
    {
        auto document = validDocument();
        document[key] = std::move (value);
        return document.dump();
    };
    auto without = [] (const char* key)
    {
        auto document = validDocument();
        document.erase (key);
        return document.dump();
    };

    // Rejected: any format other than the exact tag (case matters), a non-string format, a missing
    // key, a non-array axis, unequal lengths, fewer than two points, zero range, any non-numeric
    // entry, a number beyond double range, a non-object root, truncated text and empty text.
    const Case cases[] = {
        { "other format", with ("format", "standard_static_waveshaper_2d") },
        { "format in other case", with ("format", "Standard_Static_Waveshaper_1D") },
        { "format not a string", with ("format", 1) },
        { "no format", without ("format") },
        { "no x_axis", without ("x_axis") },
        { "no residual", without ("residual") },
        { "x_axis not an array", with ("x_axis", 1.0) },
        { "unequal lengths", with ("residual", { 0.0, 0.0, 0.0, 0.0 }) },
        { "one point", R"({"format":"standard_static_waveshaper_1d","x_axis":[1],"residual":[0]})" },
        { "two-point zero range", R"({"format":"standard_static_waveshaper_1d","x_axis":[0,0],"residual":[1,2]})" },
        { "string entry", with ("residual", { 0.0, 0.0, "0.1", 0.0, 0.0 }) },
        { "boolean entry", with ("x_axis", { -1.0, -0.5, false, 0.5, 1.0 }) },
        { "null entry", with ("residual", { 0.0, 0.0, nullptr, 0.0, 0.0 }) },
        { "nested entry", with ("residual", { 0.0, 0.0, { 0.0 }, 0.0, 0.0 }) },
        { "out-of-range number", R"({"format":"standard_static_waveshaper_1d","x_axis":[-1,1e999],"residual":[0,0]})" },
        { "array root", json::array ({ validDocument() }).dump() },
        { "not json", "{\"format\": \"standard_static_waveshaper_1d\", " },
        { "empty text", "" },
    };

    // Each case starts from a freshly loaded valid table in slot 0,0, so the checks prove that a
    // failed load clears what was there rather than just leaving an empty slot empty.
    for (const auto& c : cases)
    {
        WaveshaperLutSet luts;
        ASSERT_TRUE (loadWaveshaperLut (luts, validDocument().dump(), 0, 0));

        EXPECT_FALSE (loadWaveshaperLut (luts, c.text, 0, 0)) << c.name;

        const auto& table = luts[0][0];
        EXPECT_EQ (table.range, 0.0) << c.name;
        EXPECT_TRUE (table.xGrid.empty()) << c.name;
        EXPECT_TRUE (table.residual.empty()) << c.name;
        // A cleared table must also contribute nothing through the blended lookup.
        EXPECT_EQ (lutResidual (luts, 1.0, 0, false, 0.0), 0.0) << c.name;
    }
}

TEST (WaveshaperDocument, SlotOutsideTheSixTablesIsRefused)
{
    WaveshaperLutSet luts;
    const auto text = validDocument().dump();

    // Model 3, model -1 and channel 2 all lie outside the three-by-two set.
    EXPECT_FALSE (loadWaveshaperLut (luts, text, 3, 0));
    EXPECT_FALSE (loadWaveshaperLut (luts, text, -1, 0));
    EXPECT_FALSE (loadWaveshaperLut (luts, text, 0, 2));
}

TEST (WaveshaperInterpolation, GridPointsEndsAndInvalidInput)
{
    const auto table = makeTable ({ -1.0, -0.5, 0.0, 0.5, 1.0 }, { -0.02, -0.01, 0.0, 0.005, 0.03 });
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double x, expected;
    };

    // Between grid points the result is linear: 0.25 lies halfway from 0.0 to 0.5 and gives
    // 0.0025, and 0.75 gives 0.005 + 0.5 × 0.025 = 0.0175. Finite inputs past either end take that
    // end's residual, while NaN and both infinities give 0 instead.
    const Case cases[] = {
        { -1.0, -0.02 },  { -0.5, -0.01 },  { 0.0, 0.0 },      { 0.5, 0.005 }, { 1.0, 0.03 },
        { 0.25, 0.0025 }, { 0.75, 0.0175 }, { -0.75, -0.015 }, { 5.0, 0.03 },  { -5.0, -0.02 },
        { nan, 0.0 },     { inf, 0.0 },     { -inf, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (interpolateLut (c.x, table), c.expected) << "x = " << c.x;

    // A grid point returns its residual exactly, with no rounding from the interpolation.
    const auto fine = makeTable ({ -1.0, 0.1, 0.3, 1.0 }, { 0.1, 0.7, 0.2, 0.3 });
    EXPECT_EQ (interpolateLut (0.1, fine), 0.7);
    EXPECT_EQ (interpolateLut (0.3, fine), 0.2);
}

TEST (WaveshaperInterpolation, DegenerateTablesAreSafe)
{
    // An empty table and one whose two arrays differ in length both read as 0.
    EXPECT_EQ (interpolateLut (0.5, WaveshaperLut {}), 0.0);
    EXPECT_EQ (interpolateLut (0.5, makeTable ({ -1.0, 1.0 }, { 1.0 })), 0.0);

    // A repeated grid value takes the lower point instead of dividing by zero.
    EXPECT_EQ (interpolateLut (0.0, makeTable ({ -1.0, 0.0, 0.0, 1.0 }, { 1.0, 2.0, 3.0, 4.0 })), 3.0);

    // The reader does not check the order; a grid that does not ascend must still be read within bounds.
    const auto scrambled = makeTable ({ -1.0, 3.0, -2.0, 0.5, -0.5, 2.0 }, { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0 });
    for (double x = -3.0; x <= 3.0; x += 0.01)
        EXPECT_TRUE (std::isfinite (interpolateLut (x, scrambled))) << x;
}

TEST (WaveshaperResidual, SpreadBlendsTheTwoSidesAndAMissingSideCountsAsZero)
{
    WaveshaperLutSet luts;
    // At x = 1.0 this left table gives 0.04; model 1's right slot and all of model 0 stay empty
    // for now.
    luts[1][0] = makeTable ({ -1.0, 1.0 }, { 0.02, 0.04 });

    // Only the left table: half of it on both channels at spread 0, own side at spread 1.
    EXPECT_DOUBLE_EQ (lutResidual (luts, 1.0, 1, false, 0.0), 0.02);
    EXPECT_DOUBLE_EQ (lutResidual (luts, 1.0, 1, true, 0.0), 0.02);
    EXPECT_DOUBLE_EQ (lutResidual (luts, 1.0, 1, false, 1.0), 0.04);
    EXPECT_DOUBLE_EQ (lutResidual (luts, 1.0, 1, true, 1.0), 0.0);

    luts[1][1] = makeTable ({ -1.0, 1.0 }, { 0.0, 0.08 });

    struct Case
    {
        bool right;
        double spread, expected;
    };

    // The own side weighs (1 + spread) / 2 and the other side (1 − spread) / 2. With left 0.04 and
    // right 0.08 at x = 1.0, spread 0.5 gives the left 0.75 × 0.04 + 0.25 × 0.08 = 0.05 and the
    // right 0.07.
    const Case cases[] = {
        { false, 0.0, 0.06 }, { true, 0.0, 0.06 },  { false, 0.5, 0.05 },
        { true, 0.5, 0.07 },  { false, 1.0, 0.04 }, { true, 1.0, 0.08 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (lutResidual (luts, 1.0, 1, c.right, c.spread), c.expected)
            << (c.right ? "right" : "left") << " spread " << c.spread;

    // Model 0 holds no tables and model 7 is outside the set; both give 0.
    EXPECT_EQ (lutResidual (luts, 1.0, 0, false, 0.5), 0.0);
    EXPECT_EQ (lutResidual (luts, 1.0, 7, false, 0.5), 0.0);
}

TEST (WaveshaperInterpolation, DirectIntervalLookupMatchesBisectionExactly)
{
    // One evenly spaced grid of 4097 points with step 1/2048, and one of 301 points bunched near
    // zero by sinh; both run from -1 to 1.
    std::vector<std::vector<double>> grids (2);
    for (int i = 0; i <= 4096; ++i)
        grids[0].push_back (-1.0 + i / 2048.0); // even, as the embedded tables
    for (int i = 0; i <= 300; ++i)
        grids[1].push_back (std::sinh (3.0 * (i / 150.0 - 1.0)) / std::sinh (3.0)); // ascending, uneven

    for (const auto& grid : grids)
    {
        std::vector<double> residual;
        for (auto x : grid)
            residual.push_back (0.1 * x * x * x - 0.02 * x * x);

        auto document = validDocument();
        document["x_axis"] = grid;
        document["residual"] = residual;
        WaveshaperLutSet loaded;
        // Loading marks an ascending grid, which enables the reader's direct interval lookup. The
        // makeTable copy reads the same data by bisection, and the two must agree bit for bit.
        ASSERT_TRUE (loadWaveshaperLut (loaded, document.dump(), 0, 0));
        ASSERT_TRUE (loaded[0][0].ascending);
        const auto bisectOnly = makeTable (grid, residual);

        juce::Random random (3);
        for (int i = 0; i < 20000; ++i)
        {
            // Inputs span -1.1 to 1.1, so the clamped region just past both ends is covered too.
            const double x = random.nextDouble() * 2.2 - 1.1;
            ASSERT_EQ (interpolateLut (x, loaded[0][0]), interpolateLut (x, bisectOnly)) << x;
        }
        // Exact grid points are interval boundaries, where the two lookups could pick neighbouring
        // intervals.
        for (auto x : grid)
            ASSERT_EQ (interpolateLut (x, loaded[0][0]), interpolateLut (x, bisectOnly)) << x;
    }
}
