#pragma once

namespace klv2850
{
/** Editor geometry: every length is defined at a base width of 1100 pixels and scaled by width / 1100. */
namespace EditorLayout
{
inline constexpr int baseWidth = 1100;
inline constexpr int minimumWidth = 825, maximumWidth = 2200;

/** Window scales the editor accepts, in percent of the base size (825 to 2200 pixels wide). */
inline constexpr int minimumScalePercent = 75, maximumScalePercent = 200;

/** Base heights of the window in the three fold modes. */
inline constexpr int heightCurveAndKnobs = 1152, heightCurveOnly = 834, heightCurveHidden = 794;

/** Base heights that keep the response-curve view at least 120 base pixels high:
    946 = 786 + 120 + 40 and 592 = 432 + 120 + 40. */
inline constexpr int referenceHeightWithKnobs = 946, referenceHeightWithoutKnobs = 592;

inline constexpr int barHeight = 40, foldButtonHeight = 24, trimRowY = 72, trimRowHeight = 80, micLineY = 168;
inline constexpr int minimumCurveViewHeight = 120, rackingStripHeight = 8;

/** Where the panels go in one fold mode, in base pixels; -1 means hidden. */
struct PanelLayout
{
    int trimRowY = 72;
    int micLineY = 168;
    int micLineHeight = 0;
    int eqPanelY = 0;
    int eqPanelHeight = 0;
    bool eqPanelCompact = false;
    bool eqPanelInFront = false;
    int knobButtonY = -1;
    int curveButtonY = -1;
    int curveViewY = -1;
    int bottomBarY = 0;
    int totalHeight = 0;
};

/** The layout table; with the curve hidden the knob flag is ignored. */
PanelLayout getPanelLayout (bool curveShown, bool knobsShown) noexcept;

/** The lowest base height a fold mode shows all of its panels in: the aspect height with the curve hidden, else
    the reference height that keeps the curve view 120 base pixels high. */
int getMinimumBaseHeight (bool curveShown, bool knobsShown) noexcept;

/** The column of the window the panels fill, and the scale they are drawn at. */
struct ContentColumn
{
    int x = 0;
    int width = 0;
    float scale = 1.0f;
};

/** Where the panels go in a window of width x height (pixels): the whole width at the scale width / 1100 while
    the height holds the fold mode's panels (within a pixel), otherwise - in a window a host keeps lower than the
    size rules ask - a column centred in the window, as wide as the size rules allow for that height, so that
    every panel stays on screen. */
ContentColumn fitContent (int width, int height, bool curveShown, bool knobsShown) noexcept;

/** The factor a = width / 1100, in single precision as every layout product uses it. */
inline float scaleForWidth (int width) noexcept { return (float) width / (float) baseWidth; }

/** A base length scaled to the window: round(n x a), halves to even. */
int scaled (int baseLength, float a) noexcept;

/** A window scale restored from outside, kept within what the editor can show (percent). */
int clampScalePercent (int percent) noexcept;
} // namespace EditorLayout
} // namespace klv2850
