#pragma once

#include "dsp/neural/WaveNetEngine.h"
#include "dsp/neural/WaveNetWeights.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace klv2850
{
constexpr int kNeuralModelCount = 3; // mic low impedance, mic high impedance, line

/** The chain's neural engines: [model][0 = left, 1 = right]. */
using NeuralEngineSlots = std::array<std::array<std::unique_ptr<WaveNetEngine>, 2>, kNeuralModelCount>;

/** The models read from the slots' documents, [model][side]; null where a document did not load. Read-only
    once read, so any number of engines may share them. */
using NeuralModelSet = std::array<std::array<std::shared_ptr<const WaveNetWeights>, 2>, kNeuralModelCount>;

/** Returns the text of an embedded model document by resource name (empty when there is none). */
using ModelDocumentProvider = std::function<std::string (const char* resourceName)>;

/** The resource holding each slot's model document. */
const char* neuralModelResourceName (int model, int side) noexcept;

/** Reads the six documents in the order (0, left), (0, right), (1, left), ... (2, right). Any thread. */
NeuralModelSet readNeuralModels (const ModelDocumentProvider& documentFor);

/** Fills every empty slot with a new engine running its model; a slot whose model is missing stays empty
    and is tried again at the next call. Slots that already hold an engine are left alone. Message thread
    (from prepare). */
void createNeuralEngines (NeuralEngineSlots& slots, const NeuralModelSet& models);
} // namespace klv2850
