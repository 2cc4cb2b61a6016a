/*
 * Measures pictures for rendering tests. Each function first clips the area to the image, then
 * reads pixels one by one with getPixelAt and reduces them to one number. Dividing by at least one
 * pixel means an area that misses the image gives 0 instead of dividing by zero.
 */
#include "tests/support/PictureChecks.h"

namespace testsupport
{
double meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getPerceivedBrightness() * 255.0;

    // For example, a 10x10 area that is half white and half black gives 127.5.
    return sum / juce::jmax (1, area.getWidth() * area.getHeight());
}

int longestBlackRun (const juce::Image& image)
{
    int longest = 0, run = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        auto black = true;

        // Only every third column is sampled, and the loop stops at the first bright one. A
        // zero-width image therefore counts every row as black.
        for (int x = 0; x < image.getWidth() && black; x += 3)
            black = image.getPixelAt (x, y).getBrightness() < 0.04f;

        run = black ? run + 1 : 0;
        longest = juce::jmax (longest, run);
    }

    return longest;
}

double pinkShare (const juce::Image& image, juce::Rectangle<int> area)
{
    int pink = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            // Red must beat green by more than 38 of 255 and exceed 90, so grey and dark pixels
            // never count.
            if (c.getRed() > c.getGreen() + 38 && c.getRed() > 90)
                ++pink;
        }
    }

    return (double) pink / juce::jmax (1, area.getWidth() * area.getHeight());
}
} // namespace testsupport
