// The print view of the text windows: window printing page by page through
// the engine's print renderer, direct printing of a file's text through a
// print session, the drawing of each line, and the page decoration.
#include "gui/textwin/printview.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/prefs.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "gui/base/alerts.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_text.h"
#include "gui/textwin/printpanel.h"
#include "gui/textwin/schemes.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui::textwin {

namespace {

// Direct printing's page state: the line position within the page, and
// whether a page of the session is open.
struct directprintdf {
    // Counts rows from 0 at the top of the current page; prq_beginpage sets it back to 0.
    int lino = 0;
    // Keeps a second prq_beginpage from opening a page twice, and tells the end of the job whether
    // a page must still be ended after a break.
    bool beginpage = false;
};
// One state for the whole process, which works because the isprinting test lets only one job run
// at a time.
directprintdf directprint;

constexpr const char* kHeaderFont = "Helvetica";
constexpr double kHeaderSize = 9;

// The current date and time, full date and short time.
std::string date_text() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[128];
    std::strftime(buf, sizeof buf, "%A, %B %e, %Y %l:%M %p", &tm);
    std::string s = buf;
    // %e and %l pad with a blank: one blank between words.
    for (std::size_t k; (k = s.find("  ")) != std::string::npos;) s.erase(k, 1);
    return s;
}

// A text's width in a font, from its character width (the header font is
// not fixed-pitch: an estimate, enough for centring).
double text_width(const std::string& font, double size, const std::string& s) {
    return tvkit::measure_font(font, size).char_width * static_cast<double>(s.size());
}

// A record's preference value of at most 80 bytes ("" absent).
std::string pref80(const char* section, const char* key, const char* dflt) {
    char buf[81] = {};
    prefget(preffiles.prefH, section, key, dflt, buf, sizeof buf);
    return buf;
}

}  // namespace

// --- the logo ------------------------------------------------------------------------------------

double logo_height(double w) { return w / 3; }

// Draws a box three times as wide as high with its top left corner at x, y, and returns the
// height. All inner positions are fractions of w and h, so the logo scales with w alone: a width
// of 72 gives a height of 24.
double draw_logo_flipped(tvkit::painter& p, double x, double y, double w) {
    const double h = logo_height(w);
    // Light colours: the logo stays out of the page's dark ink.
    p.fill_rect({x, y, w, h}, {96, 150, 220});
    p.line(x + w * 0.06, y + h * 0.82, x + w * 0.94, y + h * 0.82, {250, 205, 90}, std::max(1.0, h / 16));
    const double size = h * 0.5;
    const double tw = text_width(kHeaderFont, size, "Talvo");
    p.text(x + (w - tw) / 2, y + h * 0.62, "Talvo", kHeaderFont, size, {255, 255, 255}, true);
    return h;
}

// --- creating ------------------------------------------------------------------------------------

TVWinInfoPrintView::TVWinInfoPrintView(wininfodf* wi, wiprinterdf* wip) : wi_(wi) {
    if (wip) {
        wip_ = wip;
    } else if (!createWip()) {
        return;
    }
    wip_->view = this;
    // A null printinfo marks window printing: the free wi_prenderer looks at it to choose between
    // this view's callback and the print session.
    wip_->printinfo = nullptr;
    wip_->session = nullptr;
}

TVWinInfoPrintView::~TVWinInfoPrintView() {
    if (!wip_) return;
    // A job set up but never run to its end (a view made for the panel's
    // accessories alone) is closed with the view.
    if (wip_->pinfo.mytml) pren_close(&wip_->pinfo);
    // The record can outlive the view, so the back pointer is cleared, but only if no other view
    // has taken the record over since.
    if (wip_->view == this) wip_->view = nullptr;
}

// Builds a record in the order initial values, scheme, stored settings, so that each stored entry
// overrides a default already in place. wip_ is set last, once the record is complete.
bool TVWinInfoPrintView::createWip() {
    own_.reset(new (std::nothrow) wiprinterdf);
    if (!own_) return false;
    wiprinterdf* w = own_.get();
    wip_init_schemes(w);
    wip_default_colors(w);
    wip_open_colors(w);
    const auto margin = [w](const char* key) {
        const std::string v = pref80(w->prefsname, key, "1.0");
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        // Text without a leading number, and infinite or NaN values, give 1.0 inch, while "0.5in"
        // is read as 0.5.
        return end != v.c_str() && std::isfinite(d) ? d : 1.0;
    };
    w->lmargin = margin("dleft");
    w->rmargin = margin("dright");
    w->tmargin = margin("dtop");
    w->bmargin = margin("dbottom");
    w->fontsize = std::atoi(pref80(w->prefsname, "fontsize", "9").c_str());
    // A stored size of 0 passes this test; setFontWithName then uses 9 for it.
    if (w->fontsize > 200 || w->fontsize < 0) w->fontsize = 9;
    const auto text = [w](const char* key, char* field, const char* dflt) {
        std::snprintf(field, 80, "%s", pref80(w->prefsname, key, dflt).c_str());
    };
    // The account's name set by wip_init_schemes serves as the default, so it is kept when no name
    // is stored.
    const std::string user = w->pinfo.hdr.user;
    text("header", w->pinfo.hdr.header, "");
    text("name", w->pinfo.hdr.user, user.c_str());
    text("project", w->pinfo.hdr.project, "");
    const auto flag = [w](const char* key) {
        // A missing entry means on. A stored entry counts as on only when it starts with a
        // positive number, so "0" and "no" both switch it off.
        const std::string v = pref80(w->prefsname, key, "");
        return std::uint8_t(v.empty() || std::atoi(v.c_str()) > 0 ? 1 : 0);
    };
    w->dolines = flag("dolines");
    w->doheader = flag("doheader");
    w->dologo = flag("dologo");
    wip_ = w;
    return true;
}

void TVWinInfoPrintView::setFontWithName(const std::string& name, int size) {
    font_ = name;
    fontsize_ = size > 0 ? size : 9;
    const tvkit::font_metrics m = tvkit::measure_font(name, fontsize_);
    wip_->lineheight = static_cast<float>(m.line_height > 0 ? m.line_height : fontsize_ * 1.2);
    wip_->charwidth = static_cast<float>(m.char_width > 0 ? m.char_width : fontsize_ * 0.6);
    // The layer gives no ascender: that of the fixed-pitch faces.
    ascender_ = fontsize_ * 0.8;
    const double descender = -fontsize_ * 0.2;
    yadjust_ = (wip_->lineheight - (ascender_ - descender)) / 2;
    // Side margins become whole columns, rounded down: at 6 points per character a 1-inch margin
    // is 72 / 6 = 12 columns. Both print paths therefore set the page's own left and right margins
    // to 0.
    wip_->leftcols = static_cast<int>(wip_->lmargin * 72 / wip_->charwidth);
    wip_->rightcols = static_cast<int>(wip_->rmargin * 72 / wip_->charwidth);
    // The top and bottom margins are already in the print info, so counting them here as lines
    // would apply them twice.
    wip_->toplines = wip_->bottomlines = 0;
}

// --- window printing -----------------------------------------------------------------------------

int TVWinInfoPrintView::wip_print_work(wininfodf* wi, bool bypass, wiprinterdf* wip, tvkit::window* parent) {
    TVWinInfoPrintView v(wi, wip);
    if (!v.hasWip()) return error(909);
    return v.wip_print_work(bypass, parent);
}

// Works out the grid, the line range and the view's height, and sets the print engine up. It runs
// again when the range changes in the panel, so the remembered command counters are dropped first.
void TVWinInfoPrintView::setupPrenWithPrintInfo(const tvkit::print_info& info) {
    cmd_cnt_dictionary_.clear();
    setFontWithName("Courier", wip_->fontsize);
    const double W = info.paper_w - (info.left + info.right);
    const double H = info.paper_h - (info.top + info.bottom);
    // With 12-point lines and 6-point characters, a 612 by 792 page with 1-inch margins gives 648
    // / 12 = 54 lines and 612 / 6 - 12 - 12 = 78 characters.
    linespp_ = static_cast<int>(H / wip_->lineheight) - wip_->toplines - wip_->bottomlines;
    charspp_ = static_cast<int>(W / wip_->charwidth) - wip_->leftcols - wip_->rightcols;
    // No stream is passed here: drawRect feeds the stored lines to the engine through gen_pren,
    // and the engine calls back into the free wi_prenderer with the record.
    pren_setup(nullptr, &wip_->pinfo, textwin::wi_prenderer, wip_, charspp_, linespp_, wip_->leftcols, wip_->toplines,
               0);
    if (selection_) {
        fline_ = std::min(wi_->selanchor, wi_->selend) + 1;
        lline_ = std::max(wi_->selanchor, wi_->selend) + 1;
    } else {
        fline_ = wi_base(wi_) + 1;
        lline_ = wi_->nlines;
    }
    // The lower bound of 1 keeps the page count below from dividing by zero, for a tiny page as
    // well as for an empty window.
    linespp_ = std::max(1, std::min(linespp_, lline_));
    // Whole pages of linespp lines each: the layer cuts the view at the
    // printable height, and each page draws its own lines from its top.
    const int lines = std::max(0, lline_ - fline_ + 1);
    const int pages = std::max(1, (lines + linespp_ - 1) / linespp_);
    frame_w_ = W;
    frame_h_ = std::max(pages * H, H);
    // Once an operation exists, the new size is written into its view as well, so that its page
    // count follows the new setup.
    if (pv_) {
        pv_->width = frame_w_;
        pv_->height = frame_h_;
    }
}

// Runs one window print from setup to close. The record's settings are copied into dict_, which
// the header, footer, logo and command numbers read while pages are drawn. It returns 0 even when
// the print fails; the failure is shown in an alert instead.
int TVWinInfoPrintView::wip_print_work(bool bypass, tvkit::window* parent) {
    (void)parent;  // the print runs modally in every case; the view lives for it
    bypass_ = bypass;
    info_ = tvkit::shared_print_info();
    info_.vertically_centred = false;
    info_.left = info_.right = 0;
    info_.top = 72 * wip_->tmargin;
    info_.bottom = 72 * wip_->bmargin;
    info_.header_and_footer = true;
    if (bypass)
        if (const char* f = std::getenv("TALVO_GUI_PRINT"); f != nullptr && *f != '\0') info_.pdf_path = f;
    // Must be known before setupPrenWithPrintInfo, which picks the line range from it.
    selection_ = wi_->hasselection != 0;
    setupPrenWithPrintInfo(info_);
    const prinhdrdf& h = wip_->pinfo.hdr;
    dict_.header = h.header;
    dict_.user = h.user;
    dict_.project = h.project;
    dict_.doheader = wip_->doheader != 0;
    dict_.dolines = wip_->dolines != 0;
    dict_.dologo = wip_->dologo != 0;
    dict_.fontsize = wip_->fontsize;
    dict_.schemetype = wip_->schemetype;

    tvkit::printable_view pv;
    pv.width = frame_w_;
    pv.height = frame_h_;
    pv.flipped = true;
    pv.job_title = printJobTitle();
    pv.header_font = kHeaderFont;
    pv.header_size = kHeaderSize;
    pv.draw_rect = [this](tvkit::painter& p, tvkit::rect slice) { drawRect(p, slice); };
    pv.page_header = [this] { return pageHeader(); };
    pv.page_footer = [this] {
        const tvkit::print_operation* op = tvkit::print_operation::current();
        return pageFooter(op ? op->current_page() : 1);
    };
    pv.draw_page_border = [this](tvkit::painter& p, double w, double h) { drawPageBorderWithSize(p, w, h); };
    // Points at a local object, so it is reset as soon as the operation has run.
    pv_ = &pv;
    tvkit::print_operation op(pv, info_);
    op.shows_print_panel = !bypass;
    op.shows_progress_panel = !bypass;
    // A selection prints alone, and the panel says so; another range
    // chosen there prints the whole window.
    op.selection = selection_;
    op.set_range = [this](bool selection) {
        selection_ = selection;
        // The engine is closed before it is set up again, so each setup is paired with one close.
        closePren();
        setupPrenWithPrintInfo(info_);
    };
    if (!bypass) {
        accessories_ = std::make_unique<TVWinInfoPrintAccessories>(wip_, this);
        op.accessory = &accessories_->window();
        op.accessory_title = "Talvo";
    }
    // Font size changes in the panel set the job up again: the operation's
    // view takes the new height.
    std::string why;
    const bool ok = op.run(&why);
    pv_ = nullptr;
    // Cancelling is not treated as a failure: the edits in the accessories are not committed and
    // no alert appears.
    if (accessories_ && why != "cancelled") accessories_->commitEditing();
    printOperationDidRun(ok);
    if (!ok && why != "cancelled")
        gui::TVAlertPanels::sharedInstance().bigalert(gui::kAlertStop, "Unable to print!", why);
    return 0;
}

void TVWinInfoPrintView::printOperationDidRun(bool) {
    closePren();
    tvkit::close_colour_panel();
}

// Ends the engine's output first and releases its state second; gen_pren still needs the state
// that pren_close gives up.
void TVWinInfoPrintView::closePren() {
    gen_pren(&wip_->pinfo, nullptr, tmlrq_close);
    pren_close(&wip_->pinfo);
}

// Empty parts are left out together with their labels, and trailing blanks are cut: header "Q1",
// user "lab" and no project give "Q1   User: lab".
std::string TVWinInfoPrintView::pageHeader() const {
    if (!dict_.doheader) return "";
    std::string s;
    if (!dict_.header.empty()) s += dict_.header + "   ";
    if (!dict_.user.empty()) s += "User: " + dict_.user + "   ";
    if (!dict_.project.empty()) s += "Project: " + dict_.project;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string TVWinInfoPrintView::pageFooter(int page) const {
    if (!dict_.doheader) return "";
    return date_text() + "   Page " + std::to_string(page);
}

std::string TVWinInfoPrintView::printJobTitle() const { return wi_ ? wi_->viewname : ""; }

// Places the 72 by 24 logo 18 points from the right and bottom edges; on a 612 by 792 page its top
// left corner is at 522, 750.
void TVWinInfoPrintView::drawPageBorderWithSize(tvkit::painter& p, double w, double h) {
    if (!dict_.dologo) return;
    const double f = logo_height(72);
    draw_logo_flipped(p, w - 18 - 72, h - 18 - f, 72);
}

// Draws one page by sending its lines to the engine, which calls wi_prenderer for each line to
// draw. The start line is computed from the page number, so a page does not depend on the position
// an earlier one left behind.
void TVWinInfoPrintView::drawRect(tvkit::painter& p, tvkit::rect slice) {
    done_ = false;
    const tvkit::print_operation* op = tvkit::print_operation::current();
    const int page = op ? op->current_page() : 1;
    if (!op || page == op->first_page()) {
        // Command numbers restart at 1 with the first page, and the counters remembered from an
        // earlier pass are dropped.
        cmd_cnt_dictionary_.clear();
        wip_->pinfo.cmd_cnt = 1;
    }
    const int index = page - 1;
    wip_->pinfo.npages = index;
    // The counter with which a page starts is remembered the first time and restored when the same
    // page is drawn again, so its command numbers stay the same.
    if (auto it = cmd_cnt_dictionary_.find(index); it != cmd_cnt_dictionary_.end())
        wip_->pinfo.cmd_cnt = it->second;
    else
        cmd_cnt_dictionary_[index] = wip_->pinfo.cmd_cnt;
    curline_ = linespp_ * index + fline_;
    lino_ = curline_ - fline_;
    page_first_lino_ = lino_;
    origin_y_ = slice.y;
    painter_ = &p;
    // Only this page's lines: unpaged (a short page), the engine never ends
    // the page, and the next page's command counter must not run ahead.
    const int last = std::min(lline_, fline_ + linespp_ * page - 1);
    while (!done_ && curline_ <= last) {
        int len = 0;
        if (unsigned char* tpl = wi_findline(wi_, curline_, &len))
            gen_pren(&wip_->pinfo, tpl, tmlrq_line);
        else
            ++lino_;  // a line no longer held keeps its place
        ++curline_;
    }
    // The painter stays set during the close, so that a callback made from it can still draw;
    // after it is cleared, prn_textout returns at once.
    gen_pren(&wip_->pinfo, nullptr, tmlrq_close);
    painter_ = nullptr;
}

int TVWinInfoPrintView::wi_prenderer(unsigned char* tpl, int code) {
    switch (code) {
    case tmlrq_line:
        // Only this case moves lino_ on. A command number is drawn without advancing, so it shares
        // the row of the line that follows it.
        prn_textout(wip_->leftcols, lino_ - page_first_lino_, tpl, false);
        ++lino_;
        break;
    case prq_cmdnumber:
        if (dict_.dolines) prn_textout(wip_->leftcols, lino_ - page_first_lino_, tpl, true);
        break;
    // Stops the loop in drawRect after the current line, even if the page's line range is not used
    // up.
    case prq_endpage: done_ = true; break;
    default: break;
    }
    return 0;
}

// --- drawing lines -------------------------------------------------------------------------------

int TVWinInfoPrintView::setStyle(int style) {
    const int old = style_;
    style_ = style;
    return old;
}

int wip_fntsub(wiprinterdf* wip, bool italic, bool bold, bool underline) {
    if (!wip->view) return 0;
    return wip->view->setStyle(wi_style_bits(italic, bold, underline));
}

// Takes y as the top of the row and adds the ascender to reach the baseline. Bit 1 of the style
// means bold, 2 italic and 4 underline; a negative length means the text ends at its null byte.
void TVWinInfoPrintView::drawText(const char* text, double x, double y, int length) {
    if (!painter_ || !text) return;
    const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    const std::string s(text, n);
    painter_->italic = (style_ & 2) != 0;
    painter_->text(x, y + ascender_, s, font_, fontsize_, fg_, (style_ & 1) != 0);
    // Italic is a state of the painter, not an argument of text, so it is cleared here to keep it
    // out of later output.
    painter_->italic = false;
    if (style_ & 4) {
        const double uy = y + yadjust_ + ascender_ + fontsize_ * 0.1;
        painter_->line(x, uy, x + static_cast<double>(n) * wip_->charwidth, uy, fg_, std::max(0.5, fontsize_ / 18));
    }
}

// Draws cell by cell at multiples of the character width, so columns stay aligned whatever the
// glyph's own width is. With linedraw set, the bytes 1 to 8 and the characters +, | and - become
// strokes that meet those of neighbouring cells; other bytes are drawn as text.
void TVWinInfoPrintView::pcbctextout(double x, double y, const unsigned char* text, int n, bool linedraw) {
    const double cw = wip_->charwidth, lh = wip_->lineheight;
    for (int i = 0; i < n; ++i) {
        const double x0 = x + i * cw, x1 = x + (i + 1) * cw, xm = x0 + cw / 2;
        const double yb = y + lh - 1, ym = y + lh / 2;
        const unsigned char c = text[i];
        const auto L = [this](double a, double b, double cc, double d) { painter_->line(a, b, cc, d, fg_, 1); };
        const bool known = c == '+' || c == '|' || c == '-' || (c >= 1 && c <= 8);
        if (!linedraw || !known) {
            const char one[2] = {static_cast<char>(c), 0};
            drawText(one, x0, y, 1);
            continue;
        }
        switch (c) {
        // Codes 1 to 4 are T pieces with the branch pointing down, up, right and left. Codes 5 to
        // 8 are the bottom right, bottom left, top right and top left corners.
        case 1: L(x0, ym, x1, ym); L(xm, ym, xm, yb + 1); break;
        case 2: L(x0, ym, x1, ym); L(xm, ym, xm, y - 1); break;
        case 3: L(xm, y, xm, yb + 1); L(xm, ym, x1, ym); break;
        case 4: L(xm, y, xm, yb + 1); L(xm, ym, x0 - 1, ym); break;
        case 5: L(x0, ym, xm, ym); L(xm, ym, xm, y - 1); break;
        case 6: L(xm, y, xm, ym); L(xm, ym, x1, ym); break;
        case 7: L(x0, ym, xm, ym); L(xm, ym, xm, yb + 1); break;
        case 8: L(x1 - 1, ym, xm, ym); L(xm, ym, xm, yb + 1); break;
        case '+': L(x0, ym, x1, ym); L(xm, y, xm, yb + 1); break;
        case '|': L(xm, y, xm, yb + 1); break;
        case '-': L(x0, ym, x1, ym); break;
        default: break;
        }
    }
}

// Draws one stored line piece by piece, each piece being a run of equal attributes, with the pen
// of its colour code. Both print paths come through here; they differ only in how they set
// painter_ and origin_y_.
void TVWinInfoPrintView::prn_textout(int col, int lino, unsigned char* tpl, bool right) {
    if (!tpl || !painter_) return;
    const unsigned char* text = tpl_text(tpl);
    const unsigned char* runs = tpl_runs(tpl);
    // Ends the text one column before col: a 3-character number at column 12 starts at 8, fills 8
    // to 10 and leaves 11 blank.
    if (right) col -= tpl_textlen(tpl) + 1;
    // Rounded down to whole points. With origin 72 and 12-point lines, row 2 is at 72 + 24 = 96.
    const double y = origin_y_ + std::floor((lino + wip_->toplines) * wip_->lineheight);
    int attr = 0;
    // tpl_renpiece gives the end of the piece that starts at c and its attributes; 0 ends the
    // loop.
    for (int c = 0, e; (e = tpl_renpiece(runs, c, &attr)) != 0; c = e) {
        const int code = pen_of_code(attr & tmlattr_colour);
        const winpendf& pen = wip_->pens[code];
        setFgColor({static_cast<int>(pen.pred), static_cast<int>(pen.pgreen), static_cast<int>(pen.pblue)});
        const bool italic = (attr & tmlattr_font) == tmlattr_italic;
        // Bold and underline can come from the line's attributes or from the pen of the colour
        // scheme, so plain text may still print bold.
        const bool bold = (attr & tmlattr_font) == tmlattr_bold || pen.bold;
        const bool ul = (attr & tmlattr_ul) || pen.ul;
        const bool styled = italic || bold || ul;
        const int previous = styled ? wip_fntsub(wip_, italic, bold, ul) : 0;
        const double x = std::floor((col + c) * wip_->charwidth);
        // Bold pieces go through the cell-by-cell routine too, so that a wider bold face cannot
        // push the text off its columns.
        if ((attr & tmlattr_wide) || bold)
            pcbctextout(x, y, text + c, e - c, (attr & tmlattr_wide) != 0);
        else
            drawText(reinterpret_cast<const char*>(text + c), x, y, e - c);
        if (styled) setStyle(previous);
    }
}

// --- direct printing -----------------------------------------------------------------------------

int TVWinInfoPrintView::wip_print_work2(wininfodf* wi, wiprinterdf* wip, int fd, bool raw) {
    TVWinInfoPrintView v(wi, wip);
    if (!v.hasWip()) return error(909);
    return v.wip_print_work2(fd, raw);
}

namespace {

// Maps the prefix of the session's error text to the number shown in the message: 1 open, 2 write,
// 3 spool, 4 anything else, and 0 for no error.
int status_of(const std::string& e) {
    if (e.rfind("open:", 0) == 0) return 1;
    if (e.rfind("write:", 0) == 0) return 2;
    if (e.rfind("spool:", 0) == 0) return 3;
    return e.empty() ? 0 : 4;
}

// Plain text with form feeds: each form feed starts a new page.
void send_text(unsigned char* carry, tmldf* s, const char* p, long n, bool raw) {
    // Markup is passed on as it is. The carry byte belongs to the caller and goes along with each
    // call, because a file arrives in blocks that can end anywhere.
    if (!raw) {
        tmlsend_genascii(carry, s, p, n);
        return;
    }
    const char* e = p + n;
    while (p < e) {
        const char* ff = static_cast<const char*>(std::memchr(p, '\f', static_cast<std::size_t>(e - p)));
        const char* q = ff ? ff : e;
        // Nothing is sent for an empty stretch, as with a form feed at the start or two in a row.
        // The text "a", form feed, "b" is sent as "a", {newpage}, "b".
        if (q > p) tmlsend_genascii_raw(carry, s, p, q - p);
        if (!ff) break;
        tmlsend(s, "{newpage}", 9);
        p = ff + 1;
    }
}

}  // namespace

// Reads the file in blocks and sends it through a stream whose engine calls the free wi_prenderer,
// which drives the session. Session failures are not seen here directly; the callback leaves them
// in prnerr, which is checked after the stream is closed.
int TVWinInfoPrintView::wip_print_work2(int fd, bool raw) {
    directprint.beginpage = false;
    info_ = tvkit::shared_print_info();
    info_.vertically_centred = false;
    info_.left = info_.right = 0;
    info_.top = 72 * wip_->tmargin;
    info_.bottom = 72 * wip_->bmargin;
    if (const char* f = std::getenv("TALVO_GUI_PRINT"); f != nullptr && *f != '\0') info_.pdf_path = f;
    tvkit::print_session session(info_);
    session.set_job_name(printJobTitle());
    // These pointers must be set before pren_setup, since a null printinfo would send the
    // callbacks to the window path.
    wip_->printinfo = &info_;
    wip_->session = &session;
    wip_->prnerr = 0;
    setFontWithName("Courier", wip_->fontsize);
    const double H = info_.paper_h - (info_.top + info_.bottom);
    const double W = info_.paper_w - (info_.left + info_.right);
    wip_->pagetop = info_.bottom + H;
    linespp_ = static_cast<int>(H / wip_->lineheight) - wip_->toplines - wip_->bottomlines;
    charspp_ = static_cast<int>(W / wip_->charwidth) - wip_->leftcols - wip_->rightcols;
    if (tmldf* s = tmlopen()) {
        pren_setup(s, &wip_->pinfo, textwin::wi_prenderer, wip_, charspp_, linespp_, wip_->leftcols, wip_->toplines, 0);
        unsigned char carry = 0;
        tmlsend_genascii_begin(&carry, s);
        char buf[512];
        bool broke = false;
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
            if (breakpending()) {
                broke = true;
                break;
            }
            send_text(&carry, s, buf, static_cast<long>(n), raw);
        }
        // The stream is closed before pren_close, because the engine it feeds must still be set up
        // while the stream finishes.
        tmlclose(s);
        // After a break the engine may leave a page begun but not ended; it is ended here, so the
        // session is not left with an open page.
        if (broke && directprint.beginpage) {
            session.end_page();
            directprint.beginpage = false;
        }
        pren_close(&wip_->pinfo);
    }
    int rc = 0;
    if (wip_->prnerr != 0) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "Unable to print; system error=%ld\n", static_cast<long>(wip_->prnerr));
        rc = errtext(msg, 693);
    }
    // The session is a local object and the print info belongs to this view, so the record, which
    // can outlive both, must not keep pointers to them.
    wip_->printinfo = nullptr;
    wip_->session = nullptr;
    return rc;
}

// Composes the same text as pageHeader but reads it from the record, since direct printing does
// not fill dict_. The caller tests doheader.
void TVWinInfoPrintView::directHeader() {
    std::string s;
    const prinhdrdf& h = wip_->pinfo.hdr;
    if (h.header[0]) s += std::string(h.header) + "   ";
    if (h.user[0]) s += std::string("User: ") + h.user + "   ";
    if (h.project[0]) s += std::string("Project: ") + h.project;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (!s.empty()) painter_->text(18, 18 + kHeaderSize, s, kHeaderFont, kHeaderSize, {0, 0, 0}, false);
}

// Centres the text across the paper; on a page 792 points high the baseline is at 792 - 36 + 9 =
// 765.
void TVWinInfoPrintView::directFooter() {
    const std::string s = date_text() + "   Page " + std::to_string(wip_->pinfo.npages);
    const double w = text_width(kHeaderFont, kHeaderSize, s);
    painter_->text((info_.paper_w - w) / 2, info_.paper_h - 36 + kHeaderSize, s, kHeaderFont, kHeaderSize, {0, 0, 0},
                   false);
}

void TVWinInfoPrintView::directLogo() {
    draw_logo_flipped(*painter_, info_.paper_w - 90, info_.paper_h - 18 - logo_height(72), 72);
}

// The callback given to pren_setup by both print paths. For window printing it passes the call on
// to the view; for direct printing it turns the engine's requests into session calls. Once prnerr
// is set, the later cases stop drawing and leave the session alone.
int wi_prenderer(void* user, unsigned char* tpl, int code) {
    auto* wip = static_cast<wiprinterdf*>(user);
    TVWinInfoPrintView* v = wip->view;
    if (wip->printinfo == nullptr) return v ? v->wi_prenderer(tpl, code) : 1;
    if (!v || !wip->session) return 1;
    tvkit::print_session& s = *wip->session;
    const auto fail = [&] {
        wip->prnerr = status_of(s.error());
        return 1;
    };
    switch (code) {
    case tmlrq_line:
        if (!s.error().empty()) return fail();
        if (wip->prnerr) break;
        v->prn_textout(wip->leftcols, directprint.lino, tpl, false);
        ++directprint.lino;
        break;
    case prq_beginjob:
        if (!s.begin_document()) return fail();
        break;
    case prq_beginpage:
        // A page that is already open is kept, and only the row count below starts again.
        if (!directprint.beginpage && wip->prnerr == 0) {
            if (!s.begin_page()) return fail();
            directprint.beginpage = true;
            // The painter belongs to the page, so it is fetched after each begin_page and dropped
            // again before end_page.
            v->painter_ = s.page_painter();
            if (!v->painter_) return fail();
            v->origin_y_ = wip->tmargin * 72;
            if (wip->doheader) v->directHeader();
        }
        // Reset after the header is drawn; the header has its own fixed position and takes no row
        // of the text grid.
        directprint.lino = 0;
        break;
    case prq_cmdnumber:
        if (wip->prnerr == 0 && wip->dolines) v->prn_textout(wip->leftcols, directprint.lino, tpl, true);
        break;
    case prq_endpage:
        if (wip->prnerr == 0 && directprint.beginpage) {
            // The footer and logo need the page's painter, so they are drawn before it is cleared
            // and the page is ended.
            if (wip->doheader) v->directFooter();
            if (wip->dologo) v->directLogo();
            v->painter_ = nullptr;
            // If ending the page fails, beginpage stays true and the status goes into prnerr,
            // which wip_print_work2 reports at the end.
            if (s.end_page()) directprint.beginpage = false;
            else fail();
        }
        break;
    case prq_endjob:
        if (wip->prnerr == 0 && !s.end_document()) fail();
        break;
    default: break;
    }
    return 0;
}

}  // namespace talvo::gui::textwin
