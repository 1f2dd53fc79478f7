// The graph window controller: one per graph window. It makes the window
// around a graph record, keeps it at the graph's shape (resizes by hand are
// fitted, the zoom button fixes the size), owns the window's toolbar and
// menus, keeps the process-wide list of graph windows (most recently
// activated first) and runs the close protocol. The graph editor's parts
// (editor toolbars, drawer, contextual menu) come with the editor.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/graph/gdl.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::graphwin {
class TVGraphTBTToolbar;
class TVGEToolbar;

class TVGraphBrowser;

class TVGraphWindowController {
public:
    // initWithGInfo: the window, its view bound to the record, the toolbar;
    // sized to the graph and appended to the graph list.
    explicit TVGraphWindowController(ginfodf* gi);
    ~TVGraphWindowController();
    TVGraphWindowController(const TVGraphWindowController&) = delete;
    TVGraphWindowController& operator=(const TVGraphWindowController&) = delete;

    tvkit::window& window() { return *window_; }
    ginfodf* ginfo() const { return gi_; }

    // The content size that keeps the graph's shape for a proposed one:
    // wider than tall, the height governs; otherwise the width.
    void getConstrainedWindowSize(double* w, double* h) const;
    // Gives the window the graph's shape at the same diagonal (unless the
    // zoom fixed its size), then focuses it when asked and allowed.
    void sizeGraphWindowAndDisplay(bool focus);
    void widenToMenuBar();
    // Focuses the window, or, while the application is hidden, keeps it to
    // be shown by showHiddenGraphs when the application is unhidden.
    void focusWindow();
    static void showHiddenGraphs();
    // The zoom button: the window stops following the graph's shape and
    // takes the largest constrained size the screen allows.
    void windowWillUseStandardFrame();
    // The zoomed frame for a screen (the window's standard frame).
    tvkit::rect standardFrame(const tvkit::rect& screen);
    bool windowShouldClose();
    // Tears the window down and frees the record (gi_onwm_destroy).
    void destroyGraphWindow();
    void windowDidBecomeKey();

    // Validation of menu and toolbar items by selector.
    bool validateItem(const std::string& action, int tag = 0) const;

    // The Graph Editor (geeditor.cpp): turns it on or off; true when the
    // state changed. The editor's own items are validated and performed
    // there (false: not an editor item).
    bool setupGraphEditor(bool on);
    void toggleGraphEditor() { setupGraphEditor(gi_ == nullptr || !gi_->editing); }
    bool validateEditorItem(const std::string& action, int tag, bool* valid) const;
    bool performEditorItem(const std::string& action, int tag);
    // The Undo and Redo titles and enabling the editor's programs set.
    void setUndoRedo(bool redo, bool enabled, const std::string& title);
    const std::string& undoTitle(bool redo) const { return redo ? redoTitle_ : undoTitle_; }
    // The contextual toolbar while the editor is on, else none.
    TVGraphTBTToolbar* tbtToolbar() const { return tbtToolbar_.get(); }
    // The editor's tool buttons while the editor is on, else none.
    TVGEToolbar* geToolbar() const { return geToolbar_.get(); }
    // The object browser's drawer: opened or closed (toggleObjectBrowser:).
    void toggleObjectBrowser();
    bool browserShown() const;
    // The window's toolbar ("Graph Toolbar"), validated on idle.
    tvkit::toolbar& toolbar() { return *toolbar_; }
    // The graph editor's Object menu, whose items the class programs fill by
    // position: the index in the menu of the item at that position counted
    // over the items that are not separators; -1 for a position outside
    // them (such a position is ignored).
    static int objectMenuItemIndex(const tvkit::menu& m, int position);

    // The open graph windows, most recently activated first; every change
    // and walk holds graph_list_lock().
    static std::vector<TVGraphWindowController*>& graph_list();
    static std::recursive_mutex& graph_list_lock();
    // Puts every graph window back at the default size (a proposed 550 by
    // 400 fitted to its graph), the first centred on the screen and the
    // others cascading from it; focus requests wait meanwhile.
    static void resetUsingDefaults();
    // A graph window the user made key since moves to the front of the list
    // (the layer tells no activation, so lookups ask).
    static void followKeyWindow();

private:
    void setupToolbar();
    void moveToFront();
    void applySize(double w, double h);  // content size with the top-left corner kept
    void windowDidResize();
    // The content's excess over the graph view's bounds.
    void chrome(double* dw, double* dh) const;
    void graphShape(double* xsize, double* ysize) const;
    // A content size that has the graph's shape within a point.
    bool hasGraphShape(double w, double h) const;
    void placeWindow();
    void saveFrame();
    ginfodf* gi_;
    std::unique_ptr<tvkit::window> window_;
    std::unique_ptr<tvkit::menu> windowMenu_;  // the window's own Window menu (Zoom)
    std::unique_ptr<tvkit::toolbar> toolbar_;
    bool destroyed_ = false;
    bool sizing_ = false;  // a size of ours is being applied
    // The Graph Editor: the content size and the modal state from before
    // it started.
    double oldWidth_ = 0, oldHeight_ = 0;
    int oldsstate_ = 0;
    std::unique_ptr<TVGraphOverlayView> overlay_;
    std::unique_ptr<TVGraphTBTToolbar> tbtToolbar_;
    std::unique_ptr<TVGEToolbar> geToolbar_;
    std::unique_ptr<tvkit::drawer> drawer_;  // the object browser's
    std::unique_ptr<TVGraphBrowser> browser_;
    void createDrawer(bool on);
    void createToolbars(bool on);
    bool undoEnabled_ = false, redoEnabled_ = false;
    std::string undoTitle_ = "Undo", redoTitle_ = "Redo";
};

// Plain entry points for the records.
void SetupGraphWindow(ginfodf* gi, const std::string& title);
void DestroyGraphWindow(ginfodf* gi);
// Closes every graph window (at exit).
void close_graph_windows();

}  // namespace talvo::gui::graphwin
