#pragma once

#include "core/presets/PresetSavePrompts.h"
#include "ui/look/CustomLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace klv2850
{
/** The editor's alert boxes (the About box, the preset save dialog's warnings and questions): desktop windows of
    their own, modal, drawn in the editor's look and feel (whose fonts have the Japanese texts' characters) with the
    software renderer. A box lives until it is dismissed or its editor closes, and the look and feel lives as long
    as any box uses it. Message thread. */
class AlertBoxes
{
public:
    explicit AlertBoxes (std::shared_ptr<CustomLookAndFeel> lookAndFeel);
    /** Closes every box still open. */
    ~AlertBoxes();

    /** A new box in the editor's look and feel, not shown yet (add buttons, then show it). */
    std::unique_ptr<juce::AlertWindow> create (const juce::String& title, const juce::String& message,
                                               juce::MessageBoxIconType icon) const;

    /** Shows a box modally, centred on `around` (the screen when null), taking the keyboard focus; onDismissed
        receives the return value of the button that closed it. A box closed with the editor calls nothing.
        Returns the box, owned by itself from now on. */
    juce::AlertWindow* show (std::unique_ptr<juce::AlertWindow> box, juce::Component* around,
                             std::function<void (int result)> onDismissed = {});

    /** Closes every box still open, without calling their onDismissed. */
    void closeAll();

    /** The boxes open right now. */
    int getNumOpen() const;

private:
    std::shared_ptr<CustomLookAndFeel> lookAndFeel;
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> boxes;

    JUCE_DECLARE_NON_COPYABLE (AlertBoxes)
};

/** The preset save dialog's warnings and questions as boxes of the editor: a warning with one "OK" button, a
    question with its replace and cancel buttons (Escape cancels). When the editor is gone by the time they are
    needed, the framework's own alerts speak instead. Message thread. */
PresetSavePrompts makePresetSavePrompts (std::weak_ptr<AlertBoxes> boxes);
} // namespace klv2850
