#pragma once

#include "dsp/neural/NeuralEngines.h"
#include "dsp/preamp/ClipperModel.h"
#include "dsp/preamp/WaveshaperLut.h"

#include <memory>
#include <string>

namespace klv2850
{
/** The text of an embedded model document by resource name; empty when the module holds no such resource.
    Any thread (copies from the process-lifetime resource block). */
std::string embeddedDocumentText (const char* resourceName);

/** What the preamplifier reads from the embedded waveshaper and clipper documents. */
struct PreampModelSet
{
    /** [model][channel]; a table whose document did not load is empty. */
    WaveshaperLutSet waveshaperLuts;
    /** The built-in constants, or the clipper document's when it loaded (Practical mode active). */
    ClipperModel clipper;
};

/** The embedded documents' data, read by the first call in the process and shared read-only by every
    instance from then on: the same data, or the same failure, for all of them. Any thread; concurrent first
    calls wait for the one reading. */
std::shared_ptr<const PreampModelSet> embeddedPreampModels();
const NeuralModelSet& embeddedNeuralModels();
} // namespace klv2850
