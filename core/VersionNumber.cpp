#include "core/VersionNumber.h"

namespace klv2850
{
namespace
{
constexpr int kMaxParts = 4;
constexpr int kMaxDigitsPerPart = 9;
} // namespace

std::optional<VersionNumber> VersionNumber::parse (const juce::String& text)
{
    std::vector<juce::uint32> parts;
    juce::uint32 value = 0;
    int digits = 0;

    for (auto p = text.getCharPointer();; ++p)
    {
        const auto c = *p;

        if (c >= '0' && c <= '9')
        {
            if (++digits > kMaxDigitsPerPart)
                return std::nullopt;

            value = value * 10 + (juce::uint32) (c - '0');
            continue;
        }

        if (c != '.' && c != 0)
            return std::nullopt;

        if (digits == 0 || (int) parts.size() == kMaxParts)
            return std::nullopt;

        parts.push_back (value);
        value = 0;
        digits = 0;

        if (c == 0)
            return VersionNumber (std::move (parts));
    }
}

int VersionNumber::compare (const VersionNumber& other) const noexcept
{
    const auto count = std::max (parts.size(), other.parts.size());

    for (size_t i = 0; i < count; ++i)
    {
        const auto a = i < parts.size() ? parts[i] : 0u;
        const auto b = i < other.parts.size() ? other.parts[i] : 0u;

        if (a != b)
            return a < b ? -1 : 1;
    }

    return 0;
}

bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    const auto a = VersionNumber::parse (candidate);
    const auto b = VersionNumber::parse (current);
    return a.has_value() && b.has_value() && *a > *b;
}
} // namespace klv2850
