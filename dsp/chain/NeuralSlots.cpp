#include "core/VantrelProcessor.h"

namespace klv2850
{
void VantrelProcessor::createNeuralEnginesIfMissing() {}
} // namespace klv2850
