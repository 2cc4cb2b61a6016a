#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace klv2850
{
/** The bookkeeping file that spaces update checks a day apart across processes: a JSON object whose
    "lastCheck" holds the local time of the last attempt in ISO 8601. */
namespace UpdateCheckFile
{
/** The shortest time between two checks. */
constexpr juce::int64 kMinimumIntervalMs = 24 * 60 * 60 * 1000;

/** "update_check.json" in "Marquell"/"KLV-2850" of the user application-data folder. Any thread. */
juce::File getDefaultLocation();

/** The recorded time of the last attempt, or nothing when the file is missing, unreadable, not a JSON
    object, or its "lastCheck" is missing, not text or not an ISO 8601 time. Never throws. Any thread. */
std::optional<juce::Time> readLastCheck (const juce::File& file);

/** True unless the file records an attempt made less than a day before `now`. A recorded time later
    than `now` (a clock that was once set wrong) counts as due, so it cannot hold checks back until that
    date. Any thread. */
bool isCheckDue (const juce::File& file, juce::Time now);

/** Records `now` as the last attempt, creating the folder when needed; the file is replaced whole, as
    multi-line UTF-8 JSON with "\r\n" line endings and no byte-order mark. Failures are ignored.
    Any thread. */
void writeLastCheck (const juce::File& file, juce::Time now) noexcept;
} // namespace UpdateCheckFile
} // namespace klv2850
