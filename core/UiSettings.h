#pragma once

#include <atomic>

namespace klv2850
{
/** The editor-facing settings an instance keeps, named by their state keys. Written by the editor
    (atomic exchange), by state restore and by the User Default; read with plain atomic loads. */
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

/** The process-wide copy of the last settings an editor made, which every new instance takes over.
    Fields are published one by one, so a reader may see a mix of two publications. */
struct LastUiSettings
{
    std::atomic<bool> valid { false };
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
};

/** The one record shared by every instance in this process. Any thread. */
LastUiSettings& getLastUiSettings() noexcept;

/** Copies eleven fields (all but editWhileBypassed) into the process-wide record and marks it valid.
    Message thread, after a settings change made in the editor. */
void publishUiSettings (const UiSettings& settings) noexcept;

/** Copies the process-wide record into an instance's settings when it is valid; editWhileBypassed is
    left alone. Returns whether anything was copied. */
bool adoptLastUiSettings (UiSettings& settings) noexcept;
} // namespace klv2850
