/*
 * Checks how WaveNetCPU::loadModel treats JSON model documents. FiLM and plain documents come from
 * a builder, either as built or with one JSON edit or one text substitution. Each must load when
 * it stays within the accepted variations and be refused otherwise. A refused load must leave a
 * fresh engine unloaded and writing nothing. It must also leave an engine that already holds a
 * model producing exactly the output it gave before.
 */
#include "dsp/neural/WaveNetCPU.h"
#include "tests/support/WaveNetDocuments.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace klv2850;
using testsupport::WaveNetDocumentBuilder;
using Json = nlohmann::json;

namespace
{
using Type = WaveNetDocumentBuilder::Type;

/** A document from a builder, changed by one edit of its JSON. */
std::string edited (Type type, const std::function<void (Json&)>& edit)
{
    // Every edit starts from a document filled with the same arguments, so each case differs from
    // a loadable document only by its edit.
    auto json = WaveNetDocumentBuilder (type).fillRandom (5, 0.3).toJson();
    edit (json);
    return json.dump();
}

/** True when the engine writes nothing into its output, as an unloaded engine must. */
bool writesNothing (WaveNetCPU& engine)
{
    engine.prepare (48000.0, 64);
    // The output is prefilled with -7 and compared afterwards, so any write by processMono, even
    // of zero, makes the result false.
    std::vector<float> in (80, 0.25f), out (80, -7.0f);
    engine.processMono (in.data(), out.data(), 80);
    return out == std::vector<float> (80, -7.0f);
}

// Recursively collects the scalars of nested arrays in order: [[1, 2], [3]] gives [1, 2, 3], and a
// scalar such as 4 gives [4].
Json flattened (const Json& tensor)
{
    if (! tensor.is_array())
        return Json::array ({ tensor });
    Json flat = Json::array();
    for (const auto& element : tensor)
        for (const auto& value : flattened (element))
            flat.push_back (value);
    return flat;
}

// Returns an empty string when `what` is absent, so a fixture whose marker was not found shows up
// as empty text.
std::string replaceFirst (std::string text, const std::string& what, const std::string& with)
{
    const auto at = text.find (what);
    return at == std::string::npos ? std::string() : text.replace (at, what.size(), with);
}

/** A FiLM document whose one weight is written as `literal` in the JSON text. */
std::string filmWithWeightLiteral (const std::string& literal)
{
    // The marker value 12345.0 at index 17 gives a unique piece of text that can be swapped for a
    // literal no float can hold, such as 1e39.
    const auto text = WaveNetDocumentBuilder().set ("convs.4.conv.weight", 17, 12345.0).text();
    return replaceFirst (text, "12345.0", literal);
}
} // namespace

TEST (WaveNetDocument, AcceptsBothModelTypesAndTheAllowedVariations)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        { "FiLM document", WaveNetDocumentBuilder (Type::film).fillRandom (1, 0.3).text() },
        { "plain document", WaveNetDocumentBuilder (Type::plain).fillRandom (2, 0.3).text() },
        { "model type absent reads as plain",
          edited (Type::plain, [] (Json& j) { j["__metadata__"].erase ("model_type"); }) },
        { "norm factor and output gain absent", edited (Type::film,
                                                        [] (Json& j)
                                                        {
                                                            j["__metadata__"].erase ("norm_factor");
                                                            j["__metadata__"].erase ("output_gain");
                                                        }) },
        { "other metadata keys ignored",
          edited (Type::film, [] (Json& j) { j["__metadata__"]["sample_rate"] = "x"; }) },
        { "nesting is free", edited (Type::film,
                                     [] (Json& j)
                                     {
                                         // Each tensor is first made one flat array, then every
                                         // film.bias element is wrapped two levels deeper, so both
                                         // flat and extra nesting must load.
                                         for (auto& tensor : j["weights"])
                                             tensor = flattened (tensor);
                                         for (auto& value : j["weights"]["film.bias"])
                                             value = Json::array ({ Json::array ({ value }) });
                                     }) },
        { "output bias as a plain number", edited (Type::film, [] (Json& j) { j["weights"]["out_proj.bias"] = 0.5; }) },
        { "output bias longer than one value", edited (Type::film,
                                                       [] (Json& j) {
                                                           j["weights"]["out_proj.bias"] = Json::array ({ 0.1, 0.2 });
                                                       }) },
    };

    for (const auto& c : cases)
    {
        WaveNetCPU engine;
        // A fresh engine per case keeps one case's load from affecting the next.
        EXPECT_TRUE (engine.loadModel (c.text)) << c.what;
        EXPECT_TRUE (engine.isLoaded()) << c.what;
    }
}

TEST (WaveNetDocument, RefusesMalformedDocumentsAndStaysUnloaded)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    const auto setWeight = [] (const char* tensor, Json value)
    { return edited (Type::film, [=] (Json& j) { j["weights"][tensor] = value; }); };
    // The case names put 127 and 129 one element each side of the length this tensor must have.
    const auto convWithLength = [] (int length)
    {
        return edited (
            Type::film, [=] (Json& j)
            { j["weights"]["convs.3.conv.weight"] = std::vector<float> (static_cast<std::size_t> (length), 0.1f); });
    };

    // The last two cases build from the default builder and swap a marker for a literal too large
    // for a float, in the output bias and in the output gain.
    const Case cases[] = {
        { "not JSON", "{\"__metadata__\": {" },
        { "empty text", "" },
        { "not an object", "[1, 2, 3]" },
        { "tensor one element short", convWithLength (127) },
        { "tensor one element long", convWithLength (129) },
        { "missing __metadata__", edited (Type::film, [] (Json& j) { j.erase ("__metadata__"); }) },
        { "__metadata__ not an object", edited (Type::film, [] (Json& j) { j["__metadata__"] = "WaveNetFiLM"; }) },
        { "missing weights", edited (Type::film, [] (Json& j) { j.erase ("weights"); }) },
        { "missing tensor", edited (Type::film, [] (Json& j) { j["weights"].erase ("out_proj.weight"); }) },
        { "missing plain tensor",
          edited (Type::plain, [] (Json& j) { j["weights"].erase ("layers.9.res_proj.bias"); }) },
        { "string inside a tensor", edited (Type::film, [] (Json& j) { j["weights"]["film.bias"][7] = "0.5"; }) },
        { "boolean inside a tensor", edited (Type::film, [] (Json& j) { j["weights"]["input_proj.bias"][0] = true; }) },
        { "null inside a tensor", edited (Type::plain, [] (Json& j) { j["weights"]["out_proj1.bias"][3] = nullptr; }) },
        { "object as a tensor", setWeight ("input_proj.weight", Json::object()) },
        { "empty output bias", setWeight ("out_proj.bias", Json::array()) },
        { "model type differing only in letter case",
          edited (Type::film, [] (Json& j) { j["__metadata__"]["model_type"] = "WaveNetFilm"; }) },
        { "model type not a string", edited (Type::film, [] (Json& j) { j["__metadata__"]["model_type"] = 1; }) },
        { "norm factor not a number", edited (Type::film, [] (Json& j) { j["__metadata__"]["norm_factor"] = "0.8"; }) },
        { "weight beyond float range", filmWithWeightLiteral ("1e39") },
        { "weight beyond double range", filmWithWeightLiteral ("1e999") },
        { "negative weight beyond float range", filmWithWeightLiteral ("-3.5e38") },
        { "non-finite output bias",
          replaceFirst (WaveNetDocumentBuilder().set ("out_proj.bias", 0, 12345.0).text(), "12345.0", "1e40") },
        { "non-finite output gain",
          replaceFirst (WaveNetDocumentBuilder().text(), "\"output_gain\":1.0", "\"output_gain\":1e300") },
    };

    for (const auto& c : cases)
    {
        // Only the case meant to be empty may have empty text; any other empty text means
        // replaceFirst missed its marker.
        ASSERT_FALSE (c.text.empty() && std::string (c.what) != "empty text") << "fixture broken: " << c.what;
        WaveNetCPU engine;
        EXPECT_FALSE (engine.loadModel (c.text)) << c.what;
        EXPECT_FALSE (engine.isLoaded()) << c.what;
        // Besides reporting failure, a refused engine must stay silent when processing is
        // attempted.
        EXPECT_TRUE (writesNothing (engine)) << c.what;
    }
}

TEST (WaveNetDocument, RefusedDocumentKeepsTheModelAlreadyLoaded)
{
    WaveNetCPU engine;
    // A model is loaded and its output recorded first, so the later refused load has something to
    // keep or lose.
    ASSERT_TRUE (engine.loadModel (WaveNetDocumentBuilder().fillRandom (9, 0.3).text()));
    engine.prepare (48000.0, 64);
    std::vector<float> in (64, 0.3f), before (64), after (64);
    engine.processMono (in.data(), before.data(), 64);

    EXPECT_FALSE (engine.loadModel (filmWithWeightLiteral ("1e39")));
    EXPECT_TRUE (engine.isLoaded());
    // Reset clears the history the first run left, so any difference between the two runs can only
    // come from changed weights.
    engine.reset();
    engine.processMono (in.data(), after.data(), 64);
    EXPECT_EQ (before, after);
}
