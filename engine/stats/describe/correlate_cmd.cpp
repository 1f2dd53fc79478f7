// The correlate command (handler correlat): the correlation or covariance
// matrix of a varlist over its complete observations, or of the coefficients
// of the last estimates (_coef); the lower-triangle display in panels, the
// r() results, the numbered results 1 and 3-5, and the r() matrix C.
#include "engine/stats/describe/correlate_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/regress/moment.h"

namespace talvo {

namespace {

// What one displayed row or column is called: the equation (estimates
// mode), the operator text (empty for none) and the simple name.
struct corrnamedf {
    std::string eq, op, name;
};

// The family of the matrices that matset and symatstor address, put back on
// scope exit.
struct family_keeper {
    // The member initializer runs before the constructor body, so it holds the family that was
    // current before the change.
    std::int32_t saved = curcmd.dynmattype;
    explicit family_keeper(std::int32_t f) { curcmd.dynmattype = f; }
    ~family_keeper() { curcmd.dynmattype = saved; }
};

// The names of the parsed varlist elements (taken before operated
// elements are replaced by work variables).
std::vector<corrnamedf> data_names(bool* anyop) {
    std::vector<corrnamedf> out;
    *anyop = false;
    for (int i = 0; i < vlist.lnvar; ++i) {
        corrnamedf n;
        const std::string full = realopvarname(i);
        const std::size_t dot = full.rfind('.');
        // The split is at the last dot, so an operated element shown as "L2.x" gives op "L2" and
        // name "x". A dot in an element without an operator is left in the name.
        if (realrcp(i) != nullptr && dot != std::string::npos) {
            n.op = full.substr(0, dot);
            n.name = full.substr(dot + 1);
            *anyop = true;
        } else {
            n.name = full;
        }
        out.push_back(std::move(n));
    }
    return out;
}

std::string stubname(const corrnamedf& n) { return n.op.empty() ? n.name : n.op + "." + n.name; }

// One panel header line of per-column texts, then a line end, 13 blanks
// and the bar.
int header_cont() {
    outlevs.c_outlev = 1;
    if (spout21("\n")) return 1;
    return spouttml("             {c |}");
}

// A view of the matrix for the display; it owns neither M nor names. Element (i, j) is M[i * ms +
// j], and the used indices run from s to k - 1: s is 1 for variables, since row 0 belongs to the
// moments, and 0 for coefficients.
struct corrviewdf {
    double* M;
    std::size_t ms;
    int s, k;
    bool cov, coef, anyop, haseq;
    const std::vector<corrnamedf>* names;  // indexed by the matrix index
};

// Prints an equation name where it changes and blanks where it repeats. prev starts empty on each
// call, so a new panel names its first equation again.
int eqline(const corrviewdf& v, int c0, int c1) {
    outlevs.c_outlev = 1;
    if (spout21(" ")) return 1;
    std::string prev;
    for (int j = c0; j < c1; ++j) {
        const std::string& eq = (*v.names)[static_cast<std::size_t>(j)].eq;
        if (eq == prev) {
            outlevs.c_outlev = 1;
            if (spout21("         ")) return 1;
            continue;
        }
        const std::string a = abvar(eq.c_str(), 8);
        outlevs.c_outlev = 0;
        if (spout21(a.c_str())) return 1;
        outlevs.c_outlev = 1;
        // The colon and padding fill the column to 9 places: a name of 5 letters gets the colon
        // and 3 blanks.
        if (spout21((":" + std::string(8 - std::min<std::size_t>(8, a.size()), ' ')).c_str())) return 1;
        prev = eq;
    }
    return header_cont();
}

int opline(const corrviewdf& v, int c0, int c1) {
    outlevs.c_outlev = 1;
    std::string line = " ";
    for (int j = c0; j < c1; ++j) {
        std::string op = (*v.names)[static_cast<std::size_t>(j)].op;
        if (op.empty()) {
            line += std::string(9, ' ');
            continue;
        }
        // The cut to 7 characters keeps the padding below from going negative. With the closing
        // dot a column is 9 wide: "L2" gets 6 blanks before it.
        if (op.size() > 7) op = op.substr(0, 6) + ".";
        line += std::string(8 - op.size(), ' ') + op + ".";
    }
    if (spout21(line.c_str())) return 1;
    return header_cont();
}

// Prints columns c0 to c1 - 1 and, for correlations, also computes them: each covariance shown is
// divided in place by two standard deviations. The diagonal must hold standard deviations on
// entry, and an element may be shown only once, or it would be divided twice. corrwrk's panels do
// not overlap, which keeps this true.
int panel(const corrviewdf& v, int c0, int c1) {
    const std::size_t ms = v.ms;
    double* M = v.M;
    outlevs.c_outlev = 1;
    if (spouttml("             {c |}")) return 1;
    if (v.haseq && eqline(v, c0, c1)) return 1;
    if (v.anyop && opline(v, c0, c1)) return 1;
    std::string line;
    for (int j = c0; j < c1; ++j) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%9s", abvar((*v.names)[static_cast<std::size_t>(j)].name.c_str(), 8));
        line += buf;
    }
    line += "\n";
    if (spout21(line.c_str())) return 1;
    char rule[64];
    std::snprintf(rule, sizeof rule, "{hline 13}{c +}{hline %d}\n", (c1 - c0) * 9);
    if (spouttml(rule)) return 1;
    std::string preveq;
    // Rows above c0 have no lower-triangle elements in these columns, so the panel starts at its
    // own first column.
    for (int i = c0; i < v.k; ++i) {
        const corrnamedf& rn = (*v.names)[static_cast<std::size_t>(i)];
        // An equation heading takes a line of its own. preveq starts empty, so coefficients
        // without an equation get no heading.
        if (v.coef && rn.eq != preveq) {
            const std::string a = abvar(rn.eq.c_str(), 12);
            outlevs.c_outlev = 0;
            if (spout21(a.c_str())) return 1;
            outlevs.c_outlev = 1;
            if (spout21(std::string(13 - std::min<std::size_t>(13, a.size()), ' ').c_str())) return 1;
            if (spouttml("{c |}\n")) return 1;
        }
        preveq = rn.eq;
        if (divarstub(stubname(rn).c_str(), 14)) return 1;
        outlevs.c_outlev = 0;
        std::string cells;
        // Row i ends at its diagonal or at the panel's edge: with columns 1 to 3, row 2 shows 1
        // and 2, while row 6 shows all three.
        const int last = std::min(i, c1 - 1);
        for (int j = c0; j <= last; ++j) {
            char num[512];
            if (v.cov) {
                cells += " ";
                cells += safereforms(num, "%8.0g", M[i * ms + j]);
                continue;
            }
            // A covariance of 6 with standard deviations 2 and 4 becomes 6 / 8 = 0.75.
            const double d = M[i * ms + i] * M[j * ms + j];
            if (d == 0 || ismissing(d)) {
                cells += safereforms(num, "%9.0f", stmissing);
                // The diagonal is left alone here, because other cells still divide by it and
                // corrwrk tests it after the last panel.
                if (i != j) M[i * ms + j] = stmissing;
            } else if (i == j) {
                cells += safereforms(num, "%9.4f", 1.0);
            } else {
                M[i * ms + j] /= d;
                cells += safereforms(num, "%9.4f", M[i * ms + j]);
            }
        }
        cells += "\n";
        if (spout21(cells.c_str())) return 1;
    }
    outlevs.c_outlev = 1;
    return spout21("\n");
}

// r(C)'s row and column names from the varlist (data mode) or from the
// coefficients' simple names (estimates mode). 0 or 950.
int attachnames(const char* mat, int row, const corrviewdf& v) {
    // Names cover the used block, k - s of them, so index 0 of the stripe is matrix index s. For
    // coefficients the equation and operator are dropped and the simple name alone is stored.
    const std::int32_t n = v.k - v.s;
    mstripedf* s = declare_mstripe(mat, kDmRMatrix, row ? 0 : 1, n);
    if (!s) return 950;
    if (!v.coef) return sysvarlist_to_mstripe(s, nullptr, 0, n - 1, 0) ? 950 : 0;
    for (std::int32_t i = 0; i < n; ++i)
        put_simple_mstripe(s, i, nullptr, nullptr, (*v.names)[static_cast<std::size_t>(v.s + i)].name.c_str());
    return 0;
}

// Estimates mode: e(V), scaled for linear regressions, into M; k and the
// names. 0, 301 or 908.
int load_coef(double* M, std::size_t ms, int* k, std::vector<corrnamedf>* names, bool* anyop, bool* haseq) {
    const void* p = dmfind0("colnames", kDmEstNames);
    if (!p || estres.lastest == 0) return error(301);
    const auto* st = static_cast<const mstripedf*>(p);
    *k = dm_length(p);
    // At least one coefficient is needed below, where the first name decides whether equations are
    // shown.
    if (*k <= 0) return error(301);
    for (int i = 0; i < *k; ++i) {
        int kind = 0;
        corrnamedf n;
        get_names_mstripe(st, i, &kind, &n.eq, &n.op, &n.name);
        // The name "_" stands for no equation and is cleared, so that the display prints no
        // heading for it.
        if (n.eq == "_") n.eq.clear();
        names->push_back(std::move(n));
    }
    *anyop = estres.lastest_op != 0;
    *haseq = !(*names)[0].eq.empty();
    const int cls = leclass();
    if (cls != 1 && cls != 2 && cls != 3 && cls != 4 && cls != 6 && cls != 7 && cls != 8 && cls != 9)
        return error(301);
    const regsumdf* rs = est_regress();
    {
        // The inner block limits the change of family to the reading of VCE. M is a matsize by
        // matsize buffer, so the dimensions are checked before matload fills it.
        family_keeper fam(kDmEstResult);
        matdf h;
        if (!matset("VCE", &h)) return error(301);
        if (h.rows != *k || h.cols != *k || *k > memlimits.matsize) return error(908);
        if (matload("VCE", M)) return error(908);
    }
    // A constant whose variance is zero is dropped when it comes last. names keeps its entry,
    // which does no harm because later loops stop at k.
    if ((cls == 1 || cls == 8) && rs && rs->hascons && M[(*k - 1) * ms + (*k - 1)] == 0) --*k;
    // Multiplying by the mean squared error turns the stored matrix into covariances for these
    // classes: 0.5 with mse = 4 becomes 2. The correlations would come out the same without it,
    // but the covariances would not.
    if ((cls == 1 || cls == 2) && rs)
        for (int i = 0; i < *k; ++i)
            for (int j = 0; j < *k; ++j) M[i * ms + j] *= rs->mse;
    return 0;
}

// Both modes fill M with covariances, and from there on the code is shared. The order matters:
// standard deviations go onto the diagonal, the panels divide by them, and then the results and C
// are taken from the altered M.
int corrwrk() {
    killus();
    const bool coef = findopt("_coef", 2, 0) == 1;
    const bool cov = findopt("covariance", 1, 0) == 1;
    const bool wrap = findopt("wrap", 1, 0) == 1;
    unsigned char usefmt = 1, means = 0;
    // Weights, format and means are looked up for variables only; with _coef they are not asked
    // for before chkopt runs.
    if (!coef) {
        findscal(wgt_aweight, 1);
        usefmt = static_cast<unsigned char>(findopt("format", 1, 1) == 1);
        means = static_cast<unsigned char>(findopt("means", 1, 0) == 1);
    }
    if (const int rc = chkopt(); rc) return rc;
    bool anyop = false, haseq = false;
    std::vector<corrnamedf> names;
    if (!coef) {
        std::vector<corrnamedf> el = data_names(&anyop);
        // An empty entry at index 0 makes names[i] match row i of M, where the variables start at
        // 1.
        names.resize(1);
        names.insert(names.end(), el.begin(), el.end());
        if (const int rc = rcpfixvarlist(); rc) return rc;
    } else if (vlist.vrange && vlist.lnvar > 0) {
        return notalow("varlist");
    }
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    // The rows are matsize apart whatever the number of variables, so the buffer needs matsize
    // squared elements: 160,000 for a matsize of 400.
    std::unique_ptr<double[]> Mp(new (std::nothrow) double[ms * ms]);
    if (!Mp) return error(909);
    double* M = Mp.get();
    int s = 0, k = 0;
    if (!coef) {
        const unsigned char dev = 1;
        // On failure N is still posted, as 0. On success M[0] holds the number of observations.
        if (const int rc = buildmtx(0, M, 1, means, usefmt, &dev, 0); rc) {
            sum_post("N", 0, 1);
            return ret2000(rc);
        }
        sum_post("N", M[0], 1);
        s = 1;
        k = vlist.lnvar + 1;
        // Divides the sums of cross products by N - 1 and mirrors them: a sum of 40 over 21
        // observations gives a covariance of 2.
        const double d = M[0] - 1;
        for (int i = 1; i < k; ++i)
            for (int j = 1; j <= i; ++j) {
                M[i * ms + j] /= d;
                M[j * ms + i] = M[i * ms + j];
            }
    } else {
        if (const int rc = load_coef(M, ms, &k, &names, &anyop, &haseq); rc) return rc;
    }
    // The panels expect standard deviations on the diagonal; for covariances it stays as it is.
    if (!cov)
        for (int i = s; i < k; ++i) M[i * ms + i] = stsqrt(M[i * ms + i]);

    outlevs.c_outlev = 1;
    if (spout21("\n")) return 1;
    const corrviewdf v{M, ms, s, k, cov, coef, anyop, haseq, &names};
    // The row names and the bar take 14 places and a column 9, so a line of 80 holds 7 columns.
    // The minimum of 1 keeps the panel loop advancing on a narrow line.
    const int per = wrap ? k : std::max(1, (outpage.talvo_linewidth - 14) / 9);
    for (int c0 = s; c0 < k; c0 += per)
        if (panel(v, c0, std::min(c0 + per, k))) return 1;

    // This must wait until the last panel, which still divides by the standard deviations. A zero
    // or missing one leaves missing instead of 1.
    if (!cov)
        for (int i = s; i < k; ++i) M[i * ms + i] = M[i * ms + i] != 0 && !ismissing(M[i * ms + i]) ? 1.0 : stmissing;
    // With a single variable the second index is past the used block: those
    // results are missing.
    const int a = s, b = s + 1;
    const bool two = b < k;
    const double aa = M[a * ms + a];
    const double ba = two ? M[b * ms + a] : stmissing;
    const double bb = two ? M[b * ms + b] : stmissing;
    // The off-diagonal element is already a correlation when cov is off, because panel divided it
    // while printing.
    if (cov) {
        macstate.usresult[3] = aa;
        macstate.usresult[4] = ba;
        macstate.usresult[5] = bb;
        retval_set_scalar("cov_12", ba);
        retval_set_scalar("Var_2", bb);
        retval_set_scalar("Var_1", aa);
    } else {
        macstate.usresult[3] = 1;
        macstate.usresult[4] = ba;
        macstate.usresult[5] = two ? 1 : stmissing;
        retval_set_scalar("rho", ba);
    }
    // The panels changed the lower triangle only, so it is copied over the upper one before the
    // matrix is stored.
    for (int i = s; i < k; ++i)
        for (int j = s; j < i; ++j) M[j * ms + i] = M[i * ms + j];
    family_keeper fam(kDmRMatrix);
    // The bounds are inclusive, so C has k - s rows. It is stored before its names are attached.
    if (!symatstor("C", M, s, k - 1)) return error(950);
    if (attachnames("C", 1, v) || attachnames("C", 0, v)) return error(950);
    return 0;
}

}  // namespace

int correlat() {
    if (const int rc = parse({.vnumeric = 1,
                              .wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight,
                              .byable = perm_allowed,
                              .opable = perm_allowed,
                              .parinfo = {.tsable = perm_allowed}});
        rc)
        return rc;
    if (bystate.byvar) resetopt();
    return corrwrk();
}

void register_builtins_correlate(builtin_binder& b) { b.bind("correlat", correlat); }

}  // namespace talvo
