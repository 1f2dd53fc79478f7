// Least squares through the moment matrix: reg1 (cross products, sweep,
// estimation objects and the summary record) and reg2 (scaled Cholesky
// coefficients, fit statistics, residual and score passes serial and split
// over threads, robust variance, posting), with the legacy results regrslt.
#include "engine/stats/regress/regress_core.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/accum.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/accum_xprod.h"
#include "engine/stats/regress/moment.h"

namespace talvo {

namespace {

constexpr int kPassD = 100;
constexpr int kXbChunk = 64;  // observations whose predictions are formed together


inline int brk() { return breakcode(); }
inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}

// Splits "L2D.gdp" at its last period into the operator text "L2D" and the
// name; 198 when either does not fit the record (32 and 19 characters).
int split_opname(const std::string& full, char* op, char* name) {
    const std::size_t dot = full.rfind('.');
    const std::string o = dot == std::string::npos ? "" : full.substr(0, dot);
    const std::string n = dot == std::string::npos ? full : full.substr(dot + 1);
    if (n.size() > 32 || o.size() > 19) return error(198);
    std::snprintf(op, 20, "%s", o.c_str());
    std::snprintf(name, 33, "%s", n.c_str());
    return 0;
}

// The name and operator text of varlist element i.
void elname(int i, std::string* op, std::string* name) {
    const std::string full = realopvarname(i);
    const std::size_t dot = full.rfind('.');
    *op = dot == std::string::npos ? "" : full.substr(0, dot);
    *name = dot == std::string::npos ? full : full.substr(dot + 1);
}

// --- the residual and score passes ------------------------------------------------

// The observations of the passes: decided once per fit. The list is the
// one the sample set-up kept when it still matches, else built here.
struct passplan {
    bool decided = false;
    bool par = false;
    obsvec own;
    const std::int32_t* list = nullptr;
    std::int64_t n = 0;
    smpsplitdf sp{1, 0};
};

int decide(passplan& pl) {
    if (pl.decided) return 0;
    pl.decided = true;
    const std::int64_t n = std::max<std::int64_t>(0, static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1);
    smpsplitdf sp = smp_split(n, kPassD);
    smpprocs.smpprocs_cur = sp.T;
    if (sp.T <= 1) return 0;
    std::int64_t c = 0;
    if (const std::int32_t* kept = samplelist.get(&c); kept) {
        pl.list = kept;
    } else {
        try {
            pl.own.resize(static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            return error(909);
        }
        c = buildobslist_smp(pl.own.data(), ifin.nobs1, ifin.nobs2);
        pl.own.resize(static_cast<std::size_t>(c));
        pl.list = pl.own.data();
    }
    sp = smp_split(c, kPassD);
    smpprocs.smpprocs_cur = sp.T;
    if (sp.T <= 1) {
        obsvec().swap(pl.own);
        pl.list = nullptr;
        return 0;
    }
    pl.n = c;
    pl.par = true;
    pl.sp = sp;
    return 0;
}

// The model's variables and coefficients as read by the passes: the
// fields of the regressors and the outcome, an observation's record found
// once for its prediction.
struct fitdata {
    std::vector<std::int32_t> xoff;
    std::vector<unsigned char> xtype;
    std::int32_t yoff = 0, woff = 0;
    unsigned char ytype = 0, wtype = 0;
    const double* b;
    int nreg;
    bool cons;
    double bcons;
    bool wt;
    double x(int j, std::int32_t obs) const noexcept {
        return decode_cell(xtype[static_cast<std::size_t>(j)], obsptr(obs) + xoff[static_cast<std::size_t>(j)]);
    }
    double y(std::int32_t obs) const noexcept { return decode_cell(ytype, obsptr(obs) + yoff); }
    double xb(std::int32_t obs) const noexcept {
        const unsigned char* rec = obsptr(obs);
        compsum s;
        for (int j = 0; j < nreg; ++j)
            s.add(b[j] * decode_cell(xtype[static_cast<std::size_t>(j)], rec + xoff[static_cast<std::size_t>(j)]));
        if (cons) s.add(bcons);
        return s.total();
    }
    double w(std::int32_t obs) const noexcept { return wt ? decode_cell(wtype, obsptr(obs) + woff) : 1.0; }
    // xb of the c observations obs[0 .. c-1] into out: four at a time, each
    // lane doing exactly the operations of xb.
    void xb_many(const std::int32_t* obs, int c, double* out) const noexcept;
};

// Compensated sums of two observations side by side: each lane adds as
// compsum::add does (the error step's branch taken as a choice of operands,
// the exponents compared through their masked bits).
typedef double v2d __attribute__((vector_size(16)));
typedef std::int64_t v2l __attribute__((vector_size(16)));
struct compsum2 {
    v2d s = {0.0, 0.0};
    v2d e = {0.0, 0.0};
    void add(v2d x) noexcept {
        const v2d old = s;
        s = old + x;
        const v2l mask = {0x7ff0000000000000LL, 0x7ff0000000000000LL};
        const v2d eo = std::bit_cast<v2d>(std::bit_cast<v2l>(old) & mask);
        const v2d ex = std::bit_cast<v2d>(std::bit_cast<v2l>(x) & mask);
        const auto first = eo >= ex;
        const v2d hi = first ? old : x, lo = first ? x : old;
        e = ((hi - s) + lo) + e;
    }
    v2d total() const noexcept { return s + e; }
};

void fitdata::xb_many(const std::int32_t* obs, int c, double* out) const noexcept {
    int k = 0;
    // Four observations as two pairs, so that the two running sums overlap.
    for (; k + 3 < c; k += 4) {
        for (int a = k + obsahead; a < k + obsahead + 4 && a < c; ++a) prefetch_obs(obs[a]);
        const unsigned char* r0 = obsptr(obs[k]);
        const unsigned char* r1 = obsptr(obs[k + 1]);
        const unsigned char* r2 = obsptr(obs[k + 2]);
        const unsigned char* r3 = obsptr(obs[k + 3]);
        compsum2 s, u;
        for (int j = 0; j < nreg; ++j) {
            const unsigned char t = xtype[static_cast<std::size_t>(j)];
            const std::int32_t o = xoff[static_cast<std::size_t>(j)];
            const v2d bj = {b[j], b[j]};
            const v2d xv = {decode_cell(t, r0 + o), decode_cell(t, r1 + o)};
            const v2d xw = {decode_cell(t, r2 + o), decode_cell(t, r3 + o)};
            s.add(bj * xv);
            u.add(bj * xw);
        }
        if (cons) {
            s.add(v2d{bcons, bcons});
            u.add(v2d{bcons, bcons});
        }
        const v2d ts = s.total(), tu = u.total();
        out[k] = ts[0];
        out[k + 1] = ts[1];
        out[k + 2] = tu[0];
        out[k + 3] = tu[1];
    }
    for (; k < c; ++k) out[k] = xb(obs[k]);
}

fitdata make_fitdata(const double* b, int k, bool cons) {
    fitdata f;
    f.nreg = vlist.lnvar - 1;
    for (int j = 1; j < vlist.lnvar; ++j) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(j)];
        f.xoff.push_back(dataset.mapi[v - 1]);
        f.xtype.push_back(dataset.typlist[v - 1]);
    }
    const std::int32_t y = vlist.varlist_vr[0];
    f.yoff = dataset.mapi[y - 1];
    f.ytype = dataset.typlist[y - 1];
    f.b = b;
    f.cons = cons;
    f.bcons = cons ? b[k - 1] : 0.0;
    f.wt = wgt.weclause != 0;
    if (f.wt) {
        f.woff = dataset.mapi[estsample.fastaccess2 - 1];
        f.wtype = dataset.typlist[estsample.fastaccess2 - 1];
    }
    return f;
}

inline bool insample(std::int32_t obs) { return idata(estsample.fastaccess1, obs) != 0; }

int reg2ess(const fitdata& f, passplan& pl, double* rss) {
    if (const int rc = decide(pl); rc) return rc;
    // Fixed blocks of the observation range, added in block order.
    const obsblocksdf ob(ifin.nobs1, ifin.nobs2, 0);
    std::vector<compsum> part;
    try {
        part.resize(static_cast<std::size_t>(ob.bl.nb));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    // The squared residuals of c observations added in order.
    auto add = [&](const std::int32_t* obs, int c, compsum& s) {
        double xb[kXbChunk];
        f.xb_many(obs, c, xb);
        for (int k = 0; k < c; ++k) {
            const double r = xb[k] - f.y(obs[k]);
            s.add(f.wt ? r * r * f.w(obs[k]) : r * r);
        }
    };
    if (!pl.par) {
        for (std::int64_t b = 0; b < ob.bl.nb; ++b) {
            const smpsharedf r = ob.obs(b);
            std::int32_t chunk[kXbChunk];
            int c = 0;
            for (std::int64_t o = r.lo; o < r.hi; ++o) {
                const auto obs = static_cast<std::int32_t>(o);
                fetch_obs(o + obsahead, r.hi - 1, 0);
                if (!insample(obs)) continue;
                chunk[c] = obs;
                if (++c == kXbChunk) {
                    if (brk()) return brk();
                    add(chunk, c, part[static_cast<std::size_t>(b)]);
                    c = 0;
                }
            }
            if (brk()) return brk();
            add(chunk, c, part[static_cast<std::size_t>(b)]);
        }
    } else {
        const std::int64_t n = pl.n;
        std::vector<std::int64_t> cut;
        try {
            cut = ob.cuts(pl.list, n);
        } catch (const std::bad_alloc&) {
            return error(909);
        }
        // Each block to whichever share is free next: its sum is its own.
        for_each_block_taken(ob.bl.nb, pl.sp.T, [&](int, std::int64_t b) {
            // The block's sum kept here and stored at its end: neighbouring
            // blocks' sums share cache lines.
            compsum sb;
            const std::int64_t end = cut[static_cast<std::size_t>(b) + 1];
            for (std::int64_t k = cut[static_cast<std::size_t>(b)]; k < end; k += kXbChunk) {
                if (brk()) return;
                add(pl.list + k, static_cast<int>(std::min<std::int64_t>(kXbChunk, end - k)), sb);
            }
            part[static_cast<std::size_t>(b)] = sb;
        });
        if (brk()) return brk();
    }
    compsum s;
    for (const compsum& c : part) s.fold(c);
    *rss = s.total();
    return brk();
}

// --- the refinement of the double solution ----------------------------------------
// One pass forms each residual of the double solution b as if in twice the
// precision (the products split exactly, the sum by error-free additions
// with the errors gathered apart, rounded at the end), their weighted sum
// of squares rr and g = X'Wr (compensated, the constant's column 1). The
// correction d = V g / m (V the inverse of the cross products, m the mean
// aweight that scales them, else 1) takes b to the least-squares solution
// to the rounding of its digits, and the residual sum of squares of b + d
// is rr - d'g, exact to second order: the double solution's loss (a
// residual small against its prediction, an intercept its terms cancel)
// goes at the cost of one pass, the pass that sums the squared residuals.

inline void two_sum(double a, double b, double& s, double& e) noexcept {
    s = a + b;
    const double z = s - a;
    e = (a - (s - z)) + (b - z);
}
inline void split27(double a, double& h, double& l) noexcept {
    const double c = 134217729.0 * a;  // 2^27 + 1
    h = c - (c - a);
    l = a - h;
}

struct refinepart {
    compsum rr, w;
    std::vector<compsum> g;
};

int reg2refine(const fitdata& f, passplan& pl, int k, double N, const double* V, double* b, double* rss, bool* done) {
    *done = false;
    if (const int rc = decide(pl); rc) return rc;
    const int nreg = f.nreg;
    std::vector<double> bh(static_cast<std::size_t>(k)), bl(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) split27(b[j], bh[static_cast<std::size_t>(j)], bl[static_cast<std::size_t>(j)]);
    auto one = [&](std::int32_t obs, refinepart& P) {
        double s = -f.y(obs), c = 0, t = 0;
        for (int j = 0; j < nreg; ++j) {
            const double x = f.x(j, obs), p = b[j] * x;
            double xh, xl;
            split27(x, xh, xl);
            const std::size_t J = static_cast<std::size_t>(j);
            const double e = ((bh[J] * xh - p) + bh[J] * xl + bl[J] * xh) + bl[J] * xl;
            two_sum(s, p, s, t);
            c += t + e;
        }
        if (f.cons) {
            two_sum(s, b[k - 1], s, t);
            c += t;
        }
        const double r = -(s + c), w = f.w(obs), wr = w * r;
        P.rr.add(wr * r);
        P.w.add(w);
        for (int j = 0; j < nreg; ++j) P.g[static_cast<std::size_t>(j)].add(wr * f.x(j, obs));
        if (f.cons) P.g[static_cast<std::size_t>(k - 1)].add(wr);
    };
    const obsblocksdf ob(ifin.nobs1, ifin.nobs2, 0);
    std::vector<refinepart> part;
    try {
        part.resize(static_cast<std::size_t>(ob.bl.nb));
        for (refinepart& P : part) P.g.resize(static_cast<std::size_t>(k));
    } catch (const std::bad_alloc&) { return error(909); }
    if (!pl.par) {
        for (std::int64_t bk = 0; bk < ob.bl.nb; ++bk) {
            const smpsharedf r = ob.obs(bk);
            refinepart& P = part[static_cast<std::size_t>(bk)];
            for (std::int64_t o = r.lo; o < r.hi; ++o) {
                const auto obs = static_cast<std::int32_t>(o);
                fetch_obs(o + obsahead, r.hi - 1, 0);
                if (!insample(obs)) continue;
                if (((o - r.lo) & 1023) == 0 && brk()) return brk();
                one(obs, P);
            }
        }
    } else {
        std::vector<std::int64_t> cut;
        try {
            cut = ob.cuts(pl.list, pl.n);
        } catch (const std::bad_alloc&) { return error(909); }
        for_each_block_taken(ob.bl.nb, pl.sp.T, [&](int, std::int64_t bk) {
            refinepart P;
            P.g.resize(static_cast<std::size_t>(k));
            const std::int64_t end = cut[static_cast<std::size_t>(bk) + 1];
            for (std::int64_t q = cut[static_cast<std::size_t>(bk)]; q < end; ++q) {
                if (((q - cut[static_cast<std::size_t>(bk)]) & 1023) == 0 && brk()) return;
                one(pl.list[q], P);
            }
            part[static_cast<std::size_t>(bk)] = std::move(P);
        });
        if (brk()) return brk();
    }
    refinepart T;
    T.g.resize(static_cast<std::size_t>(k));
    for (const refinepart& P : part) {
        T.rr.fold(P.rr);
        T.w.fold(P.w);
        for (int j = 0; j < k; ++j) T.g[static_cast<std::size_t>(j)].fold(P.g[static_cast<std::size_t>(j)]);
    }
    std::vector<double> g(static_cast<std::size_t>(k)), d(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) g[static_cast<std::size_t>(j)] = T.g[static_cast<std::size_t>(j)].total();
    const double W = T.w.total(), m = f.wt && wgt.wgttype == wgt_aweight && N > 0 ? W / N : 1.0;
    compsum dg;
    for (int i = 0; i < k; ++i) {
        compsum di;
        for (int j = 0; j < k; ++j) di.add(V[at(i, j)] * g[static_cast<std::size_t>(j)]);
        d[static_cast<std::size_t>(i)] = di.total() / m;
        dg.add(d[static_cast<std::size_t>(i)] * g[static_cast<std::size_t>(i)]);
    }
    const double rr = T.rr.total(), rs = rr - dg.total();
    bool finite = std::isfinite(rs);
    for (double v : d) finite = finite && std::isfinite(v);
    if (!finite) return 0;  // a value past the split's range: the plain pass serves
    for (int i = 0; i < k; ++i) b[i] += d[static_cast<std::size_t>(i)];
    *rss = rs;
    *done = true;
    return 0;
}

int reg2score(const fitdata& f, passplan& pl, std::int32_t sv) {
    if (const int rc = decide(pl); rc) return rc;
    auto one = [&](std::int32_t obs) {
        const double e = f.y(obs) - f.xb(obs);
        store(sv, obs, f.wt ? e * f.w(obs) : e);
    };
    if (!pl.par) {
        for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
            if (!insample(obs)) continue;
            if (brk()) return brk();
            one(obs);
        }
        return 0;
    }
    const std::int64_t n = pl.n;
    for_each_share(pl.sp, n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t k = lo; k < hi; ++k) {
            if (brk()) return;
            one(pl.list[k]);
        }
    });
    return brk();
}

// HC2/HC3 scores: e / (1 - h) or e / sqrt(1 - h), h = x'Ax with the constant.
int reg2score2(const fitdata& f, passplan& pl, std::int32_t sv, const double* A, int k, bool hc2,
               unsigned char* lev1) {
    if (const int rc = decide(pl); rc) return rc;
    auto one = [&](std::int32_t obs, double* xv) -> int {
        for (int j = 0; j < f.nreg; ++j) xv[j] = f.x(j, obs);
        if (f.cons) xv[k - 1] = 1.0;
        double h = 0;
        for (int j = 0; j < k; ++j) {
            h += xv[j] * xv[j] * A[at(j, j)];
            for (int l = 0; l < j; ++l) h += 2.0 * xv[j] * xv[l] * A[at(j, l)];
        }
        const double e = f.y(obs) - f.xb(obs);
        if (h == 1.0) {
            store(sv, obs, 0.0);
            return 1;
        }
        const double d = hc2 ? std::sqrt(1.0 - h) : 1.0 - h;
        store(sv, obs, f.wt ? f.w(obs) * e / d : e / d);
        return 0;
    };
    std::int64_t nlev1 = 0;
    if (!pl.par) {
        std::vector<double> xv(static_cast<std::size_t>(k) + 1);
        for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
            if (!insample(obs)) continue;
            if (brk()) return brk();
            nlev1 += one(obs, xv.data());
        }
    } else {
        const int T = pl.sp.T;
        const std::int64_t n = pl.n;
        std::vector<std::vector<double>> bufs;
        std::vector<std::int64_t> cnt(static_cast<std::size_t>(T), 0);
        try {
            for (int t = 0; t < T; ++t) bufs.emplace_back(static_cast<std::size_t>(k) + 1);
        } catch (const std::bad_alloc&) {
            return error(909);
        }
        for_each_share(pl.sp, n, [&](int t, std::int64_t lo, std::int64_t hi) {
            std::int64_t c = 0;
            for (std::int64_t q = lo; q < hi; ++q) {
                if (brk()) break;
                c += one(pl.list[q], bufs[static_cast<std::size_t>(t)].data());
            }
            cnt[static_cast<std::size_t>(t)] = c;
        });
        for (std::int64_t c : cnt) nlev1 += c;
    }
    if (nlev1 > 0) *lev1 = 1;
    return brk();
}

// --- the extended-precision solution -------------------------------------------------
// A small fit whose double solution may have lost digits is solved again
// from the data in binary128: cross products about the means (or raw), the
// sweep with the same relative tolerance, the coefficients and the inverse,
// and the residual sum of squares. Plain double cross products lose the
// pivots of nearly collinear polynomial designs (residual pivots down to
// 1e-15 of their diagonal), which the binary128 sums keep. The double
// solution shows the loss itself (ext_wanted and the two tests after it): a
// pivot the sweep dropped, a Cholesky factor that fails, a bound on the
// condition number of the unit-diagonal cross products above kExtCond
// (where the double solution's relative error may pass 1e-10), an outcome
// far larger than its residuals, or an intercept whose terms cancel.
// Otherwise the double solution, refined by reg2refine, stands: on
// well-conditioned data it equals the binary128 one to rounding.
using quad = __float128;

constexpr double kExtWork = 4e6;  // observations x (coefficients + 1)^2 at most
constexpr int kExtMaxCoef = 40;
constexpr double kExtCond = 1e6;

// Whether the double solution of a fit needs the binary128 one: xxd holds
// the diagonal of X'X over the kp solved coefficients, A the inverse (k x
// k, the constant of a centred fit last, its X'X diagonal N). With S the
// cross products scaled to a unit diagonal, the diagonal of S^-1 is
// inv_jj xx_jj, and kp times its trace bounds the condition number of S
// from above.
bool ext_wanted(const std::vector<double>& xxd, const double* A, int kp, int k, double N, bool centred) {
    double tr = 0;
    for (int j = 0; j < kp; ++j) {
        const double d = xxd[static_cast<std::size_t>(j)], v = A[at(j, j)];
        if (!(d > 0)) continue;  // a column of zeros is dropped in any precision
        if (v == 0) return true;
        tr += std::fabs(v) * d;
    }
    if (centred) tr += std::fabs(A[at(k - 1, k - 1)]) * N;
    return !(tr * k <= kExtCond);
}

// The outcome's side: a residual of the data pass carries the rounding of
// a prediction the size of y, so its sum of squares loses digits when y's
// scale (root mean square about 0) is large against the residuals' (a level
// of 1e12 with residuals of 0.1, or a fit that is nearly perfect). The
// residual sum of squares from the cross products (Q - b'X'y, good to
// rounding of Q) serves for the test: the ratio of the squared scales must
// stay below kExtCond^2 / 100.
bool ext_wanted_y(const regsumdf& r, const double* b, const double* p, int kp) {
    if (!(r.N > 0)) return false;
    compsum bxy;
    for (int i = 0; i < kp; ++i) bxy.add(b[i] * p[i]);
    const double m = r.sumy / r.N, scale2 = r.centred ? m * m + r.sumy2 / r.N : r.sumy2 / r.N;
    const double rss = r.sumy2 - bxy.total();
    return !(rss / r.N * (kExtCond * kExtCond / 100) > scale2);
}

// The intercept of a centred fit, mean(y) - sum of mean(x_j) b_j: when its
// terms cancel to below 1e-6 of their size, its relative error may pass
// 1e-10 (an intercept that is 0 shows as the rounding of the terms).
bool ext_wanted_cons(const regsumdf& r, const double* b, const double* mns, int kp) {
    if (!(r.N > 0)) return false;
    compsum c;
    double size = std::fabs(r.sumy / r.N);
    c.add(r.sumy / r.N);
    for (int i = 0; i < kp; ++i) {
        const double t = (mns[i] / r.N) * b[i];
        c.add(-t);
        size += std::fabs(t);
    }
    return !(std::fabs(c.total()) > 1e-6 * size) && size > 0;
}

struct extfit {
    bool ok = false;
    std::vector<quad> b;         // k coefficients, the constant last
    std::vector<double> inv;     // k x k unscaled inverse
    double rss = 0;
};

bool ext_eligible(int k) {
    const double n = std::max(0, ifin.nobs2 - ifin.nobs1 + 1);
    return k <= kExtMaxCoef && n * (k + 1.0) * (k + 1.0) <= kExtWork;
}

// Sweeps the q x q block of a (stride ld) in natural order; pivots whose
// residual falls to the tolerance of their original diagonal are dropped
// (row and column 0). Column q (the response) is carried along.
void ext_sweep(std::vector<quad>& a, int q, int ld, std::vector<char>& dropped) {
    std::vector<quad> orig(static_cast<std::size_t>(q));
    for (int j = 0; j < q; ++j) orig[static_cast<std::size_t>(j)] = a[static_cast<std::size_t>(j * ld + j)];
    dropped.assign(static_cast<std::size_t>(q), 0);
    for (int kk = 0; kk < q; ++kk) {
        const quad d = a[static_cast<std::size_t>(kk * ld + kk)];
        const double tol = std::max(matrind.tol_1 * static_cast<double>(orig[static_cast<std::size_t>(kk)]), matrind.tol_0);
        if (!(static_cast<double>(d) > tol)) {
            dropped[static_cast<std::size_t>(kk)] = 1;
            for (int i = 0; i <= q; ++i) a[static_cast<std::size_t>(kk * ld + i)] = a[static_cast<std::size_t>(i * ld + kk)] = 0;
            continue;
        }
        for (int i = 0; i <= q; ++i) {
            if (i == kk) continue;
            const quad f = a[static_cast<std::size_t>(i * ld + kk)] / d;
            if (f == 0) continue;
            for (int j = 0; j <= q; ++j)
                if (j != kk) a[static_cast<std::size_t>(i * ld + j)] -= f * a[static_cast<std::size_t>(kk * ld + j)];
        }
        for (int j = 0; j <= q; ++j)
            if (j != kk) {
                a[static_cast<std::size_t>(kk * ld + j)] /= d;
                a[static_cast<std::size_t>(j * ld + kk)] = a[static_cast<std::size_t>(kk * ld + j)];
            }
        a[static_cast<std::size_t>(kk * ld + kk)] = -1 / d;
    }
}

int ext_solve(const fitdata& f, int k, bool centred, bool cons, extfit* out) {
    const int nreg = f.nreg;
    const int q = centred ? nreg : nreg + (cons ? 1 : 0);  // swept columns
    const int ld = q + 1;
    std::vector<quad> a(static_cast<std::size_t>(ld) * ld, 0);
    std::vector<quad> mean(static_cast<std::size_t>(nreg) + 1, 0);
    std::vector<quad> xv(static_cast<std::size_t>(ld));
    quad W = 0;
    // Column j < nreg regressor j, then the constant (raw with a constant), column q the response.
    auto load = [&](std::int32_t obs) {
        for (int j = 0; j < nreg; ++j) xv[static_cast<std::size_t>(j)] = f.x(j, obs);
        if (!centred && cons) xv[static_cast<std::size_t>(nreg)] = 1;
        xv[static_cast<std::size_t>(q)] = f.y(obs);
    };
    if (centred) {
        for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
            if (!insample(obs)) continue;
            const quad w = f.w(obs);
            W += w;
            for (int j = 0; j < nreg; ++j) mean[static_cast<std::size_t>(j)] += w * static_cast<quad>(f.x(j, obs));
            mean[static_cast<std::size_t>(nreg)] += w * static_cast<quad>(f.y(obs));
        }
        if (!(W > 0)) return 0;
        for (quad& m : mean) m /= W;
    }
    for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
        if (!insample(obs)) continue;
        if (brk()) return brk();
        load(obs);
        if (centred) {
            for (int j = 0; j < nreg; ++j) xv[static_cast<std::size_t>(j)] -= mean[static_cast<std::size_t>(j)];
            xv[static_cast<std::size_t>(q)] -= mean[static_cast<std::size_t>(nreg)];
        } else {
            W += static_cast<quad>(f.w(obs));
        }
        const quad w = f.w(obs);
        for (int i = 0; i <= q; ++i) {
            const quad wi = w * xv[static_cast<std::size_t>(i)];
            for (int j = 0; j <= i; ++j) a[static_cast<std::size_t>(i * ld + j)] += wi * xv[static_cast<std::size_t>(j)];
        }
    }
    for (int i = 0; i <= q; ++i)
        for (int j = 0; j < i; ++j) a[static_cast<std::size_t>(j * ld + i)] = a[static_cast<std::size_t>(i * ld + j)];
    std::vector<char> dropped;
    ext_sweep(a, q, ld, dropped);
    out->b.assign(static_cast<std::size_t>(k), 0);
    out->inv.assign(static_cast<std::size_t>(k) * k, 0.0);
    std::vector<quad> inv(static_cast<std::size_t>(k) * k, 0);
    for (int i = 0; i < q; ++i) {
        out->b[static_cast<std::size_t>(i)] = dropped[static_cast<std::size_t>(i)] ? 0 : a[static_cast<std::size_t>(i * ld + q)];
        for (int j = 0; j < q; ++j) inv[static_cast<std::size_t>(i * k + j)] = -a[static_cast<std::size_t>(i * ld + j)];
    }
    if (centred && cons) {
        quad b0 = mean[static_cast<std::size_t>(nreg)];
        for (int j = 0; j < nreg; ++j) b0 -= out->b[static_cast<std::size_t>(j)] * mean[static_cast<std::size_t>(j)];
        out->b[static_cast<std::size_t>(k - 1)] = b0;
        quad vc = 1 / W;
        for (int j = 0; j < nreg; ++j) {
            quad c = 0;
            for (int m = 0; m < nreg; ++m) c -= mean[static_cast<std::size_t>(m)] * inv[static_cast<std::size_t>(m * k + j)];
            inv[static_cast<std::size_t>((k - 1) * k + j)] = inv[static_cast<std::size_t>(j * k + k - 1)] = c;
            vc -= mean[static_cast<std::size_t>(j)] * c;
        }
        inv[static_cast<std::size_t>((k - 1) * k + k - 1)] = vc;
    }
    for (std::size_t i = 0; i < inv.size(); ++i) out->inv[i] = static_cast<double>(inv[i]);
    // The residual sum of squares with the binary128 coefficients.
    quad rss = 0;
    for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
        if (!insample(obs)) continue;
        quad e = f.y(obs);
        for (int j = 0; j < nreg; ++j) e -= out->b[static_cast<std::size_t>(j)] * static_cast<quad>(f.x(j, obs));
        if (cons) e -= out->b[static_cast<std::size_t>(k - 1)];
        rss += static_cast<quad>(f.w(obs)) * e * e;
    }
    out->rss = static_cast<double>(rss);
    out->ok = true;
    return 0;
}

}  // namespace

double loglik(double N, double rss) { return -0.5 * N * (std::log(2.0 * M_PI) + std::log(rss / N) + 1.0); }


int regrec_init(const regoptdf* ro, double sumy, double sumy2, double N, unsigned char centred, regsumdf* rec) {
    *rec = regsumdf{};
    rec->sumy = sumy;
    rec->sumy2 = sumy2;
    rec->N = N;
    rec->minus1 = -1;
    rec->hascons_model = ro->constant;
    rec->hascons = ro->hascons;
    rec->nonfweight = wgt.weclause && wgt.wgttype != wgt_fweight;
    rec->centred = centred;
    if (ro->depname[0]) {
        if (const int rc = split_opname(ro->depname, rec->depop, rec->depvar); rc) return rc;
        char op[20], nm[33];
        if (const int rc = rcpparsevar(op, nm, ro->depname); rc) return rc;
        std::snprintf(rec->depop, sizeof rec->depop, "%s", op);
        std::snprintf(rec->depvar, sizeof rec->depvar, "%s", nm);
        return 0;
    }
    std::string op, nm;
    elname(0, &op, &nm);
    return split_opname(op.empty() ? nm : op + "." + nm, rec->depop, rec->depvar);
}

int make_regcolnames(int k, bool cons) {
    mstripedf* s = make_mstripe("colnames", kDmEstNames, k);
    if (!s) return 1;
    for (int j = 0; j < k; ++j) {
        if (j == k - 1 && cons) {
            put_simple_mstripe(s, j, "", "", "_cons");
        } else {
            std::string op, nm;
            elname(j + 1, &op, &nm);
            put_simple_mstripe(s, j, "", op.c_str(), nm.c_str());
        }
    }
    return 0;
}

int reg_passes(const double* b, int k, int nreg, bool cons, double* rss, std::int32_t scorevar) {
    passplan plan;
    fitdata fd = make_fitdata(b, k, cons);
    fd.nreg = nreg;
    if (rss)
        if (const int rc = reg2ess(fd, plan, rss); rc) return rc;
    if (scorevar) return reg2score(fd, plan, scorevar);
    return 0;
}

int regwork_alloc(regworkdf* w) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    w->A.reset(new (std::nothrow) double[ms * ms]);
    w->p.reset(new (std::nothrow) double[ms]);
    w->b.reset(new (std::nothrow) double[ms]);
    return w->A && w->p && w->b ? 0 : error(909);
}

int regwork_load(regworkdf* w, regsumdf* r, int* k) {
    if (const int rc = regwork_alloc(w); rc) return rc;
    const auto* stored = static_cast<const regsumdf*>(dmfind("regress", kDmEstResult, k));
    if (!stored || *k < 1) return error(301);
    *r = *stored;
    if (matload("VCE", w->A.get()) || matloadasvec("xTy", w->p.get())) return error(301);
    return 0;
}

int store_regfit(regsumdf* r, const regfitdf& f, const double* b, int k) {
    r->rss = f.rss;
    r->tss = f.tss;
    r->mss = f.mss;
    r->mse = f.mse;
    r->r2 = f.r2;
    r->r2_a = f.r2_a;
    r->F = f.F;
    r->df_r = f.df_r;
    r->df_t = f.df_t;
    r->rank = f.rank;
    r->df_m = f.df_m;
    if (!gmatstor("_b", b, 1, k) || !dmsave2("regress", kDmEstResult, k, kUsbPa, r, sizeof *r)) return ab_est(0);
    if (const int rc = post_regsum(*r); rc) return ab_est(0), rc;
    return 0;
}

int post_regsum(const regsumdf& r) {
    regrslt(&r);
    if (const int rc = post_weight(); rc) return rc;
    auto es = [](const char* n, double v) { return estval_reset_scalar(n, v); };
    int rc = es("N", macstate.usresult[1]);
    rc = rc ? rc : es("df_m", macstate.usresult[3]);
    rc = rc ? rc : es("df_r", macstate.usresult[5]);
    rc = rc ? rc : es("F", r.F);
    rc = rc ? rc : es("r2", r.r2);
    rc = rc ? rc : es("rmse", macstate.usresult[9]);
    rc = rc ? rc : es("mss", r.mss);
    rc = rc ? rc : es("rss", r.rss);
    rc = rc ? rc : es("r2_a", r.r2_a);
    return rc;
}

// --- step 1 --------------------------------------------------------------------------------

int savevar(const double* A, int n, int centred) {
    std::unique_ptr<double[]> s(new (std::nothrow) double[static_cast<std::size_t>(memlimits.matsize)]);
    if (!s) return error(909);
    const double N = A[0];
    if (N <= 0) return error(2000), 2000;
    for (int i = 1; i <= n; ++i) {
        double v = A[at(i, i)] / N;
        if (!centred) {
            const double m = A[at(0, i)] / N;
            v -= m * m;
        }
        s[static_cast<std::size_t>(i)] = v > 0 ? v : 0.0;
    }
    if (!vecstor("s2", s.get(), 1, n)) return error(950);
    return 0;
}

void editxx(const double* A, int last) {
    matdf h;
    if (!matset("VCE", &h)) return;
    for (int i = 2; i <= last; ++i) {
        if (A[at(i, i)] != 0.0) continue;
        const int r = i - 2;
        for (int c = 0; c < h.rows; ++c) {
            if (c <= r)
                matstel(h, r, c, 0.0);
            else
                matstel(h, c, r, 0.0);
        }
    }
}

int reg1(const regoptdf* ro, int clustvar, double* A, double* work) {
    (void)work;
    int v = vlist.lnvar;
    if (v > memlimits.matsize - 2) return error(908);
    const unsigned char centred = ro->constant && !ro->hascons;
    // The sample's list serves the moment pass and the passes of reg2; it
    // goes when this step fails.
    struct listkeeper {
        bool keep = false;
        ~listkeeper() {
            if (!keep) samplelist.clear();
        }
    } kept;
    samplelist.want = true;
    samplelist.sumbytes = xprod_partial_bytes();
    {
        const int rc = buildmtx(1, A, 0, ro->means, ro->format, &centred, clustvar);
        if (rc != 0 && rc != 2000) return rc;
        ab_est(0);
        if (rc == 2000) return 2000;
    }
    const double N = A[0];
    const int vreg = v;  // the count before the constant is added
    if (centred) {
        const int c = v + 1;
        for (int i = 0; i <= c; ++i) A[at(c, i)] = A[at(i, c)] = 0.0;
        A[at(0, c)] = A[at(c, 0)] = 0.0;
        if (const int rc = savevar(A, c, 1); rc) return rc;
        if (!ro->bmat && !symatstor("VCE", A, 2, c)) return ab_est(0);
        if (v >= 2)
            if (const int rc = matrin(A, 2, v, -1); rc) return rc;
        v = c;
        compsum cc;
        for (int j = 2; j < c; ++j) {
            if (j > 2 && brk()) return brk();
            compsum s;
            for (int m = 2; m < c; ++m)
                if (A[at(m, m)] != 0.0) s.add((A[at(0, m)] / N) * A[at(m, j)]);
            const double cov = -s.total();
            A[at(c, j)] = A[at(j, c)] = cov;
            cc.add((A[at(0, j)] / N) * cov);
        }
        A[at(c, c)] = 1.0 / N - cc.total();
        A[at(1, c)] = A[at(c, 1)] = 0.0;
    } else {
        if (ro->constant) {
            const int c = v + 1;
            for (int i = 0; i < c; ++i) A[at(c, i)] = A[at(i, c)] = A[at(0, i)];
            A[at(c, c)] = N;
            v = c;
        }
        if (const int rc = savevar(A, v, 0); rc) return rc;
        if (!ro->bmat && !symatstor("VCE", A, 2, v)) return ab_est(0);
        if (v >= 2)
            if (const int rc = matrin(A, 2, v, ro->hascons ? v : -1); rc) return rc;
    }
    if (!ro->bmat) editxx(A, centred ? vreg : v);
    if (brk()) return brk();

    regsumdf rec{};
    if (const int rc = regrec_init(ro, A[at(0, 1)], A[at(1, 1)], N, centred, &rec); rc) return rc;
    const int k = v - 1;
    if (make_regcolnames(k, ro->constant != 0)) return ab_est(0);
    if (!dmsave2("regress", kDmEstResult, k, kUsbPa, &rec, sizeof rec)) return ab_est(0);
    if (!vecstor("mns", A, 2, v) || !vecstor("xTy", A + at(1, 0), 2, v)) return ab_est(0);
    if (!ro->bmat) {
        std::vector<double> w;
        try {
            w.resize(static_cast<std::size_t>(k) * (k + 1) / 2 + 1);
        } catch (const std::bad_alloc&) {
            return error(909);
        }
        if (symatswap("VCE", A, memlimits.matsize, 2, v, w.data()) != 0) return error(9613);
    } else if (!symatstor("VCE", A, 2, v)) {
        return ab_est(0);
    }
    kept.keep = true;
    return 0;
}

// --- step 2: coefficients ---------------------------------------------------------------

int calcbetamat(double* b, int kp, double* A, double* p) {
    if (matload("VCE", A) || matloadasvec("xTy", p)) return error(301);
    for (int i = 0; i < kp; ++i) {
        if (brk()) return brk();
        compsum s;
        for (int j = 0; j < kp; ++j) s.add(A[at(i, j)] * p[j]);
        b[i] = s.total();
    }
    return 0;
}

void scalemat(double* A, int kp, double* s) {
    for (int j = 0; j < kp; ++j) {
        const double d = A[at(j, j)];
        s[j] = d != 0.0 ? std::sqrt(d) : 1.0;
    }
    for (int j = 0; j < kp; ++j) {
        for (int i = 0; i < j; ++i) A[at(j, i)] /= s[i] * s[j];
        A[at(j, j)] /= s[j] * s[j];
    }
}

int cholesky(double* A, int kp, bool quiet) {
    for (int i = 0; i < kp; ++i) {
        if (A[at(i, i)] == 0.0) continue;
        for (int r = i; r < kp; ++r) {
            if (A[at(r, r)] == 0.0) continue;
            compsum s;
            for (int j = 0; j < i; ++j) s.add(A[at(i, j)] * A[at(r, j)]);
            const double v = A[at(r, i)] - s.total();
            if (r == i) {
                if (!(v > A[at(i, i)] * 1.176836507e-16 * (i + 1))) return quiet ? 506 : error(506);
                A[at(i, i)] = std::sqrt(v);
            } else {
                A[at(r, i)] = v / A[at(i, i)];
            }
            if (brk()) return brk();
        }
        for (int c = i + 1; c < kp; ++c) A[at(i, c)] = 0.0;
    }
    return 0;
}

void forwardsolve(const double* A, int kp, double* p, double* z) {
    for (int i = 0; i < kp; ++i) {
        if (A[at(i, i)] == 0.0) {
            z[i] = 0.0;
            continue;
        }
        compsum s;
        s.add(p[i]);
        for (int j = 0; j < i; ++j) s.add(-A[at(i, j)] * z[j]);
        z[i] = s.total() / A[at(i, i)];
    }
}

void backsolve(const double* A, int kp, const double* z, double* b) {
    for (int c = kp - 1; c >= 0; --c) {
        if (A[at(c, c)] == 0.0) {
            b[c] = 0.0;
            continue;
        }
        compsum s;
        s.add(z[c]);
        for (int j = c + 1; j < kp; ++j) s.add(-A[at(j, c)] * b[j]);
        b[c] = s.total() / A[at(c, c)];
    }
}

int calcbetabs(double* b, int kp, double* A, double* p, bool quiet) {
    std::unique_ptr<double[]> sc(new (std::nothrow) double[static_cast<std::size_t>(memlimits.matsize)]);
    std::unique_ptr<double[]> z(new (std::nothrow) double[static_cast<std::size_t>(memlimits.matsize)]);
    if (!sc || !z) return error(909);
    if (matloadasvec("xTy", p)) return error(301);
    scalemat(A, kp, sc.get());
    if (const int rc = cholesky(A, kp, quiet); rc) return rc;
    for (int i = 0; i < kp; ++i) p[i] /= sc[static_cast<std::size_t>(i)];
    forwardsolve(A, kp, p, z.get());
    backsolve(A, kp, z.get(), b);
    for (int i = 0; i < kp; ++i) b[i] /= sc[static_cast<std::size_t>(i)];
    if (matload("VCE", A) || matloadasvec("xTy", p)) return error(301);
    return 0;
}

// --- step 2 ------------------------------------------------------------------------------

void regrslt(const regsumdf* r) {
    macstate.usresult[1] = std::trunc(r->N);
    macstate.usresult[2] = r->mss;
    macstate.usresult[3] = r->df_m;
    macstate.usresult[4] = r->rss;
    macstate.usresult[5] = r->df_r;
    macstate.usresult[6] = r->F;
    macstate.usresult[7] = r->r2;
    macstate.usresult[8] = r->r2_a;
    macstate.usresult[9] = r->mse < 0 ? stmissing : std::sqrt(r->mse);
}

int reg2(const regoptdf* ro, robdf* rob, double* A, double* p, double* b) {
    // The sample's list kept for the passes goes on every path.
    struct listdrop {
        ~listdrop() { samplelist.clear(); }
    } drop;
    int k = 0;
    const regsumdf* stored = static_cast<const regsumdf*>(dmfind("regress", kDmEstResult, &k));
    if (!stored) return error(301);
    regsumdf r = *stored;
    const bool centred = r.centred != 0;
    const int kp = centred ? k - 1 : k;
    for (int i = 0; i < k; ++i) b[i] = 0.0;
    extfit xf;
    const bool ext = !ro->rssmat && ext_eligible(k);
    // The double solution first (with bmat, the extended one wherever it
    // can be had, as the inverse alone shows no loss).
    bool want_ext = ext && ro->bmat, failed = false;
    if (!want_ext) {
        std::vector<double> xxd(static_cast<std::size_t>(std::max(kp, 0)));
        if (!ro->bmat)
            for (int i = 0; i < kp; ++i) xxd[static_cast<std::size_t>(i)] = A[at(i, i)];
        const int rc = ro->bmat ? calcbetamat(b, kp, A, p) : calcbetabs(b, kp, A, p, ext);
        if (rc == 506 && ext) {
            // The factor failed (no message yet): the extended solution
            // decides, with 506 when it cannot be had.
            if (matload("VCE", A) || matloadasvec("xTy", p)) return ab_est(0), error(301);
            want_ext = failed = true;
        } else if (rc) {
            return ab_est(0), rc;
        } else if (ext) {
            want_ext = (!ro->bmat && ext_wanted(xxd, A, kp, k, r.N, centred)) || ext_wanted_y(r, b, p, kp);
            if (!want_ext && centred) {
                std::vector<double> mn(static_cast<std::size_t>(memlimits.matsize));
                if (matloadasvec("mns", mn.data())) return ab_est(0), error(301);
                want_ext = ext_wanted_cons(r, b, mn.data(), kp);
            }
        }
    }
    if (want_ext) {
        const fitdata fx = make_fitdata(b, k, ro->constant != 0);
        if (const int rc = ext_solve(fx, k, centred, ro->constant != 0, &xf); rc) return ab_est(0), rc;
        if (!xf.ok && failed) return ab_est(0), error(506);
        if (!xf.ok && ro->bmat)
            if (const int rc = calcbetamat(b, kp, A, p); rc) return ab_est(0), rc;
    }
    if (xf.ok) {
        for (int i = 0; i < k; ++i) {
            b[i] = static_cast<double>(xf.b[static_cast<std::size_t>(i)]);
            for (int j = 0; j < k; ++j) A[at(i, j)] = xf.inv[static_cast<std::size_t>(i * k + j)];
        }
        if (!symatstor("VCE", A, 0, k - 1)) return ab_est(0);
        if (matloadasvec("xTy", p)) return ab_est(0), error(301);
    }
    int rank = k;
    for (int i = 0; i < k; ++i)
        if (A[at(i, i)] == 0.0) --rank;
    const double N = r.N;
    const std::int32_t Nint = N >= 2147483647.0 ? 2147483647 : (N <= -2147483648.0 ? INT32_MIN : static_cast<std::int32_t>(N));
    std::int32_t df_r = ro->dof >= 0 ? ro->dof : (ro->mse1 ? Nint : Nint - rank);
    std::int32_t df_t, df_m;
    if (ro->constant || ro->tsscons) {
        df_t = Nint - 1;
        df_m = rank - 1;
    } else {
        df_t = Nint;
        df_m = rank;
    }
    const double Rdf = df_r;
    const double S = r.sumy, Q = r.sumy2;
    compsum bxy;
    for (int i = 0; i < kp; ++i) bxy.add(b[i] * p[i]);
    // The intercept of a centred fit, before any pass over the data.
    if (centred && !xf.ok) {
        if (matloadasvec("mns", p)) return ab_est(0), error(301);
        compsum s;
        for (int i = 0; i < kp; ++i) s.add((p[i] / N) * b[i]);
        b[k - 1] = S / N - s.total();
        if (matloadasvec("xTy", p)) return ab_est(0), error(301);
    }
    passplan plan;
    fitdata fd = make_fitdata(b, k, ro->constant != 0);
    double tss, rss, mss;
    auto msef = [&](double rs) { return ro->mse1 ? 1.0 : (df_r > 0 ? rs / Rdf : 0.0); };
    if (ro->rssmat) {
        if (ro->constant || ro->tsscons) {
            if (centred) {
                tss = Q;
                rss = Q - bxy.total();
                mss = bxy.total();
            } else {
                const double m = S * S / N;
                tss = Q - m;
                rss = Q - bxy.total();
                mss = bxy.total() - m;
            }
        } else {
            tss = Q;
            rss = Q - bxy.total();
            mss = bxy.total();
        }
        if (rss < 0) {
            rss = 0;
            mss = tss;
        }
        if (mss < 0) mss = 0;
    } else {
        tss = (!(ro->constant || ro->tsscons) || centred) ? Q : Q - S * S / N;
        if (df_m == 0) {
            mss = 0;
            rss = tss;
        } else {
            bool refined = false;
            if (xf.ok) {
                rss = xf.rss;
            } else {
                if (const int rc = reg2refine(fd, plan, k, N, A, b, &rss, &refined); rc) return ab_est(0), rc;
                fd.bcons = fd.cons ? b[k - 1] : 0.0;
                if (!refined)
                    if (const int rc = reg2ess(fd, plan, &rss); rc) return ab_est(0), rc;
            }
            if (rss < 0) rss = 0;
            if (tss - rss < 0) {
                mss = 0;
                rss = tss;
            } else {
                mss = tss - rss;
            }
        }
    }
    double mse = msef(rss);
    double r2;
    if (tss > 0) {
        const double q = 1.0 - rss / tss;
        if (q > 0.99999999999999) {
            r2 = 1;
            mss = tss;
            rss = 0;
            mse = ro->mse1 ? 1.0 : 0.0;
        } else {
            r2 = q < 0 ? stmissing : q;
        }
    } else {
        r2 = stmissing;
    }
    double F;
    if (df_m == 0)
        F = 0;
    else if (mse > 0 && df_m > 0) {
        F = mss / df_m / mse;
        if (F < 0) F = stmissing;
    } else
        F = stmissing;
    const double r2a = (r2 < stmissing && Rdf > 0) ? 1.0 - (1.0 - r2) * df_t / Rdf : stmissing;

    if (rob->robust) {
        rerobust(rob);
        int rc;
        if (rob->hc2 || rob->hc3) {
            rob->hcflag = 1;
            rc = reg2score2(fd, plan, rob->scorevar, A, k, rob->hc2 != 0, &rob->lev1);
        } else {
            rc = reg2score(fd, plan, rob->scorevar);
        }
        if (rc) return ab_est(0), rc;
        rob->regfactor = 1;
        rob->rank = rank;
        rob->N = std::round(N);
        rob->hascons = ro->constant;
        rob->k = k - (ro->constant ? 1 : 0);
        if (const int rc2 = estval_set_scalar("df_r", df_r); rc2) return ab_est(0), rc2;
        if (const int rc2 = robust(rob, A, p); rc2) return ab_est(0), rc2;
        if (rob->hc2 && estval_resave_vcetype("Robust HC2")) return ab_est(0);
        if (rob->hc3 && estval_resave_vcetype("Robust HC3")) return ab_est(0);
        df_r = rob->df_r;
        if (!symatstor("VCE", A, 0, k - 1)) return ab_est(0);
        double wdf = 0, chi2 = 0;
        tzerocons(&wdf, &chi2, ro->constant ? k - 1 : -1, k, 0, b, A);
        if (df_m == 0)
            F = 0;
        else {
            df_m = static_cast<std::int32_t>(wdf);
            F = (chi2 < stmissing && df_m != 0) ? chi2 / df_m : stmissing;
        }
    } else if (rob->scoregiven && rob->scorevar) {
        if (const int rc = reg2score(fd, plan, rob->scorevar); rc) return ab_est(0), rc;
    }
    obsvec().swap(plan.own);

    int rc = store_regfit(&r, regfitdf{rss, tss, mss, mse, r2, r2a, F, df_r, df_t, rank, df_m}, b, k);
    if (rc) return rc;
    if (!rc && rob->scoregiven && rob->scorevar) rc = estval_set_local("scorevars", dataset.varlist[rob->scorevar - 1]);
    rc = rc ? rc : estval_set_local("estat_cmd", "regress_estat");
    rc = rc ? rc : estval_set_local("model", "ols");
    rc = rc ? rc : estval_set_local("predict", "regres_p");
    const double Ni = macstate.usresult[1];
    if (!rc && rss > 0 && rss < stmissing) rc = estval_reset_scalar("ll", loglik(Ni, rss));
    if (!rc && ro->constant && rss < stmissing && mss < stmissing && rss + mss > 0)
        rc = estval_reset_scalar("ll_0", loglik(Ni, rss + mss));
    if (rc) return ab_est(0), rc;
    return 0;
}

bool anylhs(int n, std::int32_t obs) {
    for (int i = 0; i < n && i < vlist.lnvar; ++i)
        if (talvo_data(vlist.varlist_vr[static_cast<std::size_t>(i)], obs) < stmissing) return true;
    return false;
}

}  // namespace talvo
