/*
 * Tests the editor's help overlay, the strip of help text that fades in once the pointer rests on
 * a control. Each test opens an editor, gives a panel probe controls with help ids through
 * HelpProbes, and hovers them with mouseMove or the real pointer. It advances the editor's timer
 * with tick, then checks the overlay cache (strip bounds, text segments, line layout) and pixel
 * counts in snapshots. showHelpFor skips the wait by setting the hover counter and the opacity
 * directly. Several tests take a snapshot before reading the cache so that a paint has laid it
 * out.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "ui/help/HelpTextLayout.h"

#include <gtest/gtest.h>

using editortest::Fold;
using editortest::HelpProbes;
using editortest::moveOver;
using editortest::OpenEditor;
using editortest::PointerControl;
using editortest::tick;

namespace
{
// The colour the strip's warning text is matched against in pictures, with countNear's tolerance.
const juce::Colour warningColour { 0xffff4500 };

/** Pixels close to a colour inside an area of an editor picture. */
int countNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 60)
{
    int count = 0;
    // Clipping first keeps the loops inside the picture when a caller passes an area that reaches
    // past its edge.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            // Each channel is checked on its own, so with the default tolerance of 60 a channel of
            // 100 matches anything from 40 to 160.
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance
                && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }

    return count;
}

juce::Image snapshot (klv2850::VantrelEditor& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds());
}

/** Pixels that differ between two pictures of the editor inside an area. */
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    // Both pictures clip the area, so pictures of different sizes are compared only where they
    // overlap.
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}

/** Hovers a control and shows its strip at full opacity, as 22 ticks of resting there would. */
void showHelpFor (klv2850::VantrelEditor& editor, juce::Component& control)
{
    // Help must be on before the move, or the hover does not pick up the control.
    editor.setHelpEnabled (true);
    editor.mouseMove (moveOver (control));
    // The strip waits 15 ticks and then rises by 0.15 a tick, reaching 1.0 at the seventh step
    // (1.05 capped), which makes the 22 ticks this skips.
    editor.hoverTicks = klv2850::VantrelEditor::helpHoverTicks;
    editor.overlayAlpha = 1.0f;
}

/** The language's part of a help text with the warning markers removed: what the overlay must show. */
juce::String shownText (const juce::String& helpText, bool japanese)
{
    // The language is chosen first and the markers are stripped afterwards, so warning text stays
    // in place without its braces.
    return klv2850::selectHelpLanguage (helpText, japanese).replace ("{warn}", "").replace ("{/warn}", "");
}
} // namespace

TEST (EditorHelpOverlay, RestingOnAControlFadesTheStripInAndLeavingTheWindowFadesItOut)
{
    OpenEditor editor (Fold::curveHidden);
    HelpProbes probes;
    auto& knob = probes.add (*editor, *editor->micLinePanel, "drive", { 300, 20, 60, 60 });

    PointerControl pointer;
    // Leaving the window is noticed from the real pointer position on a tick, not from a mouse
    // event, so the pointer must really rest inside the editor.
    editor->setTopLeftPosition (100, 100);
    ASSERT_TRUE (pointer.moveTo ({ 150, 150 })) << "the pointer rests inside the editor";

    editor->setHelpEnabled (true);
    EXPECT_TRUE (editor.processor.uiSettings.uiHelpMode.load());
    editor->mouseMove (moveOver (knob));
    EXPECT_EQ (editor->hoveredControl.getComponent(), &knob);

    tick (*editor, 15);
    // The hover counter runs while the opacity stays at zero until the wait is over.
    EXPECT_EQ (editor->overlayAlpha, 0.0f) << "half a second of waiting first";
    EXPECT_EQ (editor->hoverTicks, 15);
    const auto withoutStrip = snapshot (*editor);

    // The seventh step is capped at 1.0 instead of reaching 1.05.
    const float fadeIn[] = { 0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f, 1.0f };
    for (const auto alpha : fadeIn)
    {
        tick (*editor);
        EXPECT_NEAR (editor->overlayAlpha, alpha, 1.0e-5f);
    }

    const auto shown = snapshot (*editor);
    const auto strip = editor->overlayCache.strip.bounds;
    // The strip spans the full width along the bottom edge of the editor.
    EXPECT_EQ (strip, juce::Rectangle<int> (0, editor->getHeight() - 90, editor->getWidth(), 90)) << "drive warns";
    EXPECT_GT (countNear (shown, warningColour, strip), 200);

    // The pointer leaves the window: the strip fades by 0.15 a tick, still drawn while it fades.
    ASSERT_TRUE (pointer.moveTo ({ 10, 10 }));
    tick (*editor);
    EXPECT_EQ (editor->hoveredControl.getComponent(), nullptr);
    // From 1.0 the fade drops 0.15 a tick, giving 0.85 and then 0.7. Five more ticks would reach
    // -0.05, which is held at zero.
    EXPECT_NEAR (editor->overlayAlpha, 0.85f, 1.0e-5f);
    tick (*editor);
    EXPECT_NEAR (editor->overlayAlpha, 0.7f, 1.0e-5f);
    const auto fading = snapshot (*editor);
    EXPECT_GT (countNear (fading, warningColour.withMultipliedBrightness (0.7f), strip, 40), 100)
        << "the last strip fades out where it was";

    tick (*editor, 5);
    EXPECT_EQ (editor->overlayAlpha, 0.0f);
    // The area grows by one row above and below so that edge pixels left by the strip also count.
    EXPECT_EQ (countDifferences (snapshot (*editor), withoutStrip, strip.expanded (0, 1)), 0) << "gone";
}

TEST (EditorHelpOverlay, StripKeepsClearOfTheControlAndFollowsAFold)
{
    OpenEditor editor (Fold::curveAndKnobs);
    HelpProbes probes;
    auto& topControl = probes.add (*editor, *editor->topBar, "bypass", { 10, 6, 26, 28 });
    auto& bottomControl = probes.add (*editor, *editor->bottomBar, "home", { 10, 6, 26, 28 });
    auto& preampControl = probes.add (*editor, *editor->micLinePanel, "clipper", { 500, 20, 60, 40 });

    showHelpFor (*editor, bottomControl);
    snapshot (*editor);
    // A control in the bottom bar puts the strip at the top, 60 pixels high.
    EXPECT_EQ (editor->overlayCache.strip.bounds, juce::Rectangle<int> (0, 0, 1100, 60)) << "over the top bar";

    showHelpFor (*editor, topControl);
    snapshot (*editor);
    // A control in the top bar puts it at the bottom: 1152 - 60 = 1092.
    EXPECT_EQ (editor->overlayCache.strip.bounds, juce::Rectangle<int> (0, 1092, 1100, 60));

    // Folding the curve away keeps the width and changes the height: the strip goes to the new bottom edge.
    showHelpFor (*editor, preampControl);
    snapshot (*editor);
    EXPECT_EQ (editor->overlayCache.strip.bounds.getBottom(), 1152);
    editor->eqCurveButton.onClick();
    // Folding the curve leaves the width at 1100 and brings the height down to 794.
    ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1100, 794));

    const auto folded = snapshot (*editor);
    // The strip moves to the new bottom edge: 794 - 60 = 734.
    EXPECT_EQ (editor->overlayCache.strip.bounds, juce::Rectangle<int> (0, 734, 1100, 60));
    // This pixel lies inside the strip near its right end, where no text is expected, so it shows
    // the strip's dark shade.
    const auto stripShade = folded.getPixelAt (1090, 740);
    EXPECT_LT (stripShade.getPerceivedBrightness(), 0.2f) << "the strip is drawn at the new bottom";
}

TEST (EditorHelpOverlay, ValueBoxesAndLabelsInsideAControlShowTheControlsText)
{
    OpenEditor editor;
    HelpProbes probes;
    auto& knob = probes.add (*editor, *editor->trimMeterRow, "inputTrim", { 100, 10, 60, 60 });
    juce::Label valueBox;
    knob.addAndMakeVisible (valueBox);
    // A child of the knob, standing in for its value box; hovering it must resolve to the knob
    // that owns the help text.
    valueBox.setBounds (0, 40, 60, 20);

    editor->setHelpEnabled (true);
    editor->mouseMove (moveOver (valueBox));
    EXPECT_EQ (editor->hoveredControl.getComponent(), &knob);

    // Empty panel area explains nothing.
    editor->mouseMove (moveOver (*editor->trimMeterRow));
    EXPECT_EQ (editor->hoveredControl.getComponent(), nullptr);

    // Turning help off hides everything at once; a stored help mode of off does so from outside.
    showHelpFor (*editor, knob);
    // Turning help off clears the opacity and the hovered control at once, with no fade.
    editor->setHelpEnabled (false);
    EXPECT_EQ (editor->overlayAlpha, 0.0f);
    EXPECT_EQ (editor->hoveredControl.getComponent(), nullptr);
    EXPECT_FALSE (editor.processor.uiSettings.uiHelpMode.load());

    // After these ticks the two snapshots differ only where the strip is drawn.
    tick (*editor, 12); // every display has shown its first figures
    const auto withoutStrip = snapshot (*editor);
    showHelpFor (*editor, knob);
    tick (*editor);
    EXPECT_GT (countDifferences (snapshot (*editor), withoutStrip, { 0, 1092, 1100, 60 }), 1000);
    // Writing the stored setting directly stands in for a change made outside the editor, which
    // the next tick reads back.
    editor.processor.uiSettings.uiHelpMode = false;
    tick (*editor);
    EXPECT_FALSE (editor->helpEnabled);
    // The help button's toggle follows the stored setting as well.
    EXPECT_FALSE (editor->topBar->helpButton.getToggleState());
    EXPECT_EQ (countDifferences (snapshot (*editor), withoutStrip, { 0, 1092, 1100, 60 }), 0);
}

TEST (EditorHelpOverlay, MovingStraightToAnotherControlShowsItsTextAtOnce)
{
    OpenEditor editor;
    HelpProbes probes;
    auto& first = probes.add (*editor, *editor->micLinePanel, "drive", { 300, 20, 60, 60 });
    auto& second = probes.add (*editor, *editor->micLinePanel, "clipper", { 400, 20, 60, 60 });

    showHelpFor (*editor, first);
    snapshot (*editor);
    EXPECT_EQ (editor->overlayCache.key->control, &first);

    editor->mouseMove (moveOver (second));
    // Moving to another control restarts the hover counter but keeps the strip fully shown.
    EXPECT_EQ (editor->hoverTicks, 0);
    EXPECT_EQ (editor->overlayAlpha, 1.0f) << "the strip stays up";
    EXPECT_EQ (editor->overlayCache.key->control, &second) << "and shows the new text without waiting for a paint";
    EXPECT_EQ (editor->overlayCache.strip.bounds.getHeight(), 60);
}

// The lecf text: one plain sentence, then three sentences drawn as a warning without their markers, in both
// languages, its lines inside the strip at the smallest and the largest window.
TEST (EditorHelpOverlay, LecfOverlayInBothLanguagesAtTheSmallestAndLargestWindow)
{
    for (const int scale : { 75, 200 })
    {
        for (const bool japanese : { false, true })
        {
            SCOPED_TRACE (juce::String (scale) + (japanese ? " % ja" : " % en"));
            OpenEditor editor (Fold::curveHidden, scale);
            HelpProbes probes;
            auto& lecf = probes.add (*editor, *editor->bottomBar, "lecf", { 684, 6, 84, 28 });
            editor->setLanguage (japanese);
            showHelpFor (*editor, lecf);

            const auto image = snapshot (*editor);
            // A picture at zero opacity gives the baseline for checking that nothing is drawn
            // outside the strip, and the opacity is restored right after.
            editor->overlayAlpha = 0.0f;
            const auto withoutStrip = snapshot (*editor);
            editor->overlayAlpha = 1.0f;
            const auto& cache = editor->overlayCache;
            const auto strip = cache.strip.bounds;
            const auto text = *klv2850::findHelpText (editor->helpTextMap, &lecf);
            const auto shown = klv2850::selectHelpLanguage (text, japanese);

            // One plain segment followed by one warning segment; the warning segment's text is
            // what lies between the markers.
            ASSERT_EQ (cache.segments.size(), 2u);
            EXPECT_FALSE (cache.segments[0].warning);
            EXPECT_TRUE (cache.segments[1].warning);
            EXPECT_EQ (
                cache.segments[1].text,
                shown.fromFirstOccurrenceOf ("{warn}", false, false).upToFirstOccurrenceOf ("{/warn}", false, false));
            EXPECT_EQ (cache.layout.text, shownText (text, japanese));
            EXPECT_FALSE (cache.layout.text.containsChar ('{'));

            if (! japanese)
            {
                EXPECT_EQ (cache.segments[1].text.upToFirstOccurrenceOf (".", false, false),
                           "Especially at high Drive settings, the analog modeling produces strong low-frequency "
                           "distortion just like the real hardware");
            }

            // Lines wrap inside the strip, the Japanese ones between characters.
            EXPECT_TRUE (cache.strip.atTop);
            EXPECT_GE (cache.layout.lines.size(), 2u);
            // The lines must leave 16 pixels on each side within the editor's width; the 0.01
            // allows for float rounding.
            EXPECT_LE (cache.layout.getMaxLineWidth(), (float) (editor->getWidth() - 32) + 0.01f);
            // The text block must leave 16 pixels of vertical padding inside the strip.
            EXPECT_LE (cache.textHeight, (float) strip.getHeight() - 16.0f);

            const auto warningInk = countNear (image, warningColour, strip);
            // Warning ink outweighs white ink more than three to one, since three of the four
            // sentences are warning text.
            EXPECT_GT (warningInk, 3 * countNear (image, juce::Colours::white, strip, 40));
            // Everything below the strip's bottom edge plus one row must match the baseline
            // exactly.
            EXPECT_EQ (countDifferences (image, withoutStrip, image.getBounds().withTrimmedTop (strip.getBottom() + 1)),
                       0)
                << "nothing drawn outside the strip";
        }
    }
}

TEST (EditorHelpOverlay, LanguageSwitchChangesEveryHelpText)
{
    OpenEditor editor;
    HelpProbes probes;

    // One control for each of the table's texts, besides whatever the panels registered themselves.
    int x = 0;
    // Probe controls are set 20 pixels apart in slots of 50, one for each id in the help table.
    for (const auto& id : klv2850::getHelpTexts().getIds())
        probes.add (*editor, *editor->micLinePanel, id.toRawUTF8(), { (x++ % 50) * 20, 10, 18, 18 });

    // The map also holds the panels' own controls, so it has at least as many entries as the
    // table.
    ASSERT_GE (editor->helpTextMap.size(), (size_t) klv2850::kNumHelpTexts);
    // A 1 by 1 image is enough: painting the overlay into it lays out the cache without taking a
    // full snapshot.
    juce::Image scratch (juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());

    const auto shownFor = [&] (const juce::Component* control)
    {
        // The map's keys are const pointers, but showHelpFor takes a mutable control.
        showHelpFor (*editor, *const_cast<juce::Component*> (control));
        juce::Graphics g (scratch);
        editor->paintOverChildren (g);
        return editor->overlayCache.layout.text;
    };

    for (const bool japanese : { false, true })
    {
        editor->setLanguage (japanese);
        EXPECT_EQ (editor.processor.uiSettings.uiLanguageJa.load(), japanese);

        for (const auto& [control, text] : editor->helpTextMap)
        {
            EXPECT_EQ (shownFor (control), shownText (text, japanese)) << control->getName();
            // Every help text must really differ between its two languages, or the switch would go
            // unseen.
            EXPECT_NE (shownText (text, true), shownText (text, false)) << control->getName();
        }
    }

    // A language chosen while a strip is shown redraws it in the new language.
    showHelpFor (*editor, *probes.controls.front());
    editor->setLanguage (false);
    snapshot (*editor);
    // The cache key records the language, so a switch while the strip is shown causes a fresh
    // layout.
    EXPECT_FALSE (editor->overlayCache.key->japanese);
}

TEST (EditorHelpOverlay, TheHelpButtonSwitchesHelpModeAndStoresIt)
{
    OpenEditor editor;
    // Marking the published settings invalid first means the check below can only pass if the
    // click published them again.
    klv2850::getLastUiSettings().valid = false;
    auto& button = editor->topBar->helpButton;

    button.triggerClick();
    // The click is handled through the message loop, so the test runs messages until help mode
    // changes.
    ASSERT_TRUE (editortest::runMessagesUntil ([&] { return editor->helpEnabled; }));
    EXPECT_TRUE (editor.processor.uiSettings.uiHelpMode.load());
    EXPECT_TRUE (klv2850::getLastUiSettings().uiHelpMode.load()) << "published";

    button.triggerClick();
    ASSERT_TRUE (editortest::runMessagesUntil ([&] { return ! editor->helpEnabled; }));
    EXPECT_FALSE (editor.processor.uiSettings.uiHelpMode.load());
    EXPECT_FALSE (button.getToggleState());
}
