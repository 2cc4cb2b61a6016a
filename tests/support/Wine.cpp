#include "tests/support/Wine.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace testsupport
{
bool runningUnderWine()
{
#if defined(_WIN32)
    // Wine's ntdll exports its version; Windows' does not.
    const auto ntdll = GetModuleHandleA ("ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
} // namespace testsupport
