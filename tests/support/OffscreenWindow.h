#pragma once

// A desktop window without a window system: the component gets a peer of its own that collects the areas its
// children ask to repaint and renders exactly those with the software renderer on the message thread, 10 ms after
// they were asked for, as the platform's peer does (on Linux) before it copies the pixels to the screen. Lets a benchmark
// measure what repaints cost on the message thread without a display.

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
class OffscreenPeer final : public juce::ComponentPeer, private juce::Timer
{
public:
    OffscreenPeer (juce::Component& owner, int windowStyleFlags)
        : juce::ComponentPeer (owner, windowStyleFlags)
        , bounds (owner.getBounds())
    {
    }

    /** Areas rendered so far, in pixels, and how many renders ran. */
    long long renderedPixels = 0;
    int renders = 0;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

    void repaint (const juce::Rectangle<int>& area) override
    {
        pending.add (area.getIntersection (bounds.withZeroOrigin()));

        if (! isTimerRunning())
            startTimer (10);
    }

    void performAnyPendingRepaintsNow() override
    {
        const auto total = pending.getBounds();

        if (total.isEmpty())
            return;

        if (image.getWidth() < total.getWidth() || image.getHeight() < total.getHeight())
            image = juce::Image (juce::Image::ARGB, juce::jmax (image.getWidth(), total.getWidth()),
                                 juce::jmax (image.getHeight(), total.getHeight()), true, juce::SoftwareImageType());

        juce::RectangleList<int> regions (pending);
        regions.offsetAll (-total.getX(), -total.getY());

        for (const auto& r : regions)
            image.clear (r);

        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, -total.getPosition(), regions);
            handlePaint (context);
        }

        for (const auto& r : pending)
            renderedPixels += (long long) r.getWidth() * r.getHeight();

        ++renders;
        pending.clear();
    }

private:
    void timerCallback() override
    {
        stopTimer();
        performAnyPendingRepaintsNow();
    }

    juce::Rectangle<int> bounds;
    juce::RectangleList<int> pending;
    juce::Image image;
};

/** A top-level component on the desktop through an OffscreenPeer, holding one child (not owned) that fills it. */
class OffscreenWindow final : public juce::Component
{
public:
    explicit OffscreenWindow (juce::Component& content)
    {
        setBounds (content.getBounds().withZeroOrigin());
        content.setTopLeftPosition (0, 0);
        addAndMakeVisible (content);
        addToDesktop (0);
        setVisible (true);
    }

    ~OffscreenWindow() override
    {
        removeAllChildren();
        removeFromDesktop();
    }

    OffscreenPeer& getOffscreenPeer() { return *static_cast<OffscreenPeer*> (getPeer()); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new OffscreenPeer (*this, styleFlags);
    }
};
} // namespace testsupport
