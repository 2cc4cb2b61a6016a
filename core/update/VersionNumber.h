#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace klv2850
{
/** The longest version text taken from the server's answer. */
constexpr int kMaxVersionLength = 32;

/** A version text from outside made fit to compare and show: surrounding white space removed; nothing
    when what is left is empty, longer than kMaxVersionLength characters, or holds anything but
    printable ASCII. Any thread. */
std::optional<juce::String> cleanVersionText (const juce::String& text);

/** True when candidate sorts after current in the framework's natural order: runs of digits compare as
    numbers (a run with a leading zero compares digit by digit, so "1.0.02" and "1.0.010" come before
    "1.0.2"), letters compare without regard to case, and a version that goes on after another has
    ended is the greater ("1.0.2.0", "1.0.3-beta" and "1.1" are all newer than "1.0.2"). A leading "v" or "V" before a digit is ignored on either side. Any thread. */
bool isNewerVersion (const juce::String& candidate, const juce::String& current);
} // namespace klv2850
