#pragma once

namespace kweptest
{
// Makes the window-manager atoms that JUCE's X11 windows look up "only if they exist". On a
// bare X server (Xvfb without a window manager) none exists, and the first real window or
// pop-up menu ends the process with BadAtom. The server must not reset when its last client
// leaves (Xvfb -noreset), or the atoms go with it. False when no display can be opened.
bool makeWindowManagerAtoms();

// The windows that are direct children of the root window of the default screen, mapped or
// not: every top-level window of every client, the plug-in's own included. -1 without a display.
int topLevelWindowCount();
} // namespace kweptest
