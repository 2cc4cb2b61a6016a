// The curve view's analyser on a real processor: a sine through the chain, the settings, the source label.
#include "tests/ui/curve/CurveViewTestSupport.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace klv2850;

namespace
{
constexpr double pi = 3.14159265358979323846;

struct CurveViewAnalyser : ::testing::Test, curvetest::ViewFixture
{
    CurveViewAnalyser()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        view.setAnalyserEnabled (true);
        processor.chain.meters().analyserEnabled() = true;
    }

    ~CurveViewAnalyser() override { processor.releaseResources(); }

    /** Feeds a sine of the same amplitude to both inputs. */
    void feedSine (double hz, float amplitude, int samples)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < samples; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = amplitude * (float) std::sin (phase);
                phase += 2.0 * pi * hz / sampleRate;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor.processBlock (buffer, midi);
        }
    }

    static int peakBin (const std::vector<float>& spectrum, int bins)
    {
        int peak = 1;
        for (int k = 1; k <= bins; ++k)
            if (spectrum[(size_t) k] > spectrum[(size_t) peak])
                peak = k;
        return peak;
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    double phase = 0.0;
};

struct CurveViewSourceLabel : ::testing::Test, curvetest::WindowFixture
{
    CurveViewSourceLabel()
    {
        view.setAnalyserEnabled (true);
        render(); // places the label
    }

    void clickLabel (bool rightButton = false)
    {
        host.advance (1000);
        host.click (EQFreqViewTestAccess::sourceLabelBounds (view).getCentre(), {}, rightButton);
    }
};
} // namespace

TEST_F (CurveViewAnalyser, OneKilohertzSineThroughTheProcessorPeaksAtOneKilohertzAtEverySize)
{
    // Left/right mode, linked: the rings receive the mean of both channels, here the sine itself. The post-EQ
    // trace carries the equaliser's boost at 1 kHz.
    set ("msStereoMode", 0.0f);
    set ("lmfGain", 6.0f);
    view.setChannelContext (false, false, true, 0);
    ASSERT_EQ (processor.chain.meters().analyserChannelMode().load(), 2);
    const float amplitude = 0.5f;
    float boostDb = 0.0f, oneKilohertz = 1000.0f;
    processor.chain.eqEngine.getResponseDb (&boostDb, &oneKilohertz, 1, 0);
    ASSERT_GT (boostDb, 5.0f);

    feedSine (1000.0, amplitude, 48000);

    for (const int order : { 11, 13, 12 })
    {
        view.setFftOrder (order);
        const int n = 1 << order;
        EXPECT_DOUBLE_EQ (EQFreqViewTestAccess::binWidth (view), sampleRate / n);

        for (int update = 0; update < 80; ++update)
        {
            feedSine (1000.0, amplitude, 1024);
            view.updateAnalyser();
        }

        const auto& analyser = EQFreqViewTestAccess::analyser (view);
        const int peak = peakBin (analyser.preEqSpectrum, n / 2);
        EXPECT_LE (std::abs (peak * EQFreqViewTestAccess::binWidth (view) - 1000.0f),
                   EQFreqViewTestAccess::binWidth (view))
            << n;
        EXPECT_EQ (peakBin (analyser.postEqSpectrum, n / 2), peak) << n;

        // The level the scaling gives: amplitude / 2 (the Hann window's gain), times the window's response at the
        // sine's distance from the bin centre.
        const double delta = 1000.0 / EQFreqViewTestAccess::binWidth (view) - peak;
        const double window = std::sin (pi * delta) / (pi * delta) / (1.0 - delta * delta);
        const double expected = 20.0 * std::log10 (amplitude / 2.0 * std::abs (window));
        EXPECT_NEAR (analyser.preEqSpectrum[(size_t) peak], expected, 0.1) << n;
        EXPECT_NEAR (analyser.postEqSpectrum[(size_t) peak], expected + boostDb, 0.1) << n;

        // Far from the sine, the window's leakage is down at the floor of the display.
        EXPECT_LT (analyser.preEqSpectrum[(size_t) (peak * 4)], -90.0f) << n;
    }
}

TEST_F (CurveViewAnalyser, UpdatesAllocateNothingAndStopWhileOff)
{
    feedSine (440.0, 0.25f, 16384);
    view.setFftOrder (13);
    view.updateAnalyser(); // first use
    {
        testsupport::ScopedAllocationCounter counter;
        for (int i = 0; i < 3; ++i)
            view.updateAnalyser();
        EXPECT_EQ (counter.count(), 0u);
    }

    view.setAnalyserEnabled (false);
    EXPECT_EQ (EQFreqViewTestAccess::analyser (view).postEqSpectrum[40], SpectrumAnalyser::floorDb);
    view.updateAnalyser();
    EXPECT_EQ (EQFreqViewTestAccess::analyser (view).postEqSpectrum[40], SpectrumAnalyser::floorDb);
}

TEST_F (CurveViewAnalyser, NewSpectraComposedIntoAPaintedPictureAllocateNothing)
{
    // Once painted, the view keeps its picture: a new spectrum is composed into it in place.
    feedSine (440.0, 0.25f, 16384);
    view.updateAnalyser();
    juce::Image image (juce::Image::RGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());

    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
    }

    feedSine (440.0, 0.25f, 4096);
    testsupport::ScopedAllocationCounter counter;

    for (int i = 0; i < 3; ++i)
        view.updateAnalyser();

    EXPECT_EQ (counter.count(), 0u);
}

TEST_F (CurveViewAnalyser, SettingsClampResetAndKeepAsTheyShould)
{
    feedSine (440.0, 0.25f, 16384);
    const auto bin = (size_t) std::round (440.0 / (sampleRate / 4096));

    view.setFftOrder (10); // 2048 points
    EXPECT_EQ (view.fftOrder, 11);
    view.setFftOrder (14); // 8192 points
    EXPECT_EQ (view.fftOrder, 13);
    EXPECT_FLOAT_EQ (EQFreqViewTestAccess::binWidth (view), 48000.0f / 8192.0f);

    view.setFftOrder (12);
    view.updateAnalyser();
    const auto afterOne = EQFreqViewTestAccess::analyser (view).preEqSpectrum[bin];
    EXPECT_GT (afterOne, SpectrumAnalyser::floorDb);

    // The same order again and switching on keep the spectra; a new order and switching off clear them.
    view.setFftOrder (12);
    view.setAnalyserEnabled (true);
    EXPECT_EQ (EQFreqViewTestAccess::analyser (view).preEqSpectrum[bin], afterOne);
    view.setFftOrder (11);
    EXPECT_EQ (EQFreqViewTestAccess::analyser (view).preEqSpectrum[bin], SpectrumAnalyser::floorDb);

    // The bin width follows the prepared rate.
    processor.prepareToPlay (96000.0, blockSize);
    view.setAnalyserEnabled (true);
    EXPECT_FLOAT_EQ (EQFreqViewTestAccess::binWidth (view), 96000.0f / 2048.0f);
}

TEST_F (CurveViewSourceLabel, ClicksStepTheSourceAndTheChannelTheRingsReceive)
{
    auto& mode = processor.chain.meters().analyserChannelMode();

    // Linked, left/right: L+R > L > R > L+R, and backwards with the right button.
    view.setChannelContext (false, false, true, 0);
    EXPECT_EQ (EQFreqViewTestAccess::sourceLabel (view), "L+R");
    EXPECT_EQ (mode.load(), 2);

    const struct
    {
        bool right;
        const char* label;
        int mode;
    } steps[] = { { false, "L", 0 }, { false, "R", 1 }, { false, "L+R", 2 }, { true, "R", 1 }, { true, "L", 0 } };

    for (const auto& step : steps)
    {
        clickLabel (step.right);
        EXPECT_EQ (EQFreqViewTestAccess::sourceLabel (view), step.label);
        EXPECT_EQ (mode.load(), step.mode) << step.label;
        render();
    }

    // A new source restarts the display from the floor; the label's press starts no drag.
    EXPECT_EQ (EQFreqViewTestAccess::draggedNode (view), EqNodeType::none);
    EXPECT_EQ (EQFreqViewTestAccess::analyser (view).preEqSpectrum[100], SpectrumAnalyser::floorDb);

    // Unlinked M/S editing channel 1: "M", a click "M+S", another "M" again. The link change reset the cycle.
    view.setChannelContext (false, true, false, 1);
    EXPECT_EQ (view.analyserViewCycle, 0);
    EXPECT_EQ (EQFreqViewTestAccess::sourceLabel (view), "M");
    EXPECT_EQ (mode.load(), 1);
    render();
    clickLabel();
    EXPECT_EQ (EQFreqViewTestAccess::sourceLabel (view), "M+S");
    EXPECT_EQ (mode.load(), 2);
    render();
    clickLabel();
    EXPECT_EQ (EQFreqViewTestAccess::sourceLabel (view), "M");

    // Mono input: "Mono", the first channel, and the label takes no clicks.
    view.setChannelContext (true, true, false, 1);
    EXPECT_EQ (EQFreqViewTestAccess::sourceLabel (view), "Mono");
    EXPECT_EQ (mode.load(), 0);
    render();
    clickLabel();
    EXPECT_EQ (EQFreqViewTestAccess::sourceLabel (view), "Mono");
    EXPECT_EQ (view.analyserViewCycle, 0);
}

TEST_F (CurveViewSourceLabel, EditLabelNamesTheEditedChannel)
{
    struct Case
    {
        bool mono, ms, linked;
        int channel;
        const char* label;
    };
    for (const auto& c : { Case { true, true, false, 1, "Mono" }, Case { false, true, true, 1, "M&S" },
                           Case { false, false, true, 1, "L&R" }, Case { false, true, false, 0, "S" },
                           Case { false, true, false, 1, "M" }, Case { false, false, false, 0, "L" },
                           Case { false, false, false, 5, "R" } })
    {
        view.setChannelContext (c.mono, c.ms, c.linked, c.channel);
        EXPECT_EQ (EQFreqViewTestAccess::editLabel (view), c.label);
    }

    // The click cycle returns to 0 when the M/S mode or the link changes, and only then.
    view.setChannelContext (false, false, true, 0);
    clickLabel();
    EXPECT_EQ (view.analyserViewCycle, 1);
    view.setChannelContext (false, false, true, 1);
    EXPECT_EQ (view.analyserViewCycle, 1);
    view.setChannelContext (false, true, true, 1);
    EXPECT_EQ (view.analyserViewCycle, 0);
}

TEST_F (CurveViewAnalyser, PaintingOnlyWhatNewSpectraChangedShowsTheWholePicture)
{
    // A screen painted whole once, then only where each new pair of spectra changed it (as a window repaints),
    // shows what painting it whole shows, at the view's own pixels and at a display scale of 1.5.
    for (const auto scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        const auto w = juce::roundToInt ((float) view.getWidth() * scale),
                   h = juce::roundToInt ((float) view.getHeight() * scale);
        const auto paint = [&] (juce::Image& image, const juce::RectangleList<int>& clip)
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, clip);
            juce::Graphics g (context);
            g.addTransform (juce::AffineTransform::scale (scale));
            view.paintEntireComponent (g, false);
        };

        juce::Image screen (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        feedSine (300.0, 0.3f, 8192);
        view.updateAnalyser();
        paint (screen, juce::Rectangle<int> (w, h));

        for (const auto hz : { 700.0, 2500.0, 90.0, 12000.0 })
        {
            feedSine (hz, 0.4f, 1600);
            view.updateAnalyser();
            ASSERT_FALSE (EQFreqViewTestAccess::unpaintedAreas (view).empty());

            juce::RectangleList<int> changed;

            for (const auto& area : EQFreqViewTestAccess::unpaintedAreas (view))
                changed.add ((area.toFloat() * scale).getSmallestIntegerContainer());

            paint (screen, changed);

            juce::Image whole (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            paint (whole, juce::Rectangle<int> (w, h));
            EXPECT_TRUE (testsupport::samePixels (screen, whole)) << hz << " Hz";
        }
    }
}
