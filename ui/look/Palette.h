#pragma once

#include "dsp/eq/Voicing.h"

#include <juce_core/juce_core.h>

#include <iterator>

/** Every colour the editor draws with, as 32-bit ARGB, named once. A colour with one role is named by it; a
    colour shared by many roles is named by its look, its roles listed beside it. Use as juce::Colour (value). */
namespace klv2850::Palette
{
// Shared colours ---------------------------------------------------------------------------------------------

/** Text, icons and scale marks on dark faces. */
inline constexpr juce::uint32 lightInk = 0xfff0f0f0;
/** Text on lit faces and highlighted menu rows. */
inline constexpr juce::uint32 darkInk = 0xff0f0f0f;
/** The accent: lit buttons, panel titles, the response curve, menu marks, combo arrows. */
inline constexpr juce::uint32 accent = 0xffe85aa0;
/** Button faces and frames, the About box and menu overlays. */
inline constexpr juce::uint32 silver = 0xffc8ccd4;
/** The top and bottom bars, menus, the preset box and dark switches. */
inline constexpr juce::uint32 navy = 0xff161c38;
/** Divider lines and outlines. */
inline constexpr juce::uint32 dividerGrey = 0xff606060;
/** The top bar's bottom line, lit switches, the first segment of choices. */
inline constexpr juce::uint32 cyan = 0xff4fc3f7;
/** Values and pointers: knob and slider highlights, value texts, menu highlights. */
inline constexpr juce::uint32 gold = 0xfff6d516;
/** Lit mode buttons and lamps. */
inline constexpr juce::uint32 signalRed = 0xffda2c35;
/** Value-editor and readout backgrounds, unlit lamps. */
inline constexpr juce::uint32 indigo = 0xff3b4790;
/** The preset box's outline (cyan, faint). */
inline constexpr juce::uint32 presetBoxOutline = 0x664fc3f7;
/** Combo-box background, the first oversampling choice. */
inline constexpr juce::uint32 slateBlue = 0xff5565ce;
inline constexpr juce::uint32 orange = 0xffff9800;
inline constexpr juce::uint32 amber = 0xffff8800;
inline constexpr juce::uint32 yellow = 0xfffdd835;
inline constexpr juce::uint32 crimson = 0xffe53935;
inline constexpr juce::uint32 green = 0xff4caf50;
/** The track of slide switches. */
inline constexpr juce::uint32 switchTrack = 0xff1a1c24;
/** Dark outlines: slide-switch dividers, a drag value that is off. */
inline constexpr juce::uint32 darkOutline = 0xff2a2c36;

// Editor shell -----------------------------------------------------------------------------------------------

/** The editor background's gradient ends and middle; the darker also under the curve view, the middle one on
    the fold buttons. */
inline constexpr juce::uint32 steelDark = 0xff646466;
inline constexpr juce::uint32 steelMid = 0xff8c8c8e;
inline constexpr juce::uint32 steelLight = 0xffa0a0a2;
/** The look and feel's window background and rotary outline. */
inline constexpr juce::uint32 windowBackground = 0xff4e5dbd;
inline constexpr juce::uint32 rotaryOutline = 0xffa8a8a8;
/** The glow around a lit vintage button. */
inline constexpr juce::uint32 vintageGlow = 0xffffe068;
/** Help texts and their warnings. */
inline constexpr juce::uint32 helpText = 0xffffffff;
inline constexpr juce::uint32 helpWarning = 0xffff4500;

// Controls ---------------------------------------------------------------------------------------------------

/** Slide-switch text. */
inline constexpr juce::uint32 switchText = 0xffddddee;
/** A lamp label on a face that is off. */
inline constexpr juce::uint32 unlitLabel = 0xff8a8a8a;
/** The box of a drag value. */
inline constexpr juce::uint32 dragValueBox = 0xff121220;
/** The LED meter's scale texts and its four glow colours, bottom to top. */
inline constexpr juce::uint32 meterScaleText = 0x99ffffff;
inline constexpr juce::uint32 meterGlowTeal = 0xff00bfbf;
inline constexpr juce::uint32 meterGlowGreen = 0xff3fbf3f;
inline constexpr juce::uint32 meterGlowYellow = 0xffe8c420;
inline constexpr juce::uint32 meterGlowRed = 0xffec2424;
/** The bottom bar's meter track and the top of its level gradient. */
inline constexpr juce::uint32 meterTrack = 0x20ffffff;
inline constexpr juce::uint32 meterTop = 0xffff4444;
/** A lit scale mark of a knob. */
inline constexpr juce::uint32 knobScaleLit = 0xfffae062;
/** The knob drawn without its filmstrip: the large knob's gold body, the small knob's grey one, the pointer. */
inline constexpr juce::uint32 knobBodyLight = 0xfff8d92a;
inline constexpr juce::uint32 knobBodyDark = 0xffdbb419;
inline constexpr juce::uint32 smallKnobBody = 0xffc8c8c8;
inline constexpr juce::uint32 smallKnobBodyDark = 0xffa0a0a0;
inline constexpr juce::uint32 knobPointer = 0xff1f1f1f;

// Curve view -------------------------------------------------------------------------------------------------

inline constexpr juce::uint32 gridLine = 0x22ffffff;
inline constexpr juce::uint32 zeroLine = 0x44ffffff;
inline constexpr juce::uint32 dbLabel = 0x66ffffff;
/** Frequency labels and the analyser's source label. */
inline constexpr juce::uint32 plotLabel = 0x88ffffff;
inline constexpr juce::uint32 plotLabelHover = 0xccffffff;
/** The spectrum before the equaliser. */
inline constexpr juce::uint32 preEqSpectrumFill = 0x18c8ccd4;
inline constexpr juce::uint32 preEqSpectrumOutline = 0x66c8ccd4;
/** The node readout's field labels. */
inline constexpr juce::uint32 readoutFrequencyLabel = 0xff8fd7ff;
inline constexpr juce::uint32 readoutQLabel = 0xffb9a8ff;
/** The HPF and LPF nodes in every voicing. */
inline constexpr juce::uint32 filterNode = 0xffd1d2d2;

/** A voicing's colours: its four band nodes on the curve and its accent (the edit label and the spectrum after
    the equaliser). */
struct VoicingColours
{
    juce::uint32 lfNode, lmfNode, hmfNode, hfNode, accent;
};

/** Indexed by EqVoicing. */
inline constexpr VoicingColours voicings[] = {
    { 0xff2f2f2f, 0xff2d89ec, 0xff4fcfba, 0xfffc0c8b, accent },     // Pink
    { 0xff582a07, 0xff156b97, 0xff10684f, 0xffe02923, 0xffb07a42 }, // Brown
    { 0xfff47a10, 0xff156b97, 0xff10684f, 0xffe02923, 0xffe8862a }, // Orange
    { 0xff2f2f2f, 0xff156b97, 0xff10684f, 0xffe02923, 0xffd6dae2 }, // Black
};
static_assert (std::size (voicings) == kVoicingCount, "one row per voicing");
} // namespace klv2850::Palette
