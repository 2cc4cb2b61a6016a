#include "core/state/XmlShapeCheck.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace klv2850
{
namespace
{
// The framework's parser treats only ASCII structure characters as structure, so scanning the UTF-8
// bytes of the very string it parses sees the same structure; bytes of multi-byte characters are
// never mistaken for any of them.
class Scanner
{
public:
    Scanner (const char* text, int maxDepthIn)
        : p (text)
        , maxDepth (maxDepthIn)
    {
    }

    bool run()
    {
        if (! skipProlog())
            return false;

        for (;;)
        {
            if (*p == 0)
                return false; // the text ends inside the root element

            if (*p == '<')
            {
                if (! readMarkup())
                    return false;

                if (depth == 0)
                    return true; // the root element has closed; the parser reads no further
            }
            else if (*p == '&')
            {
                if (! skipReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

private:
    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
               || c == '.' || c == '-';
    }

    static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    static bool isHexDigit (char c) noexcept { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    bool startsWith (const char* prefix) const noexcept { return std::strncmp (p, prefix, std::strlen (prefix)) == 0; }

    void skipSpace() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    /** Moves past the terminator that ends the construct opened at p (skipping the opener first). */
    bool skipPast (const char* opener, const char* terminator) noexcept
    {
        const auto* end = std::strstr (p + std::strlen (opener), terminator);
        if (end == nullptr)
            return false;

        p = end + std::strlen (terminator);
        return true;
    }

    bool skipProlog()
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("<?", "?>"))
                    return false;
            }
            else
            {
                return *p == '<' && isNameChar (p[1]);
            }
        }
    }

    /** At "<" outside a tag: a start tag, an end tag, a comment, CDATA or a processing instruction. */
    bool readMarkup()
    {
        if (startsWith ("<!--"))
            return skipPast ("<!--", "-->");

        if (startsWith ("<![CDATA["))
            return skipPast ("<![CDATA[", "]]>");

        if (startsWith ("<?"))
            return skipPast ("<?", "?>");

        if (p[1] == '/')
            return readEndTag();

        if (isNameChar (p[1]))
            return readStartTag();

        return false; // a DOCTYPE or other declaration, or "<" without a name
    }

    bool readName() noexcept
    {
        if (! isNameChar (*p))
            return false;

        while (isNameChar (*p))
            ++p;

        return true;
    }

    bool readStartTag()
    {
        if (++depth > maxDepth)
            return false;

        ++p;
        readName();
        attributeNames.clear();

        for (;;)
        {
            skipSpace();

            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                --depth;
                return hasUniqueAttributeNames();
            }

            if (*p == '>')
            {
                ++p;
                return hasUniqueAttributeNames();
            }

            // An attribute: the parser needs no space before it, so neither does this check.
            const auto* name = p;
            if (! readName())
                return false;
            attributeNames.push_back (withoutBinaryPrefix (std::string_view (name, (size_t) (p - name))));

            skipSpace();
            if (*p++ != '=')
                return false;

            skipSpace();
            if (! readQuotedValue())
                return false;
        }
    }

    /** The name a value tree gives an attribute: one written as "base64:" and a name holds that name's
        binary value. */
    static std::string_view withoutBinaryPrefix (std::string_view name) noexcept
    {
        constexpr std::string_view prefix ("base64:");
        return name.substr (0, prefix.size()) == prefix ? name.substr (prefix.size()) : name;
    }

    /** The parser keeps every repeat of an attribute; a value tree made from it then reads the first and
        writes back the last, so an element that names one twice is not plain. */
    bool hasUniqueAttributeNames()
    {
        std::sort (attributeNames.begin(), attributeNames.end());
        return std::adjacent_find (attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    bool readQuotedValue()
    {
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return false;

        for (++p;;)
        {
            const char c = *p;

            if (c == quote)
            {
                ++p;
                return true;
            }

            if (c == 0 || c == '<')
                return false;

            if (c == '&')
            {
                if (! skipReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    /** "&amp;" and other plain names, "&#123;" or "&#x1F;": each ends at the first ";", as the parser
        reads it, and none can stand for markup. */
    bool skipReference()
    {
        ++p;
        int count = 0;

        if (*p == '#')
        {
            ++p;
            const bool hex = *p == 'x' || *p == 'X';
            if (hex)
                ++p;

            while (hex ? isHexDigit (*p) : isDigit (*p))
            {
                ++p;
                ++count;
            }

            if (count == 0 || count > (hex ? 8 : 12))
                return false;
        }
        else
        {
            if (! ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
                return false;

            while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || isDigit (*p))
                ++p;
        }

        return *p++ == ';';
    }

    bool readEndTag()
    {
        p += 2;
        if (! readName())
            return false;

        skipSpace();
        if (*p++ != '>')
            return false;

        --depth;
        return true;
    }

    const char* p;
    const int maxDepth;
    int depth = 0;
    std::vector<std::string_view> attributeNames; ///< of the start tag being read
};
} // namespace

bool isPlainXmlWithinDepth (const juce::String& text, int maxDepth)
{
    return Scanner (text.toRawUTF8(), maxDepth).run();
}
} // namespace klv2850
