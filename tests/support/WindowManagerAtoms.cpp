// Test programs run under a bare X server (Xvfb) without a window manager, where the window-manager atoms
// such as WM_PROTOCOLS do not exist yet. The framework looks them up without creating them and then sets a
// property named by the missing atom when it creates a window, which the server rejects as a fatal error.
// Interning them before main, through a connection of our own, makes them exist as a window manager would
// have. The connection stays open until the process ends: a bare server resets, forgetting its atoms, when
// its last client disconnects.

#if defined(__linux__)

#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

namespace
{
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);

        const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

        if (openDisplay == nullptr || internAtom == nullptr)
            return;

        if (auto* display = openDisplay (nullptr))
        {
            for (const auto* name :
                 { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                   "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
                internAtom (display, name, 0);
        }
    }
};

const WindowManagerAtoms windowManagerAtoms;
} // namespace

#endif
