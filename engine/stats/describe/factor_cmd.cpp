// factor_cmd8 (handler factorcmd): factors of the correlation matrix of a
// varlist by principal factors, iterated principal factors or
// principal-component factors, or principal components (also of the
// covariance matrix), or maximum likelihood; the eigenvalue and loadings tables, the r() results,
// and the solution kept as estimation results for rotation and scores;
// without a varlist, the replay. Maximum likelihood is in factor_ml.cpp.
#include <algorithm>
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
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/factor_cmd.h"
#include "engine/stats/describe/fet.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/regress/moment.h"

namespace talvo {

namespace {

// Reads a varlist and options, or with no varlist reprints the kept solution. factorcmd fills one
// facworkdf; part1 turns the data into a correlation or covariance matrix with starting
// uniquenesses, then pcmp1wrk or facml extracts the factors. Steps after extraction read their
// matrices back by name from the estimation objects ("Nam", "Ld", "Psi", "Ev"), so each must be
// stored before the tables are printed. The settings record is stored last as "factor", and replay
// rebuilds the same tables from it. Matrices from buildrc and those passed to matrin use a row
// stride of memlimits.matsize, while co, psi and the loadings are packed by p.
constexpr int kEstFactor = 7;
// Names are packed in "Nam" as fixed slots of 33 bytes, 32 characters and a terminating zero;
// part1 writes with this stride and preval reads with it.
constexpr int kNameBytes = 33;
// Default and also the least accepted mineigen(). Being above 0, it keeps the square roots of
// retained eigenvalues in pcmp1wrk real.
constexpr double kMinEigen = 5e-6;

inline int brk() { return breakcode(); }

// The matrices of the solution live among the estimation objects.
struct family_keeper {
    // The member initialiser runs before the constructor body, so the old family is captured
    // before it is overwritten. The destructor puts it back on every return path of the functions
    // holding a keeper.
    std::int32_t saved = curcmd.dynmattype;
    family_keeper() { curcmd.dynmattype = kDmEstResult; }
    ~family_keeper() { curcmd.dynmattype = saved; }
};

// Stores v as a 1 x n matrix, with n as the leading dimension too. An empty vector is refused,
// which callers report as a failed store.
bool store_row(const char* name, const std::vector<double>& v) {
    family_keeper fam;
    const auto n = static_cast<std::int32_t>(v.size());
    return n > 0 && matstorx(name, kMatFull, v.data(), n, 0, 0, 0, n - 1) != nullptr;
}

// A p x c block of a (leading dimension ld) as a named matrix.
bool store_block(const char* name, const double* a, std::int32_t ld, std::int32_t p, std::int32_t c) {
    family_keeper fam;
    return p > 0 && c > 0 && matstorx(name, kMatFull, a, ld, 0, p - 1, 0, c - 1) != nullptr;
}

// Copies the matrix element by element through matij into a packed row-major vector, so element
// (i, j) is at i * cols + j. When the name is absent it returns false before touching a, rows or
// cols.
bool load_block(const char* name, std::vector<double>* a, std::int32_t* rows, std::int32_t* cols) {
    family_keeper fam;
    matdf h;
    if (!matset(name, &h)) return false;
    *rows = h.rows;
    *cols = h.cols;
    a->assign(static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.cols), 0.0);
    for (std::int32_t i = 0; i < h.rows; ++i)
        for (std::int32_t j = 0; j < h.cols; ++j) (*a)[static_cast<std::size_t>(i * h.cols + j)] = matij(h, i, j);
    return true;
}

const char* method_name(int m) {
    switch (m) {
    case kFacPc: return "principal components";
    case kFacPcf: return "principal component factors";
    case kFacPf: return "principal factors";
    case kFacMl: return "maximum likelihood factors";
    default: return "iterated principal factors";
    }
}

std::string num(const char* fmt, double v) {
    char buf[512];
    return safereforms(buf, fmt, v);
}

int text(const char* s) {
    outlevs.c_outlev = 1;
    return spout21(s);
}
int result(const std::string& s) {
    outlevs.c_outlev = 0;
    return spout21(s.c_str());
}

// The eigenvalue table; sets r(lambda#) and the numbered results 7-19.
int prevals(const facrecdf& f, const std::vector<double>& ev) {
    outlev_keeper keep;
    std::string head = "\n            (";
    head += method_name(f.method);
    head += "; ";
    if (f.ipfiter >= 0 && f.method == kFacIpf)
        head += std::to_string(f.ipfiter) + " iteration" + (f.ipfiter == 1 ? "" : "s") + "; ";
    head += std::to_string(f.q) + (f.method == kFacPc ? " component" : " factor") + (f.q == 1 ? "" : "s") +
            " retained)\n";
    if (text(head.c_str())) return 1;
    std::string cols = "Component    Eigenvalue     Difference    Proportion    Cumulative\n";
    // Each replacement has the width of the text it covers, 9 characters for "Component" and 10
    // for "Eigenvalue" at offset 13, so the headings stay over their columns.
    if (f.method != kFacPc) cols.replace(0, 9, "  Factor ");
    if (f.method == kFacMl) cols.replace(13, 10, "Variance  ");
    if (text(cols.c_str())) return 1;
    outlevs.c_outlev = 1;
    if (spouttml("{hline 66}\n")) return 1;
    // The total takes in negative eigenvalues, which the reduced matrix of the factor methods can
    // have. With 1.5, 0.2 and -0.2 the total is 1.5 and the cumulative column runs 1.0000, 1.1333,
    // 1.0000, so values above 1 are expected.
    double T = 0;
    for (double v : ev)
        if (!ismissing(v)) T += v;
    double cum = 0;
    // Stops at the first missing value. facml stores missing beyond the retained factors, so a
    // maximum-likelihood table has q rows, and its proportions are shares of the retained variance
    // only.
    for (std::size_t j = 0; j < ev.size() && !ismissing(ev[j]); ++j) {
        cum += ev[j];
        // The last row has no successor to subtract, so its difference is missing.
        const double diff = j + 1 < ev.size() && !ismissing(ev[j + 1]) ? ev[j] - ev[j + 1] : stmissing;
        char nb[16];
        std::snprintf(nb, sizeof nb, "%6d", static_cast<int>(j + 1));
        if (text(nb)) return 1;
        const std::string row = "   " + num("%12.5f", ev[j]) + "    " + num("%12.5f", diff) + "     " +
                                num("%7.4f", ev[j] / T) + "        " + num("%7.4f", cum / T);
        if (result(row) || text("\n")) return 1;
        // usresult has slots 7 to 19 for eigenvalues: j = 0 goes to slot 7 and j = 12 to slot 19.
        // Later eigenvalues are printed but not posted.
        if (j < 13) {
            retval_set_scalar(("lambda" + std::to_string(j + 1)).c_str(), ev[j]);
            macstate.usresult[7 + j] = ev[j];
        }
        if (brk()) return brk();
    }
    return 0;
}

}  // namespace

// Loads the names first, then the matrix for kind with its column count from the record, and
// prints them in blocks of up to six columns. It relies only on stored objects, so it serves a
// fresh solution and a replay alike.
int preval(const facrecdf& f, int kind) {
    outlev_keeper keep;
    const void* nam = dmfind0("Nam", kDmEstResult);
    if (!nam) return error(950);
    const char* names = static_cast<const char*>(nam);
    const char* mname = kind == 0 ? "Ld" : kind == 1 ? "L" : "B";
    std::vector<double> L;
    std::int32_t rows = 0, cols = 0;
    const int ncol = kind == 0 ? f.q : kind == 1 ? f.nrot : f.nscores;
    // With no factors retained pcmp1wrk stores no "Ld", so the load is skipped; the table then
    // consists of the uniqueness column alone, or nothing for principal components.
    if (ncol > 0 && !load_block(mname, &L, &rows, &cols)) return error(950);
    std::vector<double> psi;
    std::int32_t pr = 0, pc = 0;
    // Principal components store no "Psi", and scoring coefficients have no uniqueness to show, so
    // neither gets the extra column.
    const bool uniq = f.method != kFacPc && kind != 2;
    if (uniq && !load_block("Psi", &psi, &pr, &pc)) return error(950);
    const int total = ncol + (uniq ? 1 : 0);
    std::string title = kind == 2 ? "Scoring Coefficients" : f.method == kFacPc ? "Eigenvectors" : "Factor Loadings";
    if (kind == 1 && f.method != kFacPc) title = "Rotated " + title;
    // The uniqueness counts as one more column after the factors: six factors give total 7,
    // printed as a block of six and a block with the uniqueness alone.
    for (int c0 = 0; c0 < total; c0 += 6) {
        const int c1 = std::min(total, c0 + 6);
        if (text(("\n               " + title + "\n").c_str())) return 1;
        outlevs.c_outlev = 1;
        if (spouttml("    Variable {c |}")) return 1;
        std::string h;
        for (int c = c0; c < c1; ++c) {
            if (c > c0) h += "    ";
            if (c < ncol) {
                char nb[16];
                std::snprintf(nb, sizeof nb, "%7d", c + 1);
                h += nb;
            } else {
                h += "Uniqueness";
            }
        }
        if (text((h + "\n").c_str())) return 1;
        char rule[64];
        // The rule matches the row width: one space after the bar, 9 characters per value and 2
        // between values make 11n - 1. For six columns that is 1 + 54 + 10 = 65.
        std::snprintf(rule, sizeof rule, "{hline 13}{c +}{hline %d}\n", 11 * (c1 - c0) - 1);
        outlevs.c_outlev = 1;
        if (spouttml(rule)) return 1;
        for (int i = 0; i < f.p; ++i) {
            char nb[64];
            std::snprintf(nb, sizeof nb, "%12s ", abvar(names + static_cast<std::ptrdiff_t>(i) * kNameBytes, 12));
            if (text(nb)) return 1;
            outlevs.c_outlev = 1;
            if (spouttml("{c |} ")) return 1;
            std::string row;
            for (int c = c0; c < c1; ++c) {
                if (c > c0) row += "  ";
                // Loadings are indexed by the stored matrix's own column count, whereas "Psi" is a
                // single row and is indexed by variable.
                row += num("%9.5f", c < ncol ? L[static_cast<std::size_t>(i * cols + c)]
                                             : psi[static_cast<std::size_t>(i)]);
            }
            if (result(row) || text("\n")) return 1;
            if (brk()) return brk();
        }
    }
    return 0;
}

namespace {

// The work of one command with a varlist.
struct facworkdf {
    // Value-initialised, so fields that factorcmd does not set, such as rotated and nscores, start
    // at 0 and reach the stored record that way.
    facrecdf f{};
    std::int32_t requested = 0;  // factors asked for (p when defaulted)
    std::vector<double> co;      // p x p correlation (or covariance) matrix
    std::vector<double> psi;
    std::vector<std::string> names;
    mlprobdf ctx{};              // the maximisation settings (ml)
};

// The sweep inverse of a p x p matrix; the diagonal of the inverse (0 for a
// dropped variable). 0 or a code.
int invdiag(const std::vector<double>& a, std::int32_t p, std::vector<double>* d) {
    const auto ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> w(ms * ms, 0.0);
    for (std::int32_t i = 0; i < p; ++i)
        for (std::int32_t j = 0; j < p; ++j) w[static_cast<std::size_t>(i) * ms + j] = a[static_cast<std::size_t>(i * p + j)];
    if (const int rc = matrin(w.data(), 0, p - 1, -1); rc) return rc;
    d->assign(static_cast<std::size_t>(p), 0.0);
    for (std::int32_t i = 0; i < p; ++i) (*d)[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(i) * ms + i];
    return 0;
}

// The correlation matrix, the dropped constant variables, the saved means,
// standard deviations and names, and for the factor methods the starting
// uniquenesses.
int part1(facworkdf& w) {
    facrecdf& f = w.f;
    const auto ms = static_cast<std::size_t>(memlimits.matsize);
    std::unique_ptr<double[]> Mp(new (std::nothrow) double[ms * ms]);
    if (!Mp) return error(909);
    double* M = Mp.get();
    const std::int32_t V = vlist.lnvar;
    // M is 1-based: M[0] holds the total weight, M[j] the mean of variable j, and the diagonal its
    // standard deviation, or its variance under covariance.
    const int rc = buildrc(M, f.means, f.format, f.constant, f.covariance, 1);
    // Runs whether or not buildrc succeeded, and must stay ahead of the first store below.
    ab_est(0);
    if (rc) return rc;
    f.N = static_cast<std::int32_t>(M[0]);
    std::vector<std::int32_t> keep;
    for (std::int32_t j = 1; j <= V; ++j) {
        const char* nm = dataset.varlist[vlist.varlist_vr[static_cast<std::size_t>(j - 1)] - 1];
        if (M[static_cast<std::size_t>(j) * ms + j] == 0) {
            text(("note:  " + std::string(nm) + " dropped because of zero variance\n").c_str());
            continue;
        }
        // keep maps the packed index to the position in M. If the second of three variables is
        // constant, keep is {1, 3}, and packed row 1 reads row 3 of M.
        keep.push_back(j);
        w.names.emplace_back(nm);
    }
    if (keep.empty()) {
        outlevs.c_outlev = 3;
        spout21("all variables dropped because of zero variance\n");
        return 498;
    }
    const auto p = static_cast<std::int32_t>(keep.size());
    f.p = p;
    std::vector<double> mean(static_cast<std::size_t>(p)), sd(static_cast<std::size_t>(p));
    w.co.assign(static_cast<std::size_t>(p) * static_cast<std::size_t>(p), 0.0);
    for (std::int32_t a = 0; a < p; ++a) {
        const auto i = static_cast<std::size_t>(keep[static_cast<std::size_t>(a)]);
        mean[static_cast<std::size_t>(a)] = M[i];
        sd[static_cast<std::size_t>(a)] = M[i * ms + i];
        for (std::int32_t b = 0; b < p; ++b) {
            const auto j = static_cast<std::size_t>(keep[static_cast<std::size_t>(b)]);
            // The diagonal of M carries standard deviations in the correlation case, so the 1 has
            // to be written in; for a covariance matrix the diagonal is already the variance.
            w.co[static_cast<std::size_t>(a * p + b)] = a == b && !f.covariance ? 1.0 : M[i * ms + j];
        }
    }
    std::vector<char> nam(static_cast<std::size_t>(p) * kNameBytes, '\0');
    for (std::int32_t a = 0; a < p; ++a)
        std::snprintf(nam.data() + static_cast<std::ptrdiff_t>(a) * kNameBytes, kNameBytes, "%s",
                      w.names[static_cast<std::size_t>(a)].c_str());
    // "SD" is stored only for a correlation matrix; for a covariance matrix the sd vector holds
    // variances and is not kept.
    if (!dmsave("Nam", kDmEstResult, p, nam.data(), nam.size()) || !store_row("Mean", mean) ||
        (!f.covariance && !store_row("SD", sd)) || !store_block("Co", w.co.data(), p, p, p))
        return ab_est(0), error(950);
    // Components and principal-component factors start from the full diagonal and need no
    // uniquenesses, so w.psi is still empty when pcmp1wrk begins.
    if (f.method == kFacPc || f.method == kFacPcf) return 0;

    std::vector<double> d;
    if (const int rc2 = invdiag(w.co, p, &d); rc2) return rc2;
    w.psi.assign(static_cast<std::size_t>(p), 0.0);
    bool collinear = false;
    for (std::int32_t i = 0; i < p; ++i) {
        const double v = d[static_cast<std::size_t>(i)];
        if (v == 0) collinear = true;
        // The reciprocal of the inverse's diagonal is 1 minus the squared multiple correlation.
        // For two variables correlated 0.6 the diagonal is 1 / 0.64 = 1.5625 and the uniqueness
        // 0.64. A dropped pivot means the variable is fully explained by the others, hence 0.
        w.psi[static_cast<std::size_t>(i)] = v == 0 ? 0.0 : 1 / v;
    }
    if (collinear) {
        // Maximum likelihood cannot go on with a singular matrix: it divides by the square roots
        // of the uniquenesses and takes the log of each eigenvalue.
        if (f.method == kFacMl) {
            outlevs.c_outlev = 3;
            spout21("collinear variables specified\n");
            return 459;
        }
        text("(collinear variables specified)\n");
        std::vector<double> a = w.co;
        // The sweep drops only some members of a collinear set, and the others still look unique.
        // The small ridge makes the matrix invertible and exposes them: for two identical
        // variables the kept one had uniqueness 1, but after adding 1e-5 to the other its inverse
        // diagonal is about 100001, above 100, so it becomes 0 too.
        for (std::int32_t i = 0; i < p; ++i)
            if (w.psi[static_cast<std::size_t>(i)] == 0) a[static_cast<std::size_t>(i * p + i)] += 1e-5;
        if (const int rc2 = invdiag(a, p, &d); rc2) return rc2;
        for (std::int32_t i = 0; i < p; ++i)
            if (d[static_cast<std::size_t>(i)] > 100) w.psi[static_cast<std::size_t>(i)] = 0;
    }
    if (!store_row("Psi", w.psi) || !store_row("Psibest", w.psi)) return ab_est(0), error(950);
    return 0;
}

// The passes of pc, pcf, pf and ipf.
int pcmp1wrk(facworkdf& w) {
    facrecdf& f = w.f;
    const std::int32_t p = f.p;
    const auto P = static_cast<std::size_t>(p);
    std::vector<double> a(P * P), vals(P);
    std::vector<double> L(P * P, 0.0);
    for (int pass = 1;; ++pass) {
        if (const int rc = brk(); rc) return rc;
        // eigenrs_ld overwrites its input with the eigenvectors, so every pass has to start from a
        // fresh copy of the matrix.
        a = w.co;
        if (f.method != kFacPc && f.method != kFacPcf)
            for (std::size_t i = 0; i < P; ++i) a[i * P + i] = 1 - w.psi[i];
        if (const int rc = eigenrs_ld(p, a.data(), p, vals.data()); rc) return rc;
        int m = 0;
        for (double v : vals)
            if (v > f.mineigen) ++m;
        // Eigenvalues come in descending order, so the first q columns are those above the
        // threshold. The count can change between ipf passes, and requested may exceed p after
        // drops, which m bounds.
        f.q = std::min(w.requested, m);
        // Components keep unit-length eigenvectors, not scaled by the root of the eigenvalue, and
        // leave before any uniqueness is computed or stored.
        if (f.method == kFacPc) {
            L = a;
            break;
        }
        double change = 0;
        std::vector<double> psi(P);
        for (std::size_t i = 0; i < P; ++i) {
            double h = 0;
            for (int j = 0; j < f.q; ++j) {
                const double l = a[i * P + static_cast<std::size_t>(j)] * std::sqrt(vals[static_cast<std::size_t>(j)]);
                L[i * P + static_cast<std::size_t>(j)] = l;
                h += l * l;
            }
            // w.psi is empty for principal-component factors on their only pass, so it must not be
            // read here.
            if (f.method != kFacPcf) {
                const double prev = 1 - w.psi[i];
                change += (prev - h) * (prev - h);
            }
            psi[i] = 1 - h;
        }
        w.psi = psi;
        if (!store_row("Psi", w.psi)) return ab_est(0), error(950);
        if (f.method != kFacIpf) break;
        const int k = f.ipfiter;
        // Without a limit k is -1 and the loop ends once the summed squared change in
        // communalities is below 1e-8. A limit replaces that test: k = 3 stops at pass 4, the
        // starting solution plus three iterations, and k = 0 gives the plain principal-factor
        // result.
        if ((change < 1e-8 || k >= 0) && pass - 1 >= k) break;
    }
    f.nrot = f.q;
    std::vector<double> ev(vals);
    // Only the first q columns of L are stored, so columns left by an earlier pass with more
    // factors are not saved.
    if ((f.q > 0 && !store_block("Ld", L.data(), p, p, f.q)) || !store_row("Ev", ev)) return ab_est(0), error(950);
    return 0;
}

// Options are checked first, so a stray option is reported before a missing solution. The record,
// "Ev" and, for maximum likelihood, "facml" must all be found, or it ends with 301.
int replay() {
    if (const int rc = chkopt(); rc) return rc;
    if (estres.lastest != kEstFactor) return error(301);
    const void* rec = dmfind0("factor", kDmEstResult);
    if (!rec) return error(301);
    facrecdf f;
    std::memcpy(&f, rec, sizeof f);
    char buf[64];
    std::snprintf(buf, sizeof buf, "(obs=%d)\n", f.N);
    text(buf);
    std::vector<double> ev;
    std::int32_t r = 0, c = 0;
    if (!load_block("Ev", &ev, &r, &c)) return error(301);
    if (const int rc = prevals(f, ev); rc) return rc;
    if (f.method == kFacMl) {
        const void* ml = dmfind0("facml", kDmEstResult);
        if (!ml) return error(301);
        mlprobdf ctx;
        std::memcpy(&ctx, ml, sizeof ctx);
        if (const int rc = facmltests(f, ctx.ll, true); rc) return rc;
    }
    return preval(f, 0);
}

// Extraction leaves its results among the estimation objects, and both routes store "Ev", so the
// code after the branch is common to all methods.
int factor_u(facworkdf& w) {
    facrecdf& f = w.f;
    if (const int rc = part1(w); rc) return rc;
    if (f.method == kFacMl) {
        if (const int rc = facml(&f, w.co, &w.psi, w.requested, ifin.nobs2 - ifin.nobs1, &w.ctx); rc)
            return ab_est(0), rc;
    } else if (const int rc = pcmp1wrk(w); rc) {
        return rc;
    }
    std::vector<double> ev;
    std::int32_t r = 0, c = 0;
    if (!load_block("Ev", &ev, &r, &c)) return ab_est(0), error(950);
    if (!f.notableout) {
        if (const int rc = prevals(f, ev); rc) return rc;
    } else {
        // Without the tables prevals does not run, so the same results are posted here with the
        // same limit of 13 and the same stop at a missing value.
        for (std::size_t j = 0; j < ev.size() && j < 13 && !ismissing(ev[j]); ++j) {
            retval_set_scalar(("lambda" + std::to_string(j + 1)).c_str(), ev[j]);
            macstate.usresult[7 + j] = ev[j];
        }
    }
    if (f.method == kFacMl) {
        if (daddstor("facml", 3, f.p, sizeof w.ctx, &w.ctx)) return ab_est(0), error(950);
        if (const int rc = facmltests(f, w.ctx.ll, !f.notableout); rc) return rc;
    }
    if (!f.notableout)
        if (const int rc = preval(f, 0); rc) return rc;
    // Stored after extraction so that the record carries the final q, nrot and ll0. Its bytes are
    // copied whole, and replay copies them back into a facrecdf.
    if (daddstor("factor", 8, f.p, sizeof f, &f)) return ab_est(0), error(950);
    // Set only after the record is stored, because replay takes this code as the sign that
    // "factor" can be looked up.
    estres.lastest = kEstFactor;
    estres.lastest_op = 0;
    return brk();
}

}  // namespace

// The order matters: the method fixes the defaults and the options that apply, each option is
// taken by its own lookup, and chkopt then rejects what remains. No data are read until that check
// has passed.
int factorcmd() {
    killus();
    if (const int rc = dclestcmd(); rc) return rc;
    if (const int rc = parse({.wgtable = perm_allowed, .wgtallowt = wgt_aweight | wgt_fweight, .byable = perm_allowed,
                              .opable = perm_allowed}); rc) return rc;
    const bool hasvl = vlist.vrange != 0 && vlist.lnvar > 0;
    if (bystate.byvar && !hasvl) return error(190);
    if (bystate.byvar) resetopt();
    if (!hasvl) return replay();
    if (const int rc = estvars_numeric(); rc) return rc;

    facworkdf w;
    facrecdf& f = w.f;
    f.mineigen = kMinEigen;
    f.method = kFacPf;
    // -1 means no iteration limit; 0 cannot serve, since it asks for the starting solution only.
    f.ipfiter = -1;
    f.constant = 1;
    f.format = 1;
    struct methoddf {
        const char* name;
        int min, code;
    };
    static const methoddf methods[] = {
        {"pf", 2, kFacPf}, {"ml", 2, kFacMl}, {"ipf", 2, kFacIpf}, {"pc", 2, kFacPc}, {"pcf", 3, kFacPcf}};
    for (const methoddf& m : methods)
        if (workopt(m.name, m.min, 0)) {
            // Take the option only when no earlier method was typed: the
            // later ones stay unconsumed and chkopt reports them.
            findopt(m.name, m.min, 0);
            f.method = m.code;
            break;
        }
    if (vlist.lnvar < 2 || (f.method == kFacMl && vlist.lnvar < 3)) return error(102);
    if (f.method == kFacMl) {
        mlinit(&w.ctx);
        w.ctx.log = 1;
        if (const int rc = mlopts(&w.ctx, 4, 3, 4, 2, 2, 0); rc) return rc;
        double k = 0;
        if (findoptv("protect", 2, &k, 1, 0) == 1) f.protect = static_cast<std::int32_t>(k);
        else if (findopt("random", 1, 0) == 1) f.protect = -1;
        f.trace = w.ctx.trace;
    }
    if (f.method == kFacIpf) {
        double k = 0;
        if (findoptv("citerate", 3, &k, 1, 0) == 1) {
            if (k < -1) {
                outlevs.c_outlev = 3;
                spout21("ipfiterate() must be nonnegative\n");
                return 198;
            }
            f.ipfiter = static_cast<std::int32_t>(k);
        }
    }
    if (f.method == kFacPc) {
        f.constant = static_cast<unsigned char>(findopt("constant", 3, 1) == 1);
        f.covariance = static_cast<unsigned char>(findopt("covariance", 3, 0) == 1);
    }
    // Has to come after the method is known and before mineigen() is read, so that a typed
    // threshold replaces this default.
    if (f.method == kFacPcf) f.mineigen = 1;
    double nf = 0;
    // factors(0) counts as not typed: every variable is requested and defaulted is set, which lets
    // the maximum-likelihood fit lower the count when it does not converge.
    if (findoptv("factors", 2, &nf, 1, 0) == 1 && nf != 0) {
        if (const int rc = chkrange("factors()", static_cast<int>(nf), 1, vlist.lnvar); rc) return rc;
        w.requested = static_cast<std::int32_t>(nf);
    } else {
        w.requested = vlist.lnvar;
        f.defaulted = 1;
    }
    double me = 0;
    // Values below the floor are ignored and the default stays, so mineigen(0) leaves 5e-6, or 1
    // for principal-component factors.
    if (findoptv("mineigen", 4, &me, 1, 0) == 1 && me >= kMinEigen) f.mineigen = me;
    f.means = static_cast<unsigned char>(findopt("means", 2, 0) == 1);
    f.format = static_cast<unsigned char>(findopt("format", 1, 1) == 1);
    f.notableout = static_cast<unsigned char>(findopt("notableout", 10, 0) == 1);
    f.aweights = static_cast<unsigned char>(findscal(wgt_aweight, 1) != 0);
    if (const int rc = chkopt(); rc) return rc;

    const int rc = factor_u(w);
    sum_post("N", f.N, 1);
    sum_post("k_f", f.q, 2);
    return ret2000(rc);
}

void register_builtins_factor(builtin_binder& b) { b.bind("factorcmd", factorcmd); }

}  // namespace talvo
