// Graph instances and the display list. An instance (`ginfodf`) holds the
// recording of one graph (a giodf stream), the register file and the
// operands of the display-list machine, and the renderers bound to it.
// Every writer `gdl...` records one opcode with its operands, executes it on
// the registers and passes it to the active renderer.
#pragma once
#include <cstdint>

#include "engine/graph/gio.h"
#include "engine/output/pens.h"
#include "engine/graph/gedistate.h"

namespace talvo {

// --- opcodes ---------------------------------------------------------------------
enum gdlop : unsigned char {
    gop_init = 0, gop_close = 15, gop_line = 48, gop_lineto = 49, gop_moveto = 50, gop_rectangle = 51,
    gop_point = 52, gop_sleep = 53, gop_update = 54, gop_cpoint = 55, gop_ctextout = 56, gop_rlineto = 57,
    gop_rmoveto = 58, gop_polybegin = 59, gop_polyend = 60, gop_spoint = 61, gop_header = 129,
    gop_pathbgn = 144, gop_pathend = 145, gop_pointcloud = 146, gop_scatter = 147, gop_regset = 148,
    gop_scatterline = 149, gop_textout = 150, gop_pieslice = 151, gop_scattervalue = 152,
    gop_scatterlabel = 153, gop_scatterweight = 154,
};
inline constexpr unsigned char kGdlSignature = 132;
inline constexpr unsigned char kGdlRelease = 33;        // graphs of the gdi interpreter
inline constexpr unsigned char kGdlReleaseLegacy = 8;   // graphs of the legacy primitives
inline constexpr int kRenderStart = 5000;
inline constexpr int kRenderEnd = 5001;
// The pause of a sleep record in milliseconds: gdi sleep takes these, and a
// record read from a file outside them is damaged.
inline constexpr int kGdlSleepLeast = 1;
inline constexpr int kGdlSleepMost = 100000;

// --- registers -------------------------------------------------------------------------
struct linestydf {
    std::int32_t n = 0;
    std::int32_t pat[20] = {};
};
struct linependf {
    double width = 1.0;
    std::int32_t r = 128, g = 128, b = 128;
    linestydf lsty;
    unsigned char changed = 1;
};
struct shadedf {
    std::int32_t r = 128, g = 128, b = 128;
    double level = -1.0;
    unsigned char pattern = 0;
    unsigned char changed = 1;
};
struct textdf {
    std::int32_t r = 128, g = 128, b = 128;
    double size = 12.0;
    std::int32_t angle = 0;
    unsigned char halign = 0, valign = 0;
    char fontface[128] = {};
    unsigned char changed = 1;
};
struct backdf {
    std::int32_t r = 0, g = 0, b = 0;
};

struct regdf {
    std::int32_t x_metric = 0, y_metric = 0;
    double xalpha = 0.0, xbeta = 1.0, yalpha = 0.0, ybeta = 1.0, gbeta = 1.0;
    unsigned char xtransform = 0, ytransform = 0;
    double jitter = 0.0, jitterseed = 0.0;
    double xbounds0 = 0.0, xbounds1 = 1.0, ybounds0 = 0.0, ybounds1 = 1.0;
    unsigned char symtype = 255;
    std::int32_t symsize = 166;
    double xsize = 6.0, ysize = 4.0;
    std::int32_t oldfh = 0, oldfw = 0;
    std::int32_t pen = 0;
    unsigned char scatterline_connect_type = 1;
    unsigned char scatterline_connect_missing = 0;
    linependf linepen;
    shadedf shade;
    textdf text;
    backdf bg;
    unsigned char render_only = 0;
    unsigned char maybedraw = 1;
    unsigned char use_stick = 0;
    unsigned char initreg = 0;
    unsigned char usepens = 0;
    unsigned char gctype = 0;
};

struct gboxdf {
    std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// The current opcode and its operands.
struct goptdf {
    std::int32_t op = 0;
    unsigned char sig2 = 0, rel = 0, byteOrder = 0;
    std::int32_t curx = 0, cury = 0, gcurx = 0, gcury = 0;
    std::int32_t x0text = 0, y0text = 0, x1text = 0, y1text = 0;
    std::int32_t x = 0, y = 0;
    double dx = 0, dy = 0, xalpha = 0, xbeta = 0, yalpha = 0, ybeta = 0, gbeta = 0, jitter = 0, jitterseed = 0,
           scale = 0;
    std::int32_t pen = 0;
    unsigned char trans = 0, scatterline_connect_type = 0, scatterline_connect_missing = 0;
    std::int32_t r = 0, g = 0, b = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
    std::int32_t time = 0, id = 0, xvar = 0, yvar = 0, vvar = 0, wvar = 0;
    std::uint64_t ptr = 0;  // an opaque key, never a process address
    gboxdf gb;
    std::int32_t tlen = 0;
    char tstring[504] = {};
    char fmt[49] = {};
    std::int32_t radius = 0;
    double da0 = 0, da1 = 0;
    std::int32_t subop = 0;
    unsigned char sym = 0;
    double level = 0;
    unsigned char shade = 0;
    double dsize = 0, dwidth = 0;
    std::int32_t a0 = 0;
    unsigned char align = 0;
    char fontface[128] = {};
    linestydf lsty;
    unsigned char inpoly = 0, usepens = 0, gctype = 0;
};

// --- instances -----------------------------------------------------------------------------
// The output preferences a graph is drawn with (copied by gi_copyscheme).
struct gphptscaledf {
    std::int32_t all = 100, O = 100, o = 100, S = 100, T = 100, d = 100, p = 100, x = 100;
};
struct gipendf {
    winpendf rpen[10];
    gphptscaledf ptmag;
    unsigned char usepens = 1;
    unsigned char talvofonts = 0;
    char fontface[499] = {};
    double xsize = 6.0, ysize = 4.0;
    std::int32_t resx = 300, resy = 300;
    unsigned char usegphsize = 1;
    unsigned char dithick = 0;
    double lmargin = 0.0, tmargin = 0.0;
    std::int32_t scale = 100, xscale = 100, yscale = 100;
    unsigned char prlogo = 0;
    // The printed page: 0 as the print panel has it, 1 portrait, 2 landscape,
    // 3 and 4 the same shapes turned the other way.
    std::int32_t orientation = 0;
};

struct ginfodf;
using gdlrenderer = int (*)(void* data, int message);

// A pixel rectangle, y downward.
struct Rect {
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
};

// The screen drawing registers of a graph window (filled by the screen
// renderer of the program with windows; the engine never reads them).
// The dash tracker of linestyle.h. Its call-backs: user data, x, y and a 0
// (moves and lines), and user data, x0, y0, x1, y1 and a 0 (one dash piece).
using lsmovefn = void (*)(void* data, int x, int y, int flag);
using lslinefn = void (*)(void* data, int x0, int y0, int x1, int y1, int flag);

struct lstrackdf {
    double ax = 0, bx = 0, invax = 0;
    double ay = 0, by = 0, invay = 0;
    std::int32_t lx = 0, ly = 0;
    std::int32_t pos = 0, posidx = 0;
    std::int32_t status = 0;  // 0 no point, 1 a first point, 2 drawing
    linestydf ls;
    // null call-backs draw through the gdi workers of the current graph
    lsmovefn usrmoveto = nullptr;
    lsmovefn usrlineto = nullptr;
    lslinefn usrline = nullptr;
    void* usrdata = nullptr;
};

struct glinependf {
    double width = 1.0;
    RGBColor rgb;
    std::int32_t r = 0, g = 0, b = 0;
    lstrackdf lt;
    linestydf lsty;
};
struct gshadedf {
    RGBColor rgb;
    void* hbrush = nullptr;
    RGBColor fillfg;
    double opacity = 1.0;
};
struct gtextlfdf {
    std::int32_t mode = 0;       // alignment flags of the text drawer
    std::int32_t direction = 0;  // quadrant 0-3 of the angle
};
struct gtextdf {
    RGBColor rgb;
    std::int32_t r = 0, g = 0, b = 0;
    void* hfont = nullptr;
    std::int32_t angle = 0;  // tenths of a degree
    unsigned char halign = 0, valign = 0;
    gtextlfdf lf;
};
struct gbackdf {
    RGBColor rgb;
    void* hbrush = nullptr;
};
struct gregdf {
    double xsize = 0.0, ysize = 0.0;
    glinependf linepen;
    gshadedf shade;
    gtextdf text;
    gbackdf bg;
    unsigned char usepens = 0;
};

// Objects of the graph window (talvo::gui::graphwin) that a record points
// to; the engine only carries the pointers.
namespace gui::graphwin {
class TVGraphWindowController;
class TVGraphDrawView;
class TVGraphOverlayView;
class TVGraphBrowser;
struct gpathdf;      // the path being built between a polygon or path begin and its end
struct gmenuitemdf;  // the graph's item in the Window menu
}  // namespace gui::graphwin
struct gtimerdf;

// One graph: the engine's members first (the display list, the registers,
// the operands, the renderers and the names the engine looks graphs up
// by), then the members only the program with windows reads.
struct ginfodf {
    giodf gio;
    regdf reg;
    goptdf opt;
    unsigned char drawn = 0;  // the display list has been drawn to its end
    gdlrenderer winrenderer = nullptr;
    unsigned char closed = 0;  // the window renderer has handled the close of this drawing
    void* winrenderdata = nullptr;
    gdlrenderer renderer = nullptr;  // bound by gdl_set_renderer
    void* renderdata = nullptr;
    Rect vbounds;  // pixels that display-list coordinates map onto
    unsigned char printing = 0, copying = 0, exporting = 0;
    char gtag[33] = {};   // "Gwind"
    char gname[33] = {};  // the graph's name; "Graph" in the base record
    gipendf pens;
    std::int32_t instance = -1;  // 0 in the base record, -1 after a reset

    // --- the program with windows (never read by the engine) ---
    // The graph window's own objects, opaque to the engine.
    gui::graphwin::TVGraphWindowController* controller = nullptr;
    char* printfile = nullptr;  // owned by the translators
    gui::graphwin::gmenuitemdf* menuitem = nullptr;
    char savedname[499] = {};
    gui::graphwin::TVGraphDrawView* drawview = nullptr;
    gui::graphwin::gpathdf* curpath = nullptr;
    gui::graphwin::TVGraphOverlayView* overlay = nullptr;
    gui::graphwin::TVGraphBrowser* browser = nullptr;
    unsigned char liveresize = 0;
    gtimerdf* shifttimer = nullptr;
    gtimerdf* busytimer = nullptr;
    std::int32_t busyticks = 0;
    Rect overlayrect;
    unsigned char editing = 0;
    unsigned char closing = 0;  // a close waits for the graph editor to stop
    double ep1x = -1, ep1y = -1, ep3x = -1, ep3y = -1;  // editor points
    unsigned char dragging = 0;
    unsigned char nofocus = 0;   // the next size-and-display does not bring the window to the front
    unsigned char keepsize = 0;  // the window keeps its size (zoomed, or a bitmap of a given size)
    unsigned char creating = 0;  // the window is being created: resizes are ignored
    gregdf greg;
    editstatedf editstate;  // the graph editor's state
};

extern ginfodf gwnds;  // the base record: the console's one graph; never freed

// Start-up set-up (gi_zap_wins) and the instance operations go through the
// graph-instance hooks (ginst.h): the console's one-record forms by default.
int gwin_renderer(void* data, int message);
void gdl_set_renderer(gdlrenderer f, void* data, ginfodf* gi);
void gdl_init_renderer(ginfodf* gi);
void gdl_end_renderer(ginfodf* gi);
void gi_set_renderer(ginfodf* gi, gdlrenderer f, void* data);
void gi_zap_ginfo(ginfodf* gi);
void gi_drawing_graph(ginfodf* gi);
void gi_finished_graph(ginfodf* gi);
ginfodf* newgi();
void freegi(ginfodf* gi);
ginfodf* topgi();
ginfodf* topgi_or_base();
ginfodf* gifromname(const char* name);
void disp_graph(ginfodf* gi);
void disp_graph_now(ginfodf* gi);

// --- the byte writer of a graph file saved while drawing -------------------------------------
struct bwriterdf {
    int fd = -1;
    int fill = 0;
    unsigned char buf[512] = {};
    // set when a write to the file failed; read when the file is closed
    unsigned char failed = 0;
};
bwriterdf* bopen(int fd);
void bflush(bwriterdf* w);
// Flushes and frees; the sticky write-error flag (1 when any write failed).
int bclose(bwriterdf* w);
// The graph file written while a graph is drawn (legacy saving()): its
// descriptor, 0 for none, taken by the next gdlinit; and the sticky flag of
// a write to it that failed, set when the file's writer is closed.
int gdl_savefd();
void gdl_set_savefd(int fd);
unsigned char gdl_save_failed();
void gdl_clear_save_failed();
void bputch(bwriterdf* w, unsigned char v);
void bputsh(bwriterdf* w, std::int16_t v);
void bputlo(bwriterdf* w, std::int32_t v);
void bputdb(bwriterdf* w, double v);
void bputptr(bwriterdf* w, std::uint64_t v);

// --- the machine and the writers --------------------------------------------------------------
void gdl_zap_registers(ginfodf* gi);
int gdl_exec_opcode(ginfodf* gi);

// mode 0: legacy primitives (release 8); 1: gdi; 2: gdi with the scheme's colour type.
void gdlinit(ginfodf* gi, int a, int b, int r, int g, int bl, double xsize, double ysize, int usepens, int mode);
void gdlclos(ginfodf* gi);
void gdlline(ginfodf* gi, int x0, int y0, int x1, int y1);
void gdllineto(ginfodf* gi, int x1, int y1);
void gdlmoveto(ginfodf* gi, int x0, int y0);
void gdlrectangle(ginfodf* gi, int x0, int y0, int x1, int y1);
void gdlpoint(ginfodf* gi, int x0, int y0);
void gdlsleep(ginfodf* gi, int ms);
void gdlupdate(ginfodf* gi);
void gdlcpoint(ginfodf* gi);
void gdlctextout(ginfodf* gi, const char* text);
void gdlrlineto(ginfodf* gi, int x1, int y1);
void gdlrmoveto(ginfodf* gi, int x0, int y0);
void gdlpolybegin(ginfodf* gi);
void gdlpolyend(ginfodf* gi);
void gdlspoint(ginfodf* gi, int x0, int y0, int radius);
void gdlpathbgn(ginfodf* gi);
void gdlpathend(ginfodf* gi);
void gdlpointcloud(ginfodf* gi, int id, int xvar, int yvar, const gboxdf& box);
void gdltextout(ginfodf* gi, int x0, int y0, const char* text);
void gdlpieslice(ginfodf* gi, int x0, int y0, int radius, double da0, double da1);

void gdlregsetsym(ginfodf* gi, unsigned char sym);
void gdlregsetsymsize(ginfodf* gi, int size);
void gdlregsetpen(ginfodf* gi, int pen);
void gdlregsetlinergb(ginfodf* gi, int r, int g, int b);
void gdlregsetpenchange(ginfodf* gi);
void gdlregsetshadergb(ginfodf* gi, int r, int g, int b);
void gdlregsetshadelevel(ginfodf* gi, double level);
void gdlregsetshadepattern(ginfodf* gi, unsigned char pattern);
void gdlregsetshadechange(ginfodf* gi);
void gdlregsettextrgb(ginfodf* gi, int r, int g, int b);
void gdlregsettextsize(ginfodf* gi, double size);
void gdlregsettextangle(ginfodf* gi, int angle);
void gdlregsettexthalign(ginfodf* gi, unsigned char align);
void gdlregsettextvalign(ginfodf* gi, unsigned char align);
void gdlregsettextchange(ginfodf* gi);
void gdlregsetxalpha(ginfodf* gi, double v);
void gdlregsetxbeta(ginfodf* gi, double v);
void gdlregsetyalpha(ginfodf* gi, double v);
void gdlregsetybeta(ginfodf* gi, double v);
void gdlregsetlinedash(ginfodf* gi, const linestydf& lsty);
void gdlregsetscatterline_connect_type(ginfodf* gi, unsigned char v);
void gdlregsetscatterline_connect_missing(ginfodf* gi, unsigned char v);
void gdlregsetlinewidth(ginfodf* gi, double v);
void gdlregsetgbeta(ginfodf* gi, double v);
void gdlregsetjitter(ginfodf* gi, double v);
void gdlregsetjitterseed(ginfodf* gi, double v);
void gdlregsetxbounds(ginfodf* gi, double v0, double v1);
void gdlregsetybounds(ginfodf* gi, double v0, double v1);
void gdlregsetxtransform(ginfodf* gi, unsigned char v);
void gdlregsetytransform(ginfodf* gi, unsigned char v);
void gdlregsettextfont(ginfodf* gi, const char* face);
void gdlregsetcolortype(ginfodf* gi, unsigned char v);
void gdlregsetusepens(ginfodf* gi, unsigned char v);

void gdlregsetrecord(ginfodf* gi, int record);
void gdlregsetmaybedraw(ginfodf* gi, int flag);
void gdlsetinitreg(ginfodf* gi, int flag);

}  // namespace talvo
