#include "ui/controls/knob/KnobFilmstrip.h"

#include "ui/controls/knob/KnobImages.h"
#include "ui/images/LargePages.h"
#include "ui/images/PngRowReader.h"

#include <cstring>

namespace klv2850
{
namespace
{
/** The first position in [first, last) whose index is not v, or last; runs of v are passed over 8 at a time. */
int firstIndexOtherThan (const juce::uint8* row, int first, int last, juce::uint8 v) noexcept
{
    const auto run = 0x0101010101010101ull * v;

    for (std::uint64_t word = 0; last - first >= 8; first += 8)
    {
        std::memcpy (&word, row + first, sizeof (word));

        if (word != run)
            break;
    }

    while (first < last && row[first] == v)
        ++first;

    return first;
}

/** The end of [first, last) once the indices v at its end are taken off. */
int endWithoutTrailing (const juce::uint8* row, int first, int last, juce::uint8 v) noexcept
{
    const auto run = 0x0101010101010101ull * v;

    for (std::uint64_t word = 0; last - first >= 8; last -= 8)
    {
        std::memcpy (&word, row + last - 8, sizeof (word));

        if (word != run)
            break;
    }

    while (last > first && row[last - 1] == v)
        --last;

    return last;
}
} // namespace

KnobFilmstrip KnobFilmstrip::fromPng (const void* data, size_t size)
{
    PngRowReader png (data, size);
    const auto pixels = (std::uint64_t) png.getWidth() * (std::uint64_t) png.getHeight();

    // Span offsets are 32-bit; a strip is far smaller.
    if (! png.isValid() || png.getColourType() != PngRowReader::ColourType::palette || pixels > 0x7fffffffu)
        return {};

    KnobFilmstrip strip;
    strip.width = png.getWidth();
    strip.height = png.getHeight();
    strip.frames = KnobImages::frameCountOf (strip.width, strip.height);
    strip.alpha = png.hasAlpha();
    strip.palette = png.getPalette();

    // Indices whose pixel is fully transparent (premultiplied to nothing) need not be kept at a frame's edges.
    std::array<bool, 256> clear {};

    int clearEntries = 0;
    juce::uint8 clearIndex = 0;

    for (size_t i = 0; i < clear.size(); ++i)
    {
        clear[i] = strip.alpha && strip.palette[i].getNativeARGB() == 0;

        if (clear[i])
        {
            ++clearEntries;
            clearIndex = (juce::uint8) i;
        }
    }

    // The strips have a single clear entry: its runs are then skipped a word at a time.
    const auto oneClearEntry = clearEntries == 1;

    // Room for every index, in large pages from end to end; what the margins leave unused is handed back at the
    // end (untouched, it never became resident).
    ResidentPages keptPages ((size_t) pixels, ResidentPages::Residency::asWritten);
    auto* kept = keptPages.get();

    if (kept == nullptr)
        return {};

    std::uint32_t used = 0;

    // The indices are made resident a large page ahead of the copy, so the unused end never is.
    size_t residentEnd = 0;
    const auto makeResidentUpTo = [&] (size_t end)
    {
        if (end <= residentEnd)
            return;

        const auto base = reinterpret_cast<std::uintptr_t> (kept);
        const auto pageEnd = ((base + end + largePageBytes - 1) & ~(std::uintptr_t) (largePageBytes - 1)) - base;
        const auto next = juce::jmin ((size_t) pixels, (size_t) pageEnd);
        makeResident (kept + residentEnd, next - residentEnd);
        residentEnd = next;
    };
    strip.spans.resize ((size_t) strip.height * (size_t) strip.frames);

    for (int y = 0; y < strip.height; ++y)
    {
        const auto* row = png.readNextRow();

        if (row == nullptr)
            return {};

        auto* spans = strip.spans.data() + (size_t) y * (size_t) strip.frames;

        for (int frame = 0; frame < strip.frames; ++frame)
        {
            const auto area = strip.getFrameArea (frame);
            auto first = area.getX(), last = area.getRight();

            if (oneClearEntry)
            {
                first = firstIndexOtherThan (row, first, last, clearIndex);
                last = endWithoutTrailing (row, first, last, clearIndex);
            }
            else
            {
                while (first < last && clear[row[first]])
                    ++first;

                while (last > first && clear[row[last - 1]])
                    --last;
            }

            const auto length = (std::uint32_t) (last - first);
            spans[frame] = { (std::uint32_t) (first - area.getX()), length, used };
            makeResidentUpTo ((size_t) used + length);
            std::memcpy (kept + used, row + first, length);
            used += length;
        }
    }

    keptPages.shrink (used);
    strip.kept = std::move (keptPages);
    strip.keptBytes = used;
    return strip;
}

juce::Rectangle<int> KnobFilmstrip::getFrameArea (int frame) const noexcept
{
    return KnobImages::frameSourceRect (frame, frames, width, height);
}

std::int64_t KnobFilmstrip::getBytes() const noexcept
{
    return (std::int64_t) (sizeof (palette) + spans.size() * sizeof (Span) + keptBytes);
}

void KnobFilmstrip::expandFrame (int frame, const juce::Image::BitmapData& dest) const
{
    if (frame < 0 || frame >= frames)
        return;

    const auto area = getFrameArea (frame);
    jassert (dest.width >= area.getWidth() && dest.height >= area.getHeight());
    jassert (dest.pixelFormat == (alpha ? juce::Image::ARGB : juce::Image::RGB));

    const auto w = juce::jmin (area.getWidth(), dest.width);
    const auto h = juce::jmin (area.getHeight(), dest.height);

    for (int y = 0; y < h; ++y)
    {
        const auto& span = spans[(size_t) y * (size_t) frames + (size_t) frame];
        const auto* src = kept.get() + span.offset;
        const auto start = juce::jmin ((int) span.start, w);
        const auto end = juce::jmin ((int) (span.start + span.length), w);
        auto* line = dest.getLinePointer (y);

        if (alpha)
        {
            // Premultiplied, a fully transparent pixel is all zeros.
            auto* out = reinterpret_cast<juce::PixelARGB*> (line);
            std::memset (out, 0, sizeof (juce::PixelARGB) * (size_t) start);

            for (int x = start; x < end; ++x)
                out[x] = palette[src[x - start]];

            std::memset (out + end, 0, sizeof (juce::PixelARGB) * (size_t) (w - end));
        }
        else
        {
            // Without a transparency chunk nothing is trimmed; the framework's RGB decode holds the plain colours.
            auto* out = reinterpret_cast<juce::PixelRGB*> (line);

            for (int x = start; x < end; ++x)
            {
                const auto& entry = palette[src[x - start]];
                out[x].setARGB (0, entry.getRed(), entry.getGreen(), entry.getBlue());
            }
        }
    }
}

const juce::Image& KnobFilmstrip::expandFrameIntoScratch (int frame) const
{
    static juce::Image scratch;
    static const juce::Image none;

    const auto area = getFrameArea (frame);

    if (frame < 0 || frame >= frames || area.isEmpty())
        return none;

    const auto format = alpha ? juce::Image::ARGB : juce::Image::RGB;

    if (! scratch.isValid() || scratch.getWidth() != area.getWidth() || scratch.getHeight() != area.getHeight()
        || scratch.getFormat() != format)
        scratch = juce::Image (format, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());

    expandFrame (frame, juce::Image::BitmapData (scratch, juce::Image::BitmapData::writeOnly));
    return scratch;
}
} // namespace klv2850
