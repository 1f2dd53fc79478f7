// The Graph Editor's tool buttons (pointer, text, line, marker, grid), the
// graph menus (Graph, Object, Play) with the editor's contextual menu, the
// recorder (Record, Pause, Play, the recordings folder and the current
// recording) and the save-recording sheet.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/gdl.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::graphwin {

// The strip of tool buttons of a window whose editor is on; each button's
// tag is the editor mode it selects (1 select, 2 grid, 3 line, 4 text, 5
// marker).
class TVGEToolbar {
public:
    TVGEToolbar(tvkit::window& w, ginfodf* gi);
    ~TVGEToolbar();
    TVGEToolbar(const TVGEToolbar&) = delete;
    TVGEToolbar& operator=(const TVGEToolbar&) = delete;
    // Marks the button of the tag (the select button for an unknown tag)
    // and the Tools menu's item.
    void setSelectedButtonWithTag(int tag);
    // A click on the button of the tag: marked, then the mode set and the
    // mode-change command sent.
    void selectButtonWithTag(int tag);
    int selected() const { return selected_; }
    static double toolbarWidth() { return 64; }

private:
    ginfodf* gi_;
    std::vector<std::unique_ptr<tvkit::control>> buttons_;
    int selected_ = 1;
};

// The Tools menu marks the item of a tool (set by the Tools menu's owner).
struct getoolhooksdf {
    std::function<void(int tag)> setSelectedGEMenuItemWithTag;
};
getoolhooksdf& getoolhooks();
// The Tools menu's editor items: valid while the key graph window's editor
// is on; their action selects the tool there.
bool ge_tool_item_valid(int tag);
void ge_tool_item_action(int tag);

// The graph menus, shared by the graph windows.
tvkit::menu& graphMenu();
tvkit::menu& objectMenu();
tvkit::menu& playMenu();
// Object menu titles reset before it opens, then the editor adapts it.
void objectMenuNeedsUpdate();

// --- the recorder -------------------------------------------------------------------------
// The recordings folder (PERSONAL + "grec/"), made with its parents when
// asked.
std::string get_grec_dir(bool create);
const std::string& currentRecording();
void setCurrentRecording(const std::string& path);
void populatePlayMenu();
// A path that can stand inside the compound quotes of the recorder's
// commands (no ", ', `, $, line ends or byte 255).
bool recording_path_ok(const std::string& path);

// The recorder's actions of a window controller.
void recordAction(TVGraphWindowController* c, bool on);
void pauseAction(TVGraphWindowController* c, bool on);
void endRecordingWithGInfo(TVGraphWindowController* c);
void playRecording(TVGraphWindowController* c, const std::string& path);
// Asked first when the editor stops: true when a sheet is showing.
bool displaySaveRecordingWithGInfo(TVGraphWindowController* c);
int recorder_count(const ginfodf* gi);

// The save-recording sheet of a graph window.
class TVGraphSaveRecordingWindowController {
public:
    TVGraphSaveRecordingWindowController(TVGraphWindowController* c, bool closeWindow);
    ~TVGraphSaveRecordingWindowController();
    static void beginSheetForWindow(TVGraphWindowController* c, bool closeWindow);
    static TVGraphSaveRecordingWindowController* current();
    // The user's acts: text typed into the field, a button (1 Save, 0 Cancel).
    void setText(const std::string& text);
    void buttonAction(int tag);
    void browseAction();
    std::string validPathFromEditField() const;
    tvkit::window& window() { return *window_; }

private:
    void sheetDidEnd(int code);
    void saveRecordingWithPath(const std::string& path);
    TVGraphWindowController* c_;
    bool closeWindow_ = false, overwrite_ = false;
    std::unique_ptr<tvkit::window> window_;
    std::unique_ptr<tvkit::control> field_, save_, cancel_, browse_, label_;
};

// The editor's contextual menu of a window: made before a right click is
// sent, filled by the editor's programs, shown when they ask.
void install_contextual_menu_hooks();

// Script steps: "@gebutton graph:NAME TAG", "@sheet graph:NAME text T|save|
// cancel", "@dump menu graph|object|play F", "@play graph:NAME TITLE".
bool getools_script_step(const std::string& step);

}  // namespace talvo::gui::graphwin
