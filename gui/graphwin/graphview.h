// The view inside every graph window: it draws the record's display list
// through the screen renderer into a cached image, repaints from that image
// (throttled while a drawing goes on), replays the list when the image is
// gone (after a resize), passes keys to the Command window and offers the
// graph's contextual menu.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gui/graphwin/gexport.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"

namespace tvkit {
class canvas;
class canvas_view;
}  // namespace tvkit

namespace talvo::gui::graphwin {

// A refresh request: true when it repaints (forced, or the 501st request
// without force since the last repaint), which resets the count.
bool gph_refresh_due(bool force);

// Installs the graph views into the records' view hooks, and the screen
// renderer: talvo-gui's main calls it after install_graph_windows.
void install_graph_views();

class TVGraphView : public TVGraphCanvasView {
public:
    // A view filling the content area of w.
    explicit TVGraphView(tvkit::window& w);
    ~TVGraphView() override;
    TVGraphView(const TVGraphView&) = delete;
    TVGraphView& operator=(const TVGraphView&) = delete;

    void dispGraphNow(bool force) override;
    void createContext() override;
    void destroyContext() override;
    void viewBounds(double* w, double* h) const override;
    // The size of the view in the window (its image may differ until replayed).
    void frameSize(double* w, double* h) const;
    void setInsets(double left, double top, double right, double bottom) {
        insets_w_ = left + right;
        insets_h_ = top + bottom;
        view_->set_insets(left, top, right, bottom);
    }
    tvkit::canvas_view& canvas() { return *view_; }
    void redraw() override;
    void beep() override;
    // Drops the cached image; the next paint replays the list.
    void refreshImage();
    // Drops the cached image only.
    void dropImage();
    void viewWillStartLiveResize();
    void viewDidEndLiveResize();
    // The contextual menu (none without a record).
    std::unique_ptr<tvkit::menu> menuForEvent() const;
    bool hasImage() const { return image_ != nullptr; }
    const tvkit::canvas* image() const { return image_.get(); }
    // The view's pixels (a test hook: @grab graph:NAME).
    bool grab(const std::string& file) const;
    long paints() const;

    // Keys typed into a graph window while the Graph Editor is off go to the
    // Command window through this hook (set by the Command window's owner).
    static std::function<void(const tvkit::key_event&)> forward_key;

protected:
    tvkit::canvas* surface() const override;

private:
    // The view fills the window's content less these (the editor's toolbars).
    double insets_w_ = 0, insets_h_ = 0;
    void paint(tvkit::rect dirty);
    void resized();
    // A drag of the graph to other programs: PDF and TIFF on the drag
    // pasteboard once the mouse has moved more than 15 points.
    void mouseDragged(double x, double y);
    double drag_x_ = 0, drag_y_ = 0;  // the last mouse-down
    bool dragged_ = false;
    tvkit::window& window_;
    std::unique_ptr<tvkit::canvas_view> view_;
    std::unique_ptr<tvkit::canvas> image_;
    bool focuslock_ = false;  // the renderer draws into the image
    bool painting_ = false;
    std::unique_ptr<tvkit::timer> resize_end_;
};

}  // namespace talvo::gui::graphwin
