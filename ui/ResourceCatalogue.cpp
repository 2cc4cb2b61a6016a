/*
 * Turns embedded named resources into software images and keeps each picture in a function-local
 * static. Each picture is therefore decoded on its first request only and then shared, by const
 * reference, for the life of the process. A missing or empty resource yields an invalid image;
 * darkenImage passes an invalid image through unchanged, so callers check isValid. The panel
 * texture is the one picture that is darkened before it is cached.
 */
#include "ui/ResourceCatalogue.h"

#include <algorithm>

namespace klv2850
{

juce::Image decodeResourceImage (const char* name)
{
    int size = 0;
    const auto* data = getNamedResource (name, size);

    // A null or non-positive size gives an empty Image rather than a decode attempt.
    if (data == nullptr || size <= 0)
        return {};

    // Software images throughout: the editor paints with the software renderer.
    return juce::SoftwareImageType().convert (juce::ImageFileFormat::loadFrom (data, (size_t) size));
}

juce::Image darkenImage (const juce::Image& source, float factor)
{
    if (! source.isValid())
        return source;

    // Converted to ARGB so each line can be walked as PixelARGB; duplicateIfShared keeps the
    // writes off pixel data shared with source.
    auto image = source.convertedToFormat (juce::Image::ARGB);
    image.duplicateIfShared();

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    // Scales the colour channels and leaves alpha as it is, clamped to a byte: a channel of 200 at
    // 0.6 gives 120.
    const auto scale = [factor] (juce::uint8 channel)
    { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) channel * factor)); };

    for (int y = 0; y < pixels.height; ++y)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < pixels.width; ++x, ++pixel)
            pixel->setARGB (pixel->getAlpha(), scale (pixel->getRed()), scale (pixel->getGreen()),
                            scale (pixel->getBlue()));
    }

    return image;
}

juce::Image loadPanelTexture()
{
    return darkenImage (decodeResourceImage ("klv2850_panel_texture_3dcg_png"), kPanelTextureDarkening);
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
    // An out-of-range index is clamped: 5 picks the third image and -1 the first.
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
