// The top bar bound to a real processor: its controls move the parameters (inside gestures), host changes move
// the controls, A/B stays in step whichever listener of the slot parameter runs first, oversampling cycles, the
// channel copy, and the setters the editor calls.

#include "tests/ui/controls/ControlAnimationAccess.h"
#include "tests/ui/panels/TopBarTestSupport.h"

#include "ui/look/EditorLayout.h"

#include <thread>

using controltest::DesktopHost;
using controltest::GestureRecorder;
using topbartest::TopBarTest;
using namespace klv2850;

namespace
{
juce::Point<float> centreOf (const juce::Component& c) { return c.getBounds().getCentre().toFloat(); }

/** Clicks a control of the bar in its window. */
void clickOn (DesktopHost& host, const juce::Component& control, bool rightButton = false)
{
    host.click (centreOf (control), {}, rightButton);
}
} // namespace

//==============================================================================
TEST_F (TopBarTest, EveryBindingMovesItsParameterAndFollowsTheHost)
{
    struct Binding
    {
        const char* id;
        juce::Component* control;
        float afterClick, fromHost;
        std::function<float()> shown; // what the control shows, in the parameter's raw terms
    };
    const Binding bindings[] = {
        { "bypass", &bar->bypassButton, 1.0f, 0.0f,
          [this] { return bar->bypassButton.getToggleState() ? 1.0f : 0.0f; } },
        { "polarity", &bar->polarityButton, 1.0f, 0.0f,
          [this] { return bar->polarityButton.getToggleState() ? 1.0f : 0.0f; } },
        { "mode", &bar->modeToggle, 1.0f, 0.0f, [this] { return (float) bar->modeToggle.getIndex(); } },
        { "msStereoMode", &bar->stereoModeToggle, 0.0f, 1.0f,
          [this] { return (float) bar->stereoModeToggle.getIndex(); } },
        { "oversample", &bar->oversampleButton, 1.0f, 2.0f,
          [this] { return bar->oversampleButton.getButtonText().getFloatValue() / 2.0f; } }, // "1x", "2x", "4x"
        { "presetAB", &bar->abToggle, 1.0f, 0.0f, [this] { return (float) bar->abToggle.getIndex(); } },
    };

    DesktopHost host (*bar, { 0, 0, 1100, 40 }, { 1100, 60 });

    for (const auto& b : bindings)
    {
        GestureRecorder recorder (parameter (b.id));
        const auto before = raw (b.id);

        // The mode toggle is pressed on its second segment; the others flip or step wherever they are pressed.
        if (b.control == &bar->modeToggle)
            host.click (b.control->getBounds().toFloat().getCentre().translated (30.0f, 0.0f));
        else
            clickOn (host, *b.control);

        EXPECT_EQ (raw (b.id), b.afterClick) << b.id << " after a click (was " << before << ")";
        EXPECT_EQ (b.shown(), b.afterClick) << b.id << " shows the value it set";
        EXPECT_GE (recorder.changes, 1) << b.id;
        EXPECT_TRUE (recorder.allChangesInsideGestures()) << b.id << ": every host edit inside a gesture";

        hostSet (b.id, b.fromHost);
        EXPECT_EQ (b.shown(), b.fromHost) << b.id << " follows the host";
    }
}

TEST_F (TopBarTest, ButtonsRunTheirActionsAndTheBoxRunsTheMenuRequest)
{
    int settings = 0, menu = 0;
    bar->onSettingsClicked = [&] { ++settings; };
    bar->onPresetMenuRequested = [&] { ++menu; };

    DesktopHost host (*bar, { 0, 0, 1100, 40 }, { 1100, 60 });
    clickOn (host, bar->settingsButton);
    clickOn (host, bar->presetBox);
    EXPECT_EQ (settings, 1);
    EXPECT_EQ (menu, 1);
    EXPECT_FALSE (bar->presetBox.isPopupActive()) << "the box opens no popup of its own";

    // Outside the editor the help button only toggles its own state.
    clickOn (host, bar->helpButton);
    EXPECT_TRUE (bar->helpButton.getToggleState());

    // Undo and redo act on the processor's undo manager.
    processor.undoManager.beginNewTransaction();
    hostSet ("lfGain", 6.0f);
    // The parameter tree records the change on its own timer, which slows to twice a second while idle.
    const auto recorded = [this]
    { return (float) processor.parameters.state.getChildWithProperty ("id", "lfGain")["value"] == 6.0f; };
    for (int waited = 0; waited < 3000 && ! recorded(); waited += 20)
        controltest::runMessages (20);
    ASSERT_TRUE (recorded());
    clickOn (host, bar->undoButton);
    EXPECT_EQ (raw ("lfGain"), 0.0f);
    clickOn (host, bar->redoButton);
    EXPECT_EQ (raw ("lfGain"), 6.0f);
}

//==============================================================================
TEST_F (TopBarTest, PressingAbSwitchesTheSlotAndShowsIt)
{
    GestureRecorder recorder (parameter ("presetAB"));

    bar->abToggle.onToggle();
    EXPECT_TRUE (processor.activeAbSlot);
    EXPECT_EQ (raw ("presetAB"), 1.0f);
    EXPECT_EQ (bar->abToggle.getIndex(), 1);
    EXPECT_EQ (bar->copyAbButton.getButtonText(), "B > A");
    EXPECT_TRUE (recorder.allChangesInsideGestures());

    bar->abToggle.onToggle();
    EXPECT_FALSE (processor.activeAbSlot);
    EXPECT_EQ (raw ("presetAB"), 0.0f);
    EXPECT_EQ (bar->abToggle.getIndex(), 0);
    EXPECT_EQ (bar->copyAbButton.getButtonText(), "A > B");
    EXPECT_TRUE (recorder.allChangesInsideGestures());
}

// The slot parameter has two listeners: this bar's binding and the processor's own routing. Which runs first
// depends on the thread and on what else the processor has waiting; each order must leave the processor's
// slot, the toggle, the copy button and the preset box in step.
TEST_F (TopBarTest, HostAutomationOfTheSlotKeepsDisplayAndSlotInStep)
{
    enum class Order
    {
        messageThread,       // the host writes on the message thread
        audioThread,         // the bar's deferred update runs before the processor's
        audioThreadBehindEq, // the processor's deferred update was already waiting, so it switches first
    };

    for (const auto order : { Order::messageThread, Order::audioThread, Order::audioThreadBehindEq })
    {
        SCOPED_TRACE ((int) order);

        // A shows the User Default; B has never been visited, so it starts at the Factory Default's id.
        ASSERT_FALSE (processor.activeAbSlot);
        ASSERT_EQ (bar->presetBox.getText(), "User Default");

        const auto automate = [&] (float slot)
        {
            if (order == Order::messageThread)
            {
                hostSet ("presetAB", slot);
                controltest::runMessages (50); // the switch runs from the processor's deferred update
                return;
            }

            std::thread audio (
                [&]
                {
                    if (order == Order::audioThreadBehindEq)
                        hostSet ("lfGain", slot > 0.5f ? 3.0f : -3.0f);
                    hostSet ("presetAB", slot);
                });
            audio.join();
            if (order == Order::audioThreadBehindEq)
            {
                EXPECT_NE (processor.pendingUpdates.load(), 0) << "the processor's update is queued first";
            }
            controltest::runMessages (50);
        };

        automate (1.0f);
        EXPECT_TRUE (processor.activeAbSlot);
        EXPECT_EQ (bar->abToggle.getIndex(), 1);
        EXPECT_EQ (bar->copyAbButton.getButtonText(), "B > A");
        EXPECT_EQ (bar->presetBox.getSelectedId(), processor.currentPresetId);
        EXPECT_EQ (bar->presetBox.getText(), "Factory Default");

        automate (0.0f);
        EXPECT_FALSE (processor.activeAbSlot);
        EXPECT_EQ (bar->abToggle.getIndex(), 0);
        EXPECT_EQ (bar->copyAbButton.getButtonText(), "A > B");
        EXPECT_EQ (bar->presetBox.getText(), "User Default");

        // Back to a fresh B for the next order.
        processor.abSlots[1] = {};
    }
}

TEST_F (TopBarTest, RestoringAStateWithTheOtherSlotShowsThatSlot)
{
    bar->abToggle.onToggle(); // to B
    juce::MemoryBlock stateWithB;
    processor.getStateInformation (stateWithB);
    bar->abToggle.onToggle(); // back to A
    ASSERT_EQ (bar->abToggle.getIndex(), 0);

    processor.setStateInformation (stateWithB.getData(), (int) stateWithB.getSize());
    EXPECT_TRUE (processor.activeAbSlot);
    EXPECT_EQ (bar->abToggle.getIndex(), 1);
    EXPECT_EQ (bar->copyAbButton.getButtonText(), "B > A");
}

TEST_F (TopBarTest, EachSlotShowsItsOwnPresetAndCopyCarriesIt)
{
    topbartest::writePreset (processor, "Warm.mqpd", "lfGain", 5.0f);
    topbartest::writePreset (processor, "Bright.mqpd", "hfGain", 4.0f);
    bar->rebuildPresetList();

    const auto choose = [this] (const juce::String& name)
    {
        for (auto& item : bar->presetMenuItems)
            if (item.text == name)
                return item.onSelect();
        FAIL() << name << " is not in the menu";
    };

    choose ("Warm");
    EXPECT_EQ (raw ("lfGain"), 5.0f);

    bar->abToggle.onToggle(); // B starts as a copy of A's sound, at the Factory Default's id
    EXPECT_EQ (bar->presetBox.getText(), "Factory Default");
    choose ("Bright");
    EXPECT_EQ (raw ("hfGain"), 4.0f);
    EXPECT_EQ (raw ("lfGain"), 0.0f);

    bar->abToggle.onToggle();
    EXPECT_EQ (bar->presetBox.getText(), "Warm");
    EXPECT_EQ (raw ("lfGain"), 5.0f);
    EXPECT_EQ (raw ("hfGain"), 0.0f);

    // A > B: B takes A's sound and preset.
    EXPECT_EQ (bar->copyAbButton.getButtonText(), "A > B");
    bar->copyAbButton.onClick();
    bar->abToggle.onToggle();
    EXPECT_EQ (bar->presetBox.getText(), "Warm");
    EXPECT_EQ (raw ("lfGain"), 5.0f);
    EXPECT_EQ (raw ("hfGain"), 0.0f);

    // B > A with B active changes nothing audible.
    hostSet ("lmfGain", -2.0f);
    EXPECT_EQ (bar->copyAbButton.getButtonText(), "B > A");
    bar->copyAbButton.onClick();
    EXPECT_EQ (raw ("lmfGain"), -2.0f);
    bar->abToggle.onToggle();
    EXPECT_EQ (raw ("lmfGain"), -2.0f) << "A holds B's sound";
}

//==============================================================================
TEST_F (TopBarTest, OversamplingCyclesForwardAndBack)
{
    struct Step
    {
        bool backward;
        float expected;
        const char* text;
        juce::uint32 colour;
    };
    const Step steps[] = {
        { false, 1.0f, "2x", 0xffe85aa0 }, { false, 2.0f, "4x", 0xffda2c35 }, { false, 0.0f, "1x", 0xff5565ce },
        { true, 2.0f, "4x", 0xffda2c35 },  { true, 1.0f, "2x", 0xffe85aa0 },  { true, 0.0f, "1x", 0xff5565ce },
    };

    GestureRecorder recorder (parameter ("oversample"));
    DesktopHost host (*bar, { 0, 0, 1100, 40 }, { 1100, 60 });
    ASSERT_EQ (bar->oversampleButton.getButtonText(), "1x");

    for (const auto& step : steps)
    {
        clickOn (host, bar->oversampleButton, step.backward);
        EXPECT_EQ (raw ("oversample"), step.expected) << (step.backward ? "right click" : "click");
        EXPECT_EQ (bar->oversampleButton.getButtonText(), step.text);
        EXPECT_EQ (bar->oversampleButton.findColour (juce::TextButton::buttonColourId).getARGB(), step.colour);
    }
    EXPECT_FALSE (bar->oversampleButton.getToggleState()) << "the button never latches";
    EXPECT_EQ (recorder.begins, 6);
    EXPECT_TRUE (recorder.allChangesInsideGestures());

    // A ctrl click steps backward too.
    host.click (centreOf (bar->oversampleButton), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (raw ("oversample"), 2.0f);
}

//==============================================================================
TEST_F (TopBarTest, ChannelCopyNamesTheEditedChannelFirst)
{
    struct Case
    {
        float midSide;
        int channel;
        const char* text;
    };
    for (const auto& c : { Case { 0.0f, 0, "L>R" }, Case { 0.0f, 1, "R>L" }, Case { 1.0f, 0, "S>M" },
                           Case { 1.0f, 1, "M>S" }, Case { 1.0f, 5, "M>S" }, Case { 0.0f, -1, "L>R" } })
    {
        hostSet ("msStereoMode", c.midSide);
        bar->setEditChannel (c.channel);
        EXPECT_EQ (bar->copyChannelButton.getButtonText(), c.text) << c.midSide << " " << c.channel;
    }

    // Switching the stereo mode from the bar relabels it as well.
    bar->setEditChannel (1);
    hostSet ("msStereoMode", 1.0f);
    bar->stereoModeToggle.onToggle();
    EXPECT_EQ (bar->copyChannelButton.getButtonText(), "R>L");
}

TEST_F (TopBarTest, ChannelCopyCopiesTheFifteenBandParametersAsOneUndoStep)
{
    const char* plain[] = { "hpfStep", "lpfStep", "lfStep", "lfGain", "lmfFreq", "lmfQ",        "lmfGain",    "hmfFreq",
                            "hmfQ",    "hmfGain", "hfStep", "hfGain", "eqOn",    "lfShelfBell", "hfShelfBell" };

    // Channel 1 gets a distinct setting of every copied parameter; one range switch is on.
    for (auto* id : plain)
    {
        auto& p = parameter ((juce::String (id) + "B").toRawUTF8());
        p.setValueNotifyingHost (p.getValue() < 0.5f ? 0.8f : 0.2f);
    }
    hostSet ("lmfDiv3", 1.0f);
    hostSet ("stereoLink", 0.0f);
    hostSet ("msStereoMode", 1.0f);
    controltest::runMessages (300);

    std::map<juce::String, float> before;
    for (auto* id : plain)
        before[id] = parameter (id).getValue();

    bar->setEditChannel (1);
    ASSERT_EQ (bar->copyChannelButton.getButtonText(), "M>S");
    ASSERT_TRUE (bar->copyChannelButton.isEnabled());
    bar->copyChannelButton.onClick();

    for (auto* id : plain)
        EXPECT_EQ (parameter (id).getValue(), parameter ((juce::String (id) + "B").toRawUTF8()).getValue()) << id;
    EXPECT_EQ (raw ("lmfDiv3"), 1.0f) << "the range switches stay";
    EXPECT_EQ (raw ("hmfX3"), 0.0f);

    controltest::runMessages (300);
    processor.undoManager.undo();
    for (auto* id : plain)
        EXPECT_EQ (parameter (id).getValue(), before[id]) << id << " restored by one undo";

    // Channel 0 copies the other way.
    hostSet ("lfGain", 9.0f);
    bar->setEditChannel (0);
    bar->copyChannelButton.onClick();
    EXPECT_EQ (raw ("lfGainB"), 9.0f);
}

TEST_F (TopBarTest, ChannelCopyIsDisabledWhileTheChannelsAreLinked)
{
    hostSet ("stereoLink", 1.0f);
    EXPECT_FALSE (bar->copyChannelButton.isEnabled());
    hostSet ("stereoLink", 0.0f);
    EXPECT_TRUE (bar->copyChannelButton.isEnabled());
}

//==============================================================================
TEST_F (TopBarTest, MeterModeReportsUserMovesOnlyAndTheSettersShowState)
{
    std::vector<bool> reported;
    bar->onPeakModeChanged = [&] (bool peak) { reported.push_back (peak); };
    ASSERT_EQ (bar->meterModeToggle.getIndex(), 1) << "RMS until the editor applies the stored mode";

    bar->setPeakMode (true);
    EXPECT_EQ (bar->meterModeToggle.getIndex(), 0);
    EXPECT_FALSE (klv2850::SlideToggleTestAccess::isAnimating (bar->meterModeToggle));
    EXPECT_TRUE (reported.empty());

    bar->meterModeToggle.onToggle(); // onto RMS
    bar->meterModeToggle.onToggle(); // onto Peak
    EXPECT_EQ (reported, (std::vector<bool> { false, true }));

    bar->setMono (true);
    EXPECT_FALSE (bar->stereoModeToggle.isEnabled());
    bar->setMono (false);
    EXPECT_TRUE (bar->stereoModeToggle.isEnabled());

    int clicks = 0;
    bar->helpButton.onClick = [&] { ++clicks; };
    bar->setHelpActive (true);
    EXPECT_TRUE (bar->helpButton.getToggleState());
    EXPECT_EQ (clicks, 0);
}

TEST_F (TopBarTest, HelpTextsCoverEveryControl)
{
    HelpTextMap map;
    bar->registerHelpTexts (map);
    EXPECT_EQ (map.size(), 16u);
    for (auto* child : bar->getChildren())
        EXPECT_NE (findHelpText (map, child), nullptr) << child->getName();
    EXPECT_EQ (*findHelpText (map, &bar->copyChannelButton), *getHelpTexts().find ("copyLR"));
}

TEST_F (TopBarTest, LayoutFollowsTheBaseGridAndTheGroupsNeverMeet)
{
    struct Expected
    {
        juce::Component* control;
        int x, width;
    };
    const Expected at1100[] = {
        { &bar->bypassButton, 10, 32 },      { &bar->polarityButton, 46, 32 },     { &bar->undoButton, 90, 32 },
        { &bar->redoButton, 126, 32 },       { &bar->presetBox, 170, 196 },        { &bar->saveButton, 378, 32 },
        { &bar->loadButton, 414, 32 },       { &bar->abToggle, 458, 56 },          { &bar->copyAbButton, 518, 41 },
        { &bar->meterModeToggle, 581, 76 },  { &bar->settingsButton, 1064, 26 },   { &bar->helpButton, 1034, 26 },
        { &bar->oversampleButton, 999, 31 }, { &bar->copyChannelButton, 933, 44 }, { &bar->stereoModeToggle, 863, 60 },
        { &bar->modeToggle, 685, 156 },
    };
    for (const auto& e : at1100)
        EXPECT_EQ (e.control->getBounds(), juce::Rectangle<int> (e.x, 6, e.width, 28)) << e.control->getName();

    for (const auto width : { EditorLayout::minimumWidth, 1100, EditorLayout::maximumWidth })
    {
        bar->setSize (width, EditorLayout::scaled (40, EditorLayout::scaleForWidth (width)));
        EXPECT_LT (bar->meterModeToggle.getRight(), bar->modeToggle.getX()) << width;
        EXPECT_LE (bar->settingsButton.getRight(), width) << width;
        for (auto* child : bar->getChildren())
            EXPECT_TRUE (bar->getLocalBounds().contains (child->getBounds())) << width << " " << child->getName();
    }
}
