// Paints the equaliser panel in each voicing, full and compact, at the smallest, the base and the largest
// width. Set VANTREL_GALLERY_DIR to a folder to get the pictures as PNG files; the test itself checks that the
// panel drew its scales and texts.

#include "tests/ui/panels/EQPanelTestSupport.h"

#include <gtest/gtest.h>

using namespace klv2850;
namespace ids = ParameterIds;

namespace
{
const char* const voicingFileNames[] = { "pink", "brown", "orange", "black" };

/** Pixels that differ clearly from the same picture without the panel's own drawing. */
int countChangedPixels (const juce::Image& a, const juce::Image& b)
{
    int changed = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                    + std::abs (p.getBlue() - q.getBlue())
                > 60)
                ++changed;
        }
    return changed;
}

void writeIfAsked (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_DIR", {});
    if (dir.isEmpty())
        return;

    const juce::File folder (dir);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (EQPanelGallery, EveryVoicingAndLayoutDrawsAtEveryWidth)
{
    for (int voicing = 0; voicing < 4; ++voicing)
    {
        eqpaneltest::PanelFixture fixture;
        fixture.set (ids::eqVersion, (float) voicing);
        fixture.set (ids::stereoLink, 0.0f);
        fixture.set (ids::lfGain, 6.5f);
        fixture.set (ids::lmfGain, -20.0f);
        fixture.set (ids::hmfGain, 3.0f);
        fixture.set (ids::hfGain, -2.25f);
        fixture.set (ids::lmfFreq, 250.0f);
        fixture.set (ids::hpfStep, 50.0f);
        fixture.set (ids::lpfStep, 12000.0f);
        fixture.set (ids::hfStep, 10000.0f);
        fixture.set (ids::digitalQ, voicing % 2 == 0 ? 1.0f : 0.0f);
        fixture.set (ids::lmfDiv3, voicing == 0 ? 1.0f : 0.0f);
        fixture.set (ids::hfShelfBell, 1.0f);
        auto& panel = fixture.open();
        // Black shows channel 1 with a muted (disabled) HMF gain; Orange a muted LF gain kept editable.
        fixture.processor.muteFlags.bandGainMuted[(size_t) MuteFlags::bandIndex (2, 1)] = true;
        fixture.processor.muteFlags.bandGainMuted[(size_t) MuteFlags::bandIndex (0, 0)] = voicing == 2;
        fixture.processor.uiSettings.editWhileBypassed = voicing == 2;
        panel.setEditChannel (voicing == 3 ? 1 : 0);
        panel.refreshMuteStates();

        for (const bool compact : { false, true })
        {
            for (const int width : { 825, 1100, 2200 })
            {
                fixture.setSize (width, compact);
                const auto picture = fixture.render();
                writeIfAsked (picture, juce::String ("eq-panel-") + voicingFileNames[voicing]
                                           + (compact ? "-compact-" : "-full-") + juce::String (width));

                // Without the panel's children and its own drawing, only the host's texture remains.
                panel.setVisible (false);
                const auto empty = fixture.render();
                panel.setVisible (true);
                EXPECT_GT (countChangedPixels (picture, empty), width * (compact ? 2 : 20))
                    << "voicing " << voicing << " width " << width << (compact ? " compact" : " full");
            }
        }
    }
}
