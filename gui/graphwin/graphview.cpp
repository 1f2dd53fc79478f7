// The graph window's view (graphview.h): the cached image the screen
// renderer draws into, the throttled repaint from it, the replay when it is
// missing, resizes, keys, the mouse and the contextual menu. Registers
// nothing.
#include "gui/graphwin/graphview.h"

#include <algorithm>

#include "gui/graphwin/graphctl.h"

#include "engine/core/startup.h"
#include "gui/base/basehooks.h"
#include "gui/graphwin/gexport.h"
#include "gui/graphwin/graphrec.h"
#include "gui/graphwin/gsave.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_views.h"
#include "gui/textwin/cmdwin.h"

namespace talvo::gui::graphwin {

bool gph_refresh_due(bool force) {
    static int gphcounter = 0;  // refresh requests without force since the last repaint
    if (!force && ++gphcounter <= 500) return false;
    gphcounter = 0;
    return true;
}

std::function<void(const tvkit::key_event&)> TVGraphView::forward_key;

namespace {
TVGraphView* graphview_of(ginfodf* gi) { return dynamic_cast<TVGraphView*>(gi->drawview); }
// The last contextual menu made: it lives on as the layer's last pop-up.
std::unique_ptr<tvkit::menu> last_popup;
}  // namespace

void install_graph_views() {
    gview_hooks& h = gviewhooks();
    h.make_view = [](tvkit::window& w, ginfodf* gi) -> TVGraphDrawView* {
        auto* v = new TVGraphView(w);
        v->setGInfo(gi);
        return v;
    };
    h.free_view = [](TVGraphDrawView* v) { delete v; };
    h.get_view_bounds = gi_get_view_bounds;
    h.get_view_frame = [](ginfodf* gi, double* w, double* h) {
        if (TVGraphView* v = graphview_of(gi)) v->frameSize(w, h);
    };
    h.set_view_insets = [](ginfodf* gi, double l, double t, double r, double b) {
        if (TVGraphView* v = graphview_of(gi)) v->setInsets(l, t, r, b);
    };
    h.refresh_image = [](ginfodf* gi) {
        if (TVGraphView* v = graphview_of(gi)) v->refreshImage();
    };
    h.drop_image = [](ginfodf* gi) {
        if (TVGraphView* v = graphview_of(gi)) v->dropImage();
    };
    h.redraw_graph = redrawGraph;
    install_graph_renderer();
    // Keys typed into a graph window (the Graph Editor off) type a command.
    TVGraphView::forward_key = [](const tvkit::key_event& k) {
        if (textwin::TVCommandView* c = textwin::TVCommandView::sharedInstance()) c->commandViewKeyDown(k);
    };
}

TVGraphView::TVGraphView(tvkit::window& w) : window_(w), view_(std::make_unique<tvkit::canvas_view>(w)) {
    view_->on_paint = [this](tvkit::rect dirty) { paint(dirty); };
    view_->on_resize = [this] { resized(); };
    view_->on_key = [this](const tvkit::key_event& k) {
        if (gi_ != nullptr && gi_->editing) return;  // the Graph Editor has the keys
        if (forward_key) forward_key(k);
    };
    // The mouse reaches the window's content view through the canvas: a
    // left drag there drags the graph out, a right click shows the graph's
    // contextual menu.
    window_.content().on_mouse_down = [this](double x, double y, int button, int) {
        if (button != 0) return;
        drag_x_ = x;
        drag_y_ = y;
    };
    window_.content().on_mouse_dragged = [this](double x, double y, int button) {
        if (button == 0) mouseDragged(x, y);
    };
    tvkit::set_menu_for_event(window_.content(), [this](double, double) -> tvkit::menu* {
        last_popup = menuForEvent();
        return last_popup.get();
    });
}

TVGraphView::~TVGraphView() {
    window_.content().on_mouse_down = nullptr;
    window_.content().on_mouse_dragged = nullptr;
    tvkit::set_menu_for_event(window_.content(), nullptr);
    destroyContext();
    setGInfo(nullptr);
}

tvkit::canvas* TVGraphView::surface() const { return focuslock_ ? image_.get() : nullptr; }

void TVGraphView::createContext() {
    destroyContext();
    if (gi_ != nullptr && (gi_->printing || gi_->copying || gi_->exporting)) return;
    const tvkit::rect b = view_->bounds();
    image_ = std::make_unique<tvkit::canvas>(static_cast<int>(b.w), static_cast<int>(b.h));
    focuslock_ = true;
}

void TVGraphView::destroyContext() { focuslock_ = false; }

void TVGraphView::viewBounds(double* w, double* h) const {
    if (image_) {
        *w = image_->width();
        *h = image_->height();
        return;
    }
    const tvkit::rect b = view_->bounds();
    *w = b.w;
    *h = b.h;
}

void TVGraphView::dispGraphNow(bool force) {
    if (gi_ == nullptr || gi_->controller == nullptr || !startup.graphics || painting_) return;
    if (!gph_refresh_due(force)) return;
    if (image_) view_->repaint_now();
}

void TVGraphView::mouseDragged(double x, double y) {
    if (!image_ || dragged_ || gi_ == nullptr || gi_->editing) return;
    const int dx = int(x - drag_x_), dy = int(y - drag_y_);
    if (dx >= -15 && dx <= 15 && dy >= -15 && dy <= 15) return;
    dragged_ = true;
    gi_to_pasteboard(gi_, tvkit::board::drag);
    // The picture: the graph as shown, at the view's size.
    tvkit::image picture(image_->width(), image_->height());
    tvkit::canvas_draw(*image_, picture);
    tvkit::start_drag_from(window_.content(), &picture);
    dragged_ = false;
}

void TVGraphView::redraw() { view_->set_needs_display(); }
void TVGraphView::beep() { tvkit::application::shared().beep(); }

void TVGraphView::dropImage() {
    destroyContext();
    image_.reset();
}

void TVGraphView::refreshImage() {
    dropImage();
    view_->set_needs_display();
}

void TVGraphView::paint(tvkit::rect dirty) {
    // A drawing under way (a do-file's gph commands between open and close)
    // shows as far as it has come.
    if (gi_ != nullptr && !gi_->drawn && image_ && !painting_) {
        view_->copy(*image_, dirty);
        return;
    }
    if (gi_ == nullptr || !gi_->drawn) {
        view_->fill({255, 255, 255});
        return;
    }
    painting_ = true;
    if (!image_) readGDL();  // recreates the image
    painting_ = false;
    if (!image_) {
        view_->fill({255, 255, 255});
    } else if (gi_->liveresize) {
        view_->copy_scaled(*image_);
    } else {
        view_->copy(*image_, dirty);
    }
}

// A resize stretches the image until the size has settled (a tenth of a
// second without another), then the list is replayed at the new size.
void TVGraphView::resized() {
    if (gi_ == nullptr || gi_->creating) return;
    if (tvkit::step_clock()) {
        viewDidEndLiveResize();
        return;
    }
    if (!gi_->liveresize) viewWillStartLiveResize();
    resize_end_ = std::make_unique<tvkit::timer>(100, false, [this] { viewDidEndLiveResize(); });
}

void TVGraphView::viewWillStartLiveResize() {
    if (gi_ != nullptr) gi_->liveresize = 1;
}

void TVGraphView::viewDidEndLiveResize() {
    if (gi_ == nullptr) return;
    gi_onwm_size(gi_);
    gi_->liveresize = 0;
}

std::unique_ptr<tvkit::menu> TVGraphView::menuForEvent() const {
    if (gi_ == nullptr) return nullptr;
    auto m = std::make_unique<tvkit::menu>("Contextual Menu");
    m->add({"Save As...", "saveDocumentAs:", 0, ""});
    m->add({"Copy", "copy:", 0, ""});
    m->add_separator();
    m->add({"Start Graph Editor", "toggleGraphEditor:", 0, ""});
    m->add_separator();
    m->add({"Preferences...", "openPreferences:", 1, ""});
    m->add_separator();
    m->add({"Print...", "printDocument:", 0, ""});
    // Saving, copying, printing, the Graph Editor, and the Preferences
    // window's Graph pane.
    ginfodf* gi = gi_;
    m->validate = [gi](const tvkit::menu_item& it) {
        if (it.selector == "toggleGraphEditor:") return gi->controller != nullptr && gi->controller->validateItem(it.selector);
        if (it.selector == "openPreferences:") return true;
        return graph_action_enabled(gi, it.selector);
    };
    m->perform = [gi](tvkit::menu_item& it) {
        if (it.selector == "openPreferences:") {
            if (gui::basehooks.open_preferences) gui::basehooks.open_preferences(it.tag);
            return;
        }
        if (gi->controller != nullptr && gi->controller->performEditorItem(it.selector, it.tag)) return;
        graph_perform(gi, it.selector);
    };
    return m;
}

// From the window's content as it is now: a size being fitted during a
// resize reaches the view only after the window.
void TVGraphView::frameSize(double* w, double* h) const {
    const tvkit::rect c = window_.content_rect();
    *w = std::max(0.0, c.w - insets_w_);
    *h = std::max(0.0, c.h - insets_h_);
}

bool TVGraphView::grab(const std::string& file) const { return view_->grab(file); }
long TVGraphView::paints() const { return view_->paints(); }

}  // namespace talvo::gui::graphwin
