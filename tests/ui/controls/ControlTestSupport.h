#pragma once

#include "core/VantrelProcessor.h"
#include "tests/support/DesktopLock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace controltest
{
/** A desktop window holding one control, driven by mouse events sent through the window's peer, so the
    framework's own press, drag, release and double-click sequence reaches the control, and desktop-wide mouse
    listeners hear every press. Event times come from a clock that the test advances. */
class DesktopHost
{
public:
    DesktopHost (juce::Component& controlToHost, juce::Rectangle<int> bounds,
                 juce::Point<int> windowSize = { 300, 160 })
        : control (controlToHost)
    {
        window.setSize (windowSize.x, windowSize.y);
        window.addAndMakeVisible (other);
        other.setBounds (windowSize.x - 20, windowSize.y - 20, 20, 20);
        window.addAndMakeVisible (control);
        control.setBounds (bounds);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~DesktopHost()
    {
        juce::ModifierKeys::currentModifiers = {};
        window.removeFromDesktop();
    }

    /** Presses at a point local to the control; keys are keyboard modifiers (ctrl, shift, alt). */
    void press (juce::Point<float> local, juce::ModifierKeys keys = {}, bool rightButton = false)
    {
        buttons = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        send (toWindow (control, local), keys.withFlags (buttons));
    }

    /** Moves the pressed pointer to a point local to the control. */
    void dragTo (juce::Point<float> local, juce::ModifierKeys keys = {})
    {
        send (toWindow (control, local), keys.withFlags (buttons));
    }

    /** Releases the button at a point local to the control. */
    void release (juce::Point<float> local, juce::ModifierKeys keys = {})
    {
        buttons = 0;
        send (toWindow (control, local), keys);
    }

    /** A press and release at one point. */
    void click (juce::Point<float> local, juce::ModifierKeys keys = {}, bool rightButton = false)
    {
        press (local, keys, rightButton);
        release (local, keys);
    }

    /** Presses and releases on a component of the window other than the control. */
    void clickElsewhere()
    {
        const auto centre = other.getBounds().getCentre().toFloat();
        buttons = juce::ModifierKeys::leftButtonModifier;
        send (centre, juce::ModifierKeys (buttons));
        buttons = 0;
        send (centre, {});
    }

    /** A wheel step over a point local to the control (deltaY 1/8 is one notch of a typical mouse). */
    void wheel (juce::Point<float> local, float deltaY)
    {
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        advance (20);
        window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toWindow (control, local),
                                            clock, details);
    }

    /** Lets time pass between events (the double-click window is 400 ms). */
    void advance (int milliseconds) { clock += milliseconds; }

    juce::Component& getOther() { return other; }

private:
    juce::Point<float> toWindow (juce::Component& c, juce::Point<float> local) const
    {
        return window.getLocalPoint (&c, local);
    }

    void send (juce::Point<float> inWindow, juce::ModifierKeys mods)
    {
        advance (10);
#if JUCE_WINDOWS
        // Windows tells a window where the system's pointer really is (moves and exits of its own, and the
        // framework's check of the pointer against the last event), so the pointer is put where the event
        // happens, as the hand behind a real event would have put it.
        juce::Desktop::setMousePosition (window.localPointToGlobal (inWindow).roundToInt());
#endif
        juce::ModifierKeys::currentModifiers = mods;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, clock);
    }

    // Keyboard focus is one per display, so windowed tests of parallel test processes take turns.
    const testsupport::ScopedDesktopLock desktopLock;
    juce::Component& control;
    juce::Component window, other;
    int buttons = 0;
    juce::int64 clock = juce::Time::currentTimeMillis();
};

/** Records what the host hears from one parameter: value changes, gesture begins and ends, and every value
    change that arrived while no gesture was open. */
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        ++changes;
        if (depth <= 0)
            ++changesOutsideGesture;
    }

    void parameterGestureChanged (int, bool starting) override
    {
        depth += starting ? 1 : -1;
        (starting ? begins : ends) += 1;
    }

    /** Forgets what was recorded (for changes a test makes itself). */
    void clear() { changes = changesOutsideGesture = begins = ends = depth = 0; }

    /** True when every change was inside a gesture and every gesture was closed. */
    bool allChangesInsideGestures() const { return changesOutsideGesture == 0 && depth == 0 && begins == ends; }

    juce::AudioProcessorParameter& parameter;
    int changes = 0, changesOutsideGesture = 0, begins = 0, ends = 0, depth = 0;
};

/** Runs posted messages for a moment (the value editors' key and dismissal callbacks are posted). */
inline void runMessages (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** A processor whose parameters the controls bind to; created once per test. */
struct ProcessorFixture
{
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    klv2850::VantrelProcessor processor;
};
} // namespace controltest

namespace controltest
{
/** The smallest processor that owns parameters, for controls that need several independent ones. */
struct ParameterOwner : juce::AudioProcessor
{
    /** Adds a float parameter (a host-visible one, with gestures) and returns it. */
    juce::AudioParameterFloat& addFloat (const juce::String& id, float start, float end, float defaultValue)
    {
        auto* p = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, { start, end, 0.01f }, defaultValue);
        addParameter (p);
        return *p;
    }

    const juce::String getName() const override { return "test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace controltest
