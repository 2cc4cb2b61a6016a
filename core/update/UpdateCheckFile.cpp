/*
 * Stores and reads the time of the last update check as a one-key JSON object in the user's
 * application data folder. readLastCheck answers nothing for a missing, oversized, unparsable or
 * malformed file, and isCheckDue counts that as due. writeLastCheck rewrites the whole file and
 * swallows every failure.
 */
#include "core/update/UpdateCheckFile.h"

namespace klv2850::UpdateCheckFile
{
namespace
{
constexpr const char* kLastCheckKey = "lastCheck";

// The file is a few dozen bytes; anything much larger is not ours and is not worth reading.
constexpr juce::int64 kMaxFileBytes = 64 * 1024;

std::optional<juce::Time> readLastCheckUnchecked (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > kMaxFileBytes)
        return std::nullopt;

    juce::var document;

    if (juce::JSON::parse (file.loadFileAsString(), document).failed())
        return std::nullopt;

    const auto* object = document.getDynamicObject();

    if (object == nullptr)
        return std::nullopt;

    const auto& value = object->getProperty (kLastCheckKey);

    if (! value.isString() || value.toString().isEmpty())
        return std::nullopt;

    const auto time = juce::Time::fromISO8601 (value.toString());

    // fromISO8601 answers the epoch for text it cannot read.
    if (time.toMilliseconds() == 0)
        return std::nullopt;

    return time;
}
} // namespace

juce::File getDefaultLocation()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Marquell")
        .getChildFile ("KLV-2850")
        .getChildFile ("update_check.json");
}

std::optional<juce::Time> readLastCheck (const juce::File& file)
{
    try
    {
        // The file and JSON calls may throw; any exception counts as no record, which makes the
        // check due.
        return readLastCheckUnchecked (file);
    }
    catch (...)
    {
        return std::nullopt;
    }
}

bool isCheckDue (const juce::File& file, juce::Time now)
{
    const auto last = readLastCheck (file);

    if (! last.has_value())
        return true;

    const auto elapsedMs = now.toMilliseconds() - last->toMilliseconds();
    // A negative gap, from a clock set back or a future-dated record, also makes the check due, so
    // a bad record cannot postpone checks indefinitely.
    return elapsedMs < 0 || elapsedMs >= kMinimumIntervalMs;
}

void writeLastCheck (const juce::File& file, juce::Time now) noexcept
{
    try
    {
        if (! file.getParentDirectory().createDirectory())
            return;

        // The var holds the object by reference count and frees it, so this new needs no matching
        // delete.
        auto* object = new juce::DynamicObject();
        const juce::var document (object);
        object->setProperty (kLastCheckKey, now.toISO8601 (true));

        file.replaceWithText (juce::JSON::toString (document, false, 15), false, false, "\r\n");
    }
    catch (...)
    {
    }
}
} // namespace klv2850::UpdateCheckFile
