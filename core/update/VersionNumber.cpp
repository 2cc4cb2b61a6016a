#include "core/update/VersionNumber.h"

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

namespace
{
// "v1.1" is the same version as "1.1": a leading v before a digit is a prefix, not part of the number.
juce::String withoutVersionPrefix (const juce::String& version)
{
    const auto trimmed = version.trim();
    const bool prefixed = (trimmed[0] == 'v' || trimmed[0] == 'V') && juce::CharacterFunctions::isDigit (trimmed[1]);
    return prefixed ? trimmed.substring (1) : trimmed;
}
} // namespace

bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    return withoutVersionPrefix (candidate).compareNatural (withoutVersionPrefix (current), false) > 0;
}
} // namespace klv2850
