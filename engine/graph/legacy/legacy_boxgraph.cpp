// The box graph of the legacy graph command: one box plot per variable and
// by-group, side by side under a common vertical scale, with outside
// values, a key, group captions and widths that may follow the group
// sizes. Registers nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/data/sample.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/legacy/legacy_boxgraph.h"
#include "engine/graph/legacy/legacy_byopt.h"
#include "engine/graph/legacy/legacy_graphs.h"
#include "engine/graph/legacy/legacy_quart.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

std::int32_t var(int i) { return vlist.varlist_vr[static_cast<std::size_t>(i)]; }

int spboprse(spbodf* s) {
    s->nvars = vlist.lnvar;
    if (s->nvars > kBoxMaxVars) return error(103);
    if (s->nvars < 1) return error(102);
    const int bv = byoptp();
    if (bv < 0) return -bv;
    s->byvar = bv;
    s->accum = s->byvar != 0 && findopt("accumulate", 2, 0) == 1;
    s->totals = s->byvar != 0 && findopt("totals", 1, 0) == 1;
    s->axis = findopt("axis", 2, 1);
    s->vwidth = findopt("vwidth", 1, 0);
    s->root = s->vwidth != 0 && findopt("root", 1, 0) == 1;
    s->jitter = findopt("jitter", 1, 0);
    if (const int rc = scpsym(1, 1, &s->sym); rc != 0) return rc;
    if (const int rc = scptrim(&s->trim, 2); rc != 0) return rc;
    if (const int rc = scpsize(&s->psize, 'p', 2, 50); rc != 0) return rc;
    scpttl(&s->titles);
    if (const int rc = scppen(2, s->nvars, s->pens); rc != 0) return rc;
    if (const int rc = ioption(&s->gap, "gap", 1, 8, 1, 10); rc != 0) return rc;
    const int alt = findopt("alt", 2, -1);
    s->alt = alt;
    if (const int rc = axlbl('y', &s->y, false); rc != 0) return rc;
    return chkopt();
}

int spbowid(spbodf* s) {
    std::vector<double> count(static_cast<std::size_t>(s->nbox), 0.0);
    auto at = [&](int g, int v) -> double& { return count[static_cast<std::size_t>(g * s->nvars + v)]; };
    const int groups = s->ngroup - (s->totals != 0 ? 1 : 0);
    for (int g = 0; g < groups; ++g) {
        const int rc = for_each_selobs(s->first[g], s->last[g], [&](std::int32_t j) {
            double w = 1;
            if (!legacy_weight(j, &w)) return;
            for (int v = 0; v < s->nvars; ++v) {
                const double x = talvo_data(var(v), j);
                if (!(x < stmissing)) continue;
                at(g, v) += w;
                s->ymin = std::min(s->ymin, x);
                s->ymax = std::max(s->ymax, x);
            }
        });
        if (rc != 0) return rc;
    }
    if (s->totals != 0)
        for (int v = 0; v < s->nvars; ++v)
            for (int g = 0; g < groups; ++g) at(groups, v) += at(g, v);
    if (s->accum != 0 && groups > 1)
        for (int g = 1; g < groups; ++g)
            for (int v = 0; v < s->nvars; ++v) at(g, v) += at(g - 1, v);
    if (boxwidths(count, s->vwidth != 0, s->root != 0, s->width, s->empty) == 0) return 2000;
    return 0;
}

int mapp(const spbodf& s, double v) { return gcipos(s.ay * v + s.by); }

int plotout(const spbodf& s, const scatdf& rec, const quartdf& q) {
    const int col = rec.box.left / 2 + rec.box.right / 2;
    gcifontsize(rec.box.theight, rec.box.twidth);
    return for_each_selobs(rec.obs1, rec.obs2, [&](std::int32_t j) {
        const double x = talvo_data(rec.yvar, j);
        if (!(x < stmissing) || !(x > q.v[4] || x < q.v[0])) return;
        double w = 1;
        if (!legacy_weight(j, &w)) return;
        const int row = mapp(s, x);
        if (s.sym.istext != 0) scdrlab(getstr(s.sym, j, s.trim).c_str(), row, col);
        else if (s.sym.sym != 255) gcipt(row, col, s.sym.sym);
    });
}

}  // namespace

int spbogroups(spbodf* s) {
    const int n = legacy_groups(s->byvar, kBoxMaxGroups, &s->totals, s->first, s->last);
    if (n < 0) return -n;
    if (n == 0) return -1;
    s->ngroup = n;
    s->nbox = n * s->nvars;
    if (s->nbox > kBoxMaxBoxes) return error(134);
    if (s->alt < 0) s->alt = n >= 8 ? 1 : 0;
    return 0;
}

void spboclean(spbodf* s) {
    s->y.pmin = &s->ymin;
    s->y.pmax = &s->ymax;
    clean2axis(&s->y);
    if (s->ymin == s->ymax) s->ymax = 2 * s->ymax + 1;
    if (setnatl(&s->y) != 0) clean2axis(&s->y);
    dfltlbl(&s->y, 1);
}

void spbobox(const spbodf& s, const boxdf& bbox, spopdf* f) {
    spopinit(f);
    titlebands(s.titles, f);
    f->on[band(kSideTop, 1)] = 1;
    f->on[band(kSideLeft, 2)] = 1;
    f->on[band(kSideLeft, 4)] = 1;
    f->on[band(kSideBottom, 2)] = 1;
    if (s.alt != 0) f->on[band(kSideBottom, 1)] = 1;
    if (s.nvars > 2) f->on[band(kSideTop, 0)] = 1;
    f->gap = s.gap;
    spcrbox(&bbox, f);
    f->plot.left = f->work.left;
    f->plot.right = f->work.right;
    if (s.bar != 0) f->work.top = f->plot.top;
}

void spbottls(const spbodf& s, const spopdf& f) {
    dispttls(s.titles, f);
    gcipen(1);
    if (s.axis != 0 && s.bar == 0) {
        gciline(f.plot.top, f.work.left, f.work.bottom, f.work.left);
        gciline(f.work.bottom, f.work.left, f.work.bottom, f.work.right);
    } else if (s.axis != 0) {
        // bars: the base line at 0 when the range crosses it
        gciline(f.work.top, f.work.left, f.work.bottom, f.work.left);
        const int row = s.ymin < 0 && 0 < s.ymax ? gcipos(s.by)
                        : s.ymax <= 0            ? f.work.top
                                                 : f.work.bottom;
        gciline(row, f.work.left, row, f.work.right);
    }
    axfmtdf fmt;
    axisdf ax = s.y;
    double lo = s.ymin, hi = s.ymax;
    ax.pmin = &lo;
    ax.pmax = &hi;
    spopdf mapped = f;  // bars map the range onto the whole work box
    if (s.bar != 0) mapped.plot = f.work;
    axlb2(ax, mapped, kSideLeft, -1, 1, 1, fmt);
    if (s.titles.t[kT2][0] != '\0' || (s.nvars >= 3 && s.titles.t[kT1][0] != '\0')) return;
    const int per = s.nvars <= 4 ? 2 : 3;
    for (int v = 0; v < s.nvars; ++v) {
        const int rowno = v / per;
        const boxdf& b = f.slot[band(kSideTop, s.nvars <= 2 ? 1 : rowno == 0 ? 0 : 1)];
        const int w = (b.right - b.left) / per;
        boxdf entry = b;
        entry.left = b.left + (v % per) * w;
        entry.right = entry.left + w;
        boxdf glyph, text;
        boxsplit(&entry, 1, 570, &glyph, &text);
        gcipen(s.pens[v]);
        if (s.bar != 0) {
            gcibox(glyph.top, glyph.left, glyph.bottom, glyph.right, s.shades[v]);
        } else {
            int p[5];
            for (int i = 0; i < 5; ++i) p[i] = glyph.left + axboc32(glyph.right - glyph.left, 25 * i, 100);
            boxglyph(glyph.top, glyph.bottom, p, true);
        }
        gcipen(1);
        boxtxt(&text, (" " + scprlab(v, 32)).c_str(), -1);
    }
}

void displbl(const spbodf& s, const spopdf& f, int g, int left, int right) {
    if (s.ngroup <= 1) return;
    boxdf b = f.slot[band(kSideBottom, 2)];
    if (s.alt != 0 && g % 2 == 1) {
        if (s.titles.t[kB2][0] != '\0') return;
        b = f.slot[band(kSideBottom, 1)];
    }
    b.left = left;
    b.right = right;
    std::string text;
    if (s.totals != 0 && g == s.ngroup - 1) {
        text = "Total";
    } else {
        const std::int32_t j = s.first[g];
        if (isstrtype(dataset.typlist[s.byvar - 1])) {
            char buf[kStrMax + 1];
            text = stalvo_data(s.byvar, j, buf);
        } else {
            text = sreforml(dataset.fmtlist[s.byvar - 1], varvltab(s.byvar), talvo_data(s.byvar, j));
        }
        const auto a = text.find_first_not_of(' ');
        text = a == std::string::npos ? std::string() : text.substr(a, text.find_last_not_of(' ') - a + 1);
    }
    gcipen(1);
    boxtxt(&b, text.c_str(), 0);
}

int spboread(spbodf* s, int (*prse)(spbodf*), boxdf* bbox, boxdf* strip, int* given) {
    if (const int rc = getbbox(bbox, strip, given); rc != 0) return rc;
    if (const int rc = prse(s); rc != 0) return rc;
    if (const int rc = spbogroups(s); rc != 0) return rc < 0 ? noobsnoerr() : rc;
    return 0;
}

spopdf spbobegin(spbodf* s, boxdf* bbox, boxdf* strip, int given, bool bars, unsigned char* wasopen) {
    if (given == 0) boxset(bbox, strip, kPageRows, kPageCols);
    spopdf f;
    spbobox(*s, *bbox, &f);
    gciopen(wasopen, 1, graphsize.xsize, graphsize.ysize);
    const boxdf& rows = bars ? f.work : f.plot;
    scpscal(s->ymax, s->ymin, rows.top, rows.bottom, &s->ay, &s->by);
    spbottls(*s, f);
    return f;
}

int spbo() {
    boxdf bbox, strip;
    int given = 0;
    spbodf s;
    if (const int rc = spboread(&s, spboprse, &bbox, &strip, &given); rc != 0) return rc;
    const int n = s.ngroup;
    if (const int rc = spbowid(&s); rc != 0) {
        error(rc);
        return rc;
    }
    spboclean(&s);
    unsigned char wasopen = 0;
    const spopdf f = spbobegin(&s, &bbox, &strip, given, false, &wasopen);

    boxdf region = f.plot;
    boxmtxt(&region, s.psize);
    const int W = (region.right - region.left) / n;
    const int k = s.nvars == 1 ? 1 : 2;
    const int u = axboc32(2 * W, 1, k + 2 * s.nvars);
    const int M = k * u / 2;
    const int sp = s.nvars == 1 ? 0 : axboc32(u, 1, 5);
    for (int g = 0; g < n; ++g) {
        int sum = 0;
        for (int v = 0; v < s.nvars; ++v) sum += s.width[g * s.nvars + v];
        boxdf slab;
        boxsplit(&region, 1, M + axboc32(W - M, sum / s.nvars, 100), &slab, &region);
        displbl(s, f, g, slab.left, slab.right);
        boxsplit(&slab, 1, M / 2, nullptr, &slab);
        for (int v = 0; v < s.nvars; ++v) {
            if (breakpending()) {
                const int rc = obsbreak();
                gciclose(wasopen);
                return rc;
            }
            const int b = g * s.nvars + v;
            boxsplit(&slab, 1, sp / 2, nullptr, &slab);
            const int bw = axboc32(u - sp, s.width[b], 100);
            if (bw > 0) {
                boxdf boxslab;
                boxsplit(&slab, 1, bw, &boxslab, &slab);
                if (s.empty[b] == 0) {
                    gcipen(s.pens[v]);
                    scatdf rec;
                    rec.box = boxslab;
                    rec.ymin = s.ymin;
                    rec.ymax = s.ymax;
                    rec.yvar = rec.xvar = var(v);
                    rec.obs1 = s.accum != 0 ? ifin.nobs1 : s.first[g];
                    rec.obs2 = s.last[g];
                    quartdf q = quart_unset();
                    if (const int rc = plotbox(&rec, false, &q); rc != 0) {
                        gciclose(wasopen);
                        return 1;
                    }
                    if (quart_isset(q))
                        if (const int rc = plotout(s, rec, q); rc != 0) {
                            gciclose(wasopen);
                            return rc;
                        }
                }
            }
            boxsplit(&slab, 1, sp / 2, nullptr, &slab);
        }
    }
    if (const int rc = gciclose(wasopen); rc != 0) return rc;
    const double res[4] = {s.ymin, s.ymax, s.ay, s.by};
    static const char* const kNames[4] = {"ymin", "ymax", "ay", "by"};
    legacy_post(kNames, res, 4);
    savegbox(&bbox);
    return obsbreak();
}

}  // namespace talvo
