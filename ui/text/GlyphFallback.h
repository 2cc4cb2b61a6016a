#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace klv2850
{
/** Routes characters that a typeface lacks (the arrows and triangles of the fold buttons and menus, and all
    Japanese, which the Latin face does not have) to the embedded Japanese typeface.

    The framework draws a missing character with the typeface of its fallback font name, which it resolves
    through the process-wide default look and feel. While an instance exists, the fallback font name is ours
    and a small default look and feel resolves it to the Japanese typeface. Hold it through
    juce::SharedResourcePointer (every CustomLookAndFeel does), so it lives exactly as long as its users.
    Message thread. */
class GlyphFallback
{
public:
    GlyphFallback();
    ~GlyphFallback();

    /** The fallback font name the framework asks the default look and feel for. */
    static constexpr const char* fontName = "KLV-2850 Glyph Fallback";

    /** The embedded Japanese typeface that answers the fallback name (null when it is missing). */
    juce::Typeface::Ptr getTypeface() const { return typeface; }

private:
    class ResolvingLookAndFeel;

    juce::Typeface::Ptr typeface;
    std::unique_ptr<ResolvingLookAndFeel> lookAndFeel;
    juce::String previousFallbackName;

    JUCE_DECLARE_NON_COPYABLE (GlyphFallback)
};
} // namespace klv2850
