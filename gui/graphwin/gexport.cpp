// Graphs off the screen (gexport.h): the canvas views' surface, the
// off-screen replay, PDF files and bitmaps, the pasteboard, and printing.
// Registers nothing.
#include "gui/graphwin/gexport.h"

#include <cstdlib>
#include <utility>

#include "engine/graph/ginst.h"
#include "engine/graph/gio.h"
#include "engine/graph/greplay.h"
#include "engine/graph/gsch.h"
#include "engine/lang/tokenizer.h"
#include "gui/graphwin/graphrec.h"
#include "gui/graphwin/grender.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_views.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/printview.h"

namespace talvo::gui::graphwin {

// --- the canvas views' surface ---------------------------------------------------------------
namespace {
tvkit::rgb krgb(grgb c) { return {c.r, c.g, c.b}; }
tvkit::cap kcap(int cap) { return cap == 1 ? tvkit::cap::round : cap == 2 ? tvkit::cap::square : tvkit::cap::butt; }
// Segment kind 0 starts a subpath and 1 draws a straight line. Any other kind closes the path, so
// a new kind needs its own branch here.
tvkit::path kpath(const gpathdf& p) {
    tvkit::path k;
    for (const gpathdf::seg& s : p.segs) {
        if (s.kind == 0)
            k.move_to(s.x, s.y);
        else if (s.kind == 1)
            k.line_to(s.x, s.y);
        else
            k.close();
    }
    return k;
}
tvkit::path koval(double x, double y, double w, double h) {
    tvkit::path k;
    k.oval({x, y, w, h});
    return k;
}
}  // namespace

// Every drawing call below has the same guard: with no surface the call is dropped without an
// error. In the off-screen view that is the time from render's reset of the canvas until
// createContext runs.
void TVGraphCanvasView::strokeLine(double x0, double y0, double x1, double y1, grgb c, double width, int cap) {
    if (tvkit::canvas* s = surface()) s->stroke_line(x0, y0, x1, y1, krgb(c), width, kcap(cap));
}
void TVGraphCanvasView::fillRect(double x, double y, double w, double h, grgb c, double alpha) {
    if (tvkit::canvas* s = surface()) s->fill_rect({x, y, w, h}, krgb(c), alpha);
}
void TVGraphCanvasView::strokeRect(double x, double y, double w, double h, grgb c, double width) {
    if (tvkit::canvas* s = surface()) s->stroke_rect({x, y, w, h}, krgb(c), width);
}
void TVGraphCanvasView::fillPath(const gpathdf& p, grgb c, double alpha) {
    if (tvkit::canvas* s = surface()) s->fill_path(kpath(p), krgb(c), alpha);
}
void TVGraphCanvasView::strokePath(const gpathdf& p, grgb c, double width) {
    if (tvkit::canvas* s = surface()) s->stroke_path(kpath(p), krgb(c), width);
}
void TVGraphCanvasView::fillOval(double x, double y, double w, double h, grgb c, double alpha) {
    if (tvkit::canvas* s = surface()) s->fill_path(koval(x, y, w, h), krgb(c), alpha);
}
void TVGraphCanvasView::strokeOval(double x, double y, double w, double h, grgb c, double width) {
    if (tvkit::canvas* s = surface()) s->stroke_path(koval(x, y, w, h), krgb(c), width);
}
void TVGraphCanvasView::setPixel(int x, int y, grgb c) {
    if (tvkit::canvas* s = surface()) s->set_pixel(x, y, krgb(c));
}
// The font questions go straight to the toolkit and need no surface, so they are answered even
// before a canvas exists.
bool TVGraphCanvasView::fontKnown(const std::string& family) const { return tvkit::font_known(family); }
void TVGraphCanvasView::fontMetrics(const std::string& family, double size, double* ascent, double* descent,
                                    double* leading) const {
    // The string is empty because only the vertical metrics are read from the result; the width is
    // left to textWidth.
    const tvkit::text_metrics m = tvkit::measure_text(family, size, "");
    *ascent = m.ascent;
    *descent = m.descent;
    *leading = m.leading;
}
double TVGraphCanvasView::textWidth(const std::string& family, double size, const std::string& text) const {
    return tvkit::measure_text(family, size, text).width;
}
void TVGraphCanvasView::drawString(double x, double y, double angle, double dx, double dy, const std::string& text,
                                   const std::string& family, double size, grgb c) {
    if (tvkit::canvas* s = surface()) s->text(x, y, angle, dx, dy, text, family, size, krgb(c));
}

// The one settings record is built on the first call and handed out by reference, so a change made
// through it is seen by the next use_wmf.
gwmfprefsdf& gsch_wmf() {
    static gwmfprefsdf prefs;
    return prefs;
}

// This overwrites the output preferences in gi->pens. Whatever a caller wants to differ must be
// set afterwards, as savetopdf does with its adjust function.
void use_wmf(ginfodf* gi) {
    const gwmfprefsdf& w = gsch_wmf();
    gipendf& p = gi->pens;
    p.scale = w.mag;
    p.xscale = w.xmag;
    p.yscale = w.ymag;
    p.resx = w.resx;
    p.resy = w.resy;
    p.lmargin = p.tmargin = 0;
    p.talvofonts = w.talvofonts;
    stccpy(p.fontface, w.fontface, sizeof p.fontface);
    // A scheme number outside 0 to kSchemes - 1 falls back to 2, the same value the settings start
    // with. So -1 and kSchemes both index entry 2 and the array is never read past its ends.
    const int k = w.scheme >= 0 && w.scheme < kSchemes ? w.scheme : 2;
    gsch_pens_of(gschprefs.gsch[k], p.dithick != 0, p.rpen, &p.ptmag, &p.usepens);
}

// --- the off-screen view ---------------------------------------------------------------------
TVGraphPDFView::TVGraphPDFView(double w, double h, ginfodf* gi, giodf* gio)
    : savedView_(gi->drawview), gio_(gio), w_(std::max(1.0, w)), h_(std::max(1.0, h)) {
    // Bound by hand: the window's view stays bound to the record too and
    // gets the record back when this view goes.
    gi_ = gi;
    // savedView_ took the old view in the initialiser list, before this line replaces it. Views
    // nested on one record must go in the reverse order of their making, or drawview would be set
    // back to one already destroyed.
    gi->drawview = this;
}

TVGraphPDFView::~TVGraphPDFView() {
    if (gi_ != nullptr) gi_->drawview = savedView_;
    // The base class destructors run after this one and find no record bound.
    gi_ = nullptr;
}

// The floor of 1 matters because createContext divides by both sides. A new size takes effect at
// the next replay; a canvas already made keeps its own.
void TVGraphPDFView::setFrame(double w, double h) {
    w_ = std::max(1.0, w);
    h_ = std::max(1.0, h);
}

void TVGraphPDFView::setBitmapSize(int w, int h) {
    bw_ = std::max(0, w);
    bh_ = std::max(0, h);
}

// Reached from within a replay, when the list's init opcode asks for its drawing surface. For a
// bitmap the scale is pixels per frame unit: a 550 by 400 frame into 1100 by 800 pixels gives 2 by
// 2. Each axis has its own factor, so a bitmap of another shape stretches the graph. If either
// bitmap side is 0 a recording is made, its size cut to whole units.
void TVGraphPDFView::createContext() {
    if (bw_ > 0 && bh_ > 0)
        canvas_ = std::make_unique<tvkit::canvas>(bw_, bh_, tvkit::rgb{255, 255, 255},
                                                  tvkit::canvas::scaled_t{bw_ / w_, bh_ / h_});
    else
        canvas_ = std::make_unique<tvkit::canvas>(static_cast<int>(w_), static_cast<int>(h_),
                                                  tvkit::canvas::recording_t{});
}

void TVGraphPDFView::viewBounds(double* w, double* h) const {
    *w = w_;
    *h = h_;
}

void TVGraphPDFView::beep() { tvkit::application::shared().beep(); }

std::string TVGraphPDFView::printJobTitle() const { return gi_ != nullptr ? gi_->gname : ""; }

void TVGraphPDFView::render(bool measure) {
    readerr_ = 0;
    // Dropping the old canvas first makes a non-null canvas mean that this replay reached its init
    // opcode, which the measuring loop and the final check rely on. It also ends the life of any
    // pointer got earlier from drawing().
    canvas_.reset();
    ginfodf* gi = gi_;
    // Each replay starts from the top of the stream, which lets callers measure first and then
    // draw from the same giodf.
    if (rewind_gio(gio_) != 0) {
        beep();
        readerr_ = kGphReadFailed;
        return;
    }
    gdl_set_renderer(gi->winrenderer, gi->winrenderdata, gi);
    gi_zap_regs(gi);
    // While drawn is 0 the window controller refuses to close the window, so the record cannot
    // lose its window halfway through the replay. It has to be set again on the way out.
    gi->drawn = 0;
    gdl_init_renderer(gi);
    int rc = 0;
    // Measuring ends once the init opcode has set the bounds (it made the
    // drawing surface).
    while (rc == 0 && !(measure && canvas_)) rc = gi_exec_opcode(gi, gio_, getgiob(gio_));
    gdl_end_renderer(gi);
    gi->drawn = 1;
    if (measure) {
        // Measuring succeeds once a canvas exists, and also when the list stops with code 1 before
        // making one. The full replay is stricter and reports a failure if there is no canvas at
        // the end.
        readerr_ = canvas_ || rc == 1 ? 0 : graphreaderr(rc, nullptr);
        return;
    }
    readerr_ = graphreaderr(rc, nullptr);
    if (readerr_ == 0 && !canvas_) readerr_ = kGphReadFailed;  // the list drew nothing
}

namespace {

// Copies and exports take the copy and export magnifications.

// The record's graph replayed off the screen, and its page in points; none
// when the replay failed. With a bitmap size the replay draws a bitmap of
// that size instead of a recording.
std::unique_ptr<TVGraphPDFView> render_offscreen(ginfodf* gi, giodf* gio, double* pw, double* ph, int bw = 0,
                                                 int bh = 0) {
    // A reference, not a copy: the measuring replay changes the record's bounds, and the lines
    // after it read the new values through vb.
    Rect& vb = gi->vbounds;
    // A record without a window gets 550 by 400, the same as a new graph window's default content
    // size.
    if (gi->controller == nullptr) {
        vb.top = vb.left = 0;
        vb.right = 550;
        vb.bottom = 400;
    }
    auto v = std::make_unique<TVGraphPDFView>(vb.right - vb.left, vb.bottom - vb.top, gi, gio);
    // The first replay's init opcode sets vbounds for the target.
    v->render(true);
    if (v->readerr() != 0) return nullptr;
    v->setFrame(vb.right - vb.left, vb.bottom - vb.top);
    // Set only after measuring, so the first pass works on a recording and just the second one
    // fills the bitmap.
    v->setBitmapSize(bw, bh);
    v->render();
    if (v->readerr() != 0 || v->drawing() == nullptr) return nullptr;
    *pw = gi->greg.xsize * 72;
    *ph = gi->greg.ysize * 72;
    // For a 6 by 4 graph the page starts as 432 by 288 points. With scale 50, xscale 100 and
    // yscale 200 it becomes 216 by 288. The flags must therefore be set before this function is
    // called.
    if (gi->copying || gi->exporting) {
        const double sc = gi->pens.scale / 100.0;
        *pw *= sc * (gi->pens.xscale / 100.0);
        *ph *= sc * (gi->pens.yscale / 100.0);
    }
    // The record's drawview stays on the returned view until the caller lets it go; the early
    // returns above put the old one back at once.
    return v;
}

}  // namespace

std::string TVGraphPDFView::getPDFAsDataWithGInfo(ginfodf* gi, giodf* gio, int* error, const pdf_page& page) {
    double pw = 0, ph = 0;
    std::string pdf;
    if (auto v = render_offscreen(gi, gio, &pw, &ph)) {
        // Both sides must be above 0 for the given page to count; with just one set, the graph's
        // own size is kept.
        if (page.w > 0 && page.h > 0) {
            pw = page.w;
            ph = page.h;
        }
        pdf = tvkit::canvas_pdf(*v->drawing(), pw, ph);
    }
    // An empty string stands for both a failed replay and a drawing that gave no data, so one test
    // covers them.
    if (error != nullptr) *error = pdf.empty() ? 1 : 0;
    return pdf;
}

// --- files -----------------------------------------------------------------------------------
int savetopdf(ginfodf* gi, giodf* gio, const char* path, const std::function<void(gipendf&)>& adjust,
              const pdf_page& page) {
    if (gi == nullptr) return 1;
    gi->drawn = 1;
    // Set before the replay, since render_offscreen applies the magnifications to the page only
    // while exporting or copying.
    gi->exporting = 1;
    gi_copyscheme(gi);
    use_wmf(gi);
    // Runs after use_wmf, which would otherwise overwrite the caller's changes, and before the
    // replay that reads them.
    if (adjust) adjust(gi->pens);
    int error = 0;
    const std::string pdf = TVGraphPDFView::getPDFAsDataWithGInfo(gi, gio, &error, page);
    // The cleanup and the flag resets come before the error test, so a failed export leaves the
    // record in the same state as a good one.
    gi_reg_cleanup(gi);
    gi->drawn = 1;
    gi->exporting = 0;
    if (error != 0) return 1;
    std::string why;
    return tvkit::write_file_safely(path, pdf, &why) ? 0 : 1;
}

bool saveBitmapUsingFilename(ginfodf* gi, const std::string& path, const std::string& format, int w, int h,
                             double quality, bool transparent, std::string* why) {
    // Neither use_wmf nor the exporting flag is used here: the size comes from w and h, and the
    // copy and export magnifications play no part.
    gi_copyscheme(gi);
    double pw = 0, ph = 0;
    // Replayed straight into a bitmap of the size asked.
    auto v = render_offscreen(gi, &gi->gio, &pw, &ph, std::max(1, w), std::max(1, h));
    gi_reg_cleanup(gi);
    gi->drawn = 1;
    if (!v) {
        if (why != nullptr) *why = "the graph could not be replayed";
        return false;
    }
    // The same floor of 1 as in the replay above, so the image and the replayed bitmap agree in
    // pixels.
    tvkit::image img(std::max(1, w), std::max(1, h));
    tvkit::canvas_draw(*v->drawing(), img);
    return tvkit::write_image(img, path, format, quality, why, transparent);
}

int savetobitmap(ginfodf* gi, const char* path, int width, int height, int type) {
    if (gi == nullptr || gi->drawview == nullptr) return 1;
    double w = 0, h = 0;
    gi->drawview->viewBounds(&w, &h);
    // Each side is replaced on its own and the shape is not kept: 800 and -1 on a 550 by 400 view
    // give 800 by 400. A 0 is passed on and becomes 1 pixel. An unlisted type is written as PNG.
    if (width >= 0) w = width;
    if (height >= 0) h = height;
    const char* format = type == kBitmapTIFF ? "tiff" : type == kBitmapJPEG ? "jpeg" : type == kBitmapGIF ? "gif" : "png";
    std::string why;
    return saveBitmapUsingFilename(gi, path, format, static_cast<int>(w), static_cast<int>(h), 1.0,
                                   type == kBitmapGIF, &why)
               ? 0
               : 1;
}

// --- the pasteboard --------------------------------------------------------------------------
void gi_to_pasteboard(ginfodf* gi, tvkit::board b) {
    if (gi == nullptr || gi->controller == nullptr) return;
    Rect r;  // the bounds of the window's graph view
    // Read before the replay, which changes vbounds and puts its own view in drawview.
    gi_get_view_bounds(gi, &r);
    gi->copying = 1;
    gi_copyscheme(gi);
    use_wmf(gi);
    double pw = 0, ph = 0;
    auto v = render_offscreen(gi, &gi->gio, &pw, &ph);
    gi_reg_cleanup(gi);
    gi->drawn = 1;
    gi->copying = 0;
    if (!v) return;
    const std::string pdf = tvkit::canvas_pdf(*v->drawing(), pw, ph);
    // The TIFF: the window's graph view at the copy magnifications.
    const double sc = gi->pens.scale / 100.0;
    // With scale 50 and both axis factors 100, a 550 by 400 view gives 275 by 200 pixels. A side
    // that is cut to 0 leaves the TIFF out.
    const int tw = static_cast<int>((r.right - r.left) * (gi->pens.xscale / 100.0) * sc);
    const int th = static_cast<int>((r.bottom - r.top) * sc * (gi->pens.yscale / 100.0));
    tvkit::typed_data items;
    if (!pdf.empty()) items.emplace_back("application/pdf", pdf);
    if (tw > 0 && th > 0) {
        tvkit::image img(tw, th);
        tvkit::canvas_draw(*v->drawing(), img);
        std::string tiff, why;
        if (tvkit::encode_image(img, "tiff", 1.0, &tiff, &why)) items.emplace_back("image/tiff", tiff);
    }
    // PDF and TIFF are added independently, so one can be there without the other. With neither,
    // the pasteboard is not written to at all.
    if (!items.empty()) tvkit::pasteboard_write(b, items);
}

void gi_to_clipboard(ginfodf* gi) {
    if (gi == nullptr || gi->controller == nullptr) return;
    // The replay leaves its own bounds in the record, so the window's are copied here and put back
    // before the redraw. Other callers of gi_to_pasteboard must do the same if they go on drawing
    // in the window.
    const Rect keep = gi->vbounds;
    gi_to_pasteboard(gi, tvkit::board::general);
    gi->vbounds = keep;
    redrawGraph(gi);
}

// --- printing --------------------------------------------------------------------------------
namespace {

// Steps 2-4 of a print: the print information from the record's margins, the
// off-screen view of the printable width, and the print operation run.
void print_graph(ginfodf* gi, giodf* gio, bool show) {
    // A local copy, so the margins and orientation of this print do not carry over to the next.
    tvkit::print_info info = tvkit::shared_print_info();
    info.vertically_centred = false;
    info.left = info.right = gi->pens.lmargin * 72;
    info.top = info.bottom = gi->pens.tmargin * 72;
    // A chosen orientation gives the paper its shape (the long side up for
    // portrait, across for landscape); none keeps the print panel's. The
    // reversed ones turn the drawing upside down on that paper.
    if (const int o = gi->pens.orientation; o != 0) {
        const bool wide = o == 2 || o == 4;
        // The sides are swapped only when the paper's shape differs from the one asked. Paper of
        // 612 by 792 with orientation 2 becomes 792 by 612; with 3 it stays as it is and is only
        // turned.
        if ((info.paper_w > info.paper_h) != wide) std::swap(info.paper_w, info.paper_h);
        info.turned = o == 3 || o == 4;
    }
    if (!show)
        if (const char* f = std::getenv("TALVO_GUI_PRINT"); f != nullptr && *f != '\0') info.pdf_path = f;
    // Margins are taken off both sides: 612 points with a left margin of 0.5 leaves 612 - 72 =
    // 540. Margins that use up the paper end the print here without a message.
    const double w = info.paper_w - 2 * info.left, h = info.paper_h - 2 * info.top;
    if (!(w > 0 && h > 0)) return;
    Rect& vb = gi->vbounds;
    vb.top = vb.left = 0;
    vb.right = static_cast<int>(w);
    vb.bottom = static_cast<int>(h);
    // Being a local, the view gives the record its old drawview back on every return below.
    TVGraphPDFView v(w, h, gi, gio);
    v.render(true);
    if (v.readerr() != 0) return;
    v.setFrame(vb.right - vb.left, vb.bottom - vb.top);
    v.render();
    if (v.readerr() != 0 || v.drawing() == nullptr) return;
    tvkit::printable_view pv;
    pv.width = vb.right - vb.left;
    pv.height = vb.bottom - vb.top;
    pv.flipped = true;
    pv.job_title = v.printJobTitle();
    const tvkit::canvas* drawing = v.drawing();
    // The closure holds a pointer into v and a reference to pv, so both must outlive the run of
    // the operation, and v must not be rendered again before it. The whole drawing is painted each
    // time, whatever part is asked for.
    pv.draw_rect = [drawing, &pv](tvkit::painter& p, tvkit::rect) {
        tvkit::canvas_draw(*drawing, p, {0, 0, pv.width, pv.height});
    };
    // The logo, 72 points wide, 18 points from the paper's right and bottom edges.
    if (gi->pens.prlogo)
        pv.draw_page_border = [](tvkit::painter& p, double pw, double ph) {
            // The 90 is the logo's width of 72 plus the 18 point gap: on a page 612 wide it spans
            // 522 to 594.
            textwin::draw_logo_flipped(p, pw - 90, ph - 18 - textwin::logo_height(72), 72);
        };
    tvkit::print_operation op(pv, info);
    op.shows_print_panel = show;
    op.shows_progress_panel = show;
    std::string why;
    op.run(&why);
}

}  // namespace

void printDocumentShowDialog(ginfodf* gi, bool show) {
    if (gi == nullptr) return;
    gi->printing = 1;
    gi_copyscheme(gi);
    print_graph(gi, &gi->gio, show);
    gi_reg_cleanup(gi);
    gi->drawn = 1;
    gi->printing = 0;
    redrawGraph(gi);
}

// Leaves the cleanup and the printing flag to gi_print_end, so each call needs its partner. A
// nonzero quiet prints without the panel. The 0 returned says nothing about whether a page was
// printed, as print_graph reports no result.
int gi_print_init(ginfodf* gi, giodf* gio, int quiet) {
    gi->drawn = 1;
    print_graph(gi, gio, quiet == 0);
    gi->drawn = 1;
    return 0;
}

int gi_print_end(ginfodf* gi) {
    gi_reg_cleanup(gi);
    gi->drawn = 1;
    gi->printing = 0;
    return 0;
}

int printgr() {
    ginfodf* gi = topgi();
    if (gi != nullptr && gi->controller != nullptr) printDocumentShowDialog(gi, true);
    return 0;
}

}  // namespace talvo::gui::graphwin
