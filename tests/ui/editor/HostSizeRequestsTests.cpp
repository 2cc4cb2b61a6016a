#include "ui/editor/HostSizeRequests.h"

#include <gtest/gtest.h>

using klv2850::HostSizeRequests;
using Size = HostSizeRequests::Size;

namespace
{
enum class Event
{
    ask,      ///< the editor asks because something changed
    repair,   ///< a repair asks (after mayRepairTo allowed it)
    given,    ///< the editor has this size
    hostKeeps ///< the host kept its own size and the editor took it
};

struct Step
{
    Event event;
    Size size;
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
    std::vector<Size> repairsAllowed, repairsRefused;
};

const Size opened { 1100, 1152 }, folded { 1100, 794 }, capped { 1650, 1000 }, wide { 1650, 1191 },
    dragged { 1200, 1152 }, draggedAspect { 1200, 866 };
} // namespace

// The editor asks its host for sizes and sees what it gets: a size the host took away again is not asked for a
// second time, a host that keeps its own size is asked for nothing more, and a size the window never had (the
// user dragged it, or the host chose a new one) begins afresh, so the size rules are repaired again.
TEST (HostSizeRequests, NoSizeIsAskedForAgainOnceTheHostTookItAway)
{
    const Case cases[] = {
        { "granted", { { Event::given, opened }, { Event::ask, folded }, { Event::given, folded } }, { folded }, {} },
        { "granted, then the host goes back to the size it had (grow-only window)",
          { { Event::given, opened }, { Event::ask, folded }, { Event::given, folded }, { Event::given, opened } },
          { draggedAspect },
          { folded } },
        { "refused outright: the host answers with the size it had",
          { { Event::given, folded }, { Event::ask, opened }, { Event::given, opened }, { Event::given, folded } },
          {},
          { opened } },
        { "capped: a new size begins afresh, one repair, then the cap again ends it",
          { { Event::given, folded },
            { Event::ask, wide },
            { Event::given, wide },
            { Event::given, capped },
            { Event::repair, wide },
            { Event::given, wide },
            { Event::given, capped } },
          { folded },
          { wide } },
        { "the host kept its size without a word: no repair at all",
          { { Event::given, opened },
            { Event::ask, folded },
            { Event::given, folded },
            { Event::hostKeeps, {} },
            { Event::given, opened } },
          {},
          { folded, draggedAspect, opened } },
        { "after all that the user drags the window to a new size: the rules are repaired again",
          { { Event::given, opened },
            { Event::ask, folded },
            { Event::given, folded },
            { Event::hostKeeps, {} },
            { Event::given, opened },
            { Event::given, dragged } },
          { draggedAspect, folded },
          {} },
        { "a new choice of the user asks again for a size taken away before",
          { { Event::given, opened },
            { Event::ask, folded },
            { Event::given, folded },
            { Event::given, opened },
            { Event::ask, folded } },
          { folded },
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostSizeRequests requests;

        for (const auto& step : c.steps)
        {
            switch (step.event)
            {
                case Event::ask:
                    requests.askedFor (step.size);
                    break;
                case Event::repair:
                    ASSERT_TRUE (requests.mayRepairTo (step.size));
                    requests.repairingTo (step.size);
                    break;
                case Event::given:
                    requests.sizeGiven (step.size);
                    break;
                case Event::hostKeeps:
                    requests.hostKeptItsSize();
                    break;
            }
        }

        for (const auto size : c.repairsAllowed)
            EXPECT_TRUE (requests.mayRepairTo (size)) << size.toString();

        for (const auto size : c.repairsRefused)
            EXPECT_FALSE (requests.mayRepairTo (size)) << size.toString();
    }
}

// However many sizes pass, the memory stays bounded: a size seen long ago counts as new again.
TEST (HostSizeRequests, RemembersOnlyTheRecentSizes)
{
    HostSizeRequests requests;
    requests.sizeGiven (opened);
    requests.askedFor (folded);
    requests.sizeGiven (folded);

    for (int i = 0; i < 40; ++i)
        requests.sizeGiven ({ 900 + i, 700 });

    // The window's first size is forgotten: going back to it is a new size, not a refusal of the fold.
    requests.askedFor (folded);
    requests.sizeGiven (opened);
    EXPECT_TRUE (requests.mayRepairTo (folded));
}
