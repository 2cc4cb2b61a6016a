#pragma once

// A stand-in for a plug-in host's window around the editor, for tests of how the editor lives with a host that
// refuses, caps or takes back the sizes it asks for.

#include "tests/support/MessageLoop.h"
#include "tests/support/PictureChecks.h"
#include "tests/ui/editor/EditorTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace editortest
{
/** Plays the framework's plug-in wrapper inside a host window: the editor is its child; the editor resizing itself
    is its request to the host; the host's answer sets the frame's size, and the frame then sets the editor to it,
    as the wrapper does when the host reports a size - except for an answer given at once, inside the request,
    which the wrapper takes for its window but not for the editor. Where the editor does not cover it the frame is
    black, as the wrapper is. Message thread. */
class HostFrame final : public juce::Component, private juce::ComponentListener
{
public:
    enum class Policy
    {
        grant,   ///< takes every size asked for
        refuse,  ///< keeps its size and says nothing
        cap,     ///< takes at most `largest` in each direction
        growBack ///< takes the size, then a moment later grows back to at least the size it opened at
    };

    HostFrame (klv2850::VantrelEditor& editorToHold, Policy policyToUse, juce::Point<int> largestSize = {})
        : editor (editorToHold)
        , policy (policyToUse)
        , largest (largestSize)
    {
        setSize (editor.getWidth(), editor.getHeight());
        openingSize = { getWidth(), getHeight() };
        addAndMakeVisible (editor);
        editor.addComponentListener (this);
    }

    ~HostFrame() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void resized() override
    {
        if (answeringRequest)
            return;

        const juce::ScopedValueSetter<bool> answering (settingEditor, true);
        editor.setBounds (getLocalBounds());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child != &editor || settingEditor)
            return;

        // Asking for the size the window has (the editor taking the host's size) changes nothing for the host.
        const juce::Point<int> asked (editor.getWidth(), editor.getHeight());

        if (asked != juce::Point<int> (getWidth(), getHeight()))
            ++requests;

        const juce::ScopedValueSetter<bool> answering (answeringRequest, true);

        switch (policy)
        {
            case Policy::grant:
                setSize (asked.x, asked.y);
                break;
            case Policy::refuse:
                break;
            case Policy::cap:
                setSize (juce::jmin (asked.x, largest.x), juce::jmin (asked.y, largest.y));
                break;
            case Policy::growBack:
                setSize (asked.x, asked.y);
                juce::MessageManager::callAsync (
                    [safe = juce::Component::SafePointer<HostFrame> (this)]
                    {
                        if (safe != nullptr)
                            safe->setSize (juce::jmax (safe->getWidth(), safe->openingSize.x),
                                           juce::jmax (safe->getHeight(), safe->openingSize.y));
                    });
                break;
        }
    }

    /** Lets the editor's timer and posted calls run for about ten ticks of its timer, however late a busy
        machine makes them. */
    static void settle() { testsupport::runTimerTicks (10); }

    /** The requests and editor resizes of a quiet moment: both stay zero once the editor has settled. */
    std::pair<int, int> countWhileIdle()
    {
        const auto requestsBefore = requests, resizesBefore = editorResizes;
        settle();
        return { requests - requestsBefore, editorResizes - resizesBefore };
    }

    /** Rows of the frame's picture that are black from edge to edge, in the longest run of them. */
    int longestBlackRun()
    {
        return testsupport::longestBlackRun (createComponentSnapshot (getLocalBounds(), true, 1.0f));
    }

    /** Requests for a size other than the window's. */
    int requests = 0;

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            ++editorResizes;
    }

    klv2850::VantrelEditor& editor;
    Policy policy;
    juce::Point<int> largest, openingSize;
    bool settingEditor = false, answeringRequest = false;
    int editorResizes = 0;
};
} // namespace editortest
