// The neural preamplifier engines, created from the embedded model documents at prepare.
#include "core/VantrelProcessor.h"
#include "dsp/neural/NeuralEngines.h"
#include "ui/ResourceCatalogue.h"

namespace klv2850
{
void VantrelProcessor::createNeuralEnginesIfMissing()
{
    createNeuralEngines (neuralEngines, [] (const char* resourceName) {
        int size = 0;
        const auto* data = static_cast<const char*> (getNamedResource (resourceName, size));
        return data != nullptr ? std::string (data, (size_t) size) : std::string();
    });
}
} // namespace klv2850
