// The Viewer window controller: window, toolbar, Entry and Search fields,
// the find bar and the find operations, and the Viewers' shared font and
// transparency.
#include "gui/textwin/viewerwin.h"

#include <cmath>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/prefs.h"
#include "engine/output/tpl.h"
#include "gui/base/extensions.h"
#include "gui/base/menubar.h"
#include "gui/base/winctl.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/printset.h"
#include "gui/textwin/renderer.h"

namespace talvo::gui::textwin {

void viewer_became_key(wininfodf* wi);

namespace {

struct viewerclassdf {
    textfontdf font;
    double transparency = 1.0;
    bool prefsread = false;  // the class preferences, once the file is read
    bool center = false;     // centre the next Viewer that opens
};
viewerclassdf& vclass() {
    static auto* c = new viewerclassdf;
    return *c;
}

const char* const kButtonIds[] = {"Back", "Forward", "Refresh", "Print"};

}  // namespace

const textfontdf& TVViewerWindowController::fontInstance() { return vclass().font; }
void TVViewerWindowController::setFontInstance(const textfontdf& f) { vclass().font = f; }
double TVViewerWindowController::transparency() { return vclass().transparency; }
void TVViewerWindowController::setTransparency(double t) { vclass().transparency = t; }

void TVViewerWindowController::readPreferences() {
    textfontdf f = vclass().font;
    const int size = prefgetnint("Viewer", "fontsize", int(f.size));
    if (size >= 5) f.size = size;
    vclass().font = f;
    const int pct = prefgetnint("Viewer", "transparency", 100);
    vclass().transparency = pct / 100.0 > 0.1 ? pct / 100.0 : 0.1;
    vclass().center = prefgetnint("Viewer", "center", 0) != 0;
}

void TVViewerWindowController::savePreferences() {
    // The front Viewer's frame as it is now (moves are saved as they come,
    // but a window manager may frame a window without moving it).
    if (wininfodf* front = topwi(); front && front->controller)
        static_cast<TVViewerWindowController*>(front->controller)->saveFrame();
    prefsavenint("Viewer", "fontsize", int(vclass().font.size));
    prefsave(preffiles.prefH, "Viewer", "cfontname", vclass().font.name.c_str());
    prefsavenint("Viewer", "transparency", int((vclass().transparency + 0.005) * 100));
}

void TVViewerWindowController::resetUsingDefaults(bool flag) {
    prefsavenint("Viewer", "center", 1);
    vclass().center = true;
    if (flag) {
        vclass().font = textfontdf{};
        vclass().transparency = 1;
    }
}

namespace {
// A Viewer's content where no frame is saved: the default size at the
// scale of a first start.
tvkit::rect viewer_default_content() {
    const gui::first_frames f = gui::first_start_frames(gui::menubarScreen(), 0, 0);
    return {264, 200, f.viewer_width, f.viewer_height};
}
}  // namespace

TVViewerWindowController::TVViewerWindowController(wininfodf* rec)
    : TVWinInfoWindowController("Viewer", viewer_default_content()) {
    type = 1;
    wi = rec;
    record_ = rec;
    if (!vclass().prefsread) {
        vclass().prefsread = true;
        readPreferences();
    }
    rec->controller = this;
    window_->set_name("viewer:" + (rec->viewname[0] ? std::string(rec->viewname) : "#" + std::to_string(rec->instance)));
    view_->setWinInfo(rec, vclass().font);
    view_->setTransparency(vclass().transparency);
    setupToolbar();
    gui::add_menu_bar(*window_);
    // Centred once after the defaults were restored, else the frame all
    // Viewers keep; then one cascade step from the front one.
    if (vclass().center && !rec->fakecreate) {
        const tvkit::rect sc = tvkit::application::shared().screen_frame();
        const tvkit::rect r = window_->content_rect();
        window_->set_content_rect({sc.x + std::floor((sc.w - r.w) / 2), sc.y + std::floor((sc.h - r.h) / 2), r.w, r.h});
        vclass().center = false;
        prefsavenint("Viewer", "center", 0);
    } else if (!readFramePreferences() && !rec->fakecreate) {
        // No frame kept: where the first start puts Results (the foot of
        // its page, the top of its menu bar), at the Viewer's own width, so
        // that the toolbar window above and the Command window below stay
        // in view; the page gives the toolbar its height, and half a line
        // more, so that sizing it to whole lines never makes it longer.
        const tvkit::rect page = gui::first_start_results_content();
        const tvkit::rect sc = gui::menubarScreen();
        const double w = window_->content_rect().w;
        const double x = std::max(sc.x, std::min(page.x, sc.x + sc.w - w));
        const double h = std::max(100.0, page.h - window_->toolbar_height() - std::max(0, rec->lineheight) / 2.0);
        window_->set_content_rect({x, page.y + page.h - window_->toolbar_height() - h, w, h});
    }
    // One cascade step from the front one: to the right and down, its foot
    // kept where the front one's is while that leaves a page of some height,
    // so that the window below (the Command window) stays in view.
    if (wininfodf* front = topwi(); front && front != rec && front->controller && !rec->fakecreate) {
        const tvkit::rect r = front->controller->window().content_rect();
        if (r.h - 22 >= 200) window_->set_content_rect({r.x + 22, r.y, r.w, r.h - 22});
        else window_->set_content_rect({r.x + 22, r.y - 22, r.w, r.h});
    }
    rec->findhilite = static_cast<std::uint8_t>(prefgetnint("set_w", "highlight", 1));
    rec->findcase = static_cast<std::uint8_t>(prefgetnint("set_w", "matchcase", 0));
    // The window goes after the close event has been handled, never from
    // inside it.
    window_->should_close = [this] {
        if (viewerstate.clicksysbusy || !this->wi) return false;
        window_->order_out();
        // Every Viewer closed in one turn goes at the next: one timer for all
        // (a fired timer is replaced only once the list is empty again).
        static std::vector<wininfodf*> closing;
        static std::unique_ptr<tvkit::timer> later;
        if (std::find(closing.begin(), closing.end(), this->wi) == closing.end()) closing.push_back(this->wi);
        if (closing.size() == 1)
            later = std::make_unique<tvkit::timer>(0.0, false, [] {
                std::vector<wininfodf*> recs;
                recs.swap(closing);
                for (wininfodf* rec : recs)
                    for (wininfodf* open : viewer_records())
                        if (open == rec) {
                            DestroyHelpWindow(rec);
                            break;
                        }
            });
        return false;
    };
    // Help and file pages are made again at the new width.
    window_->on_resize = [this] {
        windowResized();
        if (this->wi) wh_safe_refresh(this->wi);
        saveFrame();
    };
    window_->on_move = [this] { saveFrame(); };
    wh_onwm_create(rec);
    // The columns again, now with the left margin set: the first page is
    // made at the width the window keeps once shown.
    constrainWindowSize();
    view_->viewFrameChanged();
}

TVViewerWindowController::~TVViewerWindowController() {
    saveFrame();
    if (window_) {
        window_->should_close = nullptr;
        window_->on_move = nullptr;
    }
}

void TVViewerWindowController::saveFrame() {
    // A Viewer only measured for a page is never placed: its frame is not
    // the user's.
    if (window_ && record_ && !record_->fakecreate) saveFramePreferences();
}

void TVViewerWindowController::setupToolbar() {
    // The buttons' images, looked up along the ado path once.
    static const std::string icons[5] = {gui::getImageFromName("back24"), gui::getImageFromName("forward24"),
                                         gui::getImageFromName("refresh24"), gui::getImageFromName("print24"),
                                         gui::getImageFromName("find24")};
    std::vector<tvkit::toolbar_item> items = {
        {"Back", icons[0], "Go back one page", "wh_onwm_command:", 1000},
        {"Forward", icons[1], "Go forward one page", "wh_onwm_command:", 1001},
        {"Refresh", icons[2], "Reload page", "wh_onwm_command:", 1002},
        {"Print", icons[3], "Print page", "printDocument:", 0},
        {"Find", icons[4], "Find text in page", "showFindPanelAction:", 0},
        {"Entry", "", "", "", 0},
        {"Search", "", "", "", 0},
        {"Progress", "", "", "", 0},
    };
    toolbar_ = std::make_unique<tvkit::toolbar>(*window_, "Viewer Toolbar", items,
                                                std::vector<std::string>{"Back", "Forward", "Refresh", "Print", "Find",
                                                                         "Entry", "Search", "Progress"});
    entry_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::text_field, tvkit::rect{0, 0, 240, 22}, "");
    search_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::text_field, tvkit::rect{0, 0, 120, 22}, "");
    progress_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::progress, tvkit::rect{0, 0, 20, 20}, "");
    entry_->action = [this](tvkit::control&) { entryReturn(); };
    search_->action = [this](tvkit::control& c) { searchReturn(c.text()); };
    toolbar_->set_custom_view("Entry", *entry_);
    toolbar_->set_custom_view("Search", *search_);
    toolbar_->set_custom_view("Progress", *progress_);
    // The indicator shows only while a page is being made.
    toolbar_->set_item_hidden("Progress", true);
    toolbar_->validate = [this](const tvkit::toolbar_item& it) {
        if (!wi) return false;
        for (int k = 0; k < 3; ++k)
            if (it.identifier == kButtonIds[k]) return wi->btn.btnon[k] != 0;
        return true;
    };
    toolbar_->perform = [this](tvkit::toolbar_item& it) {
        if (!wi) return;
        if (it.selector == "wh_onwm_command:") wh_onwm_command(wi, it.tag);
        else if (it.selector == "showFindPanelAction:") showFindPanelAction();
        else if (it.selector == "printDocument:") wip_print_work(nullptr, wi, 0);
    };
    for (int k = 0; k < 4; ++k) wi->btn.btnon[k] = 1;
    wi->btn.btnon[kBtnFind] = 1;
}

void TVViewerWindowController::setTitle(const std::string& title) {
    window_->set_title(title);
}

void TVViewerWindowController::setEntryText(const std::string& text) {
    if (entry_) entry_->set_text(text);
}

std::string TVViewerWindowController::entryText() const { return entry_ ? entry_->text() : ""; }

void TVViewerWindowController::setButtonEnabled(int slot, bool on) {
    if (slot >= 0 && slot < 4 && toolbar_) {
        if (tvkit::toolbar_item* it = toolbar_->item(kButtonIds[slot])) it->enabled = on;
        toolbar_->validate_items();
    }
}

bool TVViewerWindowController::buttonEnabled(int slot) const {
    return wi && slot >= 0 && slot <= 8 && wi->btn.btnon[slot] != 0;
}

void TVViewerWindowController::animateProgress(bool on) {
    if (!progress_) return;
    progress_->set_bounds(0, on ? 0 : 1);  // no range: a busy indicator
    progress_->set_value(0);
    if (toolbar_) toolbar_->set_item_hidden("Progress", !on);
}

void TVViewerWindowController::redraw() {
    view_->setupScroll();
    view_->setNeedsDisplay();
}

void TVViewerWindowController::entryReturn() {
    if (!wi) return;
    const std::string text = entry_->text().substr(0, 499);
    wininfodf* w = wi;
    donewtopic(&w, text.c_str(), -1);
}

void TVViewerWindowController::searchReturn(const std::string& text) {
    if (!wi) return;
    viewerstate.looksrchtopic = text.substr(0, 254);
    wininfodf* w = wi;
    donewtopic(&w, "", vk_searchfield);
}

// --- the find bar ---------------------------------------------------------------------------

// The find bar lies between the toolbar and the page, the page shrinking
// under it; the find field takes the keyboard when it opens. Its items from
// the left: the field, Next, Previous, Highlight and Match Case.
void TVViewerWindowController::showFindPanelAction() {
    constexpr double kBarH = 30, kRowY = 4, kRowH = 22;
    if (!findshown_) {
        double x = 8;
        auto next_x = [&x](double w) {
            const double at = x;
            x += w + 6;
            return at;
        };
        findfield_ = std::make_unique<tvkit::widget>(*window_, tvkit::widget_kind::text_field,
                                                     tvkit::rect{next_x(180), kRowY, 180, kRowH});
        next_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::button,
                                                 tvkit::rect{next_x(64), kRowY, 64, kRowH}, "Next");
        previous_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::button,
                                                     tvkit::rect{next_x(76), kRowY, 76, kRowH}, "Previous");
        // The toggles show the record's find settings.
        highlight_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::checkbox,
                                                      tvkit::rect{next_x(90), kRowY, 90, kRowH}, "Highlight");
        matchcase_ = std::make_unique<tvkit::control>(*window_, tvkit::control_kind::checkbox,
                                                      tvkit::rect{next_x(100), kRowY, 100, kRowH}, "Match Case");
        highlight_->identifier = "highlight";
        matchcase_->identifier = "matchcase";
        highlight_->set_state(wi && wi->findhilite);
        matchcase_->set_state(wi && wi->findcase);
        highlight_->action = [this](tvkit::control& c) { highlightAction(c.state()); };
        matchcase_->action = [this](tvkit::control& c) { matchCaseAction(c.state()); };
        // Typing finds again in place; Return finds the next (with Shift the
        // previous) occurrence.
        findfield_->on_text_edited = [this] { findTextChanged(findfield_->text()); };
        findfield_->on_return = [this](bool shift) {
            shift ? findPreviousAction() : findNextAction();
            return true;
        };
        next_->action = [this](tvkit::control&) { findNextAction(); };
        previous_->action = [this](tvkit::control&) { findPreviousAction(); };
        findfield_->set_text(wi ? wi->findtext : "");
        next_->set_enabled(wi && wi->findtext[0]);
        previous_->set_enabled(wi && wi->findtext[0]);
        findshown_ = true;
        view_->setTopInset(kBarH);
        findfield_->focus();
        if (wi) {
            wi->findview = findfield_.get();
            processfindtext(wi->findtext, 2, wi->findcase, wi);
        }
    } else {
        findshown_ = false;
        findfield_.reset();
        next_.reset();
        previous_.reset();
        highlight_.reset();
        matchcase_.reset();
        view_->setTopInset(0);
        if (wi) wi->findview = nullptr;
        redraw();
    }
}

bool TVViewerWindowController::findFieldHasFocus() const { return findfield_ && findfield_->has_focus(); }

void TVViewerWindowController::findTextChanged(const std::string& text) {
    if (!wi) return;
    std::snprintf(wi->findtext, sizeof wi->findtext, "%s", text.c_str());
    const bool any = !text.empty();
    if (any) {
        processfindtext(wi->findtext, 2, wi->findcase, wi);
    } else {
        wi->hasselection = 0;
        findred_ = false;
    }
    if (next_) next_->set_enabled(any);
    if (previous_) previous_->set_enabled(any);
    redraw();
}

void TVViewerWindowController::findNextAction() {
    if (wi) processfindtext(wi->findtext, 0, wi->findcase, wi);
}
void TVViewerWindowController::findPreviousAction() {
    if (wi) processfindtext(wi->findtext, 1, wi->findcase, wi);
}

void TVViewerWindowController::matchCaseAction(bool on) {
    if (!wi) return;
    wi->findcase = on;
    prefsavenint("set_w", "matchcase", on ? 1 : 0);
    processfindtext(wi->findtext, 2, wi->findcase, wi);
}

void TVViewerWindowController::highlightAction(bool on) {
    if (!wi) return;
    wi->findhilite = on;
    prefsavenint("set_w", "highlight", on ? 1 : 0);
    redraw();
}

bool TVViewerWindowController::nextEnabled() const { return next_ && next_->enabled(); }

bool TVViewerWindowController::clickFindBarButton(const std::string& title) {
    for (tvkit::control* c : {highlight_.get(), matchcase_.get(), next_.get(), previous_.get()})
        if (c && c->text() == title && c->enabled()) {
            c->perform_click();
            return true;
        }
    return false;
}

std::string TVViewerWindowController::findBarState() const {
    if (!findshown_ || !highlight_ || !matchcase_) return "hidden\n";
    return std::string("Highlight\t") + (highlight_->state() ? "on" : "off") + "\nMatch Case\t" +
           (matchcase_->state() ? "on" : "off") + "\n";
}
std::string TVViewerWindowController::findText() const { return wi ? wi->findtext : ""; }

// --- finding -----------------------------------------------------------------------------------

namespace {

// A page line's text as wi_linetext gives it (lowered when folding), into
// one string the search reuses from line to line.
const std::string& linetext(wininfodf* wi, int index, bool fold, std::string& s) {
    s.clear();
    int len = 0;
    const unsigned char* tpl = wi_findline(wi, index + 1, &len);
    if (!tpl) return s;
    s.assign(reinterpret_cast<const char*>(tpl_text(tpl)), static_cast<std::size_t>(tpl_textlen(tpl)));
    s.push_back('\0');
    tpl_make_ascii(tpl_runs(tpl), reinterpret_cast<unsigned char*>(s.data()));
    s.pop_back();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (fold)
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void select_match(wininfodf* wi, int line, int col, int len) {
    wi->selanchor = wi->selend = line;
    wi->selanchorcol = col;
    wi->selendcol = col + len - 1;
    wi->hasselection = 1;
    scroll_down(wi);
}

// The first match at or after (line, col) forward, or the last one before
// (line, col) backward, not passing the stop line; -1 when none.
bool search(wininfodf* wi, const std::string& needle, bool forward, int line, int col, int stopline, bool fold) {
    const int last = wi->nlines - 1;
    std::string buf;
    if (forward) {
        for (int l = line; l <= std::min(stopline, last); ++l) {
            const std::string& t = linetext(wi, l, fold, buf);
            const std::size_t from = l == line ? static_cast<std::size_t>(std::max(0, col)) : 0;
            if (from > t.size()) continue;
            const auto at = t.find(needle, from);
            if (at != std::string::npos) {
                select_match(wi, l, int(at), int(needle.size()));
                return true;
            }
        }
    } else {
        for (int l = line; l >= std::max(stopline, 0); --l) {
            std::string t = linetext(wi, l, fold, buf);
            if (l == line && col > 0 && static_cast<std::size_t>(col) < t.size()) t.resize(col);
            if (l == line && col > 0 && static_cast<std::size_t>(col) >= t.size()) {}
            std::string rt(t.rbegin(), t.rend()), rn(needle.rbegin(), needle.rend());
            const auto at = rt.find(rn);
            if (at != std::string::npos) {
                select_match(wi, l, int(t.size() - at - needle.size()), int(needle.size()));
                return true;
            }
        }
    }
    return false;
}

void set_status(wininfodf* wi, const char* text) {
    wi_setstatwintext(wi, text, -2, 1);
    statuswin.window = "viewer";
    if (wi && wi->view) {
        wi->view->setStatusCString(text, 0);
    }
}

}  // namespace

int processfindtext(const char* findtext, int direction, int findcase, wininfodf* wi) {
    if (!wi) return 0;
    set_status(wi, "");
    auto* c = static_cast<TVViewerWindowController*>(wi->controller);
    if (!findtext || !*findtext) return 0;
    std::string needle = findtext;
    const bool fold = !findcase;
    if (fold)
        for (char& ch : needle)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (wi->selanchorcol == -1) wi->selanchorcol = 0;
    int line = 0, col = 0;
    const int last = wi->nlines - 1;
    if (wi->hasselection) {
        line = wi->selanchor;
        if (direction == 0) col = wi->selanchorcol + 1;
        else if (direction == 1) {
            col = wi->selanchorcol;
            if (col == 0) { --line; col = -1; }
        } else col = wi->selanchorcol;
    } else if (direction == 1) {
        line = last;
        col = -1;
    } else if (direction == 2) {
        line = std::max(0, wi->selanchor);
        col = std::max(0, wi->selanchorcol);
    }
    if (c) c->setFindFieldRed(false);
    const bool forward = direction != 1;
    if (search(wi, needle, forward, line, col, forward ? last : 0, fold)) {
        if (c) c->redraw();
        return 0;
    }
    set_status(wi, forward ? "Reached bottom of document, continued from top"
                           : "Reached top of document, continued from bottom");
    if (!wrapfind(needle.c_str(), forward, findcase, wi)) {
        wi->hasselection = 0;
        set_status(wi, "Phrase not found");
        if (c) {
            c->setFindFieldRed(true);
            c->redraw();
        }
    }
    return 0;
}

int wrapfind(const char* findtext, int forward, int findcase, wininfodf* wi) {
    const int stop = std::max(0, wi->selanchor);
    std::string needle = findtext;
    const bool fold = !findcase;
    if (forward) return search(wi, needle, true, 0, 0, wi->hasselection ? stop : wi->nlines - 1, fold) ? 1 : 0;
    return search(wi, needle, false, wi->nlines - 1, -1, wi->hasselection ? stop : 0, fold) ? 1 : 0;
}

void scroll_down(wininfodf* wi) {
    if (!wi || !wi->view || wi->lineheight <= 0) return;
    const tvkit::rect v = wi->view->visibleRect();
    const double top = double(wi->lineheight) * wi->selanchor + wi->topmargin;
    if (top < v.y) wi->view->scrollTo(top);
    else if (top + wi->lineheight > v.y + v.h) wi->view->scrollTo(top + wi->lineheight - v.h);
    wi->view->setNeedsDisplay();
}

char* tv_strrev(char* s) {
    if (s) std::reverse(s, s + std::strlen(s));
    return s;
}

}  // namespace talvo::gui::textwin
