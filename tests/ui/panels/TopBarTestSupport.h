#pragma once

#include "tests/ui/controls/ControlTestSupport.h"

#include "core/VantrelProcessor.h"
#include "core/presets/PresetFiles.h"
#include "ui/panels/TopBar.h"

#include <gtest/gtest.h>

#include <memory>

namespace topbartest
{
/** Removes everything from the presets folder except the User Default the processor wrote at start. */
inline void clearPresetFolder()
{
    for (const auto& child : klv2850::getPresetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        if (child.getFileName() == "User Default.mqpd")
            continue;
        if (child.isDirectory())
            child.deleteRecursively();
        else
            child.deleteFile();
    }
}

/** A preset file holding the processor's current parameters with one of them changed; the live value is left
    as it was. The path is relative to the presets folder and may name a subfolder. */
inline juce::File writePreset (klv2850::VantrelProcessor& processor, const juce::String& relativePath,
                               const char* parameterId = "lfGain", float rawValue = 0.0f)
{
    auto state = processor.parameters.copyState();
    state.getChildWithProperty ("id", parameterId).setProperty ("value", rawValue, nullptr);

    const auto file = klv2850::getPresetsFolder().getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    auto xml = state.createXml();
    xml->writeTo (file);
    return file;
}

/** A processor and its top bar at the editor's base size, with the presets folder emptied around the test. */
class TopBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearPresetFolder();
        bar = std::make_unique<klv2850::TopBar> (processor);
        bar->setBounds (0, 0, 1100, 40);
    }

    void TearDown() override
    {
        bar.reset();
        clearPresetFolder();
    }

    /** A parameter's raw (unnormalised) value. */
    float raw (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    /** Sets a parameter as host automation does, on the calling thread. */
    void hostSet (const char* id, float rawValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    /** The texts of the preset box, in order. */
    juce::StringArray boxTexts() const
    {
        juce::StringArray texts;
        for (int i = 0; i < bar->presetBox.getNumItems(); ++i)
            texts.add (bar->presetBox.getItemText (i) + "=" + juce::String (bar->presetBox.getItemId (i)));
        return texts;
    }

    klv2850::VantrelProcessor processor;
    std::unique_ptr<klv2850::TopBar> bar;
};
} // namespace topbartest
