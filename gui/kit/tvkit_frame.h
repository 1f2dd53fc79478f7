// Putting a window's frame in place exactly, title bar and border included.
#pragma once
#include "gui/kit/tvkit.h"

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

}  // namespace tvkit
