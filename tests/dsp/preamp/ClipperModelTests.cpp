/*
 * Tests loadClipperModel and setClipperMode on ClipperModel. A load reads a Practical and an
 * Accurate set from a JSON document and copies the currently selected mode's set into the active
 * fields; switching modes copies the other set in. Practical's make-up per side is 2^(1/N) for
 * that side's knee, while Accurate's is 1. A rejected document, in either mode, must leave every
 * field as it was.
 */
#include "dsp/preamp/ClipperModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace
{
using namespace klv2850;
using nlohmann::json;

// Practical N_neg 20 and Accurate N_neg 16 differ, so the active knee shows which set was applied.
json clipperDocument()
{
    return json { { "version", 1 },
                  { "practical_mode", { { "R", 1.0 }, { "N_pos", 24.0 }, { "N_neg", 20.0 }, { "rail_dBu", 24 } } },
                  { "accurate_mode", { { "R", 2.5119 }, { "N_pos", 24.0 }, { "N_neg", 16.0 } } } };
}

// Compares the active fields and both stored sets, since a rejected load must not change even one
// of them.
void expectSameModel (const ClipperModel& a, const ClipperModel& b, const std::string& label)
{
    EXPECT_EQ (a.mode, b.mode) << label;
    EXPECT_EQ (a.limit, b.limit) << label;
    EXPECT_EQ (a.kneePos, b.kneePos) << label;
    EXPECT_EQ (a.kneeNeg, b.kneeNeg) << label;
    EXPECT_EQ (a.makeupPos, b.makeupPos) << label;
    EXPECT_EQ (a.makeupNeg, b.makeupNeg) << label;
    EXPECT_EQ (a.practical.limit, b.practical.limit) << label;
    EXPECT_EQ (a.practical.kneePos, b.practical.kneePos) << label;
    EXPECT_EQ (a.practical.kneeNeg, b.practical.kneeNeg) << label;
    EXPECT_EQ (a.accurate.limit, b.accurate.limit) << label;
    EXPECT_EQ (a.accurate.kneePos, b.accurate.kneePos) << label;
    EXPECT_EQ (a.accurate.kneeNeg, b.accurate.kneeNeg) << label;
}
} // namespace

TEST (ClipperDocument, LoadingAppliesTheCurrentModeAndModesSwitchBothWays)
{
    ClipperModel model;
    ASSERT_TRUE (loadClipperModel (model, clipperDocument().dump()));

    EXPECT_EQ (model.mode, 0);
    EXPECT_EQ (model.limit, 1.0);
    EXPECT_EQ (model.kneePos, 24.0);
    EXPECT_EQ (model.kneeNeg, 20.0);
    // N_pos 24 gives 2^(1/24), about 1.0293, or +0.25 dB.
    EXPECT_DOUBLE_EQ (model.makeupPos, std::pow (2.0, 1.0 / 24.0));
    EXPECT_DOUBLE_EQ (model.makeupNeg, std::pow (2.0, 1.0 / 20.0));

    setClipperMode (model, true);
    EXPECT_EQ (model.mode, 1);
    EXPECT_EQ (model.limit, 2.5119);
    EXPECT_EQ (model.kneeNeg, 16.0);
    EXPECT_EQ (model.makeupPos, 1.0);
    EXPECT_EQ (model.makeupNeg, 1.0);

    setClipperMode (model, false);
    EXPECT_EQ (model.limit, 1.0);
    EXPECT_DOUBLE_EQ (model.makeupNeg, std::pow (2.0, 1.0 / 20.0));

    // The mode is chosen before any document, so the load must apply the Accurate set right away.
    ClipperModel accurateFirst;
    setClipperMode (accurateFirst, true);
    ASSERT_TRUE (loadClipperModel (accurateFirst, clipperDocument().dump()));
    EXPECT_EQ (accurateFirst.limit, 2.5119);
    EXPECT_EQ (accurateFirst.kneePos, 24.0);
    EXPECT_EQ (accurateFirst.makeupPos, 1.0);
}

TEST (ClipperDocument, BuiltInConstantsBeforeAnyDocument)
{
    ClipperModel model;
    EXPECT_FALSE (model.off);
    EXPECT_EQ (model.limit, 1.0);
    // Before a document, the built-in Practical knee of 8 is active, but the make-up stays 1 until
    // a mode is set.
    EXPECT_EQ (model.kneePos, 8.0);
    EXPECT_EQ (model.makeupPos, 1.0);

    // Switching modes on the built-in sets: Practical gets its make-up from N = 8.
    setClipperMode (model, false);
    EXPECT_DOUBLE_EQ (model.makeupPos, std::pow (2.0, 1.0 / 8.0));
    setClipperMode (model, true);
    EXPECT_EQ (model.limit, 2.5119);
    EXPECT_EQ (model.makeupNeg, 1.0);
}

TEST (ClipperDocument, RejectedDocumentsLeaveTheModelAsItWas)
{
    // Each helper starts from the valid document and changes exactly one thing, so a case isolates
    // a single fault.
    auto withValue = [] (const char* mode, const char* key, json value)
    {
        auto document = clipperDocument();
        document[mode][key] = std::move (value);
        return document.dump();
    };
    auto withoutValue = [] (const char* mode, const char* key)
    {
        auto document = clipperDocument();
        document[mode].erase (key);
        return document.dump();
    };

    auto withoutMode = [] (const char* mode)
    {
        auto document = clipperDocument();
        document.erase (mode);
        return document.dump();
    };
    auto withMode = [] (const char* mode, json value)
    {
        auto document = clipperDocument();
        document[mode] = std::move (value);
        return document.dump();
    };

    struct Case
    {
        const char* name;
        std::string text;
    };

    // N 1e-4 would need a make-up of 2^10000, beyond double range. R 1e-60 and 1e60 lie beyond
    // float range, and the raw text 1e999 exceeds double range.
    const Case cases[] = {
        { "no accurate N_neg", withoutValue ("accurate_mode", "N_neg") },
        { "no practical R", withoutValue ("practical_mode", "R") },
        { "no accurate_mode", withoutMode ("accurate_mode") },
        { "mode not an object", withMode ("practical_mode", 1.0) },
        { "string value", withValue ("accurate_mode", "R", "2.5") },
        { "boolean value", withValue ("practical_mode", "N_pos", true) },
        { "null value", withValue ("practical_mode", "N_neg", nullptr) },
        { "zero R", withValue ("practical_mode", "R", 0.0) },
        { "negative R", withValue ("accurate_mode", "R", -2.5) },
        { "zero N", withValue ("accurate_mode", "N_pos", 0) },
        { "negative N", withValue ("practical_mode", "N_neg", -24.0) },
        { "N too small for its make-up", withValue ("practical_mode", "N_pos", 1e-4) },
        { "R too small for float", withValue ("practical_mode", "R", 1e-60) },
        { "R too large for float", withValue ("accurate_mode", "R", 1e60) },
        { "out-of-range number",
          R"({"practical_mode":{"R":1,"N_pos":24,"N_neg":24},"accurate_mode":{"R":2.5,"N_pos":1e999,"N_neg":24}})" },
        { "array root", json::array ({ clipperDocument() }).dump() },
        { "not json", "{\"practical_mode\": {" },
    };

    for (const auto& c : cases)
    {
        // Each case runs from both modes, because a load applies whichever set is current.
        for (const bool accurate : { false, true })
        {
            ClipperModel model;
            setClipperMode (model, accurate);
            // A copy of the model is taken before the load attempt, so the comparison checks every
            // field against its exact earlier value.
            const auto before = model;

            EXPECT_FALSE (loadClipperModel (model, c.text)) << c.name;
            expectSameModel (model, before, c.name);
        }
    }
}
