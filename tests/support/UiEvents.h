#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <string>

namespace testsupport
{
/** A mouse event at position (in c's coordinates) from the main mouse source, as the framework would deliver it;
    clicks is the click count (0 for a move). */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = {},
                                      int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             now,
             position,
             now,
             clicks,
             false };
}

/** True when two images of one size hold the same pixels. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** True when two images have one format and size and the same stored bytes (premultiplied, as the renderer reads
    them): bit for bit, where samePixels compares the colours they stand for. The first difference found is
    described in why. */
inline bool sameStoredPixels (const juce::Image& a, const juce::Image& b, std::string& why)
{
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
    {
        why = "format or size differs: " + std::to_string ((int) a.getFormat()) + " "
              + a.getBounds().toString().toStdString() + " against " + std::to_string ((int) b.getFormat()) + " "
              + b.getBounds().toString().toStdString();
        return false;
    }

    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (a.getWidth() * pa.pixelStride);

    for (int y = 0; y < a.getHeight(); ++y)
    {
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), rowBytes) != 0)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                if (std::memcmp (pa.getPixelPointer (x, y), pb.getPixelPointer (x, y), (size_t) pa.pixelStride) != 0)
                {
                    why = "first difference at " + std::to_string (x) + "," + std::to_string (y) + ": "
                          + a.getPixelAt (x, y).toDisplayString (true).toStdString() + " against "
                          + b.getPixelAt (x, y).toDisplayString (true).toStdString();
                    return false;
                }
            }
        }
    }

    return true;
}
} // namespace testsupport
