// The About box: one of the editor's alert boxes, a modal window of its own on the desktop.
#include "core/update/UpdateCheck.h"
#include "ui/editor/VantrelEditor.h"
#include "ui/look/Palette.h"

namespace klv2850
{
namespace
{
/** The build shown next to the version; "0" would leave the build out. */
constexpr const char* buildNumber = "386";

const juce::Colour aboutBackground =
    juce::Colour (Palette::navy).overlaidWith (juce::Colour (Palette::silver).withAlpha (0.18f));
const juce::Colour aboutText { Palette::lightInk };
const juce::Colour aboutOutline { Palette::dividerGrey };
const juce::Colour aboutButton { Palette::silver };
} // namespace

juce::String VantrelEditor::getAboutText()
{
    juce::String text;
    text << "Version " << UpdateCheck::kBuiltInVersion;

    if (juce::String (buildNumber) != "0")
        text << "  (build " << buildNumber << ")";

    text << "\n\n"
         << "Analog EQ Modeling Plugin\n"
         << "Marquell HybridFit modeling: measured preamp curves and WaveNet neural models\n\n"
         << "Independently developed. Not affiliated with or endorsed by any hardware manufacturer.\n\n"
         << "Marquell";
    return text;
}

void VantrelEditor::showAboutBox()
{
    // One box at a time: a second request brings the open one forward.
    if (aboutBox != nullptr)
    {
        aboutBox->toFront (true);
        return;
    }

    auto box = alertBoxes->create ("KLV-2850 Vantrel", getAboutText(), juce::MessageBoxIconType::NoIcon);
    box->setColour (juce::AlertWindow::backgroundColourId, aboutBackground);
    box->setColour (juce::AlertWindow::textColourId, aboutText);
    box->setColour (juce::AlertWindow::outlineColourId, aboutOutline);
    box->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    for (auto* child : box->getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setColour (juce::TextButton::buttonColourId, aboutButton);
            button->setColour (juce::TextButton::textColourOffId, aboutText);
        }
    }

    aboutBox = alertBoxes->show (std::move (box), this);
}
} // namespace klv2850
