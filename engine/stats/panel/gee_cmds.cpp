// The steps of generalized estimating equations for programs written in
// the command language: _GEEBT (handler geebeta), one pass over the panels
// that accumulates the Fisher-scoring matrices xx = sum D*'R^-1 W D* and
// xy = sum D*'R^-1 W e* or, with phi(), the bread and meat of the sandwich
// and the scale; _GEEUC (geeucorr), the residual products from which the
// working correlation is estimated; _GEERC (geercorr), the working
// correlation matrix of a structure from its parameters.
//
//   _GEEBT [varlist], mui(var) N(var) by(var) wvar(var) depv(var) xx(name)
//       xy(name) b1(mat) R(mat) n(#) [th(var) phi(scalar) robust fwt score(var)]
//   _GEEUC e w, a(name) ty(word) l(var) by(var) b(#) n(#) [th(var) fixsing]
//   _GEERC, c(word) a(name) r(mat) [n(#) b(#)]
//
// The link, family and correlation of _GEEBT come from the globals
// S_X_link, S_X_mvar, S_X_corr, S_X_con, S_X_nba and S_X_pow.
#include "engine/stats/panel/gee_cmds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/data/sample.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/scalars.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/panel/gee_link.h"
#include "engine/stats/panel/panel_runs.h"
#include "engine/stats/panel/re_rho.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// One variable of name(var): its number, 0 when absent; -1 when the option
// is there but names other than one variable.
int onevar(const char* name, int min) {
    int v = 0;
    const int n = findnumvlist(name, min, &v, 1);
    if (n == 1) return v;
    return workopt(name, min, 1) ? -1 : 0;
}

// A user matrix of exactly rows x cols: the not-found error, or 503.
int mustmat(const char* name, int rows, int cols, matdf* h) {
    if (const int rc = ismatname(name, h); rc) return rc;
    if (h->rows != rows || h->cols != cols) return error(503);
    return 0;
}

// Stores a (rows x cols, row-major; the lower triangle read when sym) as
// the user matrix name with default names.
int putmat(const char* name, const std::vector<double>& a, int rows, int cols, bool sym) {
    killusermat(name);
    matdf h;
    if (makeusermat(&h, name, sym ? kMatSym : kMatFull, rows, cols)) return error(950);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < (sym ? i + 1 : cols); ++j)
            matstel(h, i, j, a[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(j)]);
    return 0;
}

double macnum(const char* name) {
    char buf[33] = {};
    macuseshort(name, buf, sizeof buf);
    double x = 0;
    if (std::sscanf(buf, "%lf", &x) != 1) return 0;
    return x;
}

struct geerq {
    int mui = 0, N = 0, by = 0, wvar = 0, depv = 0, score = 0, th = 0, n = -1;
    bool robust = false, fwt = false;
    char phi[40] = {}, xx[40] = {}, xy[40] = {}, b1[40] = {}, R[40] = {};
    geelinkdf L;
    int corr = 0, k = 0;
    bool cons = true;
    std::vector<std::int32_t> xvars;
};

// The panel's inverse working correlation over the slots of its
// observations, in observation order.
struct rinvdf {
    std::vector<int> slots;  // of the last inversion
    std::vector<double> inv;  // T x T
    std::vector<double> work;  // T x T, for the sweep
    std::vector<double> tol, pivrow;
    std::vector<unsigned char> status;
};

// The inverse of R over slots into ri (kept while the slots stay the
// same); 0, 909 (not printed) or the break flag.
int getrinv(const matdf& R, const std::vector<int>& slots, rinvdf* ri) {
    if (!ri->inv.empty() && slots == ri->slots) return 0;
    const std::size_t T = slots.size();
    try {
        ri->work.assign(T * T, 0.0);
        ri->inv.assign(T * T, 0.0);
        ri->tol.assign(T + 1, 0.0);
        ri->pivrow.assign(T + 1, 0.0);
        ri->status.assign(T + 1, 0);
    } catch (const std::bad_alloc&) {
        return 909;
    }
    double* a = ri->work.data();
    for (std::size_t i = 0; i < T; ++i)
        for (std::size_t j = 0; j < T; ++j) a[i * T + j] = matel(R, slots[i], slots[j]);
    const sweepworkdf w{ri->tol.data(), ri->status.data(), ri->pivrow.data()};
    if (const int rc = sweepinv(a, static_cast<int>(T), T, w, nullptr); rc) return rc;
    for (std::size_t i = 0; i < T; ++i)
        for (std::size_t j = i; j < T; ++j) ri->inv[i * T + j] = ri->inv[j * T + i] = a[i * T + j];
    ri->slots = slots;
    return 0;
}

// The cells the pass reads: by column while the records are in
// observation order, else through the accessor.
struct geecells {
    bool fast = false;
    std::vector<datacolumn> x;
    datacolumn mui{}, N{}, depv{}, wvar{}, th{};
    explicit geecells(const geerq& q) : fast(dataset.mapj_identity) {
        if (!fast) return;
        for (const std::int32_t v : q.xvars) x.push_back(data_column(v));
        mui = data_column(q.mui);
        N = data_column(q.N);
        depv = data_column(q.depv);
        wvar = data_column(q.wvar);
        if (q.th) th = data_column(q.th);
    }
    double get(const datacolumn& c, std::int32_t v, std::int32_t o) const { return fast ? c.get(o) : talvo_data(v, o); }
};

// One thread's scratch over its panels, on cache lines of its own.
struct alignas(kCacheLine) geescratch {
    rinvdf ri;
    std::vector<int> slots, seen;
    linevec X, D, e, r, s, v, M, u, w;
};

// One fixed block of panels: its partial matrices and scale, and the
// first refusal among its panels (code, 0 none), on cache lines of its own.
struct alignas(kCacheLine) geeblock {
    linevec xx, xy;
    double phi = 0;
    int rc = 0;
};

// The fixed blocks of a pass over the panels: the blocks of the
// observations (sample module), a panel going with the block of its first
// observation; cut[b] ... cut[b + 1] - 1 are the panels of block b.
struct panelblocks {
    obsblocksdf ob;
    std::vector<std::int64_t> cut;
    panelblocks(const std::vector<grpinfodf>& panels, std::size_t partial_bytes) : ob(1, dataset.nobs, partial_bytes) {
        std::vector<std::int32_t> firsts(panels.size());
        for (std::size_t p = 0; p < panels.size(); ++p) firsts[p] = panels[p].first;
        cut = ob.cuts(firsts.data(), static_cast<std::int64_t>(firsts.size()));
    }
    std::int64_t nb() const noexcept { return ob.bl.nb; }
};

// The terms of panel P (number p) into block B.
void geepanel(const geerq& q, const geecells& C, const matdf& Rh, const std::vector<double>& b, const grpinfodf& P,
              std::int32_t p, geescratch& S, geeblock& B) {
    const int k = q.k, n = q.n;
    const std::size_t ks = static_cast<std::size_t>(k);
    const bool phimode = q.phi[0] != 0;
    const bool ident = q.L.link == kGeeIdentity, gauss = q.L.family == kGeeGauss;
    const int T = P.last - P.first + 1;
    const std::size_t Ts = static_cast<std::size_t>(T);
    if (T > n) {
        B.rc = 134;
        return;
    }
    S.slots.resize(Ts);
    for (int j = 0; j < T; ++j) {
        int sl = j;
        if (q.th) {
            const double t = C.get(C.th, q.th, P.first + j);
            sl = t >= 1 && t < n + 1 ? static_cast<int>(t) - 1 : -1;
            // a slot outside 1..n or used twice in the panel
            if (sl < 0 || S.seen[static_cast<std::size_t>(sl)] == p) {
                B.rc = 9651;
                return;
            }
            S.seen[static_cast<std::size_t>(sl)] = p;
        }
        S.slots[static_cast<std::size_t>(j)] = sl;
    }
    if ((B.rc = getrinv(Rh, S.slots, &S.ri))) return;
    const rinvdf& ri = S.ri;
    linevec &X = S.X, &D = S.D, &e = S.e, &r = S.r, &s = S.s, &v = S.v, &M = S.M, &u = S.u, &w = S.w;
    X.assign(Ts * ks, 0.0);
    D.assign(Ts * ks, 0.0);
    e.assign(Ts, 0.0);
    r.assign(Ts, 1.0);
    s.assign(Ts, 1.0);
    v.assign(Ts, 1.0);
    for (int j = 0; j < T; ++j) {
        const std::int32_t o = P.first + j;
        double* x = X.data() + static_cast<std::size_t>(j) * ks;
        for (std::size_t c = 0; c < q.xvars.size(); ++c) x[c] = C.fast ? C.x[c].get(o) : talvo_data(q.xvars[c], o);
        if (q.cons) x[ks - 1] = 1;
        const double eta = C.get(C.mui, q.mui, o), N = C.get(C.N, q.N, o);
        double mu = 0, dmu = 0, sf = 1;
        if (!gee_link(q.L, eta, N, phimode && q.score, &mu, &dmu, &sf)) {
            B.rc = 430;
            return;
        }
        if (!ident) store(q.mui, o, mu);
        s[static_cast<std::size_t>(j)] = sf;
        double* d = D.data() + static_cast<std::size_t>(j) * ks;
        double db = 0;
        for (std::size_t c = 0; c < ks; ++c) {
            d[c] = x[c] * dmu;
            db += d[c] * b[c];
        }
        const double y = C.get(C.depv, q.depv, o);
        e[static_cast<std::size_t>(j)] = phimode ? y - mu : db + y - mu;
        if (!gauss) {
            const double var = gee_variance(q.L, mu, N);
            v[static_cast<std::size_t>(j)] = var;
            r[static_cast<std::size_t>(j)] = 1 / stsqrt(var);
        }
    }
    if (!gauss)
        for (std::size_t j = 0; j < Ts; ++j) {
            for (std::size_t c = 0; c < ks; ++c) D[j * ks + c] *= r[j];
            e[j] *= r[j];
        }
    w.resize(Ts);
    for (std::size_t j = 0; j < Ts; ++j) w[j] = C.get(C.wvar, q.wvar, P.first + static_cast<std::int32_t>(j));
    const double w1 = w[0];
    if (phimode) {
        double ss = 0;
        for (double x : e) ss += x * x;
        B.phi += w1 * ss / T;
    }
    // M = D*' R^-1 (k x T), or D*' under independence
    M.assign(ks * Ts, 0.0);
    for (std::size_t a = 0; a < ks; ++a)
        for (std::size_t j = 0; j < Ts; ++j) {
            if (q.corr == kGeeIndep) {
                M[a * Ts + j] = D[j * ks + a];
                continue;
            }
            double m = 0;
            for (std::size_t l = 0; l < Ts; ++l) m += D[l * ks + a] * ri.inv[l * Ts + j];
            M[a * Ts + j] = m;
        }
    linevec &xx = B.xx, &xy = B.xy;
    if (!phimode) {
        for (std::size_t a = 0; a < ks; ++a) {
            for (std::size_t j = 0; j < Ts; ++j) xy[a] += M[a * Ts + j] * w[j] * e[j];
            for (std::size_t c = a; c < ks; ++c) {
                double t = 0;
                for (std::size_t j = 0; j < Ts; ++j) t += M[c * Ts + j] * w[j] * D[j * ks + a];
                xx[c * ks + a] += t;
            }
        }
        return;
    }
    const double cw = q.robust && !q.fwt ? w1 * w1 : w1;
    u.assign(ks, 0.0);
    for (std::size_t a = 0; a < ks; ++a)
        for (std::size_t j = 0; j < Ts; ++j) u[a] += M[a * Ts + j] * e[j];
    for (std::size_t a = 0; a < ks; ++a)
        for (std::size_t c = a; c < ks; ++c) {
            double t = 0;
            for (std::size_t j = 0; j < Ts; ++j) t += M[c * Ts + j] * D[j * ks + a];
            xx[c * ks + a] += w1 * t;
            xy[c * ks + a] += cw * u[a] * u[c];
        }
    if (q.score)
        for (std::size_t j = 0; j < Ts; ++j) {
            double t = 0;
            for (std::size_t l = 0; l < Ts; ++l) t += ri.inv[j * Ts + l] * e[l];
            const double z = ident ? r[j] : s[j] * v[j] * r[j];
            store(q.score, P.first + static_cast<std::int32_t>(j), z * t);
        }
}

// The pass over the panels: fixed blocks of panels (each block's partials
// in panel order, the blocks added in block order), dealt to the threads
// of the work-split rule, so the matrices have the same bits at any
// processor count. A refusal is that of the first panel refused.
int geebeta_u(geerq& q) {
    const int k = q.k, n = q.n;
    const std::size_t ks = static_cast<std::size_t>(k);
    matdf bh, Rh;
    if (const int rc = mustmat(q.b1, 1, k, &bh); rc) return rc;
    if (const int rc = mustmat(q.R, n, n, &Rh); rc) return rc;
    std::vector<double> b(ks);
    for (int j = 0; j < k; ++j) b[static_cast<std::size_t>(j)] = matel(bh, 0, j);
    const bool phimode = q.phi[0] != 0;
    double phi = 0;
    if (phimode)
        if (const int rc = sclrld(q.phi, &phi, 1); rc) return rc;
    std::vector<double> xx(ks * ks, 0.0), xy(phimode ? ks * ks : ks, 0.0);
    std::vector<grpinfodf> panels;
    std::int32_t np = 0, mx = 0;
    int rc = getgrpinfo(1, dataset.nobs, q.by, &panels, &np, &mx);
    if (rc == 0 && np > 0) {
        const panelblocks bl(panels, (2 * ks * ks + 1) * sizeof(double));
        const int T = smp_split(dataset.nobs, 2000).T;
        std::vector<geeblock> blk;
        std::vector<geescratch> scr;
        try {
            blk.resize(static_cast<std::size_t>(bl.nb()));
            for (geeblock& B : blk) {
                B.xx.assign(ks * ks, 0.0);
                B.xy.assign(xy.size(), 0.0);
            }
            scr.resize(static_cast<std::size_t>(std::max(T, 1)));
            for (geescratch& S : scr) S.seen.assign(static_cast<std::size_t>(n), -1);
        } catch (const std::bad_alloc&) {
            return error(909);
        }
        const geecells cells(q);
        for_each_block_taken(bl.nb(), T, [&](int t, std::int64_t bi) {
            geeblock& B = blk[static_cast<std::size_t>(bi)];
            geescratch& S = scr[static_cast<std::size_t>(t)];
            const std::size_t ub = static_cast<std::size_t>(bi);
            std::int32_t counter = 0;
            for (std::int64_t p = bl.cut[ub]; p < bl.cut[ub + 1] && !B.rc; ++p) {
                if (share_break(counter)) return;
                geepanel(q, cells, Rh, b, panels[static_cast<std::size_t>(p)], static_cast<std::int32_t>(p), S, B);
            }
        });
        for (const geeblock& B : blk) {
            if (B.rc) {
                rc = B.rc;
                break;
            }
            for (std::size_t i = 0; i < xx.size(); ++i) xx[i] += B.xx[i];
            for (std::size_t i = 0; i < xy.size(); ++i) xy[i] += B.xy[i];
            phi += B.phi;
        }
        if (breakpending()) rc = brk();
        else if (rc == 430) return errmsgline("estimates diverging", 430);
        else if (rc == 134 || rc == 909) return error(rc);
    }
    if (rc && rc != brk()) return rc;
    if (const int r2 = putmat(q.xx, xx, k, k, true); r2) return r2;
    if (const int r2 = putmat(q.xy, xy, k, phimode ? k : 1, phimode); r2) return r2;
    if (rc) return rc;
    if (phimode)
        if (const int r2 = sclrsv(q.phi, &phi); r2) return r2;
    return 0;
}

}  // namespace

int geebeta() {
    if (const int rc = parse({.ifable = perm_notallowed, .oable = perm_notallowed, .opable = perm_allowed}); rc)
        return rc;
    const dynmattype_guard um(kDmMatrix);
    geerq q;
    int* const req[] = {&q.mui, &q.N, &q.by, &q.wvar, &q.depv};
    static const struct {
        const char* name;
        int min;
    } reqn[] = {{"mui", 3}, {"N", 1}, {"by", 2}, {"wvar", 4}, {"depv", 4}};
    for (int i = 0; i < 5; ++i) {
        const int v = onevar(reqn[i].name, reqn[i].min);
        if (v <= 0) return error(198);
        *req[i] = v;
    }
    q.score = std::max(0, onevar("score", 5));
    q.robust = findopt("robust", 6, 0) == 1;
    q.fwt = findopt("fwt", 3, 0) == 1;
    findargn("phi", 3, q.phi, sizeof q.phi, 1);
    char* const names[] = {q.xx, q.xy, q.b1, q.R};
    static const struct {
        const char* name;
        int min;
    } namen[] = {{"xx", 2}, {"xy", 2}, {"b1", 2}, {"R", 1}};
    for (int i = 0; i < 4; ++i) {
        findargn(namen[i].name, namen[i].min, names[i], 40, 1);
        if (!names[i][0] || std::strlen(names[i]) > 32) return error(198);
    }
    q.n = findopta("n", 1, -1);
    if (const int rc = chkrange("n()", q.n, 1, memlimits.matsize); rc) return rc;
    q.th = std::max(0, onevar("th", 1));
    if (const int rc = chkopt(); rc) return rc;
    const int nx = vlist.vrange ? vlist.lnvar : 0;
    for (int i = 0; i < nx; ++i) q.xvars.push_back(vlist.varlist_vr[static_cast<std::size_t>(i)]);
    char w[33] = {};
    macuseshort("S_X_con", w, sizeof w);
    q.cons = std::strcmp(w, "0") != 0;
    q.k = nx + (q.cons ? 1 : 0);
    if (q.k == 0) return error(198);
    macuseshort("S_X_link", w, sizeof w);
    q.L.link = gee_linkcode(w);
    macuseshort("S_X_mvar", w, sizeof w);
    q.L.family = gee_famcode(w);
    if (!q.L.family) return error(198);
    macuseshort("S_X_corr", w, sizeof w);
    q.corr = gee_corrcode(w);
    q.L.k = macnum("S_X_nba");
    q.L.Q = macnum("S_X_pow");
    if (q.k > memlimits.matsize) return error(908);
    return geebeta_u(q);
}

namespace {

// One fixed block of the panels of _GEEUC: its sums (exchangeable: acc;
// lags: lag; pairwise: A, P and the pair weights mobs) and scratch, on
// cache lines of its own.
struct alignas(kCacheLine) geeucblock {
    double acc = 0, A = 0;
    linevec lag, P, mobs, r;
    std::vector<int> sl;
    int rc = 0;
};

// The residual products of one _GEEUC call: the panels in the fixed blocks
// of the observations, each block's sums in panel order, the blocks added
// in block order, so the result has the same bits at any processor count.
int geeucorr_u(const char* aname, int kind, int e, int w, int th, int by, int b, int n, bool fixsing) {
    std::vector<grpinfodf> panels;
    std::int32_t np = 0, mx = 0;
    if (const int rc = getgrpinfo(1, dataset.nobs, by, &panels, &np, &mx); rc) return rc;
    const std::size_t ns = static_cast<std::size_t>(n), nl = static_cast<std::size_t>(std::max(n, b + 1));
    const std::size_t part = kind == 1 ? 1 : kind == 2 ? nl : 2 * ns * ns + 1;
    const panelblocks bl(panels, part * sizeof(double));
    std::vector<geeucblock> blk;
    try {
        blk.resize(static_cast<std::size_t>(bl.nb()));
        for (geeucblock& B : blk) {
            if (kind == 2) B.lag.assign(nl, 0.0);
            if (kind == 3) {
                B.P.assign(ns * ns, 0.0);
                B.mobs.assign(ns * ns, 0.0);
                B.r.assign(ns, 0.0);
            }
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const bool ident = dataset.mapj_identity;
    const datacolumn ec = ident ? data_column(e) : datacolumn{}, wc = ident ? data_column(w) : datacolumn{};
    const datacolumn tc = ident && th ? data_column(th) : datacolumn{};
    const auto val = [&](const datacolumn& c, int v, std::int32_t o) { return ident ? c.get(o) : talvo_data(v, o); };
    for_each_block_taken(bl.nb(), smp_split(dataset.nobs, 2000).T, [&](int, std::int64_t bi) {
        geeucblock& B = blk[static_cast<std::size_t>(bi)];
        const std::size_t ub = static_cast<std::size_t>(bi);
        std::int32_t counter = 0;
        for (std::int64_t pi = bl.cut[ub]; pi < bl.cut[ub + 1]; ++pi) {
            if (share_break(counter)) return;
            const grpinfodf& p = panels[static_cast<std::size_t>(pi)];
            const int T = p.last - p.first + 1;
            const double wi = val(wc, w, p.first);
            auto ev = [&](int j) { return val(ec, e, p.first + j); };
            if (kind == 1) {
                if (T < 2) continue;
                const double g = 2.0 / ((T - 1.0) * T) / wi;
                for (int i = 1; i < T; ++i) {
                    const double m = fixsing ? ev(i) : ev(i) * g;
                    for (int j = 0; j < i; ++j) B.acc += m * wi * ev(j);
                }
            } else if (kind == 2) {
                for (int l = 0; l <= b; ++l) {
                    // a lag as long as the panel has no pair in it
                    if (l >= T) break;
                    double h = 0;
                    for (int j = l; j < T; ++j) h += ev(j) * ev(j - l);
                    B.lag[static_cast<std::size_t>(l)] += fixsing ? h * wi : h / (T * wi - l * wi);
                }
            } else {
                B.A += wi;
                std::fill(B.r.begin(), B.r.end(), 0.0);
                B.sl.resize(static_cast<std::size_t>(T));
                for (int c = 0; c < T; ++c) {
                    const double t = val(tc, th, p.first + c);
                    if (!(t >= 1 && t < n + 1)) {
                        B.rc = 9651;
                        return;
                    }
                    const int sc = static_cast<int>(t) - 1;
                    B.sl[static_cast<std::size_t>(c)] = sc;
                    B.r[static_cast<std::size_t>(sc)] = ev(c);
                    for (int i = 0; i <= c; ++i) {
                        const int a = std::max(sc, B.sl[static_cast<std::size_t>(i)]);
                        const int bb = std::min(sc, B.sl[static_cast<std::size_t>(i)]);
                        B.mobs[static_cast<std::size_t>(a) * ns + static_cast<std::size_t>(bb)] += wi;
                    }
                }
                for (std::size_t i = 0; i < ns; ++i)
                    for (std::size_t j = 0; j <= i; ++j) B.P[i * ns + j] += wi * B.r[i] * B.r[j];
            }
        }
    });
    if (const int rc = brk(); rc) return rc;
    double acc = 0, A = 0;
    std::vector<double> lag(kind == 2 ? nl : 0, 0.0), P(kind == 3 ? ns * ns : 0, 0.0), mobs(P.size(), 0.0);
    for (const geeucblock& B : blk) {
        if (B.rc) return B.rc;
        acc += B.acc;
        A += B.A;
        for (std::size_t i = 0; i < lag.size(); ++i) lag[i] += B.lag[i];
        for (std::size_t i = 0; i < P.size(); ++i) {
            P[i] += B.P[i];
            mobs[i] += B.mobs[i];
        }
    }
    if (kind == 1) return sclrsv(aname, &acc);
    if (kind == 2) {
        lag.resize(ns);
        return putmat(aname, lag, 1, n, false);
    }
    if (A != 0)
        for (std::size_t i = 0; i < ns; ++i)
            for (std::size_t j = 0; j <= i; ++j) {
                const double m = mobs[i * ns + j];
                P[i * ns + j] *= A / (m != 0 ? m : 1);
            }
    return putmat(aname, P, n, n, true);
}

}  // namespace

int geeucorr() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed});
        rc)
        return rc;
    const dynmattype_guard um(kDmMatrix);
    if (vlist.lnvar != 2) return error(103);
    char a[40] = {}, ty[40] = {};
    findargn("a", 1, a, sizeof a, 1);
    findargn("ty", 2, ty, sizeof ty, 1);
    if (!a[0] || !ty[0] || std::strlen(a) > 32) return error(198);
    const int th = onevar("th", 1), l = onevar("l", 1), by = onevar("by", 2);
    if (th < 0 || l <= 0 || by <= 0) return error(198);
    const int b = findopta("b", 1, -1);
    if (const int rc = chkrange("b()", b, 0, memlimits.matsize); rc) return rc;
    const int n = findopta("n", 1, -1);
    if (const int rc = chkrange("n()", n, 1, memlimits.matsize); rc) return rc;
    const bool fixsing = findopt("fixsing", 7, 0) == 1;
    if (const int rc = chkopt(); rc) return rc;
    const int code = gee_corrcode(ty);
    int kind = 0;
    if (code == 2) kind = 1;
    else if (code == 3 || code == 4) kind = 2;
    else if (code == 5 || code == 6) kind = 3;
    if (!kind) return 0;
    if (kind == 3 && !th) return error(198);
    return geeucorr_u(a, kind, vlist.varlist_vr[0], vlist.varlist_vr[1], th, by, b, n, fixsing);
}

int geercorr() {
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed});
        rc)
        return rc;
    const dynmattype_guard um(kDmMatrix);
    char c[40] = {}, a[40] = {}, r[40] = {};
    findargn("c", 1, c, sizeof c, 1);
    findargn("a", 1, a, sizeof a, 1);
    findargn("r", 1, r, sizeof r, 1);
    if (!c[0] || !a[0] || !r[0]) return error(198);
    const int n = findopta("n", 1, -1), b = findopta("b", 1, -1);
    if (const int rc = chkopt(); rc) return rc;
    matdf R, P;
    if (const int rc = ismatname(r, &R); rc) return rc;
    const int code = gee_corrcode(c);
    if (code >= 3 && code <= 6)
        if (const int rc = ismatname(a, &P); rc) return rc;
    if (n <= 0) return 0;
    if (R.rows < n || R.cols < n) return error(503);
    if ((code == 3 || code == 4) && P.cols < n) return error(503);
    if ((code == 5 || code == 6) && (P.rows < n || P.cols < n)) return error(503);
    if (code < 1 || code > 6) return 0;
    double rho = 0;
    if (code == 2 && sclrld(a, &rho, 0)) rho = 0;
    auto clip = [](double t) { return t > 1 ? 1.0 : std::max(t, -1.0); };
    for (int i = 0; i < n; ++i) {
        matstel(R, i, i, 1);
        for (int j = i + 1; j < n; ++j) {
            const int lagj = j - i;
            double x = 0;
            switch (code) {
            case 2: x = rho; break;
            case 3: x = lagj < b ? matel(P, 0, lagj) : 0; break;
            case 4: x = matel(P, 0, lagj); break;
            case 5: x = j < i + b ? clip(matel(P, i, j)) : 0; break;
            case 6: x = clip(matel(P, i, j)); break;
            default: break;
            }
            matstel(R, i, j, x);
            matstel(R, j, i, x);
        }
    }
    return 0;
}

void register_builtins_gee(builtin_binder& b) {
    b.bind("geebeta", geebeta);
    b.bind("geeucorr", geeucorr);
    b.bind("geercorr", geercorr);
}

}  // namespace talvo
