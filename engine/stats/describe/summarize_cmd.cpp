// The summarize command: the handler, the driver stats1, the two compensated
// passes per variable (serial and split over threads) over the sample of the
// command, the second reading the values the first kept, the posting of r()
// and the table it prints.
#include "engine/stats/describe/summarize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/coef_table.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/accum.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/pctile.h"

namespace talvo {

double fixnan(double x) noexcept {
    if (!(x < stmissing) || std::isinf(x) || std::isnan(x)) return stmissing;
    return x;
}

void sum_clear_r() {
    retval_clear();
    killus();
}

void sum_post(const char* name, double value, int slot) {
    retval_set_scalar(name, value);
    if (slot > 0 && slot <= 20) macstate.usresult[slot] = value;
}

namespace {

constexpr int kSplitD = 100;


// The second pass: the sum of squared deviations from the computed mean
// and the sum of the deviations, which corrects the first for the rounding
// of the mean (a mean near 1e12 is a whole ulp of 1e-4 away from the exact
// one): sum (x - exact mean)^2 = Q - D^2 / W.
struct devsum {
    compsum q, d;
    void fold(const devsum& o) noexcept {
        q.fold(o.q);
        d.fold(o.d);
    }
    double total(double W) const noexcept {
        const double D = d.total();
        return W > 0 ? q.total() - D * D / W : q.total();
    }
};

struct pass1acc {
    std::int64_t n = 0;
    compsum W, S;
    double mn = stmissing, mx = -stmissing;
    void fold(const pass1acc& o) noexcept {
        n += o.n;
        W.fold(o.W);
        S.fold(o.S);
        mn = std::min(mn, o.mn);
        mx = std::max(mx, o.mx);
    }
};

// Adds c accepted values x (weighted: of weights w, to the sums of w and w x)
// to a, in order. The running sums are kept in locals so that their chains
// stay in registers.
void add_values(pass1acc& a, const double* x, const double* w, std::int64_t c) noexcept {
    compsum W = a.W, S = a.S;
    double mn = a.mn, mx = a.mx;
    for (std::int64_t i = 0; i < c; ++i) {
        const double v = x[i];
        if (w) {
            W.add(w[i]);
            S.add(w[i] * v);
        } else {
            S.add(v);
        }
        if (v < mn) mn = v;
        if (v > mx) mx = v;
    }
    a.W = W;
    a.S = S;
    a.mn = mn;
    a.mx = mx;
    a.n += c;
}

// Adds the squared deviations from mean of c accepted values x (weights w)
// and the deviations themselves to q, in order.
void add_devs(devsum& q, const double* x, const double* w, std::int64_t c, double mean) noexcept {
    compsum Q = q.q, D = q.d;
    for (std::int64_t i = 0; i < c; ++i) {
        const double d = x[i] - mean;
        if (w) {
            Q.add(w[i] * d * d);
            D.add(w[i] * d);
        } else {
            Q.add(d * d);
            D.add(d);
        }
    }
    q.q = Q;
    q.d = D;
}

// --- two blocks at once -------------------------------------------------------
// The sums of two blocks are independent chains: formed side by side, one in
// each lane of the vector unit, the latency of one hides behind the other.
// Each lane does exactly the operations the one-block code does (the same
// roundings), so each block's sums keep their bits.
#if defined(__SSE2__)
struct lanes {
    __m128d v;
};
inline lanes lanes_of(double a, double b) noexcept { return {_mm_set_pd(b, a)}; }
inline lanes operator+(lanes a, lanes b) noexcept { return {_mm_add_pd(a.v, b.v)}; }
inline lanes operator-(lanes a, lanes b) noexcept { return {_mm_sub_pd(a.v, b.v)}; }
inline lanes operator*(lanes a, lanes b) noexcept { return {_mm_mul_pd(a.v, b.v)}; }
inline lanes lanes_min(lanes v, lanes m) noexcept { return {_mm_min_pd(v.v, m.v)}; }  // v < m ? v : m
inline lanes lanes_max(lanes v, lanes m) noexcept { return {_mm_max_pd(v.v, m.v)}; }  // v > m ? v : m
inline double lane0(lanes a) noexcept { return _mm_cvtsd_f64(a.v); }
inline double lane1(lanes a) noexcept { return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }

// compsum::add in each lane. The exponent fields alone, as doubles, order as
// the exponents do, so the comparison picks the same error term.
struct compsum2 {
    lanes s, e;
    compsum2(const compsum& a, const compsum& b) noexcept : s(lanes_of(a.s, b.s)), e(lanes_of(a.e, b.e)) {}
    void add(lanes x) noexcept {
        const lanes old = s;
        s = old + x;
        const __m128d expo = _mm_castsi128_pd(_mm_set1_epi64x(0x7ff0000000000000));
        const __m128d ge = _mm_cmpge_pd(_mm_and_pd(old.v, expo), _mm_and_pd(x.v, expo));
        const lanes big = (old - s) + x;
        const lanes small = (x - s) + old;
        e = lanes{_mm_or_pd(_mm_and_pd(ge, big.v), _mm_andnot_pd(ge, small.v))} + e;
    }
    void put(compsum& a, compsum& b) const noexcept {
        a = {lane0(s), lane0(e)};
        b = {lane1(s), lane1(e)};
    }
};

// add_values of c0 values x0 (weights w0) to a0 and c1 values x1 to a1.
void add_values2(pass1acc& a0, pass1acc& a1, const double* x0, const double* x1, const double* w0,
                 const double* w1, std::int64_t c0, std::int64_t c1) noexcept {
    const std::int64_t m = std::min(c0, c1);
    compsum2 W(a0.W, a1.W), S(a0.S, a1.S);
    lanes mn = lanes_of(a0.mn, a1.mn), mx = lanes_of(a0.mx, a1.mx);
    for (std::int64_t i = 0; i < m; ++i) {
        const lanes v = lanes_of(x0[i], x1[i]);
        if (w0) {
            const lanes w = lanes_of(w0[i], w1[i]);
            W.add(w);
            S.add(w * v);
        } else {
            S.add(v);
        }
        mn = lanes_min(v, mn);
        mx = lanes_max(v, mx);
    }
    W.put(a0.W, a1.W);
    S.put(a0.S, a1.S);
    a0.mn = lane0(mn);
    a1.mn = lane1(mn);
    a0.mx = lane0(mx);
    a1.mx = lane1(mx);
    a0.n += m;
    a1.n += m;
    add_values(a0, x0 + m, w0 ? w0 + m : nullptr, c0 - m);
    add_values(a1, x1 + m, w1 ? w1 + m : nullptr, c1 - m);
}

// add_devs of c0 values x0 (weights w0) to q0 and c1 values x1 to q1.
void add_devs2(devsum& q0, devsum& q1, const double* x0, const double* x1, const double* w0, const double* w1,
               std::int64_t c0, std::int64_t c1, double mean) noexcept {
    const std::int64_t m = std::min(c0, c1);
    compsum2 Q(q0.q, q1.q), D(q0.d, q1.d);
    const lanes mu = lanes_of(mean, mean);
    for (std::int64_t i = 0; i < m; ++i) {
        const lanes d = lanes_of(x0[i], x1[i]) - mu;
        if (w0) {
            const lanes w = lanes_of(w0[i], w1[i]);
            Q.add(w * d * d);
            D.add(w * d);
        } else {
            Q.add(d * d);
            D.add(d);
        }
    }
    Q.put(q0.q, q1.q);
    D.put(q0.d, q1.d);
    add_devs(q0, x0 + m, w0 ? w0 + m : nullptr, c0 - m, mean);
    add_devs(q1, x1 + m, w1 ? w1 + m : nullptr, c1 - m, mean);
}
#else
void add_values2(pass1acc& a0, pass1acc& a1, const double* x0, const double* x1, const double* w0,
                 const double* w1, std::int64_t c0, std::int64_t c1) noexcept {
    add_values(a0, x0, w0, c0);
    add_values(a1, x1, w1, c1);
}
void add_devs2(devsum& q0, devsum& q1, const double* x0, const double* x1, const double* w0, const double* w1,
               std::int64_t c0, std::int64_t c1, double mean) noexcept {
    add_devs(q0, x0, w0, c0, mean);
    add_devs(q1, x1, w1, c1, mean);
}
#endif

// Reads variable v in observation order, through the record stride when
// the observation map is the identity.
struct colreader {
    std::int32_t v;
    datacolumn col;
    bool ident;
    explicit colreader(std::int32_t var) : v(var), col(data_column(var)), ident(dataset.mapj_identity) {}
    double operator()(std::int32_t j) const noexcept { return ident ? col.get(j) : talvo_data(v, j); }
};

// Values are read a chunk at a time in a tight loop, so that the loads of
// many records are in flight together, then summed in order.
constexpr int kChunk = 256;

void gather(const obsset& os, const colreader& get, std::int64_t k0, int m, double* out) {
    if (os.list == nullptr && get.ident) {
        const std::int32_t j0 = static_cast<std::int32_t>(os.first + k0);
        for (int i = 0; i < m; ++i) out[i] = get.col.get(j0 + i);
    } else {
        for (int i = 0; i < m; ++i) out[i] = get(os.obs(k0 + i));
    }
}

// Reads the values of positions k0 ... k0 + m - 1 into x and moves the
// accepted ones (not missing; with weights wl, of a weight neither missing
// nor 0) down in order, their weights beside them in w. Their count.
int take(const obsset& os, const colreader& get, const double* wl, std::int64_t k0, int m, double* x, double* w) {
    gather(os, get, k0, m, x);
    int c = 0;
    if (wl == nullptr) {
        for (int i = 0; i < m; ++i) {
            const double v = x[i];
            x[c] = v;
            c += static_cast<int>(v < stmissing);
        }
    } else {
        for (int i = 0; i < m; ++i) {
            const double v = x[i];
            const double wi = wl[k0 + i];
            x[c] = v;
            w[c] = wi;
            c += static_cast<int>(v < stmissing && wi < stmissing && wi != 0.0);
        }
    }
    return c;
}

// The split of one accumulator over the set: T threads of B items, or serial.
smpsplitdf accsplit(std::int64_t n) {
    if (smpprocs.smpprocs_avail == 1 || bystate.byvar != 0) return {1, n};
    return smp_split(n, kSplitD);
}

// Bytes the first pass may keep for the second.
constexpr std::int64_t kKeepBudget = std::int64_t{1} << 30;

// The two passes over the set for a list of variables. Their sums are formed
// in fixed blocks of the set's positions (the same at any number of
// threads), each block's in position order, and folded in block order. When
// memory allows, the first pass keeps every block's accepted values (and
// their weights) packed from the block's first position on, and the second
// reads them there instead of the records. With spare set, the weight list
// wl is not read after the first pass, and the last variable's weights are
// kept in its place (each moves down to its value's kept position, which is
// never past its own).
class sumpasses {
public:
    sumpasses(const obsset& os, const std::vector<std::int32_t>& vars, double* wl, bool keep, bool spare)
        : os_(os), wl_(wl), s_(accsplit(os.n)), bl_(smp_blocks(os.n)) {
        cols_.reserve(vars.size());
        for (const std::int32_t v : vars) cols_.emplace_back(v);
        const auto nv = static_cast<std::int64_t>(vars.size());
        const std::int64_t lists = wl ? 2 * nv - (spare ? 1 : 0) : nv;
        if (!keep || os.n == 0 || lists * os.n > kKeepBudget / 8) return;
        for (std::int64_t i = 0; i < nv && keep; ++i) {
            keepx_.push_back(safe_big_array<double>(os.n));
            keep = keepx_.back() != nullptr;
            if (wl && (!spare || i < nv - 1)) {
                keepw_.push_back(safe_big_array<double>(os.n));
                keep = keep && keepw_.back();
                keptw_.push_back(keepw_.back().get());
            } else {
                keptw_.push_back(wl);
            }
        }
        if (!keep) {
            keepx_.clear();
            keepw_.clear();
            keptw_.clear();
        }
    }

    // The first pass: total[i] := count, sums and extremes of variable i.
    int first(std::vector<pass1acc>& total) {
        const std::size_t nv = cols_.size();
        std::vector<pass1acc> part(static_cast<std::size_t>(bl_.nb) * nv);
        got_.assign(part.size(), 0);
        pairs([&](std::int64_t b0, std::int64_t b1) {
            walkpair(b0, b1, !keepx_.empty(), [](std::size_t) { return true; },
                     [&](std::size_t i, double* const* x, double* const* w, const int* c) {
                         pass1acc& a0 = part[static_cast<std::size_t>(b0) * nv + i];
                         if (b1 < 0)
                             add_values(a0, x[0], w[0], c[0]);
                         else
                             add_values2(a0, part[static_cast<std::size_t>(b1) * nv + i], x[0], x[1], w[0], w[1],
                                         c[0], c[1]);
                     });
        });
        if (breakpending()) return breakcode();
        total.assign(nv, pass1acc{});
        for (std::size_t b = 0; b < static_cast<std::size_t>(bl_.nb); ++b)
            for (std::size_t i = 0; i < nv; ++i) total[i].fold(part[b * nv + i]);
        return 0;
    }

    // The second pass about the means (variables of a missing mean are
    // skipped): total[i] := the deviation sums of variable i.
    int second(const std::vector<double>& means, std::vector<devsum>& total) {
        const std::size_t nv = cols_.size();
        std::vector<devsum> part(static_cast<std::size_t>(bl_.nb) * nv);
        const auto use = [&](std::size_t i) { return means[i] < stmissing; };
        const auto devs = [&](std::int64_t b0, std::int64_t b1, std::size_t i, double* const* x, double* const* w,
                              const std::int64_t* c) {
            devsum& q0 = part[static_cast<std::size_t>(b0) * nv + i];
            if (b1 < 0)
                add_devs(q0, x[0], w[0], c[0], means[i]);
            else
                add_devs2(q0, part[static_cast<std::size_t>(b1) * nv + i], x[0], x[1], w[0], w[1], c[0], c[1],
                          means[i]);
        };
        pairs([&](std::int64_t b0, std::int64_t b1) {
            if (keepx_.empty()) {
                walkpair(b0, b1, false, use, [&](std::size_t i, double* const* x, double* const* w, const int* c) {
                    const std::int64_t cc[2] = {c[0], c[1]};
                    devs(b0, b1, i, x, w, cc);
                });
                return;
            }
            if (breakpending()) return;
            const std::int64_t b[2] = {b0, b1 < 0 ? b0 : b1};
            for (std::size_t i = 0; i < nv; ++i) {
                if (!use(i)) continue;
                double* x[2];
                double* w[2];
                std::int64_t c[2];
                for (int h = 0; h < 2; ++h) {
                    const std::int64_t lo = smp_block(bl_, b[h], os_.n).lo;
                    x[h] = keepx_[i].get() + lo;
                    w[h] = wl_ ? keptw_[i] + lo : nullptr;
                    c[h] = got_[static_cast<std::size_t>(b[h]) * nv + i];
                }
                devs(b0, b1, i, x, w, c);
            }
        });
        if (breakpending()) return breakcode();
        total.assign(nv, devsum{});
        for (std::size_t b = 0; b < static_cast<std::size_t>(bl_.nb); ++b)
            for (std::size_t i = 0; i < nv; ++i) total[i].fold(part[b * nv + i]);
        return 0;
    }

private:
    // Runs work(b0, b1) over the blocks in pairs 2p, 2p + 1 (b1 < 0 for the
    // last of an odd number), the pairs dealt to the shares.
    template <class Work>
    void pairs(Work&& work) {
        for_each_block((bl_.nb + 1) / 2, s_.T, [&](int, std::int64_t p) {
            work(2 * p, 2 * p + 1 < bl_.nb ? 2 * p + 1 : -1);
        });
    }

    // Walks blocks b0 and b1 (none when negative) side by side a chunk at a
    // time; for each variable i with use(i), the accepted values of each
    // block's chunk are taken (with keep, into the kept lists) and f(i, x, w,
    // c) is called with the two blocks' values, weights and counts.
    template <class Use, class F>
    void walkpair(std::int64_t b0, std::int64_t b1, bool keep, Use&& use, F&& f) {
        const std::size_t nv = cols_.size();
        const std::int64_t b[2] = {b0, b1};
        const smpsharedf r[2] = {smp_block(bl_, b0, os_.n), b1 < 0 ? smpsharedf{0, 0} : smp_block(bl_, b1, os_.n)};
        const std::int64_t len = std::max(r[0].hi - r[0].lo, r[1].hi - r[1].lo);
        double xs[2][kChunk], ws[2][kChunk];
        for (std::int64_t off = 0; off < len; off += kChunk) {
            if (breakpending()) return;
            for (std::size_t i = 0; i < nv; ++i) {
                if (!use(i)) continue;
                double* x[2] = {xs[0], xs[1]};
                double* w[2] = {wl_ ? ws[0] : nullptr, wl_ ? ws[1] : nullptr};
                int c[2] = {0, 0};
                for (int h = 0; h < 2; ++h) {
                    const std::int64_t k0 = r[h].lo + off;
                    if (k0 >= r[h].hi) continue;
                    const int m = static_cast<int>(std::min<std::int64_t>(kChunk, r[h].hi - k0));
                    std::int64_t* got = keep ? &got_[static_cast<std::size_t>(b[h]) * nv + i] : nullptr;
                    if (got) {
                        x[h] = keepx_[i].get() + r[h].lo + *got;
                        if (wl_) w[h] = keptw_[i] + r[h].lo + *got;
                    }
                    c[h] = take(os_, cols_[i], wl_, k0, m, x[h], w[h]);
                    if (got) *got += c[h];
                }
                f(i, x, w, c);
            }
        }
    }

    const obsset& os_;
    double* wl_;
    smpsplitdf s_;
    smpblocksdf bl_;
    std::vector<colreader> cols_;
    std::vector<safe_ptr<double>> keepx_, keepw_;  // the lists kept; empty when not kept
    std::vector<double*> keptw_;                   // each variable's kept weights
    std::vector<std::int64_t> got_;                // values kept of variable i in block b, at b * nv + i
};

// Both passes for several plain variables at once: each record is read once
// per pass for all of them, and every variable's sums are formed in the same
// order as by the one-variable passes, so the results are the same.
struct varsums {
    pass1acc a;
    devsum q;
};

// The mean of the first-pass sums (`.` when it is not finite).
double sum_mean(const pass1acc& a, bool weighted) {
    const double W = weighted ? a.W.total() : static_cast<double>(a.n);
    const double S = a.S.total();
    return fixnan(fixnan(S) < stmissing ? S / W : stmissing);
}

// (wl is spent: see sumpasses).
int multipass(const obsset& os, const std::vector<std::int32_t>& vars, double* wl, bool second,
              std::vector<varsums>& out) {
    const std::size_t nv = vars.size();
    sumpasses run(os, vars, wl, second, true);
    std::vector<pass1acc> a;
    if (const int rc = run.first(a); rc != 0) return rc;
    out.assign(nv, varsums{});
    std::vector<double> means(nv);
    for (std::size_t i = 0; i < nv; ++i) {
        out[i].a = a[i];
        means[i] = sum_mean(a[i], wl != nullptr);
    }
    if (!second) return 0;
    std::vector<devsum> q;
    if (const int rc = run.second(means, q); rc != 0) return rc;
    for (std::size_t i = 0; i < nv; ++i) out[i].q = q[i];
    return 0;
}

bool weightcol() { return wgt.weclause && (wgt.wgttype == wgt_aweight || wgt.wgttype == wgt_iweight); }

int txt(const char* s) {
    outlevs.c_outlev = 1;
    return spouttml(s);
}

int res(const char* s) {
    outlevs.c_outlev = 0;
    return spout21(s);
}

// x in fmt, then two blanks.
int reformsb(const char* fmt, double x) {
    outlevs.c_outlev = 0;
    reforms(fmt, x);
    return spout21("  ");
}

int divline(int sep, int i, bool wcol) {
    if (i == 0 || (sep > 0 && i % sep == 0)) {
        outlev_keeper keep;
        return txt(wcol ? "{hline 13}{c +}{hline 65}\n" : "{hline 13}{c +}{hline 56}\n");
    }
    return 0;
}

int header(bool wcol) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    newline();
    std::string h = "    Variable {c |}     ";
    if (!wcol) h += "  ";
    h += "Obs      ";
    if (wcol) h += "Weight      ";
    h += "  Mean   ";
    if (!wcol) h += " ";
    h += "Std. Dev.       Min        Max\n";
    return txt(h.c_str());
}

// Summarises element i of the variable list (the last use of wl when spare).
int doavar(int i, int fmtflag, int meanonly, int sep, const obsset& os, double* wl, bool spare,
           const varsums* pre) {
    const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(i)];
    const bool wcol = weightcol();
    const bool show = !meanonly;
    outlev_keeper keep;
    if (show && i == 0) header(wcol);
    if (show) {
        if (const int brk = divline(sep, i, wcol); brk != 0) return breakcode() ? breakcode() : brk;
        divarstub(realopvarname(i), 14);
    }
    std::optional<sumpasses> run;
    pass1acc a;
    if (pre) {
        a = pre->a;
    } else {
        run.emplace(os, std::vector<std::int32_t>{v}, wl, !meanonly, spare);
        std::vector<pass1acc> t;
        if (const int rc = run->first(t); rc != 0) {
            if (show) newline();
            return rc;
        }
        a = t[0];
    }
    const double W = wl ? a.W.total() : static_cast<double>(a.n);
    const double S = a.S.total();
    const double N = (wl && wgt.wgttype == wgt_fweight) ? stround(W, 1.0) : static_cast<double>(a.n);
    const double mean = sum_mean(a, wl != nullptr);
    if (show) {
        char buf[64];
        if (wcol) {
            std::snprintf(buf, sizeof buf, "%s ", sreforms("%8.0g", N));
            res(buf);
            res(sreforms("%11.0g", fixnan(W)));
        } else {
            res(sreforms("%10.0g", N));
        }
    }
    if (meanonly || a.n == 0) {
        if (show) newline();
        sum_clear_r();
        sum_post("N", N, 1);
        sum_post("sum_w", fixnan(W), 2);
        sum_post("sum", fixnan(S), 18);
        if (a.n > 0) {
            sum_post("mean", mean, 3);
            sum_post("min", a.mn, 5);
            sum_post("max", a.mx, 6);
        }
        return breakcode();
    }
    double var = stmissing, sd = stmissing;
    if (mean < stmissing) {
        devsum q;
        if (pre) {
            q = pre->q;
        } else {
            std::vector<devsum> t;
            if (const int rc = run->second({mean}, t); rc != 0) {
                if (show) newline();
                return rc;
            }
            q = t[0];
        }
        const double Q = q.total(W);
        if (N > 1) {
            if (wl && wgt.wgttype == wgt_aweight)
                var = (Q / W) * N / (N - 1);
            else if (wl)
                var = (W - 1 == 0) ? stmissing : fixnan(Q / (W - 1));
            else
                var = Q / (W - 1);
            var = fixnan(var);
            sd = var < stmissing ? stsqrt(var) : stmissing;
        }
    }
    if (show) {
        char f[kFmtSize] = "%9.0g";
        if (fmtflag) suform(dataset.fmtlist[v - 1], "%9.0g", f);
        int pad = 0;
        const bool date = std::strncmp(f, "%d", 2) == 0;
        res("   ");
        if (date) {
            const int len = static_cast<int>(std::strlen(sreforms(f, mean)));
            if (len < 10) {
                pad = 9 - len;
                dupblnk(pad);
            } else {
                std::strcpy(f, "%d");
            }
        }
        reformsb(f, mean);
        if (!wcol) res(" ");
        if (date) {
            reformsb("%9.0g", sd);
            dupblnk(pad);
        } else {
            reformsb(f, sd);
        }
        reformsb(f, a.mn);
        dupblnk(pad);
        outlevs.c_outlev = 0;
        reforms(f, a.mx);
        if (newline() != 0 && breakpending()) return breakcode();
    }
    sum_clear_r();
    sum_post("N", N, 1);
    sum_post("sum_w", fixnan(W), 2);
    sum_post("mean", mean, 3);
    sum_post("Var", var, 4);
    sum_post("sd", sd, 0);
    sum_post("min", a.mn, 5);
    sum_post("max", a.mx, 6);
    sum_post("sum", fixnan(S), 18);
    return 0;
}

}  // namespace

int stats1(int fmtflag, int meanonly, int separator) {
    sampledf smp;
    if (const int rc = sample_build(smp, true); rc != 0) {
        sum_clear_r();
        return rc == 401 || rc == 402 ? error(rc) : rc;
    }
    const obsset& os = smp.os;
    double* wl = smp.weighted ? smp.wl.data() : nullptr;
    // Plain variables (no time-series operators) are summarised together,
    // one read of each record per pass for all of them.
    std::vector<varsums> pre;
    bool plain = vlist.lnvar > 1;
    for (int i = 0; i < vlist.lnvar && plain; ++i) plain = realrcp(i) == nullptr;
    if (plain) {
        std::vector<std::int32_t> vars(vlist.varlist_vr.begin(), vlist.varlist_vr.begin() + vlist.lnvar);
        if (const int rc = multipass(os, vars, wl, !meanonly, pre); rc != 0) {
            sum_clear_r();
            return rc;
        }
    }
    for (int i = 0; i < vlist.lnvar; ++i) {
        const std::int32_t before = dataset.nvar;
        int rc = rcpfixvarlistvar(i);
        if (rc == 0)
            rc = doavar(i, fmtflag, meanonly, separator, os, wl, vlist.lnvar == 1,
                        plain ? &pre[static_cast<std::size_t>(i)] : nullptr);
        dataset.nvar = before;
        if (rc != 0) {
            sum_clear_r();
            return rc;
        }
    }
    return 0;
}

int summariz() {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .wgtable = perm_allowed, .wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight,
                              .byable = perm_allowed, .opable = perm_allowed, .parinfo = {.tsable = perm_allowed}});
        rc != 0) {
        sum_clear_r();
        return rc;
    }
    if (bystate.byvar != 0) resetopt();
    const int detail = findopt("detail", 1, 0);
    const int meanonly = detail ? 0 : findopt("meanonly", 4, 0);
    const int fmtflag = findopt("format", 1, 0);
    const int sep = findopta("separator", 3, 5);
    findscal(wgt_aweight, 2);
    if (const int rc = chkopt(); rc != 0) {
        sum_clear_r();
        return rc;
    }
    if (detail) return univar(fmtflag);
    return stats1(fmtflag, meanonly, sep);
}

void register_builtins_summarize(builtin_binder& b) { b.bind("summariz", summariz); }

}  // namespace talvo
