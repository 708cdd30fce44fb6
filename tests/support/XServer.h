#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kweptest
{
// Sets Xlib up as a DAW does before its first X call: thread support, since a loaded plug-in's
// own copy of JUCE talks to the server from a message thread of its own, and error handlers
// that report on the standard error the process started with and let it carry on. JUCE does
// both only in a standalone application; without them Xlib ends the whole process at the
// first error, such as a request about a window that another thread has just destroyed, and
// a test that captures the standard error loses the reason with it.
void setUpXlibAsAHostDoes();

// The X errors reported so far (those the helpers below expect are not counted).
int xErrorsReported();

// Makes the window-manager atoms that JUCE's X11 windows look up "only if they exist". On a
// bare X server (Xvfb without a window manager) none exists, and the first real window or
// pop-up menu meets BadAtom (which, without the handlers above, ends the process). The server
// must not reset when its last client leaves (Xvfb -noreset), or the atoms go with it. False
// when no display can be opened.
bool makeWindowManagerAtoms();

// JUCE reads its X events only when its connection has new data: an event that one of its
// round trips (a focus query, say) has already pulled into Xlib's queue waits there until the
// next one comes. This sends the window's owner a new one, by changing a property of the
// window (a native window handle) from a connection of its own.
void wakeEventsOf (unsigned long window);

// The top-level windows (direct children of the root window, mapped or not) that JUCE made
// in this process, a loaded plug-in's own copy of JUCE included. -1 without a display.
int topLevelWindowsOfThisProcess();
// A top-level window of another process (one a test started) that is shown on the screen and
// bears the name; nothing while there is none.
std::optional<unsigned long> shownTopLevelWindowOf (long processId, const std::string& name);

struct WindowBounds
{
    int x, y, width, height;
};

// Where a top-level window lies on the screen; nothing once it is gone.
std::optional<WindowBounds> boundsOf (unsigned long window);

// Asks a window's owner to close it, as a window manager's close button does
// (WM_DELETE_WINDOW).
void askToClose (unsigned long window);

// The position and size of every window in the trees of this process's top-level windows,
// embedded windows of other clients included, as one comparable value. Empty without a display.
std::vector<long> windowGeometryOfThisProcess();
} // namespace kweptest
