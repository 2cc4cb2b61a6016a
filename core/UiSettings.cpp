/*
 * Keeps the process-wide copy of the editor's last settings as a function-local static, created on
 * first use. Editors publish to it and new instances copy from it.
 */
#include "core/UiSettings.h"

namespace klv2850
{
namespace
{
// Works for both UiSettings and LastUiSettings because they share these field names.
// editWhileBypassed exists only in UiSettings, so it is never copied in either direction.
template <typename Destination, typename Source>
void copyFields (Destination& to, const Source& from) noexcept
{
    to.uiScalePercent.exchange (from.uiScalePercent.load());
    to.uiEqCurveExpanded.exchange (from.uiEqCurveExpanded.load());
    to.uiEqKnobVisible.exchange (from.uiEqKnobVisible.load());
    to.uiLanguageJa.exchange (from.uiLanguageJa.load());
    to.uiHelpMode.exchange (from.uiHelpMode.load());
    to.uiPeakMode.exchange (from.uiPeakMode.load());
    to.uiFftEnabled.exchange (from.uiFftEnabled.load());
    to.uiFftSize.exchange (from.uiFftSize.load());
    to.uiOctCorr.exchange (from.uiOctCorr.load());
    to.uiDbScale.exchange (from.uiDbScale.load());
    to.uiFftViewCycle.exchange (from.uiFftViewCycle.load());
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
    copyFields (last, settings);
    // valid is set after the fields are copied, so until the first publication, adopting copies
    // nothing.
    last.valid.exchange (true);
}

bool adoptLastUiSettings (UiSettings& settings) noexcept
{
    const auto& last = getLastUiSettings();

    if (! last.valid.load())
        return false;

    copyFields (settings, last);
    return true;
}
} // namespace klv2850
