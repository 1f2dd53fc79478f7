// The summarize command: the handler, the driver stats1, the two compensated
// passes per variable (serial and split over threads) over the sample of the
// command, the posting of r() and the table it prints.
#include "engine/stats/summarize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/macros.h"
#include "engine/core/results.h"
#include "engine/core/worksplit.h"
#include "engine/data/dataset.h"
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
#include "engine/statfn/numutil.h"
#include "engine/stats/accum.h"
#include "engine/stats/pctile.h"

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
    if (slot > 0 && slot <= 20) usresult[slot] = value;
}

namespace {

constexpr int kSplitD = 100;

inline int breakcode() { return obsbreak(); }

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
    // One non-missing value x of weight w (weighted: sums of w and w x).
    void add(double x, double w, bool weighted) noexcept {
        if (weighted) {
            W.add(w);
            S.add(w * x);
        } else {
            S.add(x);
        }
        if (x < mn) mn = x;
        if (x > mx) mx = x;
        ++n;
    }
    void fold(const pass1acc& o) noexcept {
        n += o.n;
        W.fold(o.W);
        S.fold(o.S);
        mn = std::min(mn, o.mn);
        mx = std::max(mx, o.mx);
    }
};

// Reads variable v in observation order, through the record stride when
// the observation map is the identity.
struct colreader {
    std::int32_t v;
    datacolumn col;
    bool ident;
    explicit colreader(std::int32_t var) : v(var), col(data_column(var)), ident(mapj_identity) {}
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

// Calls f(k, x) for the positions k of lo..hi-1 whose value x is not missing
// and whose weight (if any) is positive and not missing; the break flag is
// tested once a chunk.
template <class F>
int chunked(const obsset& os, const colreader& get, const double* wl, std::int64_t lo, std::int64_t hi, F&& f) {
    double xs[kChunk];
    for (std::int64_t k0 = lo; k0 < hi; k0 += kChunk) {
        if (breakpending()) return breakcode();
        const int m = static_cast<int>(std::min<std::int64_t>(kChunk, hi - k0));
        gather(os, get, k0, m, xs);
        for (int i = 0; i < m; ++i) {
            const double x = xs[i];
            if (!(x < stmissing)) continue;
            if (wl && (!(wl[k0 + i] < stmissing) || wl[k0 + i] == 0.0)) continue;
            f(k0 + i, x);
        }
    }
    return 0;
}

int pass1(const obsset& os, const colreader& get, const double* wl, std::int64_t lo, std::int64_t hi,
          pass1acc& a) {
    return chunked(os, get, wl, lo, hi,
                   [&](std::int64_t k, double x) { a.add(x, wl ? wl[k] : 1.0, wl != nullptr); });
}

int pass2(const obsset& os, const colreader& get, const double* wl, double mean, std::int64_t lo,
          std::int64_t hi, devsum& q) {
    return chunked(os, get, wl, lo, hi, [&](std::int64_t k, double x) {
        const double d = x - mean;
        if (wl) {
            const double w = wl[k];
            q.q.add(w * d * d);
            q.d.add(w * d);
        } else {
            q.q.add(d * d);
            q.d.add(d);
        }
    });
}

// The split of one accumulator over the set: T threads of B items, or serial.
smpsplitdf accsplit(std::int64_t n) {
    if (smpprocs_avail == 1 || byvar != 0) return {1, n};
    return smp_split(n, kSplitD);
}

// The sums are formed in fixed blocks of the set's positions (the same at
// any number of threads) and folded in block order.
int run_pass1(const obsset& os, const colreader& get, const double* wl, pass1acc& total) {
    const smpsplitdf s = accsplit(os.n);
    const smpblocksdf bl = smp_blocks(os.n);
    std::vector<pass1acc> part(static_cast<std::size_t>(bl.nb));
    for_each_block(bl.nb, s.T, [&](int, std::int64_t b) {
        const smpsharedf r = smp_block(bl, b, os.n);
        if (r.lo < r.hi) pass1(os, get, wl, r.lo, r.hi, part[static_cast<std::size_t>(b)]);
    });
    if (breakpending()) return breakcode();
    for (const pass1acc& p : part) total.fold(p);
    return 0;
}

int run_pass2(const obsset& os, const colreader& get, const double* wl, double mean, devsum& q) {
    const smpsplitdf s = accsplit(os.n);
    const smpblocksdf bl = smp_blocks(os.n);
    std::vector<devsum> part(static_cast<std::size_t>(bl.nb));
    for_each_block(bl.nb, s.T, [&](int, std::int64_t b) {
        const smpsharedf r = smp_block(bl, b, os.n);
        if (r.lo < r.hi) pass2(os, get, wl, mean, r.lo, r.hi, part[static_cast<std::size_t>(b)]);
    });
    if (breakpending()) return breakcode();
    for (const devsum& p : part) q.fold(p);
    return 0;
}

// Both passes for several plain variables at once: each record is read once
// per pass for all of them, and every variable's sums are formed in the same
// order as by the one-variable passes, so the results are the same.
struct varsums {
    pass1acc a;
    devsum q;
};

int multipass(const obsset& os, const std::vector<std::int32_t>& vars, const double* wl, bool second,
              std::vector<varsums>& out) {
    const std::size_t nv = vars.size();
    std::vector<colreader> cols;
    cols.reserve(nv);
    for (const std::int32_t v : vars) cols.emplace_back(v);
    const smpsplitdf s = accsplit(os.n);
    const smpblocksdf bl = smp_blocks(os.n);
    const auto T = static_cast<std::size_t>(bl.nb);
    std::vector<pass1acc> part1(T * nv);
    // Every block walks the set's positions a chunk at a time; for each
    // variable the chunk's values are read together, then f(block, i, k, x)
    // runs for the positions of positive, non-missing weight (all of them
    // without weights) whose value is not missing, in order.
    const auto walk = [&](auto&& f) {
        for_each_block(bl.nb, s.T, [&](int, std::int64_t b) {
            const smpsharedf r = smp_block(bl, b, os.n);
            double xs[kChunk];
            for (std::int64_t k0 = r.lo; k0 < r.hi; k0 += kChunk) {
                if (breakpending()) return;
                const int m = static_cast<int>(std::min<std::int64_t>(kChunk, r.hi - k0));
                for (std::size_t i = 0; i < nv; ++i) {
                    gather(os, cols[i], k0, m, xs);
                    for (int t = 0; t < m; ++t) {
                        const double x = xs[t];
                        if (!(x < stmissing)) continue;
                        if (wl && (!(wl[k0 + t] < stmissing) || wl[k0 + t] == 0.0)) continue;
                        f(b, i, k0 + t, x);
                    }
                }
            }
        });
    };
    walk([&](std::int64_t b, std::size_t i, std::int64_t k, double x) {
        part1[static_cast<std::size_t>(b) * nv + i].add(x, wl ? wl[k] : 1.0, wl != nullptr);
    });
    if (breakpending()) return breakcode();
    out.assign(nv, varsums{});
    std::vector<double> means(nv, stmissing);
    for (std::size_t i = 0; i < nv; ++i) {
        pass1acc& total = out[i].a;
        for (std::size_t t = 0; t < T; ++t) total.fold(part1[t * nv + i]);
        const double W = wl ? total.W.total() : static_cast<double>(total.n);
        const double S = total.S.total();
        means[i] = fixnan(fixnan(S) < stmissing ? S / W : stmissing);
    }
    if (!second) return 0;
    std::vector<devsum> part2(T * nv);
    walk([&](std::int64_t b, std::size_t i, std::int64_t k, double x) {
        if (!(means[i] < stmissing)) return;
        devsum& acc = part2[static_cast<std::size_t>(b) * nv + i];
        const double d = x - means[i];
        const double w = wl ? wl[k] : 1.0;
        acc.q.add(wl ? w * d * d : d * d);
        acc.d.add(wl ? w * d : d);
    });
    if (breakpending()) return breakcode();
    for (std::size_t i = 0; i < nv; ++i)
        for (std::size_t t = 0; t < T; ++t) out[i].q.fold(part2[t * nv + i]);
    return 0;
}

bool weightcol() { return wgt.weclause && (wgt.wgttype == wgt_aweight || wgt.wgttype == wgt_iweight); }

int txt(const char* s) {
    c_outlev = 1;
    return spouttml(s);
}

int res(const char* s) {
    c_outlev = 0;
    return spout21(s);
}

// x in fmt, then two blanks.
int reformsb(const char* fmt, double x) {
    c_outlev = 0;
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
    c_outlev = 1;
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

// Summarises element i of the variable list.
int doavar(int i, int fmtflag, int meanonly, int sep, const obsset& os, const double* wl, const varsums* pre) {
    const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(i)];
    const bool wcol = weightcol();
    const bool show = !meanonly;
    outlev_keeper keep;
    if (show && i == 0) header(wcol);
    if (show) {
        if (const int brk = divline(sep, i, wcol); brk != 0) return breakcode() ? breakcode() : brk;
        divarstub(realopvarname(i), 14);
    }
    const colreader get(v);
    pass1acc a;
    if (pre) a = pre->a;
    if (const int rc = pre ? 0 : run_pass1(os, get, wl, a); rc != 0) {
        if (show) newline();
        return rc;
    }
    const double W = wl ? a.W.total() : static_cast<double>(a.n);
    const double S = a.S.total();
    const double N = (wl && wgt.wgttype == wgt_fweight) ? stround(W, 1.0) : static_cast<double>(a.n);
    double mean = fixnan(S) < stmissing ? S / W : stmissing;
    mean = fixnan(mean);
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
        if (pre) q = pre->q;
        if (const int rc = pre ? 0 : run_pass2(os, get, wl, mean, q); rc != 0) {
            if (show) newline();
            return rc;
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
        if (fmtflag) suform(fmtlist[v - 1], "%9.0g", f);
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
        c_outlev = 0;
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
    const double* wl = smp.weights();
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
        const std::int32_t before = nvar;
        int rc = rcpfixvarlistvar(i);
        if (rc == 0)
            rc = doavar(i, fmtflag, meanonly, separator, os, wl,
                        plain ? &pre[static_cast<std::size_t>(i)] : nullptr);
        nvar = before;
        if (rc != 0) {
            sum_clear_r();
            return rc;
        }
    }
    return 0;
}

int summariz() {
    if (const int rc = parse({.vable = 0, .ifable = 0, .oable = 0, .wgtable = 0,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight, .byable = 0,
                              .opable = 0, .parinfo = {.tsable = 0}}); rc != 0) {
        sum_clear_r();
        return rc;
    }
    if (byvar != 0) resetopt();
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
