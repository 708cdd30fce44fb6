/*
 * Test helpers for X11. setUpXlibAsAHostDoes enables Xlib threading and installs handlers that
 * count errors and report them on a saved copy of stderr. The other functions open their own
 * connection, find a process's top-level windows by _NET_WM_PID, read their count, geometry, name
 * or bounds, set a property to wake a window's events, or send WM_DELETE_WINDOW. Queries run
 * inside IgnoredXErrors, which silences errors and syncs before restoring the previous handler.
 */
#include "tests/support/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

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
    // A null name uses the DISPLAY variable; with no server the pointer is null, and callers
    // return early.
    return DisplayPtr (XOpenDisplay (nullptr));
}

// The atoms JUCE 7's X11 peer sets on a new window, from properties a window manager owns.
const char* const windowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_MOTIF_WM_HINTS",
};

// A duplicate of the standard error as the process started: tests redirect descriptor 2 for a
// while to read what a plug-in prints.
int startupStderr = STDERR_FILENO;
// Atomic because the handler may run on any thread that makes Xlib calls.
std::atomic<int> errorsReported { 0 };

void report (const std::string& line)
{
    // A raw write to the saved descriptor, so a test's redirect of descriptor 2 does not capture
    // the report.
    [[maybe_unused]] const auto written = write (startupStderr, line.data(), line.size());
}

int reportError (Display* display, XErrorEvent* event)
{
    errorsReported.fetch_add (1);
    char text[128] {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    report ("X error, carried on: " + std::string (text) + " (request " + std::to_string (event->request_code) + "."
            + std::to_string (event->minor_code) + ", resource " + std::to_string (event->resourceid) + ")\n");
    // Returning lets the program carry on after the error.
    return 0;
}

int reportBrokenConnection (Display*)
{
    report ("X connection broken: Xlib ends the process\n");
    return 0;
}
} // namespace

void setUpXlibAsAHostDoes()
{
    // Duplicated before any test redirects descriptor 2; if dup fails, reports go to descriptor 2
    // itself.
    if (const auto fd = dup (STDERR_FILENO); fd >= 0)
        startupStderr = fd;

    // XInitThreads has to come before other Xlib calls for connections to be used from several
    // threads.
    XInitThreads();
    XSetErrorHandler (reportError);
    XSetIOErrorHandler (reportBrokenConnection);
}

int xErrorsReported()
{
    return errorsReported.load();
}

bool makeWindowManagerAtoms()
{
    const auto display = openDisplay();

    if (display == nullptr)
        return false;

    for (const auto* name : windowManagerAtoms)
        XInternAtom (display.get(), name, False);

    // The sync makes the server create every atom before the connection closes.
    XSync (display.get(), False);
    return true;
}

namespace
{
// Errors of requests about windows that another client destroys meanwhile are expected, and
// kept out of the report.
class IgnoredXErrors
{
public:
    explicit IgnoredXErrors (Display* displayToSync)
        : display (displayToSync), previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
    {
    }

    ~IgnoredXErrors()
    {
        // Syncing first makes errors from this scope's requests arrive while the silent handler is
        // in place; otherwise reportError would count them later.
        XSync (display, False);
        XSetErrorHandler (previous);
    }

private:
    Display* display;
    XErrorHandler previous;
};

std::vector<Window> childrenOf (Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // Fails when the window is already gone, giving no children.
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return {};

    std::vector<Window> result (children, children + count);

    if (children != nullptr)
        XFree (children);

    return result;
}

// JUCE marks every top-level window it makes with the process ID; tests running at the same
// time on the same server have windows of their own.
std::vector<Window> topLevelWindowsOf (Display* display, unsigned long processId)
{
    // Only the root's direct children are checked.
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    std::vector<Window> ours;

    for (const auto window : childrenOf (display, DefaultRootWindow (display)))
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, bytesAfter = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                &bytesAfter, &data) == Success
            && data != nullptr)
        {
            // Format-32 data arrive as longs in Xlib, hence the unsigned long read.
            if (format == 32 && items == 1 && *reinterpret_cast<unsigned long*> (data) == processId)
                ours.push_back (window);

            XFree (data);
        }
    }

    return ours;
}

void appendGeometry (Display* display, Window window, std::vector<long>& out)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    if (XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth) != 0)
        out.insert (out.end(), { static_cast<long> (window), x, y, static_cast<long> (width), static_cast<long> (height) });

    for (const auto child : childrenOf (display, window))
        appendGeometry (display, child, out);
}
} // namespace

void wakeEventsOf (unsigned long window)
{
    // One connection for the whole process, kept open and closed at exit.
    static const auto display = openDisplay();

    if (display == nullptr)
        return;

    const IgnoredXErrors ignored (display.get());
    const auto atom = XInternAtom (display.get(), "KWEP_TEST_WAKE", False);
    const unsigned long value = 0;
    // Changing a property sends PropertyNotify to clients watching that window; the value does not
    // matter, and IgnoredXErrors's sync flushes the request.
    XChangeProperty (display.get(), static_cast<Window> (window), atom, XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&value), 1);
}

int topLevelWindowsOfThisProcess()
{
    const auto display = openDisplay();

    // -1 tells "no server" apart from zero windows.
    if (display == nullptr)
        return -1;

    const IgnoredXErrors ignored (display.get());
    return static_cast<int> (topLevelWindowsOf (display.get(), static_cast<unsigned long> (getpid())).size());
}

std::vector<long> windowGeometryOfThisProcess()
{
    const auto display = openDisplay();

    if (display == nullptr)
        return {};

    const IgnoredXErrors ignored (display.get());
    std::vector<long> geometry;

    for (const auto window : topLevelWindowsOf (display.get(), static_cast<unsigned long> (getpid())))
        appendGeometry (display.get(), window, geometry);

    return geometry;
}

std::optional<unsigned long> shownTopLevelWindowOf (long processId, const std::string& name)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return {};

    const IgnoredXErrors ignored (display.get());

    for (const auto window : topLevelWindowsOf (display.get(), static_cast<unsigned long> (processId)))
    {
        XWindowAttributes attributes {};
        XTextProperty text {};

        // Unmapped windows and windows without a name are skipped.
        if (XGetWindowAttributes (display.get(), window, &attributes) == 0 || attributes.map_state != IsViewable
            || XGetWMName (display.get(), window, &text) == 0)
            continue;

        // The name is ASCII, the same bytes in every encoding the property may be given in.
        const std::string windowName (reinterpret_cast<const char*> (text.value), text.nitems);
        XFree (text.value);

        // The first matching shown window wins.
        if (windowName == name)
            return window;
    }

    return {};
}

std::optional<WindowBounds> boundsOf (unsigned long window)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return {};

    const IgnoredXErrors ignored (display.get());
    XWindowAttributes attributes {};
    Window child = 0;
    int x = 0, y = 0;

    if (XGetWindowAttributes (display.get(), static_cast<Window> (window), &attributes) == 0
        || XTranslateCoordinates (display.get(), static_cast<Window> (window), DefaultRootWindow (display.get()), 0, 0,
                                  &x, &y, &child) == 0)
        return {};

    return WindowBounds { x, y, attributes.width, attributes.height };
}

void askToClose (unsigned long window)
{
    const auto display = openDisplay();

    if (display == nullptr)
        return;

    const IgnoredXErrors ignored (display.get());
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window> (window);
    // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW is how a window manager asks a client to
    // close a window.
    event.xclient.message_type = XInternAtom (display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent (display.get(), static_cast<Window> (window), False, NoEventMask, &event);
}
} // namespace kweptest
