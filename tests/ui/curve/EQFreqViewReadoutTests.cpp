// The curve view's readout and its value editor, driven through a desktop window with real mouse events.
#include "tests/ui/curve/CurveViewTestSupport.h"

#include <gtest/gtest.h>

using curvetest::EqNodeType;
using namespace klv2850;

namespace
{
struct CurveViewReadout : ::testing::Test, curvetest::WindowFixture
{
    /** Opens the value editor on a field of a node's readout and types text into it. */
    void openAndType (EqNodeType node, int field, const juce::String& text)
    {
        showReadout (node);
        doubleClickField (field);
        ASSERT_NE (view.getValueEditor(), nullptr);
        type (text);
    }
};
} // namespace

TEST_F (CurveViewReadout, ShowsTheHoveredNodesRowsAndFadesAfterLeaving)
{
    showReadout (EqNodeType::lmf);
    EXPECT_EQ (EQFreqViewTestAccess::readoutFieldCount (view), 2); // frequency and gain; Q only with Digital Q

    set ("digitalQ", 1.0f);
    render();
    EXPECT_EQ (EQFreqViewTestAccess::readoutFieldCount (view), 3);

    set ("hpfStep", 105.0f);
    showReadout (EqNodeType::hpf);
    EXPECT_EQ (EQFreqViewTestAccess::readoutFieldCount (view), 1);

    // The readout lies inside the plot, and its rows are stacked inside it.
    const auto plot = view.getPlotArea();
    const auto box = EQFreqViewTestAccess::readoutBounds (view);
    EXPECT_GE (box.getX(), plot.left);
    EXPECT_LE (box.getRight(), plot.getRight());
    EXPECT_TRUE (box.contains (EQFreqViewTestAccess::readoutFieldBounds (view, 0)));

    // Away from the node it stays for two seconds, then fades out and the timer stops.
    moveTo ({ plot.getRight() - 30.0f, plot.getBottom() - 10.0f });
    controltest::runMessages (1000);
    EXPECT_EQ (EQFreqViewTestAccess::readoutNode (view), EqNodeType::hpf);
    EXPECT_GE (EQFreqViewTestAccess::readoutAlpha (view), 1.0f);

    testsupport::runMessagesUntil ([this] { return ! view.isTimerRunning(); });
    EXPECT_EQ (EQFreqViewTestAccess::readoutNode (view), EqNodeType::none);
    EXPECT_LE (EQFreqViewTestAccess::readoutAlpha (view), 0.0f);
    EXPECT_FALSE (view.isTimerRunning());
}

TEST_F (CurveViewReadout, TypedFrequenciesAreReadAsHertzOrKilohertz)
{
    set ("hpfStep", 105.0f);

    struct Case
    {
        EqNodeType node;
        const char* text;
        const char* id;
        float expected;
    };
    const Case cases[] = {
        { EqNodeType::hmf, "2.5k", "hmfFreq", 2500.0f }, { EqNodeType::hmf, "3", "hmfFreq", 3000.0f },
        { EqNodeType::lmf, "1.2", "lmfFreq", 1200.0f },  { EqNodeType::lf, "100", "lfStep", 100.0f },
        { EqNodeType::lmf, "9", "lmfFreq", 200.0f },     { EqNodeType::hpf, "20", "hpfStep", 20.0f },
        { EqNodeType::hpf, "abc", "hpfStep", 5.0f },   // no number reads 0, raised to the filter's lowest corner
        { EqNodeType::hpf, "1e999", "hpfStep", 5.0f }, // no finite number: unchanged
    };

    for (const auto& c : cases)
    {
        controltest::GestureRecorder recorder (parameter (c.id));
        openAndType (c.node, 0, c.text);
        pressKey (juce::KeyPress::returnKey);
        EXPECT_EQ (view.getValueEditor(), nullptr);
        EXPECT_NEAR (value (c.id), c.expected, 0.01f) << c.text;
        EXPECT_EQ (recorder.begins, juce::String (c.text) == "1e999" ? 0 : 1) << c.text;
        EXPECT_TRUE (recorder.allChangesInsideGestures()) << c.text;
    }
}

TEST_F (CurveViewReadout, EditorStartsWithTheValueSelectedAndEscapeOrBlankChangesNothing)
{
    set ("digitalQ", 1.0f);
    showReadout (EqNodeType::hmf);
    doubleClickField (1);
    auto* editor = view.getValueEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "0.71");
    EXPECT_EQ (editor->getHighlightedText(), "0.71");
    EXPECT_EQ (editor->getBounds(), EQFreqViewTestAccess::readoutFieldBounds (view, 1).toNearestInt());

    type ("2");
    pressKey (juce::KeyPress::escapeKey);
    EXPECT_EQ (view.getValueEditor(), nullptr);
    EXPECT_FLOAT_EQ (value ("hmfQ"), 0.71f);

    showReadout (EqNodeType::hmf);
    doubleClickField (0);
    ASSERT_NE (view.getValueEditor(), nullptr);
    EXPECT_EQ (view.getValueEditor()->getText(), "3000");
    type ("   ");
    pressKey (juce::KeyPress::returnKey);
    EXPECT_FLOAT_EQ (value ("hmfFreq"), 3000.0f);

    showReadout (EqNodeType::hmf);
    doubleClickField (2);
    type ("-3.5");
    pressKey (juce::KeyPress::returnKey);
    EXPECT_FLOAT_EQ (value ("hmfGain"), -3.5f);
}

TEST_F (CurveViewReadout, EditorCommitsToTheNodeAndFieldItWasOpenedFor)
{
    // A hover over another node while the editor is open, then a press on that node: the typed frequency still
    // goes to the node it was typed for, read as kHz by that node's range.
    openAndType (EqNodeType::lmf, 0, "1.2");
    moveTo (centreOf (EqNodeType::hmf));
    controltest::runMessages (500);
    EXPECT_EQ (EQFreqViewTestAccess::readoutNode (view), EqNodeType::lmf);
    host.advance (1000);
    host.click (centreOf (EqNodeType::hmf));
    testsupport::runMessagesUntil ([this] { return view.getValueEditor() == nullptr; });
    EXPECT_EQ (view.getValueEditor(), nullptr);
    EXPECT_FLOAT_EQ (value ("lmfFreq"), 1200.0f);
    EXPECT_FLOAT_EQ (value ("hmfFreq"), 3000.0f);

    // The gain field keeps its own parameter when the edited channel changes before the commit.
    set ("stereoLink", 0.0f);
    view.setEditChannel (0, false);
    openAndType (EqNodeType::hf, 1, "4.5");
    view.setEditChannel (1, false);
    render(); // the readout now shows channel 1's fields
    host.clickElsewhere();
    testsupport::runMessagesUntil ([this] { return view.getValueEditor() == nullptr; });
    EXPECT_EQ (view.getValueEditor(), nullptr);
    EXPECT_FLOAT_EQ (value ("hfGain"), 4.5f);
    EXPECT_FLOAT_EQ (value ("hfGainB"), 0.0f);

    // And a frequency typed for channel 1 lands on channel 1 after a switch back to channel 0.
    openAndType (EqNodeType::lmf, 0, "2.5k");
    view.setEditChannel (0, false);
    render();
    pressKey (juce::KeyPress::returnKey);
    EXPECT_FLOAT_EQ (value ("lmfFreqB"), 2500.0f);
    EXPECT_FLOAT_EQ (value ("lmfFreq"), 1200.0f);
}
