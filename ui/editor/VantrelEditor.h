#pragma once

#include "ui/curve/EQFreqView.h"
#include "ui/desktop/AlertBoxes.h"
#include "ui/editor/HostSizeRequests.h"
#include "ui/editor/ProportionalMinHeightConstrainer.h"
#include "ui/help/HelpOverlay.h"
#include "ui/help/HelpTexts.h"
#include "ui/look/CustomLookAndFeel.h"
#include "ui/look/EditorLayout.h"
#include "ui/look/LayoutWidth.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/panels/BottomBar.h"
#include "ui/panels/EQPanel.h"
#include "ui/panels/MicLinePanel.h"
#include "ui/panels/TopBar.h"
#include "ui/panels/TrimMeterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace klv2850
{
class VantrelProcessor;

/** The plug-in's editor window: owns the six panels, the two fold buttons, the menus and the shared look and
    feel, wires the panels to each other and to the processor, lays them out for three fold modes at a base
    width of 1100 pixels, keeps the window within its size rules, draws the panel background and the racking
    strips, and polls the processor 30 times a second. Message thread. */
class VantrelEditor : public juce::AudioProcessorEditor, public LayoutWidthProvider, private juce::Timer
{
public:
    explicit VantrelEditor (VantrelProcessor& processor);
    ~VantrelEditor() override;

    using PanelLayout = EditorLayout::PanelLayout;

    /** The layout table for a fold mode, in base pixels. */
    static PanelLayout getPanelLayout (bool curveShown, bool knobsShown)
    {
        return EditorLayout::getPanelLayout (curveShown, knobsShown);
    }

    /** Sets the size rules for the current fold mode and installs them. */
    void updateSizeLimits();
    /** Shows or hides the response-curve view (hiding it also shows the EQ knobs) and resizes the window. */
    void toggleEqCurve();
    /** Shows or hides the EQ knob panel (while the curve is shown) and resizes the window. */
    void toggleEqKnobs();
    /** The Window Size choice of the settings menu, in percent of the base size (clamped to 75..200). */
    void setUiScalePercent (int percent);
    /** Applies the stored display settings to the panels when one of them changed. */
    void syncDisplaySettings();
    /** Switches help mode (the help button's toggle state). */
    void setHelpEnabled (bool on);
    /** Fills the settings menu and shows it under the gear. */
    void buildSettingsMenu();
    /** Fills the preset menu and shows it under the preset box, the current preset ticked. */
    void showPresetMenu();
    /** Opens the About box; it closes with the editor. */
    void showAboutBox();
    /** The About box's message: version and build, the description, the independence line and the maker. */
    static juce::String getAboutText();
    /** The settings menu's language choice: switches the help texts, stores and publishes the choice. */
    void setLanguage (bool japanese);

    /** The 30 Hz tick: follows what a host restore or a preset changed behind the editor's back, feeds the meters,
        readouts, analyser and gain-reduction display, and fades the help overlay. Message thread. */
    void timerCallback() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The width the panels are laid out at: the window's, or a narrower column in a window kept too low. */
    int getLayoutWidth() const override { return contentColumn.width > 0 ? contentColumn.width : getWidth(); }

    //==============================================================================
    /** The display settings last applied to the panels; the -1 entries make the first comparison fail. */
    struct DisplaySettings
    {
        bool helpMode = false, peakMode = false, fftEnabled = true;
        int fftSize = -1, octaveCorrection = -1, dbScale = -1;

        bool operator== (const DisplaySettings& other) const
        {
            return helpMode == other.helpMode && peakMode == other.peakMode && fftEnabled == other.fftEnabled
                   && fftSize == other.fftSize && octaveCorrection == other.octaveCorrection
                   && dbScale == other.dbScale;
        }
    };

    /** Ticks of the help fade's wait before the overlay appears (0.5 s), and its opacity step per tick. */
    static constexpr int helpHoverTicks = 15;
    static constexpr float helpFadeStep = 0.15f;

    bool rendererChosen = false;
    VantrelProcessor& processor;
    juce::Image backgroundCache;
    juce::String backgroundCacheKey;
    std::shared_ptr<CustomLookAndFeel> sharedLookAndFeel;
    /** The About box and the preset save dialog's alerts; all close with the editor. */
    std::shared_ptr<AlertBoxes> alertBoxes;

    std::unique_ptr<TopBar> topBar;
    std::unique_ptr<TrimMeterRow> trimMeterRow;
    std::unique_ptr<EQPanel> eqPanel;
    std::unique_ptr<EQFreqView> eqFreqView;
    std::unique_ptr<MicLinePanel> micLinePanel;
    std::unique_ptr<BottomBar> bottomBar;

    juce::TextButton eqCurveButton;
    bool eqCurveShown = false;
    juce::TextButton eqKnobButton;
    bool eqKnobsShown = true;

    /** The settings (gear) menu and the preset menu: hidden children, filled each time they open. */
    OptionsMenu settingsMenu, presetMenu;

    float cpuPercent = 0.0f;
    int cpuTickCounter = 0, undoTickCounter = 0, readoutTickCounter = 0;
    float heldGainReductionDb = 0.0f;
    int gainReductionHoldTicks = 0;
    bool monoInput = false;

    ProportionalMinHeightConstrainer sizeConstrainer;
    /** (width, height) of the last posted aspect repair with the curve hidden. */
    std::pair<int, int> lastAspectRepairSize { 0, 0 };
    /** The sizes asked of the host and what it made of them. */
    HostSizeRequests hostSizeRequests;
    /** Timer ticks for which the host window has kept another size than the editor's. */
    int hostSizeMismatchTicks = 0;
    /** The column the panels fill at the current size, and the scale (percent) they are drawn at. */
    EditorLayout::ContentColumn contentColumn;
    int shownScalePercent = 0;
    /** Timer ticks during which a resize shows the settings menu again (after a Window Size choice). */
    int settingsMenuFollowsResizeTicks = 0;
    bool settingsMenuReopenPending = false;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    bool helpEnabled = false;
    DisplaySettings displaySettingsCache;
    bool editorLanguageJa = false;
    float overlayAlpha = 0.0f;
    int hoverTicks = 0;
    /** The control whose help text the overlay shows (or waits to show); none when the pointer is elsewhere. */
    juce::Component::SafePointer<juce::Component> hoveredControl;
    HelpTextMap helpTextMap;
    /** The overlay's text, fonts, layout and strip for the hovered control, language and editor size. */
    HelpOverlayCache overlayCache;

    /** The open About box, if any. */
    juce::Component::SafePointer<juce::AlertWindow> aboutBox;

private:
    // The timer's steps, in the order it takes them.
    void followPresetList();
    void followLanguage();
    void followFolding();
    void followImpedanceControl();
    void followWindowScale (int storedPercent);
    void followHostWindowSize();
    void groupUndoSteps();
    void feedCpuLoad();
    void feedMeters();
    void followMonoInput();
    void followChannelContext();
    void feedAnalyser();
    void feedGainReduction();
    void stepHelpFade();

    /** The nearest component at or above c (below the editor) that has a help text. */
    juce::Component* findHelpControl (juce::Component* c) const;
    /** Builds the overlay cache for a control unless it holds it already; false when the control has no text. */
    bool updateOverlayCache (juce::Component& control);
    /** Repaints where the overlay strip may lie: both edges, and the cached strip. */
    void repaintHelpStrips();

    /** Clears a menu and sets its scale and typeface for the editor's current size. */
    void prepareMenu (OptionsMenu& menu);
    std::vector<MenuItem> makeSettingsMenuItems();
    void toggleEditWhileBypassed();
    void toggleImpedanceMorph();

    void createPanels();
    void wirePanels();
    void setUpFoldButtons();
    /** Asks for the current fold mode's height at this width. */
    void setSizeForWidth (int width);
    /** Asks for a scale in percent of the base size, clamped to 75..200. */
    void setSizeForScalePercent (int percent);
    /** Asks the host for a size because something changed (fold mode, size choice, restored setting). */
    void askHostForSize (int width, int height);
    /** Resizes the editor, which asks its host, and takes the host's answer when it comes at once. */
    void resizeThroughHost (int width, int height);
    /** After a fold change: new size rules and size, and the layout even when the size stays. */
    void applyFoldMode();
    /** The size the host window gives the editor (its parent's area), or the editor's own when it has none. */
    juce::Point<int> getHostWindowSize() const;
    void publishSettings();
    void repairSize (int width, int height);
    /** Posts a repair to `target` that runs only if the editor is still `width` wide, in the same fold mode, off
        the size rules, and the host has not taken that size away meanwhile. */
    void postSizeRepair (int width, juce::Point<int> target);
    void dismissMenus();
    /** Shows the settings menu again after the size it was used to choose took effect. */
    void reopenSettingsMenuSoon();

    juce::String makeBackgroundKey() const;
    void paintBackground (juce::Graphics&);
    /** Draws the cached background where the graphics' clip allows. */
    void drawBackgroundCache (juce::Graphics&);
    /** Fills the part of band inside area with the darkened panel texture. */
    void fillTexturedBand (juce::Graphics&, juce::Rectangle<int> band, juce::Rectangle<int> area);
    void paintRackingStrips (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelEditor)
};
} // namespace klv2850
