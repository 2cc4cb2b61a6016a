#include "host/editor/HostedEditor.h"

#include "host/audio/AudioFeed.h"
#include "host/editor/WindowCapture.h"

namespace vantrelhost
{
std::unique_ptr<HostedPlugin> loadForEditor (const juce::File& bundle, juce::String& error)
{
    ignoreWindowSystemErrors();
    auto plugin = HostedPlugin::load (bundle, AudioFeed::sampleRate, AudioFeed::blockSize, error);

    if (plugin != nullptr && ! plugin->setChannels (2))
    {
        error = "the plug-in refuses stereo";
        return nullptr;
    }

    return plugin;
}

std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioProcessor& instance, juce::Point<int> position)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->setTopLeftPosition (position);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    return editor;
}

void closeEditor (juce::AudioProcessor& instance, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;

    editor->setVisible (false);
    editor->removeFromDesktop();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    instance.editorBeingDeleted (editor.get());
    editor.reset();
}

//==============================================================================
std::optional<ResizePolicy> ResizePolicy::parse (const juce::String& text, juce::String& error)
{
    ResizePolicy policy;

    if (text == "grant")
        return policy;

    if (text == "refuse" || text == "no-shrink")
    {
        policy.kind = text == "refuse" ? Kind::refuse : Kind::noShrink;
        return policy;
    }

    const auto size = text.fromFirstOccurrenceOf ("cap=", false, false);
    const auto width = size.upToFirstOccurrenceOf ("x", false, false);
    const auto height = size.fromFirstOccurrenceOf ("x", false, false);

    if (text.startsWith ("cap=") && width.containsOnly ("0123456789") && height.containsOnly ("0123456789")
        && width.getIntValue() > 0 && height.getIntValue() > 0)
    {
        policy.kind = Kind::cap;
        policy.largest = { width.getIntValue(), height.getIntValue() };
        return policy;
    }

    error = "--host-resize expects grant, refuse, cap=WxH or no-shrink, got \"" + text + "\"";
    return std::nullopt;
}

//==============================================================================
HostWindow::HostWindow (std::unique_ptr<juce::AudioProcessorEditor> editorToHold, ResizePolicy policyToUse)
    : editor (std::move (editorToHold))
    , policy (policyToUse)
{
    setOpaque (true);
    const juce::ScopedValueSetter<bool> resizing (hostResizing, true);
    setSize (editor->getWidth(), editor->getHeight());
    addAndMakeVisible (*editor);
    editor->addComponentListener (this);
}

HostWindow::~HostWindow()
{
    if (editor != nullptr)
        editor->removeComponentListener (this);
}

void HostWindow::open (juce::Point<int> position)
{
    setTopLeftPosition (position);
    addToDesktop (0);
    setVisible (true);
    openingSize = { getWidth(), getHeight() };
}

void HostWindow::resizeByUser (juce::Point<int> size)
{
    if (policy.kind == ResizePolicy::Kind::refuse)
        return;

    if (policy.kind == ResizePolicy::Kind::cap)
        size = { juce::jmin (size.x, policy.largest.x), juce::jmin (size.y, policy.largest.y) };

    // The framework's view checks the size with the plug-in and tells it what it got, as a host resizing its window
    // does.
    setSize (size.x, size.y);
}

void HostWindow::close (juce::AudioProcessor& instance)
{
    if (editor == nullptr)
        return;

    setVisible (false);
    removeFromDesktop();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    editor->removeComponentListener (this);

    for (auto* child : editor->getChildren())
        child->removeComponentListener (this);

    removeChildComponent (editor.get());
    instance.editorBeingDeleted (editor.get());
    editor.reset();
}

void HostWindow::resized()
{
    if (editor != nullptr && editor->getBounds() != getLocalBounds())
    {
        const juce::ScopedValueSetter<bool> resizing (hostResizing, true);
        editor->setBounds (getLocalBounds());
    }
}

void HostWindow::childBoundsChanged (juce::Component* child)
{
    if (child != editor.get())
        return;

    const juce::Point<int> size (child->getWidth(), child->getHeight());

    if (hostResizing)
    {
        // The plug-in's size check adjusted a size the host chose: the window takes what the plug-in accepted.
        setSize (size.x, size.y);
        return;
    }

    // The framework's view sets itself to the size the plug-in asks for, then tells the plug-in what it got.
    ++requestCount;
    lastRequestTime = juce::Time::getMillisecondCounter();
    const auto allowed = allowedSize (size);

    {
        const juce::ScopedValueSetter<bool> resizing (hostResizing, true);

        if (allowed != size)
            child->setSize (allowed.x, allowed.y);

        setSize (allowed.x, allowed.y);
    }

    if (policy.kind == ResizePolicy::Kind::noShrink && (allowed.x < openingSize.x || allowed.y < openingSize.y))
    {
        // Like a window that cannot become smaller than it opened: it takes the size for a moment, then the
        // window system gives it back its former extent and the host passes that on to the plug-in.
        juce::MessageManager::callAsync (
            [safe = juce::Component::SafePointer<HostWindow> (this)]
            {
                if (safe != nullptr)
                    safe->setSize (juce::jmax (safe->getWidth(), safe->openingSize.x),
                                   juce::jmax (safe->getHeight(), safe->openingSize.y));
            });
    }
}

void HostWindow::componentChildrenChanged (juce::Component& component)
{
    // The view embeds the plug-in's native window in a child it adds when it attaches.
    if (&component == editor.get())
        for (auto* child : editor->getChildren())
            child->addComponentListener (this);
}

void HostWindow::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // After a refused or capped request the view still sizes its embedded window to what the plug-in asked for.
    if (wasResized && editor != nullptr && component.getParentComponent() == editor.get()
        && component.getBounds() != editor->getLocalBounds())
        component.setBounds (editor->getLocalBounds());
}

juce::Point<int> HostWindow::allowedSize (juce::Point<int> asked) const
{
    switch (policy.kind)
    {
        case ResizePolicy::Kind::refuse:
            return { getWidth(), getHeight() };
        case ResizePolicy::Kind::cap:
            return { juce::jmin (asked.x, policy.largest.x), juce::jmin (asked.y, policy.largest.y) };
        case ResizePolicy::Kind::grant:
        case ResizePolicy::Kind::noShrink:
            break;
    }

    return asked;
}
} // namespace vantrelhost
