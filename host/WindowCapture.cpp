/*
 * Captures a window's pixels through its own X connection. It picks the plug-in's embedded window
 * as the largest viewable descendant of the host window, reads it with XGetImage and converts each
 * pixel into a JUCE RGB image using the image's colour masks. Off X11, capture only reports an
 * error. ignoreWindowSystemErrors installs a process-wide X error handler that swallows every
 * error.
 */
#include "WindowCapture.h"

#if JUCE_LINUX || JUCE_BSD
#include "X11Windows.h"

#include <X11/Xutil.h>
#endif

namespace vantrelhost
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// Returning without acting lets Xlib carry on after any protocol error.
int ignoreError (Display*, XErrorEvent*) { return 0; }

struct FoundWindow
{
    Window window = 0;
    // Width times height in 64 bits, so a large window cannot overflow an int.
    long long area = 0;
    // Starts at -1 so that a window at any depth, even 0, wins a tie against the empty start
    // value.
    int depth = -1;
};

/** The largest viewable window in the tree below parent (the innermost of equal ones). */
void findLargestViewable (Display* display, Window parent, int depth, FoundWindow& best)
{
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        // Unmapped or hidden windows, and windows that vanish during the walk, are skipped
        // together with their whole subtrees.
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        const auto area = (long long) attributes.width * attributes.height;

        // On equal area the deeper window wins, so a plug-in window that fills its parent is
        // picked over that parent.
        if (area > best.area || (area == best.area && depth > best.depth))
            best = { children[i], area, depth };

        findLargestViewable (display, children[i], depth + 1, best);
    }

    if (children != nullptr)
        XFree (children);
}

/** A channel of a TrueColor pixel, scaled to 8 bits. */
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    // Finds the mask's lowest set bit; the mask is non-zero here, so the loop ends.
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;

    const auto maximum = mask >> shift;
    // Scales the field to 0..255: a 5-bit field (mask 0xF800, shift 11, maximum 31) maps 31 to 255
    // and 16 to 131.
    return (juce::uint8) (((pixel & mask) >> shift) * 255u / maximum);
}
} // namespace

Window findPluginWindow (Display* display, Window hostWindow)
{
    FoundWindow target;
    findLargestViewable (display, hostWindow, 0, target);
    // With no viewable descendant, the host window itself is captured.
    return target.window != 0 ? target.window : hostWindow;
}

void ignoreWindowSystemErrors() { XSetErrorHandler (ignoreError); }

juce::Image captureWindow (juce::ComponentPeer& hostPeer, CaptureArea area, juce::String& error)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no X display (run under xvfb-run)";
        return {};
    }

    const auto hostWindow = (Window) (juce::pointer_sized_uint) hostPeer.getNativeHandle();
    const auto target = area == CaptureArea::hostWindow ? hostWindow : findPluginWindow (display, hostWindow);

    XWindowAttributes attributes {};
    XGetWindowAttributes (display, target, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, target, DefaultRootWindow (display), 0, 0, &x, &y, &child);

    const auto screen = DefaultScreen (display);
    const juce::Rectangle<int> onScreen (0, 0, DisplayWidth (display, screen), DisplayHeight (display, screen));
    const juce::Rectangle<int> bounds (x, y, attributes.width, attributes.height);

    // XGetImage on a window needs the whole rectangle on the screen, so this is checked first with
    // a usable message.
    if (! onScreen.contains (bounds))
    {
        error = "the plug-in window (" + bounds.toString() + ") does not fit on the screen (" + onScreen.toString()
                + "); give Xvfb a larger screen, e.g. xvfb-run -s \"-screen 0 2400x2400x24\"";
        XCloseDisplay (display);
        return {};
    }

    XSync (display, False);
    auto* pixels = XGetImage (display, target, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height,
                              AllPlanes, ZPixmap);

    if (pixels == nullptr)
    {
        error = "could not read the plug-in window's pixels";
        XCloseDisplay (display);
        return {};
    }

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

        for (int row = 0; row < attributes.height; ++row)
        {
            for (int column = 0; column < attributes.width; ++column)
            {
                // XGetPixel decodes whatever depth and byte order the image has; the masks then
                // split the value into channels.
                const auto pixel = XGetPixel (pixels, column, row);
                out.setPixelColour (column, row,
                                    juce::Colour (channel (pixel, pixels->red_mask),
                                                  channel (pixel, pixels->green_mask),
                                                  channel (pixel, pixels->blue_mask)));
            }
        }
    }

    XDestroyImage (pixels);
    XCloseDisplay (display);
    return image;
}
#else
void ignoreWindowSystemErrors() {}

juce::Image captureWindow (juce::ComponentPeer&, CaptureArea, juce::String& error)
{
    error = "window capture is implemented for X11 only";
    return {};
}
#endif
} // namespace vantrelhost
