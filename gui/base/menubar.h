// The application's menu bar: File, Edit, Data, Graphics, Statistics,
// User, Tools, Window and Help drawn at the top of each document window
// (Results, a Viewer, the Data Editor, a Do-file Editor document, a graph
// window), and their key equivalents in every window of the program.
#pragma once

namespace tvkit {
class menu;
class window;
}  // namespace tvkit

namespace talvo::gui {

// The bar at the top of a document window. Each title shows the window's
// own menu of that title first (its items answer for the application's of
// the same action), then the application's; the window's own View, Graph,
// Object and Play menus stand between User and Tools. The items are
// validated when a menu opens; the window answers the application menus'
// keys that its own menus leave free.
void add_menu_bar(tvkit::window& w);
// The application menus' keys in a window without a bar (Command, Review,
// Variables, the toolbar window).
void add_menu_keys(tvkit::window& w);
// The Edit menu of the application: undo, redo, cut, copy, paste, clear and
// select all of the text field that has the keyboard.
tvkit::menu& edit_menu();
// Those items ("undo:", "redo:", "cut:", "copy:", "paste:", "delete:",
// "selectAll:") with their keys, for a window's own Edit menu.
void add_edit_items(tvkit::menu& m);

}  // namespace talvo::gui
