/*
 * Turns a JSON model document into WaveNetWeights and fails on anything irregular.
 * readWaveNetDocument parses without exceptions. readDocument then checks the top-level
 * "__metadata__" and "weights" objects, picks the FiLM or plain branch from the metadata's model
 * type and reads the two scale numbers. A TensorReader over "weights" flattens each named tensor
 * into one reused buffer and checks its length and that every value is finite. The branch readers
 * then copy or rearrange those values into the kernel layouts. Reading stops at the first failure,
 * so the weights may be left partly filled.
 */
#include "dsp/neural/WaveNetWeights.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace klv2850
{
namespace
{
using Json = nlohmann::json;

constexpr int C = WaveNetWeights::C;
constexpr int L = WaveNetWeights::L;
constexpr int kMaxTensorDepth = 16; // the documents nest at most three deep; this only stops runaway input

/** Reads one finite float; numbers beyond float range count as infinite and are refused. */
bool readFiniteFloat (const Json& value, float& out)
{
    if (! value.is_number())
        return false;
    const double d = value.get<double>();
    // The negated "<=" also refuses NaN, because every comparison with NaN is false. A value such
    // as 1e39, above FLT_MAX, is refused here rather than becoming infinity in the cast.
    if (! (std::fabs (d) <= static_cast<double> (FLT_MAX)))
        return false;
    out = static_cast<float> (d);
    return true;
}

/** Flattens a number or nested array depth-first into `out`, refusing more than `limit` values. */
bool flatten (const Json& value, std::vector<float>& out, std::size_t limit, int depth)
{
    if (value.is_array())
    {
        // Each array entered adds one to depth, so an array reached at depth 16 is refused;
        // scalars at any depth are still read.
        if (depth >= kMaxTensorDepth)
            return false;
        for (const auto& element : value)
            if (! flatten (element, out, limit, depth + 1))
                return false;
        return true;
    }

    float f = 0.0f;
    // The limit is checked before the value is added, so the value that would go past the limit
    // fails. An empty array adds nothing and succeeds.
    if (out.size() >= limit || ! readFiniteFloat (value, f))
        return false;
    out.push_back (f);
    return true;
}

// Keeps a reference to the weights object, which must outlive the reader. Every call clears and
// refills the one values buffer, so a pointer from exact stays valid only until the next call.
class TensorReader
{
public:
    explicit TensorReader (const Json& weightsObject)
        : tensors (weightsObject)
    {
    }

    /** The tensor's values when it exists and holds exactly `length` of them. */
    const std::vector<float>* exact (const std::string& name, std::size_t length)
    {
        // read allows length + 1 values. A tensor exactly one too long therefore flattens fully
        // and fails the size test, and a longer one fails inside flatten. For length 8: nine
        // values give size 9 and null, and ten values stop at the tenth.
        return read (name, length) && values.size() == length ? &values : nullptr;
    }

    /** The first value of a tensor holding at least one. */
    bool first (const std::string& name, float& out)
    {
        values.clear();
        const auto it = tensors.find (name);
        if (it == tensors.end())
            return false;
        // Every value must still be a finite number, though only the first one is used.
        if (! flatten (*it, values, static_cast<std::size_t> (-1), 0) || values.empty())
            return false;
        out = values.front();
        return true;
    }

    template <std::size_t N>
    bool into (const std::string& name, std::array<float, N>& out)
    {
        const auto* v = exact (name, N);
        if (v == nullptr)
            return false;
        std::copy (v->begin(), v->end(), out.begin());
        return true;
    }

private:
    bool read (const std::string& name, std::size_t length)
    {
        values.clear();
        const auto it = tensors.find (name);
        // One value past the expected length is enough to tell that it is too long.
        return it != tensors.end() && flatten (*it, values, length + 1, 0);
    }

    const Json& tensors;
    std::vector<float> values;
};

std::string layerName (const char* prefix, int layer, const char* suffix)
{
    return prefix + std::to_string (layer) + suffix;
}

// Convolution tensors arrive as [output][input][tap]; tap 0 is the step d back. The kernels want
// [input][output] with the delayed inputs first.
template <std::size_t N>
void storeConvolution (const std::vector<float>& flat, int outputs, std::array<float, N>& matrix)
{
    // Moves flat [output][input][tap] at (o*C + i)*2 + tap to (tap*C + i)*outputs + o. For C = 8
    // and outputs = 8, output 3, input 5, tap 1 goes from index 59 to index 107.
    for (int o = 0; o < outputs; ++o)
        for (int i = 0; i < C; ++i)
            for (int tap = 0; tap < 2; ++tap)
                matrix[static_cast<std::size_t> ((tap * C + i) * outputs + o)] =
                    flat[static_cast<std::size_t> ((o * C + i) * 2 + tap)];
}

template <std::size_t N>
void storeTransposed (const std::vector<float>& flat, std::array<float, N>& matrix)
{
    // Flat [output][input] becomes [input][output]; output 2, input 5 moves from index 21 to index
    // 42.
    for (int o = 0; o < C; ++o)
        for (int i = 0; i < C; ++i)
            matrix[static_cast<std::size_t> (i * C + o)] = flat[static_cast<std::size_t> (o * C + i)];
}

bool readFilmTensors (TensorReader& reader, WaveNetWeights& w)
{
    if (! reader.into ("film.bias", w.filmBias) || ! reader.into ("film.weight", w.filmWeight))
        return false;

    for (int l = 0; l < L; ++l)
    {
        // 2*C*C = 128 values: 8 outputs, 8 inputs, 2 taps.
        const auto* conv = reader.exact (layerName ("convs.", l, ".conv.weight"), 2 * C * C);
        if (conv == nullptr)
            return false;
        storeConvolution (*conv, C, w.filmConvWeight[static_cast<std::size_t> (l)]);
        if (! reader.into (layerName ("convs.", l, ".conv.bias"), w.filmConvBias[static_cast<std::size_t> (l)]))
            return false;
    }

    // The bias goes through first, so a bare number and a one-element (or longer) array are both
    // accepted.
    return reader.into ("out_proj.weight", w.outputWeight) && reader.first ("out_proj.bias", w.outputBias);
}

bool readPlainTensors (TensorReader& reader, WaveNetWeights& w)
{
    for (int l = 0; l < L; ++l)
    {
        const auto li = static_cast<std::size_t> (l);
        // 4*C*C = 256 values: 16 outputs (two groups of 8) by 8 inputs by 2 taps. Hence outputs is
        // 2*C in the rearrangement.
        const auto* conv = reader.exact (layerName ("layers.", l, ".dilated.conv.weight"), 4 * C * C);
        if (conv == nullptr)
            return false;
        storeConvolution (*conv, 2 * C, w.convWeight[li]);
        if (! reader.into (layerName ("layers.", l, ".dilated.conv.bias"), w.convBias[li]))
            return false;

        const auto* res = reader.exact (layerName ("layers.", l, ".res_proj.weight"), C * C);
        if (res == nullptr)
            return false;
        storeTransposed (*res, w.resWeight[li]);
        if (! reader.into (layerName ("layers.", l, ".res_proj.bias"), w.resBias[li]))
            return false;
    }

    const auto* head1 = reader.exact ("out_proj1.weight", C * C);
    if (head1 == nullptr)
        return false;
    storeTransposed (*head1, w.head1Weight);
    return reader.into ("out_proj1.bias", w.head1Bias) && reader.into ("out_proj2.weight", w.head2Weight)
           && reader.first ("out_proj2.bias", w.head2Bias);
}

// An absent key means 1. A key that is present must hold a finite number, or the whole read fails.
bool readMetadataNumber (const Json& metadata, const char* key, float& out)
{
    const auto it = metadata.find (key);
    if (it == metadata.end())
    {
        out = 1.0f;
        return true;
    }
    return readFiniteFloat (*it, out);
}

bool readDocument (const Json& document, WaveNetWeights& w)
{
    if (! document.is_object())
        return false;
    const auto metadata = document.find ("__metadata__");
    const auto weights = document.find ("weights");
    if (metadata == document.end() || ! metadata->is_object() || weights == document.end() || ! weights->is_object())
        return false;

    // With no "model_type" the plain type is read. Any string other than "WaveNetFiLM", including
    // unknown names, also takes the plain branch.
    std::string modelType = "WaveNet";
    if (const auto type = metadata->find ("model_type"); type != metadata->end())
    {
        if (! type->is_string())
            return false;
        modelType = type->get<std::string>();
    }
    w.isFilm = modelType == "WaveNetFiLM";

    if (! readMetadataNumber (*metadata, "norm_factor", w.normFactor)
        || ! readMetadataNumber (*metadata, "output_gain", w.outputGain))
        return false;

    TensorReader reader (*weights);
    if (! reader.into ("input_proj.weight", w.inputWeight) || ! reader.into ("input_proj.bias", w.inputBias))
        return false;

    return w.isFilm ? readFilmTensors (reader, w) : readPlainTensors (reader, w);
}
} // namespace

bool readWaveNetDocument (const std::string& documentText, WaveNetWeights& weights)
{
    // With exceptions turned off, invalid text comes back as a discarded value instead of
    // throwing.
    const auto document = Json::parse (documentText, nullptr, false);
    if (document.is_discarded())
        return false;

    // Catches any std::exception raised while reading, for example by a JSON accessor or an
    // allocation, and reports it as false.
    try
    {
        return readDocument (document, weights);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace klv2850
