#include "ui/images/ResourceCatalogue.h"

#include "ui/images/LargePages.h"
#include "ui/images/PngRowReader.h"

#include <array>

namespace klv2850
{

juce::Image decodeResourceImage (const char* name)
{
    int size = 0;
    const auto* data = getNamedResource (name, size);

    if (data == nullptr || size <= 0)
        return {};

    // The embedded PNGs are all read row by row straight into their image; the framework's decoder (which
    // first expands every picture to RGBA in a buffer of its own) is left the kinds the row reader does not take.
    auto image = decodePngImage (data, (size_t) size);

    if (image.isValid())
        return image;

    // Software images throughout: the editor paints with the software renderer.
    return juce::SoftwareImageType().convert (juce::ImageFileFormat::loadFrom (data, (size_t) size));
}

namespace
{
/** What darkening makes of each colour channel value: c x factor, truncated and kept within 0..255. */
std::array<juce::uint8, 256> darkeningTable (float factor)
{
    std::array<juce::uint8, 256> scaled {};

    for (int c = 0; c < 256; ++c)
        scaled[(size_t) c] = (juce::uint8) juce::jlimit (0, 255, (int) ((float) c * factor));

    return scaled;
}

/** A grey PNG decoded and darkened in one pass, row by row into the ARGB image that darkenImage makes of the
    decoded picture; invalid for any other kind of PNG. */
juce::Image decodeGreyDarkened (const void* data, size_t size, float factor)
{
    PngRowReader png (data, size);

    if (! png.isValid() || png.getColourType() != PngRowReader::ColourType::grey)
        return {};

    const auto scaled = darkeningTable (factor);
    juce::Image image (juce::Image::ARGB, png.getWidth(), png.getHeight(), false, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    adviseLargePages (pixels.data, (size_t) pixels.lineStride * (size_t) pixels.height);
    makeResident (pixels.data, (size_t) pixels.lineStride * (size_t) pixels.height);

    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* grey = png.readNextRow();

        if (grey == nullptr)
            return {};

        auto* out = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < pixels.width; ++x)
            out[x].setARGB (255, scaled[grey[x]], scaled[grey[x]], scaled[grey[x]]);
    }

    return image;
}
} // namespace

juce::Image darkenImage (const juce::Image& source, float factor)
{
    if (! source.isValid())
        return source;

    const auto scaled = darkeningTable (factor);

    // RGB pixels are read as they are (opaque); any other format as the ARGB it converts to.
    const auto rgb = source.getFormat() == juce::Image::RGB;
    const auto input = rgb ? source : source.convertedToFormat (juce::Image::ARGB);
    juce::Image image (juce::Image::ARGB, input.getWidth(), input.getHeight(), false, juce::SoftwareImageType());

    const juce::Image::BitmapData from (input, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < to.height; ++y)
    {
        auto* out = reinterpret_cast<juce::PixelARGB*> (to.getLinePointer (y));

        if (rgb)
        {
            const auto* in = reinterpret_cast<const juce::PixelRGB*> (from.getLinePointer (y));

            for (int x = 0; x < to.width; ++x)
                out[x].setARGB (255, scaled[in[x].getRed()], scaled[in[x].getGreen()], scaled[in[x].getBlue()]);
        }
        else
        {
            // The stored (premultiplied) components are scaled; alpha is kept.
            const auto* in = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));

            for (int x = 0; x < to.width; ++x)
                out[x].setARGB (in[x].getAlpha(), scaled[in[x].getRed()], scaled[in[x].getGreen()],
                                scaled[in[x].getBlue()]);
        }
    }

    return image;
}

juce::Image loadPanelTexture()
{
    constexpr auto name = "klv2850_panel_texture_3dcg_png";
    int size = 0;
    const auto* data = getNamedResource (name, size);

    if (data == nullptr || size <= 0)
        return {};

    // The texture is a grey PNG: darkened as its rows are read, it never exists as a plain RGB picture.
    auto texture = decodeGreyDarkened (data, (size_t) size, kPanelTextureDarkening);
    return texture.isValid() ? texture : darkenImage (decodeResourceImage (name), kPanelTextureDarkening);
}

namespace CachedImages
{
const juce::Image& panelTexture()
{
    static const juce::Image image = loadPanelTexture();
    return image;
}

const juce::Image& rackingTop (int index)
{
    static const juce::Image images[] = { decodeResourceImage ("racking_t1_png"),
                                          decodeResourceImage ("racking_t2_png"),
                                          decodeResourceImage ("racking_t3_png") };
    return images[juce::jlimit (0, 2, index)];
}

const juce::Image& rackingBottom (int index)
{
    static const juce::Image images[] = { decodeResourceImage ("racking_b1_png"),
                                          decodeResourceImage ("racking_b2_png"),
                                          decodeResourceImage ("racking_b3_png") };
    return images[juce::jlimit (0, 2, index)];
}

const juce::Image& topWood()
{
    static const juce::Image image = decodeResourceImage ("racking_top_wood_png");
    return image;
}

const juce::Image& bottomWood()
{
    static const juce::Image image = decodeResourceImage ("racking_bottom_wood_png");
    return image;
}

const juce::Image& buttonFaceOff()
{
    static const juce::Image image = decodeResourceImage ("ZIR_Button_SHELF_png");
    return image;
}

const juce::Image& buttonFaceOn()
{
    static const juce::Image image = decodeResourceImage ("ZIR_Button_BELL_png");
    return image;
}
} // namespace CachedImages

} // namespace klv2850
