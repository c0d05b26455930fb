#pragma once

/* JUCE looks up some window-manager atoms (WM_STATE, WM_PROTOCOLS, _NET_WM_STATE ...) without creating
   them. On an X server without a window manager they do not exist, and JUCE's first window then sends a
   property request for atom 0, which the X library treats as a fatal error. Creating the atoms before
   JUCE opens its display avoids that; with a window manager they already exist and this changes nothing.

   Call once on the main thread before the first window is created. Does nothing without a display.
   Returns false when no X display could be opened (DISPLAY unset or the server unreachable). */
bool primeWindowManagerAtoms();
