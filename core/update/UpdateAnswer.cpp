/*
 * Turns the update server's JSON body into an UpdateAnswer and checks download addresses.
 * parseUpdateAnswer parses without exceptions and requires an object whose "latest" string
 * survives toText and cleanVersionText. It then takes "url" only when it is a string that passes
 * isSafeDownloadUrl; a non-string "url" rejects the whole answer.
 */
#include "core/update/UpdateAnswer.h"

#include "core/update/VersionNumber.h"

#include <nlohmann/json.hpp>

#include <cstring>

namespace klv2850
{
namespace
{
// A NUL inside a JSON string would silently cut the text short once it becomes a juce::String.
std::optional<juce::String> toText (const nlohmann::json& value)
{
    const auto& utf8 = value.get_ref<const std::string&>();

    if (utf8.find ('\0') != std::string::npos)
        return std::nullopt;

    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}
} // namespace

bool isSafeDownloadUrl (const juce::String& url)
{
    static constexpr const char* scheme = "https://";

    if (! url.startsWith (scheme) || url.length() > kMaxDownloadUrlLength)
        return false;

    for (auto p = url.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // c is a whole character, not a byte, so this rejects control characters, space, DEL and
        // every non-ASCII character.
        if (c <= 0x20 || c >= 0x7f)
            return false;

        if (c == '"' || c == '\'' || c == '`' || c == '$' || c == '\\')
            return false;
    }

    const auto afterScheme = url.substring ((int) std::strlen (scheme));
    return afterScheme.isNotEmpty() && ! afterScheme.startsWithChar ('/') && ! afterScheme.startsWithChar ('?')
           && ! afterScheme.startsWithChar ('#');
}

std::optional<UpdateAnswer> parseUpdateAnswer (const std::string& body)
{
    // With exceptions off, a parse failure yields a discarded value, which is not an object and is
    // rejected just below.
    const auto document = nlohmann::json::parse (body, nullptr, false);

    if (! document.is_object())
        return std::nullopt;

    const auto latest = document.find ("latest");

    if (latest == document.end() || ! latest->is_string())
        return std::nullopt;

    const auto latestText = toText (*latest);
    const auto version = latestText.has_value() ? cleanVersionText (*latestText) : std::nullopt;

    if (! version.has_value())
        return std::nullopt;

    UpdateAnswer answer;
    answer.latest = *version;

    if (const auto url = document.find ("url"); url != document.end())
    {
        if (! url->is_string())
            return std::nullopt;

        if (const auto text = toText (*url); text.has_value() && isSafeDownloadUrl (*text))
            answer.url = *text;
    }

    return answer;
}
} // namespace klv2850
