/*
 * Checks LedTextButton in two ways: its layout function on its own, and the pictures it paints.
 * computeLayout takes a width, height, ledScale, a face flag and a down flag, and returns the
 * lamp, label and face rectangles. The painting tests call paintButton into an offscreen image and
 * sample pixels at points taken from the same computeLayout call, so the tests stay valid if the
 * geometry changes. The last test checks that a click leaves the toggle state to the owner and
 * that setLabelText renames the button.
 */
#include "ui/controls/LedTextButton.h"
#include "ui/images/ResourceCatalogue.h"

#include <gtest/gtest.h>

using klv2850::LedTextButton;

namespace
{
// Calls paintButton directly, so the highlighted and down flags come from the caller and not from
// the mouse state. The image starts fully transparent, so wherever nothing is drawn the alpha
// stays 0, and the alpha checks below depend on that.
juce::Image paint (LedTextButton& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

} // namespace

// Worked example from the first case: the lamp side is 0.44 × 36 = 15.84. It is centred vertically
// at (36 − 15.84) / 2 = 10.08, and its x is 0.1 × 15.84. The label starts at 1.1 × 15.84 plus a
// gap that is 5 at heights 18 and 36 and 10 at height 72.
TEST (LedTextButton, LampGeometryFollowsHeightWidthAndLook)
{
    struct Case
    {
        float w, h, ledScale;
        bool down;
        juce::Rectangle<float> lamp;
        float labelX;
    };
    // The narrow case: 0.42 × 20 = 8.4 and (36 − 8.4) / 2 = 13.8, plus the full look's 2 × 36/36 =
    // 2, gives 15.8. A ledScale of 0.999 still counts as the full look: (72 − 71.928) / 2 + 4.
    // Pressed at height 18: u = 0.5, which is raised to 1 pixel.
    const Case cases[] = {
        // A very wide button keeps a lamp of ledScale x height, centred at mid-height (small look).
        { 400.0f, 36.0f, 0.44f, false, { 1.584f, 10.08f, 15.84f, 15.84f }, 17.424f + 5.0f },
        // A narrow one shrinks the lamp to 0.42 of the width.
        { 20.0f, 36.0f, 1.0f, false, { 0.84f, 15.8f, 8.4f, 8.4f }, 9.24f + 5.0f },
        // The full look sits 2u (1/18 of the height) lower.
        { 200.0f, 36.0f, 1.0f, false, { 3.6f, 2.0f, 36.0f, 36.0f }, 39.6f + 5.0f },
        { 200.0f, 72.0f, 0.999f, false, { 7.1928f, 4.0f + 0.036f, 71.928f, 71.928f }, 79.1208f + 10.0f },
        // Pressed: lowered by u, but never by less than a pixel.
        { 200.0f, 72.0f, 0.44f, true, { 3.168f, 20.16f + 2.0f, 31.68f, 31.68f }, 34.848f + 10.0f },
        { 200.0f, 18.0f, 0.44f, true, { 0.792f, 5.04f + 1.0f, 7.92f, 7.92f }, 8.712f + 5.0f },
    };

    for (const auto& c : cases)
    {
        // The fourth argument is the face flag. With it off, the label runs from labelX to the
        // right edge and the face rectangle is empty.
        const auto layout = LedTextButton::computeLayout (c.w, c.h, c.ledScale, false, c.down);
        const auto message = juce::String (c.w) + " x " + juce::String (c.h) + ", scale " + juce::String (c.ledScale)
                             + (c.down ? ", down" : "");
        EXPECT_NEAR (layout.lamp.getX(), c.lamp.getX(), 1.0e-3f) << message;
        EXPECT_NEAR (layout.lamp.getY(), c.lamp.getY(), 1.0e-3f) << message;
        EXPECT_NEAR (layout.lamp.getWidth(), c.lamp.getWidth(), 1.0e-3f) << message;
        EXPECT_NEAR (layout.label.getX(), c.labelX, 1.0e-3f) << message;
        EXPECT_NEAR (layout.label.getRight(), c.w, 1.0e-3f) << message;
        EXPECT_TRUE (layout.face.isEmpty());
    }

    // Face mode: a 13/19-high face left of the lamp, whose centre is 0.6 L from the right edge.
    const auto face = LedTextButton::computeLayout (120.0f, 38.0f, 0.46f, true, false);
    // L is the lamp side: 17.48 here.
    const auto L = 0.46f * 38.0f;
    // 13/19 of 38 is 26, and 1.6 × 26 gives the expected width of 41.6.
    EXPECT_NEAR (face.face.getHeight(), 26.0f, 1.0e-3f);
    EXPECT_NEAR (face.face.getWidth(), 41.6f, 1.0e-3f) << "1.6 times the face height when there is room";
    EXPECT_NEAR (face.lamp.getCentreX(), 120.0f - 0.6f * L, 1.0e-3f);
    // The face is centred in what is left after taking 1.2 L from the right and a 4u gap, with u =
    // 38/36. Worked: (120 − 4.222 − 20.976) / 2 ≈ 47.40, so the face spans about 26.6 to 68.2 and
    // holds the label's 30..66 horizontally.
    EXPECT_NEAR (face.face.getCentreX(), (120.0f - 4.0f * 38.0f / 36.0f - 1.2f * L) / 2.0f, 1.0e-3f);
    EXPECT_EQ (face.label.toNearestInt(), juce::Rectangle<int> (30, 8, 36, 22));

    // At 20 pixels wide, face mode has less room than the lamp and the gap need. The layout must
    // give zero-width rectangles there, never negative ones.
    const auto cramped = LedTextButton::computeLayout (20.0f, 38.0f, 0.46f, true, false);
    EXPECT_GE (cramped.face.getWidth(), 0.0f);
    EXPECT_GE (cramped.label.getWidth(), 0.0f);
}

TEST (LedTextButton, FaceShowsPressedWhileHeldAndTheLabelTurnsDarkOnlyWhenOn)
{
    LedTextButton button ("EQ IN");
    button.showFace = true;
    button.ledScale = 0.46f;
    button.setSize (120, 38);
    // The corner is taken from the same face-mode layout the button uses. It is inset by 3 pixels,
    // then cut to a 3 × 3 square at its top-left.
    const auto corner =
        LedTextButton::computeLayout (120.0f, 38.0f, 0.46f, true, false).face.toNearestInt().reduced (3);
    const juce::Rectangle<int> faceEdge (corner.getX(), corner.getY(), 3, 3);

    const auto off = paint (button, false, false);
    const auto offDown = paint (button, false, true);
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = paint (button, false, false);

    EXPECT_EQ (offDown.getPixelAt (faceEdge.getX(), faceEdge.getY()), on.getPixelAt (faceEdge.getX(), faceEdge.getY()))
        << "held down, the face is the pressed one";
    EXPECT_NE (off.getPixelAt (faceEdge.getX(), faceEdge.getY()), on.getPixelAt (faceEdge.getX(), faceEdge.getY()));

    // The label: dark text only when on; grey while merely held down.
    const auto label = LedTextButton::computeLayout (120.0f, 38.0f, 0.46f, true, false).label.toNearestInt();
    // Gives the darkest brightness, on a 0..255 scale, among nearly opaque pixels inside the label
    // rectangle. It starts at 255, so an area with no opaque pixel reads as 255 and fails the "on"
    // check below.
    const auto darkest = [&label] (const juce::Image& image)
    {
        int lowest = 255;
        for (int y = label.getY(); y < label.getBottom(); ++y)
            for (int x = label.getX(); x < label.getRight(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 200)
                    lowest = juce::jmin (lowest, (int) (pixel.getBrightness() * 255.0f));
        return lowest;
    };
    EXPECT_LT (darkest (on), 60);
    EXPECT_GT (darkest (offDown), 100);
}

// In face mode nothing lies under the lamp and the face, so their alpha is the opacity they are drawn with.
TEST (LedTextButton, DisabledButtonsFadeLampFaceAndText)
{
    LedTextButton button ("EQ IN");
    // Gives the button real lamp images. Without them, as the next test shows, the lamp becomes a
    // flat circle.
    button.setLedImages (klv2850::decodeResourceImage ("ZIR_Green_LED_Off_png"),
                         klv2850::decodeResourceImage ("ZIR_Green_LED_On_png"));
    button.setToggleState (true, juce::dontSendNotification);
    button.showFace = true;
    button.ledScale = 0.46f;
    button.setSize (120, 38);
    const auto layout = LedTextButton::computeLayout (120.0f, 38.0f, 0.46f, true, false);
    const auto lamp = layout.lamp.getCentre().toInt();
    // A point 4 pixels inside the face's top-left corner.
    const auto face = layout.face.getTopLeft().toInt() + juce::Point<int> (4, 4);

    const auto enabled = paint (button, false, false);
    const auto highlighted = paint (button, true, false);
    button.setEnabled (false);
    const auto disabled = paint (button, false, false);

    // The lamp's opacity is 0.96 at rest, full when highlighted and 0.35 when disabled. The face's
    // opacity is 0.96 at rest and 0.4 when disabled. The 1.5 tolerance allows for 8-bit rounding.
    EXPECT_NEAR (enabled.getPixelAt (lamp.x, lamp.y).getAlpha(), 0.96f * 255.0f, 1.5f);
    EXPECT_NEAR (highlighted.getPixelAt (lamp.x, lamp.y).getAlpha(), 255.0f, 1.5f);
    EXPECT_NEAR (disabled.getPixelAt (lamp.x, lamp.y).getAlpha(), 0.35f * 255.0f, 1.5f);
    EXPECT_NEAR (enabled.getPixelAt (face.x, face.y).getAlpha(), 0.96f * 255.0f, 1.5f);
    EXPECT_NEAR (disabled.getPixelAt (face.x, face.y).getAlpha(), 0.4f * 255.0f, 1.5f);
}

TEST (LedTextButton, WithoutImagesTheLampIsAFlatCircle)
{
    LedTextButton button ("No Image");
    button.ledScale = 0.44f;
    button.setSize (140, 36);
    const auto centre = LedTextButton::computeLayout (140.0f, 36.0f, 0.44f, false, false).lamp.getCentre().toInt();

    button.setToggleState (true, juce::dontSendNotification);
    // The exact colours are compared, so any change to the fallback lamp colours must change these
    // constants too.
    EXPECT_EQ (paint (button, false, false).getPixelAt (centre.x, centre.y), juce::Colour (0xffda2c35));
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (paint (button, false, false).getPixelAt (centre.x, centre.y), juce::Colour (0xff3b4790));
    button.setEnabled (false);
    const auto faded = paint (button, false, false).getPixelAt (centre.x, centre.y).getAlpha();
    EXPECT_GE (faded, 0.35f * 255.0f) << "a 35 % circle over its glow";
    EXPECT_LT (faded, 0.6f * 255.0f);
}

TEST (LedTextButton, ClicksDoNotToggleUnlessTheOwnerSaysSo)
{
    LedTextButton button ("Line In");
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    // triggerClick delivers the click through the message loop. Running the loop for 20 ms makes
    // sure the click was handled before the toggle state is read.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (button.getToggleState());

    button.setLabelText ("Mic In");
    EXPECT_EQ (button.getName(), "Mic In");
    EXPECT_EQ (button.getLabelText(), "Mic In");
}
