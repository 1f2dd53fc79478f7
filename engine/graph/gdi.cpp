// The drawing workers of the gdi command on the current graph (`CurGi`),
// the gdi() and _gedi() macro functions and the graph-window hooks of a
// graph's name-based state. Registers nothing (the command is gdi_cmd.cpp).
#include "engine/graph/gdi.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/base/macros.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/gsch.h"
#include "engine/graph/gtext.h"
#include "engine/graph/serset_scatter.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

ginfodf* CurGi = nullptr;

std::int32_t gdi_round(double v) {
    const double r = std::floor(v + 0.5);
    if (std::isnan(r)) return 0;
    if (r <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (r >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

namespace {

constexpr const char* kCurrentGraph = "._Gr_Global.current_graph";

}  // namespace

// --- starting and ending ---------------------------------------------------------------

void gdiinit(int r, int g, int b, unsigned char usepens, unsigned char live, double xsize, double ysize) {
    clskey key = nullkey;
    if (live != 2 && cls_string_at(kCurrentGraph, &key) != nullptr) cls_set_str(key, "");
    char name[33] = {};
    if (const clsnode* n = cls_string_at(kCurrentGraph)) stccpy(name, n->str.c_str(), sizeof name);
    ginfodf* gi = gifromname(name);
    if (gi == nullptr) {
        gi = newgi();
        stccpy(gi->gname, name, sizeof gi->gname);
    }
    CurGi = gi;
    gdlregsetrecord(gi, 1);
    gdlregsetmaybedraw(gi, 1);
    gdl_set_renderer(gi->winrenderer, gi->winrenderdata, gi);
    gi_copyscheme(gi);
    gdl_init_renderer(gi);
    gdlsetinitreg(gi, 1);
    gdlinit(gi, 32000, 32000, r, g, b, xsize, ysize, usepens, live);
    gdiresetregswrk();
}

void gdiend() {
    ginfodf* gi = CurGi;
    if (gi == nullptr) return;
    gdlregsetrecord(gi, 1);
    gdlregsetmaybedraw(gi, 1);
    gdlupdate(gi);
    gdlclos(gi);
    gdl_end_renderer(gi);
    CurGi = nullptr;
}

void gdiresetregswrk() {
    ginfodf* gi = CurGi;
    if (gi == nullptr) return;
    gdlregsetxalpha(gi, 0);
    gdlregsetxbeta(gi, 1);
    gdlregsetyalpha(gi, 0);
    gdlregsetybeta(gi, 1);
    gdlregsetgbeta(gi, 1);
    gdlregsetxtransform(gi, 1);
    gdlregsetytransform(gi, 1);
    gdlregsetjitter(gi, gdi_sizesize(gi, 0));
    gdlregsetjitterseed(gi, 0);
    gdlregsetxbounds(gi, 0, 1);
    gdlregsetybounds(gi, 0, 1);
    gdlregsetsym(gi, 255);
    gdlregsetsymsize(gi, gdi_round(gdi_xsize(gi, 500.0 / 3.0)));
    gdlregsetpen(gi, 1);
    gdlregsetlinergb(gi, 255, 255, 255);
    gdlregsetlinewidth(gi, gdi_sizesize(gi, 1));
    gdlregsetpenchange(gi);
    gdlregsetscatterline_connect_type(gi, 1);
    gdlregsetscatterline_connect_missing(gi, 0);
    gdlregsettextrgb(gi, 255, 255, 255);
    gdlregsettextsize(gi, 12);
    gdlregsettextangle(gi, 0);
    gdlregsettexthalign(gi, 0);
    gdlregsettextvalign(gi, 0);
    gdlregsettextfont(gi, "default");
    gdlregsettextchange(gi);
    gdlregsetshadergb(gi, 255, 255, 255);
    gdlregsetshadelevel(gi, 100);
    gdlregsetshadepattern(gi, 99);
    gdlregsetshadechange(gi);
    gdlsetinitreg(gi, 0);
}

// --- registers ------------------------------------------------------------------------------

namespace {
// Runs a writer on the current graph; nothing without one.
template <class F>
void on_cur(F f) {
    if (CurGi != nullptr) f(CurGi);
}
}  // namespace

void gdipen(int pen) { on_cur([&](ginfodf* gi) { gdlregsetpen(gi, pen); }); }
void gdisymbol(unsigned char code) { on_cur([&](ginfodf* gi) { gdlregsetsym(gi, code); }); }
void gditexthalign(unsigned char code) { on_cur([&](ginfodf* gi) { gdlregsettexthalign(gi, code); }); }
void gditextvalign(unsigned char code) { on_cur([&](ginfodf* gi) { gdlregsettextvalign(gi, code); }); }
void gdishadepattern(unsigned char code) { on_cur([&](ginfodf* gi) { gdlregsetshadepattern(gi, code); }); }
void gdixtransform(unsigned char code) { on_cur([&](ginfodf* gi) { gdlregsetxtransform(gi, code); }); }
void gdiytransform(unsigned char code) { on_cur([&](ginfodf* gi) { gdlregsetytransform(gi, code); }); }
void gdiscatterline_connect_type(unsigned char code) {
    on_cur([&](ginfodf* gi) { gdlregsetscatterline_connect_type(gi, code); });
}
void gdiscatterline_connect_missing(unsigned char code) {
    on_cur([&](ginfodf* gi) { gdlregsetscatterline_connect_missing(gi, code); });
}
void gditextangle(int tenths) { on_cur([&](ginfodf* gi) { gdlregsettextangle(gi, tenths); }); }
void gdilinergb(int r, int g, int b) { on_cur([&](ginfodf* gi) { gdlregsetlinergb(gi, r, g, b); }); }
void gdishadergb(int r, int g, int b) { on_cur([&](ginfodf* gi) { gdlregsetshadergb(gi, r, g, b); }); }
void gditextrgb(int r, int g, int b) { on_cur([&](ginfodf* gi) { gdlregsettextrgb(gi, r, g, b); }); }
void gdixalpha(double v) { on_cur([&](ginfodf* gi) { gdlregsetxalpha(gi, v); }); }
void gdixbeta(double v) { on_cur([&](ginfodf* gi) { gdlregsetxbeta(gi, v); }); }
void gdiyalpha(double v) { on_cur([&](ginfodf* gi) { gdlregsetyalpha(gi, v); }); }
void gdiybeta(double v) { on_cur([&](ginfodf* gi) { gdlregsetybeta(gi, v); }); }
void gdigbeta(double v) { on_cur([&](ginfodf* gi) { gdlregsetgbeta(gi, v); }); }
void gdijitterseed(double v) { on_cur([&](ginfodf* gi) { gdlregsetjitterseed(gi, v); }); }
void gditextsize(double v) { on_cur([&](ginfodf* gi) { gdlregsettextsize(gi, v); }); }
void gdishadelevel(double v) { on_cur([&](ginfodf* gi) { gdlregsetshadelevel(gi, v); }); }
void gdigm_linewidth(double v) { on_cur([&](ginfodf* gi) { gdlregsetlinewidth(gi, gdi_sizesize(gi, v)); }); }
void gdigm_jitter(double v) { on_cur([&](ginfodf* gi) { gdlregsetjitter(gi, gdi_sizesize(gi, v)); }); }
void gdigm_textsize(double v) {
    on_cur([&](ginfodf* gi) { gdlregsettextsize(gi, gdi_umtopt(gi, gdi_sizesize(gi, v))); });
}
void gdisymbolsize(double v) { on_cur([&](ginfodf* gi) { gdlregsetsymsize(gi, gdi_round(gdi_xsize(gi, v))); }); }
void gdigm_symbolsize(double v) {
    on_cur([&](ginfodf* gi) { gdlregsetsymsize(gi, gdi_round(gdi_sizesize(gi, v / 2))); });
}
void gdixbounds(double v0, double v1) { on_cur([&](ginfodf* gi) { gdlregsetxbounds(gi, v0, v1); }); }
void gdiybounds(double v0, double v1) { on_cur([&](ginfodf* gi) { gdlregsetybounds(gi, v0, v1); }); }
void gditextfont(const char* face) { on_cur([&](ginfodf* gi) { gdlregsettextfont(gi, face); }); }
void gdilinedash(const linestydf& lsty) { on_cur([&](ginfodf* gi) { gdlregsetlinedash(gi, lsty); }); }
void gdipenchange() { on_cur(gdlregsetpenchange); }
void gdishadechange() { on_cur(gdlregsetshadechange); }
void gditextchange() { on_cur(gdlregsettextchange); }
void gdirecord(int flag) { on_cur([&](ginfodf* gi) { gdlregsetrecord(gi, flag); }); }
void gdimaybedraw(int flag) { on_cur([&](ginfodf* gi) { gdlregsetmaybedraw(gi, flag); }); }

// --- drawing ---------------------------------------------------------------------------------

void gdicpoint() { on_cur(gdlcpoint); }
void gdiupdate() { on_cur(gdlupdate); }
void gdipolybegin() { on_cur(gdlpolybegin); }
void gdipolyend() { on_cur(gdlpolyend); }

void gdimoveto(double x, double y) {
    on_cur([&](ginfodf* gi) { gdlmoveto(gi, gdi_round(gdi_x(gi, x)), gdi_round(gdi_y(gi, y))); });
}
void gdilineto(double x, double y) {
    on_cur([&](ginfodf* gi) { gdllineto(gi, gdi_round(gdi_x(gi, x)), gdi_round(gdi_y(gi, y))); });
}
void gdipoint(double x, double y) {
    on_cur([&](ginfodf* gi) { gdlpoint(gi, gdi_round(gdi_x(gi, x)), gdi_round(gdi_y(gi, y))); });
}
void gdirmoveto(double dx, double dy) {
    on_cur([&](ginfodf* gi) { gdlrmoveto(gi, gdi_round(gdi_xsize(gi, dx)), gdi_round(gdi_ysize(gi, dy))); });
}
void gdirlineto(double dx, double dy) {
    on_cur([&](ginfodf* gi) { gdlrlineto(gi, gdi_round(gdi_xsize(gi, dx)), gdi_round(gdi_ysize(gi, dy))); });
}
void gdigm_rmoveto(double dx, double dy) {
    on_cur([&](ginfodf* gi) { gdlrmoveto(gi, gdi_round(gdi_sizesize(gi, dx)), gdi_round(gdi_sizesize(gi, dy))); });
}
void gdigm_rlineto(double dx, double dy) {
    on_cur([&](ginfodf* gi) { gdlrlineto(gi, gdi_round(gdi_sizesize(gi, dx)), gdi_round(gdi_sizesize(gi, dy))); });
}

namespace {
template <class W>
void box4(W writer, double x0, double y0, double x1, double y1) {
    on_cur([&](ginfodf* gi) {
        writer(gi, gdi_round(gdi_x(gi, x0)), gdi_round(gdi_y(gi, y0)), gdi_round(gdi_x(gi, x1)),
               gdi_round(gdi_y(gi, y1)));
    });
}
}  // namespace

void gdiline(double x0, double y0, double x1, double y1) { box4(gdlline, x0, y0, x1, y1); }

void gdirectangle(double x0, double y0, double x1, double y1) {
    if (x1 == x0 || y1 == y0) return;
    box4(gdlrectangle, x0, y0, x1, y1);
}

void gditext(const char* text, double x, double y) {
    on_cur([&](ginfodf* gi) {
        char buf[kGtextBuf];
        pfont_sub(buf, text);
        gdltextout(gi, gdi_round(gdi_x(gi, x)), gdi_round(gdi_y(gi, y)), buf);
    });
}

void gdictext(const char* text) {
    on_cur([&](ginfodf* gi) {
        char buf[kGtextBuf];
        pfont_sub(buf, text);
        gdlctextout(gi, buf);
    });
}

void gdipieslice(double x, double y, double r, double a0, double a1) {
    on_cur([&](ginfodf* gi) {
        gdlpieslice(gi, gdi_round(gdi_x(gi, x)), gdi_round(gdi_y(gi, y)), gdi_round(gdi_xsize(gi, r)), a0, a1);
    });
}

void gdipointcloud(int id, int xvar, int yvar, double x0, double y0, double x1, double y1) {
    on_cur([&](ginfodf* gi) {
        const gboxdf box{gdi_round(gdi_x(gi, x0)), gdi_round(gdi_y(gi, y0)), gdi_round(gdi_x(gi, x1)),
                         gdi_round(gdi_y(gi, y1))};
        gdlpointcloud(gi, id, xvar, yvar, box);
    });
}

void gdisleep(int ms) { on_cur([&](ginfodf* gi) { gdlsleep(gi, ms); }); }

void gdiscatter(int id, int x, int y, int line) {
    on_cur([&](ginfodf* gi) {
        if (line)
            gdlscatterline(gi, id, x - 1, y - 1);
        else
            gdlscatter(gi, id, x - 1, y - 1);
    });
}
void gdiscattervalue(int id, int x, int y, int v, const char* fmt) {
    on_cur([&](ginfodf* gi) { gdlscattervalue(gi, id, x - 1, y - 1, v - 1, fmt); });
}
void gdiscatterlabel(int id, int x, int y, int l, clskey labels) {
    on_cur([&](ginfodf* gi) { gdlscatterlabel(gi, id, x - 1, y - 1, l - 1, labels); });
}
void gdiscatterweight(int id, int x, int y, int w, double scale) {
    on_cur([&](ginfodf* gi) { gdlscatterweight(gi, id, x - 1, y - 1, w - 1, scale); });
}

// --- macro functions ---------------------------------------------------------------------------

char* gdi_get_string(const char* key, char* out, std::size_t size) {
    if (size == 0) return out;
    out[0] = '\0';
    const std::string k = key;
    const ginfodf* gi = CurGi;
    if (gi == nullptr) {
        if (k != "topwindow") stccpy(out, "1", size);
        return out;
    }
    const regdf& r = gi->reg;
    const goptdf& o = gi->opt;
    const auto num = [&](double v) {
        char b[64];
        macrohooks().numtext(v, b);
        stccpy(out, b, size);
    };
    const auto word = [&](const char* w) { stccpy(out, w, size); };
    const auto trans = [&](unsigned char t) { word(t == 1 ? "linear" : t == 2 ? "ln" : "unknown"); };
    static constexpr struct {
        const char* key;
        double regdf::*field;
    } doubles[] = {{"xalpha", &regdf::xalpha}, {"xbeta", &regdf::xbeta},           {"yalpha", &regdf::yalpha},
                   {"ybeta", &regdf::ybeta},   {"gbeta", &regdf::gbeta},           {"jitterseed", &regdf::jitterseed},
                   {"xsize", &regdf::xsize},   {"ysize", &regdf::ysize}};
    static constexpr struct {
        const char* key;
        std::int32_t goptdf::*field;
    } operands[] = {{"xcur", &goptdf::gcurx},     {"ycur", &goptdf::gcury},     {"x0text", &goptdf::x0text},
                    {"y0text", &goptdf::y0text}, {"x1text", &goptdf::x1text}, {"y1text", &goptdf::y1text}};
    for (const auto& d : doubles)
        if (k == d.key) {
            num(r.*d.field);
            return out;
        }
    for (const auto& d : operands)
        if (k == d.key) {
            num(o.*d.field);
            return out;
        }
    if (k == "newjitterseed")
        num(jseed());
    else if (k == "xmetric")
        num(r.x_metric);
    else if (k == "ymetric")
        num(r.y_metric);
    else if (k == "xtransform")
        trans(r.xtransform);
    else if (k == "ytransform")
        trans(r.ytransform);
    else if (k == "xreverse")
        word(r.xbounds0 > r.xbounds1 ? "1" : "0");
    else if (k == "yreverse")
        word(r.ybounds0 > r.ybounds1 ? "1" : "0");
    else if (k == "maybedraw")
        word(r.maybedraw == 1 ? "yes" : r.maybedraw == 0 ? "no" : "");
    else if (k == "record")
        word(r.render_only == 0 ? "yes" : "no");
    return out;
}

gedi_hooks& gedihooks() {
    static gedi_hooks h;
    return h;
}

char* _gedi_get_string(const char* key, char* out, std::size_t size) {
    if (gedihooks().get_string != nullptr) return gedihooks().get_string(key, out, size);
    if (size > 0) out[0] = '\0';
    return out;
}

void _gedi_init(ginfodf* gi) {
    if (gi != nullptr && gedihooks().init != nullptr) gedihooks().init(gi);
}

std::string get_current_gname() {
    const clsnode* n = cls_string_at(kCurrentGraph);
    return n != nullptr ? n->str : std::string();
}

void clear_current_gname() {
    clskey key = nullkey;
    if (cls_string_at(kCurrentGraph, &key) != nullptr) cls_set_str(key, "");
}

void gdiresetregsinit() {
    if (CurGi != nullptr) gdlsetinitreg(CurGi, 1);
}

// --- graph-window hooks --------------------------------------------------------------------------

bool has_live_graph(const ginfodf* gi) { return gi != nullptr && gi->gname[0] != '\0'; }

namespace {
// ".<graph name>.<member>" of a graph, cut to 503 characters.
std::string graph_member(const ginfodf* gi, const char* member) {
    char b[504];
    std::snprintf(b, sizeof b, ".%s.%s", gi->gname, member);
    return b;
}
}  // namespace

char* get_gi_filename(const ginfodf* gi, char* out, std::size_t size) {
    if (size == 0) return out;
    out[0] = '\0';
    if (gi == nullptr) return out;
    if (const clsnode* n = cls_string_at(graph_member(gi, "filename"))) stccpy(out, n->str.c_str(), size);
    return out;
}

bool is_dirty(const ginfodf* gi) {
    if (!has_live_graph(gi)) return false;
    const clsnode* n = cls_number_at(graph_member(gi, "dirty"));
    return n != nullptr && n->num == 1.0;
}

void set_dirty(const ginfodf* gi, int flag) {
    if (!has_live_graph(gi)) return;
    if (clsnode* n = cls_number_at(graph_member(gi, "dirty"))) n->num = flag ? 1.0 : 0.0;
}

}  // namespace talvo
