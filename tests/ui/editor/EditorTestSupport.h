#pragma once

#include "core/VantrelProcessor.h"
#include "core/state/UiSettings.h"
#include "tests/support/DesktopLock.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/UiEvents.h"
#include "ui/editor/VantrelEditor.h"

#include <memory>
#include <vector>

namespace editortest
{
/** The fold modes of the editor. */
enum class Fold
{
    curveAndKnobs,
    curveOnly,
    curveHidden
};

/** A processor whose stored editor settings open the editor at a scale and in a fold mode, and the editor it
    opened, closed the way a host closes it. Settings published by the editor are withdrawn afterwards, so no
    later instance of the test process starts from them. */
struct OpenEditor
{
    explicit OpenEditor (Fold fold = Fold::curveAndKnobs, int scalePercent = 100)
    {
        auto& ui = processor.uiSettings;
        ui.uiScalePercent = scalePercent;
        ui.uiEqCurveExpanded = fold != Fold::curveHidden;
        ui.uiEqKnobVisible = fold != Fold::curveOnly;
        editor.reset (dynamic_cast<klv2850::VantrelEditor*> (processor.createEditorIfNeeded()));
    }

    ~OpenEditor()
    {
        if (editor != nullptr)
            close();

        klv2850::getLastUiSettings().valid = false;
    }

    void close()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    klv2850::VantrelEditor& operator*() { return *editor; }
    klv2850::VantrelEditor* operator->() { return editor.get(); }

    klv2850::VantrelProcessor processor;
    std::unique_ptr<klv2850::VantrelEditor> editor;
};

/** Runs posted calls (aspect repairs, deferred work) for a moment. */
inline void runMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Makes sure the top bar's gear and preset box are shown where the bar's layout puts them (a bar that lays
    out its own controls keeps its places). */
inline void placeTopBarControls (klv2850::VantrelEditor& editor)
{
    auto& bar = *editor.topBar;
    const auto a = editor.getWidth() / 1100.0f;

    for (auto* control : std::initializer_list<juce::Component*> { &bar.settingsButton, &bar.presetBox })
        if (control->getParentComponent() == nullptr)
            bar.addAndMakeVisible (*control);

    if (bar.settingsButton.getWidth() == 0)
        bar.settingsButton.setBounds (juce::roundToInt (1064 * a), juce::roundToInt (6 * a), juce::roundToInt (26 * a),
                                      juce::roundToInt (28 * a));

    if (bar.presetBox.getWidth() == 0)
        bar.presetBox.setBounds (juce::roundToInt (170 * a), juce::roundToInt (6 * a), juce::roundToInt (196 * a),
                                 juce::roundToInt (28 * a));
}

using testsupport::runMessagesUntil;

/** Drives the editor's 30 Hz timer by hand. */
inline void tick (klv2850::VantrelEditor& editor, int ticks = 1)
{
    for (int i = 0; i < ticks; ++i)
        editor.timerCallback();
}

/** Controls that carry help texts, placed inside a panel and registered in the editor's help map the way a
    panel's registerHelpTexts does, so the overlay can be driven whatever the panels hold. */
struct HelpProbes
{
    /** A control at `area` in the panel, showing the text of helpId. */
    juce::Component& add (klv2850::VantrelEditor& editor, juce::Component& panel, const char* helpId,
                          juce::Rectangle<int> area)
    {
        auto& probe = *controls.emplace_back (std::make_unique<juce::Component> (helpId));
        probe.setBounds (area);
        panel.addAndMakeVisible (probe);
        klv2850::registerHelpText (editor.helpTextMap, probe, helpId);
        return probe;
    }

    /** The panels' own control for helpId when one registered it, else a new one at `area` in the panel. */
    juce::Component& find (klv2850::VantrelEditor& editor, juce::Component& panel, const char* helpId,
                           juce::Rectangle<int> area)
    {
        const auto* text = klv2850::getHelpTexts().find (helpId);

        for (const auto& [control, registered] : editor.helpTextMap)
            if (text != nullptr && registered == *text && control->isVisible() && ! control->getBounds().isEmpty())
                return *const_cast<juce::Component*> (control);

        return add (editor, panel, helpId, area);
    }

    std::vector<std::unique_ptr<juce::Component>> controls;
};

/** A mouse move over a component, as the framework delivers it to the editor listening to its panels. */
inline juce::MouseEvent moveOver (juce::Component& c)
{
    return testsupport::mouseEventAt (c, c.getLocalBounds().getCentre().toFloat(), {}, 0);
}

/** Holds the display's pointer for a test: takes the desktop lock (the pointer is one for every client of the
    display), moves the pointer where the test needs it, and puts it back afterwards. */
class PointerControl
{
public:
    PointerControl()
        : start (juce::Desktop::getMousePosition())
    {
    }

    ~PointerControl() { juce::Desktop::setMousePosition (start); }

    /** Moves the pointer to a screen position and waits until the display reports it there. */
    bool moveTo (juce::Point<int> screenPosition)
    {
        juce::Desktop::setMousePosition (screenPosition);

        return runMessagesUntil ([&] { return juce::Desktop::getMousePosition() == screenPosition; });
    }

private:
    testsupport::ScopedDesktopLock lock;
    juce::Point<int> start;
};
} // namespace editortest
