/*
 * Reads the embedded model documents from the module's named resources and builds the preamplifier
 * and neural model sets once per process, in function-local statics that every later call returns.
 */
#include "core/ModelDocumentSource.h"

#include "dsp/preamp/PreampModelDocuments.h"
#include "resources/NamedResource.h"

namespace klv2850
{
std::string embeddedDocumentText (const char* resourceName)
{
    int size = 0;
    const auto* data = static_cast<const char*> (getNamedResource (resourceName, size));

    // A missing or empty resource gives an empty string, which the loaders receive as the document
    // text.
    if (data == nullptr || size <= 0)
        return {};

    return std::string (data, (size_t) size);
}

std::shared_ptr<const PreampModelSet> embeddedPreampModels()
{
    static const std::shared_ptr<const PreampModelSet> models = []
    {
        auto read = std::make_shared<PreampModelSet>();
        loadPreampModelDocuments (read->waveshaperLuts, read->clipper, embeddedDocumentText);
        return read;
    }();
    return models;
}

const NeuralModelSet& embeddedNeuralModels()
{
    static const NeuralModelSet models = readNeuralModels (embeddedDocumentText);
    return models;
}
} // namespace klv2850
