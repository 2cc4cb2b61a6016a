// Writing preset files and the load and save dialogs that the editor's top bar opens.
#include "core/PresetFiles.h"
#include "core/VantrelProcessor.h"

namespace klv2850
{
namespace
{
// Shows a warning box under the plug-in's title and returns at once, so callers carry on without
// waiting for the user to dismiss it.
void showPresetAlert (const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "KLV-2850 Vantrel", text);
}

// Returns true when the XML was written. On a failed write it shows the failure text in the chosen
// language only when showAlert is set, and returns false either way.
bool writePresetXml (const juce::XmlElement& xml, const juce::File& file, bool japanese, bool showAlert)
{
    if (xml.writeTo (file))
        return true;

    if (showAlert)
        showPresetAlert (presetWriteFailureMessage (file, japanese));
    return false;
}

/** Writes a preset under the name the user chose; alerts on an empty name or a failed write. */
bool savePresetAs (const juce::XmlElement& xml, const juce::File& chosen, bool japanese)
{
    // The file written is the one presetFileForChosenFile derives from the user's choice, not
    // necessarily the chosen path itself; an empty File from it means there is nothing to write
    // to.
    const auto target = presetFileForChosenFile (chosen);
    if (target == juce::File())
    {
        showPresetAlert (emptyPresetNameMessage (japanese));
        return false;
    }

    // Unlike writePresetFile, a failed write here always alerts.
    return writePresetXml (xml, target, japanese, true);
}
} // namespace

bool VantrelProcessor::writePresetFile (const juce::XmlElement& xml, const juce::File& file, bool japanese,
                                        bool showAlert)
{
    return writePresetXml (xml, file, japanese, showAlert);
}

// The preset list is marked dirty only after a successful write, so a refused or failed save
// leaves it as it was.
bool VantrelProcessor::savePresetToChosenFile (const juce::XmlElement& xml, const juce::File& chosen, bool japanese)
{
    if (! savePresetAs (xml, chosen, japanese))
        return false;

    presetListDirty = true;
    return true;
}

void VantrelProcessor::chooseAndLoadPreset()
{
    const auto folder = getPresetsFolder();
    // Falls back to the user's documents folder when the presets folder does not exist, so the
    // dialog still opens somewhere.
    const auto start =
        folder.isDirectory() ? folder : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The callback captures the shared_ptr, which keeps the chooser alive until the asynchronous
    // dialog completes after this function has returned.
    auto chooser = std::make_shared<juce::FileChooser> ("Load Preset", start, "*.mqpd");

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, chooser, alive = aliveFlag] (const juce::FileChooser& c)
                          {
                              const auto file = c.getResult();
                              // The dialog may complete after the processor is destroyed, so
                              // aliveFlag is checked before anything of this is touched. A
                              // cancelled dialog gives an empty File and loads nothing.
                              if (! alive->load() || file == juce::File())
                                  return;
                              applyPresetXml (file, false);
                          });
}

void VantrelProcessor::chooseAndSavePreset()
{
    // The state is captured when the dialog opens, not when the user confirms it. impMorphVariable
    // is added as a property because it is not a parameter in the tree.
    auto state = parameters.copyState();
    state.setProperty ("impMorphVariable", impMorphVariable.load(), nullptr);
    // Held in a shared_ptr so the copyable completion callback can carry it.
    std::shared_ptr<juce::XmlElement> xml = state.createXml();
    if (xml == nullptr)
        return;

    const auto folder = getPresetsFolder();
    folder.createDirectory();
    auto chooser = std::make_shared<juce::FileChooser> ("Save Preset", folder, "*.mqpd");
    // Read now so that a save completing after the instance is gone can still word its alert.
    const bool japaneseWhenOpened = uiSettings.uiLanguageJa.load();

    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, chooser, xml, japaneseWhenOpened, alive = aliveFlag] (const juce::FileChooser& c)
                          {
                              const auto file = c.getResult();
                              if (file == juce::File())
                                  return;

                              // Once the instance is gone the preset is still saved, touching nothing of it.
                              if (! alive->load())
                                  savePresetAs (*xml, file, japaneseWhenOpened);
                              else
                                  savePresetToChosenFile (*xml, file, uiSettings.uiLanguageJa.load());
                          });
}
} // namespace klv2850
