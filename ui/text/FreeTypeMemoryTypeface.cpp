/*
 * On Linux and BSD builds, wraps a font file held in memory as a juce CustomTypeface whose
 * outlines, advances and kerning come from FreeType. createFreeTypeMemoryTypeface gets the
 * process-wide FreeType library from sharedLibrary, opens face 0 on the data and hands both to the
 * typeface. The typeface holds the library's shared pointer, so the library outlives its face.
 * Glyphs are converted one by one when the framework calls loadGlyphIfPossible: the outline is
 * loaded unscaled, turned into a path scaled to the ascender-to-descender height, and added with
 * its kerning against every mapped character.
 */
#include "ui/text/FreeTypeMemoryTypeface.h"

#if JUCE_LINUX || JUCE_BSD

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>

namespace klv2850
{
namespace
{
using SharedLibrary = std::shared_ptr<FT_LibraryRec_>;

/** The FreeType library the embedded faces share; it lives as long as the last face made with it. Any thread. */
SharedLibrary sharedLibrary()
{
    // The weak pointer lets the library be freed once the last face goes and be created again on
    // the next call. The mutex keeps two threads from initialising two libraries.
    static std::mutex lock;
    static std::weak_ptr<FT_LibraryRec_> current;
    const std::scoped_lock guard (lock);

    if (auto library = current.lock())
        return library;

    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return nullptr;

    // FT_Done_FreeType runs when the last shared pointer is released.
    SharedLibrary shared (library, FT_Done_FreeType);
    current = shared;
    return shared;
}

class FreeTypeMemoryTypeface final : public juce::CustomTypeface
{
public:
    FreeTypeMemoryTypeface (SharedLibrary libraryToUse, FT_Face faceToUse)
        : library (std::move (libraryToUse))
        , face (faceToUse)
    {
        // Ascent as a share of the full height: ascender 800 and descender -200 give 800 / 1000 =
        // 0.8. The space is the default character.
        setCharacteristics (face->family_name, face->style_name,
                            (float) face->ascender / (float) (face->ascender - face->descender), L' ');
    }

    // The face is freed in the body, before the library member is destroyed.
    ~FreeTypeMemoryTypeface() override { FT_Done_Face (face); }

    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        // An unmapped character gives index 0, the missing glyph, which is then loaded like any
        // other.
        const auto glyphIndex = FT_Get_Char_Index (face, (FT_ULong) character);

        // Loaded in raw font units without hinting or bitmaps so it can be scaled here; a glyph
        // that is not an outline cannot become a path.
        if (FT_Load_Glyph (face, glyphIndex,
                           FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING)
                != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;

        // Font units to the typeface's unit height (ascender to descender).
        const auto scale = 1.0f / (float) (face->ascender - face->descender);
        juce::Path shape;

        if (! outlineToPath (face->glyph->outline, scale, shape))
            return false;

        // The advance uses the same scale: 500 units over a height of 1000 gives 0.5.
        addGlyph (character, shape, (float) face->glyph->metrics.horiAdvance * scale);

        if ((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
            addKerningAfter (character, glyphIndex);

        return true;
    }

private:
    /** The outline's contours as a path: on-curve points are line ends, conic control points make quadratic
        segments (two in a row imply the on-curve point halfway between), cubic ones come in pairs. False for
        a malformed cubic run. */
    static bool outlineToPath (const FT_Outline& outline, float scale, juce::Path& shape)
    {
        // Y is negated because font units grow upward and path coordinates grow downward.
        const auto point = [&] (int i)
        { return juce::Point<float> (scale * (float) outline.points[i].x, -scale * (float) outline.points[i].y); };
        const auto tag = [&] (int i) { return FT_CURVE_TAG (outline.tags[i]); };

        for (int c = 0; c < outline.n_contours; ++c)
        {
            // contours holds each contour's last point index, so a contour starts just after the
            // previous one ends.
            const int first = c == 0 ? 0 : outline.contours[c - 1] + 1;
            const int last = outline.contours[c];

            for (int p = first; p <= last; ++p)
            {
                const auto here = point (p);

                if (p == first)
                {
                    // A contour may begin off the curve. The path then starts at the last point if
                    // that point is on the curve, otherwise at the midpoint between the two
                    // off-curve points.
                    if (tag (p) == FT_CURVE_TAG_CONIC)
                    {
                        auto start = point (last);

                        if (tag (last) != FT_CURVE_TAG_ON)
                            start = { (here.x + start.x) * 0.5f, (here.y + start.y) * 0.5f };

                        shape.startNewSubPath (start);
                    }
                    else
                    {
                        shape.startNewSubPath (here);
                    }
                }

                if (tag (p) == FT_CURVE_TAG_ON)
                {
                    if (p != first)
                        shape.lineTo (here);
                }
                else if (tag (p) == FT_CURVE_TAG_CONIC)
                {
                    // Wraps to the first point so the closing segment is drawn. An on-curve next
                    // point ends the segment and is consumed by ++p.
                    const int next = p == last ? first : p + 1;
                    auto end = point (next);

                    if (tag (next) == FT_CURVE_TAG_CONIC)
                        end = { (here.x + end.x) * 0.5f, (here.y + end.y) * 0.5f };
                    else
                        ++p;

                    shape.quadraticTo (here, end);
                }
                else if (tag (p) == FT_CURVE_TAG_CUBIC)
                {
                    const int next1 = p + 1;
                    const int next2 = p == last - 1 ? first : p + 2;

                    // A cubic needs two control points and then an on-curve point; the end wraps
                    // to the first point when the pair closes the contour.
                    if (p >= last || tag (next1) != FT_CURVE_TAG_CUBIC || tag (next2) != FT_CURVE_TAG_ON)
                        return false;

                    shape.cubicTo (here, point (next1), point (next2));
                    p += 2;
                }
            }

            shape.closeSubPath();
        }

        return true;
    }

    /** Kerning of the character followed by every character of the face, in unit heights. */
    void addKerningAfter (juce::juce_wchar character, FT_UInt glyphIndex)
    {
        const auto height = (float) (face->ascender - face->descender);
        FT_UInt rightGlyph = 0;
        // Walks every character the face maps until FT_Get_Next_Char reports glyph 0.
        auto rightCharacter = FT_Get_First_Char (face, &rightGlyph);

        while (rightGlyph != 0)
        {
            FT_Vector kerning;

            // Zero kerning is skipped; -50 units over a height of 1000 is stored as -0.05.
            if (FT_Get_Kerning (face, glyphIndex, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair (character, (juce::juce_wchar) rightCharacter, (float) kerning.x / height);

            rightCharacter = FT_Get_Next_Char (face, rightCharacter, &rightGlyph);
        }
    }

    SharedLibrary library; // outlives the face
    FT_Face face;
};
} // namespace

juce::Typeface::Ptr createFreeTypeMemoryTypeface (const void* data, size_t size)
{
    auto library = sharedLibrary();
    FT_Face face = nullptr;

    // FreeType reads the data in place without copying it, so the data must outlive the face.
    if (library == nullptr || data == nullptr
        || FT_New_Memory_Face (library.get(), static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) != 0)
        return nullptr;

    // The typeface takes the face and frees it in its destructor.
    return new FreeTypeMemoryTypeface (std::move (library), face);
}
} // namespace klv2850

#endif
