// Saving graphs from their windows: the Save panel with its format items
// (live and as-is graph files, PDF, bitmaps, PostScript and EPS), the
// writers behind each item, the commands typed for the formats the graph
// programs write, the window actions of the graph windows (Save, Save As,
// Copy, Print), the path-quoting helper of typed commands, and the test
// steps of these (@dump panel, @perform).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/graph/gdl.h"

namespace talvo::gui::graphwin {

// The Save panel's format items of a graph window, in pop-up order: the
// live list starts with the live graph file, the as-is list without it.
struct gfilterdf {
    const char* title;
    const char* pattern;
};
const std::vector<gfilterdf>& graph_filters(bool live);

// A path as one argument of a typed command: in double quotes, or in
// compound quotes when it holds a double quote; the macro characters ` and
// $ are escaped. False (and nothing made) for a path holding a line end,
// NUL or byte 255, which would end the command or the file name.
bool quote_path_arg(const std::string& path, std::string* out);

// How commands reach the engine as if typed in the Command window: the
// text, then Enter (talvo-gui's main sets it to the key ring; unset, a
// typed command only beeps).
struct gsavehooksdf {
    void (*type_command)(const std::string& line) = nullptr;
};
gsavehooksdf& gsavehooks();

// saveGraphAs:filter:closeGraph: always-ask, the format pop-up (the record
// holds a live graph), close the window after saving.
void saveGraphAs(ginfodf* gi, bool always_ask, bool filter, bool close);
// saveGraphWithFilename:type: the path and the pop-up index: true when done.
bool saveGraphWithFilename(ginfodf* gi, const std::string& path, int type);
// Asks the window to save (Save As when saveas); 1.
int get_grsave_command(ginfodf* gi, int saveas);

// The graph window's actions by selector ("saveDocument:",
// "saveDocumentAs:", "copy:", "printDocument:"): whether it is enabled, and
// running it (false for another selector).
bool graph_action_enabled(const ginfodf* gi, const std::string& selector);
bool graph_perform(ginfodf* gi, const std::string& selector);

// Save and open panels for other windows. With filters the format pop-up
// offers them, *selected (in and out) being its item; true with the path
// chosen, false when cancelled.
bool runSavePanelWithTitle(const std::string& title, const std::string& dir, const std::string& name,
                           const std::vector<gfilterdf>& filters, int* selected, std::string* path);
// The same without the pop-up, the file type (an extension) required.
bool runSavePanelWithTitle(const std::string& title, const std::string& dir, const std::string& name,
                           const std::string& type, std::string* path);
// "Choose a folder" or "Choose a file": the name chosen, "" when cancelled.
std::string openPanelGetPath(bool folder);
// The file variant into a caller's buffer: 1 with the name, 0 when cancelled
// or when the name does not fit (it is never cut short).
int openPanelGetPath(char* buffer, std::size_t size);

// The test steps: "@dump panel F" (the last Save panel: title, proposed
// name, items, selected item) and "@perform graph:NAME SELECTOR".
bool gsave_script_step(const std::string& step);

}  // namespace talvo::gui::graphwin
