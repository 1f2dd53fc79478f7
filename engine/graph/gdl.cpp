// The display list: the register machine, the writers that record each
// opcode with its operands (into the instance's stream and, while a graph
// file is saved as it is drawn, into that file), and the byte writer of
// that file. Registers nothing.
#include "engine/graph/gdl.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/base/settings.h"
#include "engine/graph/gcoord.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

namespace {
// The graph file saved while drawing: its byte writer, its descriptor (0
// none), and whether a write to it failed (set when it is closed).
bwriterdf* bf = nullptr;
// Since 0 stands for no file, descriptor 0 cannot be used for saving. gdlinit and gdlclos both
// consult this value, so it has to stay set from one to the other for the file to be completed.
int gdlstat[1] = {0};
unsigned char bf_failed = 0;
}  // namespace

// --- byte writer ----------------------------------------------------------------------

bwriterdf* bopen(int fd) {
    // Gives null when memory runs out. The put functions, bflush and bclose all accept a null
    // writer and do nothing with it.
    auto* w = new (std::nothrow) bwriterdf;
    if (w != nullptr) w->fd = fd;
    return w;
}

void bflush(bwriterdf* w) {
    if (w == nullptr || w->fill == 0) return;
    // A short count is treated as a failure just like an error return. The mark stays on the
    // writer until bclose reports it.
    if (::write(w->fd, w->buf, static_cast<std::size_t>(w->fill)) != w->fill) w->failed = 1;
    // The buffer is emptied even after a failed write, so that drawing can go on filling it.
    w->fill = 0;
}

int gdl_savefd() { return gdlstat[0]; }
void gdl_set_savefd(int fd) { gdlstat[0] = fd; }
unsigned char gdl_save_failed() { return bf_failed; }
void gdl_clear_save_failed() { bf_failed = 0; }

// Writes out what is still buffered, frees the writer and returns its failure mark. The descriptor
// itself is not closed here.
int bclose(bwriterdf* w) {
    if (w == nullptr) return 0;
    bflush(w);
    const int failed = w->failed;
    delete w;
    return failed;
}

namespace {

template <class T>
void bput(bwriterdf* w, T v) {
    // A null writer is the normal case of drawing without a save file, so callers need no test of
    // their own.
    if (w == nullptr) return;
    // Flushing ahead of time keeps a value in one piece in the buffer. At fill 506 a double would
    // end at 514, so the buffer is written first and the double starts at 0; at fill 503 it ends
    // at 511 and still fits.
    if (w->fill + static_cast<int>(sizeof v) > 511) bflush(w);
    // Copies the bytes in the machine's own order, which is why gdlinit records a byte order in
    // the header.
    std::memcpy(w->buf + w->fill, &v, sizeof v);
    w->fill += static_cast<int>(sizeof v);
}

}  // namespace

void bputch(bwriterdf* w, unsigned char v) {
    if (w == nullptr) return;
    // A single byte cannot be split, so this one may use the buffer to its very end.
    if (w->fill >= static_cast<int>(sizeof w->buf)) bflush(w);
    w->buf[w->fill++] = v;
}
void bputsh(bwriterdf* w, std::int16_t v) { bput(w, v); }
void bputlo(bwriterdf* w, std::int32_t v) { bput(w, v); }
void bputdb(bwriterdf* w, double v) { bput(w, v); }
void bputptr(bwriterdf* w, std::uint64_t v) { bput(w, v); }

// --- operand senders ------------------------------------------------------------------------

namespace {

// With render_only set nothing is recorded, but the writers still fill opt and run
// gdl_exec_opcode, so registers and renderer keep working.
bool sending(const ginfodf* gi) { return gi != nullptr && !gi->reg.render_only; }

void sendch(ginfodf* gi, unsigned char v) {
    if (!sending(gi)) return;
    // Each sender puts the same bytes into the file and into the instance's stream, which keeps
    // the two records alike. bf may be null; the stream still gets the value.
    bputch(bf, v);
    putgiob(&gi->gio, v);
}
void sendsh(ginfodf* gi, int v) {
    if (!sending(gi)) return;
    // The operand takes two bytes in the record, while opt keeps the int that the caller passed.
    bputsh(bf, static_cast<std::int16_t>(v));
    putgiosi(&gi->gio, static_cast<std::int16_t>(v));
}
void sendlo(ginfodf* gi, std::int32_t v) {
    if (!sending(gi)) return;
    bputlo(bf, v);
    putgioli(&gi->gio, v);
}
void senddb(ginfodf* gi, double v) {
    if (!sending(gi)) return;
    bputdb(bf, v);
    putgiodb(&gi->gio, v);
}

// A string operand: its length with the NUL, then the bytes and the NUL.
// Texts are cut to fit what a reader can hold (cap bytes with the NUL).
void sendstr(ginfodf* gi, const char* text, char* field, std::size_t cap) {
    // The cut copy goes into field, which lies in opt for the callers here, so the renderer sees
    // exactly the text that is recorded. "abc" is sent as the length 4 followed by four bytes, six
    // in all.
    stccpy(field, text, cap);
    const int len = static_cast<int>(std::strlen(field)) + 1;
    sendsh(gi, len);
    for (int k = 0; k < len; ++k) sendch(gi, static_cast<unsigned char>(field[k]));
}

// opt.op is set even when nothing is being recorded, because gdl_exec_opcode decides by it.
void opcode(ginfodf* gi, unsigned char op) {
    gi->opt.op = op;
    sendch(gi, op);
}

// For opcodes without operands: record, then execute.
void emit0(ginfodf* gi, unsigned char op) {
    opcode(gi, op);
    gdl_exec_opcode(gi);
}

// The caller chooses which pair of opt fields gets the point, x0 and y0 or x1 and y1, so one
// routine serves both moves and lines. They must be filled before gdl_exec_opcode hands control to
// the renderer.
void emitxy(ginfodf* gi, unsigned char op, int* fx, int* fy, int x, int y) {
    *fx = x;
    *fy = y;
    opcode(gi, op);
    sendsh(gi, x);
    sendsh(gi, y);
    gdl_exec_opcode(gi);
}

void emit4(ginfodf* gi, unsigned char op, int x0, int y0, int x1, int y1) {
    ginfodf& g = *gi;
    g.opt.x0 = x0;
    g.opt.y0 = y0;
    g.opt.x1 = x1;
    g.opt.y1 = y1;
    // Operands follow the opcode in a fixed order, and a reader has no names to go by, so this
    // order is part of the format.
    opcode(gi, op);
    sendsh(gi, x0);
    sendsh(gi, y0);
    sendsh(gi, x1);
    sendsh(gi, y1);
    gdl_exec_opcode(gi);
}

// The start of a regset: false when the setter skips (an unchanged value
// and initreg clear).
bool regset(ginfodf* gi, int sub, bool same) {
    // After true the opcode and sub-code are already recorded, so the caller must go on to send
    // the operands and execute. After false it must return without sending anything.
    if (same && !gi->reg.initreg) return false;
    gi->opt.subop = sub;
    opcode(gi, gop_regset);
    sendch(gi, static_cast<unsigned char>(sub));
    return true;
}

// A NaN counts as different from everything, itself included, so setting one is recorded each
// time.
bool sameval(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

// reg is only read, for the comparison. The register changes later, when gdl_exec_opcode reaches
// apply_regset and copies the value out of opt; without that call the record and the registers
// would drift apart.
void setdbl(ginfodf* gi, int sub, double* reg, double* opt, double v) {
    if (!regset(gi, sub, sameval(*reg, v))) return;
    *opt = v;
    senddb(gi, v);
    gdl_exec_opcode(gi);
}

void setbyte(ginfodf* gi, int sub, unsigned char reg, unsigned char* opt, unsigned char v) {
    // Takes the register by value, since the new one arrives through opt and apply_regset as in
    // setdbl.
    if (!regset(gi, sub, reg == v)) return;
    *opt = v;
    sendch(gi, v);
    gdl_exec_opcode(gi);
}

void setrgb(ginfodf* gi, int sub, std::int32_t r0, std::int32_t g0, std::int32_t b0, int r, int g, int b) {
    // The three components are one register: if a single one differs, all three are recorded
    // again.
    if (!regset(gi, sub, r0 == r && g0 == g && b0 == b)) return;
    gi->opt.r = r;
    gi->opt.g = g;
    gi->opt.b = b;
    sendch(gi, static_cast<unsigned char>(r));
    sendch(gi, static_cast<unsigned char>(g));
    sendch(gi, static_cast<unsigned char>(b));
    gdl_exec_opcode(gi);
}

void change(ginfodf* gi, int sub, unsigned char changed) {
    // Records the closing step of a group of pen, shade or text settings, and only if one of them
    // was made since the last close. initreg plays no part here.
    if (!changed) return;
    gi->opt.subop = sub;
    opcode(gi, gop_regset);
    sendch(gi, static_cast<unsigned char>(sub));
    gdl_exec_opcode(gi);
}

// Moves the operand from opt into its register, picked by subop. The numbers are those the setters
// pass to regset and write to the record, so a number changed here must change there too.
void apply_regset(ginfodf* gi) {
    regdf& r = gi->reg;
    const goptdf& o = gi->opt;
    switch (o.subop) {
    case 1: r.symtype = o.sym; break;
    case 2: r.symsize = o.radius; break;
    // Pen, shade and text settings raise a changed flag that stays up until sub-code 5, 9 or 15
    // clears it. Several settings can thus be followed by one change record.
    case 3: r.pen = o.pen; r.linepen.changed = 1; break;
    case 4: r.linepen.r = o.r; r.linepen.g = o.g; r.linepen.b = o.b; r.linepen.changed = 1; break;
    case 5: r.linepen.changed = 0; break;
    case 6: r.shade.r = o.r; r.shade.g = o.g; r.shade.b = o.b; r.shade.changed = 1; break;
    case 7: r.shade.level = o.level; r.shade.changed = 1; break;
    case 8: r.shade.pattern = o.shade; r.shade.changed = 1; break;
    case 9: r.shade.changed = 0; break;
    case 10: r.text.r = o.r; r.text.g = o.g; r.text.b = o.b; r.text.changed = 1; break;
    case 11: r.text.size = o.dsize; r.text.changed = 1; break;
    case 12: r.text.angle = o.a0; r.text.changed = 1; break;
    case 13: r.text.halign = o.align; r.text.changed = 1; break;
    case 14: r.text.valign = o.align; r.text.changed = 1; break;
    case 15: r.text.changed = 0; break;
    case 16: r.xalpha = o.xalpha; break;
    case 17: r.xbeta = o.xbeta; break;
    case 18: r.yalpha = o.yalpha; break;
    case 19: r.ybeta = o.ybeta; break;
    case 20: r.linepen.lsty = o.lsty; r.linepen.changed = 1; break;
    case 21: r.scatterline_connect_type = o.scatterline_connect_type; break;
    case 22: r.scatterline_connect_missing = o.scatterline_connect_missing; break;
    case 23: r.linepen.width = o.dwidth; r.linepen.changed = 1; break;
    case 24: r.gbeta = o.gbeta; break;
    case 25: r.jitter = o.jitter; break;
    case 26: r.jitterseed = o.jitterseed; break;
    case 27: r.xbounds0 = o.dx0; r.xbounds1 = o.dx1; break;
    case 28: r.ybounds0 = o.dy0; r.ybounds1 = o.dy1; break;
    case 29: r.xtransform = o.trans; break;
    case 30: r.ytransform = o.trans; break;
    case 31: stccpy(r.text.fontface, o.fontface, sizeof r.text.fontface); r.text.changed = 1; break;
    case 32: r.gctype = o.gctype; break;
    case 33: r.usepens = o.usepens; break;
    default: break;
    }
}

}  // namespace

// --- the machine ----------------------------------------------------------------------------------

void gdl_zap_registers(ginfodf* gi) {
    // Builds a fresh set, copies into it what must survive and assigns it whole, so a register not
    // copied here falls back to its default.
    regdf& r = gi->reg;
    regdf fresh;
    // registers the reset leaves as they are
    fresh.xtransform = r.xtransform;
    fresh.ytransform = r.ytransform;
    fresh.oldfh = r.oldfh;
    fresh.oldfw = r.oldfw;
    std::memcpy(fresh.text.fontface, r.text.fontface, sizeof fresh.text.fontface);
    // gdlinit sets the colour type and usepens before it sends gop_init, whose execution calls
    // this function. Without these copies both would be lost at once.
    fresh.initreg = r.initreg;
    fresh.usepens = r.usepens;
    fresh.gctype = r.gctype;
    r = fresh;
}

// Brings the registers up to date first and then calls the renderer, which therefore sees the new
// state. The result is 1 when the renderer reports a failure; the writers in this file do not look
// at it.
int gdl_exec_opcode(ginfodf* gi) {
    if (gi->opt.op == gop_init) {
        // The reset has to precede the lines below, which store the new sizes and background in
        // the registers it has just cleared.
        gdl_zap_registers(gi);
        gi->reg.x_metric = gi->opt.x;
        gi->reg.y_metric = gi->opt.y;
        gi->reg.xsize = gi->opt.dx;
        gi->reg.ysize = gi->opt.dy;
        gi->reg.bg = {gi->opt.r, gi->opt.g, gi->opt.b};
    } else if (gi->opt.op == gop_regset) {
        apply_regset(gi);
    }
    // The renderer runs only while maybedraw is set; recording does not depend on that flag.
    if (gi->reg.maybedraw && gi->renderer != nullptr) return gi->renderer(gi->renderdata, gi->opt.op) != 0 ? 1 : 0;
    return 0;
}

namespace {

// The colour type of the current scheme: its object's
// .system.naturally_white beginning with "1" is naturally white (1), with
// "0" naturally black (2); anything else, or no such object, unknown (0).
unsigned char scheme_colortype() {
    // No scheme name means there is no object to look up, hence unknown.
    if (graphset.talvo_curscm[0] == '\0') return 0;
    const std::string name(graphset.talvo_curscm);
    // Scheme names may come with or without the leading dot: "abc" and ".abc" both lead to
    // ".abc.system.naturally_white".
    const clsnode* n = cls_string_at((name[0] == '.' ? "" : ".") + name + ".system.naturally_white");
    if (n == nullptr || n->str.empty()) return 0;
    // Only the first character counts, so "1" and "10" both give 1.
    return n->str[0] == '1' ? 1 : n->str[0] == '0' ? 2 : 0;
}

}  // namespace

// --- writers --------------------------------------------------------------------------------------

void gdlinit(ginfodf* gi, int a, int b, int r, int g, int bl, double xsize, double ysize, int usepens, int mode) {
    // Opened before the first opcode so that the header reaches the file as well. Without a
    // descriptor bf is null and the file half of each sender does nothing.
    bf = gdlstat[0] != 0 ? bopen(gdlstat[0]) : nullptr;
    gi->gio.readonly = 0;
    init_gio(&gi->gio, gi->instance < 0 ? 0 : gi->instance);
    // The stream is emptied before anything is recorded, so the header stands at its start. A
    // negative instance is mapped to 0 for init_gio.
    clear_gio(&gi->gio);
    // Shrinks the shorter side to keep the proportions of the page. With a and b both 65000 and a
    // page of 6 by 4, b becomes 65000 * 4 / 6 cut to 43333 and a stays. Equal sides leave both as
    // they are.
    if (xsize > ysize)
        b = static_cast<int>(std::trunc(b * ysize / xsize));
    else
        a = static_cast<int>(std::trunc(a * xsize / ysize));
    gi->opt.sig2 = kGdlSignature;
    // Mode 0 is the legacy layer and gets the legacy release number; the other modes get the
    // current one.
    gi->opt.rel = mode == 0 ? kGdlReleaseLegacy : kGdlRelease;
    gi->opt.byteOrder = kGioOrder;
    // The header is recorded but not executed, as it changes no register.
    opcode(gi, gop_header);
    sendch(gi, gi->opt.sig2);
    sendch(gi, gi->opt.rel);
    sendch(gi, gi->opt.byteOrder);
    // The scheme is consulted in mode 2 only; otherwise the colour type is 0, for unknown. This
    // and usepens lie between header and gop_init in the record, and gdl_zap_registers carries
    // them across the reset.
    gdlregsetcolortype(gi, mode == 2 ? scheme_colortype() : 0);
    gdlregsetusepens(gi, static_cast<unsigned char>(usepens));
    // a and b are in their final, reduced form here and become x_metric and y_metric when the
    // opcode is executed.
    gi->opt.x = a;
    gi->opt.y = b;
    gi->opt.dx = xsize;
    gi->opt.dy = ysize;
    gi->opt.r = r;
    gi->opt.g = g;
    gi->opt.b = bl;
    opcode(gi, gop_init);
    sendsh(gi, a);
    sendsh(gi, b);
    senddb(gi, xsize);
    senddb(gi, ysize);
    sendch(gi, static_cast<unsigned char>(r));
    sendch(gi, static_cast<unsigned char>(g));
    sendch(gi, static_cast<unsigned char>(bl));
    // Clears a polygon left open by an earlier graph, which would otherwise make the first
    // gdlpolybegin do nothing.
    gi->opt.inpoly = 0;
    gdl_exec_opcode(gi);
}

void gdlclos(ginfodf* gi) {
    // The closing opcode has to be recorded before bclose writes out the last of the buffer, or
    // the file would end without it.
    opcode(gi, gop_close);
    // The mark is only raised here, never lowered, so a failure stays visible until
    // gdl_clear_save_failed is called.
    if (gdlstat[0] != 0 && bclose(bf) != 0) bf_failed = 1;
    // bclose has freed the writer. With null here, a later sender skips the file instead of using
    // freed memory.
    bf = nullptr;
    gdl_exec_opcode(gi);
}

void gdlline(ginfodf* gi, int x0, int y0, int x1, int y1) { emit4(gi, gop_line, x0, y0, x1, y1); }
void gdlrectangle(ginfodf* gi, int x0, int y0, int x1, int y1) { emit4(gi, gop_rectangle, x0, y0, x1, y1); }
void gdllineto(ginfodf* gi, int x1, int y1) { emitxy(gi, gop_lineto, &gi->opt.x1, &gi->opt.y1, x1, y1); }
void gdlmoveto(ginfodf* gi, int x0, int y0) { emitxy(gi, gop_moveto, &gi->opt.x0, &gi->opt.y0, x0, y0); }
void gdlpoint(ginfodf* gi, int x0, int y0) { emitxy(gi, gop_point, &gi->opt.x0, &gi->opt.y0, x0, y0); }
void gdlrlineto(ginfodf* gi, int x1, int y1) { emitxy(gi, gop_rlineto, &gi->opt.x1, &gi->opt.y1, x1, y1); }
void gdlrmoveto(ginfodf* gi, int x0, int y0) { emitxy(gi, gop_rmoveto, &gi->opt.x0, &gi->opt.y0, x0, y0); }

void gdlsleep(ginfodf* gi, int ms) {
    // The pause is a four-byte operand, unlike the two-byte positions of most drawing opcodes.
    gi->opt.time = ms;
    opcode(gi, gop_sleep);
    sendlo(gi, ms);
    gdl_exec_opcode(gi);
}

void gdlupdate(ginfodf* gi) { emit0(gi, gop_update); }
void gdlcpoint(ginfodf* gi) { emit0(gi, gop_cpoint); }
void gdlpathbgn(ginfodf* gi) { emit0(gi, gop_pathbgn); }
void gdlpathend(ginfodf* gi) { emit0(gi, gop_pathend); }

void gdlctextout(ginfodf* gi, const char* text) {
    opcode(gi, gop_ctextout);
    sendstr(gi, text, gi->opt.tstring, 503);
    // tlen leaves out the NUL, while the length in the record counts it: "abc" has tlen 3 and a
    // recorded length of 4. It is taken from the cut copy, so it never exceeds what is stored.
    gi->opt.tlen = static_cast<std::int32_t>(std::strlen(gi->opt.tstring));
    gdl_exec_opcode(gi);
}

void gdltextout(ginfodf* gi, int x0, int y0, const char* text) {
    gi->opt.x0 = x0;
    gi->opt.y0 = y0;
    opcode(gi, gop_textout);
    sendsh(gi, x0);
    sendsh(gi, y0);
    sendstr(gi, text, gi->opt.tstring, 503);
    gi->opt.tlen = static_cast<std::int32_t>(std::strlen(gi->opt.tstring));
    gdl_exec_opcode(gi);
}

void gdlpolybegin(ginfodf* gi) {
    // A second begin without an end is ignored, so begin and end alternate in the record.
    if (gi->opt.inpoly) return;
    gi->opt.inpoly = 1;
    emit0(gi, gop_polybegin);
}

void gdlpolyend(ginfodf* gi) {
    // An end with no open polygon is dropped. inpoly falls before the opcode is executed, so the
    // renderer already finds it 0.
    if (!gi->opt.inpoly) return;
    gi->opt.inpoly = 0;
    emit0(gi, gop_polyend);
}

void gdlspoint(ginfodf* gi, int x0, int y0, int radius) {
    gi->opt.x0 = x0;
    gi->opt.y0 = y0;
    gi->opt.radius = radius;
    opcode(gi, gop_spoint);
    sendsh(gi, x0);
    sendsh(gi, y0);
    sendsh(gi, radius);
    gdl_exec_opcode(gi);
}

void gdlpointcloud(ginfodf* gi, int id, int xvar, int yvar, const gboxdf& box) {
    gi->opt.id = id;
    gi->opt.xvar = xvar;
    gi->opt.yvar = yvar;
    gi->opt.gb = box;
    opcode(gi, gop_pointcloud);
    sendsh(gi, id);
    sendsh(gi, xvar);
    sendsh(gi, yvar);
    // The box corners are sent in four bytes each, the three numbers before them in two.
    sendlo(gi, box.xmin);
    sendlo(gi, box.ymin);
    sendlo(gi, box.xmax);
    sendlo(gi, box.ymax);
    gdl_exec_opcode(gi);
}

void gdlpieslice(ginfodf* gi, int x0, int y0, int radius, double da0, double da1) {
    gi->opt.x0 = x0;
    gi->opt.y0 = y0;
    gi->opt.radius = radius;
    gi->opt.da0 = da0;
    gi->opt.da1 = da1;
    opcode(gi, gop_pieslice);
    sendsh(gi, x0);
    sendsh(gi, y0);
    sendsh(gi, radius);
    // The angles are recorded as full doubles, with no rounding, after the three two-byte
    // operands.
    senddb(gi, da0);
    senddb(gi, da1);
    gdl_exec_opcode(gi);
}

// --- register setters -----------------------------------------------------------------------------

void gdlregsetsym(ginfodf* gi, unsigned char sym) { setbyte(gi, 1, gi->reg.symtype, &gi->opt.sym, sym); }

void gdlregsetsymsize(ginfodf* gi, int size) {
    // Compares ints and sends two bytes, so neither setdbl nor setbyte fits. opt.radius is shared
    // with gdlspoint and gdlpieslice; opt only holds operands for the opcode at hand, and the
    // register is what lasts.
    if (!regset(gi, 2, gi->reg.symsize == size)) return;
    gi->opt.radius = size;
    sendsh(gi, size);
    gdl_exec_opcode(gi);
}

void gdlregsetpen(ginfodf* gi, int pen) {
    if (!regset(gi, 3, gi->reg.pen == pen)) return;
    gi->opt.pen = pen;
    // One byte in the record; the gdi command lets through pens 1 to 9.
    sendch(gi, static_cast<unsigned char>(pen));
    gdl_exec_opcode(gi);
}

void gdlregsetlinergb(ginfodf* gi, int r, int g, int b) {
    const linependf& p = gi->reg.linepen;
    setrgb(gi, 4, p.r, p.g, p.b, r, g, b);
}
void gdlregsetpenchange(ginfodf* gi) { change(gi, 5, gi->reg.linepen.changed); }

void gdlregsetshadergb(ginfodf* gi, int r, int g, int b) {
    const shadedf& s = gi->reg.shade;
    setrgb(gi, 6, s.r, s.g, s.b, r, g, b);
}
void gdlregsetshadelevel(ginfodf* gi, double level) { setdbl(gi, 7, &gi->reg.shade.level, &gi->opt.level, level); }
void gdlregsetshadepattern(ginfodf* gi, unsigned char pattern) {
    setbyte(gi, 8, gi->reg.shade.pattern, &gi->opt.shade, pattern);
}
void gdlregsetshadechange(ginfodf* gi) { change(gi, 9, gi->reg.shade.changed); }

void gdlregsettextrgb(ginfodf* gi, int r, int g, int b) {
    const textdf& t = gi->reg.text;
    setrgb(gi, 10, t.r, t.g, t.b, r, g, b);
}
void gdlregsettextsize(ginfodf* gi, double size) { setdbl(gi, 11, &gi->reg.text.size, &gi->opt.dsize, size); }

void gdlregsettextangle(ginfodf* gi, int angle) {
    if (!regset(gi, 12, gi->reg.text.angle == angle)) return;
    gi->opt.a0 = angle;
    sendsh(gi, angle);
    gdl_exec_opcode(gi);
}
void gdlregsettexthalign(ginfodf* gi, unsigned char align) {
    // Both alignments travel in opt.align, and the sub-code, 13 or 14, tells apply_regset which
    // register is meant.
    setbyte(gi, 13, gi->reg.text.halign, &gi->opt.align, align);
}
void gdlregsettextvalign(ginfodf* gi, unsigned char align) {
    setbyte(gi, 14, gi->reg.text.valign, &gi->opt.align, align);
}

void gdlregsettextchange(ginfodf* gi) {
    if (!gi->reg.text.changed) return;
    gi->opt.subop = 15;
    opcode(gi, gop_regset);
    sendch(gi, 15);
    const textdf& t = gi->reg.text;
    // With use_stick set, control goes to fnt_setstick with the current text registers and not to
    // gdl_exec_opcode, so neither apply_regset nor the renderer is called from here. The record is
    // the same either way.
    if (gi->reg.use_stick)
        fnt_setstick(gi, t.angle, t.halign, t.valign, t.size);
    else
        gdl_exec_opcode(gi);
}

void gdlregsetxalpha(ginfodf* gi, double v) { setdbl(gi, 16, &gi->reg.xalpha, &gi->opt.xalpha, v); }
void gdlregsetxbeta(ginfodf* gi, double v) { setdbl(gi, 17, &gi->reg.xbeta, &gi->opt.xbeta, v); }
void gdlregsetyalpha(ginfodf* gi, double v) { setdbl(gi, 18, &gi->reg.yalpha, &gi->opt.yalpha, v); }
void gdlregsetybeta(ginfodf* gi, double v) { setdbl(gi, 19, &gi->reg.ybeta, &gi->opt.ybeta, v); }

void gdlregsetlinedash(ginfodf* gi, const linestydf& lsty) {
    // Passing false skips the comparison, so a dash pattern is recorded each time, even an
    // unchanged one, and the result needs no test.
    regset(gi, 20, false);
    gi->opt.lsty = lsty;
    // Holds the count within 0 to 19, so the loop below reads no further than pat[19]. opt gets
    // the same limited count that is recorded.
    const int n = lsty.n < 0 ? 0 : lsty.n > 19 ? 19 : lsty.n;
    gi->opt.lsty.n = n;
    sendsh(gi, n);
    // Sends n + 1 entries, from pat[0] to pat[n]: a count of 3 is followed by four values of four
    // bytes each.
    for (int k = 0; k <= n; ++k) sendlo(gi, lsty.pat[k]);
    gdl_exec_opcode(gi);
}

void gdlregsetscatterline_connect_type(ginfodf* gi, unsigned char v) {
    setbyte(gi, 21, gi->reg.scatterline_connect_type, &gi->opt.scatterline_connect_type, v);
}
void gdlregsetscatterline_connect_missing(ginfodf* gi, unsigned char v) {
    setbyte(gi, 22, gi->reg.scatterline_connect_missing, &gi->opt.scatterline_connect_missing, v);
}
void gdlregsetlinewidth(ginfodf* gi, double v) { setdbl(gi, 23, &gi->reg.linepen.width, &gi->opt.dwidth, v); }
void gdlregsetgbeta(ginfodf* gi, double v) { setdbl(gi, 24, &gi->reg.gbeta, &gi->opt.gbeta, v); }
void gdlregsetjitter(ginfodf* gi, double v) { setdbl(gi, 25, &gi->reg.jitter, &gi->opt.jitter, v); }
void gdlregsetjitterseed(ginfodf* gi, double v) { setdbl(gi, 26, &gi->reg.jitterseed, &gi->opt.jitterseed, v); }

namespace {
void setbounds(ginfodf* gi, int sub, double* r0, double* r1, double* o0, double* o1, double v0, double v1) {
    // Both ends must be unchanged for the setter to skip; if one moves, the pair is recorded
    // again.
    if (!regset(gi, sub, sameval(*r0, v0) && sameval(*r1, v1))) return;
    *o0 = v0;
    *o1 = v1;
    senddb(gi, v0);
    senddb(gi, v1);
    gdl_exec_opcode(gi);
}
}  // namespace

void gdlregsetxbounds(ginfodf* gi, double v0, double v1) {
    setbounds(gi, 27, &gi->reg.xbounds0, &gi->reg.xbounds1, &gi->opt.dx0, &gi->opt.dx1, v0, v1);
}
void gdlregsetybounds(ginfodf* gi, double v0, double v1) {
    setbounds(gi, 28, &gi->reg.ybounds0, &gi->reg.ybounds1, &gi->opt.dy0, &gi->opt.dy1, v0, v1);
}

void gdlregsetxtransform(ginfodf* gi, unsigned char v) { setbyte(gi, 29, gi->reg.xtransform, &gi->opt.trans, v); }
void gdlregsetytransform(ginfodf* gi, unsigned char v) { setbyte(gi, 30, gi->reg.ytransform, &gi->opt.trans, v); }

void gdlregsettextfont(ginfodf* gi, const char* face) {
    char cut[127];
    // The name is cut before it is compared. A face longer than 126 characters would otherwise
    // never equal the cut name in the register and would be recorded on each call.
    stccpy(cut, face, sizeof cut);
    if (!regset(gi, 31, std::strcmp(gi->reg.text.fontface, cut) == 0)) return;
    sendstr(gi, cut, gi->opt.fontface, sizeof cut);
    gdl_exec_opcode(gi);
}

void gdlregsetcolortype(ginfodf* gi, unsigned char v) { setbyte(gi, 32, gi->reg.gctype, &gi->opt.gctype, v); }
void gdlregsetusepens(ginfodf* gi, unsigned char v) { setbyte(gi, 33, gi->reg.usepens, &gi->opt.usepens, v); }

// The register holds the opposite of the argument: record 0 sets render_only, and the senders
// stop. Neither this nor the two flags below leave a trace in the record.
void gdlregsetrecord(ginfodf* gi, int record) { gi->reg.render_only = record == 0 ? 1 : 0; }
void gdlregsetmaybedraw(ginfodf* gi, int flag) { gi->reg.maybedraw = static_cast<unsigned char>(flag != 0); }
// While this is set, regset no longer skips unchanged values, so a reset can write out a complete
// set of registers.
void gdlsetinitreg(ginfodf* gi, int flag) { gi->reg.initreg = static_cast<unsigned char>(flag != 0); }

}  // namespace talvo
