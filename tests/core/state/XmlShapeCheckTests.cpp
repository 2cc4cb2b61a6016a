/*
 * Tests isPlainXmlWithinDepth, a check made on the text before XML is parsed, and the readers that
 * take a parameter tree from a saved chunk or from text. The check must accept what the
 * processor's own chunk and preset writers produce. It must also accept plain XML with comments,
 * CDATA, processing instructions and entities. It must refuse empty, unterminated, over-deep,
 * DOCTYPE-declared and malformed input. A seeded mutation test ties the check to juce::parseXML:
 * any text accepted at a bound is never parsed deeper than that bound.
 */
#include "core/VantrelProcessor.h"
#include "core/state/StoredXml.h"
#include "core/state/XmlShapeCheck.h"

#include <gtest/gtest.h>

#include <random>

using klv2850::isPlainXmlWithinDepth;

namespace
{
/** How deep the framework's parser nests the elements of a document it accepts. */
int parsedDepth (const juce::XmlElement& element)
{
    // Counts element levels only and skips text nodes, so "<a>text</a>" is depth 1 and
    // "<a><b/></a>" is depth 2, the same count the depth bound uses.
    int deepest = 0;
    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, parsedDepth (*child));
    return deepest + 1;
}

juce::String nested (int depth)
{
    // nested (3) gives "<x><x><x></x></x></x>", a document three levels deep.
    return juce::String::repeatedString ("<x>", depth) + juce::String::repeatedString ("</x>", depth);
}
} // namespace

TEST (XmlShapeCheck, AcceptsWhatOurWritersProduceAndPlainVariations)
{
    klv2850::VantrelProcessor p;
    // The slot name holds non-ASCII text, an ampersand, quotes and angle brackets, so the written
    // chunk contains escaped entities the check must accept.
    p.abSlots[1].presetName = juce::String::fromUTF8 ("ボーカル & \"Lead\" <1>");
    p.switchAbSlot (true);
    auto chunkState = p.parameters.copyState();
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    const auto chunkText = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize())
                               ->toString (juce::XmlElement::TextFormat().singleLine());
    const auto presetText = chunkState.createXml()->toString();

    const char* const plain[] = {
        "<a/>",
        "  <?xml version=\"1.0\"?>\n<!-- note --><?pi x?>\n<a b='1' c=\"2\"/>",
        "<a b=\"1\"c=\"2\" ><b/><!-- <c><c> --><![CDATA[<d><d>]]><?p <e>?>text &amp; &lt; &#60; &#x3C; &foo;</a>",
        "<a>&gt;></a>trailing <b><b> is never read",
        "<a><b><c><d><e><f><g><h/></g></f></e></d></c></b></a>",
    };

    // The chunk nests exactly four levels: a bound of 4 is accepted and a bound of 3 is refused.
    // The preset state fits within 2.
    EXPECT_TRUE (isPlainXmlWithinDepth (chunkText, 4));
    EXPECT_FALSE (isPlainXmlWithinDepth (chunkText, 3));
    EXPECT_TRUE (isPlainXmlWithinDepth (presetText, 2));
    for (auto* text : plain)
        EXPECT_TRUE (isPlainXmlWithinDepth (juce::String::fromUTF8 (text), 8)) << text;
}

TEST (XmlShapeCheck, RefusesDeepUnterminatedAndDeclaredDocuments)
{
    // Covers empty or blank input and text before the root. It also covers nine levels against a
    // bound of eight, and an unclosed element, attribute, comment, CDATA section or processing
    // instruction. Further cases are unquoted or valueless attributes, a space after "<" and a
    // declaration defining an entity. The rest are markup inside an entity name or an attribute
    // value, empty or overlong character references, and an empty closing tag.
    const char* const refused[] = {
        "",
        "   ",
        "text<a/>",
        "<a><b><c><d><e><f><g><h><i/></h></g></f></e></d></c></b></a>", // nine levels
        "<a>",
        "<a b=\"1",
        "<a b=\"1\"",
        "<a><!-- open </a>",
        "<a><![CDATA[ open </a>",
        "<a><? open </a>",
        "<a b=1/>",
        "<a b/>",
        "< a/>",
        "<a><!b/></a>",
        "<!DOCTYPE a [<!ENTITY e \"<x><x><x>\">]><a>&e;</a>",
        "<a>&<x><x><x>;</a>", // an entity name that the parser would read as elements
        "<a b=\"<x>\"/>",
        "<a>&#;</a>",
        "<a>&#1234567890123;</a>",
        "<a>& x;</a>",
        "<a></>",
    };

    for (auto* text : refused)
        EXPECT_FALSE (isPlainXmlWithinDepth (text, 8)) << text;

    // Inputs far past the bound, up to 100000 levels, are refused at every length, while nesting
    // at exactly the bound passes.
    for (int depth : { 10, 1000, 100000 })
        EXPECT_FALSE (isPlainXmlWithinDepth (nested (depth), 8)) << depth;
    EXPECT_TRUE (isPlainXmlWithinDepth (nested (8), 8));
}

TEST (XmlShapeCheck, WhatItAcceptsTheParserNestsNoDeeper)
{
    // Damaged variations of a small document: wherever the check says yes, the parser, if it reads the
    // text at all, builds nothing deeper than the bound.
    const juce::String base = "<?xml version=\"1.0\"?><r a=\"1\" b='x &amp; y'><p id=\"q\" v=\"2\"/><s><t>text</t>"
                              "<!-- c --><![CDATA[d]]></s></r>";
    // Fragments that open or close markup, quotes, entities, comments and CDATA. With the empty
    // piece, an edit only deletes.
    const char* const pieces[] = { "<",         ">",   "/",     "\"",    "'",    "&",    ";",    "=",
                                   "!",         "?",   "-",     "<x>",   "</x>", "<x/>", "<!--", "-->",
                                   "<![CDATA[", "]]>", "&amp;", "&#60;", " ",    "\n",   "" };
    // A fixed seed makes every run try the same variations.
    std::mt19937 random (1903);
    int accepted = 0;

    for (int round = 0; round < 20000; ++round)
    {
        auto text = base;
        for (int edits = 0; edits < 1 + (int) (random() % 5); ++edits)
        {
            // An edit inserts a random piece at any position from 0 to the text length and removes
            // zero to two characters after it.
            const int at = (int) (random() % (unsigned) (text.length() + 1));
            const int cut = (int) (random() % 3);
            text = text.substring (0, at) + pieces[random() % std::size (pieces)] + text.substring (at + cut);
        }

        if (! isPlainXmlWithinDepth (text, 3))
            continue;

        ++accepted;
        // The parser may still reject text that the check accepts; only a tree it actually builds
        // is measured.
        if (auto xml = juce::parseXML (text))
        {
            ASSERT_LE (parsedDepth (*xml), 3) << text;
        }
    }

    // Fails if the check refuses almost every variation, which would otherwise let the depth
    // assertion pass without being exercised.
    EXPECT_GT (accepted, 1000) << "the variations should exercise accepted documents too";
}

TEST (StoredXml, ReadsOnlyWholeParameterTrees)
{
    juce::XmlElement good ("Parameters");
    good.createNewChildElement ("PARAM")->setAttribute ("id", "lfGain");
    juce::MemoryBlock chunk;
    // copyXmlToBinary frames the text with a 32-bit length at byte offset 4, which withLength
    // overwrites below.
    juce::AudioProcessor::copyXmlToBinary (good, chunk);

    EXPECT_NE (klv2850::parameterXmlFromChunk (chunk.getData(), (int) chunk.getSize()), nullptr);
    EXPECT_NE (klv2850::parameterXmlFromChunk (chunk.getData(), (int) chunk.getSize() - 1), nullptr)
        << "the closing zero byte is not part of the text";
    // Two bytes short cuts into the text itself, so the root no longer closes.
    EXPECT_EQ (klv2850::parameterXmlFromChunk (chunk.getData(), (int) chunk.getSize() - 2), nullptr);

    auto withLength = [&] (juce::int32 length)
    {
        juce::MemoryBlock copy (chunk);
        copy.copyFrom (&length, 4, 4);
        return klv2850::parameterXmlFromChunk (copy.getData(), (int) copy.getSize());
    };
    // Lengths past the block, negative, zero, or shorter than the text all give no tree.
    EXPECT_EQ (withLength (2000000000), nullptr);
    EXPECT_EQ (withLength (-5), nullptr);
    EXPECT_EQ (withLength (0), nullptr);
    EXPECT_EQ (withLength (10), nullptr) << "a shorter length cuts the text";
    EXPECT_EQ (klv2850::parameterXmlFromChunk (nullptr, 100), nullptr);

    // A root with attributes and no PARAM child, an unterminated root, a root of another name, and
    // a root whose only child is not a PARAM are all refused.
    for (const char* text : { "<Parameters uiScalePercent=\"100\"/>", "<Parameters a=\"1\"", "<Other><PARAM/></Other>",
                              "<Parameters><abSlotA/></Parameters>" })
        EXPECT_EQ (klv2850::parameterXmlFromText (text), nullptr) << text;
}
