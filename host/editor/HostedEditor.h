#pragma once

#include "host/plugin/HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace vantrelhost
{
/** Loads a module for opening its editor: stereo, at the audio feed's rate and block size, with the window
    system's errors ignored. Returns null and sets error on failure. Message thread. */
std::unique_ptr<HostedPlugin> loadForEditor (const juce::File& bundle, juce::String& error);

/** Creates the instance's editor and shows it in a window of its own at position on the screen, as a host does;
    null when the plug-in has no editor. Message thread. */
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioProcessor& instance, juce::Point<int> position = {});

/** Closes a plug-in editor as a careful host does: takes its window off the screen and lets the events that
    causes arrive before the editor is deleted (the framework's window embedding answers some of them later,
    through the message queue, and would otherwise reach a deleted window). Message thread. */
void closeEditor (juce::AudioProcessor& instance, std::unique_ptr<juce::AudioProcessorEditor>& editor);

/** How a host window answers a plug-in that asks for another size. */
struct ResizePolicy
{
    enum class Kind
    {
        grant,   ///< takes the size asked for
        refuse,  ///< keeps the size it has and answers with it
        cap,     ///< takes at most `largest` in each direction and answers with what it took
        noShrink ///< takes the size asked for, then a moment later grows back to at least the size it opened at
    };

    Kind kind = Kind::grant;
    juce::Point<int> largest;

    /** "grant", "refuse", "cap=WxH" or "no-shrink"; nothing and an error for anything else. */
    static std::optional<ResizePolicy> parse (const juce::String& text, juce::String& error);
};

/** A host's window around a plug-in's editor (the framework's view of the plug-in's own window): it shows the
    editor on the desktop, answers the plug-in's resize requests by a policy, as hosts with fixed, capped or
    grow-only plug-in windows do, and counts those requests. Message thread. */
class HostWindow final : public juce::Component, private juce::ComponentListener
{
public:
    HostWindow (std::unique_ptr<juce::AudioProcessorEditor> editor, ResizePolicy policy);
    ~HostWindow() override;

    /** Puts the window on the desktop at a screen position; the size it opens at counts for no-shrink. */
    void open (juce::Point<int> position);

    /** The user drags the window to a size (as far as the policy lets the window grow). */
    void resizeByUser (juce::Point<int> size);

    /** Closes the editor the way closeEditor does, then takes the window off the desktop. */
    void close (juce::AudioProcessor& instance);

    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    /** Resize requests the plug-in made since the window opened, and when the last one came (milliseconds of
        the millisecond counter, 0 for none). */
    int getRequestCount() const { return requestCount; }
    juce::uint32 getLastRequestTime() const { return lastRequestTime; }

    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

private:
    void componentChildrenChanged (juce::Component&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    juce::Point<int> allowedSize (juce::Point<int> asked) const;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ResizePolicy policy;
    juce::Point<int> openingSize;
    bool hostResizing = false;
    int requestCount = 0;
    juce::uint32 lastRequestTime = 0;
    JUCE_DECLARE_NON_COPYABLE (HostWindow)
};
} // namespace vantrelhost
