#include "resources/NamedResource.h"

#include <VantrelBinaryData.h>

namespace klv2850
{
const void* getNamedResource (const char* name, int& size)
{
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    // The generated lookup hashes the name (h = 31 h + byte) and switches on the hash; the catalogue's
    // names have distinct hashes, so no second comparison is needed.
    return VantrelBinaryData::getNamedResource (name, size);
}
} // namespace klv2850
