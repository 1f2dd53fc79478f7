// tvkit: the platform layer the windowed program is written against, one
// thin interface over Qt Widgets. Nothing above this layer includes Qt.
//
// Conventions every caller may rely on:
// - Coordinates are global screen coordinates: the origin is the lower
//   left corner of the primary screen, y grows upwards; a view may be
//   flipped (origin upper left, y down). Window rectangles are content
//   rectangles unless named frames; a window's menu bar (set_menu_bar) is
//   added to its frame above the content, as the title bar is, whose height
//   comes from the window manager (0 without one).
// - Engine text crosses the boundary as bytes: bytes that are valid UTF-8 are
//   shown as UTF-8, others as Latin-1 (one byte, one character); typed text
//   comes back as UTF-8.
// - Key events carry the engine's key codes (Home 1, Enter 3, End 4,
//   Backspace 8, Tab 9, Page Up 11, Page Down 12, Return 13, Shift-Tab 25,
//   Escape 27, Left 28, Right 29, Up 30, Down 31, Delete 127, a Control-letter
//   its control code); Command is the Ctrl key, Option the Alt key. Text
//   views pass command names ("insertNewline:", "moveUp:", ...) to their
//   command callback; Control-letters never insert.
// - Actions are a selector name sent to a target; menu items are validated
//   before they run.
// - Test mode (TALVO_GUI_OUT set): alerts and panels are logged to
//   alerts.txt and answered from a queue (else by their default button;
//   an open or save panel without an answer is cancelled), beeps go to
//   script.log; TALVO_GUI_CLOCK=step puts timers on a clock that only the
//   script advances; TALVO_GUI_SCRIPT names a script of steps (script_runner).
//
// The declarations live in a header a concern, all included here:
// - tvkit_base.h: rectangles, colours, bytes and keys
// - tvkit_windows.h: application and windows
// - tvkit_views.h: views and drawing
// - tvkit_text.h: text views, fonts and documents
// - tvkit_menus.h: menus and toolbars
// - tvkit_controls.h: controls
// - tvkit_tables.h: tables and outlines
// - tvkit_print_export.h: printing, export and pasteboards
// - tvkit_test_hooks.h: test hooks
#pragma once
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/kit/tvkit_views.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_test_hooks.h"
