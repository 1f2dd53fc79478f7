// Stored graph files read back: the header check, the replay of both record
// formats (the legacy drawing records of version 1 through the primitive
// layer, the display-list records through the gdl writers), the scaling of
// a file into a cell of the legacy page for graph7 using, and the as-is
// files of _asis (saved from the current graph's stream, replayed as they
// are). Lengths read from a file are checked before their bytes are read,
// and a sleep record's pause against the bounds gdi sleep takes; a file
// that is damaged or ends early is refused as not a graph file.
// Coordinates scaled into a cell stop at the ends of the display list's
// 16-bit word.
// Registers nothing.
#include "engine/graph/legacy/legacy_using.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "engine/data/sample.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/gdi.h"
#include "engine/graph/gdl.h"
#include "engine/graph/greplay.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/serset_scatter.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// A replay that met a damaged record or the end of the file before its end
// record.
constexpr int kCorrupt = -2;

// Halves round upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where a plain cast
// would cut toward zero.
inline int iround(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// name as the file name after using; the _asis words pass filesp itself,
// which is left as it is (a copy onto itself is undefined).
void set_filesp(const char* name) {
    // The test compares addresses, not text, so it catches just the case where the caller hands in
    // filesp itself.
    if (name != usingfile.filesp) stccpy(usingfile.filesp, name, sizeof usingfile.filesp);
}

}  // namespace

// Reads the whole input into memory before a record is looked at, so lengths can be checked
// against data.size(). It clears data and pos but leaves ended alone, so each file gets a fresh
// gusefiledf, as the callers here do. False means a break or a failed read; the caller tells them
// apart with breakpending().
bool gusefiledf::load(int fd) {
    data.clear();
    pos = 0;
    unsigned char buf[65536];
    for (;;) {
        // An input without end (a device) ends at a break.
        if (breakpending()) return false;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) return true;
        data.insert(data.end(), buf, buf + n);
    }
}

int gusefiledf::rdc() {
    // Past the end this gives 0 and sets ended, which stays set. A 0 can also be a real byte, so
    // callers must look at ended before they trust what they read.
    if (pos >= data.size()) {
        ended = true;
        return 0;
    }
    return data[pos++];
}

namespace {

// Takes n bytes, at most 8, and joins them with the most significant first. With byteorder 2 the
// bytes 34 12 (hex) are picked from the back and give 0x1234; any other byteorder gives 0x3412.
// Bytes missing at the end of the file count as 0, with ended set.
std::uint64_t rdbytes(gusefiledf* f, int n) {
    unsigned char b[8] = {};
    for (int i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(f->rdc());
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        const int k = f->byteorder == 2 ? n - 1 - i : i;
        v = (v << 8) | b[k];
    }
    return v;
}

// The cast to 16 bits restores the sign: the bytes FF FF come back from rdbytes as 65535 and leave
// here as -1. Lengths read this way can therefore be negative, which rdtext refuses.
int rdi(gusefiledf* f) { return static_cast<std::int16_t>(rdbytes(f, 2)); }
std::int32_t rdl(gusefiledf* f) { return static_cast<std::int32_t>(rdbytes(f, 4)); }
double rdd(gusefiledf* f) {
    const std::uint64_t u = rdbytes(f, 8);
    double d = 0;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
std::uint64_t rdp(gusefiledf* f) { return rdbytes(f, 8); }

// A text of n bytes (its NUL included) with n at most cap; false for a
// length out of range.
bool rdtext(gusefiledf* f, int n, int cap, std::string* out) {
    // Negative lengths are refused before the cast to size_t, which would turn them into huge
    // ones. A length that was itself cut off by the end of the file can read as 0 and pass here,
    // with ended set, so callers test ended as well.
    if (n < 0 || n > cap || f->pos + static_cast<std::size_t>(n) > f->data.size()) return false;
    out->assign(reinterpret_cast<const char*>(f->data.data() + f->pos), static_cast<std::size_t>(n));
    f->pos += static_cast<std::size_t>(n);
    // The text stops at its first NUL, but pos has already moved by the full n, so the next record
    // is found even when bytes follow that NUL.
    if (const auto z = out->find('\0'); z != std::string::npos) out->resize(z);
    return true;
}

// --- scaled readers ----------------------------------------------------------

double xmetric() { return CurGi != nullptr ? CurGi->reg.x_metric : kPageCols; }
// Without an open graph the metric equals the page size, so the page-to-graph factor in the scaled
// readers becomes 1.
double ymetric() { return CurGi != nullptr ? CurGi->reg.y_metric : kPageRows; }

// Row comes first in the file, then column. The two declarators are evaluated in order, which two
// reads inside one argument list would not guarantee. Example: row 50 in a file of 100 rows, drawn
// into a cell of height 12 at top 3, gives 6 + 3 = 9.
void rdoldiyxm(gusefiledf* f, int* row, int* col) {
    const int r = rdi(f), c = rdi(f);
    // A zero extent means that no extent record has been read yet; the values then pass unscaled,
    // which also keeps the divisions below from dividing by zero.
    if (f->raw || f->frows == 0 || f->fcols == 0) {
        *row = r;
        *col = c;
        return;
    }
    *row = iround(static_cast<double>(r) * f->height / f->frows) + f->top;
    *col = iround(static_cast<double>(c) * f->width / f->fcols) + f->left;
}

// A coordinate scaled into a cell, rounded and held within the 16-bit word
// in which the display list keeps it: a point far off the page (a file's
// extent of one unit, a 32-bit value) stops at the word's end instead of
// overflowing.
int pagecoord(double v) { return static_cast<int>(std::clamp(std::floor(v + 0.5), -32768.0, 32767.0)); }

// Turns a file coordinate into a display-list one in two steps: first into whole cells of the
// legacy page, then into the units of the open graph. Raw replay skips both and keeps the value; a
// double holds every 32-bit integer exactly, so nothing is lost on the way through.
void scalexy(const gusefiledf* f, double x, double y, int* ox, int* oy) {
    if (f->raw || f->frows == 0 || f->fcols == 0) {
        *ox = static_cast<int>(x);
        *oy = static_cast<int>(y);
        return;
    }
    // With x 500, fcols 1000, width 40 and left 10, cx is 20 and the point lies at page column 30.
    // The y axis counts upward while page rows count downward, so y 0 lands on the bottom edge of
    // the cell, at row top + height, and y equal to frows on its top edge.
    const double cx = std::floor(x * f->width / f->fcols + 0.5), cy = std::floor(y * f->height / f->frows + 0.5);
    *ox = pagecoord((f->left + cx) * xmetric() / kPageCols);
    *oy = pagecoord(static_cast<int>(ymetric()) + std::floor((cy - f->top - f->height) * ymetric() / kPageRows + 0.5));
}

void rdixym(gusefiledf* f, int* x, int* y) {
    const int a = rdi(f), b = rdi(f);
    scalexy(f, a, b, x, y);
}

void rdlxym(gusefiledf* f, int* x, int* y) {
    const std::int32_t a = rdl(f), b = rdl(f);
    scalexy(f, a, b, x, y);
}

// A length, not a position: it is scaled by the width ratio and gets no left offset. It is rounded
// to whole page columns first, as x positions are, and then to graph units.
int rdixm(gusefiledf* f) {
    const int v = rdi(f);
    if (f->raw || f->fcols == 0) return v;
    return iround(iround(static_cast<double>(v) * f->width / f->fcols) * xmetric() / kPageCols);
}

// The vertical counterpart for text sizes and line widths, kept as a fraction instead of being
// rounded.
double rddym(gusefiledf* f) {
    const double v = rdd(f);
    if (f->raw || f->frows == 0) return v;
    return v * f->height / f->frows * ymetric() / kPageRows;
}

// --- version 1 ---------------------------------------------------------------

int doplot1(gusefiledf* f) {
    for (;;) {
        if (breakpending()) return obsbreak();
        const int op = f->rdc();
        // Must come before the opcode tests: rdc gives 0 at the end of the file, and 0 is also the
        // opcode of the extent record.
        if (f->ended) return kCorrupt;
        disp_graph(CurGi);
        int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
        if (op == 0x0F) return 0;
        if (op == 0x00) {
            // Rows come before columns here; the start record of doplot2 has them the other way
            // round. The coordinates that follow are scaled by these two numbers.
            f->frows = rdi(f);
            f->fcols = rdi(f);
        } else if (op >= 0x20 && op <= 0x2F) {
            rdoldiyxm(f, &r0, &c0);
            // The low four bits of the opcode carry the symbol number: opcode 0x23 draws symbol 3.
            if (!f->ended) gcipt(r0, c0, op - 0x20);
        } else if (op == 0x30) {
            rdoldiyxm(f, &r0, &c0);
            rdoldiyxm(f, &r1, &c1);
            // The byte after the two points is read and dropped, so that the next read starts at
            // an opcode.
            f->rdc();
            if (!f->ended) gciline(r0, c0, r1, c1);
        } else if (op == 0x40) {
            rdoldiyxm(f, &r0, &c0);
            const int vertical = f->rdc();
            const int align = f->rdc();
            const int n = f->rdc();
            std::string text;
            // The count includes the closing NUL, so it is at least 1, and the last byte read must
            // be that NUL. The test for n < 1 also makes sure that data[pos - 1] belongs to this
            // text.
            if (f->ended || n < 1 || !rdtext(f, n, 255, &text) || f->data[f->pos - 1] != '\0') return kCorrupt;
            gcitext(text.c_str(), r0, c0, vertical, align == 255 ? -1 : align);
        } else if (op == 0x41) {
            const int h = rdi(f), w = rdi(f);
            if (f->raw || f->frows == 0 || f->fcols == 0) gcifontsize(h, w);
            else gcifontsize(iround(static_cast<double>(h) * f->height / f->frows),
                             iround(static_cast<double>(w) * f->width / f->fcols));
        } else if (op >= 0x50 && op <= 0x5F) {
            rdoldiyxm(f, &r0, &c0);
            const int size = rdi(f);
            const int s = f->raw || f->fcols == 0 ? size : iround(static_cast<double>(size) * f->width / f->fcols);
            if (!f->ended) gcispt(r0, c0, s, op - 0x50);
        } else if (op == 0x60) {
            rdoldiyxm(f, &r0, &c0);
            rdoldiyxm(f, &r1, &c1);
            const int shade = f->rdc();
            if (!f->ended) gcibox(r0, c0, r1, c1, shade);
        } else if (op == 0x68) {
            rdoldiyxm(f, &r0, &c0);
            const int radius = rdi(f), a = rdi(f), b = rdi(f);
            const int shade = f->rdc();
            // One radius serves both directions, so it follows the column ratio alone, as the
            // symbol size above does.
            const int rr = f->raw || f->fcols == 0 ? radius : iround(static_cast<double>(radius) * f->width / f->fcols);
            if (!f->ended) gciarc(r0, c0, rr, a, b, shade);
        } else if (op == 0x70) {
            const int pen = f->rdc();
            if (!f->ended) gcipen(pen);
        } else if (op == 0x71) {
            rdoldiyxm(f, &r0, &c0);
            rdoldiyxm(f, &r1, &c1);
            if (!f->ended) gcicera(r0, c0, r1, c1);
        } else {
            return kCorrupt;
        }
        if (f->ended) return kCorrupt;
    }
}

// --- display-list versions ---------------------------------------------------

// One register record. false for a damaged one.
bool regset(gusefiledf* f, ginfodf* gi) {
    // The sub code selects the setting. Each case reads its operands in full even when the setting
    // is not applied, because the next record begins right after them.
    const int sub = f->rdc();
    const auto rgb = [&](void (*set)(ginfodf*, int, int, int)) {
        const int r = f->rdc(), g = f->rdc(), b = f->rdc();
        if (!f->ended) set(gi, r, g, b);
    };
    switch (sub) {
    case 1: { const int v = f->rdc(); if (!f->ended) gdlregsetsym(gi, static_cast<unsigned char>(v)); break; }
    case 2: { const int v = rdixm(f); if (!f->ended) gdlregsetsymsize(gi, v); break; }
    // The pen number goes to the primitive layer in a scaled replay; a raw replay reads it and
    // drops it.
    case 3: { const int v = f->rdc(); if (!f->ended && !f->raw) gcipen(v); break; }
    case 4: rgb(gdlregsetlinergb); break;
    case 5: gdlregsetpenchange(gi); break;
    case 6: rgb(gdlregsetshadergb); break;
    case 7: { const double v = rdd(f); if (!f->ended) gdlregsetshadelevel(gi, v); break; }
    case 8: { const int v = f->rdc(); if (!f->ended) gdlregsetshadepattern(gi, static_cast<unsigned char>(v)); break; }
    case 9: gdlregsetshadechange(gi); break;
    case 10: rgb(gdlregsettextrgb); break;
    case 11: { const double v = rddym(f); if (!f->ended) gdlregsettextsize(gi, v); break; }
    case 12: { const int v = rdi(f); if (!f->ended) gdlregsettextangle(gi, v); break; }
    case 13: { const int v = f->rdc(); if (!f->ended) gdlregsettexthalign(gi, static_cast<unsigned char>(v)); break; }
    case 14: { const int v = f->rdc(); if (!f->ended) gdlregsettextvalign(gi, static_cast<unsigned char>(v)); break; }
    case 15: gdlregsettextchange(gi); break;
    case 16: case 17: case 18: case 19: {
        static void (*const kSet[4])(ginfodf*, double) = {gdlregsetxalpha, gdlregsetxbeta, gdlregsetyalpha,
                                                          gdlregsetybeta};
        const double v = rdd(f);
        // Axis scales are applied in a raw replay alone, since they describe the file's own page
        // and not the cell it is drawn into. The table follows the sub codes: 18 minus 16 picks
        // gdlregsetyalpha.
        if (!f->ended && f->raw) kSet[sub - 16](gi, v);
        break;
    }
    case 20: {
        const int n = rdi(f);
        // n is the last index, not the count: an n of 19 reads 20 values. The range has to be
        // checked before the loop below writes into l.pat.
        if (f->ended || n < 0 || n > 19) return false;
        linestydf l;
        l.n = n;
        for (int k = 0; k <= n; ++k) l.pat[k] = rdl(f);
        if (!f->ended) gdlregsetlinedash(gi, l);
        break;
    }
    case 21: { const int v = f->rdc(); if (!f->ended) gdlregsetscatterline_connect_type(gi, static_cast<unsigned char>(v)); break; }
    case 22: { const int v = f->rdc(); if (!f->ended) gdlregsetscatterline_connect_missing(gi, static_cast<unsigned char>(v)); break; }
    case 23: { const double v = rddym(f); if (!f->ended) gdlregsetlinewidth(gi, v); break; }
    case 24: { const double v = rdd(f); if (!f->ended && f->raw) gdlregsetgbeta(gi, v); break; }
    case 25: { const double v = rdd(f); if (!f->ended) gdlregsetjitter(gi, v); break; }
    case 26: { const double v = rdd(f); if (!f->ended) gdlregsetjitterseed(gi, v); break; }
    case 27: { const double a = rdd(f), b = rdd(f); if (!f->ended) gdlregsetxbounds(gi, a, b); break; }
    case 28: { const double a = rdd(f), b = rdd(f); if (!f->ended) gdlregsetybounds(gi, a, b); break; }
    case 29: { const int v = f->rdc(); if (!f->ended) gdlregsetxtransform(gi, static_cast<unsigned char>(v)); break; }
    case 30: { const int v = f->rdc(); if (!f->ended) gdlregsetytransform(gi, static_cast<unsigned char>(v)); break; }
    case 31: {
        std::string face;
        if (!rdtext(f, rdi(f), 128, &face) || f->ended) return false;
        gdlregsettextfont(gi, face.c_str());
        break;
    }
    case 32: { const int v = f->rdc(); if (!f->ended && !f->raw) gdlregsetcolortype(gi, static_cast<unsigned char>(v)); break; }
    case 33: {
        const int v = f->rdc();
        // Kept in f as well, because a raw replay does not set it on the open graph but passes it
        // to gdiinit at the next start record.
        f->usepens = v;
        if (!f->ended && !f->raw) gdlregsetusepens(gi, static_cast<unsigned char>(v));
        break;
    }
    default: break;
    }
    return !f->ended;
}

// Drawing records need a graph: in an as-is replay one that comes before
// the file's start record is read and not drawn.
int doplot2(gusefiledf* f) {
    for (;;) {
        if (breakpending()) return obsbreak();
        const int op = f->rdc();
        if (f->ended) return kCorrupt;
        // Fetched anew for each record, because a start record in a raw replay ends the open graph
        // and makes another.
        ginfodf* gi = CurGi;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::string text;
        if (gi == nullptr && op != 0x00 && op != 0x0F) {
            // A scaled replay draws into the graph its caller opened, so having none is refused. A
            // raw replay goes on and reads over the records.
            if (!f->raw) return kCorrupt;
        }
        switch (op) {
        case 0x00: {
            f->fcols = rdi(f);
            f->frows = rdi(f);
            const double xs = rdd(f), ys = rdd(f);
            const int r = f->rdc(), g = f->rdc(), b = f->rdc();
            if (f->ended) return kCorrupt;
            if (f->raw) {
                // Written as a negated range so that a NaN, for which every comparison is false,
                // is refused along with sizes of 0 or less and above 100.
                if (!(xs > 0 && xs <= 100 && ys > 0 && ys <= 100)) return kCorrupt;
                // A file may hold more than one start record, or a graph may be open from before;
                // it is ended before gdiinit makes the new one.
                if (CurGi != nullptr) gdiend();
                gdiinit(r, g, b, static_cast<unsigned char>(f->usepens), 1, xs, ys);
            }
            continue;
        }
        case 0x0F:
            if (f->raw && CurGi != nullptr) gdiend();
            return 0;
        case 0x30: case 0x33:
            rdixym(f, &x0, &y0);
            rdixym(f, &x1, &y1);
            if (f->ended) return kCorrupt;
            if (gi != nullptr) (op == 0x30 ? gdlline : gdlrectangle)(gi, x0, y0, x1, y1);
            continue;
        case 0x31: case 0x32: case 0x34: case 0x39: case 0x3A:
            rdixym(f, &x0, &y0);
            if (f->ended) return kCorrupt;
            if (gi == nullptr) continue;
            if (op == 0x31) gdllineto(gi, x0, y0);
            else if (op == 0x32) gdlmoveto(gi, x0, y0);
            else if (op == 0x34) gdlpoint(gi, x0, y0);
            else if (op == 0x39) gdlrlineto(gi, x0, y0);
            else gdlrmoveto(gi, x0, y0);
            continue;
        case 0x35: {
            const std::int32_t ms = rdl(f);
            if (f->ended || ms < kGdlSleepLeast || ms > kGdlSleepMost) return kCorrupt;
            if (gi != nullptr) gdlsleep(gi, ms);
            continue;
        }
        case 0x36: case 0x37: case 0x3B: case 0x3C: case 0x90: case 0x91:
            // These records have no operands, so there is nothing to read over when no graph is
            // open.
            if (gi == nullptr) continue;
            if (op == 0x36) gdlupdate(gi);
            else if (op == 0x37) gdlcpoint(gi);
            else if (op == 0x3B) gdlpolybegin(gi);
            else if (op == 0x3C) gdlpolyend(gi);
            else if (op == 0x90) gdlpathbgn(gi);
            else gdlpathend(gi);
            continue;
        case 0x38:
            if (!rdtext(f, rdi(f), 504, &text) || f->ended) return kCorrupt;
            if (gi != nullptr) gdlctextout(gi, text.c_str());
            continue;
        case 0x3D: {
            rdixym(f, &x0, &y0);
            const int r = rdixm(f);
            if (f->ended) return kCorrupt;
            if (gi != nullptr) gdlspoint(gi, x0, y0, r);
            continue;
        }
        case 0x92: {
            const int id = rdi(f), xv = rdi(f), yv = rdi(f);
            gboxdf b;
            // The corners are 32-bit values, unlike the 16-bit points of the other records, so
            // rdlxym reads them; the wrong reader would shift everything after this record.
            rdlxym(f, &b.xmin, &b.ymin);
            rdlxym(f, &b.xmax, &b.ymax);
            if (f->ended) return kCorrupt;
            if (gi != nullptr) gdlpointcloud(gi, id, xv, yv, b);
            continue;
        }
        case 0x93: case 0x95: {
            const int id = rdi(f), xv = rdi(f), yv = rdi(f);
            if (f->ended) return kCorrupt;
            if (gi != nullptr) (op == 0x93 ? gdlscatter : gdlscatterline)(gi, id, xv, yv);
            continue;
        }
        case 0x94:
            if (gi == nullptr) {
                // before the start record: only the settings a start record uses
                const std::size_t at = f->pos;
                const int sub = f->rdc();
                if (sub == 32 || sub == 33) {
                    const int v = f->rdc();
                    if (sub == 33) f->usepens = v;
                    if (f->ended) return kCorrupt;
                    continue;
                }
                // Goes back to the sub code so that regset can read the record from its start. The
                // settings land in scratch and are discarded; the call is made for moving pos past
                // the operands. Only a raw replay gets here, so regset does not reach gcipen.
                f->pos = at;
                ginfodf scratch;
                if (!regset(f, &scratch)) return kCorrupt;
                continue;
            }
            if (!regset(f, gi)) return kCorrupt;
            continue;
        case 0x96:
            rdixym(f, &x0, &y0);
            if (!rdtext(f, rdi(f), 504, &text) || f->ended) return kCorrupt;
            if (gi != nullptr) gdltextout(gi, x0, y0, text.c_str());
            continue;
        case 0x97: {
            rdixym(f, &x0, &y0);
            const int r = rdixm(f);
            const double a0 = rdd(f), a1 = rdd(f);
            if (f->ended) return kCorrupt;
            if (gi != nullptr) gdlpieslice(gi, x0, y0, r, a0, a1);
            continue;
        }
        case 0x98: {
            const int id = rdi(f), xv = rdi(f), yv = rdi(f), vv = rdi(f);
            if (!rdtext(f, rdi(f), 49, &text) || f->ended) return kCorrupt;
            if (gi != nullptr) gdlscattervalue(gi, id, xv, yv, vv, text.c_str());
            continue;
        }
        case 0x99:
            // the label array's key belongs to the run that wrote the file:
            // read, never followed, nothing drawn
            for (int k = 0; k < 4; ++k) rdi(f);
            rdp(f);
            if (f->ended) return kCorrupt;
            continue;
        case 0x9A: {
            const int id = rdi(f), xv = rdi(f), yv = rdi(f), wv = rdi(f);
            const double scale = rdd(f);
            if (f->ended) return kCorrupt;
            if (gi != nullptr) gdlscatterweight(gi, id, xv, yv, wv, scale);
            continue;
        }
        default: continue;
        }
    }
}

}  // namespace

// Version 1 has a record format of its own; the other versions listed share one. A scaled and an
// as-is file differ in f->raw, not in the routine that replays them.
int doplot(gusefiledf* f) {
    switch (f->version) {
    case 1: return doplot1(f);
    case 2: case 3: case 4: case 8: case 33: return doplot2(f);
    default: return kCorrupt;
    }
}

// Opens the file named in usingfile.filesp, which the caller must have set, and leaves pos at the
// first record. With asis only version 33 is accepted, without it only versions 1 to 4 and 8.
int gusefile_open(gusefiledf* f, bool asis) {
    dflttype("gph");
    f->name = usingfile.filesp;
    const int fd = tv_open(usingfile.filesp, 0);
    if (fd < 0) return -fd;
    const bool ok = f->load(fd);
    ::close(fd);
    // Asked first, since load also fails on a break, and a break must not be reported as a damaged
    // file.
    if (!ok && breakpending()) return breakcode();
    // The size test stands before the indexing: the header takes four bytes, namely two fixed
    // marks, the version and the byte order.
    if (!ok || f->data.size() < 4 || f->data[0] != 0x81 || f->data[1] != 0x84) return fierr(610, f->name.c_str());
    const int v = f->data[2];
    f->version = v;
    f->byteorder = f->data[3];
    f->pos = 4;
    int code = 0;
    if (v == 0 || (v >= 5 && v <= 7)) return fierr(610, f->name.c_str());
    if (asis) {
        if (v == 33) return 0;
        code = v <= 8 ? kGphNotAsis : v <= 32 ? kGphUpdatedRelease : v <= 64 ? kGphIsAsis : kGphNewerRelease;
    } else {
        if (v <= 8) return 0;
        // Version 33 is named as an as-is file, 20 as one from an updated release and 65 as one
        // from a newer release.
        code = v == 33 ? kGphIsAsis : v <= 64 ? kGphUpdatedRelease : kGphNewerRelease;
    }
    return graphreaderr(code, f->name.c_str());
}

// Each call takes one name off the command line. graphusing runs through the list once to count
// and check the files, and spus goes through it again to draw them, so every file is opened twice.
int getnxtfi(gusefiledf* f) {
    tokposdf pos;
    stattok(&pos);
    char name[500] = {};
    if (gettokfn(name) != 0) {
        resettok(&pos);
        return -1;
    }
    set_filesp(name);
    return gusefile_open(f, false);
}

int doplot_report(gusefiledf* f) {
    const int rc = doplot(f);
    // kCorrupt is turned into a positive code here; spus takes a negative one for the end of the
    // list and would return 0.
    if (rc == kCorrupt) return fierr(610, f->name.c_str());
    return rc;
}

int spus(int nfiles, const tokposdf& files, int margin, const titlesdf& titles) {
    boxdf bbox, strip;
    boxset(&bbox, &strip, kPageRows, kPageCols);
    spopdf f;
    spopinit(&f);
    titlebands(titles, &f);
    spcrbox(&bbox, &f);
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, graphsize.xsize, graphsize.ysize);
    dispttls(titles, f);
    // The caller has parsed on through the options since the names were counted, so the tokenizer
    // goes back to the first file name.
    resettok(&files);
    int rc = 0;
    for (int k = 1; k <= nfiles && rc == 0; ++k) {
        gusefiledf file;
        if ((rc = getnxtfi(&file)) != 0) break;
        boxdf cell;
        unsigned char edges[4];
        boxsub(k, nfiles, 0, &f.work, &cell, edges);
        // Half the margin goes to each side, hence 200: a cell 40 rows high with a margin of 10
        // gives up 2 rows at the top and 2 at the bottom, which leaves 36.
        const int dv = iround((cell.bottom - cell.top) * margin / 200.0);
        const int dh = iround((cell.right - cell.left) * margin / 200.0);
        file.top = cell.top + dv;
        file.left = cell.left + dh;
        file.height = cell.bottom - cell.top - 2 * dv;
        file.width = cell.right - cell.left - 2 * dh;
        file.raw = false;
        rc = doplot_report(&file);
    }
    if (rc < 0) rc = 0;
    // Reached on errors too, so that the graph opened above is closed in any case. An error from
    // the replay takes precedence over one from closing.
    const int crc = gciclose(wasopen);
    return rc != 0 ? rc : crc;
}

int asis_use(const char* name) {
    set_filesp(name);
    gusefiledf file;
    if (const int rc = gusefile_open(&file, true); rc != 0) return rc;
    // Set before the replay: it makes the start record create the graph and lets coordinates
    // through unscaled.
    file.raw = true;
    const int rc = doplot_report(&file);
    // A good file closes its graph through the end record. After an error or a break that record
    // was not reached, so a graph still open is ended here. A file refused on opening returns
    // earlier and leaves the current graph alone.
    if (rc != 0 && CurGi != nullptr) gdiend();
    return rc;
}

const char* gph_open_command(const char* path) {
    unsigned char head[3] = {};
    const int fd = tv_open(path, kOpenQuiet);
    bool asis = false;
    if (fd >= 0) {
        // A file shorter than three bytes fails the length test and is treated as any other
        // unreadable file: graph7 using gets it and reports it.
        asis = ::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) && head[0] == 0x81 && head[1] == 0x84 &&
               head[2] == 33;
        ::close(fd);
    }
    return asis ? "_asis use" : "graph7 using";
}

int asis_copy(ginfodf* gi, int fd) {
    giodf* g = &gi->gio;
    unsigned char buf[512];
    std::size_t fill = 0;
    bool failed = false;
    const auto flush = [&] {
        if (fill != 0 && ::write(fd, buf, fill) != static_cast<ssize_t>(fill)) failed = true;
        // Emptied even after a failed write, so the loop can read on without running past buf; the
        // failure is remembered in failed.
        fill = 0;
    };
    for (;;) {
        const int b = getgiob(g);
        if (b < 0 || g->err != 0) break;
        buf[fill++] = static_cast<unsigned char>(b);
        // Flushing as soon as the buffer is full leaves room for the end opcode stored after the
        // loop, even when the stream length is a multiple of 512.
        if (fill == sizeof buf) flush();
    }
    // doplot2 stops successfully at this opcode alone; without it the saved file would be refused
    // when read back.
    buf[fill++] = 0x0F;
    flush();
    return failed ? 699 : 0;
}

int asis_save(const char* name, bool replace) {
    ginfodf* gi = topgi_or_base();
    if (gi == nullptr || (gi->gio.mode == kGioIdle && gi->gio.gioend == 0)) {
        spoutat(3, "no current graph\n");
        return 601;
    }
    // asis_copy reads from the current position of the stream, so it has to be at its start before
    // the copy.
    if (rewind_gio(&gi->gio) != 0) {
        spoutat(3, "could not access current graph to save\n");
        return 601;
    }
    set_filesp(name);
    dflttype("gph");
    const std::string path = usingfile.filesp;
    // Written beside the old file and renamed over it only when complete.
    if (const int rc = replace_check(path.c_str(), replace, 0); rc != 0) return rc;
    replacefile out;
    const int fd = out.open(path);
    if (fd < 0) return -fd;
    // The failure is marked before commit, so that an incomplete copy does not take the place of
    // the old file.
    if (asis_copy(gi, fd) != 0) out.setfailed();
    if (const int rc = out.commit(false, 699); rc != 0) return rc;
    // Called for its message; the code it returns is ignored, because the save succeeded.
    fierr(697, path.c_str());
    return 0;
}

}  // namespace talvo
