#pragma once

#include "ui/controls/ValueEditorDismisser.h"
#include "ui/curve/CurveViewFrame.h"
#include "ui/curve/EqNodes.h"
#include "ui/curve/EqPlotArea.h"
#include "ui/curve/SpectrumAnalyser.h"
#include "ui/curve/SpectrumTraceShape.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace klv2850
{
class VantrelProcessor;

/** The response-curve view under the equaliser panel: the equaliser's response for the edited channel (and a faint
    curve of the other channel while unlinked), six draggable nodes for the filters and bands with mute presses and
    the wheel for Q, a readout of the node under the pointer with an inline value editor, and the live pre- and
    post-equaliser spectra behind the curves. Its picture is kept between paints (CurveViewFrame): a new spectrum
    redraws only the pixels the traces change, and the still parts are painted again only when what they show
    changes. Message thread, except parameterChanged. */
class EQFreqView : public juce::Component,
                   public juce::AudioProcessorValueTreeState::Listener,
                   public juce::AsyncUpdater,
                   public juce::Timer
{
public:
    explicit EQFreqView (VantrelProcessor& processor);
    ~EQFreqView() override;

    /** Set by the editor: a secondary press toggled a node's mute switch. */
    std::function<void()> onMuteToggled;

    /** Shows the curves of a channel (clamped to 0..1) with the given link state; recomputes them on a change. */
    void setEditChannel (int channel, bool linked);
    /** The stereo context, given by the editor timer every tick: mono input, M/S mode, the equaliser panel's link
        state and edited channel. Sets the edit label and the analyser's source. */
    void setChannelContext (bool mono, bool msMode, bool linked, int editChannel);
    /** dB per grid division (3, 6, 12 or 18). */
    void setDbScale (int dbPerDivision);
    /** Switches the analyser on (spectra kept) or off (spectra cleared). */
    void setAnalyserEnabled (bool on);
    /** FFT order, clamped to 11..13 (2048..8192 points); a change clears the spectra. */
    void setFftOrder (int order);
    /** Spectrum tilt through 1 kHz in dB per octave (0, 3 or 4.5). */
    void setOctaveCorrection (float dbPerOctave);
    /** Moves the newest analyser samples into the spectra and repaints; nothing while the analyser is off. The
        editor timer calls it while the view is shown. */
    void updateAnalyser();
    /** Recomputes the curves from the equaliser's staged coefficients. */
    void recomputeCurves();

    //==============================================================================
    /** The plot inside the view at its current size and dB scale. */
    EqPlotArea getPlotArea() const noexcept;
    /** A node's frequency in Hz: the drag cache while it is dragged, else its parameter; NaN while the high-pass
        filter is off (below 5 Hz) or the low-pass filter is off or out of 3..22 kHz. */
    float getNodeFrequency (EqNodeType node) const;
    /** A node's gain in dB (0 for the filters). */
    float getNodeGain (EqNodeType node) const;
    /** Where a node is drawn and grabbed: its frequency kept inside the plot's width (a high-pass filter below
        20 Hz sits on the left edge, a low-pass filter above 20 kHz on the right one), its gain unclamped; false
        when it has no position. */
    bool getNodeCentre (EqNodeType node, juce::Point<float>& centre) const;
    /** The first node (hpf .. lpf) within 14.4 pixels of a point, or none. */
    EqNodeType hitTestNode (juce::Point<float> point) const;
    /** The ID a node control edits for the view's edited channel and link state. */
    juce::String getEditedParameterId (const juce::String& id) const;
    /** Writes a node's frequency in Hz, limited by the voicing's rules, notifying the host (no gesture). */
    void setNodeFrequency (EqNodeType node, float hz);

    /** Opens the value editor on a readout field (0 frequency, then Q and gain as shown), for that field's
        node and parameter. */
    void openValueEditor (int field);
    /** Closes the value editor; with commit its text goes to the node and parameter it was opened for. */
    void closeValueEditor (bool commit);
    /** The open value editor, or null. */
    juce::TextEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** A listened parameter changed (any thread): the curves follow asynchronously. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** The asynchronous curve update: recomputes the curves and repaints. */
    void handleAsyncUpdate() override;
    /** The readout's fade, at 60 Hz while something fades or is hovered. */
    void timerCallback() override;

    /** Grid points of the curves: 512 frequencies from 20 Hz to 20 kHz, evenly spaced in log frequency. */
    static constexpr int numCurvePoints = 512;

    int editChannel = 0;
    bool linked = true;

    bool digitalFreqOn = false, digitalQOn = false, digitalGainOn = false;

    int fftOrder = 12;
    float octaveCorrection = 3.0f;
    bool analyserOn = true;

    bool monoInput = false, msMode = false, contextLinked = true;
    int contextEditChannel = 0;
    /** Which channel the analyser shows, stepped by presses on its label. */
    int analyserViewCycle = 0;

    /** dB per grid division. */
    int dbScale = 12;

private:
    friend struct EQFreqViewTestAccess;

    juce::RangedAudioParameter* getParameter (const juce::String& id) const;
    juce::RangedAudioParameter* getNodeParameter (EqNodeType node, const char* EqNodeParameterIds::*which) const;
    std::atomic<bool>* getMuteFlag (EqNodeType node) const;
    /** A parameter's current value in its own units (0 for a missing one). */
    float getRawValue (const juce::String& id) const;
    int getVoicing() const;

    // Mouse handling
    bool handleSourceLabelPress (const juce::MouseEvent&);
    void handleSecondaryPress (juce::Point<float> position);
    void resetNodeToDefaults (EqNodeType node);
    void beginNodeGestures (EqNodeType node, bool begin);
    void startReadoutFadeOut();
    void startFadeTimer();
    void trackPointer (juce::Point<float> position, bool inside);
    void writeNodeFrequency (juce::RangedAudioParameter& parameter, EqNodeType node, float hz);
    void updateSourceLabelHover (juce::Point<float> position);

    // Drawing: the kept picture's layers, and what is drawn over it on every paint
    void paintStillLayer (juce::Graphics&, const EqPlotArea&, float fontHeight);
    void paintGrid (juce::Graphics&, const EqPlotArea&, float fontHeight);
    void paintOverlayLayer (juce::Graphics&, const EqPlotArea&, float fontHeight);
    void paintSourceLabel (juce::Graphics&, const EqPlotArea&, float fontHeight);
    void paintCurves (juce::Graphics&, const EqPlotArea&);
    void buildCurvePath (juce::Path& path, const std::array<float, numCurvePoints>& curve, const EqPlotArea&) const;
    void paintNodes (juce::Graphics&);
    void paintReadout (juce::Graphics&, const EqPlotArea&);
    void paintEditLabel (juce::Graphics&, const EqPlotArea&, float fontHeight);

    // The kept picture (EQFreqViewPicture.cpp)
    /** What the layers of the kept picture were painted for: a difference repaints that layer. */
    struct StillState
    {
        int width = -1, height = -1, dbScale = 0;
        juce::uint32 lookAndFeelVersion = 0;
        bool operator== (const StillState&) const noexcept;
    };

    struct OverlayState
    {
        StillState still;
        bool analyserOn = false, linked = false, labelHovered = false, dragCacheValid = false;
        int editChannel = 0, muteBits = 0;
        EqNodeType hover = EqNodeType::none, dragged = EqNodeType::none;
        float dragFrequency = 0.0f, dragGain = 0.0f;
        juce::String sourceLabel;
        juce::uint32 curveVersion = 0;
        bool operator== (const OverlayState&) const noexcept;
    };

    struct TraceState
    {
        StillState still;
        bool analyserOn = false;
        int fftOrder = 0;
        float binWidth = 0.0f, octaveCorrection = 0.0f, scale = 0.0f;
        juce::uint32 curveVersion = 0;
        bool operator== (const TraceState&) const noexcept;
    };

    StillState getStillState() const noexcept;
    OverlayState getOverlayState() const noexcept;
    TraceState getTraceState (float scale) const noexcept;
    int getMuteBits() const noexcept;

    /** Paints whichever layers are out of date and composes the picture again when any was. */
    void refreshPicture (float scale);
    /** Works out where the bins of both traces land, and their colours. */
    void prepareTraces (const EqPlotArea&);
    /** Builds both traces from the spectra. */
    void buildTraces() noexcept;
    /** Composes the traces' change into the kept picture and repaints the areas it changed, when the picture is
        otherwise up to date; repaints everything otherwise. */
    void showNewSpectra();
    /** Draws the picture where the graphics' clip allows, the areas new spectra changed first. */
    void drawPicture (juce::Graphics&);
    /** Draws the part of the picture under an area (view pixels), where the graphics' clip allows. */
    void drawPictureArea (juce::Graphics&, juce::Rectangle<int> area) const;
    /** Lays out the edit label's box for its text and the view's size. */
    void layOutEditLabel (const EqPlotArea&, float fontHeight);

    void updateAnalyserSource();
    void resetSpectra();

    VantrelProcessor& processor;

    std::array<float, numCurvePoints> frequencyGrid {};
    std::array<float, numCurvePoints> responseCurve {}, otherChannelCurve {}, filterCurve {};

    std::unique_ptr<juce::ParameterAttachment> digitalFreqAttachment, digitalQAttachment, digitalGainAttachment;

    // Drag state
    EqNodeType draggedNode = EqNodeType::none, hoverNode = EqNodeType::none;
    float dragStartFrequency = 0.0f, dragStartGain = 0.0f;
    bool dragCacheValid = false;
    float dragFrequency = 0.0f, dragGain = 0.0f;
    juce::Point<float> mouseDownPosition;
    bool movedThisPress = false, lastPressMoved = false;
    /** The gesture IDs of the drag in progress, taken at its press. */
    juce::String dragFrequencyId, dragGainId;

    // Readout state (times in milliseconds of the high-resolution counter)
    float readoutAlpha = 0.0f, readoutTargetAlpha = 0.0f;
    double hoverStartTime = 0.0, lastFadeTime = 0.0, readoutHoldUntil = 0.0;
    EqNodeType readoutNode = EqNodeType::none;
    juce::Rectangle<float> readoutBounds;
    std::array<juce::Rectangle<float>, 3> readoutFieldBounds;
    std::array<juce::String, 3> readoutFieldIds;
    int readoutFieldCount = 0;
    bool mouseOverReadout = false;
    /** Where the pointer was last seen by this view's own mouse events, and whether it was inside. */
    juce::Point<float> pointerPosition;
    bool pointerInside = false;

    std::unique_ptr<juce::TextEditor> valueEditor;
    std::unique_ptr<ValueEditorDismisser> valueEditorDismisser;
    int editedField = -1;
    /** The node and parameter the open value editor was opened for, and whether it edits the frequency. */
    EqNodeType editedNode = EqNodeType::none;
    juce::String editedParameterId;
    bool editingFrequency = false;

    // Analyser
    std::unique_ptr<SpectrumAnalyser> analyser;
    float binWidth = 11.71875f;
    juce::String sourceLabel { "L+R" };

    juce::String editLabel { "L&R" };

    juce::Rectangle<float> sourceLabelBounds;
    bool sourceLabelHovered = false;

    /** The path the curves are drawn with, reused so drawing grows no buffer once it has its size. */
    juce::Path curvePath;

    // The kept picture
    CurveViewFrame picture;
    bool pictureValid = false;
    StillState stillShown;
    OverlayState overlayShown;
    TraceState tracesShown;
    /** Raised whenever the curves are computed again, and when the look and feel changes. */
    juce::uint32 curveVersion = 0, lookAndFeelVersion = 0;
    SpectrumTracePlan preEqPlan, postEqPlan;
    std::array<SpectrumTraceShape, CurveViewFrame::numTraces> traceShapes;
    std::array<CurveViewFrame::Trace, CurveViewFrame::numTraces> frameTraces;
    float tracePlotBottom = 0.0f;
    /** The areas new spectra changed since the last paint (room reserved with the picture; areas past it are
        painted with the rest). */
    std::vector<juce::Rectangle<int>> unpaintedAreas;
    /** The edit label, laid out when its text or the view's size changes. */
    juce::String editLabelText;
    juce::Font editLabelFont;
    juce::Colour editLabelColour;
    juce::Rectangle<float> editLabelBox;
    bool editLabelLaidOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQFreqView)
};
} // namespace klv2850
