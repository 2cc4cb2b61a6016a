#pragma once

#include "tests/support/EQFreqViewTestAccess.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ParameterSetters.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "ui/curve/EQFreqView.h"
#include "ui/look/CustomLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace curvetest
{
using klv2850::EQFreqViewTestAccess;
using klv2850::EqNodeType;

/** Base size of the view in the editor at 1100 pixels (curve and knobs shown). */
inline constexpr int viewWidth = 1100, viewHeight = 326;

/** A curve view on a real processor, with the editor's look and feel, at the editor's base size. The analyser is
    off unless a test switches it on, so the curves and nodes are drawn on the plain background. */
struct ViewFixture
{
    ViewFixture()
    {
        view.setLookAndFeel (&lookAndFeel);
        view.setSize (viewWidth, viewHeight);
        view.setAnalyserEnabled (false);
    }

    ~ViewFixture() { view.setLookAndFeel (nullptr); }

    /** Sets a parameter as the host would and lets the curves follow. */
    void set (const char* id, float value)
    {
        testsupport::setRaw (processor, id, value);
        view.handleUpdateNowIfNeeded();
    }

    float value (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    juce::Point<float> centreOf (EqNodeType node) const
    {
        juce::Point<float> centre;
        EXPECT_TRUE (view.getNodeCentre (node, centre)) << (int) node;
        return centre;
    }

    /** The view painted into an image of its size. */
    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }

    klv2850::VantrelProcessor processor;
    klv2850::CustomLookAndFeel lookAndFeel;
    klv2850::EQFreqView view { processor };
};

/** The curve view in a desktop window (with room below it for presses elsewhere), driven by real mouse events. */
struct WindowFixture : ViewFixture
{
    /** Moves the pointer (no button) to a point of the view. */
    void moveTo (juce::Point<float> p) { host.release (p); }

    /** Hovers a node until its readout has faded in, and paints once so the readout's fields are laid out. */
    void showReadout (EqNodeType node)
    {
        moveTo (centreOf (node));

        testsupport::runMessagesUntil (
            [&] {
                return EQFreqViewTestAccess::readoutNode (view) == node
                       && EQFreqViewTestAccess::readoutAlpha (view) >= 1.0f;
            });

        ASSERT_EQ (EQFreqViewTestAccess::readoutNode (view), node);
        ASSERT_GE (EQFreqViewTestAccess::readoutAlpha (view), 1.0f);
        render();
    }

    /** Double-clicks a readout field: opens its value editor. */
    void doubleClickField (int field)
    {
        const auto at = EQFreqViewTestAccess::readoutFieldBounds (view, field).getCentre();
        host.advance (1000);
        host.click (at);
        host.click (at);
    }

    /** Types into the open value editor, replacing its text. */
    void type (const juce::String& text)
    {
        ASSERT_NE (view.getValueEditor(), nullptr);
        view.getValueEditor()->setText (text, false);
    }

    /** Presses a key in the open value editor. */
    void pressKey (int keyCode)
    {
        ASSERT_NE (view.getValueEditor(), nullptr);
        view.getValueEditor()->keyPressed (juce::KeyPress (keyCode));
        controltest::runMessages (20); // the editor posts its key callbacks
    }

    controltest::DesktopHost host { view, { 0, 0, viewWidth, viewHeight }, { viewWidth, viewHeight + 60 } };
};
} // namespace curvetest
