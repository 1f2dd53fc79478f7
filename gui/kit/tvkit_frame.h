// Putting a window's frame in place exactly, title bar and border included.
#pragma once
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_windows.h"

namespace tvkit {

// Puts the window's frame (title bar and border included) at f. Before the
// window manager's border around the window is known (the window not yet
// shown) the content is placed inside the last border seen and frame()
// answers f; once shown, the border it gets is used to put the frame at f
// again, so a frame read from frame() and given back lands exactly where it
// was.
void set_frame(window& w, rect f);
// A frame given by set_frame still waits for the window's border: the
// content is not yet the size it will have (a border other than the one
// guessed resizes it then).
bool frame_pending(const window& w);
// A frame read back from saved settings, kept to the screen as a window
// system keeps a titled window there: taller or wider than the visible
// part of the screen it lies on most (the primary screen when it lies on
// none), it is shrunk to that part, never below the window's minimum
// size, its top edge kept; then it is moved so that its top edge and its
// foot lie in that part, and its sides too unless half its width or more
// lies there already (a window a little past a side edge, as a person may
// leave it, stays put); its top-left corner (the title bar) comes first
// where it cannot fit. A frame already in that part comes back exactly.
rect frame_on_screen(const window& w, rect f);

}  // namespace tvkit
