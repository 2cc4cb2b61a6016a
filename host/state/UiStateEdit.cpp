/*
 * Edits the editor settings held in a hosted instance's saved state. parseSettings checks the
 * "key=value" texts, and applyUiSettings takes the base64 IComponent block out of the host's VST3
 * state. editComponentState sets the settings as root attributes of the plug-in's XML chunk,
 * keeping the bytes after it, and the state is re-encoded and restored as a project load would
 * restore it.
 */
#include "host/state/UiStateEdit.h"

namespace vantrelhost
{
namespace
{
/** JUCE's binary XML wrapper: a magic number, the text length, the UTF-8 text with its terminating zero. */
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

/** Rewrites the leading binary-XML chunk of a plug-in component state, keeping whatever follows it (the
    framework's private trailer). */
bool editComponentState (juce::MemoryBlock& component, const juce::StringPairArray& values, juce::String& error)
{
    // Fewer than 8 bytes cannot hold the magic and length words, so the chunk is refused before
    // the length is read.
    if (component.getSize() < 8 || juce::ByteOrder::littleEndianInt (component.getData()) != binaryXmlMagic)
    {
        error = "the plug-in's state is not an XML chunk";
        return false;
    }

    // The length counts the text without its terminating zero.
    const auto textLength =
        (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (component.getData(), 4));
    // Magic and length take 8 bytes and the terminating zero one more, so a 100-character text
    // gives a 109-byte chunk.
    const auto chunkSize = 8 + textLength + 1;

    // The chunk must leave room for its zero byte: with 109 bytes present, a length up to 100
    // passes and 101 is refused.
    if (textLength >= component.getSize() - 8)
    {
        error = "the plug-in's state chunk is truncated";
        return false;
    }

    auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) chunkSize);

    if (xml == nullptr || ! xml->hasTagName ("Parameters"))
    {
        error = "the plug-in's state is not a Vantrel parameter chunk";
        return false;
    }

    for (const auto& key : values.getAllKeys())
        xml->setAttribute (key, values[key].getIntValue());

    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary (*xml, rewritten);
    // Bytes after the old chunk are copied unchanged behind the new chunk, whose size may differ
    // from the old one.
    rewritten.append (juce::addBytesToPointer (component.getData(), chunkSize), component.getSize() - chunkSize);
    component = std::move (rewritten);
    return true;
}

bool parseSettings (const std::vector<juce::String>& settings, juce::StringPairArray& values, juce::String& error)
{
    for (const auto& setting : settings)
    {
        const auto key = setting.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();

        // Without '=' the key would be the whole text, so a bare "uiHelpMode" would match a key;
        // the contains check refuses it.
        if (! setting.contains ("=") || ! uiStateKeys().contains (key))
        {
            error = "unknown editor setting \"" + setting + "\" (keys: " + uiStateKeys().joinIntoString (", ") + ")";
            return false;
        }

        // true and false become 1 and 0; any other value must consist of digits and minus signs
        // only.
        const auto number = value == "true" ? juce::String ("1") : value == "false" ? juce::String ("0") : value;

        if (number.isEmpty() || ! number.containsOnly ("-0123456789"))
        {
            error = "editor setting " + key + " needs a whole number (or true/false), got \"" + value + "\"";
            return false;
        }

        // A key given twice keeps its last value, because set replaces the earlier one.
        values.set (key, number);
    }

    return true;
}
} // namespace

const juce::StringArray& uiStateKeys()
{
    static const juce::StringArray keys { "uiScalePercent",  "uiEqCurveExpanded", "uiEqKnobVisible",
                                          "uiLanguageJa",    "uiHelpMode",        "uiPeakMode",
                                          "uiFftEnabled",    "uiFftSize",         "uiOctCorr",
                                          "uiDbScale",       "uiFftViewCycle",    "editWhileBypassed",
                                          "impMorphVariable" };
    return keys;
}

bool applyUiSettings (juce::AudioPluginInstance& instance, const std::vector<juce::String>& settings,
                      juce::String& error)
{
    if (settings.empty())
        return true;

    juce::StringPairArray values;

    if (! parseSettings (settings, values, error))
        return false;

    // The host's VST3 state: an XML element holding each interface's state in base 64.
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* componentElement = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock component;

    if (componentElement == nullptr || ! component.fromBase64Encoding (componentElement->getAllSubText().trim()))
    {
        error = "the instance's state has no component chunk";
        return false;
    }

    if (! editComponentState (component, values, error))
        return false;

    // The old base64 text is removed before the new one is added, so the element holds only the
    // rewritten chunk.
    componentElement->deleteAllTextElements();
    componentElement->addTextElement (component.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*wrapper, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
    return true;
}
} // namespace vantrelhost
