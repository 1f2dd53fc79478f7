// Repeated-measures anova: after the fit, the between-subjects error term
// and the subject unit are found (or taken from bse(), bseunit() and
// grouping()), the subjects and their groups are numbered over the sorted
// sample, the pooled within-group covariance S of a subject's repeated
// measurements is formed, and every combination of repeated variables that
// a term tests gets its Box, Greenhouse-Geisser and Huynh-Feldt epsilons
// from the orthonormal contrasts M of the combination (A = M S M').
// The tables that follow the anova table repeat the F tests of the
// within-subject terms with the p-values at the three corrected degrees
// of freedom.
#include "engine/stats/anova/anova_rep.h"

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
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/stats/anova/anova_table.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }
// Negated so that a value that is not a number counts as missing too, along with stmissing and
// whatever lies above it.
inline bool ismiss(double x) { return !(x < stmissing); }

// Store subtypes of the saved records.
constexpr int kSubText = 10, kSubRepeated = 11, kSubEps = 12, kSubOffset = 13;
// One slot for each non-empty subset of at most four repeated variables, 2^4 - 1.
constexpr int kMaxSubsets = 15;
constexpr double kEpsRound = 1e-12;

// One used observation: its number, weight, group and subject.
struct obsrec {
    std::int32_t obs = 0;
    double w = 1;
    std::int32_t grp = 0, subj = 0;
};

double val(int var, const obsrec& o) { return talvo_data(var, o.obs); }

// Stable sort of the sample by the values of vars (dataset numbers), after
// the group and subject numbers when asked.
void sortby(std::vector<obsrec>& s, const std::vector<int>& vars, bool bygrp) {
    std::stable_sort(s.begin(), s.end(), [&](const obsrec& a, const obsrec& b) {
        if (bygrp && a.grp != b.grp) return a.grp < b.grp;
        for (const int v : vars) {
            const double x = val(v, a), y = val(v, b);
            if (x != y) return x < y;
        }
        return false;
    });
}

// With an empty vars any two observations agree, which makes numbergroups put the whole sample in
// one group.
bool samevals(const std::vector<int>& vars, const obsrec& a, const obsrec& b) {
    for (const int v : vars)
        if (val(v, a) != val(v, b)) return false;
    return true;
}

// The dataset numbers of a term's variables.
std::vector<int> termds(const anovadf& r, int off) {
    const termview t{r.termlist.data() + off};
    std::vector<int> v;
    // A term stores indices into the model's variables; varno turns them into dataset numbers,
    // which talvo_data and the repeated-variable lists use.
    for (int i = 0; i < t.nvar(); ++i) v.push_back(r.varno[static_cast<std::size_t>(t.var(i))]);
    return v;
}

bool has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The default between-subjects error term: the first term whose variables
// are exactly the categorical variables that are not repeated; -1 none.
int findbeterr(const anovadf& r, const std::vector<int>& repvars) {
    std::vector<int> want;
    for (int i = 0; i < r.nvars; ++i)
        if (r.varkind[static_cast<std::size_t>(i)] == kAnoCat && !has(repvars, r.varno[static_cast<std::size_t>(i)]))
            want.push_back(i);
    if (want.size() > 8) return -1;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        const termview t{r.termlist.data() + off};
        std::vector<int> e;
        for (int i = 0; i < t.nvar(); ++i) e.push_back(t.var(i));
        // Sorting and removing repeats makes the comparison one of sets: the typed order and the
        // operators of the term play no part. An empty want matches nothing, because an entry has
        // at least one variable.
        std::sort(e.begin(), e.end());
        e.erase(std::unique(e.begin(), e.end()), e.end());
        if (e == want) return off;
    }
    return -1;
}

// The degrees of freedom of the term at off: the pivots that the sweep
// inverse of H (X'X)- H' keeps.
int getdf(const anovadf& r, int off, int* df) {
    *df = 0;
    anotdf set;
    anosett(r, off, set);
    std::vector<double> H;
    int p = 0;
    if (const int rc = anohypo(r, set, H, &p); rc) return rc;
    if (p == 0) return brk();
    matdf v;
    if (!matset_f("VCE", kDmEstResult, &v)) return error(301);
    const int k = v.rows;
    if (p >= memlimits.matsize || static_cast<std::size_t>(p) * static_cast<std::size_t>(k) > H.size()) return error(908);
    std::vector<double> Z;
    try {
        // matrin is given no separate width, so Z is laid out matsize wide although only its first
        // p rows and columns are used.
        Z.assign(static_cast<std::size_t>(memlimits.matsize) * static_cast<std::size_t>(memlimits.matsize), 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    std::vector<double> w(static_cast<std::size_t>(k));
    for (int i = 0; i < p; ++i) {
        if (brk()) return brk();
        const double* h = H.data() + static_cast<std::size_t>(i) * k;
        for (int j = 0; j < k; ++j) {
            double s = 0;
            for (int m = 0; m < k; ++m)
                if (h[m] != 0.0) s += h[m] * matel(v, m, j);
            w[static_cast<std::size_t>(j)] = s;
        }
        for (int j = 0; j <= i; ++j) {
            const double* g = H.data() + static_cast<std::size_t>(j) * k;
            double s = 0;
            for (int m = 0; m < k; ++m) s += w[static_cast<std::size_t>(m)] * g[m];
            Z[static_cast<std::size_t>(i) * memlimits.matsize + j] = Z[static_cast<std::size_t>(j) * memlimits.matsize + i] = s;
        }
    }
    if (const int rc = matrin(Z.data(), 0, p - 1, -1); rc) return rc;
    for (int i = 0; i < p; ++i)
        if (Z[static_cast<std::size_t>(i) * memlimits.matsize + i] != 0.0) ++*df;
    return brk();
}

// The sample: the observations of the range whose e(sample) marker is set.
int getsample(std::vector<obsrec>& s) {
    exppgmdf* wep = nullptr;
    if (wgt.weclause) {
        wep = weprogram();
        xeqrange(wep);
    }
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (brk()) return brk();
        if (talvo_data(estsample.fastaccess0, j) == 0.0) continue;
        obsrec o;
        o.obs = j;
        o.w = wep ? xeq(wep, j) : 1.0;
        s.push_back(o);
    }
    return 0;
}

// Sorts by the repeated variables and counts their distinct combinations.
int findmaxreppattern(std::vector<obsrec>& s, const std::vector<int>& repvars) {
    // Negative because a non-negative result is the count J; dorep turns the sign back and returns
    // 9129.
    if (repvars.size() > 8) return -9129;
    sortby(s, repvars, false);
    // J counts combinations over the whole sample, not per subject: two variables with 2 and 3
    // levels, all crossed, give 6. An empty sample gives 0. In the sorted order a new combination
    // starts wherever neighbours differ.
    int J = s.empty() ? 0 : 1;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!samevals(repvars, s[i], s[i - 1])) ++J;
    return J;
}

// Groups numbered by the values of gvars over the sample sorted by gvars
// and the unit.
void numbergroups(std::vector<obsrec>& s, const std::vector<int>& gvars, int unit) {
    std::vector<int> keys = gvars;
    // The unit only orders the observations inside a group; a change of unit alone does not raise
    // g, as the comparison below uses gvars.
    keys.push_back(unit);
    sortby(s, keys, false);
    std::int32_t g = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i > 0 && !samevals(gvars, s[i], s[i - 1])) ++g;
        s[i].grp = g;
    }
}

// Subjects: a new one at every change of group or unit. Within a subject,
// from its third observation on, repeated values equal to those of the
// previous observation mean the unit does not identify the subjects.
int setfa1(std::vector<obsrec>& s, int unit, const std::vector<int>& repvars) {
    std::vector<int> keys{unit};
    keys.insert(keys.end(), repvars.begin(), repvars.end());
    // With the group as leading key, the same unit value in two groups gives two subjects, and
    // each subject's observations end up adjacent and ordered by the repeated variables. getS and
    // createM depend on both.
    sortby(s, keys, true);
    std::int32_t subj = 1;
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i > 0 && (s[i].grp != s[i - 1].grp || val(unit, s[i]) != val(unit, s[i - 1]))) {
            ++subj;
            n = 0;
        }
        ++n;
        if (n >= 3 && samevals(repvars, s[i], s[i - 1])) return error(422);
        s[i].subj = subj;
    }
    return 0;
}

// The pooled within-group covariance of the J measurements of the complete
// subjects (J x J, row-major); *computed is false when no group gave a
// degree of freedom (S is then left undivided). A subject of frequency
// weight w counts as w subjects.
int getS(const std::vector<obsrec>& s, int depvar, int J, std::vector<double>& S, bool* computed) {
    *computed = false;
    if (J >= memlimits.matsize) return 9131;
    const std::size_t Jz = static_cast<std::size_t>(J);
    std::vector<double> u, v;
    try {
        S.assign(Jz * Jz, 0.0);
        u.assign(Jz, 0.0);
        v.assign(Jz, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    double t = 0, d = 0;
    // Subtracts u u' / t, which turns raw products into deviations from the group means, adds t -
    // 1 to d and resets the totals. A group without complete subjects has t = 0 and leaves S and d
    // alone.
    auto close = [&] {
        if (t > 0) {
            for (std::size_t l = 0; l < Jz; ++l)
                for (std::size_t m = 0; m <= l; ++m) S[l * Jz + m] -= u[l] * u[m] / t;
            d += t - 1;
        }
        std::fill(u.begin(), u.end(), 0.0);
        t = 0;
    };
    const std::size_t F = s.size();
    std::size_t i = 0;
    while (i < F) {
        if (brk()) return brk();
        // Must run before the new subject is added, while u and t still belong to the previous
        // group. It also applies when the group's last subject was skipped, since it compares
        // neighbouring observations.
        if (i > 0 && s[i].grp != s[i - 1].grp) close();
        std::size_t k = i;
        while (k < F && s[k].subj == s[i].subj) ++k;
        // A subject lacking any of the J combinations is left out whole; otherwise position l
        // would not mean the same combination for each subject.
        if (k - i < Jz) {
            i = k;
            continue;
        }
        const double w = s[i].w;
        for (std::size_t l = 0; l < Jz; ++l) {
            if (s[i + l].w != w) {
                spoutat(3, "weights not constant for same observation across repeated variables\n");
                return 407;
            }
            v[l] = talvo_data(depvar, s[i + l].obs);
        }
        for (std::size_t l = 0; l < Jz; ++l) {
            for (std::size_t m = 0; m <= l; ++m) S[l * Jz + m] += w * v[l] * v[m];
            u[l] += w * v[l];
        }
        t += w;
        i += Jz;
    }
    // The loop closes a group only on meeting the next one, so the last group is closed here.
    close();
    if (d > 0) {
        for (std::size_t l = 0; l < Jz; ++l)
            for (std::size_t m = 0; m <= l; ++m) S[m * Jz + l] = S[l * Jz + m] = S[l * Jz + m] / d;
        *computed = true;
    } else {
        for (std::size_t l = 0; l < Jz; ++l)
            for (std::size_t m = 0; m < l; ++m) S[m * Jz + l] = S[l * Jz + m];
    }
    return brk();
}

// The contrasts of one variable over the template subject's J
// observations: row j - 1 compares level j with the levels below it.
std::vector<std::vector<double>> oneM(const std::vector<obsrec>& s, std::size_t e, int J, int var) {
    std::vector<double> x(static_cast<std::size_t>(J));
    for (int l = 0; l < J; ++l) x[static_cast<std::size_t>(l)] = val(var, s[e + static_cast<std::size_t>(l)]);
    std::vector<double> lev = x;
    std::sort(lev.begin(), lev.end());
    lev.erase(std::unique(lev.begin(), lev.end()), lev.end());
    std::vector<std::vector<double>> R;
    double below = 0;
    for (std::size_t j = 0; j < lev.size(); ++j) {
        const double c = static_cast<double>(std::count(x.begin(), x.end(), lev[j]));
        // The lowest level has nothing below it and gives no row, so a variable with m levels
        // gives m - 1 rows and a constant one gives none.
        if (j > 0) {
            std::vector<double> row(static_cast<std::size_t>(J));
            for (int l = 0; l < J; ++l) {
                const double xv = x[static_cast<std::size_t>(l)];
                // Levels below j get the count of level j, and level j gets minus the count below
                // it, so the row sums to zero. For x = 1 1 2 2 3 3 the rows are 2 2 -2 -2 0 0 and
                // 2 2 2 2 -4 -4, which are also orthogonal to each other.
                row[static_cast<std::size_t>(l)] = xv < lev[j] ? c : (xv == lev[j] ? -below : 0.0);
            }
            R.push_back(std::move(row));
        }
        below += c;
    }
    return R;
}

// The orthonormal contrasts of the included variables: the elementwise
// products of the rows of each variable's contrasts, rows normalised.
std::vector<std::vector<double>> createM(const std::vector<obsrec>& s, int J, const std::vector<int>& vars) {
    // The first complete subject serves as template: its J observations follow the same order as
    // the rows and columns of S, so the contrast columns and S line up.
    std::size_t e = 0;
    bool found = false;
    for (std::size_t i = 0; i < s.size() && !found;) {
        std::size_t k = i;
        while (k < s.size() && s[k].subj == s[i].subj) ++k;
        if (k - i == static_cast<std::size_t>(J)) {
            e = i;
            found = true;
        }
        i = k;
    }
    if (!found) return {};
    std::vector<std::vector<double>> P = oneM(s, e, J, vars[0]);
    // Multiplies each row so far with each row of the next variable, giving the interaction
    // contrasts: variables with 2 and 3 levels give 1 * 2 = 2 rows of J entries.
    for (std::size_t q = 1; q < vars.size(); ++q) {
        const auto R = oneM(s, e, J, vars[q]);
        std::vector<std::vector<double>> N;
        for (const auto& a : P)
            for (const auto& b : R) {
                std::vector<double> row(static_cast<std::size_t>(J));
                for (int l = 0; l < J; ++l) row[static_cast<std::size_t>(l)] = a[static_cast<std::size_t>(l)] * b[static_cast<std::size_t>(l)];
                N.push_back(std::move(row));
            }
        P = std::move(N);
    }
    for (auto& row : P) {
        double ss = 0;
        for (const double x : row) ss += x * x;
        // Unit length matters because epsilon measures how equal the eigenvalues of M S M' are;
        // rows of unequal length would pull it below 1 even for spherical data.
        const double n = std::sqrt(ss);
        if (n > 0)
            for (double& x : row) x /= n;
    }
    return P;
}

// The Greenhouse-Geisser epsilon of A = M S M' (p x p):
// (tr A)^2 / (p tr A^2).
double ggeps(const std::vector<std::vector<double>>& M, const std::vector<double>& S, int J) {
    const std::size_t p = M.size(), Jz = static_cast<std::size_t>(J);
    std::vector<double> A(p * p, 0.0);
    for (std::size_t i = 0; i < p; ++i)
        for (std::size_t j = 0; j < Jz; ++j) {
            double a = 0;
            // a is element (i, j) of M S, formed once and used for each l; just the lower triangle
            // of A is filled.
            for (std::size_t k = 0; k < Jz; ++k) a += M[i][k] * S[k * Jz + j];
            for (std::size_t l = 0; l <= i; ++l) A[i * p + l] += M[l][j] * a;
        }
    double tr = 0, tr2 = 0, off2 = 0;
    for (std::size_t i = 0; i < p; ++i) {
        tr += A[i * p + i];
        tr2 += A[i * p + i] * A[i * p + i];
        for (std::size_t j = 0; j < i; ++j) off2 += A[i * p + j] * A[i * p + j];
    }
    // tr A^2 is the sum of squares of all elements of the symmetric A, so the off-diagonal ones
    // taken from one triangle count twice. For A = diag(3, 1) the result is 4 * 4 / (2 * 10) =
    // 0.8; equal diagonal entries with zeros elsewhere give 1.
    tr2 += 2 * off2;
    if (!(tr2 > 0)) return stmissing;
    return tr * tr / (static_cast<double>(p) * tr2);
}

// True when every variable of in is in the term and none of out.
bool allrepinterm(const std::vector<int>& tv, const std::vector<int>& in, const std::vector<int>& out) {
    for (const int v : in)
        if (!has(tv, v)) return false;
    for (const int v : out)
        if (has(tv, v)) return false;
    return true;
}

// True when every variable of the term is in in.
bool onlyrepinterm(const std::vector<int>& tv, const std::vector<int>& in) {
    for (const int v : tv)
        if (!has(in, v)) return false;
    return true;
}

std::string joinnames(const std::vector<int>& vars) {
    std::string s;
    for (const int v : vars) {
        if (!s.empty()) s += ' ';
        s += dataset.varlist[v - 1];
    }
    return s;
}

// k becomes the suffix of the four names, so the first tested combination gives repvar1, box1, gg1
// and hf1. The first failing store ends the sequence with its code.
int eset_repvals(const std::vector<int>& vars, int k, double box, double gg, double hf) {
    const std::string ks = std::to_string(k);
    if (const int rc = estval_reset_local(("repvar" + ks).c_str(), joinnames(vars).c_str()); rc) return rc;
    if (const int rc = estval_reset_scalar(("box" + ks).c_str(), box); rc) return rc;
    if (const int rc = estval_reset_scalar(("gg" + ks).c_str(), gg); rc) return rc;
    return estval_reset_scalar(("hf" + ks).c_str(), hf);
}

bool savetext(const char* name, const std::string& text) {
    while (void* old = dmfind0(name, kDmEstResult)) dmrm(old);
    // Stored without a terminating zero; the length goes into the user integer, and reptab
    // rebuilds the string from it.
    return dmsave2(name, kDmEstResult, static_cast<int>(text.size()), kSubText, text.data(), text.size()) != nullptr;
}

bool saveobj(const char* name, int length, int subtype, const void* data, std::size_t size) {
    while (void* old = dmfind0(name, kDmEstResult)) dmrm(old);
    return dmsave2(name, kDmEstResult, length, subtype, data, size) != nullptr;
}

}  // namespace

int dorep(const anovadf& r, const anovaopts& o) {
    const int t = o.nrep;
    if (t < 1) return 9126;
    if (t > 4) return 9128;
    std::vector<int> repvars(o.repvars, o.repvars + t);
    // The unit and the groups are compared as numbers.
    for (const int v : {o.bseunit, o.grouping})
        if (v > 0 && isstrtype(dataset.typlist[static_cast<std::size_t>(v - 1)])) return error(109);
    int bse = -1;
    // -1 asks for the search, 0 and up is a position in the term list, and any other value leaves
    // bse at -1 and ends in 421.
    if (o.bse == -1) bse = findbeterr(r, repvars);
    else if (o.bse >= 0) bse = gettermptr(r, o.bse);
    if (bse < 0) return error(421);
    int df_bse = 0;
    if (const int rc = getdf(r, bse, &df_bse); rc) return rc;
    const termview bt{r.termlist.data() + bse};
    const int N_bse = bt.ncell();
    std::vector<obsrec> s;
    if (const int rc = getsample(s); rc) return rc;
    const int J = findmaxreppattern(s, repvars);
    if (J < 0) return -J;
    const std::vector<int> bvars = termds(r, bse);
    // Without bseunit() the first variable of the error term is the unit, and without grouping()
    // the others form the groups: for a term of subject and drug, subject is the unit and drug the
    // group.
    const int unit = o.bseunit != -1 ? o.bseunit : bvars[0];
    if (o.grouping == -1) {
        std::vector<int> gvars;
        for (const int v : bvars)
            if (v != unit) gvars.push_back(v);
        numbergroups(s, gvars, unit);
    } else {
        numbergroups(s, {o.grouping}, unit);
        if (!savetext("gpvnm", dataset.varlist[o.grouping - 1]) && !savetext("gpvnm", dataset.varlist[o.grouping - 1])) return ab_est(0);
    }
    if (brk()) return brk();
    // setfa1 sorts by the group numbers, so the groups must be numbered first; getS then reads the
    // runs of subjects that setfa1 made.
    if (const int rc = setfa1(s, unit, repvars); rc) return rc;
    std::vector<double> S;
    bool computed = false;
    if (const int rc = getS(s, r.depvar, J, S, &computed); rc) return rc;
    {
        // The type is switched for the call to matstorx and put back before the result is tested,
        // so the failure path restores it too.
        const auto saved = curcmd.dynmattype;
        curcmd.dynmattype = kDmEMatrix;
        const bool ok = matstorx("Srep", kMatFull, S.data(), J, 0, J - 1, 0, J - 1) != nullptr;
        curcmd.dynmattype = saved;
        if (!ok || make_std_mstripe("Srep", kDmEMatrix)) return ab_est(0);
    }
    const int nsub = (1 << t) - 1;
    double gg[kMaxSubsets], hf[kMaxSubsets], box[kMaxSubsets];
    std::fill(gg, gg + kMaxSubsets, 0.0);
    std::fill(hf, hf + kMaxSubsets, 0.0);
    std::fill(box, box + kMaxSubsets, 0.0);
    int k = 0;
    for (int sub = 1; sub <= nsub; ++sub) {
        if (brk()) return brk();
        std::vector<int> in, out;
        // Bit j of sub selects repvars[j]: with three variables, sub = 5 puts the first and third
        // into in and the second into out. reptab decodes its slots in the same way, so the two
        // must change together.
        for (int j = 0; j < t; ++j) ((sub >> j) & 1 ? in : out).push_back(repvars[static_cast<std::size_t>(j)]);
        // own is the term that consists of these repeated variables alone; without it there are no
        // degrees of freedom for the Box epsilon.
        int own = -1;
        bool tested = false;
        for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
            const auto tv = termds(r, off);
            if (!allrepinterm(tv, in, out)) continue;
            if (onlyrepinterm(tv, in)) own = off;
            if (ano_errterm(r, off) != -2) tested = true;
        }
        const std::size_t x = static_cast<std::size_t>(sub - 1);
        if (own < 0 || !tested) {
            // -1 marks a slot with nothing to report, distinct from a missing epsilon; reptab
            // skips it by its sign.
            gg[x] = hf[x] = box[x] = -1;
            continue;
        }
        int df = 0;
        if (const int rc = getdf(r, own, &df); rc) return rc;
        // The lower bound of epsilon: a term with 3 degrees of freedom gives 0.3333. It needs no
        // covariance, so it is set even when S was not computed.
        box[x] = df < 1 ? stmissing : 1.0 / df;
        gg[x] = hf[x] = stmissing;
        if (computed) {
            const auto M = createM(s, J, in);
            const int p = static_cast<int>(M.size());
            double g = p > 0 ? ggeps(M, S, J) : stmissing;
            // Epsilon lies in [1/p, 1]; an excess of rounding size (as on
            // spherical data) is no evidence against the bounds.
            if (!ismiss(g) && g > 1) g = g - 1 <= kEpsRound ? 1.0 : stmissing;
            if (!ismiss(g) && !ismiss(box[x]) && box[x] - g > kEpsRound * box[x]) g = stmissing;
            double h = stmissing;
            if (!ismiss(g)) {
                // With N_bse = 10, p = 2, g = 0.8 and df_bse = 9 this is (16 - 2) / (2 * 7.4) =
                // 0.946.
                h = (N_bse * p * g - 2) / (p * (df_bse - p * g));
                // A zero denominator, or a numerator and denominator of opposite sign, makes the
                // estimate missing. A value above 1 is kept here and capped when the table uses
                // it.
                if (!std::isfinite(h) || h <= 0) h = stmissing;
            }
            gg[x] = g;
            hf[x] = h;
        }
        // k runs over the tested combinations only, so the name suffixes have no gaps, while the
        // arrays are indexed by sub.
        ++k;
        if (const int rc = eset_repvals(in, k, box[x], gg[x], hf[x]); rc) return rc;
    }
    std::int16_t rv[4] = {0, 0, 0, 0};
    for (int j = 0; j < t; ++j) rv[j] = static_cast<std::int16_t>(repvars[static_cast<std::size_t>(j)]);
    // A byte offset into the term list, valid only as long as the model that reptab gets has the
    // same list.
    const std::int32_t beto = bse;
    if (!saveobj("repeated", 2 * t, kSubRepeated, rv, 2 * static_cast<std::size_t>(t)) ||
        !saveobj("gg", nsub, kSubEps, gg, sizeof gg) || !saveobj("hf", nsub, kSubEps, hf, sizeof hf) ||
        !saveobj("box", nsub, kSubEps, box, sizeof box) || !savetext("subv", dataset.varlist[unit - 1]) ||
        !saveobj("beto", 1, kSubOffset, &beto, sizeof beto))
        return ab_est(0);
    if (const int rc = estval_reset_local("repvars", joinnames(repvars).c_str()); rc) return rc;
    if (const int rc = estval_reset_scalar("N_bse", N_bse); rc) return rc;
    if (const int rc = estval_reset_scalar("df_bse", df_bse); rc) return rc;
    return brk();
}

// --- the tables ---------------------------------------------------------------------------

namespace {

// The variables of the term at off, abbreviated, with their operators.
std::string termtext(const anovadf& r, int off, const std::vector<std::string>& names) {
    const termview t{r.termlist.data() + off};
    std::string s;
    for (int i = 0; i < t.nvar(); ++i) {
        s += abvar(names[static_cast<std::size_t>(t.var(i))].c_str(), 11);
        if (i + 1 < t.nvar()) {
            const int op = t.e[14 + 2 * t.nvar() + i];
            s += op == 1 ? "*" : (op == 2 ? "|" : " ");
        }
    }
    return s;
}

void prtoprep(const anovadf& r, int beto, double Nbse, double dfbse, const std::string& subv, const std::string* gpvnm,
              int nrep) {
    const auto names = ano_names(r, true);
    const termview t{r.termlist.data() + beto};
    outlevs.c_outlev = 1;
    newline();
    newline();
    spout21("Between-subjects error term:  ");
    spout21(termtext(r, beto, names).c_str());
    newline();
    std::string pooled;
    if (gpvnm) {
        pooled = *gpvnm;
    } else {
        for (int i = 0; i < t.nvar(); ++i) {
            const std::string& nm = names[static_cast<std::size_t>(t.var(i))];
            if (nm == subv) continue;
            pooled += abvar(nm.c_str(), 11);
            if (i + 1 < t.nvar()) {
                const int op = t.e[14 + 2 * t.nvar() + i];
                pooled += op == 1 ? "*" : (op == 2 ? "|" : " ");
            }
        }
    }
    char buf[64];
    dupblnk(21);
    spout21("Levels:  ");
    outlevs.c_outlev = 0;
    const int n = ismiss(Nbse) ? 0 : static_cast<int>(Nbse);
    std::snprintf(buf, sizeof buf, "%d", n);
    spout21(buf);
    outlevs.c_outlev = 1;
    dupblnk(10 - static_cast<int>(std::strlen(buf)));
    spout21("(");
    outlevs.c_outlev = 0;
    std::snprintf(buf, sizeof buf, "%d", ismiss(dfbse) ? 0 : static_cast<int>(dfbse));
    spout21(buf);
    outlevs.c_outlev = 1;
    spout21(" df)");
    newline();
    dupblnk(5);
    spout21("Lowest b.s.e. variable:  ");
    spout21(abvar(subv.c_str(), 11));
    newline();
    if (!pooled.empty()) {
        dupblnk(5);
        spout21("Covariance pooled over:  ");
        spout21(pooled.c_str());
        // Fills the text to ten columns but leaves at least two blanks: five characters get 5,
        // eight or more get 2.
        dupblnk(pooled.size() > 8 ? 2 : 10 - static_cast<int>(pooled.size()));
        spout21("(for repeated variable");
        if (nrep > 1) spout21("s");
        spout21(")");
        newline();
    }
}

void epsline(const char* label, double e) {
    outlevs.c_outlev = 1;
    dupblnk(42);
    spout21(label);
    outlevs.c_outlev = 0;
    if (ismiss(e)) {
        dupblnk(3);
        spout21(".");
    } else {
        reforms("%7.4f", e);
    }
    newline();
}

int prtotrep(const anovadf& r, int within, int w, double hf, double gg, double box) {
    const auto names = ano_names(r, true);
    const termview t{r.termlist.data() + within};
    newline();
    outlevs.c_outlev = 1;
    spout21(t.nvar() == 1 ? "Repeated variable: " : "Repeated variables: ");
    spout21(termtext(r, within, names).c_str());
    newline();
    epsline("Huynh-Feldt epsilon        = ", hf);
    // hf arrives uncapped, so the line above shows the estimate itself and this note tells that 1
    // is used for the p-values.
    if (!ismiss(hf) && hf > 1.0) {
        outlevs.c_outlev = 1;
        dupblnk(42);
        spout21("*Huynh-Feldt epsilon reset to ");
        outlevs.c_outlev = 0;
        spout21("1.0000");
        newline();
    }
    epsline("Greenhouse-Geisser epsilon = ", gg);
    epsline("Box's conservative epsilon = ", box);
    newline();
    outlevs.c_outlev = 1;
    dupblnk(44);
    spouttml("{hline 12} Prob > F {hline 12}\n");
    const int rc = spouttml(
        "                  Source {c |}     df      F    Regular    H-F      G-G      Box\n");
    ano_seperat(w);
    return rc;
}

void rpline(const std::string s[4], int df, int dfden, double F, double hf, double gg, double box) {
    ano_stubpieces(s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6d", df);
    spout21(buf);
    // An error row is printed by passing a missing F, which ends the line after the degrees of
    // freedom.
    if (df != 0 && !ismiss(F) && F < 99999999.0) {
        blnk();
        reforms("%8.2f", F);
        // The order has to match the header's columns Regular, H-F, G-G and Box; 1.0 gives the
        // uncorrected test.
        const double eps[4] = {1.0, hf, gg, box};
        for (int i = 0; i < 4; ++i) {
            // Both degrees of freedom shrink by the same factor: 2 and 18 at epsilon 0.75 become
            // 1.5 and 13.5, with F unchanged.
            const double p = ismiss(eps[i]) ? stmissing : ftail2(df * eps[i], dfden * eps[i], F);
            if (ismiss(p)) {
                dupblnk(5);
                spout21(".");
                if (i < 3) dupblnk(3);
            } else {
                dupblnk(2);
                reforms("%7.4f", p);
            }
        }
    }
    newline();
}

int reptabwrk(const anovadf& r, int w, const std::vector<reprow>& rows, const std::vector<int>& A,
              const std::vector<int>& B, double hf, double gg, double box) {
    const regsumdf* rg = est_regress();
    if (!rg) return error(301);
    const int dfr = rg->df_r;
    const auto names = ano_names(r, true);
    int within = -1;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        const auto tv = termds(r, off);
        if (allrepinterm(tv, A, B) && onlyrepinterm(tv, A)) within = off;
    }
    if (within < 0) return 0;
    if (prtotrep(r, within, w, hf, gg, box)) return 1;
    if (!ismiss(hf) && hf > 1.0) hf = 1.0;
    // pending is set once a test row is out and its error row is not; next tells that the previous
    // term is tested against the term now reached. Together they put an error row below the tests
    // that use it.
    bool pending = false, next = false;
    int pos = 0, last = -1;
    std::string s[4];
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++pos) {
        if (brk()) return brk();
        last = off;
        // rows is indexed by list position, so it must have one row per term in the order of the
        // term list.
        const reprow& row = rows[static_cast<std::size_t>(pos)];
        const bool m = allrepinterm(termds(r, off), A, B);
        anostub(r, off, names, s);
        const int et = ano_errterm(r, off);
        // By the time this runs s holds the labels of the term now reached, so it prints that term
        // as the error row of the tests above it.
        auto errrow = [&] {
            rpline(s, row.df, 0, stmissing, hf, gg, box);
            ano_seperat(w);
            pending = false;
        };
        if (et == -1) {
            if (next && pending) errrow();
            if (m) {
                rpline(s, row.df, dfr, row.F, hf, gg, box);
                pending = true;
            }
            next = false;
        } else if (et == -2) {
            if (pending) errrow();
            next = false;
        } else {
            if (next && pending) errrow();
            if (m) {
                rpline(s, row.df, row.dfden, row.F, hf, gg, box);
                pending = true;
            }
            // Error terms are compared as 0-based list positions: a term at position 2 tested
            // against position 3 sets next for the following pass.
            next = et == pos + 1;
        }
    }
    // The residual is no entry of the list, so tests against it are closed here, with its degrees
    // of freedom from the regression results. In a list whose last two terms, drug and group*drug,
    // carry -1, both rows come first and then Residual.
    if (pending && last >= 0 && ano_errterm(r, last) == -1) {
        std::string z[4] = {"Residual", "", "", ""};
        rpline(z, dfr, 0, stmissing, hf, gg, box);
        ano_seperat(w);
    }
    return brk();
}

// The epsilons of a saved array; count its user integer, -1 when absent.
const double* epsarray(const char* name, int* count) {
    int n = 0;
    void* p = dmfind(name, kDmEstResult, &n);
    *count = p ? n : -1;
    return static_cast<const double*>(p);
}

}  // namespace

int reptab(const anovadf& r, int w, const std::vector<reprow>& rows) {
    const outlev_keeper keep;
    int len = 0;
    const auto* rep = static_cast<const std::int16_t*>(dmfind("repeated", kDmEstResult, &len));
    const int nrep = rep ? static_cast<int>(dm_used(rep) / 2) : 0;
    if (nrep < 1) return 9120;
    if (nrep > 4) return 9121;
    int ngg = 0, nhf = 0, nbox = 0;
    const double* gg = epsarray("gg", &ngg);
    const double* hf = epsarray("hf", &nhf);
    const double* box = epsarray("box", &nbox);
    const int count = gg ? ngg : (hf ? nhf : nbox);
    if (hf && gg && nhf != ngg) return 9122;
    if (box && gg && nbox != ngg) return 9123;
    if (count > kMaxSubsets) return 9124;
    if (count < 1) return 9125;
    int sl = 0;
    const auto* subvp = static_cast<const char*>(dmfind("subv", kDmEstResult, &sl));
    if (!subvp) return 9127;
    const std::string subv(subvp, static_cast<std::size_t>(sl));
    const auto* betop = static_cast<const std::int32_t*>(dmfind("beto", kDmEstResult, &len));
    if (!betop) return 9132;
    std::int32_t beto = 0;
    std::memcpy(&beto, betop, sizeof beto);
    int gl = 0;
    const auto* gp = static_cast<const char*>(dmfind("gpvnm", kDmEstResult, &gl));
    const std::string gpvnm = gp ? std::string(gp, static_cast<std::size_t>(gl)) : std::string();
    // The offset comes from a stored object, so it is checked against the list in use before
    // termview reads there.
    if (beto < 0 || beto >= termstotallength(r.termlist)) return 9132;
    prtoprep(r, beto, estval_get_double("N_bse"), estval_get_double("df_bse"), subv, gp ? &gpvnm : nullptr, nrep);
    for (int j = 1; j <= count; ++j) {
        if (brk()) return brk();
        const std::size_t x = static_cast<std::size_t>(j - 1);
        const double h = hf ? hf[x] : stmissing, g = gg ? gg[x] : stmissing, b = box ? box[x] : stmissing;
        // Skips the slots holding -1. The missing value lies above ordinary numbers and passes, so
        // such a combination is still printed, with points in place of numbers.
        if (!(h > 0 && g > 0 && b > 0)) continue;
        std::vector<int> A, B;
        for (int i = 0; i < nrep; ++i) ((j >> i) & 1 ? A : B).push_back(rep[i]);
        if (const int rc = reptabwrk(r, w, rows, A, B, h, g, b); rc) return rc;
    }
    return brk();
}

}  // namespace talvo
