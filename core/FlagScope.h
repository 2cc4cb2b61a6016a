#pragma once

#include <atomic>

namespace klv2850
{
/** Raises a flag for the lifetime of the scope, giving back what it was before. */
class FlagScope
{
public:
    explicit FlagScope (std::atomic<bool>& flagIn)
        : flag (flagIn)
        , previous (flagIn.exchange (true))
    {
    }

    ~FlagScope() { flag.store (previous); }

    FlagScope (const FlagScope&) = delete;
    FlagScope& operator= (const FlagScope&) = delete;

private:
    std::atomic<bool>& flag;
    const bool previous;
};
} // namespace klv2850
