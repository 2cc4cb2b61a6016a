#pragma once

namespace klv2850
{
/** The embedded data of the module (model documents, images, typefaces), looked up by resource name.
    Returns the block's address and sets size to its length in bytes; a null, empty or unknown name gives
    nullptr and size 0. The blocks live for the whole process. Any thread. */
const void* getNamedResource (const char* name, int& size);
} // namespace klv2850
