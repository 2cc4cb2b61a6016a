/*
 * Reads a host window's pixels into an opaque RGB image, or those of the largest visible window
 * embedded in it, and finds that embedded window for other code to use. On X11 a connection of its
 * own walks the window tree to find the target, checks that the target lies wholly on the screen,
 * reads it with XGetImage and converts each pixel through the image's colour masks. On Windows the
 * same walk runs over child windows, and the pixels are blitted from the window's device context
 * into a 32-bit bitmap. On other platforms every capture fails with an error.
 */
#include "host/editor/WindowCapture.h"

#if JUCE_LINUX || JUCE_BSD
#include "host/editor/X11Windows.h"

#include <X11/Xutil.h>
#elif JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace vantrelhost
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// Installed as the process-wide Xlib error handler, it returns 0 for every error, which replaces
// Xlib's default handler that ends the process.
int ignoreError (Display*, XErrorEvent*) { return 0; }

// The best candidate so far in a tree walk; depth starts at -1 so that a window at depth 0 wins a
// tie against the empty start.
struct FoundWindow
{
    Window window = 0;
    long long area = 0;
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

        // A window that is not viewable is skipped together with its whole subtree, because the
        // recursion below is never reached for it.
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        const auto area = (long long) attributes.width * attributes.height;

        // A strictly larger area wins, and on an equal area the deeper window wins. At the same
        // depth the window met first in XQueryTree's order stays. Example: a 600x400 child at
        // depth 0 and a 600x400 grandchild at depth 1 give the grandchild.
        if (area > best.area || (area == best.area && depth > best.depth))
            best = { children[i], area, depth };

        findLargestViewable (display, children[i], depth + 1, best);
    }

    // XQueryTree allocates the child list, so it is freed only after the loop, which still reads
    // from it after each recursive call.
    if (children != nullptr)
        XFree (children);
}

/** A channel of a TrueColor pixel, scaled to 8 bits. */
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    // A zero mask means there is no such channel, and returning here keeps the shift loop below
    // from running forever.
    if (mask == 0)
        return 0;

    int shift = 0;
    // Shift to the mask's lowest set bit, then scale the field's maximum to 255. Example: the mask
    // 0xF800 gives shift 11 and maximum 31, so a field of 16 becomes 16*255/31 = 131 and 31
    // becomes 255; the mask 0xFF0000 passes values through unchanged.
    while (((mask >> shift) & 1u) == 0)
        ++shift;

    const auto maximum = mask >> shift;
    return (juce::uint8) (((pixel & mask) >> shift) * 255u / maximum);
}
} // namespace

Window findPluginWindow (Display* display, Window hostWindow)
{
    FoundWindow target;
    findLargestViewable (display, hostWindow, 0, target);
    // When nothing viewable lies inside, the host window itself is the target.
    return target.window != 0 ? target.window : hostWindow;
}

void ignoreWindowSystemErrors() { XSetErrorHandler (ignoreError); }

juce::Image captureWindow (juce::ComponentPeer& hostPeer, CaptureArea area, juce::String& error)
{
    // A separate connection, which every return path below closes.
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

    // XGetImage on a window needs the window to lie inside the screen, so the whole rectangle must
    // fit. Example: a 600-wide window at x = 2000 on a 2400-wide screen ends at 2600 and fails
    // here.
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

    // Each pixel goes through the XImage's own masks, so any bit layout of the server's visual is
    // handled.
    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

        for (int row = 0; row < attributes.height; ++row)
        {
            for (int column = 0; column < attributes.width; ++column)
            {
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
#elif JUCE_WINDOWS
namespace
{
struct FoundWindow
{
    HWND window = nullptr;
    long long area = 0;
    int depth = -1;
};

/** The largest visible window in the tree below parent (the innermost of equal ones). */
void findLargestVisible (HWND parent, int depth, FoundWindow& best)
{
    for (auto child = GetWindow (parent, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
    {
        RECT client {};

        // The tie rule is the same as in the X11 walk. Sizes here are client areas, and hidden
        // windows are skipped along with their subtrees.
        if (! IsWindowVisible (child) || ! GetClientRect (child, &client))
            continue;

        const auto area = (long long) (client.right - client.left) * (client.bottom - client.top);

        if (area > best.area || (area == best.area && depth > best.depth))
            best = { child, area, depth };

        findLargestVisible (child, depth + 1, best);
    }
}

HWND findPluginWindow (HWND hostWindow)
{
    FoundWindow target;
    findLargestVisible (hostWindow, 0, target);
    return target.window != nullptr ? target.window : hostWindow;
}
} // namespace

void ignoreWindowSystemErrors() {}

juce::Image captureWindow (juce::ComponentPeer& hostPeer, CaptureArea area, juce::String& error)
{
    const auto hostWindow = (HWND) hostPeer.getNativeHandle();
    const auto target = area == CaptureArea::hostWindow ? hostWindow : findPluginWindow (hostWindow);
    RECT client {};
    POINT origin {};

    // Fails when the handle is null or the window cannot report its client area or origin.
    if (target == nullptr || ! GetClientRect (target, &client) || ! ClientToScreen (target, &origin))
    {
        error = "the editor has no window";
        return {};
    }

    const auto width = (int) (client.right - client.left);
    const auto height = (int) (client.bottom - client.top);
    const juce::Rectangle<int> onScreen (GetSystemMetrics (SM_XVIRTUALSCREEN), GetSystemMetrics (SM_YVIRTUALSCREEN),
                                         GetSystemMetrics (SM_CXVIRTUALSCREEN), GetSystemMetrics (SM_CYVIRTUALSCREEN));
    const juce::Rectangle<int> bounds ((int) origin.x, (int) origin.y, width, height);

    // The client origin in screen coordinates, together with the full size, must lie inside the
    // virtual screen. That screen can start at negative coordinates. An empty client area also
    // fails.
    if (width <= 0 || height <= 0 || ! onScreen.contains (bounds))
    {
        error = "the plug-in window (" + bounds.toString() + ") does not fit on the screen (" + onScreen.toString()
                + "); give the display a larger screen, e.g. xvfb-run -s \"-screen 0 2400x2400x24\"";
        return {};
    }

    // The window paints what is due now (as it would for the screen), then its pixels are copied from its own
    // device context into a top-down 32-bit bitmap.
    RedrawWindow (target, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 of bits is the top row and matches row
    // 0 of the image.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    // At 32 bits per pixel every row is exactly 4 * width bytes with no padding, which the index
    // below relies on. The bytes come as blue, green, red and one unused byte.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;

    auto* source = GetDC (target);
    auto* memory = CreateCompatibleDC (source);
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;

    if (bitmap != nullptr && bits != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);

        if (BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY))
        {
            // Makes sure the blit has landed in bits before they are read.
            GdiFlush();
            image = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
            const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
            const auto* pixels = static_cast<const juce::uint8*> (bits);

            for (int row = 0; row < height; ++row)
            {
                for (int column = 0; column < width; ++column)
                {
                    const auto* bgrx = pixels + ((size_t) row * (size_t) width + (size_t) column) * 4;
                    out.setPixelColour (column, row, juce::Colour (bgrx[2], bgrx[1], bgrx[0]));
                }
            }
        }
        else
        {
            error = "could not read the plug-in window's pixels";
        }

        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }
    else
    {
        error = "could not make a bitmap of " + juce::String (width) + " x " + juce::String (height) + " pixels";
    }

    DeleteDC (memory);
    ReleaseDC (target, source);
    // On any failure image stays default-constructed, and so invalid, with error set.
    return image;
}
#else
void ignoreWindowSystemErrors() {}

juce::Image captureWindow (juce::ComponentPeer&, CaptureArea, juce::String& error)
{
    error = "window capture is implemented for X11 and Windows only";
    return {};
}
#endif
} // namespace vantrelhost
