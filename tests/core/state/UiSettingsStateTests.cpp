// The editor settings in the saved state, in the User Default and in the process-wide record new instances take.
#include "core/VantrelProcessor.h"
#include "core/presets/PresetFiles.h"
#include "core/state/UiSettings.h"
#include "tests/support/ProcessorState.h"

#include <gtest/gtest.h>

using klv2850::VantrelProcessor;

namespace
{
/** The root attribute names of an XML element, in order. */
juce::StringArray attributeNames (const juce::XmlElement& xml)
{
    // Collects the names by index, so the array keeps the order in which the element holds its
    // attributes; the ordering tests below compare exactly that order.
    juce::StringArray names;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.add (xml.getAttributeName (i));
    return names;
}

/** Every setting moved off its default. */
void setAllOffDefault (klv2850::UiSettings& s)
{
    s.uiScalePercent = 150;
    s.uiEqCurveExpanded = true;
    s.uiEqKnobVisible = false;
    s.uiHelpMode = true;
    s.uiPeakMode = true;
    s.uiFftEnabled = false;
    s.uiFftSize = 2;
    s.uiOctCorr = 0;
    s.uiDbScale = 3;
    s.uiFftViewCycle = 5;
    s.uiLanguageJa = true;
    s.editWhileBypassed = true;
}

// editWhileBypassed is checked against withEditWhileBypassed instead of a fixed value: a chunk
// restore brings it back as true, while settings adopted from the published record keep it false.
void expectAllOffDefault (const klv2850::UiSettings& s, bool withEditWhileBypassed)
{
    EXPECT_EQ (s.uiScalePercent.load(), 150);
    EXPECT_TRUE (s.uiEqCurveExpanded.load());
    EXPECT_FALSE (s.uiEqKnobVisible.load());
    EXPECT_TRUE (s.uiHelpMode.load());
    EXPECT_TRUE (s.uiPeakMode.load());
    EXPECT_FALSE (s.uiFftEnabled.load());
    EXPECT_EQ (s.uiFftSize.load(), 2);
    EXPECT_EQ (s.uiOctCorr.load(), 0);
    EXPECT_EQ (s.uiDbScale.load(), 3);
    EXPECT_EQ (s.uiFftViewCycle.load(), 5);
    EXPECT_TRUE (s.uiLanguageJa.load());
    EXPECT_EQ (s.editWhileBypassed.load(), withEditWhileBypassed);
}
} // namespace

TEST (UiSettingsState, ChunkWritesTheSettingsFirstInTheirOrder)
{
    VantrelProcessor processor;
    // A fresh processor is enough, because only the names and the order of the root attributes are
    // checked, not their values.
    const auto block = testsupport::savedState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    const juce::StringArray expected { "uiScalePercent",   "uiEqCurveExpanded", "uiEqKnobVisible", "uiLanguageJa",
                                       "uiHelpMode",       "uiPeakMode",        "uiFftEnabled",    "uiFftSize",
                                       "uiOctCorr",        "uiDbScale",         "uiFftViewCycle",  "editWhileBypassed",
                                       "impMorphVariable", "refCalInDb",        "muteFlags" };
    auto names = attributeNames (*xml);
    // Drops every name after the first fifteen (expected.size()), so attributes written after the
    // settings do not take part in the comparison; if the root has fewer than fifteen, nothing is
    // cut and the comparison fails.
    names.removeRange (expected.size(), names.size());
    EXPECT_EQ (names, expected);
}

TEST (UiSettingsState, UserDefaultWritesTheSettingsWithTheLanguageLast)
{
    // With the presets folder gone, the next instance finds no User Default and writes one.
    klv2850::getPresetsFolder().deleteRecursively();
    {
        VantrelProcessor first; // a first start writes the User Default
    }

    const auto xml = juce::parseXML (klv2850::getUserDefaultPresetFile());
    // The folder is removed before the assertion, so a failed read still leaves no User Default
    // behind for later tests.
    klv2850::getPresetsFolder().deleteRecursively();
    ASSERT_NE (xml, nullptr);

    // Holds the same settings as the chunk, but uiLanguageJa comes after editWhileBypassed, and
    // refCalInDb and muteFlags are absent; the whole list is compared, not a prefix.
    const juce::StringArray expected { "uiScalePercent",  "uiEqCurveExpanded", "uiEqKnobVisible",   "uiHelpMode",
                                       "uiPeakMode",      "uiFftEnabled",      "uiFftSize",         "uiOctCorr",
                                       "uiDbScale",       "uiFftViewCycle",    "editWhileBypassed", "uiLanguageJa",
                                       "impMorphVariable" };
    EXPECT_EQ (attributeNames (*xml), expected);

    // A setting added to the list is carried by the chunk at once; the User Default must name it too.
    klv2850::forEachUiSetting ([&] (const auto& field) { EXPECT_TRUE (xml->hasAttribute (field.key)) << field.key; });
}

TEST (UiSettingsState, EverySettingComesBackAndRestoredNumbersStayShowable)
{
    VantrelProcessor source, target;
    setAllOffDefault (source.uiSettings);
    const auto block = testsupport::savedState (source);
    target.setStateInformation (block.getData(), (int) block.getSize());
    expectAllOffDefault (target.uiSettings, true);

    // Each case writes one edge value into the saved chunk and names what the restored setting
    // must read. For example, a stored scale of 10 comes back as 75 and 500 as 200, a uiDbScale of
    // 5 comes back as 12, and 18 is kept.
    const struct
    {
        const char* key;
        int stored, restored;
    } cases[] = {
        { "uiScalePercent", 10, 75 }, { "uiScalePercent", 500, 200 }, { "uiFftSize", 7, 2 },
        { "uiOctCorr", -3, 0 },       { "uiDbScale", 5, 12 },         { "uiDbScale", 18, 18 },
        { "uiFftViewCycle", 9, 9 },
    };

    for (const auto& c : cases)
    {
        // Each round parses the original block again, so every case changes only its own key.
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        xml->setAttribute (c.key, c.stored);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*xml, edited);
        VantrelProcessor restored;
        restored.setStateInformation (edited.getData(), (int) edited.getSize());

        // The value stays -1 if no field carries the key, and the expectation then fails. Reading
        // the value through forEachUiSetting ties the stored key to the member it fills.
        int value = -1;
        klv2850::forEachUiSetting (
            [&] (const auto& field)
            {
                if (juce::String (field.key) == c.key)
                    value = (int) (restored.uiSettings.*field.member).load();
            });
        EXPECT_EQ (value, c.restored) << c.key << " " << c.stored;
    }
}

TEST (UiSettingsState, PublishedSettingsReachANewInstanceButEditWhileBypassedDoesNot)
{
    klv2850::UiSettings edited;
    setAllOffDefault (edited);
    // Writes to the process-wide record that adoptLastUiSettings reads, as a new instance would.
    klv2850::publishUiSettings (edited);

    klv2850::UiSettings adopted;
    EXPECT_TRUE (klv2850::adoptLastUiSettings (adopted));
    expectAllOffDefault (adopted, false);

    // Clearing valid makes the record unusable: adoption then returns false and leaves the target
    // at its defaults, here a scale of 100. This also changes process-wide state that later tests
    // see.
    klv2850::getLastUiSettings().valid = false;
    klv2850::UiSettings untouched;
    EXPECT_FALSE (klv2850::adoptLastUiSettings (untouched));
    EXPECT_EQ (untouched.uiScalePercent.load(), 100);
}
