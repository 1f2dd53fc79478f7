// The line-style tracker: builds dash patterns from pattern text and walks
// polylines through them in a square measuring space, so that dashes keep
// their length whatever the output size and run on through the corners.
// Registers nothing.
#include "engine/graph/linestyle.h"

#include <cmath>
#include <cstring>

#include "engine/graph/gdi.h"  // the drawing layer when no call-backs are set
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Turns pattern text into a list of rising positions and walks polylines through it, drawing the
// stretches that start at even indexes and skipping the odd ones. ls_mkpat builds the list,
// ls_init copies it into the tracker with the axis maps, and ls_line then takes one vertex per
// call. The tracker carries the last vertex and the place in the pattern between calls. Solid
// lines bypass the walk and use move and line calls in device coordinates.
struct patchar {
    char c;
    int total, dash;
};
// Each entry is a character, its total length and its dash length in measuring units. # has no
// dash and only adds gap.
constexpr patchar kPatChars[] = {
    {'l', 3000, 3000}, {'_', 3000, 2400}, {'-', 1300, 900}, {'.', 500, 150}, {'#', 300, 0},
};

const patchar* find_patchar(char c) {
    for (const auto& p : kPatChars)
        if (p.c == c) return &p;
    return nullptr;
}

int iround(double v) { return static_cast<int>(stround(v, 1)); }

// One dash piece, given in measuring units, drawn in device units.
void dline(lstrackdf* t, int x0, int y0, int x1, int y1) {
    // Undoes the map of ls_init. An axis of zero width has an inverse of 0, so its coordinate
    // comes out as 0.
    const double dx0 = (x0 - t->bx) * t->invax, dy0 = (y0 - t->by) * t->invay;
    const double dx1 = (x1 - t->bx) * t->invax, dy1 = (y1 - t->by) * t->invay;
    if (t->usrline != nullptr)
        t->usrline(t->usrdata, iround(dx0), iround(dy0), iround(dx1), iround(dy1), 0);
    else
        gdiline(dx0, dy0, dx1, dy1);
}

}  // namespace

// An odd remainder goes to the trailing gap: total 10 with dash 5 gives lead 2 and trail 3.
void ls_mkpat_u(int* lead, int* dash, int* trail, int total, int dashlen) {
    *dash = dashlen;
    *lead = (total - dashlen) / 2;
    *trail = total - *lead - dashlen;
}

void ls_mkpat(linestydf* ls, const char* text) {
    *ls = linestydf{};
    if (text == nullptr || text[0] == '\0' || std::strcmp(text, "l") == 0) return;
    auto& pat = ls->pat;
    int n = 0;
    int firstlead = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const patchar* pc = find_patchar(*p);
        if (pc == nullptr) {
            *ls = linestydf{};
            return;
        }
        int lead, dash, trail;
        ls_mkpat_u(&lead, &dash, &trail, pc->total, pc->dash);
        if (n == 0) {
            if (dash == 0) continue;  // gaps before the first dash
            // The list starts on a dash, and pat[n] is the end of the gap still open. For "-." it
            // grows from 0, 900, 1100 to 0, 900, 1275, 1425, 1600; the wrapped lead of 200 makes
            // the end 1800, which is 1300 + 500.
            pat[0] = 0;
            pat[1] = dash;
            pat[2] = dash + trail;
            n = 2;
            firstlead = lead;
        } else if (dash == 0) {
            pat[n] += lead + trail;
        } else {
            if (n > 17) {  // at most 9 dashes
                pat[n] = 0;
                ls->n = n - 1;
                return;
            }
            pat[n] += lead;
            pat[n + 1] = pat[n] + dash;
            pat[n + 2] = pat[n + 1] + trail;
            n += 2;
        }
    }
    // Text made only of # never starts a dash and leaves the zeroed record, a solid line.
    if (n == 0) return;
    pat[n] += firstlead;  // the first lead gap wraps to the end of the period
    // A closing gap of zero length, as after "ll", is dropped by turning its entry into the
    // closing 0.
    if (pat[n] == pat[n - 1]) {
        pat[n] = 0;
    } else if (n + 1 < 20) {
        pat[n + 1] = 0;
        ++n;
    } else {
        pat[n] = 0;
    }
    ls->n = n;
}

bool ls_walkable(const linestydf& ls) {
    if (ls.n <= 0) return true;  // solid
    if (ls.pat[0] < 0) return false;
    int m = 1;  // the entries walked: up to the closing 0, or all of them
    while (m < 20 && ls.pat[m] != 0) ++m;
    for (int k = 1; k < m; ++k)
        if (ls.pat[k] < ls.pat[k - 1]) return false;
    // With pat[1] = 0 this compares pat[0] with itself, so a list without a second position is
    // refused too.
    return ls.pat[m - 1] > ls.pat[0];
}

void ls_init(lstrackdf* t, const linestydf& ls, double ylo, double yhi, double xlo, double xhi) {
    t->ls = ls;
    if (!ls_walkable(ls)) t->ls.n = 0;
    // one axis: a = 65000 / (hi - lo) (0 when hi = lo), b = -a * lo
    const auto axis = [](double lo, double hi, double* a, double* b, double* inv) {
        *a = hi != lo ? kLsMeasure / (hi - lo) : 0;
        *inv = hi != lo ? 1 / *a : 0;
        *b = -*a * lo;
    };
    axis(ylo, yhi, &t->ay, &t->by, &t->invay);
    axis(xlo, xhi, &t->ax, &t->bx, &t->invax);
    t->lx = t->ly = t->pos = t->posidx = t->status = 0;
    // Call-backs are cleared here, so the ls_setusr functions have to be called after ls_init.
    t->usrmoveto = t->usrlineto = nullptr;
    t->usrline = nullptr;
    t->usrdata = nullptr;
}

void ls_setusrmoveto(lstrackdf* t, lsmovefn f) { t->usrmoveto = f; }
void ls_setusrlineto(lstrackdf* t, lsmovefn f) { t->usrlineto = f; }
void ls_setusrline(lstrackdf* t, lslinefn f) { t->usrline = f; }
void ls_setusrdata(lstrackdf* t, void* data) { t->usrdata = data; }

void ls_gciinit(lstrackdf* t, const char* text) {
    linestydf ls;
    ls_mkpat(&ls, text);
    ls_init(t, ls, 31988, 0, 0, 32000);
}

std::int32_t linelen(int x0, int y0, int x1, int y1) {
    // Widening to double before subtracting keeps far apart coordinates from overflowing int.
    const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    return static_cast<std::int32_t>(stround(std::sqrt(dx * dx + dy * dy), 1));
}

void project(int* outx, int* outy, int x0, int y0, int x1, int y1, int dist, int len) {
    if (len == 0) {
        *outx = x1;
        *outy = y1;
        return;
    }
    const double f = static_cast<double>(dist) / len;
    *outx = x0 + iround((static_cast<double>(x1) - x0) * f);
    *outy = y0 + iround((static_cast<double>(y1) - y0) * f);
}

void ls_line(lstrackdf* t, int y, int x) {
    if (t->ls.n == 0) {
        if (t->status != 0) {
            // Status 0 means no vertex yet and 1 a vertex stored but nothing drawn. The move waits
            // for the second vertex, so a lone vertex draws nothing.
            if (t->status == 1) {
                if (t->usrmoveto != nullptr)
                    t->usrmoveto(t->usrdata, t->lx, t->ly, 0);
                else
                    gdimoveto(t->lx, t->ly);
                t->status = 2;
            }
            if (t->usrlineto != nullptr)
                t->usrlineto(t->usrdata, x, y, 0);
            else
                gdilineto(x, y);
        } else {
            t->status = 1;
        }
        t->lx = x;
        t->ly = y;
        return;
    }
    const int xp = iround(x * t->ax + t->bx), yp = iround(y * t->ay + t->by);
    if (t->status == 0) {
        t->lx = xp;
        t->ly = yp;
        t->status = 1;
        return;
    }
    const auto& pat = t->ls.pat;
    const int len = linelen(t->lx, t->ly, xp, yp);
    int cx = t->lx, cy = t->ly;  // the walk's point
    int done = 0;                // distance walked along the segment
    bool drew = false;
    for (;;) {
        if (t->posidx + 1 >= 20 || (t->posidx > 0 && pat[t->posidx + 1] == 0)) {
            t->posidx = 0;
            t->pos = 0;
        }
        const bool dash = t->posidx % 2 == 0;
        // pos is the part of this stretch used up by earlier segments. With "-" (0, 900, 1300) a
        // segment of 1000 draws 900, leaves pos at 100 in the gap, and the next segment skips 300
        // more before drawing.
        const int rest = pat[t->posidx + 1] - pat[t->posidx] - t->pos;
        const int left = len - done;
        if (rest > left) {
            if (dash && left > 0) {
                dline(t, cx, cy, xp, yp);
                drew = true;
            }
            t->pos += left;
            break;
        }
        int nx, ny;
        // Measured from the start of the segment and not from the previous point, so rounding
        // errors do not add up along it.
        project(&nx, &ny, t->lx, t->ly, xp, yp, done + rest, len);
        if (dash && rest > 0) {
            dline(t, cx, cy, nx, ny);
            drew = true;
        }
        cx = nx;
        cy = ny;
        done += rest;
        ++t->posidx;
        t->pos = 0;
    }
    t->lx = xp;
    t->ly = yp;
    if (drew) t->status = 2;
}

// Nothing is pending at the end, as ls_line draws its pieces before it returns.
void ls_finish(lstrackdf*) {}

}  // namespace talvo
