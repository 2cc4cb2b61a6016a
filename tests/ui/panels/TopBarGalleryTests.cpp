// Paints the top bar at the smallest, the base and the largest editor width, with its switches off and on. The
// pictures are for people: set VANTREL_GALLERY_DIR to a folder and they are written there as PNG files. The tests
// check that every icon face and every text draws ink.

#include "tests/ui/panels/TopBarTestSupport.h"

#include "ui/images/ResourceCatalogue.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/EditorLayout.h"
#include "ui/text/FontCoverage.h"

using topbartest::TopBarTest;
using namespace klv2850;

namespace
{
/** Pixels of an area bright enough to be icon or text ink (the faces behind are dark and translucent). */
int countInk (const juce::Image& picture, juce::Rectangle<int> area)
{
    int ink = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = picture.getPixelAt (x, y);
            ink += (c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150) ? 1 : 0;
        }
    return ink;
}

/** Pixels of an area that differ from the bar's own fill. */
int countPainted (const juce::Image& picture, juce::Rectangle<int> area)
{
    int painted = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            painted += picture.getPixelAt (x, y) != juce::Colour (0xff161c38) ? 1 : 0;
    return painted;
}

/** The bar inside a parent that uses the editor's look and feel, as in the editor. */
struct Frame : juce::Component
{
    explicit Frame (TopBar& barToShow)
        : bar (barToShow)
    {
        setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (bar);
    }

    ~Frame() override
    {
        removeChildComponent (&bar);
        setLookAndFeel (nullptr);
    }

    void showAt (int width)
    {
        const auto height = EditorLayout::scaled (EditorLayout::barHeight, EditorLayout::scaleForWidth (width));
        setSize (width, height);
        bar.setBounds (getLocalBounds());
    }

    CustomLookAndFeel lookAndFeel;
    TopBar& bar;
};

void writePicture (const juce::Image& picture, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VANTREL_GALLERY_DIR", {});
    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    juce::PNGImageFormat().writeImageToStream (picture, stream);
}
} // namespace

TEST_F (TopBarTest, EveryFaceAndTextDrawsAtEachWidthAndState)
{
    Frame frame (*bar);

    for (const auto on : { false, true })
    {
        if (on)
        {
            hostSet ("bypass", 1.0f);
            hostSet ("polarity", 1.0f);
            hostSet ("mode", 1.0f);
            hostSet ("msStereoMode", 0.0f);
            hostSet ("oversample", 2.0f);
            hostSet ("stereoLink", 0.0f);
            hostSet ("presetAB", 1.0f);
            bar->setPeakMode (true);
            bar->setHelpActive (true);
            bar->setEditChannel (1);
        }

        for (const auto width : { EditorLayout::minimumWidth, 1100, EditorLayout::maximumWidth })
        {
            frame.showAt (width);
            const auto picture = frame.createComponentSnapshot (frame.getLocalBounds(), false, 1.0f);
            const auto label = juce::String (width) + (on ? " on" : " off");

            for (auto* face : std::initializer_list<juce::Component*> {
                     &bar->bypassButton, &bar->polarityButton, &bar->undoButton, &bar->redoButton, &bar->saveButton,
                     &bar->loadButton, &bar->helpButton, &bar->settingsButton, &bar->copyAbButton,
                     &bar->copyChannelButton, &bar->oversampleButton })
            {
                // The channel copy button is disabled (dimmed) while the channels are linked.
                if (face->isEnabled())
                    EXPECT_GT (countInk (picture, face->getBounds().reduced (3)), 8)
                        << label << ": no ink on " << face->getName();
                else
                    EXPECT_GT (countPainted (picture, face->getBounds().reduced (3)), 8) << label;
            }

            for (auto* toggle : { &bar->abToggle, &bar->meterModeToggle, &bar->stereoModeToggle, &bar->modeToggle })
                EXPECT_GT (countPainted (picture, toggle->getBounds()), toggle->getWidth() * toggle->getHeight() / 2)
                    << label;

            writePicture (picture, "topbar-" + juce::String (width) + (on ? "-on" : "-off"));
        }
    }
}

TEST (TopBarText, TheTextTypefaceHasEveryCharacterTheBarWrites)
{
    int size = 0;
    const auto* data = getNamedResource ("PlayRegular_ttf", size);
    ASSERT_NE (data, nullptr);
    const auto coverage = FontCoverage::fromFontFile (data, (size_t) size);

    // Labels, button texts and the help face; the other faces are drawn as paths.
    const juce::String texts = "A B Peak RMS L/R M/S Standard Hybrid ? 1x 2x 4x A > B B > A L>R R>L S>M M>S";
    for (auto p = texts.getCharPointer(); ! p.isEmpty(); ++p)
        EXPECT_TRUE (coverage.contains (*p)) << juce::String::charToString (*p);
}
