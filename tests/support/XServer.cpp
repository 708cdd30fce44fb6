#include "tests/support/XServer.h"

#include <X11/Xlib.h>

#include <memory>

namespace kweptest
{
namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openDisplay()
{
    return DisplayPtr (XOpenDisplay (nullptr));
}

// The atoms JUCE 7's X11 peer sets on a new window, from properties a window manager owns.
const char* const windowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_MOTIF_WM_HINTS",
};
} // namespace

bool makeWindowManagerAtoms()
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    for (const auto* name : windowManagerAtoms)
        XInternAtom (display.get(), name, False);

    XSync (display.get(), False);
    return true;
}

int topLevelWindowCount()
{
    const auto display = openDisplay();

    if (display == nullptr)
        return -1;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display.get(), DefaultRootWindow (display.get()), &root, &parent, &children, &count) == 0)
        return -1;

    if (children != nullptr)
        XFree (children);

    return static_cast<int> (count);
}
} // namespace kweptest
