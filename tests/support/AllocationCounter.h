#pragma once

#include <cstddef>

namespace testsupport
{
/** Counts heap allocations made on the current thread while in scope. The test binaries replace
    the global operator new, so this sees every allocation, including the library's own. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    /** Allocations on this thread since construction. */
    std::size_t count() const;

private:
    std::size_t startCount;
    bool wasArmed;
};
} // namespace testsupport
