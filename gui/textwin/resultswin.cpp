// The text-window controllers (whole rows and columns, text bigger and
// smaller, the Results window's set-up and preferences), the C functions of
// the Results window, its test steps and its install function.
#include "gui/textwin/resultswin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/base/prefs.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"
#include "gui/base/extensions.h"
#include "gui/base/menubar.h"
#include "gui/base/winctl.h"
#include "gui/kit/tvkit_frame.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/copytable.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/schemes.h"

namespace talvo::gui::textwin {

statuswindf statuswin;

namespace {

struct resultsclassdf {
    TVResultsWindowController* shared = nullptr;
    textfontdf font;            // the class font
    double transparency = 1.0;  // at least 0.1
};
resultsclassdf resultsclass;

// Keeps the top edge of the window while its content takes a new size.
void resize_keeping_top(tvkit::window& w, double cw, double ch) {
    const tvkit::rect r = w.content_rect();
    w.set_content_rect({r.x, r.y + r.h - ch, cw, ch});
}

}  // namespace

// --- the common controller -----------------------------------------------------------------

TVWinInfoWindowController::TVWinInfoWindowController(const std::string& title, tvkit::rect content)
    : prefname_(title) {
    window_ = std::make_unique<tvkit::window>(title, content);
    window_->set_alpha(0.9999);
    view_ = std::make_unique<TVWinInfoView>(*window_);
    window_->on_resize = [this] { windowResized(); };
    gui::keepZoomClearOfToolbar(*window_);
}

TVWinInfoWindowController::~TVWinInfoWindowController() {
    if (window_) window_->on_resize = nullptr;
    if (wi && wi->controller == this) wi->controller = nullptr;
}

void TVWinInfoWindowController::getConstrainedWindowSize(double w, double h, double* cw, double* ch) const {
    if (!wi || wi->charwidth <= 0 || wi->lineheight <= 0) {
        *cw = w;
        *ch = h;
        return;
    }
    const double cols = std::max(1.0, std::round((w - borderWidth() - wi->leftmargin) / wi->charwidth));
    // The rows that fit: a page never grows past the height it was given
    // (rounding up would let it cover the window below it).
    const double rows = std::max(1.0, std::floor((h - borderHeight()) / wi->lineheight + 1e-6));
    *cw = wi->leftmargin + cols * wi->charwidth + borderWidth();
    *ch = rows * wi->lineheight + borderHeight();
}

void TVWinInfoWindowController::constrainWindowSize() {
    // A frame put in place before the window manager's border was known
    // waits for it: the content's size then is not the size to keep.
    if (tvkit::frame_pending(*window_)) return;
    const tvkit::rect r = window_->content_rect();
    double cw = 0, ch = 0;
    getConstrainedWindowSize(r.w, r.h, &cw, &ch);
    resizing_ = true;
    resize_keeping_top(*window_, cw, ch);
    resizing_ = false;
    view_->viewFrameChanged();
    view_->setNeedsDisplay();
}

void TVWinInfoWindowController::windowResized() {
    if (resizing_) return;
    if (!wi) {
        const tvkit::rect r = window_->content_rect();
        window_->set_content_rect(r);
        return;
    }
    // Scrolled to the end before the resize: the rows of the old size.
    scrollEnd = wi->topline >= wi->nlines - wi->nrows;
    constrainWindowSize();
    windowDidResize();
}

void TVWinInfoWindowController::windowDidResize() {
    if (type == 0 && scrollEnd) {
        view_->setupDocumentBounds();
        view_->scrollTo(view_->maxScrollValue());
        scrollEnd = false;
    }
    if (window_->visible() && wi && wi->view) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%d x %d", view_->numCols(), view_->numRows());
        statuswin.window = window_->title();
        statuswin.text = buf;
        if (statuswin.show) statuswin.show(*window_, statuswin.text);
    }
}

void TVWinInfoWindowController::resizeUsingRows(int rows, int cols) {
    if (!wi) return;
    const double cw = wi->leftmargin + double(cols) * wi->charwidth + borderWidth();
    const double ch = wi->topmargin + double(rows) * wi->lineheight + borderHeight();
    resizing_ = true;
    resize_keeping_top(*window_, cw, ch);
    resizing_ = false;
    view_->viewFrameChanged();
    view_->setNeedsDisplay();
    windowDidResize();
}

void TVWinInfoWindowController::makeTextBiggerAction() {
    const int rows = view_->numRows(), cols = view_->numCols();
    textfontdf f = view_->font();
    f.size += 1;
    applyFont(f);
    resizeUsingRows(rows, cols);
    keepClearOfCommand();
}

// Results keeps the Command window below it in view: a page grown with its
// text gives up rows rather than cover the prompt (its columns, the line
// size of the output, stay).
void TVWinInfoWindowController::keepClearOfCommand() {
    if (type != 0 || !wi || wi->lineheight <= 0) return;
    tvkit::rect cmd;
    if (!command_window_frame(&cmd)) return;
    const tvkit::rect f = window_->frame();  // y is the foot, counted up from the screen's foot
    const bool beside = cmd.x < f.x + f.w && f.x < cmd.x + cmd.w;
    const double cmdtop = cmd.y + cmd.h;
    if (!beside || cmd.y >= f.y || cmdtop <= f.y) return;
    const int over = int(std::ceil((cmdtop - f.y) / wi->lineheight));
    const int rows = std::max(1, view_->numRows() - over);
    if (rows < view_->numRows()) resizeUsingRows(rows, view_->numCols());
}

void TVWinInfoWindowController::makeTextSmallerAction() {
    textfontdf f = view_->font();
    if (f.size - 1 < 5) return;
    const int rows = view_->numRows(), cols = view_->numCols();
    f.size -= 1;
    applyFont(f);
    resizeUsingRows(rows, cols);
    keepClearOfCommand();
}

bool TVWinInfoWindowController::readFramePreferences() {
    const char* s = prefname_.c_str();
    const int w = prefgetnint(s, "width", -1), h = prefgetnint(s, "height", -1);
    if (w <= 0 || h <= 0) return false;
    // Where "x" or "y" is missing or not a number, the window's own.
    const tvkit::rect d = window_->frame();
    const tvkit::rect fr{double(prefgetnint(s, "x", int(std::trunc(d.x)))),
                         double(prefgetnint(s, "y", int(std::trunc(d.y)))), double(w), double(h)};
    gui::setFrame(*window_, tvkit::frame_on_screen(*window_, fr));
    return true;
}

void TVWinInfoWindowController::saveFramePreferences() {
    const char* s = prefname_.c_str();
    const tvkit::rect fr = window_->frame();
    prefsavenint(s, "x", int(std::trunc(fr.x)));
    prefsavenint(s, "y", int(std::trunc(fr.y)));
    prefsavenint(s, "width", int(std::trunc(fr.w)));
    prefsavenint(s, "height", int(std::trunc(fr.h)));
}

// --- the Results controller -----------------------------------------------------------------

TVResultsWindowController::TVResultsWindowController()
    : TVWinInfoWindowController("Results", gui::first_start_results_content()) {
    type = 0;
    resultsclass.shared = this;
    // Scripts name the window "Results" whatever dataset its title names.
    window().set_name("Results");
    // The menu bar before the frame is given: the frame holds it.
    gui::add_menu_bar(window());
}

TVResultsWindowController::~TVResultsWindowController() {
    if (resultsclass.shared == this) resultsclass.shared = nullptr;
}

TVResultsWindowController* TVResultsWindowController::sharedInstance() { return resultsclass.shared; }
const textfontdf& TVResultsWindowController::fontInstance() { return resultsclass.font; }

void TVResultsWindowController::setFontInstance(const textfontdf& f) {
    if (f == resultsclass.font) return;
    resultsclass.font = f;
    if (resultsclass.shared) resultsclass.shared->view().setFont(f);
}

double TVResultsWindowController::transparency() { return resultsclass.transparency; }
void TVResultsWindowController::setTransparency(double t) {
    resultsclass.transparency = t;
    if (resultsclass.shared) resultsclass.shared->view().setTransparency(t);
}
void TVResultsWindowController::queueRefresh() {
    if (resultsclass.shared) resultsclass.shared->view().setNeedsDisplay();
}

void TVResultsWindowController::applyFont(const textfontdf& f) {
    setFontInstance(f);
    view_->resetFont(f);
}

void TVResultsWindowController::setup() {
    readPreferences();
    wininfodf* r = &textwins.wins[0];
    wi = r;
    r->controller = this;
    wi_open_colors(*r);
    wi_copyscheme(*r);
    if (!r->cb) {
        r->cb = circbufopen(textwins.scrollbufsize, nullptr);
        if (!r->cb) r->cb = circbufopen(10000, nullptr);
    }
    r->leftmargin = 3;
    r->topmargin = 0;
    view_->setWinInfo(r, fontInstance());
    view_->setTransparency(transparency());
    window_->make_key_and_order_front();
    constrainWindowSize();
}

void TVResultsWindowController::readPreferences() {
    char v[kPrefMaxValue + 1];
    prefget(preffiles.prefH, "Results", "cfontname", "", v, sizeof v);
    textfontdf f = resultsclass.font;
    if (v[0]) f.name = v;
    const int size = prefgetnint("Results", "fontsize", int(f.size));
    if (size >= 5) f.size = size;
    setFontInstance(f);
    const int pct = prefgetnint("Results", "transparency", 100);
    setTransparency(pct / 100.0 > 0.1 ? pct / 100.0 : 0.1);
    // The frame; where none is saved, the content where a first start lays
    // it out (the window manager's title bar fits above it).
    if (!readFramePreferences()) window_->set_content_rect(gui::first_start_results_content());
}

void TVResultsWindowController::savePreferences() {
    saveFramePreferences();
    prefsavenint("Results", "fontsize", int(resultsclass.font.size));
    prefsave(preffiles.prefH, "Results", "cfontname", resultsclass.font.name.c_str());
    prefsavenint("Results", "transparency", int((resultsclass.transparency + 0.005) * 100));
}

// --- the C functions -------------------------------------------------------------------------

int setupResultsWindow() {
    if (!resultsclass.shared) new TVResultsWindowController();  // lives until the program ends
    if (!resultsclass.shared->wi) resultsclass.shared->setup();
    return 0;
}

void selectResultsWindow() {
    if (resultsclass.shared) resultsclass.shared->window().make_key_and_order_front();
}

int getlinegap() { return textwins.wins[0].linegap; }

void setlinegap(int pixels) {
    textwins.wins[0].linegap = pixels;
    wi_resetfont(&textwins.wins[0]);
}

void append_dta_to_resultstitle(const char* name) {
    if (!resultsclass.shared) return;
    std::string t = "Results";
    if (name && *name) t += std::string(" - ") + name;
    resultsclass.shared->window().set_title(t);
}

void showResultsProgress() {}

// --- test steps -------------------------------------------------------------------------------

namespace {

bool dump_results(const std::string& file) {
    wininfodf* wi = &textwins.wins[0];
    std::ofstream f(tvkit::out_dir() + "/" + file);
    for (int n = wi_base(wi) + 1; n <= wi->nlines; ++n) {
        int len = 0;
        if (const unsigned char* tpl = wi_findline(wi, n, &len)) f << wi_linetext(tpl) << '\n';
    }
    return bool(f);
}

bool dump_status(const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    TVResultsWindowController* c = resultsclass.shared;
    for (int k = 0; k < 3; ++k) f << (c ? c->view().status(k) : std::string()) << '\n';
    f << statuswin.text << '\n';
    return bool(f);
}

// Press and release on the last link of the Results window showing text.
bool click_link(const std::string& text, bool newviewer) {
    wininfodf* wi = &textwins.wins[0];
    if (!wi->view || wi->charwidth <= 0 || wi->lineheight <= 0) return false;
    const int base = wi_base(wi);
    for (int n = wi->nlines; n > base; --n) {
        int len = 0;
        const unsigned char* tpl = wi_findline(wi, n, &len);
        if (!tpl) continue;
        const unsigned char* found = wi_linkshowing(tpl, text);
        if (!found) continue;
        const int x = wi->leftmargin + found[0] * wi->charwidth + wi->charwidth / 2;
        const int y = (n - 1 - base) * wi->lineheight + wi->lineheight / 2;
        wi_onwm_lbuttondown(wi, x, y);
        wi_onwm_lbuttonup(wi, newviewer, x, y);
        return true;
    }
    return false;
}

}  // namespace

bool results_script_step(const std::string& step) {
    if (copytable_script_step(step)) return true;
    std::istringstream in(step);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.size() == 3 && w[0] == "@dump" && w[1] == "results") return dump_results(w[2]);
    if (w.size() == 3 && w[0] == "@dump" && w[1] == "status") return dump_status(w[2]);
    // "@dump scroll Results F": the view's scroll position and its largest,
    // the line height, the character width and the left margin.
    if (w.size() == 4 && w[0] == "@dump" && w[1] == "scroll" && w[2] == "Results" && resultsclass.shared) {
        const wininfodf* wi = &textwins.wins[0];
        std::ofstream f(tvkit::out_dir() + "/" + w[3]);
        f << resultsclass.shared->view().scrollValue() << ' ' << resultsclass.shared->view().maxScrollValue() << ' '
          << wi->lineheight << ' ' << wi->charwidth << ' ' << wi->leftmargin << '\n';
        return bool(f);
    }
    if (w.size() >= 3 && w[0] == "@clicklink") {
        if (w[1] != "Results") return false;
        std::string text = step.substr(step.find(w[1], step.find("@clicklink") + 10) + w[1].size());
        while (!text.empty() && text.front() == ' ') text.erase(0, 1);
        bool newviewer = false;
        for (const char* mod : {" shift", " middle"}) {
            const std::string m = mod;
            if (text.size() > m.size() && text.compare(text.size() - m.size(), m.size(), m) == 0) {
                text.erase(text.size() - m.size());
                newviewer = true;
            }
        }
        return click_link(text, newviewer);
    }
    return false;
}

}  // namespace talvo::gui::textwin
