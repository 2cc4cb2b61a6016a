#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace klv2850
{
class VantrelProcessor;

/** The response-curve and spectrum view under the equaliser panel: curves of the edited channel, draggable
    band nodes and the analyser. Message thread. */
class EQFreqView : public juce::Component, public juce::AsyncUpdater
{
public:
    explicit EQFreqView (VantrelProcessor& processor);
    ~EQFreqView() override;

    /** Set by the editor: a secondary press toggled a node's mute switch. */
    std::function<void()> onMuteToggled;

    /** Shows the curves of a channel (clamped to 0..1) with the given link state. */
    void setEditChannel (int channel, bool linked);
    /** The stereo context, given by the editor timer every tick. */
    void setChannelContext (bool mono, bool msMode, bool linked, int editChannel);
    /** dB per grid division (3, 6, 12 or 18). */
    void setDbScale (int dbPerDivision);
    /** Switches the analyser on or off. */
    void setAnalyserEnabled (bool on);
    /** FFT order, clamped to 11..13. */
    void setFftOrder (int order);
    /** Spectrum tilt in dB per octave (0, 3 or 4.5). */
    void setOctaveCorrection (float dbPerOctave);
    /** Moves new analyser samples into the spectra; the editor timer calls it while the view is shown. */
    void updateAnalyser();
    /** Recomputes the curves from the equaliser. */
    void recomputeCurves();

    int editChannel = 0;
    bool linked = true;
    int dbScale = 12;
    bool analyserOn = true;
    int fftOrder = 12;
    float octaveCorrection = 3.0f;

    /** The asynchronous curve update (triggerAsyncUpdate): recomputes the curves. */
    void handleAsyncUpdate() override { recomputeCurves(); }

private:
    VantrelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQFreqView)
};
} // namespace klv2850
