#pragma once

#include <atomic>

namespace klv2850
{
/** The editor-facing settings an instance keeps, named by their state keys, with their defaults. Written by the
    editor (atomic exchange), by state restore and by the User Default; read with plain atomic loads. A new
    setting is declared here and listed once in forEachUiSetting, which gives it its key, its place in the
    state and whether it is published. */
struct UiSettings
{
    std::atomic<int> uiScalePercent { 100 };
    std::atomic<bool> uiEqCurveExpanded { false };
    std::atomic<bool> uiEqKnobVisible { true };
    std::atomic<bool> uiHelpMode { false };
    std::atomic<bool> uiPeakMode { false };
    std::atomic<bool> uiFftEnabled { true };
    std::atomic<int> uiFftSize { 1 };
    std::atomic<int> uiOctCorr { 1 };
    std::atomic<int> uiDbScale { 12 };
    std::atomic<int> uiFftViewCycle { 0 };
    std::atomic<bool> uiLanguageJa { false };
    std::atomic<bool> editWhileBypassed { false };
};

/** One setting of UiSettings: its state key, its member, whether publishUiSettings carries it to new instances,
    and (for numbers) how a restored value is kept within what the editor can show. */
template <typename Value>
struct UiSettingField
{
    const char* key;
    std::atomic<Value> UiSettings::*member;
    bool published = true;
    Value (*keepShowable) (Value) = nullptr;
};

/** The window scales the editor allows, in percent. */
constexpr int minimumUiScalePercent = 75;
constexpr int maximumUiScalePercent = 200;

namespace UiSettingLimits
{
constexpr int scalePercent (int v)
{
    return v < minimumUiScalePercent ? minimumUiScalePercent : v > maximumUiScalePercent ? maximumUiScalePercent : v;
}
constexpr int zeroToTwo (int v) { return v < 0 ? 0 : v > 2 ? 2 : v; }
constexpr int dbScale (int v) { return v == 3 || v == 6 || v == 18 ? v : 12; }
} // namespace UiSettingLimits

/** Calls visit (field) with a UiSettingField<int> or UiSettingField<bool> for every setting, in the order of the
    plug-in state's attributes. */
template <typename Visit>
void forEachUiSetting (Visit&& visit)
{
    using Int = UiSettingField<int>;
    using Bool = UiSettingField<bool>;

    visit (Int { "uiScalePercent", &UiSettings::uiScalePercent, true, UiSettingLimits::scalePercent });
    visit (Bool { "uiEqCurveExpanded", &UiSettings::uiEqCurveExpanded });
    visit (Bool { "uiEqKnobVisible", &UiSettings::uiEqKnobVisible });
    visit (Bool { "uiLanguageJa", &UiSettings::uiLanguageJa });
    visit (Bool { "uiHelpMode", &UiSettings::uiHelpMode });
    visit (Bool { "uiPeakMode", &UiSettings::uiPeakMode });
    visit (Bool { "uiFftEnabled", &UiSettings::uiFftEnabled });
    visit (Int { "uiFftSize", &UiSettings::uiFftSize, true, UiSettingLimits::zeroToTwo });
    visit (Int { "uiOctCorr", &UiSettings::uiOctCorr, true, UiSettingLimits::zeroToTwo });
    visit (Int { "uiDbScale", &UiSettings::uiDbScale, true, UiSettingLimits::dbScale });
    visit (Int { "uiFftViewCycle", &UiSettings::uiFftViewCycle });
    visit (Bool { "editWhileBypassed", &UiSettings::editWhileBypassed, false });
}

/** The process-wide copy of the last settings an editor made, which every new instance takes over: the
    published settings (editWhileBypassed keeps its default here) and whether any were published yet.
    Fields are published one by one, so a reader may see a mix of two publications. */
struct LastUiSettings : UiSettings
{
    std::atomic<bool> valid { false };
};

/** The one record shared by every instance in this process. Any thread. */
LastUiSettings& getLastUiSettings() noexcept;

/** Copies the published fields (all but editWhileBypassed) into the process-wide record and marks it valid.
    Message thread, after a settings change made in the editor. */
void publishUiSettings (const UiSettings& settings) noexcept;

/** Copies the process-wide record's published fields into an instance's settings when it is valid. Returns
    whether anything was copied. */
bool adoptLastUiSettings (UiSettings& settings) noexcept;
} // namespace klv2850
