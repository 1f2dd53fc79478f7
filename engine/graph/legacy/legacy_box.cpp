// Layout boxes of the legacy graphs and the legacy nice scale. Registers
// nothing.
#include "engine/graph/legacy/legacy_box.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/data/sample.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/natscale.h"
#include "engine/lang/options.h"

namespace talvo {

std::int32_t axboc32(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t* rem) {
    const std::int32_t ab2 = static_cast<std::int32_t>(2LL * a * b);
    if (rem != nullptr) *rem = ab2 % c;
    return (ab2 / c + 1) / 2;
}

void boxset(boxdf* box, boxdf* strip, int rows, int cols) {
    const int t = graphset.textsize;
    *box = boxdf{0, 0, rows, cols, axboc32(rows, t, 2500), axboc32(cols, t, 7200), 0};
    if (strip == nullptr) return;
    boxsplit(box, 2, axboc32(rows, 298, 10000), strip, box);
    strip->theight = axboc32(rows, 10, 336);
    strip->twidth = axboc32(cols, 10, 963);
}

void boxsplit(const boxdf* box, int side, int amount, boxdf* out, boxdf* rest) {
    const boxdf b = *box;
    boxdf o = b, r = b;
    switch (side) {
    case 0: o.bottom = r.top = b.top + amount; break;
    case 1: o.right = r.left = b.left + amount; break;
    case 2: o.top = r.bottom = b.bottom - amount; break;
    default: o.left = r.right = b.right - amount; break;
    }
    if (out != nullptr) *out = o;
    if (rest != nullptr) *rest = r;
}

void boxcpy(boxdf* dst, const boxdf* src) { *dst = *src; }

void boxmtxt(boxdf* box, int pct) {
    box->theight = axboc32(box->theight, pct, 100);
    box->twidth = axboc32(box->twidth, pct, 100);
}

int boxind(boxdf* box, const boxdf* ref, int pct) {
    const int d = axboc32(ref->right - ref->left, pct, 100);
    box->top += d;
    box->left += d;
    box->bottom -= d;
    box->right -= d;
    return d;
}

int lencoor(int align, int a, int b) {
    if (align < 0) return a;
    if (align > 0) return b;
    return a / 2 + b / 2;
}

void boxtxt(const boxdf* box, const char* text, int align) {
    int row = 0, col = 0;
    if (box->vertical == 0) {
        gcifontsize(box->theight, box->twidth);
        col = lencoor(align, box->left, box->right);
        row = box->bottom - axboc32(box->theight, 215, 1000);
    } else {
        gcifontsize(box->twidth, box->theight);
        row = lencoor(align, box->bottom, box->top);
        col = box->right - axboc32(box->theight, 215, 1000);
    }
    gcitext(text, row, col, box->vertical, align);
}

void boxlbl(const boxdf* strip, const char* text, int pos, int orient) {
    const char* s = text;
    while (*s == ' ') ++s;
    std::string t(s);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    gcifontsize(strip->theight, strip->twidth);
    if (orient == 1) {
        gcitext(t.c_str(), pos + strip->theight / 2, strip->right, 0, 1);
    } else if (orient == -1) {
        gcitext(t.c_str(), pos + strip->theight / 2, strip->left, 0, -1);
    } else {
        const int row = strip->bottom - axboc32(strip->theight, 215, 1000);
        if (strip->right - pos < fntswid(t.c_str(), 0) / 2) gcitext(t.c_str(), row, strip->right, 0, 1);
        else gcitext(t.c_str(), row, pos, 0, 0);
    }
}

void boxlin(const boxdf* box, int pos, int orient) {
    if (box->top == box->bottom || box->left == box->right) return;
    if (orient == -1 || orient == 1) gciline(pos, box->right, pos, box->left);
    else gciline(box->bottom, pos, box->top, pos);
}

void setarr(int k, subarrdf* g) {
    int d = 0;
    while (d * d < g->n - g->total) ++d;
    int kk = k;
    g->dim = d;
    if (g->total != 0) {
        if (d * d != g->n - 1) {
            if (k == g->n) kk = d * d;
        } else {
            g->dim = d + 1;
            if (k == g->n) {
                g->row = g->col = d + 1;
                return;
            }
        }
    }
    g->row = (kk - 1) / d + 1;
    g->col = (kk - 1) % d + 1;
}

void setsubd(int k, int dim, int lo, int hi, int* outlo, int* outhi) {
    *outlo = lo + axboc32(k - 1, hi - lo, dim);
    *outhi = lo + axboc32(k, hi - lo, dim);
}

void boxsub(int k, int n, int total, const boxdf* outer, boxdf* cell, unsigned char edges[4]) {
    subarrdf g{n, total, 0, 0, 0};
    setarr(k, &g);
    setsubd(g.col, g.dim, outer->left, outer->right, &cell->left, &cell->right);
    setsubd(g.row, g.dim, outer->top, outer->bottom, &cell->top, &cell->bottom);
    int num = 2, den = g.dim;
    if (g.dim == 1) num = den = 1;
    else if (g.dim == 2) num = 3, den = 4;
    cell->theight = axboc32(outer->theight, num, den);
    cell->twidth = axboc32(outer->twidth, num, den);
    cell->vertical = outer->vertical;
    for (int i = 0; i < 4; ++i) edges[i] = 1;
    for (int i = 1; i <= n; ++i) {
        subarrdf o{n, total, 0, 0, 0};
        setarr(i, &o);
        if (o.col == g.col && o.row < g.row) edges[0] = 0;
        if (o.col == g.col && o.row > g.row) edges[2] = 0;
        if (o.row == g.row && o.col < g.col) edges[1] = 0;
        if (o.row == g.row && o.col > g.col) edges[3] = 0;
    }
}

void adjto0(double* value, double step) {
    if (step > 1e-15 && std::fabs(*value) < 1e-15) *value = 0.0;
}

namespace {

constexpr double kLegacyTol = 2e-5;

struct legscale {
    double lo = 0, hi = 0, step = 0, score = 0;
    int m = 0;
};

legscale setsca(double min, double max, int m) {
    legscale s;
    al463(min, max, m, kLegacyTol, &s.lo, &s.hi, &s.step);
    s.hi = s.lo + (m - 1) * s.step;
    s.m = m;
    while (s.m > 3 && min > s.lo + 0.75 * s.step) {
        s.lo += s.step;
        --s.m;
    }
    if (s.m > 3)
        while (s.m > 3 && s.hi - 0.75 * s.step > max) {
            s.hi -= s.step;
            --s.m;
        }
    s.score = std::fabs(s.lo - min) + std::fabs(s.hi - max);
    return s;
}

}  // namespace

int natscale1(double min, double max, int n, double* lo, double* hi, double* step) {
    legscale best;
    bool have = false;
    for (int m = 3; m <= n + 4; ++m) {
        const legscale s = setsca(min, max, m);
        if (s.m > n) continue;
        if (!have || s.score <= best.score) {
            best = s;
            have = true;
        }
    }
    *lo = best.lo;
    *hi = best.hi;
    *step = best.step;
    return best.m;
}

int getbbox(boxdf* box, boxdf* strip, int* given) {
    *given = 0;
    if (findopt("bbox", 4, 0) == 1) return obsbreak();
    double v[8] = {};
    const int n = findoptv("bbox", 4, v, 7, 0);
    if (n == 0 && optl.lastio == 0) return obsbreak();
    if (n != 7) return 198;
    int iv[7];
    for (int i = 0; i < 7; ++i) iv[i] = static_cast<int>(std::trunc(v[i]));
    *box = boxdf{iv[0], iv[1], iv[2], iv[3], iv[4], iv[5], iv[6]};
    boxsplit(box, 2, axboc32(box->bottom - box->top, 298, 10000), strip, box);
    *given = 1;
    const boxdf& b = *box;
    if (b.top < 0 || b.top > kPageRows || b.left < 0 || b.left > kPageCols || b.top > b.bottom ||
        b.bottom > kPageRows || b.left > b.right || b.right > kPageCols || iv[4] <= 0 || iv[4] > 32000 ||
        iv[5] <= 0 || iv[5] > 32000 || (iv[6] != 0 && iv[6] != 1))
        return 198;
    return obsbreak();
}

namespace {

void savebox(const boxdf* b, const char* rname, const char* gname) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,%d,%d", b->top, b->left, b->bottom, b->right, b->theight,
                  b->twidth, b->vertical);
    retval_set_local(rname, buf);
    macresave(gname, buf);
}

}  // namespace

void savegbox(const boxdf* box) { savebox(box, "gbox", "S_G1"); }
void savedbox(const boxdf* box) { savebox(box, "dbox", "S_G2"); }

}  // namespace talvo
