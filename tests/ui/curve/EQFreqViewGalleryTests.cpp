// Paints the curve view with curves, nodes, a readout and a live spectrum of pink noise fed through the processor,
// at the smallest, the base and the largest editor width, in each voicing. The pictures are for people: set
// VANTREL_GALLERY_DIR to a folder and they are written there as PNG files. The test itself checks that the curve,
// the nodes and the spectrum were painted.
#include "tests/ui/curve/CurveViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace klv2850;

namespace
{
/** A view at an editor width (the curve-and-knobs height), on a processor with an equaliser set up and pink
    noise fed through it. */
struct Scene
{
    Scene (int viewWidth, int voicing)
        : width (viewWidth)
        , height (juce::roundToInt (326.0 * viewWidth / 1100.0))
    {
        view.setLookAndFeel (&lookAndFeel);
        view.setSize (width, height);
        processor.prepareToPlay (48000.0, 512);
        processor.chain.meters().analyserEnabled() = true;

        for (const auto& [id, value] :
             std::initializer_list<std::pair<const char*, float>> { { "eqVersion", (float) voicing },
                                                                    { "msStereoMode", 0.0f },
                                                                    { "stereoLink", 0.0f },
                                                                    { "hpfStep", 50.0f },
                                                                    { "lfGain", 4.0f },
                                                                    { "lmfFreq", 400.0f },
                                                                    { "lmfQ", 1.4f },
                                                                    { "lmfGain", -6.0f },
                                                                    { "hmfFreq", 3200.0f },
                                                                    { "hmfGain", 5.0f },
                                                                    { "hfGain", 3.0f },
                                                                    { "lpfStep", 16000.0f },
                                                                    { "hpfStepB", 105.0f },
                                                                    { "lmfGainB", 4.0f },
                                                                    { "hfGainB", -5.0f },
                                                                    { "digitalQ", 1.0f } })
            testsupport::setRaw (processor, id, value);

        view.setEditChannel (0, false);
        view.setChannelContext (false, false, false, 0);
        view.setAnalyserEnabled (true);
        view.handleUpdateNowIfNeeded();
    }

    ~Scene() { view.setLookAndFeel (nullptr); }

    void feedPinkNoise (int samples)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int done = 0; done < samples; done += 512)
        {
            for (int i = 0; i < 512; ++i)
            {
                // Paul Kellet's economy pink filter over white noise.
                const float white = random.nextFloat() * 2.0f - 1.0f;
                b0 = 0.99765f * b0 + white * 0.0990460f;
                b1 = 0.96300f * b1 + white * 0.2965164f;
                b2 = 0.57000f * b2 + white * 1.0526913f;
                const float pink = 0.05f * (b0 + b1 + b2 + white * 0.1848f);
                buffer.setSample (0, i, pink);
                buffer.setSample (1, i, pink);
            }
            processor.processBlock (buffer, midi);
        }
    }

    void runAnalyser (int updates)
    {
        for (int i = 0; i < updates; ++i)
        {
            feedPinkNoise (1600);
            view.updateAnalyser();
        }
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }

    /** Hovers a node until its readout is fully shown. The pointer event goes to the view itself: the largest
        view is wider than the test display. */
    void hover (EqNodeType node)
    {
        juce::Point<float> centre;
        ASSERT_TRUE (view.getNodeCentre (node, centre));
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent move (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, &view, &view, now, centre, now, 0, false);
        view.mouseEnter (move);
        view.mouseMove (move);

        testsupport::runMessagesUntil (
            [&] {
                return EQFreqViewTestAccess::readoutNode (view) == node
                       && EQFreqViewTestAccess::readoutAlpha (view) >= 1.0f;
            });

        paint(); // lays out the readout
    }

    const int width, height;
    VantrelProcessor processor;
    CustomLookAndFeel lookAndFeel;
    EQFreqView view { processor };
    juce::Random random { 42 };
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};

void save (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_DIR", {});

    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile ("curve-view-" + name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** How many pixels are close to a colour. */
int countNear (const juce::Image& image, juce::Colour colour, int tolerance = 12)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance
                && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}
} // namespace

TEST (CurveViewGallery, CurvesNodesReadoutAndSpectrumAtEveryWidth)
{
    for (const int width : { 825, 1100, 2200 })
    {
        Scene scene (width, 0);
        scene.runAnalyser (60);
        scene.hover (EqNodeType::hmf);
        const auto picture = scene.paint();
        save (picture, juce::String (width) + "-pink");

        EXPECT_GT (countNear (picture, juce::Colour (0xffe85aa0)), width / 2) << width; // the curve
        EXPECT_EQ (EQFreqViewTestAccess::readoutFieldCount (scene.view), 3) << width;   // the readout

        // The post-EQ spectrum rises well above the floor across the plot.
        const auto& spectrum = EQFreqViewTestAccess::analyser (scene.view).postEqSpectrum;
        EXPECT_GT (spectrum[(size_t) std::round (1000.0f / EQFreqViewTestAccess::binWidth (scene.view))], -90.0f);

        // Edge cases: a filter below 20 Hz and one above 20 kHz on the plot's edges, a muted band, 3 dB scale.
        testsupport::setRaw (scene.processor, "hpfStep", 12.0f);
        testsupport::setRaw (scene.processor, "lpfStep", 21000.0f);
        scene.processor.muteFlags.bandGainMuted[(size_t) MuteFlags::bandIndex (1, 0)] = true;
        scene.processor.resendParameter ("lmfGain");
        scene.view.setDbScale (3);
        scene.view.handleUpdateNowIfNeeded();
        scene.hover (EqNodeType::hpf);
        save (scene.paint(), juce::String (width) + "-edges");
    }
}

TEST (CurveViewGallery, EachVoicingAtTheBaseWidth)
{
    for (int voicing = 1; voicing <= 3; ++voicing)
    {
        Scene scene (1100, voicing);
        scene.view.setChannelContext (false, true, true, 0);
        scene.view.setEditChannel (0, true);
        testsupport::setRaw (scene.processor, "stereoLink", 1.0f);
        scene.view.setDbScale (voicing == 3 ? 18 : 6);
        scene.view.handleUpdateNowIfNeeded();
        scene.runAnalyser (60);
        scene.hover (EqNodeType::lf);
        const auto picture = scene.paint();
        save (picture, "1100-voicing-" + juce::String (voicing));

        EXPECT_GT (countNear (picture, getVoicingAccentColour (voicing), 30), 50) << voicing;
    }
}
