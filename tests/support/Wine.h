#pragma once

namespace testsupport
{
/** True when this Windows program runs under Wine rather than on Windows itself; false on every other platform.
    For the few checks that meet a limit of Wine's, not of the code under test. */
bool runningUnderWine();
} // namespace testsupport
