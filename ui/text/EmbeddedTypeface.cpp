#include "ui/text/EmbeddedTypeface.h"

#include "resources/NamedResource.h"
#include "ui/text/FreeTypeMemoryTypeface.h"

#include <vector>

namespace klv2850
{
namespace
{
constexpr const char* kMainResource = "PlayRegular_ttf";
constexpr const char* kJapaneseResource = "IBMPlexSansJPRegular_ttf";

FontCoverage readCoverage (const char* resourceName)
{
    int size = 0;
    const auto* data = getNamedResource (resourceName, size);
    return data != nullptr && size > 0 ? FontCoverage::fromFontFile (data, (size_t) size) : FontCoverage();
}

/** The platform typeface decides shapes, advances and kerning; this class only decides which characters the
    face may answer for. Characters it does not cover are not loaded, so juce::CustomTypeface asks the fallback
    typeface for them instead of drawing the face's invisible "missing" glyph. */
class CoverageCheckedTypeface final : public juce::CustomTypeface
{
public:
    CoverageCheckedTypeface (juce::Typeface::Ptr platformFace, FontCoverage coverageToUse)
        : face (std::move (platformFace))
        , coverage (std::move (coverageToUse))
    {
        setCharacteristics (face->getName(), face->getStyle(), face->getAscent(), L' ');
    }

    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        if (! coverage.contains (character))
            return false;

        const auto text = juce::String::charToString (character);
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        face->getGlyphPositions (text, glyphNumbers, offsets);

        if (glyphNumbers.isEmpty() || offsets.size() < 2)
            return false;

        juce::Path outline;
        face->getOutlineForGlyph (glyphNumbers.getFirst(), outline);
        addGlyph (character, outline, offsets[1]);
        addKerningWithLoaded (character, offsets[1]);
        loaded.push_back ({ character, offsets[1] });
        return true;
    }

private:
    struct LoadedGlyph
    {
        juce::juce_wchar character;
        float advance;
    };

    /** Pairs with every glyph loaded before, measured by the platform face (UI texts use few characters). */
    void addKerningWithLoaded (juce::juce_wchar character, float advance)
    {
        for (const auto& other : loaded)
        {
            const auto kernAfter = pairAdvance (other.character, character) - other.advance - advance;
            const auto kernBefore = pairAdvance (character, other.character) - advance - other.advance;

            if (std::abs (kernAfter) > 1.0e-4f)
                addKerningPair (other.character, character, kernAfter);

            if (std::abs (kernBefore) > 1.0e-4f)
                addKerningPair (character, other.character, kernBefore);
        }
    }

    float pairAdvance (juce::juce_wchar first, juce::juce_wchar second)
    {
        return face->getStringWidth (juce::String::charToString (first) + juce::String::charToString (second));
    }

    juce::Typeface::Ptr face;
    FontCoverage coverage;
    std::vector<LoadedGlyph> loaded;
};
} // namespace

juce::Typeface::Ptr loadPlainEmbeddedTypeface (const char* resourceName)
{
    int size = 0;
    const auto* data = getNamedResource (resourceName, size);

    if (data == nullptr || size <= 0)
        return nullptr;

#if JUCE_LINUX || JUCE_BSD
    // The embedded bytes live as long as the process, so FreeType reads them in place.
    if (auto face = createFreeTypeMemoryTypeface (data, (size_t) size))
        return face;
#endif

    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

juce::Typeface::Ptr loadEmbeddedTypeface (const char* resourceName)
{
    auto face = loadPlainEmbeddedTypeface (resourceName);
    auto coverage = readCoverage (resourceName);

    if (face == nullptr)
        return nullptr;

    if (coverage.isEmpty()) // unreadable map: trust the face for everything
        return face;

    return new CoverageCheckedTypeface (std::move (face), std::move (coverage));
}

namespace
{
/** Holds the editor's two faces, and what each font file covers, from their first use until the framework shuts
    down. */
class EmbeddedTypefaceCache final : private juce::DeletedAtShutdown
{
public:
    EmbeddedTypefaceCache()
    {
        for (const auto& [face, resource] : { std::pair { main, kMainResource }, { japanese, kJapaneseResource } })
            if (face != nullptr)
                coverages.push_back ({ face->getName(), readCoverage (resource) });
    }

    ~EmbeddedTypefaceCache() override { clearSingletonInstance(); }

    const juce::Typeface::Ptr main = loadEmbeddedTypeface (kMainResource);
    const juce::Typeface::Ptr japanese = loadPlainEmbeddedTypeface (kJapaneseResource);
#if JUCE_WINDOWS
    const juce::Typeface::Ptr fallback = loadEmbeddedTypeface (kJapaneseResource);
#else
    const juce::Typeface::Ptr fallback = japanese;
#endif

    struct NamedCoverage
    {
        juce::String typefaceName;
        FontCoverage coverage;
    };

    std::vector<NamedCoverage> coverages;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (EmbeddedTypefaceCache)
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaceCache)
} // namespace

namespace EmbeddedTypefaces
{
juce::Typeface::Ptr main() { return EmbeddedTypefaceCache::getInstance()->main; }
juce::Typeface::Ptr japanese() { return EmbeddedTypefaceCache::getInstance()->japanese; }
juce::Typeface::Ptr fallback() { return EmbeddedTypefaceCache::getInstance()->fallback; }
} // namespace EmbeddedTypefaces

const FontCoverage* findEmbeddedCoverage (const juce::Typeface& typeface)
{
    for (const auto& entry : EmbeddedTypefaceCache::getInstance()->coverages)
        if (entry.typefaceName == typeface.getName() && ! entry.coverage.isEmpty())
            return &entry.coverage;

    return nullptr;
}

bool typefaceHasCharacter (const juce::Typeface& typeface, juce::juce_wchar c)
{
    const auto* coverage = findEmbeddedCoverage (typeface);
    return coverage == nullptr || coverage->contains (c);
}
} // namespace klv2850
