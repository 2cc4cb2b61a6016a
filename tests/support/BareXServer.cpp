// Test programs run under a bare X server (Xvfb) without a window manager, and several test processes
// share one server. Two things a desktop or a host would provide are set up here, before main, through
// a connection of our own:
// - The window-manager atoms such as WM_PROTOCOLS do not exist yet. The framework looks them up without
//   creating them and then sets a property named by the missing atom when it creates a window, which the
//   server rejects as a fatal error. Interning them makes them exist as a window manager would have. The
//   connection stays open until the process ends: a bare server resets, forgetting its atoms, when its
//   last client disconnects.
// - Xlib's default error handler ends the process. The framework installs a forgiving one only in its
//   own applications (a host installs its own), so a test that asks the server about a window another
//   test process has just closed (the input focus can sit on any client's window) would die with
//   BadWindow. Errors are ignored here as in the framework's applications; the request that failed
//   simply returns nothing.

#if defined(__linux__)

#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

namespace
{
int ignoreWindowSystemError (void*, void*) { return 0; }

struct BareXServer
{
    BareXServer()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        const auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler"));

        if (setErrorHandler != nullptr)
            setErrorHandler (ignoreWindowSystemError);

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

const BareXServer bareXServer;
} // namespace

#endif
