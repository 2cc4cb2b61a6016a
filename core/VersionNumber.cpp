/*
 * Trims version text and accepts it only when nonempty, at most kMaxVersionLength characters long
 * and entirely printable ASCII; isNewerVersion compares the trimmed texts in natural,
 * case-insensitive order.
 */
#include "core/VersionNumber.h"

namespace klv2850
{
std::optional<juce::String> cleanVersionText (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || trimmed.length() > kMaxVersionLength)
        return std::nullopt;

    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p > 0x7e)
            return std::nullopt;

    return trimmed;
}

bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    return candidate.trim().compareNatural (current.trim(), false) > 0;
}
} // namespace klv2850
