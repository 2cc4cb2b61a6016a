#include "ui/text/GlyphFallback.h"

#include "ui/text/EmbeddedTypeface.h"

namespace klv2850
{
/** The framework's standard look, except that it knows the fallback font name. */
class GlyphFallback::ResolvingLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    explicit ResolvingLookAndFeel (juce::Typeface::Ptr fallbackTypeface)
        : fallback (std::move (fallbackTypeface))
    {
    }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        if (fallback != nullptr && font.getTypefaceName() == GlyphFallback::fontName)
            return fallback;

        return juce::LookAndFeel_V4::getTypefaceForFont (font);
    }

private:
    juce::Typeface::Ptr fallback;
};

GlyphFallback::GlyphFallback()
    : typeface (EmbeddedTypefaces::fallback())
    , lookAndFeel (std::make_unique<ResolvingLookAndFeel> (typeface))
    , previousFallbackName (juce::Font::getFallbackFontName())
{
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    juce::Font::setFallbackFontName (fontName);
    // Faces resolved before (under another fallback name) must not linger in the framework's caches.
    juce::Typeface::clearTypefaceCache();
}

GlyphFallback::~GlyphFallback()
{
    juce::Font::setFallbackFontName (previousFallbackName);

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // The fallback name must not stay resolved to the Japanese face in the framework's caches.
    juce::Typeface::clearTypefaceCache();
}
} // namespace klv2850
