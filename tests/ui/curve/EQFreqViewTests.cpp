// The curve view's curves and nodes on a real processor: what is drawn, and what drags, the wheel, mute presses
// and double-clicks write.
#include "tests/ui/curve/CurveViewTestSupport.h"

#include "core/parameters/FrequencyRange.h"
#include "dsp/eq/Voicing.h"

#include <gtest/gtest.h>

#include <cmath>

using curvetest::EqNodeType;
using namespace klv2850;

namespace
{
/** Row (sub-pixel centre) of the opaque curve in one column of a rendered view, found by how far each pixel's red
    channel rises from the background toward the curve colour; -1 when the column shows no curve. */
float curveRowInColumn (const juce::Image& image, int x, int top, int bottom)
{
    // These two colours are what the rendered view is expected to show behind the curve and on it.
    // The curve's weight for each pixel comes from the red channel alone.
    const auto background = juce::Colour (0xff646466).darker (0.55f);
    const auto curve = juce::Colour (0xffe85aa0);
    // This is the red distance from background to curve. Dividing by it gives a pixel weight of 0
    // on bare background and 1 on a fully opaque curve pixel.
    const float span = (float) curve.getRed() - (float) background.getRed();
    float weightSum = 0.0f, rowSum = 0.0f;

    // The scan covers rows top up to, but not including, bottom.
    for (int y = top; y < bottom; ++y)
    {
        const auto p = image.getPixelAt (x, y);
        // The curve is the only pink that reaches beyond half its strength (the other channel's is at 28 %).
        const float w = ((float) p.getRed() - (float) background.getRed()) / span;
        // The red-over-green and blue-over-green tests reject grey and differently tinted pixels.
        // The w > 0.5 threshold below then drops anti-aliased edges and the fainter second-channel
        // trace.
        const bool pinkish = p.getRed() > p.getGreen() + 40 && p.getBlue() > p.getGreen();

        if (pinkish && w > 0.5f)
        {
            weightSum += w;
            // This builds a weighted centroid of pixel centres. For example, a weight of 1.0 at
            // row 100 and 0.6 at row 101 give (100.5 + 0.6 × 101.5) / 1.6 = 100.875.
            rowSum += w * ((float) y + 0.5f);
        }
    }

    // The -1 sentinel is compared against directly by the test when the curve is expected to be
    // clipped away.
    return weightSum > 0.0f ? rowSum / weightSum : -1.0f;
}

float responseAt (VantrelProcessor& processor, float hz, int channel)
{
    float db = 0.0f;
    // The engine takes arrays, so a single frequency and its single result are passed as
    // one-element arrays with a count of 1.
    processor.chain.eqEngine.getResponseDb (&db, &hz, 1, channel);
    return db;
}

// Tests that call the view and render it directly use this fixture. The mouse-driven tests use the
// window fixture below.
struct CurveView : ::testing::Test, curvetest::ViewFixture
{
};

struct CurveViewNodes : ::testing::Test, curvetest::WindowFixture
{
    /** Lets the double-click window pass before the next press. */
    void pause() { host.advance (1000); }

    // A drag pauses first, so the press is not read as the second half of a double-click. It also
    // passes through a midpoint, so the view receives more than one drag event before the release.
    void drag (EqNodeType node, float dx, float dy)
    {
        pause();
        const auto from = centreOf (node);
        host.press (from);
        host.dragTo (from + juce::Point<float> (dx * 0.5f, dy * 0.5f));
        host.dragTo (from + juce::Point<float> (dx, dy));
        host.release (from + juce::Point<float> (dx, dy));
    }

    /** Pixels of one octave on the frequency axis, and of one dB on the gain axis. */
    float octave() const { return view.getPlotArea().width * std::log (2.0f) / std::log (1000.0f); }
    // Screen y grows downward, so callers pass -dB × dB() to move a node up.
    float dB() const { return view.getPlotArea().pixelsPerDb(); }
};
} // namespace

TEST_F (CurveView, DrawnCurveFollowsTheResponseOfTheEditedChannelWithTheEqInAndOut)
{
    // Two different equalisers on the two channels.
    set ("stereoLink", 0.0f);
    // Channel 0 and its B counterparts get different settings. A curve drawn from the wrong
    // channel would then miss the expected rows.
    set ("hpfStep", 50.0f);
    set ("lfGain", 6.0f);
    set ("lmfGain", -8.0f);
    set ("hmfGain", 5.0f);
    set ("lpfStep", 12000.0f);
    set ("hpfStepB", 105.0f);
    set ("lmfFreqB", 400.0f);
    set ("lmfGainB", 9.0f);
    set ("hfGainB", -10.0f);

    const auto plot = view.getPlotArea();
    // Below the edit label at the top right.
    const int top = (int) plot.top + 30, bottom = (int) plot.getBottom();

    struct Case
    {
        int channel;
        bool eqIn;
    };
    // The four cases cover both edited channels, with the EQ switched in and switched out.
    for (const auto& c : { Case { 0, true }, Case { 1, true }, Case { 0, false }, Case { 1, false } })
    {
        set ("eqOn", c.eqIn ? 1.0f : 0.0f);
        set ("eqOnB", c.eqIn ? 1.0f : 0.0f);
        view.setEditChannel (c.channel, false);
        const auto image = render();

        // Columns away from the nodes (at 200, 1000, 3000 and 8000 Hz and the filters' corners).
        for (const float hz : { 30.0f, 70.0f, 500.0f, 1800.0f, 5000.0f, 14000.0f, 19000.0f })
        {
            // x is truncated to a whole pixel. The expectation therefore uses the frequency at
            // that column's centre, not the requested hz.
            const auto x = (int) plot.xForFrequency (hz);
            const auto columnHz = plot.frequencyForX ((float) x + 0.5f);
            const auto expected = plot.yForDb (responseAt (processor, columnHz, c.channel));
            const auto drawn = curveRowInColumn (image, x, top, bottom);

            // With the EQ out, the channel's response must be flat. The drawn curve is then
            // checked against the 0 dB row.
            if (! c.eqIn)
            {
                EXPECT_FLOAT_EQ (responseAt (processor, columnHz, c.channel), 0.0f);
            }

            // Below the plot the curve is clipped away.
            if (expected > (float) bottom + 2.0f)
            {
                // A response more than 2 px below the plot must leave the column empty, so
                // curveRowInColumn returns -1.
                EXPECT_EQ (drawn, -1.0f) << "channel " << c.channel << " at " << columnHz << " Hz";
                continue;
            }

            // A tolerance of 1 pixel allows for the centroid's sub-pixel estimate.
            EXPECT_NEAR (drawn, expected, 1.0f)
                << "channel " << c.channel << (c.eqIn ? " in" : " out") << " at " << columnHz << " Hz";
        }
    }

    // The computed curves: the edited channel, the other one while unlinked, and the filters alone.
    set ("eqOn", 1.0f);
    set ("eqOnB", 1.0f);
    view.setEditChannel (1, false);
    // A single query at 20 Hz is compared with index 0 of each stored curve. This pins index 0 to
    // the plot's lowest frequency.
    float hz = 20.0f, db0 = 0.0f, db1 = 0.0f, filters1 = 0.0f;
    processor.chain.eqEngine.getResponseDb (&db0, &hz, 1, 0);
    processor.chain.eqEngine.getResponseDb (&db1, &hz, 1, 1);
    processor.chain.eqEngine.getFilterResponseDb (&filters1, &hz, 1, 1);
    EXPECT_FLOAT_EQ (EQFreqViewTestAccess::responseCurve (view)[0], db1);
    EXPECT_FLOAT_EQ (EQFreqViewTestAccess::otherChannelCurve (view)[0], db0);
    EXPECT_FLOAT_EQ (EQFreqViewTestAccess::filterCurve (view)[0], filters1);
    // Channel 1's high-pass filter at 105 Hz has to cut 20 Hz by more than 3 dB. This shows the
    // filter curve is not flat.
    EXPECT_LT (filters1, -3.0f);
}

TEST_F (CurveView, CurvesFollowParameterChangesAsynchronously)
{
    const auto before = EQFreqViewTestAccess::responseCurve (view)[255];
    testsupport::setRaw (processor, "lmfGain", 10.0f);
    // The parameter change alone does not recompute the curve.
    EXPECT_FLOAT_EQ (EQFreqViewTestAccess::responseCurve (view)[255],
                     before); // not yet: coalesced on the message thread
    EXPECT_TRUE (view.isUpdatePending());
    // This flushes the pending update synchronously, so the check does not depend on the message
    // loop running.
    view.handleUpdateNowIfNeeded();
    EXPECT_GT (EQFreqViewTestAccess::responseCurve (view)[255], before + 5.0f);
}

TEST_F (CurveView, FilterNodesOutsideThePlottedRangeSitOnItsEdges)
{
    const auto plot = view.getPlotArea();

    struct Case
    {
        const char* id;
        float hz;
        EqNodeType node;
        bool shown;
        float expectedX;
    };
    // hpf at 0 Hz and lpf at 24000 Hz count as off: there is no node and the frequency is NaN.
    // Corners below 20 Hz or above the plot's right end are pinned to the plot edges. Corners
    // inside the range map through xForFrequency.
    const Case cases[] = {
        { "hpfStep", 0.0f, EqNodeType::hpf, false, 0.0f },
        { "hpfStep", 5.0f, EqNodeType::hpf, true, plot.left },
        { "hpfStep", 12.0f, EqNodeType::hpf, true, plot.left },
        { "hpfStep", 50.0f, EqNodeType::hpf, true, plot.xForFrequency (50.0f) },
        { "lpfStep", 24000.0f, EqNodeType::lpf, false, 0.0f },
        { "lpfStep", 22000.0f, EqNodeType::lpf, true, plot.getRight() },
        { "lpfStep", 21000.0f, EqNodeType::lpf, true, plot.getRight() },
        { "lpfStep", 5600.0f, EqNodeType::lpf, true, plot.xForFrequency (5600.0f) },
    };

    for (const auto& c : cases)
    {
        set (c.id, c.hz);
        juce::Point<float> centre;
        // This uses ASSERT, so an unshown node stops the case before its unset centre is used.
        ASSERT_EQ (view.getNodeCentre (c.node, centre), c.shown) << c.id << " " << c.hz;

        if (! c.shown)
        {
            EXPECT_TRUE (std::isnan (view.getNodeFrequency (c.node)));
            continue;
        }

        EXPECT_NEAR (centre.x, c.expectedX, 0.01f) << c.id << " " << c.hz;
        EXPECT_NEAR (centre.y, plot.yForDb (0.0f), 0.01f);
        // Grabbed where it is drawn, and drawn: the node's light fill at its centre.
        EXPECT_EQ (view.hitTestNode (centre + juce::Point<float> (c.node == EqNodeType::hpf ? 6.0f : -6.0f, 4.0f)),
                   c.node);
        const auto pixel = render().getPixelAt ((int) centre.x, (int) centre.y);
        // Brightness above 0.6 at the centre shows the node's light fill is actually drawn there.
        EXPECT_GT (pixel.getBrightness(), 0.6f) << c.id << " " << c.hz;
    }
}

TEST_F (CurveView, NodeColoursAndGainLimitsFollowTheVoicing)
{
    EXPECT_EQ (getNodeColour (EqNodeType::lf, 1), juce::Colour (0xff582a07));
    EXPECT_EQ (getNodeColour (EqNodeType::lf, 2), juce::Colour (0xfff47a10));
    // Out-of-range voicing indices, such as 7 here and -1 below, still return a colour. The none
    // node returns white.
    EXPECT_EQ (getNodeColour (EqNodeType::lf, 7), juce::Colour (0xff2f2f2f));
    EXPECT_EQ (getNodeColour (EqNodeType::hmf, 0), juce::Colour (0xff4fcfba));
    EXPECT_EQ (getNodeColour (EqNodeType::hf, -1), juce::Colour (0xffe02923));
    EXPECT_EQ (getNodeColour (EqNodeType::lpf, 3), juce::Colour (0xffd1d2d2));
    EXPECT_EQ (getNodeColour (EqNodeType::none, 0), juce::Colours::white);
    EXPECT_EQ (voicingFacts (0).gainLimitDb, 22.0f);
    EXPECT_EQ (voicingFacts (1).gainLimitDb, 15.0f);
    EXPECT_EQ (voicingFacts (3).gainLimitDb, 18.0f);
    // Index 9 gives the same limit as index 0.
    EXPECT_EQ (voicingFacts (9).gainLimitDb, 22.0f);
    EXPECT_EQ (getVoicingIndex (1.5f), 2);

    // Only an unlinked channel 1 gets the B suffix. A linked channel 1 or channel 0 keeps the base
    // id, and so does eqOn, even for unlinked channel 1.
    EXPECT_EQ (getEditedParameterId ("lmfQ", 1, false), "lmfQB");
    EXPECT_EQ (getEditedParameterId ("lmfQ", 1, true), "lmfQ");
    EXPECT_EQ (getEditedParameterId ("lmfQ", 0, false), "lmfQ");
    EXPECT_EQ (getEditedParameterId ("eqOn", 1, false), "eqOn");
}

TEST_F (CurveViewNodes, DraggingMovesFrequencyAndGainByThePlotMapping)
{
    struct Case
    {
        const char* name;
        int voicing;
        bool lmfExtended;
        EqNodeType node;
        float octaves, db; ///< pointer movement: octaves right, dB up
        const char *frequencyId, *gainId;
        float expectedHz, expectedDb;
    };
    // Worked cases: lmf at 1000 Hz moved up 1 octave gives 2000 Hz. lmf moved down 3 octaves would
    // reach 125 Hz, which Pink stops at 200 Hz unless extended. Moved down 8 octaves, extended lmf
    // stops at 50 Hz. Brown stays at 200 Hz even when extended. A 40 dB gain drag stops at the
    // voicing's limit. hpf at 105 Hz moved down 6 octaves and lpf at 12000 Hz moved up 3 octaves
    // stop at 20 Hz and 20000 Hz.
    const Case cases[] = {
        { "lmf up an octave, +6 dB", 0, false, EqNodeType::lmf, 1.0f, 6.0f, "lmfFreq", "lmfGain", 2000.0f, 6.0f },
        { "hmf down an octave, -4 dB", 0, false, EqNodeType::hmf, -1.0f, -4.0f, "hmfFreq", "hmfGain", 1500.0f, -4.0f },
        { "lmf below 200 Hz, Pink", 0, false, EqNodeType::lmf, -3.0f, 0.0f, "lmfFreq", "lmfGain", 200.0f, 0.0f },
        { "lmf below 200 Hz, Pink extended", 0, true, EqNodeType::lmf, -3.0f, 0.0f, "lmfFreq", "lmfGain", 125.0f,
          0.0f },
        { "lmf far down, Pink extended", 0, true, EqNodeType::lmf, -8.0f, 0.0f, "lmfFreq", "lmfGain", 50.0f, 0.0f },
        { "lmf below 200 Hz, Brown extended", 1, true, EqNodeType::lmf, -3.0f, 0.0f, "lmfFreq", "lmfGain", 200.0f,
          0.0f },
        { "Pink gain stops at +22", 0, false, EqNodeType::hf, 0.0f, 40.0f, "hfStep", "hfGain", 8000.0f, 22.0f },
        { "Brown gain stops at +15", 1, false, EqNodeType::hf, 0.0f, 40.0f, "hfStep", "hfGain", 8000.0f, 15.0f },
        { "Black gain stops at -18", 3, false, EqNodeType::lf, 0.0f, -40.0f, "lfStep", "lfGain", 200.0f, -18.0f },
        { "hpf to the plot's left edge", 0, false, EqNodeType::hpf, -6.0f, 5.0f, "hpfStep", nullptr, 20.0f, 0.0f },
        { "lpf to the plot's right edge", 0, false, EqNodeType::lpf, 3.0f, 0.0f, "lpfStep", nullptr, 20000.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Every frequency and gain is reset on each pass, because the previous case's drag changed
        // them.
        set ("eqVersion", (float) c.voicing);
        set ("lmfDiv3", c.lmfExtended ? 1.0f : 0.0f);
        set ("lmfFreq", 1000.0f);
        set ("hmfFreq", 3000.0f);
        set ("hpfStep", 105.0f);
        set ("lpfStep", 12000.0f);
        set ("lfStep", 200.0f);
        set ("hfStep", 8000.0f);
        for (const auto* gain : { "lfGain", "lmfGain", "hmfGain", "hfGain" })
            set (gain, 0.0f);

        controltest::GestureRecorder frequencyRecorder (parameter (c.frequencyId));
        drag (c.node, c.octaves * octave(), -c.db * dB());

        // The frequency tolerance is 0.2 % of the expected value, so it scales with the frequency.
        EXPECT_NEAR (value (c.frequencyId), c.expectedHz, c.expectedHz * 0.002f) << c.name;
        if (c.gainId != nullptr)
        {
            EXPECT_NEAR (value (c.gainId), c.expectedDb, 0.011f) << c.name;
        }

        // Each drag opens exactly one gesture on the frequency parameter.
        EXPECT_EQ (frequencyRecorder.begins, 1) << c.name;
        EXPECT_TRUE (frequencyRecorder.allChangesInsideGestures()) << c.name;
        // After release, the view no longer holds a dragged node.
        EXPECT_EQ (EQFreqViewTestAccess::draggedNode (view), EqNodeType::none);
    }
}

TEST_F (CurveViewNodes, UnlinkedSecondChannelDragsItsOwnParametersInsideGestures)
{
    set ("stereoLink", 0.0f);
    set ("lmfFreqB", 1000.0f);
    view.setEditChannel (1, false);
    controltest::GestureRecorder gain (parameter ("lmfGainB")), frequency (parameter ("lmfFreqB"));

    // Moving down by 3 dB of pixels gives -3 dB on channel 1's gain. Channel 0 must stay
    // untouched.
    drag (EqNodeType::lmf, octave(), 3.0f * dB());

    EXPECT_NEAR (value ("lmfFreqB"), 2000.0f, 4.0f);
    EXPECT_NEAR (value ("lmfGainB"), -3.0f, 0.011f);
    EXPECT_FLOAT_EQ (value ("lmfFreq"), 1000.0f);
    EXPECT_FLOAT_EQ (value ("lmfGain"), 0.0f);
    EXPECT_GT (gain.changes, 0);
    EXPECT_TRUE (gain.allChangesInsideGestures());
    EXPECT_TRUE (frequency.allChangesInsideGestures());
    EXPECT_EQ (gain.begins, 1);
}

TEST_F (CurveViewNodes, WheelChangesTheQOfTheMidBandsOnly)
{
    set ("lmfQ", 1.0f);
    controltest::GestureRecorder q (parameter ("lmfQ"));

    // The values fit a linear step of 0.5 Q per wheel unit. 1.0 + 0.25 gives 1.25, minus 0.1 gives
    // 1.15, and a step of 20 clamps at 3.5.
    host.wheel (centreOf (EqNodeType::lmf), 0.5f);
    EXPECT_NEAR (value ("lmfQ"), 1.25f, 0.006f);
    host.wheel (centreOf (EqNodeType::lmf), -0.2f);
    EXPECT_NEAR (value ("lmfQ"), 1.15f, 0.006f);
    host.wheel (centreOf (EqNodeType::lmf), 20.0f);
    EXPECT_FLOAT_EQ (value ("lmfQ"), 3.5f);
    // Each wheel event opens its own gesture, so three events give three begins.
    EXPECT_EQ (q.begins, 3);
    EXPECT_TRUE (q.allChangesInsideGestures());

    set ("hmfQ", 0.2f);
    host.wheel (centreOf (EqNodeType::hmf), -1.0f);
    // 0.2 - 0.5 clamps at the lower Q limit of 0.1.
    EXPECT_FLOAT_EQ (value ("hmfQ"), 0.1f);

    // Elsewhere, and over the shelving bands, the wheel changes nothing.
    const auto lfBefore = value ("lfStep");
    host.wheel (centreOf (EqNodeType::lf), 1.0f);
    // This point lies on no node.
    host.wheel ({ 600.0f, 40.0f }, 1.0f);
    EXPECT_FLOAT_EQ (value ("lfStep"), lfBefore);
    EXPECT_FLOAT_EQ (value ("lmfQ"), 3.5f);
}

TEST_F (CurveViewNodes, SecondaryPressTogglesTheMuteOfTheEditedChannel)
{
    int toggles = 0;
    view.onMuteToggled = [&] { ++toggles; };
    set ("lfGain", 10.0f);
    set ("hpfStep", 105.0f);
    const auto lfIndex = (size_t) MuteFlags::bandIndex (0, 0);
    auto& flags = processor.muteFlags;
    // The boosted level at one curve point is taken before muting, so the drop after muting can be
    // measured.
    const auto boosted = EQFreqViewTestAccess::responseCurve (view)[100];

    pause();
    // The third argument makes this a secondary-button click.
    host.click (centreOf (EqNodeType::lf), {}, true);
    EXPECT_TRUE (flags.bandGainMuted[lfIndex].load());
    EXPECT_EQ (toggles, 1);
    // The processor re-applied the gain as muted, and the curve followed at once.
    EXPECT_LT (EQFreqViewTestAccess::responseCurve (view)[100], boosted - 5.0f);
    // Muting sets the processor's flag only. The stored gain keeps its value.
    EXPECT_FLOAT_EQ (value ("lfGain"), 10.0f);

    // A muted node is drawn faint, cannot be dragged or reset ...
    const auto lfCentre = centreOf (EqNodeType::lf);
    // Neither a drag nor a double-click may change a muted band.
    drag (EqNodeType::lf, octave(), 5.0f * dB());
    EXPECT_FLOAT_EQ (value ("lfGain"), 10.0f);
    pause();
    host.click (lfCentre);
    host.click (lfCentre);
    EXPECT_FLOAT_EQ (value ("lfGain"), 10.0f);

    // ... unless Edit While Bypassed is on.
    processor.uiSettings.editWhileBypassed = true;
    // The offset -2 × dB() moves the node up by 2 dB, so 10 dB becomes 12 dB.
    drag (EqNodeType::lf, 0.0f, -2.0f * dB());
    EXPECT_NEAR (value ("lfGain"), 12.0f, 0.011f);
    // This setting is turned off again, so the presses below take the mute path.
    processor.uiSettings.editWhileBypassed = false;

    // A ctrl-click unmutes; the filters mute their own switches; unlinked channel 1 has its own.
    pause();
    host.click (centreOf (EqNodeType::lf), juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (flags.bandGainMuted[lfIndex].load());
    pause();
    host.click (centreOf (EqNodeType::hpf), {}, true);
    EXPECT_TRUE (flags.hpfMuted[0].load());
    EXPECT_FALSE (flags.hpfMuted[1].load());

    set ("stereoLink", 0.0f);
    set ("hpfStepB", 105.0f);
    view.setEditChannel (1, false);
    pause();
    host.click (centreOf (EqNodeType::hpf), {}, true);
    EXPECT_TRUE (flags.hpfMuted[1].load());
    // Four toggles have happened: the lf mute, the ctrl-click unmute, the hpf on channel 0 and the
    // hpf on channel 1.
    EXPECT_EQ (toggles, 4);

    // Nothing under the press: nothing happens.
    pause();
    // A secondary press on empty plot calls no callback.
    host.click ({ 600.0f, 20.0f }, {}, true);
    EXPECT_EQ (toggles, 4);
}

TEST_F (CurveViewNodes, DoubleClickResetsTheNodeUnlessItsFirstClickDragged)
{
    // Non-default values are set first, so a reset is visible on all three parameters.
    set ("lmfFreq", 700.0f);
    set ("lmfQ", 2.0f);
    set ("lmfGain", 5.0f);

    // The first click dragged the node by 10 pixels: the second click is no reset.
    pause();
    const auto start = centreOf (EqNodeType::lmf);
    // The first click moves the node 10 px. The following click falls inside the double-click
    // window, yet must not reset.
    host.press (start);
    host.dragTo (start + juce::Point<float> (10.0f, 0.0f));
    host.release (start + juce::Point<float> (10.0f, 0.0f));
    const auto dragged = value ("lmfFreq");
    EXPECT_GT (dragged, 700.0f);
    host.click (start);
    EXPECT_FLOAT_EQ (value ("lmfFreq"), dragged);
    EXPECT_FLOAT_EQ (value ("lmfGain"), 5.0f);

    controltest::GestureRecorder frequency (parameter ("lmfFreq")), q (parameter ("lmfQ"));
    // The pause lets the earlier clicks expire, so the next two clicks form a fresh double-click.
    pause();
    const auto at = centreOf (EqNodeType::lmf);
    host.click (at);
    host.click (at);
    // The reset restores 1000 Hz, Q 0.71 and 0 dB, writing each inside a gesture.
    EXPECT_FLOAT_EQ (value ("lmfFreq"), 1000.0f);
    EXPECT_FLOAT_EQ (value ("lmfQ"), 0.71f);
    EXPECT_FLOAT_EQ (value ("lmfGain"), 0.0f);
    EXPECT_TRUE (frequency.allChangesInsideGestures());
    EXPECT_TRUE (q.allChangesInsideGestures());
}
