/*
 * Creates the editor's alert boxes, shows them, and turns the preset save prompts into them.
 * create gives a box that is not shown yet, in the shared look and feel. show hands the box to the
 * desktop as a modal window that its own callback deletes. A list of tracking pointers lets
 * closeAll and getNumOpen reach the boxes still open.
 */
#include "ui/desktop/AlertBoxes.h"

#include <algorithm>

namespace klv2850
{
namespace
{
constexpr const char* alertTitle = "KLV-2850 Vantrel";
} // namespace

AlertBoxes::AlertBoxes (std::shared_ptr<CustomLookAndFeel> lookAndFeelToUse)
    : lookAndFeel (std::move (lookAndFeelToUse))
{
}

AlertBoxes::~AlertBoxes() { closeAll(); }

std::unique_ptr<juce::AlertWindow> AlertBoxes::create (const juce::String& title, const juce::String& message,
                                                       juce::MessageBoxIconType icon) const
{
    auto box = std::make_unique<juce::AlertWindow> (title, message, icon, nullptr);
    // The window gets only the raw pointer. The shared pointer held here, and the copy captured by
    // each show callback, keep the look and feel alive while a box draws with it.
    box->setLookAndFeel (lookAndFeel.get());
    return box;
}

juce::AlertWindow* AlertBoxes::show (std::unique_ptr<juce::AlertWindow> box, juce::Component* around,
                                     std::function<void (int)> onDismissed)
{
    // From here the box owns itself: either the modal callback or closeAll deletes it.
    auto* shown = box.release();
    const juce::Component::SafePointer<juce::AlertWindow> safe (shown);
    // Entries whose boxes have been deleted read null, and dropping them first keeps the list from
    // growing with every dismissed box.
    boxes.erase (std::remove (boxes.begin(), boxes.end(), nullptr), boxes.end());
    boxes.push_back (safe);

    shown->centreAroundComponent (around, shown->getWidth(), shown->getHeight());

    // The box's own window draws with the software renderer, like the editor's.
    juce::MessageManager::callAsync (
        [safe]
        {
            // The box may already be gone when the queued call runs, and it may have no peer yet.
            if (safe != nullptr)
                if (auto* peer = safe->getPeer())
                    peer->setCurrentRenderingEngine (0);
        });

    // Dismissed by the user: the box goes, and with the callback the last hold on the look and feel (which may
    // outlive the editor by a moment).
    shown->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [safe, held = lookAndFeel, onDismissed = std::move (onDismissed)] (int result)
                                {
                                    auto* dismissed = safe.getComponent();

                                    if (dismissed == nullptr)
                                        return; // closed with its editor

                                    // The look and feel is detached before the delete, while the
                                    // captured copy still holds it.
                                    dismissed->setLookAndFeel (nullptr);
                                    delete dismissed;

                                    if (onDismissed != nullptr)
                                        onDismissed (result);
                                }),
                            false);
    return shown;
}

void AlertBoxes::closeAll()
{
    for (auto& safe : boxes)
    {
        if (auto* box = safe.getComponent())
        {
            // Once the box is deleted here, its modal callback's pointer reads null too, so that
            // callback returns without calling onDismissed.
            safe = nullptr;
            box->exitModalState (0);
            box->setLookAndFeel (nullptr);
            delete box;
        }
    }

    boxes.clear();
}

int AlertBoxes::getNumOpen() const
{
    return (int) std::count_if (boxes.begin(), boxes.end(), [] (const auto& safe) { return safe != nullptr; });
}

PresetSavePrompts makePresetSavePrompts (std::weak_ptr<AlertBoxes> weakBoxes)
{
    PresetSavePrompts prompts;

    prompts.showWarning = [weakBoxes] (const juce::String& text)
    {
        auto boxes = weakBoxes.lock();

        if (boxes == nullptr)
        {
            // With the editor's boxes gone, the framework's own alerts take over, so the warning
            // still reaches the user.
            PresetSavePrompts::alerts().showWarning (text);
            return;
        }

        auto box = boxes->create (alertTitle, text, juce::MessageBoxIconType::WarningIcon);
        box->addButton (TRANS ("OK"), 0, juce::KeyPress (juce::KeyPress::returnKey),
                        juce::KeyPress (juce::KeyPress::escapeKey));
        // A null component centres the box on the screen.
        boxes->show (std::move (box), nullptr);
    };

    prompts.askToReplace = [weakBoxes] (const PresetReplaceQuestion& question, std::function<void (bool)> answer)
    {
        auto boxes = weakBoxes.lock();

        if (boxes == nullptr)
        {
            PresetSavePrompts::alerts().askToReplace (question, std::move (answer));
            return;
        }

        auto box = boxes->create (alertTitle, question.text, juce::MessageBoxIconType::WarningIcon);
        // Replace returns 1 and cancel returns 0, so Return answers true and Escape answers false
        // through result == 1.
        box->addButton (question.replaceButton, 1, juce::KeyPress (juce::KeyPress::returnKey));
        box->addButton (question.cancelButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));
        boxes->show (std::move (box), nullptr,
                     [answer = std::move (answer)] (int result)
                     {
                         if (answer != nullptr)
                             answer (result == 1);
                     });
    };

    return prompts;
}
} // namespace klv2850
