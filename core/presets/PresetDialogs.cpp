// Writing preset files and the load and save dialogs that the editor's top bar opens.
#include "core/VantrelProcessor.h"
#include "core/presets/PresetFiles.h"

namespace klv2850
{
namespace
{
// A null showWarning makes a failed write silent, leaving only the false result to report it.
bool writePresetXml (const juce::XmlElement& xml, const juce::File& file, bool japanese,
                     const std::function<void (const juce::String&)>& showWarning)
{
    if (xml.writeTo (file))
        return true;

    if (showWarning != nullptr)
        showWarning (presetWriteFailureMessage (file, japanese));
    return false;
}

/** Writes a preset under the name the user chose, asking first when that replaces a file; warns on an
    empty name or a failed write. Touches no processor: onWritten decides what a success changes. */
void savePresetAs (std::shared_ptr<const juce::XmlElement> xml, const juce::File& chosen, bool japanese,
                   const PresetSavePrompts& prompts, std::function<void()> onWritten)
{
    const auto target = presetFileForChosenFile (chosen);
    // presetFileForChosenFile returns a default File when sanitising empties the name.
    if (target == juce::File())
    {
        prompts.showWarning (emptyPresetNameMessage (japanese));
        return;
    }

    // xml is a shared_ptr and showWarning is copied, so the write can still run after the caller's
    // prompts and XML holder have gone, for example when it happens later from the replace
    // question.
    auto write = [xml, target, japanese, showWarning = prompts.showWarning, onWritten = std::move (onWritten)]
    {
        if (writePresetXml (*xml, target, japanese, showWarning) && onWritten != nullptr)
            onWritten();
    };

    // Sanitising can turn a new name into an existing one ("Vocal . ." is "Vocal.mqpd").
    if (target.existsAsFile())
        prompts.askToReplace (presetReplaceQuestion (target, japanese),
                              [write = std::move (write)] (bool replace)
                              {
                                  // Cancel leaves the existing file untouched and never calls
                                  // onWritten.
                                  if (replace)
                                      write();
                              });
    else
        write();
}
} // namespace

// These are the fallback prompts. showOkCancelBox reports 1 for the first (replace) button, so any
// other result counts as cancel.
PresetSavePrompts PresetSavePrompts::alerts()
{
    PresetSavePrompts prompts;
    prompts.showWarning = [] (const juce::String& text)
    { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "KLV-2850 Vantrel", text); };

    prompts.askToReplace = [] (const PresetReplaceQuestion& question, std::function<void (bool)> answer)
    {
        juce::AlertWindow::showOkCancelBox (
            juce::MessageBoxIconType::WarningIcon, "KLV-2850 Vantrel", question.text, question.replaceButton,
            question.cancelButton, nullptr,
            juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result) { answer (result == 1); }));
    };
    return prompts;
}

PresetSavePrompts VantrelProcessor::currentSavePrompts() const
{
    // The editor's prompts are used only as a complete pair; otherwise both callbacks come from
    // alerts().
    if (editorSavePrompts.showWarning != nullptr && editorSavePrompts.askToReplace != nullptr)
        return editorSavePrompts;

    return PresetSavePrompts::alerts();
}

bool VantrelProcessor::writePresetFile (const juce::XmlElement& xml, const juce::File& file, bool japanese,
                                        bool showAlert)
{
    // With showAlert false, the warning callback is null, so failure is only returned.
    return writePresetXml (xml, file, japanese, showAlert ? currentSavePrompts().showWarning : nullptr);
}

void VantrelProcessor::savePresetToChosenFile (std::shared_ptr<const juce::XmlElement> xml, const juce::File& chosen,
                                               bool japanese, const PresetSavePrompts& prompts)
{
    // The question may outlive this processor; the file is then still written, touching nothing of it.
    savePresetAs (std::move (xml), chosen, japanese, prompts,
                  [this, alive = aliveFlag]
                  {
                      // The copied aliveFlag outlives the processor, so this check runs before
                      // this is touched. A successful write marks the preset list for rebuilding.
                      if (alive->load())
                          presetListDirty = true;
                  });
}

void VantrelProcessor::chooseAndLoadPreset()
{
    const auto folder = getPresetsFolder();
    const auto start =
        folder.isDirectory() ? folder : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    auto chooser = std::make_shared<juce::FileChooser> ("Load Preset", start, "*.mqpd");

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, chooser, alive = aliveFlag] (const juce::FileChooser& c)
                          {
                              const auto file = c.getResult();
                              if (! alive->load() || file == juce::File())
                                  return;
                              applyPresetXml (file, false);
                          });
}

void VantrelProcessor::chooseAndSavePreset()
{
    // The state is copied when the dialog opens, so the preset holds the values of that moment,
    // not of when the user confirms. impMorphVariable is an atomic outside the tree, so it is
    // added as a property of the copy.
    auto state = parameters.copyState();
    state.setProperty ("impMorphVariable", impMorphVariable.load(), nullptr);
    std::shared_ptr<const juce::XmlElement> xml = state.createXml();
    if (xml == nullptr)
        return;

    const auto folder = getPresetsFolder();
    // The folder is created so the save dialog can open inside it.
    folder.createDirectory();
    auto chooser = std::make_shared<juce::FileChooser> ("Save Preset", folder, "*.mqpd");
    // The language is captured now for use if the instance is gone before the user confirms.
    const bool japaneseWhenOpened = uiSettings.uiLanguageJa.load();

    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, chooser, xml, japaneseWhenOpened, alive = aliveFlag] (const juce::FileChooser& c)
                          {
                              const auto file = c.getResult();
                              if (file == juce::File())
                                  return;

                              // Once the instance is gone the preset is still saved, touching nothing of it.
                              if (! alive->load())
                                  savePresetAs (xml, file, japaneseWhenOpened, PresetSavePrompts::alerts(), nullptr);
                              else
                                  savePresetToChosenFile (xml, file, uiSettings.uiLanguageJa.load(),
                                                          currentSavePrompts());
                          });
}
} // namespace klv2850
