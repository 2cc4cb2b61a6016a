#include "core/ModelDocumentSource.h"
#include "core/VantrelProcessor.h"
#include "dsp/neural/NeuralEngines.h"

namespace klv2850
{
void VantrelProcessor::createNeuralEnginesIfMissing() { createNeuralEngines (neuralEngines, embeddedDocumentText); }
} // namespace klv2850
