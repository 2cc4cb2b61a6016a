// The processor's editor is defined on the editor's side, so the processor's own code includes no editor header.
#include "core/VantrelProcessor.h"
#include "ui/editor/VantrelEditor.h"

namespace klv2850
{
juce::AudioProcessorEditor* VantrelProcessor::createEditor() { return new VantrelEditor (*this); }
} // namespace klv2850
