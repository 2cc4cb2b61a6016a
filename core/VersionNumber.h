#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace klv2850
{
/** A dotted release number such as "1.0.2": one to four runs of decimal digits. Any thread. */
class VersionNumber
{
public:
    /** Reads text of the form "1", "1.2", "1.2.3" or "1.2.3.4" (at most nine digits per part, leading
        zeros allowed); anything else, including surrounding spaces, letters or a trailing dot, gives nothing. */
    static std::optional<VersionNumber> parse (const juce::String& text);

    /** Part by part as numbers, missing trailing parts counting as 0: negative, zero or positive. */
    int compare (const VersionNumber& other) const noexcept;

    bool operator> (const VersionNumber& other) const noexcept { return compare (other) > 0; }
    bool operator== (const VersionNumber& other) const noexcept { return compare (other) == 0; }

private:
    explicit VersionNumber (std::vector<juce::uint32> partsIn)
        : parts (std::move (partsIn))
    {
    }

    std::vector<juce::uint32> parts;
};

/** True when `candidate` is a well-formed version greater than the well-formed `current`. Any thread. */
bool isNewerVersion (const juce::String& candidate, const juce::String& current);
} // namespace klv2850
