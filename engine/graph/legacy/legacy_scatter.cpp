// The scatter drawer of the legacy graphs. Registers nothing.
#include "engine/graph/legacy/legacy_scatter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/data/sample.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/fn_math.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/linestyle.h"
#include "engine/graph/serset_smooth.h"
#include "engine/lang/parser.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

// Draws one y variable against x in the plot region of a record that the caller has filled.
// scatter sets the axis coefficients, walks the rows in index or data order, marks the points that
// pass touse and stores them, then draws lines, bars or one-way ticks from the stored points. With
// weights in use, splwgt must have filled wmin and wmax before; both go by legacy_weight, so they
// agree on which weights count. Median bands and splines pass through pband and then pspline.
bool legacy_weight(std::int32_t obs, double* w) {
    if (wgt.weclause == 0) {
        *w = 1.0;
        return true;
    }
    *w = xeq(weprogram(), obs);
    return *w > 0 && *w < stmissing;
}

// The range starts inverted. If no selected weight counts, wmin stays missing, which scatter takes
// as the sign to draw nothing.
int splwgt(scatdf* rec, std::int32_t obs1, std::int32_t obs2) {
    rec->wmin = stmissing;
    rec->wmax = -stmissing;
    if (wgt.weclause == 0) return 0;
    return for_each_selobs(obs1, obs2, [&](std::int32_t j) {
        double w = 0;
        if (!legacy_weight(j, &w)) return;
        rec->wmin = std::min(rec->wmin, w);
        rec->wmax = std::max(rec->wmax, w);
    });
}

namespace {

int rnd(double z) { return static_cast<int>(std::floor(z + 0.5)); }

std::string trimblanks(std::string t) {
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

struct ptdf {
    std::int32_t obs;
    int row, col;
    double x, y, w;
};

// Whether observation obs is drawn; fills the point's values.
bool touse(const scatdf& r, std::int32_t obs, ptdf* p) {
    if (ifin.ifclause && !selobs(obs)) return false;
    const double x = talvo_data(r.xvar, obs), y = talvo_data(r.yvar, obs);
    if (!(x < stmissing) || !(y < stmissing)) return false;
    if (r.xlog != 0 && !(stlog(x) < stmissing)) return false;
    if (r.ylog != 0 && !(stlog(y) < stmissing)) return false;
    double w = 1;
    if (!legacy_weight(obs, &w)) return false;
    p->obs = obs;
    p->x = x;
    p->y = y;
    p->w = w;
    return true;
}

void place(const scatdf& r, ptdf* p) {
    p->row = gcipos(r.ay * zmap(r.ylog, p->y) + r.by);
    p->col = gcipos(r.ax * zmap(r.xlog, p->x) + r.bx);
}

void marker(const scatdf& r, const ptdf& p, int row, int col, int size) {
    if (r.sym.istext != 0) {
        scdrlab(getstr(r.sym, p.obs, r.trim).c_str(), row, col);
    } else if (r.sym.sym != 255) {
        gcispt(row, col, size, r.sym.sym);
    }
}

// A text marker as wide as 1.5 times size.
void drslab(const scatdf& r, const ptdf& p, int size) {
    if (r.sym.istext == 0) {
        if (r.sym.sym != 255) gcispt(p.row, p.col, size, r.sym.sym);
        return;
    }
    // With twidth 20, trim 8 and size 40, denom is 160 and pct is rnd(100 * 60 / 160) = 38. A
    // denom of 0 leaves the text at 100 percent.
    const int denom = r.box.twidth * r.trim;
    const int pct = denom > 0 ? rnd(100.0 * rnd(1.5 * size) / denom) : 100;
    boxdf b = r.box;
    boxmtxt(&b, pct);
    gcifontsize(b.theight, b.twidth);
    gcitext(getstr(r.sym, p.obs, r.trim).c_str(), p.row + axboc32(b.theight, 39, 100), p.col, 0, 0);
    gcifontsize(r.box.theight, r.box.twidth);
}

// The column shift is made first and bounds the row shift, which keeps the offset inside a circle:
// with radius 10 and dc 6, s is 8. Clamping keeps the marker's centre in the region.
void outpt(const scatdf& r, const ptdf& p, int radius, int size) {
    const int dc = scprnum(-radius, radius);
    const int s = static_cast<int>(std::floor(std::sqrt(static_cast<double>(radius) * radius - double(dc) * dc)));
    const int dr = scprnum(-s, s);
    const int row = std::clamp(p.row + dr, r.box.top, r.box.bottom);
    const int col = std::clamp(p.col + dc, r.box.left, r.box.right);
    marker(r, p, row, col, size);
}

// run must be sorted by the value asked for. The median is the value at which the running weight
// passes half of total; if it hits half exactly, the two neighbours are averaged by their weights.
// Values 1, 2, 3, 4 of weight 1 reach c = 2 after two of them, so the result is 2.5.
double getmed(const std::vector<const ptdf*>& run, bool usey, double total) {
    double c = 0, prev = 0, wprev = 0;
    for (const ptdf* p : run) {
        const double v = usey ? p->y : p->x;
        if (c == total / 2 && c > 0) return (prev * wprev + v * p->w) / (wprev + p->w);
        c += p->w;
        if (c > total / 2) return v;
        prev = v;
        wprev = p->w;
    }
    return run.empty() ? 0.0 : (usey ? run.back()->y : run.back()->x);
}

// The band medians (x and y) of the used points, in x order.
int pband(const scatdf& r, const std::vector<ptdf>& pts, std::vector<double>* xm, std::vector<double>* ym) {
    // A band is closed when the band number changes, so the points must come in x order; a record
    // without an index yields no medians.
    if (r.obs2 - r.obs1 + 1 <= 2 || r.index == 0 || r.bands < 2) return 0;
    double lo = 0, hi = 0;
    minmax(r.xlog, r.xmin, r.xmax, &lo, &hi);
    if (hi == lo) return 0;
    // Maps lo to 1 and hi to bands + 1. With 0, 10 and 5 bands, x = 4 falls in band 3, while x =
    // 10 gives 6 and is clamped to 5.
    const double slope = r.bands / (hi - lo), icpt = 1 - lo * slope;
    auto bandof = [&](const ptdf& p) {
        const double z = slope * zmap(r.xlog, p.x) + icpt;
        return std::clamp(static_cast<int>(std::trunc(z)), 1, static_cast<int>(r.bands));
    };
    std::vector<const ptdf*> run;
    // The x median is taken first, while run is still in x order; the sort for the y median
    // destroys that order.
    auto closout = [&]() {
        if (run.empty()) return;
        double total = 0;
        for (const ptdf* p : run) total += p->w;
        const double mx = getmed(run, false, total);
        std::stable_sort(run.begin(), run.end(), [](const ptdf* a, const ptdf* b) { return a->y < b->y; });
        const double my = getmed(run, true, total);
        xm->push_back(mx);
        ym->push_back(my);
        run.clear();
    };
    int cur = -1;
    for (const ptdf& p : pts) {
        if (breakpending()) return obsbreak();
        const int b = bandof(p);
        if (b != cur) closout();
        cur = b;
        run.push_back(&p);
    }
    closout();
    return 0;
}

int pspline(const scatdf& r, const std::vector<double>& xm, const std::vector<double>& ym) {
    lstrackdf t;
    ls_gciinit(&t, r.pat);
    auto to = [&](double x, double y) {
        ls_line(&t, gcipos(r.ay * zmap(r.ylog, y) + r.by), gcipos(r.ax * zmap(r.xlog, x) + r.bx));
    };
    if (r.con == 2) {
        for (std::size_t k = 0; k < xm.size(); ++k) to(xm[k], ym[k]);
        ls_finish(&t);
        return 0;
    }
    // Knots of strictly increasing x for the spline.
    std::vector<double> kx, ky;
    // Of medians with equal x the first is kept, so no interval has zero width.
    for (std::size_t k = 0; k < xm.size(); ++k)
        if (kx.empty() || xm[k] > kx.back()) {
            kx.push_back(xm[k]);
            ky.push_back(ym[k]);
        }
    if (kx.size() < 2) return 0;
    const splinecoefs s = cubnatspline(kx, ky);
    for (std::size_t k = 0; k + 1 < kx.size(); ++k) {
        if (breakpending()) return obsbreak();
        // With density 5 and knots at 10 and 20, h is 2 and u runs from 0 to 10, measured from the
        // left knot.
        const double h = (kx[k + 1] - kx[k]) / r.density;
        for (int i = 0; i <= r.density; ++i) {
            const double u = i * h;
            to(kx[k] + u, ky[k] + ((s.d[k] * u + s.c[k]) * u + s.b[k]) * u);
        }
        to(kx[k + 1], ky[k + 1]);
    }
    ls_finish(&t);
    return 0;
}

}  // namespace

// sym.sym is 0 for the observation number, otherwise a variable number counted from 1. A string is
// cut before its blanks are stripped, so two blanks and abcdefgh with trim 8 give abcdef; a label
// is stripped first. A number without value labels is not cut.
std::string getstr(const symspecdf& sym, std::int32_t obs, int trim) {
    if (sym.sym == 0) return std::to_string(obs);
    const std::int32_t v = sym.sym;
    if (isstrtype(dataset.typlist[v - 1])) {
        char buf[kStrMax + 1];
        return trimblanks(std::string(stalvo_data(v, obs, buf)).substr(0, static_cast<std::size_t>(trim)));
    }
    std::string t = sreforml(dataset.fmtlist[v - 1], sym.vltab, talvo_data(v, obs));
    if (sym.vltab != nullptr) t = trimblanks(t).substr(0, static_cast<std::size_t>(trim));
    return trimblanks(t);
}

void scdrlab(const char* text, int row, int col) {
    gcitext(text, row + axboc32(fntstick.gci_fontheight, 39, 100), col, 0, 0);
}

int scatter(scatdf* r) {
    gcipen(r->pen);
    if (r->sym.istext != 0) gcifontsize(r->box.theight, r->box.twidth);
    const int width = r->box.right - r->box.left;
    const int radius = r->jitter != 0 && r->con != 1 ? axboc32(width, r->jitter, 100) : 0;
    const bool weighted = wgt.weclause != 0;
    double s = 1;
    if (weighted) {
        if (!(r->wmin < stmissing)) return 0;
        if (radius == 0) {
            // Sizes are sqrt(w) / s, so a marker's area follows its weight. The smallest weight
            // gets width / 120 unless the largest would then exceed width / 20. For width 12000,
            // weights 1 to 4 give sizes 100 to 200, and weights 1 to 100 give about 60 to 600.
            s = std::sqrt(r->wmin) * 120.0 / width;
            s = std::max(s, std::sqrt(r->wmax) / (width / 20.0));
        } else {
            // With jitter a weight becomes a number of copies, w / s: weights 2 and 10 give 1 and
            // 5. From a ratio of 2 * f on, s is raised so that the largest gets about f copies,
            // which is 91 for jitter 3.
            const double f = 10.0 * r->jitter * r->jitter + 1;
            s = r->wmax / r->wmin >= 2 * f ? r->wmax / f : r->wmin;
        }
    }
    double lo = 0, hi = 0;
    minmax(r->ylog, r->ymin, r->ymax, &lo, &hi);
    scpscal(hi, lo, r->box.top, r->box.bottom, &r->ay, &r->by);
    minmax(r->xlog, r->xmin, r->xmax, &lo, &hi);
    scpscal(hi, lo, r->box.right, r->box.left, &r->ax, &r->bx);
    const int cap = axboc32(axboc32(width, 1, 100), r->psize, 100);
    const int msize = axboc32(166, r->psize, 100);

    std::vector<ptdf> pts;
    for (std::int32_t i = r->obs1; i <= r->obs2; ++i) {
        if (breakpending()) return obsbreak();
        const std::int32_t obs = r->index != 0 ? static_cast<std::int32_t>(talvo_data(r->index, i)) : i;
        ptdf p{};
        if (obs < 1 || obs > dataset.nobs || !touse(*r, obs, &p)) continue;
        place(*r, &p);
        if (radius == 0) {
            if (!weighted) marker(*r, p, p.row, p.col, msize);
            else drslab(*r, p, axboc32(static_cast<int>(std::floor(std::sqrt(p.w) / s)), r->psize, 100));
        } else {
            const int times = weighted ? std::max(1, static_cast<int>(std::floor(p.w / s))) : 1;
            for (int k = 0; k < times; ++k) outpt(*r, p, radius, msize);
        }
        // The stored position has no jitter, so lines and bars run through the true data points.
        pts.push_back(p);
    }
    if (pts.empty()) return 0;

    if (r->con == 2 || r->con == 3) {
        std::vector<double> xm, ym;
        if (const int rc = pband(*r, pts, &xm, &ym); rc != 0) return rc;
        if (const int rc = pspline(*r, xm, ym); rc != 0) return rc;
    } else if (r->con == 1 || r->con == 7 || r->con == 4) {
        lstrackdf t;
        ls_gciinit(&t, r->pat);
        const ptdf* prev = nullptr;
        for (const ptdf& p : pts) {
            if (breakpending()) return obsbreak();
            // con 7 starts a new line when x falls: x values 1, 2, 3, 1, 2 give two lines.
            if (r->con == 7 && prev != nullptr && p.x < prev->x) {
                ls_finish(&t);
                ls_gciinit(&t, r->pat);
            } else if (r->con == 4 && prev != nullptr) {
                // con 4 first moves to the new column on the old row, which makes a step instead
                // of a slope.
                ls_line(&t, prev->row, p.col);
            }
            ls_line(&t, p.row, p.col);
            prev = &p;
        }
        ls_finish(&t);
    } else if (r->con == 5 || r->con == 6) {
        for (const ptdf& p : pts) {
            if (breakpending()) return obsbreak();
            // The bar ends at the next variable's value, placed on this variable's scale; if that
            // value cannot be placed, the marker stands alone.
            const double y2 = talvo_data(r->y2var, p.obs);
            if (!(y2 < stmissing) || !(zmap(r->ylog, y2) < stmissing)) continue;
            const int row2 = gcipos(r->ay * zmap(r->ylog, y2) + r->by);
            lstrackdf t;
            ls_gciinit(&t, r->pat);
            ls_line(&t, p.row, p.col);
            ls_line(&t, row2, p.col);
            ls_finish(&t);
            if (r->con == 6) {
                gciline(p.row, p.col - cap, p.row, p.col + cap);
                gciline(row2, p.col - cap, row2, p.col + cap);
            }
        }
    }
    if (r->oneway != 0)
        for (const ptdf& p : pts) {
            if (breakpending()) return obsbreak();
            gciline(p.row, r->oneleft, p.row, r->oneright);
            gciline(r->onetop, p.col, r->onebottom, p.col);
        }
    return obsbreak();
}

}  // namespace talvo
