// The partial-likelihood evaluator: the forward pass over the records, the
// Breslow and Efron terms of a failure group, and the frailty penalty.
#include "engine/stats/survival/cox_eval.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/worksplit.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/survival/cox_exact.h"
#include "engine/stats/survival/cox_record.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// The linear predictors of one pass and their exponentials: computed once
// per member when no term varies with time (into the record's arrays,
// which serve every pass of the fit), else at each call. A pass that
// reaches each member from one block only fills the block's members
// itself (fill), in the same region as its first walk over them.
struct linpred {
    coxprobdf& cp;
    const double* b;
    const dblvec& eta;
    const dblvec& ex;
    linpred(coxprobdf& c, const double* bb, bool now = true) : cp(c), b(bb), eta(c.eta), ex(c.ex) {
        if (cp.ntvc) return;
        const std::int64_t n = static_cast<std::int64_t>(cp.obs.size());
        c.eta.resize(static_cast<std::size_t>(n));
        c.ex.resize(static_cast<std::size_t>(n));
        if (now) for_each_share(smp_split(n, 4096), n, [&](int, std::int64_t lo, std::int64_t hi) { fill(lo, hi); });
    }
    // Members lo ... hi - 1.
    void fill(std::int64_t lo, std::int64_t hi) const {
        for (std::int64_t i = lo; i < hi; ++i) {
            const std::size_t ii = static_cast<std::size_t>(i);
            cp.eta[ii] = cp.index(static_cast<std::int32_t>(i), b, 0);
            cp.ex[ii] = std::exp(cp.eta[ii]);
        }
    }
    double index(std::int32_t i, double g) const { return cp.ntvc ? cp.index(i, b, g) : eta[static_cast<std::size_t>(i)]; }
    // w exp(eta) of member i.
    double rel(std::int32_t i, double g) const {
        const std::size_t ii = static_cast<std::size_t>(i);
        return cp.w[ii] * (cp.ntvc ? std::exp(cp.index(i, b, g)) : ex[ii]);
    }
};

// The Breslow term of the failures at p..e-1, then their removal.
void breslow(const coxprobdf& cp, coxaccdf& acc, std::int32_t p, std::int32_t e, const linpred& lp, double tv,
             std::vector<double>& row) {
    const double d = acc.w;
    acc.lnf += acc.xb - d * std::log(acc.S0());
    if (acc.deriv) acc.moments(d, acc.xsum.data());
    for (std::int32_t j = e - 1; j >= p; --j) {
        const std::int32_t i = cp.member(j);
        cp.row(i, tv, row.data());
        acc.add(row.data(), -lp.rel(i, tv));
    }
}

// The Efron term: D rounds, round r against the sums less r/D of the
// failures' own part; the failures have left the sums at the end.
int efron(const coxprobdf& cp, coxaccdf& acc, std::int32_t p, std::int32_t e, const linpred& lp, double tv,
          std::vector<double>& gx) {
    const int D = e - p;
    const double tt = acc.w / D;
    acc.lnf += acc.xb;
    for (int c = 0; c < acc.k; ++c) gx[static_cast<std::size_t>(c)] = acc.xsum[static_cast<std::size_t>(c)] / D;
    const auto take = [&](double f) -> int {
        for (std::int32_t j = p; j < e; ++j) {
            if (breakpending()) return brk();
            const std::int32_t i = cp.member(j);
            cp.row(i, tv, acc.xone.data());
            acc.add(acc.xone.data(), -f * lp.rel(i, tv));
        }
        return 0;
    };
    for (int r = 0; r < D; ++r) {
        if (r > 0)
            if (const int rc = take(1.0 / D); rc) return rc;
        acc.lnf -= tt * std::log(acc.S0());
        if (acc.deriv) acc.moments(tt, gx.data());
    }
    return take(1.0 / D);
}

// --- the reverse scan of Breslow and Efron fits without tvc() ---------------
//
// The risk set of a failure time holds the members whose exit record lies
// at or after the time's first failure record and whose entry lies before
// it: in record order, the exits less the entries from there to the end of
// the stratum. A scan from the last record back adds one record at a time
// (without t0() and strata every entry comes first and only the exits are
// scanned: sums of positive terms), and meets each group of tied failures
// at its first record with its risk set complete; Efron's terms then take
// the group's own sums once, so a group costs its size, not its square.
// The records are cut into the fixed blocks of smp_blocks; a block starts
// from the sums of the later blocks of the stratum it ends in (a first pass
// forms each block's head, its records before its first stratum start), so
// the blocks run on any number of threads with the same bits, and the
// blocks' partials are added in block order. Each pass hands the blocks to
// whichever thread is free next: a block holding a large group of ties, or
// a thread the machine holds up, then delays no more than its own block.

// One block of the scan: its partial terms, the sums of its head and those
// it starts from, and its scratch, on cache lines of its own.
struct alignas(kCacheLine) scanblk {
    coxaccdf part;       // lnf, g and H of the groups met in the block
    coxaccdf head;       // sums of the records before its first stratum start
    coxaccdf carry;      // sums of the later records of the stratum it ends in
    bool whole = false;  // no stratum starts after its first record
    bool lostart = false;
    bool ties = false;
    int rc = 0;
    linevec row, xsum, F1, F2, S1, m, msum, M;
};

// The risk set a group meets: the block's own sums L and, while the
// block's last stratum lasts, the carry C from the later blocks, read as
// the sum of their totals (no copy per group).
struct riskview {
    const coxaccdf& L;
    const coxaccdf* C;
    bool deriv;
    double S0() const { return C ? C->S0() + L.S0() : L.S0(); }
    double S1(int i) const { return C ? C->S1(i) + L.S1(i) : L.S1(i); }
    double S2(int i, int j) const { return C ? C->S2(i, j) + L.S2(i, j) : L.S2(i, j); }
};

struct riskscan {
    const coxprobdf& cp;
    const linpred& lp;
    const int k;
    const std::int32_t n2;
    // The failure group at position q: its first record, else -1 for its end.
    bool groupstart(std::int32_t q) const {
        if (!cp.isexit(q) || cp.reccode(q) != kCodeFail) return false;
        if (q == 0 || cp.isfirststrata(q) || !cp.isexit(q - 1) || cp.reccode(q - 1) != kCodeFail) return true;
        return cp.timevar(q - 1) != cp.timevar(q);
    }
    std::int32_t groupend(std::int32_t q) const {
        const double t = cp.timevar(q);
        std::int32_t e = q + 1;
        while (e < n2 && cp.isexit(e) && cp.reccode(e) == kCodeFail && cp.timevar(e) == t && !cp.isfirststrata(e)) ++e;
        return e;
    }
    // Record q into the sums: its exit adds, its entry removes.
    void put(coxaccdf& a, std::int32_t q, linevec& row) const {
        const std::int32_t i = cp.member(q);
        if (a.deriv) cp.row(i, 0, row.data());
        const double e = lp.rel(i, 0);
        a.add(row.data(), cp.isexit(q) ? e : -e);
    }
    // The terms of the failures at q ... e - 1 against the risk set S.
    void group(const riskview& S, scanblk& B, std::int32_t q, std::int32_t e) const {
        const int D = e - q;
        const std::size_t K = static_cast<std::size_t>(k);
        const bool efr = coxstate.ties == kTiesEfron && D > 1;
        if (D > 1) B.ties = true;
        double wsum = 0, xb = 0, F0 = 0;
        std::fill(B.xsum.begin(), B.xsum.end(), 0.0);
        if (efr) {
            std::fill(B.F1.begin(), B.F1.end(), 0.0);
            std::fill(B.F2.begin(), B.F2.end(), 0.0);
        }
        for (std::int32_t j = q; j < e; ++j) {
            const std::int32_t m = cp.member(j);
            const double wm = cp.w[static_cast<std::size_t>(m)];
            if (S.deriv) {
                cp.row(m, 0, B.row.data());
                for (std::size_t c = 0; c < K; ++c) B.xsum[c] += wm * B.row[c];
            }
            xb += wm * lp.index(m, 0);
            wsum += wm;
            if (!efr) continue;
            const double r = lp.rel(m, 0);
            F0 += r;
            if (!S.deriv) continue;
            for (std::size_t c = 0; c < K; ++c) {
                const double t = r * B.row[c];
                B.F1[c] += t;
                double* f2 = B.F2.data() + c * K;
                for (std::size_t d = 0; d <= c; ++d) f2[d] += t * B.row[d];
            }
        }
        coxaccdf& P = B.part;
        P.lnf += xb;
        const int rounds = efr ? D : 1;
        const double tt = wsum / rounds;
        const double S0 = S.S0();
        if (!S.deriv) {
            for (int r = 0; r < rounds; ++r) P.lnf -= tt * std::log(S0 - (efr ? static_cast<double>(r) / D * F0 : 0.0));
            return;
        }
        if (!efr) {
            // one round against the whole risk set (the general form below
            // with nothing taken away, in the same bits)
            P.lnf -= tt * std::log(S0);
            const double a = 1 / S0;
            for (std::size_t c = 0; c < K; ++c) B.m[c] = S.S1(static_cast<int>(c)) * a;
            for (std::size_t c = 0; c < K; ++c) {
                P.g[c] -= B.xsum[c] - tt * B.m[c];
                double* h = P.H.data() + c * K;
                for (std::size_t d = 0; d <= c; ++d)
                    h[d] += tt * (S.S2(static_cast<int>(c), static_cast<int>(d)) * a - B.m[c] * B.m[d]);
            }
            return;
        }
        // Round r takes the risk set less r/D of the group's own sums: with
        // a = 1/S0_r, its mean m = (S1 - f F1) a and its second moments
        // (S2 - f F2) a, summed over the rounds as sum a, sum f a and the
        // sum of m m'.
        for (std::size_t c = 0; c < K; ++c) B.S1[c] = S.S1(static_cast<int>(c));
        std::fill(B.msum.begin(), B.msum.end(), 0.0);
        std::fill(B.M.begin(), B.M.end(), 0.0);
        double suma = 0, sumfa = 0;
        for (int r = 0; r < rounds; ++r) {
            const double f = efr ? static_cast<double>(r) / D : 0.0;
            const double S0r = efr ? S0 - f * F0 : S0;
            P.lnf -= tt * std::log(S0r);
            const double a = 1 / S0r;
            suma += a;
            sumfa += f * a;
            for (std::size_t c = 0; c < K; ++c) {
                const double m = (efr ? B.S1[c] - f * B.F1[c] : B.S1[c]) * a;
                B.m[c] = m;
                B.msum[c] += m;
                double* Mc = B.M.data() + c * K;
                for (std::size_t d = 0; d <= c; ++d) Mc[d] += m * B.m[d];
            }
        }
        for (std::size_t c = 0; c < K; ++c) {
            P.g[c] -= B.xsum[c] - tt * B.msum[c];
            double* h = P.H.data() + c * K;
            const double* Mc = B.M.data() + c * K;
            for (std::size_t d = 0; d <= c; ++d) {
                const double s2 = S.S2(static_cast<int>(c), static_cast<int>(d)) * suma -
                                  (efr ? B.F2[c * K + d] * sumfa : 0.0);
                h[d] += tt * (s2 - Mc[d]);
            }
        }
    }
};

int scanpass(coxaccdf& acc, const linpred& lp) {
    coxprobdf& cp = *coxstate.prob;
    const int k = cp.ncoef;
    const std::int32_t n = cp.nrec, n2 = cp.nrec2;
    // Without t0() and strata the entries lead: only the exits are scanned.
    const std::int32_t first = !cp.t0.empty() || cp.nstrata ? 0 : n;
    const std::int64_t npos = n2 - first;
    const std::size_t kk = static_cast<std::size_t>(k) * static_cast<std::size_t>(k);
    const smpblocksdf bl = smp_blocks(npos, smp_blocks_for((12 * kk + 8 * static_cast<std::size_t>(k) + 16) * sizeof(double)));
    const int T = smp_split(npos, 4096).T;
    const riskscan rs{cp, lp, k, n2};
    std::vector<scanblk> blk;
    try {
        blk.resize(static_cast<std::size_t>(bl.nb));
        for (scanblk& B : blk) {
            B.part.init(k, acc.deriv, acc.plain);
            B.head.init(k, acc.deriv, acc.plain);
            B.carry.init(k, acc.deriv, acc.plain);
            B.row.assign(static_cast<std::size_t>(k) + 1, 0.0);
            B.xsum.assign(static_cast<std::size_t>(k), 0.0);
            B.S1.assign(static_cast<std::size_t>(k), 0.0);
            B.m.assign(static_cast<std::size_t>(k), 0.0);
            B.msum.assign(static_cast<std::size_t>(k), 0.0);
            B.M.assign(kk, 0.0);
            if (coxstate.ties == kTiesEfron) {
                B.F1.assign(static_cast<std::size_t>(k), 0.0);
                B.F2.assign(kk, 0.0);
            }
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    // The heads.
    for_each_block_taken(bl.nb, T, [&](int, std::int64_t b) {
        scanblk& B = blk[static_cast<std::size_t>(b)];
        const smpsharedf r = smp_block(bl, b, npos, first);
        const auto lo = static_cast<std::int32_t>(r.lo), hi = static_cast<std::int32_t>(r.hi);
        std::int32_t fs = lo + 1;
        while (fs < hi && !cp.isfirststrata(fs)) ++fs;
        B.whole = fs >= hi;
        B.lostart = lo < hi && cp.isfirststrata(lo);
        if (first == n) lp.fill(lo - n, hi - n);
        std::int32_t counter = 0;
        for (std::int32_t q = std::min(fs, hi) - 1; q >= lo; --q) {
            if ((q & 4095) == 0 && share_break(counter)) return;
            rs.put(B.head, q, B.row);
        }
    });
    if (breakpending()) return brk();
    for (std::int64_t b = bl.nb - 2; b >= 0; --b) {
        scanblk& B = blk[static_cast<std::size_t>(b)];
        const scanblk& N = blk[static_cast<std::size_t>(b + 1)];
        if (N.lostart) continue;
        B.carry.fold(N.head);
        if (N.whole) B.carry.fold(N.carry);
    }
    // The scan.
    for_each_block_taken(bl.nb, T, [&](int, std::int64_t b) {
        scanblk& B = blk[static_cast<std::size_t>(b)];
        const smpsharedf r = smp_block(bl, b, npos, first);
        const auto lo = static_cast<std::int32_t>(r.lo), hi = static_cast<std::int32_t>(r.hi);
        // The block's own sums L start from nothing (their rounding stays
        // that of a block); a group sees their totals added to the carry's
        // while the block's last stratum lasts.
        coxaccdf& L = B.head;
        L.clear();
        bool carried = true;
        std::int32_t counter = 0;
        for (std::int32_t q = hi - 1; q >= lo; --q) {
            if ((q & 4095) == 0 && share_break(counter)) return;
            rs.put(L, q, B.row);
            if (rs.groupstart(q)) rs.group(riskview{L, carried ? &B.carry : nullptr, L.deriv}, B, q, rs.groupend(q));
            if (cp.isfirststrata(q)) {
                L.clear();
                carried = false;
            }
        }
    });
    if (breakpending()) return brk();
    for (const scanblk& B : blk) {
        acc.lnf += B.part.lnf;
        if (B.ties) cp.tiesseen = 1;
        if (!acc.deriv) continue;
        for (int c = 0; c < k; ++c) {
            acc.g[static_cast<std::size_t>(c)] += B.part.g[static_cast<std::size_t>(c)];
            for (int d = 0; d <= c; ++d) {
                const std::size_t at = static_cast<std::size_t>(c) * static_cast<std::size_t>(k) + static_cast<std::size_t>(d);
                acc.H[at] += B.part.H[at];
            }
        }
    }
    return 0;
}

// The gamma frailty penalty over the group coefficients.
void frailty(const coxprobdf& cp, coxaccdf& acc, const double* b) {
    const double nu = 1 / cp.theta;
    const int K = cp.kbase();
    std::vector<double> dg(static_cast<std::size_t>(cp.ngroups), 0.0);
    for (std::size_t i = 0; i < cp.obs.size(); ++i)
        if (cp.code[i] == kCodeFail) dg[static_cast<std::size_t>(cp.grp[i] - 1)] += cp.w[i];
    for (int j = 0; j < cp.ngroups; ++j) {
        const double bj = b[K + j];
        acc.lnf += nu * (bj - std::exp(bj));
        if (acc.deriv) {
            acc.g[static_cast<std::size_t>(K + j)] -= nu * (1 - std::exp(bj));
            acc.H[static_cast<std::size_t>(K + j) * static_cast<std::size_t>(acc.k) + static_cast<std::size_t>(K + j)] +=
                nu * std::exp(bj);
        }
        const double a = dg[static_cast<std::size_t>(j)] + nu;
        acc.lnf += a * (1 - std::log(a)) + nu * std::log(nu) + std::lgamma(a) - std::lgamma(nu);
    }
}

}  // namespace

int cox2pass(const double* b, coxaccdf& acc) {
    coxprobdf& cp = *coxstate.prob;
    const int k = cp.ncoef;
    const std::int32_t n2 = cp.nrec2;
    const bool tvc = cp.ntvc > 0;
    const bool pool = coxstate.ties == kTiesExactp;
    // Without t0() and strata the scan reaches each member from the block
    // of its exit alone (the entries lead and are not scanned).
    const bool scan = !tvc && (coxstate.ties == kTiesBreslow || coxstate.ties == kTiesEfron);
    const linpred lp(cp, b, !(scan && cp.t0.empty() && !cp.nstrata));
    if (scan) {
        if (const int rc = scanpass(acc, lp); rc) return rc;
        if (cp.frailty) frailty(cp, acc, b);
        return brk();
    }
    std::vector<double> row(static_cast<std::size_t>(k) + 1), gx(static_cast<std::size_t>(k) + 1);
    if (pool) cp.poolclear();
    for (std::int32_t pos = 0; pos < n2;) {
        if (breakpending()) return brk();
        if (cp.isfirststrata(pos)) {
            acc.clear();
            if (pool) cp.poolclear();
        }
        const std::int32_t i = cp.member(pos);
        const std::size_t ii = static_cast<std::size_t>(i);
        const int code = cp.reccode(pos);
        if (code == kCodeEntry) {
            cp.row(i, 0, row.data());
            acc.add(row.data(), lp.rel(i, 0));
            if (pool) cp.pooladd(i);
            ++pos;
            continue;
        }
        if (code == kCodeCens) {
            if (!tvc) {
                cp.row(i, 0, row.data());
                acc.add(row.data(), -lp.rel(i, 0));
            }
            if (pool) cp.poolrm(i);
            ++pos;
            continue;
        }
        // A group of failures at time t.
        const double t = cp.timevar(pos);
        const double tv = cp.texpval(pos);
        if (tvc && pos > 0) {
            acc.clear();
            for (std::int32_t j = 0; j < pos; ++j) {
                if (cp.isfirststrata(j)) acc.clear();
                const std::int32_t m = cp.member(j);
                cp.row(m, tv, row.data());
                const double e = lp.rel(m, tv);
                acc.add(row.data(), cp.isexit(j) ? -e : e);
            }
        }
        cp.row(i, tv, acc.xsum.data());
        acc.w = cp.w[ii];
        acc.xb = acc.w * lp.index(i, tv);
        for (int c = 0; c < k; ++c) acc.xsum[static_cast<std::size_t>(c)] *= acc.w;
        std::int32_t e = pos + 1;
        while (e < n2 && cp.isexit(e) && cp.reccode(e) == kCodeFail && cp.timevar(e) == t && !cp.isfirststrata(e)) {
            const std::int32_t m = cp.member(e);
            const double wm = cp.w[static_cast<std::size_t>(m)];
            cp.row(m, tv, row.data());
            for (int c = 0; c < k; ++c) acc.xsum[static_cast<std::size_t>(c)] += wm * row[static_cast<std::size_t>(c)];
            acc.xb += wm * lp.index(m, tv);
            acc.w += wm;
            ++e;
        }
        const int D = e - pos;
        if (D > 1) cp.tiesseen = 1;
        int rc = 0;
        const int m = coxstate.ties;
        if (m == kTiesBreslow || (D == 1 && (m != kTiesExactm || acc.w == 1))) {
            breslow(cp, acc, pos, e, lp, tv, row);
            if (pool) cp.poolrm(i);
        } else if (m == kTiesEfron) {
            rc = efron(cp, acc, pos, e, lp, tv, gx);
        } else if (m == kTiesExactp) {
            rc = exactp(cp, acc, pos, e, b);
        } else {
            rc = exactm(cp, acc, pos, e, b);
        }
        if (rc) return rc;
        pos = e;
    }
    if (cp.frailty) frailty(cp, acc, b);
    return brk();
}

int cox2lf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    (void)ctx;
    coxprobdf& cp = *coxstate.prob;
    const int k = cp.ncoef;
    const std::size_t kk = static_cast<std::size_t>(k);
    coxevaldf& last = cp.lastev;
    const auto out = [&](const double* gg, const double* hh) {
        const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
        for (std::size_t i = 0; i < kk; ++i) {
            g[i] = gg[i];
            for (std::size_t j = 0; j <= i; ++j) {
                const double v = hh[i * kk + j];
                H[i * ms + j] = v;
                H[j * ms + i] = v;
            }
        }
    };
    // A value-only call forms the derivatives at once only for the first
    // trial point after a derivative call (a full step, which is mostly
    // accepted); the halved steps after a refused one are valued alone, and
    // the point accepted among them takes its derivative pass when asked.
    const bool speculate = cp.keepderiv && last.after_deriv;
    last.after_deriv = mode != 0;
    // The maximiser asks for the derivatives at the point whose value it
    // has just accepted: they come from that same pass.
    if (mode && cp.keepderiv && last.valid && last.plain == cp.plainsum && last.b.size() == kk &&
        (kk == 0 || std::memcmp(last.b.data(), b, kk * sizeof(double)) == 0)) {
        *f = last.f;
        out(last.g.data(), last.H.data());
        return 0;
    }
    last.valid = false;
    const bool deriv = mode != 0 || speculate;
    coxaccdf acc;
    acc.init(k, deriv, cp.plainsum != 0);
    if (const int rc = cox2pass(b, acc); rc) return rc;
    *f = -acc.lnf;
    if (mode) out(acc.g.data(), acc.H.data());
    if (cp.keepderiv && deriv) {
        last.b.assign(b, b + k);
        last.g.assign(acc.g.begin(), acc.g.end());
        last.H.assign(acc.H.begin(), acc.H.end());
        last.f = *f;
        last.plain = cp.plainsum;
        last.valid = true;
    }
    return 0;
}

}  // namespace talvo
