#pragma once

#include <juce_core/juce_core.h>

namespace klv2850
{
/** True when the text is one plain XML document whose elements nest at most maxDepth deep, decided by
    a single pass without recursion, so that hostile text never reaches the framework's recursive parser.

    Plain means the shape our own writers produce and the framework's parser reads exactly as this
    check does: an optional prolog of white space, comments and processing instructions (the XML
    declaration among them), then one root element whose tags hold only quoted attributes, whose
    content is text, child elements, comments, CDATA sections and processing instructions, and whose
    entity references are the five named ones, other plain names or character codes. A DOCTYPE (whose
    entities could expand into elements), "<" inside an attribute value, an element that names one
    attribute twice (also as "base64:" and the name, which a value tree reads as the same), an
    unterminated construct or text that ends before the root element closes all fail. Anything after the root element is not
    looked at, as the parser never reads it. Any thread. */
bool isPlainXmlWithinDepth (const juce::String& text, int maxDepth);
} // namespace klv2850
