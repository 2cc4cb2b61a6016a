#include "core/ModelDocumentSource.h"

#include "resources/NamedResource.h"

namespace klv2850
{
std::string embeddedDocumentText (const char* resourceName)
{
    int size = 0;
    const auto* data = static_cast<const char*> (getNamedResource (resourceName, size));

    if (data == nullptr || size <= 0)
        return {};

    return std::string (data, (size_t) size);
}
} // namespace klv2850
