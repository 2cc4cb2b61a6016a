// Preset files, the User Default applied to every new instance, and Factory Default.
#include "core/VantrelProcessor.h"
#include "core/parameters/ParameterTable.h"
#include "core/presets/PresetFiles.h"
#include "core/state/RegularFileRead.h"
#include "core/state/StateSanitising.h"
#include "core/state/UiSettingsKeys.h"

namespace klv2850
{

namespace
{
// Editor settings that travel only with the User Default: saveUserDefaultPreset writes each one
// into the saved file, and applyPresetXml reads them back for the User Default alone but strips
// them from every loaded tree.
const char* const userDefaultUiKeys[] = { "uiScalePercent", "uiEqCurveExpanded", "uiEqKnobVisible",   "uiHelpMode",
                                          "uiPeakMode",     "uiFftEnabled",      "uiFftSize",         "uiOctCorr",
                                          "uiDbScale",      "uiFftViewCycle",    "editWhileBypassed", "uiLanguageJa" };
} // namespace

// Built once, on the first call, from presetKeptIds; applyPresetXml records these before an
// ordinary preset is applied, so the preset leaves them as they were.
const std::vector<juce::String>& presetKeptParameterIds()
{
    static const std::vector<juce::String> list (std::begin (presetKeptIds), std::end (presetKeptIds));
    return list;
}

const std::vector<juce::String>& userDefaultKeptParameterIds()
{
    static const std::vector<juce::String> list (std::begin (userDefaultKeptIds), std::end (userDefaultKeptIds));
    return list;
}

// Parameters that applyParameterPreset leaves alone when it resets the rest to their defaults.
const std::vector<juce::String>& factoryResetKeptParameterIds()
{
    static const std::vector<juce::String> list (std::begin (factoryResetKeptIds), std::end (factoryResetKeptIds));
    return list;
}

void VantrelProcessor::loadUserDefaultPreset()
{
    // The active slot's preset id becomes 1000 whatever the load does; the empty name leaves the
    // slot's name unchanged.
    setCurrentPreset (1000, {});

    // Whatever is at the path other than a readable preset (a folder, a FIFO, a device, a huge or damaged file)
    // leaves the factory values and is not written over.
    const auto file = getUserDefaultPresetFile();
    // Only when there is no entry at all at the path are the values now in place written there,
    // silently, so a first run creates the file.
    if (anythingExistsAt (file))
        applyPresetXml (file, true);
    else
        saveUserDefaultPreset (false);
}

bool VantrelProcessor::saveUserDefaultPreset (bool showAlert)
{
    // A copy, so the extra properties added below never reach the live state.
    auto state = parameters.copyState();
    for (auto* key : userDefaultUiKeys)
        writeUiSetting (state, key, uiSettings);
    state.setProperty ("impMorphVariable", impMorphVariable.load(), nullptr);

    auto xml = state.createXml();
    if (xml == nullptr)
        return false;

    getPresetsFolder().createDirectory();
    return writePresetFile (*xml, getUserDefaultPresetFile(), uiSettings.uiLanguageJa.load(), showAlert);
}

bool VantrelProcessor::applyPresetXml (const juce::File& file, bool isUserDefault)
{
    // Read before the lock is taken; an unreadable file or one that is not a preset returns false
    // with nothing changed.
    auto xml = readPresetXml (file);
    if (xml == nullptr)
        return false;

    const juce::ScopedLock lock (stateLock);
    // Recorded before anything changes, so applyParameterTree sets these back into the new state.
    const auto kept = recordParameters (isUserDefault ? userDefaultKeptParameterIds() : presetKeptParameterIds());
    auto tree = sanitisedParameterTree (juce::ValueTree::fromXml (*xml));
    if (! tree.isValid())
        return false;

    if (isUserDefault)
        for (auto* key : userDefaultUiKeys)
            readUiSetting (tree, key, uiSettings);

    // Taken from any loaded file that carries it, not only from the User Default.
    if (tree.hasProperty ("impMorphVariable"))
        impMorphVariable.exchange ((bool) tree.getProperty ("impMorphVariable"));

    // Removed once read, so these never reach the live parameter state as attributes.
    for (auto* key : userDefaultUiKeys)
        tree.removeProperty (key, nullptr);
    tree.removeProperty ("impMorphVariable", nullptr);

    ++stateGeneration;
    applyParameterTree (tree, kept);

    updateAllEqBands();
    chain.resetRequested.store (true);
    return true;
}

// Every ranged parameter outside the factory-reset list goes to its default first, then each pair
// sets its parameter in that parameter's own units; unknown ids and non-finite values are skipped,
// and a value beyond the range lands on its nearer end.
void VantrelProcessor::applyParameterPreset (const std::vector<std::pair<juce::String, float>>& pairs)
{
    const juce::ScopedLock lock (stateLock);
    ++stateGeneration;

    const auto& kept = factoryResetKeptParameterIds();
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (std::find (kept.begin(), kept.end(), ranged->paramID) == kept.end())
                ranged->setValueNotifyingHost (ranged->getDefaultValue());

    for (const auto& [id, value] : pairs)
        if (auto* parameter = parameters.getParameter (id))
            if (std::isfinite (value))
                parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (value)));

    updateAllEqBands();
    chain.resetRequested.store (true);
}
} // namespace klv2850
