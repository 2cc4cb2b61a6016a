#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace klv2850
{
/** What the version document on the maker's server tells us. */
struct UpdateAnswer
{
    juce::String latest; ///< the version text, trimmed: 1 to kMaxVersionLength printable ASCII characters
    juce::String url;    ///< a safe "https://" address, or empty when the answer carried none we accept
};

/** The longest download address we pass on to the browser. */
constexpr int kMaxDownloadUrlLength = 2048;

/** Reads the server's JSON answer without throwing. Gives nothing when the body is not a JSON object,
    when "latest" is missing, not a string or no usable version text (cleanVersionText), or when "url"
    is present but not a string. A "url" string that fails isSafeDownloadUrl is dropped and the answer
    carries no url. Any thread. */
std::optional<UpdateAnswer> parseUpdateAnswer (const std::string& body);

/** True for an "https://" address with a host, at most kMaxDownloadUrlLength characters, made only of
    printable ASCII without spaces, quotes, backticks, "$" or backslashes: the address later reaches a
    shell command line when it is opened in the browser, so nothing there may be able to end a quoted
    word or expand. Any thread. */
bool isSafeDownloadUrl (const juce::String& url);
} // namespace klv2850
