// The summarize command: the handler, the driver stats1, the two compensated
// passes per variable (serial and split over threads) over the sample of the
// command, the second reading the values the first kept, the posting of r()
// and the table it prints.
#include "engine/stats/summarize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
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
    if (smpprocs_avail == 1 || byvar != 0) return {1, n};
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
        const bool kept = !keepx_.empty();
        std::vector<pass1acc> part(static_cast<std::size_t>(bl_.nb) * nv);
        got_.assign(part.size(), 0);
        for_each_block(bl_.nb, s_.T, [&](int, std::int64_t b) {
            const smpsharedf r = smp_block(bl_, b, os_.n);
            double xs[kChunk], ws[kChunk];
            for (std::int64_t k0 = r.lo; k0 < r.hi; k0 += kChunk) {
                if (breakpending()) return;
                const int m = static_cast<int>(std::min<std::int64_t>(kChunk, r.hi - k0));
                for (std::size_t i = 0; i < nv; ++i) {
                    const std::size_t at = static_cast<std::size_t>(b) * nv + i;
                    std::int64_t& got = got_[at];
                    double* x = kept ? keepx_[i].get() + r.lo + got : xs;
                    double* w = !wl_ ? nullptr : kept ? keptw_[i] + r.lo + got : ws;
                    const int c = take(os_, cols_[i], wl_, k0, m, x, w);
                    add_values(part[at], x, w, c);
                    got += c;
                }
            }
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
        const bool kept = !keepx_.empty();
        std::vector<devsum> part(static_cast<std::size_t>(bl_.nb) * nv);
        for_each_block(bl_.nb, s_.T, [&](int, std::int64_t b) {
            const smpsharedf r = smp_block(bl_, b, os_.n);
            if (kept) {
                if (breakpending()) return;
                for (std::size_t i = 0; i < nv; ++i) {
                    if (!(means[i] < stmissing)) continue;
                    const std::size_t at = static_cast<std::size_t>(b) * nv + i;
                    add_devs(part[at], keepx_[i].get() + r.lo, wl_ ? keptw_[i] + r.lo : nullptr, got_[at],
                             means[i]);
                }
                return;
            }
            double xs[kChunk], ws[kChunk];
            for (std::int64_t k0 = r.lo; k0 < r.hi; k0 += kChunk) {
                if (breakpending()) return;
                const int m = static_cast<int>(std::min<std::int64_t>(kChunk, r.hi - k0));
                for (std::size_t i = 0; i < nv; ++i) {
                    if (!(means[i] < stmissing)) continue;
                    const int c = take(os_, cols_[i], wl_, k0, m, xs, ws);
                    add_devs(part[static_cast<std::size_t>(b) * nv + i], xs, wl_ ? ws : nullptr, c, means[i]);
                }
            }
        });
        if (breakpending()) return breakcode();
        total.assign(nv, devsum{});
        for (std::size_t b = 0; b < static_cast<std::size_t>(bl_.nb); ++b)
            for (std::size_t i = 0; i < nv; ++i) total[i].fold(part[b * nv + i]);
        return 0;
    }

private:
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
        const std::int32_t before = nvar;
        int rc = rcpfixvarlistvar(i);
        if (rc == 0)
            rc = doavar(i, fmtflag, meanonly, separator, os, wl, vlist.lnvar == 1,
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
