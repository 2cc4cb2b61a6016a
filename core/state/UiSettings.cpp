/*
 * Keeps one process-wide LastUiSettings record. publishUiSettings copies an instance's published
 * fields into it and then sets valid; adoptLastUiSettings copies those fields back into another
 * instance, but only once valid is set.
 */
#include "core/state/UiSettings.h"

namespace klv2850
{
namespace
{
void copyPublishedFields (UiSettings& to, const UiSettings& from) noexcept
{
    forEachUiSetting (
        [&] (const auto& field)
        {
            // Unpublished fields, such as editWhileBypassed, are skipped in both directions, so
            // each instance keeps its own value.
            if (field.published)
                (to.*field.member).exchange ((from.*field.member).load());
        });
}
} // namespace

LastUiSettings& getLastUiSettings() noexcept
{
    static LastUiSettings last;
    return last;
}

void publishUiSettings (const UiSettings& settings) noexcept
{
    auto& last = getLastUiSettings();
    copyPublishedFields (last, settings);
    last.valid.exchange (true);
}

bool adoptLastUiSettings (UiSettings& settings) noexcept
{
    const auto& last = getLastUiSettings();

    if (! last.valid.load())
        return false;

    copyPublishedFields (settings, last);
    return true;
}
} // namespace klv2850
