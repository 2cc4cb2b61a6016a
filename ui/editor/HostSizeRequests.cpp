#include "ui/editor/HostSizeRequests.h"

#include <algorithm>

namespace klv2850
{
void HostSizeRequests::askedFor (Size size) noexcept
{
    takenAwayCount = 0;
    settled = false;
    openRequest = size;
}

bool HostSizeRequests::mayRepairTo (Size size) const noexcept { return ! settled && ! wasTakenAway (size); }

void HostSizeRequests::repairingTo (Size size) noexcept { openRequest = size; }

void HostSizeRequests::sizeGiven (Size size) noexcept
{
    if (openRequest == size)
    {
        // Granted, or the editor's own resize on its way to the host: the host may still take it away again.
    }
    else if (wasSeen (size))
    {
        // Back to a size the window had before: the host refused or replaced what was asked for.
        if (openRequest.has_value())
            remember (takenAway, takenAwayCount, *openRequest);

        openRequest.reset();
    }
    else
    {
        // A size the window never had: the host or the user moved on, and a new round begins.
        takenAwayCount = 0;
        settled = false;
        openRequest.reset();
    }

    remember (seen, seenCount, size);
}

bool HostSizeRequests::wasSeen (Size size) const noexcept
{
    return std::find (seen.begin(), seen.begin() + (std::ptrdiff_t) seenCount, size)
           != seen.begin() + (std::ptrdiff_t) seenCount;
}

bool HostSizeRequests::wasTakenAway (Size size) const noexcept
{
    return std::find (takenAway.begin(), takenAway.begin() + (std::ptrdiff_t) takenAwayCount, size)
           != takenAway.begin() + (std::ptrdiff_t) takenAwayCount;
}

void HostSizeRequests::remember (std::array<Size, memory>& list, size_t& count, Size size) noexcept
{
    const auto end = list.begin() + (std::ptrdiff_t) count;
    const auto found = std::find (list.begin(), end, size);

    if (found != end)
    {
        // Already there: it becomes the most recent entry.
        std::rotate (found, found + 1, end);
        return;
    }

    if (count == list.size())
    {
        std::rotate (list.begin(), list.begin() + 1, list.end());
        --count;
    }

    list[count++] = size;
}
} // namespace klv2850
