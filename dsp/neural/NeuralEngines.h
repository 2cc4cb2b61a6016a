#pragma once

#include "dsp/neural/WaveNetEngine.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace klv2850
{
constexpr int kNeuralModelCount = 3; // mic low impedance, mic high impedance, line

/** The chain's neural engines: [model][0 = left, 1 = right]. */
using NeuralEngineSlots = std::array<std::array<std::unique_ptr<WaveNetEngine>, 2>, kNeuralModelCount>;

/** Returns the text of an embedded model document by resource name (empty when there is none). */
using ModelDocumentProvider = std::function<std::string (const char* resourceName)>;

/** The resource holding each slot's model document. */
const char* neuralModelResourceName (int model, int side) noexcept;

/** Fills every empty slot, in the order (0, left), (0, right), (1, left), ... (2, right), with a new engine
    loaded from its document; a slot whose document does not load stays empty and is tried again at the
    next call. Slots that already hold an engine are left alone. Message thread (from prepare). */
void createNeuralEngines (NeuralEngineSlots& slots, const ModelDocumentProvider& documentFor);
} // namespace klv2850
