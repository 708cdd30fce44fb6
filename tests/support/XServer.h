#pragma once

#include <vector>

namespace kweptest
{
// Makes the window-manager atoms that JUCE's X11 windows look up "only if they exist". On a
// bare X server (Xvfb without a window manager) none exists, and the first real window or
// pop-up menu ends the process with BadAtom. The server must not reset when its last client
// leaves (Xvfb -noreset), or the atoms go with it. False when no display can be opened.
bool makeWindowManagerAtoms();

// The top-level windows (direct children of the root window, mapped or not) that JUCE made
// in this process, a loaded plug-in's own copy of JUCE included. -1 without a display.
int topLevelWindowsOfThisProcess();
// The position and size of every window in the trees of this process's top-level windows,
// embedded windows of other clients included, as one comparable value. Empty without a display.
std::vector<long> windowGeometryOfThisProcess();
} // namespace kweptest
