// The text-window view: drawing of packaged lines in the window's pens with
// line drawing as real lines, whole-row scrolling over the lines held, the
// stream selection, link hover and click, navigation keys, the contextual
// menu and the status fields.
#include "gui/textwin/textview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/kova/compiler/kova_object.h"
#include "engine/output/tpl.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/textwin/copytable.h"
#include "gui/textwin/printset.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/schemes.h"

namespace talvo::gui::textwin {

// Turns the packaged lines of a window record into drawing, and mouse and key events into changes
// on that record. The record is the shared state: the view writes its cell sizes and top line, the
// free functions write its selection and pressed link, and the next redraw reads them back. Points
// pass through three systems: content points lose top_ to become page points, and page points gain
// scrolly_ to become document points, which the record's functions take. setWinInfo has to come
// first, since the view draws a bare ground and ignores the mouse until it has a record. After
// lines are added, scrollCheck measures the document again, follows its end and asks for a redraw.
wilinkhooksdf wilinkhooks;

namespace {

// Only the low byte of each stored component counts, so a value of 511 draws as 255. The index k
// isn't checked and has to be a valid pen.
tvkit::rgb pen_colour(const wininfodf* wi, int k) {
    const winpendf& p = wi->pens[k];
    return {int(p.pred & 255), int(p.pgreen & 255), int(p.pblue & 255)};
}

// The system's selected-text colours, and the find highlight's.
constexpr tvkit::rgb kSelBack{181, 213, 255};
constexpr tvkit::rgb kSelText{0, 0, 0};
constexpr tvkit::rgb kFindBack{255, 255, 0};

}  // namespace

// Gives one flag per byte of the trimmed line, or an empty vector when no find highlight applies.
// The vector can be shorter than the packaged text, because wi_linetext drops trailing blanks, so
// a caller has to check its bounds as drawaline does.
std::vector<char> wi_findmarks(const wininfodf* wi, const unsigned char* tpl) {
    std::vector<char> marks;
    // The test for empty text also protects the search loop below: an empty needle would be found
    // again at the same place and the loop would never end.
    if (!wi->findview || !wi->findhilite || !wi->findtext[0]) return marks;
    std::string line = wi_linetext(tpl), needle = wi->findtext;
    // Folds A to Z only; bytes outside ASCII have to match exactly even when case is ignored.
    if (!wi->findcase) {
        auto lower = [](std::string& t) {
            for (char& ch : t)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        };
        lower(line);
        lower(needle);
    }
    marks.assign(line.size(), 0);
    // Each search resumes after the whole match, so matches don't overlap: "aa" in "aaa" marks
    // columns 0 and 1 and leaves column 2 unmarked.
    for (std::size_t at = line.find(needle); at != std::string::npos; at = line.find(needle, at + needle.size()))
        std::fill(marks.begin() + static_cast<std::ptrdiff_t>(at),
                  marks.begin() + static_cast<std::ptrdiff_t>(at + needle.size()), 1);
    return marks;
}

// Works on a copy, so the packaged line keeps its line-drawing codes for the view. The length
// stays n through the conversion, so column k of the result is column k on the screen, up to the
// trailing blanks that are cut.
std::string wi_linetext(const unsigned char* tpl) {
    const int n = tpl_textlen(tpl);
    std::vector<unsigned char> text(tpl_text(tpl), tpl_text(tpl) + n);
    // tpl_make_ascii is given no length, so the copy ends with a zero byte; the string below is
    // built from n bytes and leaves that byte out.
    text.push_back('\0');
    tpl_make_ascii(tpl_runs(tpl), text.data());
    std::string s(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(n));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Writes the strokes for one line-drawing character into out and returns how many there are, at
// most two. Zero means the character has no strokes and the caller draws it as text.
int wi_linepieces(unsigned char ch, double x, double y, int charwidth, int charheight, int lineheight,
                  linepiece out[2]) {
    // Both halves are integer divisions, which keeps the middle on a whole offset: a cell 7 wide
    // and 14 high at (10, 20) gets midx 13 and midy 27.
    const double midy = y + charheight / 2, midx = x + charwidth / 2;
    // Verticals start one pixel above the row and run down to the next row's top, past the line
    // gap, so strokes in neighbouring rows meet. With y 20 and a line height of 16 they span 19 to
    // 36.
    const double left = x, right = x + charwidth, top = y - 1, bottom = y + lineheight;
    const linepiece hacross{left, midy, right, midy}, vacross{midx, top, midx, bottom};
    int n = 0;
    switch (ch) {
        case tml_tt: out[n++] = hacross; out[n++] = {midx, midy, midx, bottom}; break;
        case tml_bt: out[n++] = hacross; out[n++] = {midx, midy, midx, top}; break;
        case tml_lt: out[n++] = vacross; out[n++] = {midx, midy, right, midy}; break;
        case tml_rt: out[n++] = vacross; out[n++] = {left, midy, midx, midy}; break;
        case tml_brc: out[n++] = {left, midy, midx, midy}; out[n++] = {midx, midy, midx, top}; break;
        case tml_blc: out[n++] = {midx, top, midx, midy}; out[n++] = {midx, midy, right, midy}; break;
        case tml_trc: out[n++] = {left, midy, midx, midy}; out[n++] = {midx, midy, midx, bottom}; break;
        case tml_tlc: out[n++] = {right, midy, midx, midy}; out[n++] = {midx, midy, midx, bottom}; break;
        case '-': out[n++] = hacross; break;
        case '|': out[n++] = vacross; break;
        case '+': out[n++] = hacross; out[n++] = vacross; break;
        default: break;
    }
    return n;
}

// --- selection and links on the record ----------------------------------------------

bool wi_isinsellinerange(const wininfodf* wi, int L) {
    if (!wi->hasselection || wi->selanchor < 0 || wi->selend < 0) return false;
    return L >= std::min(wi->selanchor, wi->selend) && L <= std::max(wi->selanchor, wi->selend);
}

bool wi_isinselcolrange(const wininfodf* wi, int col, int L) {
    if (!wi_isinsellinerange(wi, L)) return false;
    int l0 = wi->selanchor, c0 = wi->selanchorcol, l1 = wi->selend, c1 = wi->selendcol;
    // On a single line, an end column of -1 means the line's end and isn't swapped, although it is
    // smaller than the start column.
    if (l0 > l1 || (l0 == l1 && c0 > c1 && c1 >= 0)) {
        std::swap(l0, l1);
        std::swap(c0, c1);
    }
    const bool toend = c1 < 0;  // an end column of -1: the line's end
    if (l0 == l1) return col >= c0 && (toend || col <= c1);
    if (L == l0) return col >= c0;
    if (L == l1) return toend || col <= c1;
    return true;
}

// Takes document points, with scrolling already added. It sets the anchor and remembers the link
// under the press, but leaves hasselection at 0, so a plain click shows no highlight;
// wi_onwm_mousemove turns it on.
void wi_onwm_lbuttondown(wininfodf* wi, int x, int y) {
    const bool shown = wi->hasselection;
    // Cleared before the metrics check, so that a press on a window without cell sizes leaves
    // selanchor at -1, which makes the following moves do nothing.
    wi->selanchor = wi->selend = wi->dragrow = wi->selanchorcol = wi->selendcol = wi->dragcol = -1;
    wi->linkline = wi->linkindex = -1;
    if (shown) {
        wi->hasselection = 0;
        if (wi->view) wi->view->setNeedsDisplay();
    }
    if (wi->lineheight <= 0 || wi->charwidth <= 0) return;
    const int base = wi_base(wi);
    const int row = y / wi->lineheight;
    wi->dragrow = row;
    wi->selanchor = wi->selend = base + row;
    if (row < 0) return;
    const int col = (x - wi->leftmargin) / wi->charwidth;
    int len = 0;
    // The link's line and its index on that line are kept for wi_onwm_lbuttonup, which follows the
    // link only if the release finds the same pair.
    if (const unsigned char* tpl = wi_findline(wi, base + row + 1, &len)) {
        int index = -1;
        if (col >= 0 && tpl_clickable(tpl_links(tpl), col, &index)) {
            wi->linkline = base + row;
            wi->linkindex = index;
        }
    }
    wi->selanchorcol = wi->selendcol = wi->dragcol = col;
}

// Extends the selection to the cell under the mouse. hasselection is set even when the mouse is
// still in the pressed cell; the release clears it again if the end never left the anchor.
void wi_onwm_mousemove(wininfodf* wi, int x, int y) {
    if (wi->lineheight <= 0 || wi->charwidth <= 0 || wi->selanchor < 0) return;
    wi->hasselection = 1;
    const int row = std::max(0, y / wi->lineheight);
    const int col = std::max(0, (x - wi->leftmargin) / wi->charwidth);
    wi->selend = wi_base(wi) + row;
    wi->selendcol = col;
    if (wi->view) {
        // Only the rows between the last drag position and this one can have changed, with one
        // more on each side. Going from row 4 to row 7 redraws rows 3 through 8, which is six
        // rows.
        const int r0 = std::min(row, wi->dragrow) - 1, r1 = std::max(row, wi->dragrow) + 1;
        const tvkit::rect v = wi->view->visibleRect();
        wi->view->setNeedsDisplayInRect({v.x, double(r0 * wi->lineheight), v.w, double((r1 - r0 + 1) * wi->lineheight)});
    }
    wi->dragrow = row;
    wi->dragcol = col;
}

namespace {

// Carries out a link: kinds 21 and 23 type their command into the Command
// window; the Viewer kinds beep until the Viewer exists.
void run_link(const char* action, int kind) {
    // The prefix fits the command to the state the interpreter is in: a kind 21 link gets "kova
    // talvo " while kova_state is 0 or more, and a kind 23 link gets "kova " while it is negative.
    // In the other two cases the action is typed as it stands.
    if ((kind == 21 || kind == 23) && wilinkhooks.type_command) {
        const bool kovabusy = kovarun.kova_state >= 0;
        std::string cmd;
        if (kind == 21 && kovabusy) cmd = "kova talvo ";
        if (kind == 23 && !kovabusy) cmd = "kova ";
        wilinkhooks.type_command(cmd + action);
        return;
    }
    tvkit::application::shared().beep();
}

}  // namespace

// Ends the press begun by wi_onwm_lbuttondown: it drops a selection that never left its first
// cell, then follows the link if press and release fall on the same one.
void wi_onwm_lbuttonup(wininfodf* wi, bool newviewer, int x, int y) {
    if (wi->lineheight <= 0 || wi->charwidth <= 0) return;
    const bool moved = wi->selend != wi->selanchor || wi->selendcol != wi->selanchorcol;
    if (!moved || wi->selanchor < 0 || wi->selend < 0) {
        wi->hasselection = 0;
        if (wi->view) wi->view->setNeedsDisplay();
    }
    if (wi->linkline < 0) return;
    const int base = wi_base(wi);
    const int row = y / wi->lineheight;
    // Leaving the pressed line, or reaching another link on it, cancels the click; wi_hittest has
    // already kept the status text in step with the mouse.
    if (base + row != wi->linkline) return;
    const int col = (x - wi->leftmargin) / wi->charwidth;
    int len = 0;
    const unsigned char* tpl = wi_findline(wi, wi->linkline + 1, &len);
    if (!tpl || col < 0) return;
    int index = -1;
    const unsigned char* link = tpl_clickable(tpl_links(tpl), col, &index);
    if (!link || index != wi->linkindex) return;
    int kind = 0;
    const char* action = tpl_clickable_contents(link, &kind);
    // The action is copied before anything else runs, because the hook may change the lines that
    // the link was found in.
    const std::string act = action ? action : "";
    wi_setstatwintext(wi, "", -1, 0);
    // Forgotten before the link is opened, so that the press can't be taken up again from inside
    // the hook.
    wi->linkline = wi->linkindex = -1;
    // The hook gets the first chance; run_link is the fallback when there is no hook or it returns
    // false. wi is used again on the next line, so the record has to outlive the call.
    if (!(wilinkhooks.open_link && wilinkhooks.open_link(wi, act, kind, newviewer))) run_link(act.c_str(), kind);
    wi_hittest(wi, x, y);
}

// Finds a link by the text it shows instead of by its position, ignoring trailing blanks in the
// shown text. When several links show the same text, the last one is returned; with no match the
// result is null.
const unsigned char* wi_linkshowing(const unsigned char* tpl, const std::string& text) {
    const unsigned char* links = tpl_links(tpl);
    const std::string shown = wi_linetext(tpl);
    const unsigned char* p = links + 1;
    const unsigned char* found = nullptr;
    // The first byte is the number of links. Each entry has a four-byte head, whose last byte
    // gives the length of what follows, so an entry with p[3] equal to 10 puts the next one 14
    // bytes on.
    for (int i = 0; i < links[0]; ++i, p += 4 + p[3]) {
        const std::size_t s = p[0], e = p[1];
        // The end column is exclusive. It may lie up to 64 columns past the trimmed text, since a
        // link can cover blanks that wi_linetext removed; a start beyond the text counts as an
        // empty string.
        if (e <= shown.size() + 64 && s < e) {
            std::string t = s < shown.size() ? shown.substr(s, e - s) : std::string();
            while (!t.empty() && t.back() == ' ') t.pop_back();
            if (t == text) found = p;
        }
    }
    return found;
}

// Puts the action of the link at a document point in the status text, or clears that text when
// there is none. clkcursor is set even without a view, but the result is true only when a link was
// found and a view is attached.
bool wi_hittest(wininfodf* wi, int x, int y) {
    if (wi->lineheight <= 0 || wi->charwidth <= 0) return false;
    const int row = y / wi->lineheight, col = (x - wi->leftmargin) / wi->charwidth;
    const unsigned char* link = nullptr;
    int len = 0;
    if (row >= 0 && col >= 0)
        if (const unsigned char* tpl = wi_findline(wi, wi_base(wi) + row + 1, &len)) {
            int index = -1;
            link = tpl_clickable(tpl_links(tpl), col, &index);
        }
    bool over = false;
    if (wi->hasview) {
        if (link) {
            int kind = 0;
            const char* action = tpl_clickable_contents(link, &kind);
            wi_setstatwintext(wi, action, kind, 0);
            over = true;
        } else {
            wi_setstatwintext(wi, "", -1, 0);
        }
    }
    textwins.clkcursor = link != nullptr;
    return over;
}

// --- the view --------------------------------------------------------------------------

TVWinInfoView::TVWinInfoView(tvkit::window& w) : win_(w) {
    tvkit::view& v = w.content();
    v.flipped = true;
    v.on_draw = [this](tvkit::painter& p, tvkit::rect dirty) { drawRect(p, dirty); };
    // A press starts a selection or a link's click, a drag extends the
    // selection (scrolling past the edges), the release ends it; the middle
    // button's release opens a link in a new Viewer.
    // The content's points are the page's below a bar over its top.
    v.on_mouse_down = [this](double x, double y, int button, int) {
        y -= top_;
        // A press that starts outside the page, on the bar above or the status strip below, leaves
        // pressing_ false, and the drag and release that follow are then ignored. Once a press has
        // counted, the drag may leave the page, which is how edge scrolling begins.
        pressing_ = button != 1 && y >= 0 && y < visibleRect().h;
        if (pressing_) mouseDown(x, y);
    };
    v.on_mouse_dragged = [this](double x, double y, int button) {
        if (pressing_ && button != 1) mouseDragged(x, y - top_);
    };
    v.on_mouse_up = [this](double x, double y, int button) {
        if (!pressing_ || button == 1) return;
        pressing_ = false;
        mouseUp(x, y - top_, button == 2);
    };
    tvkit::set_menu_for_event(v, [this](double x, double y) {
        if (wi_) {
            // Kept in document points, so the place still names the same text if the view scrolls
            // while the menu is open.
            wi_->ctxclickx = int(x);
            wi_->ctxclicky = int(y - top_ + scrolly_);
        }
        return &contextMenu();
    });
    tvkit::tracking_area hover;
    // Large enough to cover the content at any window size, so it needs no update on resize;
    // mouseMoved does the real bounds check.
    hover.r = {0, 0, 1e6, 1e6};
    hover.moves = true;
    hover.moved = [this](double x, double y) { mouseMoved(x, y - top_); };
    hover.exited = [this] {
        mouse_in_ = false;
        tvkit::clear_cursor_rects(win_.content());
        textwins.clkcursor = 0;
    };
    tvkit::add_tracking_area(v, std::move(hover));
    // The wheel moves the lines it gives (three a notch); the scroll bar
    // beside the text moves them by line, by page, or to where its knob is
    // dragged.
    v.on_scroll_wheel = [this](double, double dy) {
        if (wi_ && dy != 0) scrollTo(scrolly_ - dy * wi_->lineheight);
    };
    scroller_ = std::make_unique<tvkit::scroller>(w, tvkit::rect{0, 0, double(kScrollerWidth), 0}, true);
    scroller_->action = [this](tvkit::scroller& s) {
        switch (s.hit_part()) {
            case tvkit::scroller_part::decrement_line: scrollLineUp(); break;
            case tvkit::scroller_part::increment_line: scrollLineDown(); break;
            case tvkit::scroller_part::decrement_page: scrollPageUp(); break;
            case tvkit::scroller_part::increment_page: scrollPageDown(); break;
            // The knob's position is a fraction of the scroll range. With a range of 1600, rows of
            // 16 and a position of 0.503, the target is 804.8, which scrollTo rounds to 800.
            case tvkit::scroller_part::knob: scrollTo(s.position() * maxScrollValue()); break;
            default: break;
        }
        // scrollTo returns early when the row doesn't change, so the knob is set again here;
        // otherwise it would stay where the mouse left it, between two rows.
        showScrollPosition();
    };
    scroller_->on_scroll_wheel = v.on_scroll_wheel;
    placeScroller();
    w.add_menu(editMenu());
    const tvkit::rect r = w.content_rect();
    // The key receiver is made while the content rectangle is empty, so that it takes no room from
    // the page, and the real rectangle is put back straight after.
    w.set_content_rect({r.x, r.y + r.h, 0, 0});
    keys_ = std::make_unique<tvkit::text_view>(w);
    w.set_content_rect(r);
    keys_->on_command = [this](const tvkit::key_event& k, const char*) { keyDown(k); };
    // Typed text is wrapped in a key event, so that keyDown is the one way in for both commands
    // and characters.
    keys_->on_insert = [this](const std::string& text) {
        tvkit::key_event k;
        k.text = text;
        keyDown(k);
    };
}

TVWinInfoView::~TVWinInfoView() {
    tvkit::view& v = win_.content();
    v.on_draw = nullptr;
    v.on_mouse_down = nullptr;
    v.on_mouse_dragged = nullptr;
    v.on_mouse_up = nullptr;
    // Another view may have taken over the record since, in which case its link to that view has
    // to stay.
    if (wi_ && wi_->view == this) {
        wi_->view = nullptr;
        wi_->hasview = 0;
    }
}

// The order matters: the record has to be attached before resetFont can write cell sizes into it,
// and wi_winreinit and setupScroll come after, as scrollTo does nothing while the line height is
// zero.
void TVWinInfoView::setWinInfo(wininfodf* wi, const textfontdf& font) {
    wi_ = wi;
    wi->view = this;
    wi->hasview = 1;
    resetFont(font);
    const tvkit::rect r = visibleRect();
    wi_winreinit(wi, int(r.h), int(r.w));
    setupScroll();
}

void TVWinInfoView::setFont(const textfontdf& font) {
    font_ = font;
    if (!wi_) return;
    // Cells of whole pixels: the face advances by them as drawn.
    const tvkit::font_metrics m = tvkit::measure_font(font.name, font.size, true);
    // For window types 0 and 1 the shared record in textwins gets the same cell sizes as the
    // view's own. Each adds its own linegap, so their line heights can differ.
    wininfodf* master = (wi_->wintype == 0 || wi_->wintype == 1) ? &textwins.wins[wi_->wintype] : nullptr;
    // At least one pixel each way, because the cell sizes are used as divisors. A measured height
    // of 14.4 and width of 7.2 give a cell of 14 by 7, with the baseline at 11; the 0.2 lost in
    // width turns exactcells_ off.
    const int ch = std::max(1, int(std::lround(m.line_height)));
    const int cw = std::max(1, int(std::lround(m.char_width)));
    for (wininfodf* r : {wi_, master}) {
        if (!r) continue;
        r->charheight = ch;
        r->charwidth = cw;
        r->lineheight = ch + r->linegap;
    }
    ascent_ = int(std::lround(ch * 0.78));
    // A run is drawn in one piece when the font's advance fills the cell
    // exactly; otherwise character by character, each in its cell.
    exactcells_ = std::fabs(m.char_width - cw) < 0.01;
    if (wi_->controller) wi_->controller->constrainWindowSize();
    setNeedsDisplay();
}

void TVWinInfoView::resetFont(const textfontdf& font) {
    if (wi_) setFont(font);
    else font_ = font;
}

// The part of the document on show, in document points: y is the scroll offset, and the size
// leaves out the scroll bar, the status strip and any bar on top. Sizes stop at zero in a very
// small window.
tvkit::rect TVWinInfoView::visibleRect() const {
    const tvkit::rect b = win_.content().bounds();
    return {0, scrolly_, std::max(0.0, b.w - kScrollerWidth), std::max(0.0, b.h - kStatusStrip - top_)};
}

// The record's rows are refitted before the document bounds, since both depend on the page height
// that top_ has just changed.
void TVWinInfoView::setTopInset(double h) {
    if (h == top_) return;
    top_ = std::max(0.0, h);
    viewFrameChanged();
    setupDocumentBounds();
    setNeedsDisplay();
}

void TVWinInfoView::placeScroller() {
    if (!scroller_) return;
    const tvkit::rect b = win_.content().bounds();
    scroller_->set_frame({std::max(0.0, b.w - kScrollerWidth), top_, double(kScrollerWidth),
                          std::max(0.0, b.h - kStatusStrip - top_)});
}

void TVWinInfoView::showScrollPosition() {
    if (!scroller_) return;
    const double max = maxScrollValue(), doc = std::max(docheight_, 1.0);
    // The document height is taken as at least 1, so the knob's share never divides by zero. When
    // nothing can scroll, the knob sits at the top.
    scroller_->set_knob(max > 0 ? scrolly_ / max : 0, std::min(1.0, visibleRect().h / doc));
}

void TVWinInfoView::viewFrameChanged() {
    placeScroller();
    if (!wi_) return;
    const tvkit::rect r = visibleRect();
    wi_winreinit(wi_, int(r.h), int(r.w));
}

// Has to run whenever the line count or page height changes, because scrollTo and maxScrollValue
// rely on docheight_. The height covers lines from wi_base up to nlines and is never less than the
// page.
void TVWinInfoView::setupDocumentBounds() {
    if (!wi_) return;
    const double need = double(wi_->lineheight) * (wi_->nlines - wi_base(wi_));
    docheight_ = std::max(need, visibleRect().h);
    if (scrolly_ > maxScrollValue()) scrolly_ = maxScrollValue();
    showScrollPosition();
}

void TVWinInfoView::setupScroll() {
    if (!wi_) return;
    setupDocumentBounds();
    scrollTo(double(wi_->topline - wi_base(wi_)) * wi_->lineheight);
}

double TVWinInfoView::maxScrollValue() const {
    if (!wi_ || wi_->lineheight <= 0) return 0;
    const double m = std::max(0.0, docheight_ - visibleRect().h);
    // Rounded up to a whole row, so the last line can be shown in full with the top row uncut.
    // Fifty rows of 16 on a page 300 high leave 500 to scroll, which becomes 32 rows or 512, with
    // 12 pixels of empty page below the text.
    return std::ceil(m / wi_->lineheight) * wi_->lineheight;
}

// Snaps to the nearest row and then clamps; the upper limit is itself a whole number of rows, so
// clamping can't undo the snap. topline follows the offset, which lets setupScroll find the place
// again later.
void TVWinInfoView::scrollTo(double y) {
    if (!wi_ || wi_->lineheight <= 0) return;
    const double lh = wi_->lineheight;
    y = std::round(y / lh) * lh;
    y = std::clamp(y, 0.0, maxScrollValue());
    if (y == scrolly_) return;
    scrolly_ = y;
    wi_->topline = int(scrolly_ / lh) + wi_base(wi_);
    showScrollPosition();
    setNeedsDisplay();
}

void TVWinInfoView::scrollLineUp() { if (wi_) scrollTo(scrolly_ - wi_->lineheight); }
void TVWinInfoView::scrollLineDown() { if (wi_) scrollTo(scrolly_ + wi_->lineheight); }
// A page is the visible height less one row, to keep some context. On a page 300 high with rows of
// 16, paging down from the top asks for 284 and lands on 288, so the row cut off at the foot
// becomes the first.
void TVWinInfoView::scrollPageUp() { if (wi_) scrollTo(scrolly_ - (visibleRect().h - wi_->lineheight)); }
void TVWinInfoView::scrollPageDown() { if (wi_) scrollTo(scrolly_ + (visibleRect().h - wi_->lineheight)); }
void TVWinInfoView::scrollHome() { scrollTo(0); }
void TVWinInfoView::scrollEnd() {
    if (wi_ && wi_->nlines >= wi_->nrows) scrollTo(maxScrollValue());
}

int TVWinInfoView::numRows() const {
    if (!wi_ || wi_->lineheight <= 0) return 0;
    // Rounded to nearest, so a row counts when at least half of it shows: 300 over 16 is 18.75 and
    // gives 19.
    return int(std::lround(visibleRect().h / wi_->lineheight));
}

int TVWinInfoView::numCols() const {
    if (!wi_ || wi_->charwidth <= 0) return 0;
    return int(std::lround((visibleRect().w - wi_->leftmargin) / wi_->charwidth));
}

// Brings the view up to date after the lines change: the page jumps to the end if the last line
// lies below its foot, wherever it was scrolled to before.
void TVWinInfoView::scrollCheck() {
    if (!wi_) return;
    setupDocumentBounds();
    const double last = double(wi_->nlines - wi_base(wi_)) * wi_->lineheight;
    const tvkit::rect v = visibleRect();
    if (last > v.y + v.h) scrollTo(maxScrollValue());
    // scrollTo asks for a redraw only when the offset changes, but lines can change in place, so
    // one is asked for here in any case. The hover is then tested again, as the text may have
    // moved under a still mouse.
    setNeedsDisplay();
    rehover();
    wi_end_scrolltimer(wi_);
}

void TVWinInfoView::setNeedsDisplay() { win_.content().set_needs_display(); }

// Takes document points and turns them into content points: with a scroll offset of 768 and no top
// bar, a row at 800 is redrawn at 32.
void TVWinInfoView::setNeedsDisplayInRect(tvkit::rect r) {
    r.y += top_ - scrolly_;
    win_.content().set_needs_display(r);
}

namespace {
// A painter whose drawing lands lower by a fixed distance.
class lowered_painter : public tvkit::painter {
public:
    lowered_painter(tvkit::painter& p, double dy) : p_(p), dy_(dy) {
        always_imitate_bold = p.always_imitate_bold;
        italic = p.italic;
        whole_pixel_advances = p.whole_pixel_advances;
    }
    void fill_rect(tvkit::rect r, tvkit::rgb c) override { p_.fill_rect({r.x, r.y + dy_, r.w, r.h}, c); }
    void line(double x0, double y0, double x1, double y1, tvkit::rgb c, double width) override {
        p_.line(x0, y0 + dy_, x1, y1 + dy_, c, width);
    }
    void text(double x, double y, const std::string& bytes, const std::string& font, double size, tvkit::rgb c,
              bool bold) override {
        // The style flags are plain members of the wrapper, so the inner painter can't see them
        // change; they are handed on before each piece of text.
        p_.always_imitate_bold = always_imitate_bold;
        p_.italic = italic;
        p_.text(x, y + dy_, bytes, font, size, c, bold);
    }

private:
    tvkit::painter& p_;
    double dy_;
};
}  // namespace

void TVWinInfoView::drawRect(tvkit::painter& p, tvkit::rect dirty) {
    placeScroller();
    // Set before lowered_painter is built, because the wrapper copies this flag only in its
    // constructor.
    p.whole_pixel_advances = true;
    // A bar over the page (the Viewer's find bar): its ground, then the
    // page below it in its own coordinates.
    if (top_ > 0) {
        if (dirty.y < top_) p.fill_rect({dirty.x, dirty.y, dirty.w, top_ - dirty.y}, tvkit::window_background());
        lowered_painter lp(p, top_);
        drawPage(lp, {dirty.x, dirty.y - top_, dirty.w, dirty.h});
    } else {
        drawPage(p, dirty);
    }
    const tvkit::rect b = win_.content().bounds();
    if (dirty.y + dirty.h > b.h - kStatusStrip) drawStatus(p);
}

// Works in page points, clipping the dirty rectangle to the page so that the status strip isn't
// painted over.
void TVWinInfoView::drawPage(tvkit::painter& p, tvkit::rect dirty) {
    const tvkit::rect v = visibleRect();
    if (!wi_) {
        const double top = std::max(0.0, dirty.y), bottom = std::min(v.h, dirty.y + dirty.h);
        if (bottom > top) p.fill_rect({dirty.x, top, dirty.w, bottom - top}, {0, 0, 0});
        return;
    }
    const double top = std::max(0.0, dirty.y), bottom = std::min(v.h, dirty.y + dirty.h);
    if (bottom > top) {
        p.fill_rect({dirty.x, top, dirty.w, bottom - top}, pen_colour(wi_, 0));
        const int lh = wi_->lineheight;
        if (lh > 0) {
            const int base = wi_base(wi_);
            const int first = std::max(0, base + int((top + scrolly_) / lh));
            // One pixel is taken off so that a dirty area ending exactly on a row's edge doesn't
            // pull in the next row: from 0 to 32 with rows of 16, the last row is 1 and not 2.
            const int last = base + int((bottom - 1 + scrolly_) / lh);
            // Drawn from the bottom up, so that whatever a row draws past its own foot, such as a
            // vertical stroke, lands over the row beneath and isn't hidden by that row's selection
            // ground.
            for (int L = last; L >= first; --L) {
                int len = 0;
                const unsigned char* tpl = wi_findline(wi_, L + 1, &len);
                if (!tpl) continue;
                drawaline(p, tpl, L, double(lh) * (L - base) - scrolly_);
            }
        }
    }
}

void TVWinInfoView::drawStatus(tvkit::painter& p) {
    const tvkit::rect b = win_.content().bounds();
    const double y = b.h - kStatusStrip;
    p.fill_rect({0, y, b.w, double(kStatusStrip)}, {225, 225, 225});
    const double w3 = b.w / 3;
    for (int k = 0; k < 3; ++k)
        if (!status_[k].empty())
            p.text(4 + k * w3, y + kStatusStrip - 5, status_[k], "LucidaGrande", 11, {0, 0, 0});
}

// Draws one line with its top at y, without painting the window's ground, which the caller must do
// first. drawPage passes page points, while copyAsPicture counts y from the first copied line.
void TVWinInfoView::drawaline(tvkit::painter& p, const unsigned char* tpl, int L, double y) {
    const unsigned char* runs = tpl_runs(tpl);
    const unsigned char* text = tpl_text(tpl);
    const int cw = wi_->charwidth;
    const double baseline = y + ascent_;
    const bool selected = wi_isinsellinerange(wi_, L);
    const std::vector<char> found = wi_findmarks(wi_, tpl);
    // Columns past the end of the marks count as unmarked; these are the trailing blanks that
    // wi_linetext cut.
    auto marked = [&found](int k) { return k >= 0 && std::size_t(k) < found.size() && found[std::size_t(k)]; };
    const bool exact = exactcells_;
    // Glyph origins sit on pixel centres; blanks draw nothing.
    auto cell_text = [&](int c0, int c1, tvkit::rgb colour, bool bold) {
        while (c0 < c1 && text[c0] == ' ') ++c0;
        while (c1 > c0 && text[c1 - 1] == ' ') --c1;
        if (c0 >= c1) return;
        // Blanks inside a run are kept in the string, so one call holds the columns only when the
        // advance equals the cell width. Bold text goes cell by cell in either case.
        if (exact && !bold) {
            p.text(wi_->leftmargin + c0 * cw + 0.5, baseline,
                   std::string(reinterpret_cast<const char*>(text + c0), std::size_t(c1 - c0)), font_.name, font_.size,
                   colour, false);
            return;
        }
        for (int c = c0; c < c1; ++c)
            if (text[c] != ' ')
                p.text(wi_->leftmargin + c * cw + 0.5, baseline, std::string(1, char(text[c])), font_.name, font_.size,
                       colour, bold);
    };
    int attr = 0;
    // tpl_renpiece returns the column where the run ends, and so where the next one starts, and
    // fills attr; zero ends the line.
    for (int c = 0, e; (e = tpl_renpiece(runs, c, &attr)) != 0; c = e) {
        const int code = attr & tmlattr_colour;
        tvkit::rgb colour = pen_colour(wi_, pen_of_code(code));
        const winpendf& pen = wi_->pens[code];
        const bool bold = (attr & tmlattr_font) == tmlattr_bold || pen.bold;
        const bool ul = (attr & tmlattr_ul) || pen.ul;
        for (int k = c; k < e;) {
            // A piece of the run with one selection and one find state.
            const bool sel = selected && wi_isinselcolrange(wi_, k, L);
            const bool hil = !sel && marked(k);
            // Starting at k + 1 guarantees progress. A run over columns 0 to 9 with columns 3 to 5
            // selected is drawn as three pieces: 0 to 2, 3 to 5 and 6 to 9. Selection wins over a
            // find mark in the same column.
            int k1 = k + 1;
            while (k1 < e && (selected && wi_isinselcolrange(wi_, k1, L)) == sel && (!sel && marked(k1)) == hil) ++k1;
            const double x0 = wi_->leftmargin + k * cw;
            tvkit::rgb ink = colour;
            if (sel) {
                p.fill_rect({x0, y, double((k1 - k) * cw), double(wi_->lineheight)}, kSelBack);
                ink = kSelText;
            } else if (hil) {
                p.fill_rect({x0, y, double((k1 - k) * cw), double(wi_->lineheight)}, kFindBack);
            }
            if (attr & tmlattr_wide) {
                for (int j = k; j < k1; ++j) {
                    linepiece lp[2];
                    const int n = wi_linepieces(text[j], wi_->leftmargin + j * cw, y, cw, wi_->charheight,
                                                wi_->lineheight, lp);
                    // A character in a line-drawing run that has no strokes, such as a letter, is
                    // still drawn as text in its cell.
                    if (n == 0) cell_text(j, j + 1, ink, bold);
                    for (int q = 0; q < n; ++q) p.line(lp[q].x0, lp[q].y0, lp[q].x1, lp[q].y1, ink, 1);
                }
            } else {
                cell_text(k, k1, ink, bold);
            }
            if (ul) p.line(x0, baseline + 2, wi_->leftmargin + k1 * cw, baseline + 2, ink, 1);
            k = k1;
        }
    }
}

void TVWinInfoView::mouseDown(double x, double y) {
    if (!wi_) return;
    wi_onwm_lbuttondown(wi_, int(x), int(y + scrolly_));
}

void TVWinInfoView::mouseDragged(double x, double y) {
    if (!wi_) return;
    const tvkit::rect v = visibleRect();
    // Each drag event beyond an edge scrolls one row. The point is then held inside the page and
    // scrolly_ is read after the scroll, so the selection's end lands on the row just uncovered.
    if (y < 0) scrollLineUp();
    if (y > v.h) scrollLineDown();
    wi_onwm_mousemove(wi_, int(x), int(std::clamp(y, 0.0, v.h - 1) + scrolly_));
}

void TVWinInfoView::mouseUp(double x, double y, bool newviewer) {
    if (!wi_) return;
    wi_onwm_lbuttonup(wi_, newviewer, int(x), int(y + scrolly_));
}

void TVWinInfoView::mouseMoved(double x, double y) {
    mouse_in_ = true;
    mouse_x_ = x;
    mouse_y_ = y;
    if (!wi_) return;
    const tvkit::rect v = visibleRect();
    // Cursor rectangles are touched only when the link state flips, not on each move.
    const bool was = textwins.clkcursor;
    if (x >= 0 && y >= 0 && x < v.w && y < v.h) wi_hittest(wi_, int(x), int(y + scrolly_));
    else textwins.clkcursor = 0;
    // The pointing hand over a link, the arrow elsewhere: the cursor the
    // next move finds.
    if (textwins.clkcursor && !was) tvkit::add_cursor_rect(win_.content(), {0, top_, v.w, v.h}, tvkit::cursor_kind::pointing_hand);
    if (!textwins.clkcursor && was) tvkit::clear_cursor_rects(win_.content());
}

void TVWinInfoView::rehover() {
    if (mouse_in_) mouseMoved(mouse_x_, mouse_y_);
}

// Returns true for a key it knows even if the page can't move any further, which keeps that key
// from going on to the Command window.
bool TVWinInfoView::handleNavigationKey(const tvkit::key_event& k) {
    switch (k.code) {
        case 30: k.command ? scrollHome() : scrollLineUp(); return true;
        case 31: k.command ? scrollEnd() : scrollLineDown(); return true;
        case 1: scrollHome(); return true;
        case 4: scrollEnd(); return true;
        case 11: scrollPageUp(); return true;
        case 12: scrollPageDown(); return true;
        default: return false;
    }
}

void TVWinInfoView::keyDown(const tvkit::key_event& k) {
    if (handleNavigationKey(k)) return;
    if (wi_ && wi_->wintype == 0 && wilinkhooks.command_key) wilinkhooks.command_key(k);
}

void TVWinInfoView::selectAll() {
    if (!wi_) return;
    wi_->selanchor = 0;
    wi_->selanchorcol = 0;
    // The end is one past the last line, as lines count from zero: with 40 lines they run from 0
    // to 39 and selend is 40. The column of -1 then stands for the line's end.
    wi_->selend = wi_->nlines;
    wi_->selendcol = -1;
    wi_->hasselection = 1;
    setNeedsDisplay();
}

namespace {
// A painter over a recording canvas (text in bold drawn twice, a little
// apart, as the view does for faces it lacks).
class canvas_painter : public tvkit::painter {
public:
    explicit canvas_painter(tvkit::canvas& c) : c_(c) {}
    void fill_rect(tvkit::rect r, tvkit::rgb c) override { c_.fill_rect(r, c); }
    void line(double x0, double y0, double x1, double y1, tvkit::rgb c, double width) override {
        c_.stroke_line(x0, y0, x1, y1, c, width, tvkit::cap::butt);
    }
    void text(double x, double y, const std::string& bytes, const std::string& font, double size, tvkit::rgb c,
              bool bold) override {
        c_.text(x, y, 0, 0, 0, bytes, font, size, c);
        if (bold) c_.text(x + 0.6, y, 0, 0, 0, bytes, font, size, c);
    }

private:
    tvkit::canvas& c_;
};
}  // namespace

// Copies whole lines, whatever the selected columns, at the page's current width. The lines are
// recorded once on a canvas, from which both the PDF and the TIFF are made.
void TVWinInfoView::copyAsPicture() {
    if (!wi_ || !wi_->hasselection || wi_->lineheight <= 0) return;
    const int lh = wi_->lineheight;
    const int base = wi_base(wi_);
    // A selection can reach above the first line still held, so it is cut there; if none of it is
    // left, the check on last < first ends the copy.
    const int first = std::max(std::min(wi_->selanchor, wi_->selend), base);
    const int last = std::max(wi_->selanchor, wi_->selend);
    const int w = int(visibleRect().w);
    if (last < first || w <= 0) return;
    const int h = (last - first + 1) * lh;
    tvkit::canvas c(w, h, tvkit::canvas::recording_t{});
    {
        canvas_painter p(c);
        p.fill_rect({0, 0, double(w), double(h)}, pen_colour(wi_, 0));
        const int had = wi_->hasselection;
        wi_->hasselection = 0;  // drawn without the highlight
        for (int L = first; L <= last; ++L) {
            int len = 0;
            if (const unsigned char* tpl = wi_findline(wi_, L + 1, &len)) drawaline(p, tpl, L, double(lh) * (L - first));
        }
        wi_->hasselection = had;
    }
    tvkit::typed_data items;
    const std::string pdf = tvkit::canvas_pdf(c, w, h);
    if (!pdf.empty()) items.emplace_back("application/pdf", pdf);
    tvkit::image img(w, h);
    tvkit::canvas_draw(c, img);
    std::string tiff, why;
    if (tvkit::encode_image(img, "tiff", 1.0, &tiff, &why)) items.emplace_back("image/tiff", tiff);
    // Written only when at least one format succeeded, so a failed copy leaves the pasteboard as
    // it was.
    if (!items.empty()) tvkit::pasteboard_write(tvkit::board::general, items);
}

// Built on first use and then kept. Its callbacks read wi_ when they run, so the menu can exist
// before a record is attached and stays valid if the record changes.
tvkit::menu& TVWinInfoView::contextMenu() {
    if (menu_) return *menu_;
    menu_ = std::make_unique<tvkit::menu>("Results contextual");
    // The copies of the selection as text, table and HTML (wi_to_clipboard's
    // modes as tags) and as a picture; select all, preferences, printing.
    menu_->add({"Copy", "copy:", 0, "", true, false});
    menu_->add({"Copy Table", "copyTable:", 1, "", true, false});
    menu_->add({"Copy Table as HTML", "copyTableAsHTML:", 2, "", true, false});
    menu_->add({"Copy as Picture", "copyAsPicture:", 0, "", true, false});
    menu_->add_separator();
    menu_->add({"Select All", "selectAll:", 0, "", true, false});
    menu_->add_separator();
    menu_->add({"Preferences...", "windowPreferencesAction:", 0, "", true, false});
    menu_->add_separator();
    menu_->add({"Print...", "printDocument:", 0, "", true, false});
    menu_->validate = [this](const tvkit::menu_item& it) {
        if (it.selector == "copy:" || it.selector == "copyTable:" || it.selector == "copyTableAsHTML:" ||
            it.selector == "copyAsPicture:")
            return wi_ != nullptr && wi_->hasselection != 0;
        return it.selector == "selectAll:" || it.selector == "printDocument:" ||
               (it.selector == "windowPreferencesAction:" && wilinkhooks.window_preferences);
    };
    menu_->perform = [this](tvkit::menu_item& it) {
        if (it.selector == "windowPreferencesAction:") {
            // The Window pane on the window's tab: 1 for a Viewer, 0 for Results.
            if (wilinkhooks.window_preferences) wilinkhooks.window_preferences(wi_ && wi_->wintype == 1 ? 1 : 0);
        } else if (it.selector == "selectAll:") selectAll();
        else if (it.selector == "copyAsPicture:") copyAsPicture();
        else if (it.selector == "printDocument:") wip_print_work(nullptr, wi_, 0);
        else if (it.selector == "copy:" || it.selector == "copyTable:" || it.selector == "copyTableAsHTML:")
            wi_to_clipboard(wi_, it.tag);
    };
    return *menu_;
}

// Shares its copy and select items with the contextual menu and passes them on to it, so their
// selector names have to be the same in both menus. The constructor adds it to the window before
// any record is set, and the validation allows for that.
tvkit::menu& TVWinInfoView::editMenu() {
    if (edit_) return *edit_;
    edit_ = std::make_unique<tvkit::menu>("Edit");
    edit_->add({"Copy", "copy:", 0, "c", true, false});
    edit_->add({"Copy Table", "copyTable:", 1, "", true, false});
    edit_->add({"Copy Table as HTML", "copyTableAsHTML:", 2, "", true, false});
    edit_->add({"Copy as Picture", "copyAsPicture:", 0, "", true, false});
    edit_->add_separator();
    edit_->add({"Select All", "selectAll:", 0, "a", true, false});
    edit_->add_separator();
    edit_->add({"Make Text Bigger", "makeTextBiggerAction:", 0, "+", true, false});
    edit_->add({"Make Text Smaller", "makeTextSmallerAction:", 0, "-", true, false});
    edit_->validate = [this](const tvkit::menu_item& it) {
        if (it.selector == "makeTextBiggerAction:" || it.selector == "makeTextSmallerAction:")
            return wi_ != nullptr && wi_->controller != nullptr;
        return contextMenu().validate(it);
    };
    edit_->perform = [this](tvkit::menu_item& it) {
        // Without a controller these selectors fall through to the contextual menu, which doesn't
        // know them and does nothing.
        if (it.selector == "makeTextBiggerAction:" && wi_ && wi_->controller) wi_->controller->makeTextBiggerAction();
        else if (it.selector == "makeTextSmallerAction:" && wi_ && wi_->controller)
            wi_->controller->makeTextSmallerAction();
        else contextMenu().perform(it);
    };
    return *edit_;
}

// pos picks one of the three equal fields from left to right, and other values are ignored. Null
// text empties the field, and only the status strip is redrawn.
void TVWinInfoView::setStatusCString(const char* text, int pos) {
    if (pos < 0 || pos > 2) return;
    status_[pos] = text ? text : "";
    const tvkit::rect b = win_.content().bounds();
    win_.content().set_needs_display({0, b.h - kStatusStrip, b.w, double(kStatusStrip)});
}

}  // namespace talvo::gui::textwin
