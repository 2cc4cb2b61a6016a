#pragma once

#include <string>

namespace klv2850
{
/** The text of an embedded model document by resource name; empty when the module holds no such resource.
    Any thread (copies from the process-lifetime resource block). */
std::string embeddedDocumentText (const char* resourceName);
} // namespace klv2850
