/*
 * Keeps each tensor as a shape and a flat row-major vector of doubles, keyed by name. Tests can
 * then change single weights by flat index and serialise the whole model. The constructor fixes
 * the set of tensors for a type, while set and fillRandom only change values. toJson rebuilds
 * nested arrays from each shape and puts the metadata alongside.
 */
#pragma once

// WaveNet model documents built in memory, with every tensor in the nesting the embedded documents
// use. Header-only so that the benchmarks can build the same documents.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace testsupport
{
class WaveNetDocumentBuilder
{
public:
    enum class Type
    {
        film,
        plain
    };

    // C serves as the channel dimension in every shape, and L as the layer count. Both fix tensor
    // sizes and the index helpers below.
    static constexpr int C = 8;
    static constexpr int L = 10;

    /** All weights zero; "WaveNetFiLM" or "WaveNet" with norm_factor and output_gain 1. */
    explicit WaveNetDocumentBuilder (Type type = Type::film)
    {
        metadata = { { "model_type", type == Type::film ? "WaveNetFiLM" : "WaveNet" },
                     { "norm_factor", 1.0 },
                     { "output_gain", 1.0 } };
        add ("input_proj.weight", { C, 1, 1 });
        add ("input_proj.bias", { C });
        if (type == Type::film)
        {
            // The FiLM tensors hold 2 * L * C = 160 entries: all layers' gammas first, then all
            // betas, in the order gammaIndex and betaIndex assume.
            add ("film.bias", { 2 * L * C });
            add ("film.weight", { 2 * L * C, 1 });
            for (int i = 0; i < L; ++i)
            {
                add (layer ("convs.", i, ".conv.weight"), { C, C, 2 });
                add (layer ("convs.", i, ".conv.bias"), { C });
            }
            add ("out_proj.weight", { 1, C, 1 });
            add ("out_proj.bias", { 1 });
        }
        else
        {
            for (int i = 0; i < L; ++i)
            {
                // The dilated convolution has 2 * C = 16 outputs, twice the output count of
                // res_proj.
                add (layer ("layers.", i, ".dilated.conv.weight"), { 2 * C, C, 2 });
                add (layer ("layers.", i, ".dilated.conv.bias"), { 2 * C });
                add (layer ("layers.", i, ".res_proj.weight"), { C, C, 1 });
                add (layer ("layers.", i, ".res_proj.bias"), { C });
            }
            add ("out_proj1.weight", { C, C, 1 });
            add ("out_proj1.bias", { C });
            add ("out_proj2.weight", { 1, C, 1 });
            add ("out_proj2.bias", { 1 });
        }
    }

    // For example, layer("convs.", 3, ".conv.bias") gives "convs.3.conv.bias".
    static std::string layer (const char* prefix, int i, const char* suffix)
    {
        return prefix + std::to_string (i) + suffix;
    }

    /** Flat (row-major) index of a convolution weight [output][input][tap]. */
    static int convIndex (int output, int input, int tap) { return (output * C + input) * 2 + tap; }
    /** Flat index of a layer's FiLM scale (gamma) or offset (beta) for one channel. */
    static int gammaIndex (int layerIndex, int channel) { return layerIndex * C + channel; }
    // For example, layer 2, channel 5 gives (10 + 2) * 8 + 5 = 101, past all 80 gammas.
    static int betaIndex (int layerIndex, int channel) { return (L + layerIndex) * C + channel; }

    WaveNetDocumentBuilder& set (const std::string& tensor, int flatIndex, double value)
    {
        // at() throws std::out_of_range for an unknown tensor name or an index past the tensor's
        // size, instead of writing out of bounds.
        tensors.at (tensor).values.at (static_cast<std::size_t> (flatIndex)) = value;
        return *this;
    }

    /** Every weight uniform in [-scale, scale], from a fixed seed. */
    WaveNetDocumentBuilder& fillRandom (std::uint32_t seed, double scale)
    {
        // Values are drawn in the map's name order, so one seed always gives the same weights.
        // Adding a tensor shifts the values of every tensor sorted after it.
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> uniform (static_cast<float> (-scale), static_cast<float> (scale));
        for (auto& entry : tensors)
            for (auto& v : entry.second.values)
                v = uniform (random);
        return *this;
    }

    nlohmann::json toJson() const
    {
        nlohmann::json weights = nlohmann::json::object();
        for (const auto& [name, tensor] : tensors)
        {
            // next counts leaves across the recursion, so values are consumed in row-major order.
            std::size_t next = 0;
            weights[name] = nest (tensor, 0, next);
        }
        return { { "__metadata__", metadata }, { "weights", weights } };
    }

    // dump() without an indent gives compact JSON.
    std::string text() const { return toJson().dump(); }

    // This is public so tests can change metadata entries; toJson writes it under "__metadata__".
    nlohmann::json metadata;

private:
    struct Tensor
    {
        std::vector<int> shape;
        std::vector<double> values;
    };

    void add (const std::string& name, std::vector<int> shape)
    {
        std::size_t count = 1;
        for (const int n : shape)
            count *= static_cast<std::size_t> (n);
        // The count is the product of the dimensions, e.g. {8, 8, 2} holds 128 zeros. Adding a
        // name twice replaces the earlier tensor.
        tensors[name] = Tensor { std::move (shape), std::vector<double> (count, 0.0) };
    }

    static nlohmann::json nest (const Tensor& tensor, std::size_t depth, std::size_t& next)
    {
        auto array = nlohmann::json::array();
        // At the last dimension each element is a number; otherwise the function recurses. For
        // example, {1, 8, 1} gives one array of eight one-number arrays.
        for (int i = 0; i < tensor.shape[depth]; ++i)
            array.push_back (depth + 1 == tensor.shape.size() ? nlohmann::json (tensor.values[next++])
                                                              : nest (tensor, depth + 1, next));
        return array;
    }

    std::map<std::string, Tensor> tensors;
};
} // namespace testsupport
