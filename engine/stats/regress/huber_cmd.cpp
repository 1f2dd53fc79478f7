// The _huber command: replaces the variance of the last _regress fit by the
// sandwich of an M-estimator from the caller's influence values psi and
// their derivatives psi' (R1 = sum of w psi' x x', R2 = the group sums of
// w psi x, squared; VCE = R1^-1 R2 R1^-1), reposts the results and shows
// the coefficient table; typed alone after _huber it redisplays it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/sample.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_state.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/matrix_arith.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/accum.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/huber_cmd.h"

namespace talvo {

namespace {

// Recomputes the variance of a stored regression from influence values already held in two
// variables, leaving the coefficients alone. The command checks that a suitable fit is stored,
// then either redisplays it or hands a private copy of the regression record to huberoutwrk, which
// turns column names into variable codes, has r1r2 accumulate the sums, and then inverts,
// multiplies and stores. Without groups r1r2 uses blocks that threads can share; with groups it
// makes one serial walk, since a group's scores must be summed before they are squared. The table
// is read back from the stored results, so a new fit and a redisplay share the same code.
constexpr std::int32_t kEstHuber = 12;

// Position in a square array whose stride is matsize, not the number of columns in use. Widening
// both factors first keeps the product out of int arithmetic.
inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}

// Works from stored results alone, so it needs no data and can run long after the fit; if the
// record, column names, coefficients or variance cannot be found it ends with 301.
int huber_table(const char* eform, const std::string& group) {
    if (!group.empty()) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        if (const int rc = spout21(("Grouping variable: " + group + "\n").c_str()); rc) return rc;
    }
    const regsumdf* r = est_regress();
    matdf b, V;
    int k = 0;
    const auto* cn = static_cast<const mstripedf*>(dmfind("colnames", kDmEstNames, &k));
    if (!r || !cn || !matset_f("_b", kDmEstResult, &b) || !matset_f("VCE", kDmEstResult, &V)) return error(301);
    int rc = oo_init();
    // Each step runs only while rc is 0, so the first failure skips the rest of the table.
    rc = rc ? rc : oo_depvar(r->depvar);
    rc = rc ? rc : oo_rchdr(r->df_r, eform ? eform : "Coef.");
    for (int j = 0; !rc && j < k && j < b.cols; ++j) {
        const double v = matel(V, j, j);
        // A column dropped from the fit has variance 0 and shows a standard error of 0; the test
        // also keeps a negative diagonal away from the square root.
        rc = oo_row(nameel_mstripe(cn, j).c_str(), matel(b, 0, j), v > 0 ? std::sqrt(v) : 0.0, r->df_r, eform != nullptr);
    }
    rc = rc ? rc : oo_close();
    return rc ? 1 : 0;
}

}  // namespace

namespace {

// The sums of one block of observations without groups (each observation
// its own run): R1, R2 and the x sums (lower triangles, stride k).
struct r1r2part {
    std::vector<double> R1, R2, xsum;
    double sumw = 0;
    // Kept as a compsum, not a plain double, so that r1r2 can fold the blocks together before
    // taking the total.
    compsum sy;
};

// Adds observations lo up to but not including hi into P. The if and weight programs are passed
// in, and not fetched here, so that each block can evaluate its own copy. On a break it returns
// with P incomplete, and the caller has to test the flag.
void r1r2_block(const huberaccdf& acc, const std::vector<std::int32_t>& xvar, exppgmdf* ifp, exppgmdf* wep,
                std::int64_t lo, std::int64_t hi, r1r2part& P) {
    const int k = static_cast<int>(xvar.size());
    const std::size_t K = static_cast<std::size_t>(k);
    const bool wt = wgt.weclause != 0;
    const bool fw = wt && wgt.wgttype == wgt_fweight;
    std::vector<double> x(K);
    for (std::int64_t jj = lo; jj < hi; ++jj) {
        if (breakflags.stopflag.load(std::memory_order_relaxed)) return;
        const auto j = static_cast<std::int32_t>(jj);
        const double psi0 = talvo_data(acc.psivar, j), dpsi0 = talvo_data(acc.dpsivar, j);
        const double y = talvo_data(acc.depvar, j);
        const double w = wt ? xeq(wep, j) : 1.0;
        // A zero or negative weight excludes the observation, as does a missing value in the
        // outcome, the weight or either influence variable. This also keeps the later division by
        // w away from zero.
        bool in = y < stmissing && w < stmissing && psi0 < stmissing && dpsi0 < stmissing && w > 0 &&
                  (!ifin.ifclause || pselobs(ifp, j));
        for (std::size_t c = 0; c < K && in; ++c) {
            const std::int32_t xv = xvar[c];
            // The codes come from huberoutwrk: -1 is the constant, 0 a dropped column that
            // contributes zeros, and a positive number a variable.
            x[c] = xv < 0 ? 1.0 : (xv == 0 ? 0.0 : talvo_data(xv, j));
            if (!(x[c] < stmissing)) in = false;
        }
        if (!in) continue;
        const double psi = w * psi0, dpsi = w * dpsi0;
        // One observation's run: (w psi x)(w psi x)' divided by w under fweights.
        const double q = fw ? psi * psi / w : psi * psi;
        P.sumw += w;
        P.sy.add(w * y);
        for (std::size_t a = 0; a < K; ++a) {
            P.xsum[a] += w * x[a];
            for (std::size_t c = 0; c <= a; ++c) {
                P.R1[a * K + c] += dpsi * x[a] * x[c];
                P.R2[a * K + c] += q * x[a] * x[c];
            }
        }
    }
}

}  // namespace

// Adds into R1, R2, xsum and acc.sumw without clearing them, so the caller must pass zeros. Only
// the lower triangles are filled, at stride matsize. With a group variable, a run is a stretch of
// consecutive observations with equal values: a group that appears in two separate stretches is
// squared twice, so the data need to be in group order.
int r1r2(huberaccdf& acc, const std::vector<std::int32_t>& xvar, double* R1, double* R2, double* xsum,
         double* sumwy) {
    const int k = static_cast<int>(xvar.size());
    if (acc.groupvar == 0) {
        // Every observation is its own run: blocks of observations, partial
        // sums combined in block order.
        exppgmdf* ifp = ifprogram();
        exppgmdf* wep = weprogram();
        if (ifin.ifclause) xeqrange(ifp);
        if (wgt.weclause) xeqrange(wep);
        const std::int64_t n = std::max<std::int64_t>(0, static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1);
        // Threads are used only if each program in use may run in parallel; otherwise one thread
        // takes all the blocks. The blocks themselves do not change.
        const bool par = (!ifin.ifclause || ifp->parallelok) && (!wgt.weclause || wep->parallelok);
        const smpsplitdf sp = par ? smp_split(n, 100) : smpsplitdf{1, n};
        const std::size_t K = static_cast<std::size_t>(k);
        // The fixed blocks of the observation range (the same at any number
        // of threads), added in block order.
        const obsblocksdf ob(ifin.nobs1, ifin.nobs2, 2 * K * K * sizeof(double));
        std::vector<r1r2part> parts(static_cast<std::size_t>(ob.bl.nb));
        for (auto& P : parts) {
            P.R1.assign(K * K, 0.0);
            P.R2.assign(K * K, 0.0);
            P.xsum.assign(K, 0.0);
        }
        for_each_block_taken(ob.bl.nb, sp.T, [&](int, std::int64_t b) {
            // Evaluation goes through copies local to the block, so threads do not work on the
            // same program object.
            exppgmdf mi = *ifp;
            exppgmdf mw = *wep;
            const smpsharedf r = ob.obs(b);
            r1r2_block(acc, xvar, &mi, &mw, r.lo, r.hi, parts[static_cast<std::size_t>(b)]);
        });
        // Tested before the partials are combined, so an interrupted run adds nothing to the
        // caller's sums.
        if (const std::uint32_t b = breakflags.stopflag.load(std::memory_order_relaxed); b) return static_cast<int>(b);
        compsum sy;
        for (const auto& P : parts) {
            acc.sumw += P.sumw;
            sy.fold(P.sy);
            for (std::size_t a = 0; a < K; ++a) {
                xsum[a] += P.xsum[a];
                for (std::size_t c = 0; c <= a; ++c) {
                    R1[at(static_cast<int>(a), static_cast<int>(c))] += P.R1[a * K + c];
                    R2[at(static_cast<int>(a), static_cast<int>(c))] += P.R2[a * K + c];
                }
            }
        }
        *sumwy = sy.total();
        return 0;
    }
    // v holds the sum of w psi x over the current run and is squared only when the run ends.
    std::vector<double> x(static_cast<std::size_t>(k)), v(static_cast<std::size_t>(k), 0.0);
    const bool wt = wgt.weclause != 0;
    double runw = 0;
    compsum sy;
    auto groupval = [&](std::int32_t j) { return talvo_data(acc.groupvar, j); };
    double prevg = stmissing * 2;  // differs from every value
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (const std::uint32_t b = breakflags.stopflag.load(std::memory_order_relaxed); b) return static_cast<int>(b);
        double psi = talvo_data(acc.psivar, j), dpsi = talvo_data(acc.dpsivar, j);
        const double y = talvo_data(acc.depvar, j);
        const double w = wt ? xeq(weprogram(), j) : 1.0;
        const double g = groupval(j);
        // The last observation has no successor, so it gets the sentinel, which closes the final
        // run. Groups 1 1 2 close after the second and the third observation.
        const double gnext = j < ifin.nobs2 ? groupval(j + 1) : stmissing * 2;
        bool in = y < stmissing && w < stmissing && psi < stmissing && dpsi < stmissing && g < stmissing && w > 0 &&
                  (!ifin.ifclause || selobs(j));
        // The reset does not depend on whether this observation is in the sample, so an excluded
        // first member still starts its group from zero.
        if (g != prevg) {
            runw = 0;
            std::fill(v.begin(), v.end(), 0.0);
        }
        prevg = g;
        if (in) {
            psi *= w;
            dpsi *= w;
            // Missing regressors are found before anything is added to v, so a rejected
            // observation leaves no partial contribution.
            for (int c = 0; c < k && in; ++c) {
                const std::int32_t xv = xvar[static_cast<std::size_t>(c)];
                x[static_cast<std::size_t>(c)] = xv < 0 ? 1.0 : (xv == 0 ? 0.0 : talvo_data(xv, j));
                if (!(x[static_cast<std::size_t>(c)] < stmissing)) in = false;
            }
        }
        if (in) {
            for (int c = 0; c < k; ++c) v[static_cast<std::size_t>(c)] += x[static_cast<std::size_t>(c)] * psi;
            acc.sumw += w;
            runw += w;
            sy.add(w * y);
        }
        // Placed outside the sample test on purpose: an excluded last member must still close its
        // group. Two observations with w psi of 2 and 3 on the constant add 5 * 5 = 25 here, where
        // ungrouped unit weights would add 4 + 9 = 13.
        if (gnext != g)
            for (int a = 0; a < k; ++a)
                for (int c = 0; c <= a; ++c) R2[at(a, c)] += v[static_cast<std::size_t>(a)] * v[static_cast<std::size_t>(c)];
        // Unlike R2, R1 is a plain sum over observations, so grouping does not change it. The
        // weight is already inside dpsi.
        if (in)
            for (int a = 0; a < k; ++a) {
                xsum[a] += w * x[static_cast<std::size_t>(a)];
                for (int c = 0; c <= a; ++c) R1[at(a, c)] += dpsi * x[static_cast<std::size_t>(a)] * x[static_cast<std::size_t>(c)];
            }
    }
    *sumwy = sy.total();
    return 0;
}

// A varlist means a new variance, and none means redisplay. The last estimates may be a regression
// or an earlier result of this command, so it can be applied repeatedly; a record with a nonempty
// depop is refused.
int huber() {
    killus();
    retval_clear();
    const regsumdf* rec0 = est_regress();
    if (estres.lastest_op || !rec0 || (estres.lastest != kEstRegress && estres.lastest != kEstHuber) ||
        rec0->depop[0] != '\0')
        return error(301);
    {
        if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                                  .wgtable = perm_allowed,
                                  .wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight,
                                  .byable = perm_notallowed, .opable = perm_allowed}); rc) return rc;
    }
    const bool hasvl = vlist.vrange != 0 && vlist.lnvar > 0;
    if (const int rc = findlevel(1); rc) return rc;
    std::string eform, group, depname;
    {
        std::vector<char> buf(static_cast<std::size_t>(curcmd.macrolen > 600 ? curcmd.macrolen : 600));
        if (findopt("eform", 2, 0) == 1) eform = "exp(b)";
        // Read after the bare form of the option, so a heading given as an argument replaces
        // "exp(b)". Headings of up to 9 characters are accepted.
        findargasis("eform", 2, buf.data(), buf.size());
        if (buf[0]) eform = buf.data();
        if (eform.size() >= 10) return error(198);
        findargasis("group", 1, buf.data(), buf.size());
        group = buf.data();
        if (hasvl) {
            findargasis("depname", 3, buf.data(), buf.size());
            depname = buf.data();
            if (depname.size() > 32) return error(198);
        }
    }
    // Zero initialisation matters: groupvar 0 is what r1r2 takes as ungrouped, and sumw is added
    // to from there.
    huberaccdf acc{};
    if (!group.empty()) {
        if (group.find(' ') != std::string::npos) return error(198);
        const int gv = talvo_findvar(group.c_str(), 1, 0);
        if (gv < 0) return -gv;
        acc.groupvar = gv;
        // Replaces what was typed with the name held in the dataset, for display; variable numbers
        // start at 1.
        group = dataset.varlist[gv - 1];
    }
    // Changes go into a copy, so the stored record stays as it was until huberoutwrk saves the new
    // one.
    regsumdf rec = *rec0;
    if (hasvl) {
        // Must come before the lookup, because the name now in rec.depvar is the one searched for
        // and later posted.
        if (!depname.empty()) std::snprintf(rec.depvar, sizeof rec.depvar, "%s", depname.c_str());
        const int dv = talvo_findvar(rec.depvar, 1, 0);
        if (dv < 0) return -dv;
        acc.depvar = dv;
        // Exactly two variables are needed, psi first and its derivative second.
        if (vlist.lnvar < 2) return error(102);
        if (vlist.lnvar > 2) return error(103);
        acc.psivar = vlist.varlist_vr[0];
        acc.dpsivar = vlist.varlist_vr[1];
    }
    if (const int rc = chkopt(); rc) return rc;
    wgtdflt(wgt_pweight);
    const char* ef = eform.empty() ? nullptr : eform.c_str();
    if (!hasvl) {
        // Redisplay is for results of this command; after a plain regression there is no such
        // variance to show.
        if (estres.lastest != kEstHuber) return 950;
        return huber_table(ef, group);
    }
    if (const int rc = huberoutwrk(&acc, &rec); rc) return rc;
    return huber_table(ef, group);
}

// Replaces the stored variance and updates the record. Errors before the first symatstor return
// with nothing stored; from that call on, a failing step goes through ab_est(0).
int huberoutwrk(huberaccdf* acc, regsumdf* rec) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> R1, R2, b;
    std::vector<double> xsum(ms, 0.0);
    try {
        R1.assign(ms * ms, 0.0);
        R2.assign(ms * ms, 0.0);
        b.assign(ms, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    int k = 0;
    const auto* cn = static_cast<const mstripedf*>(dmfind("colnames", kDmEstNames, &k));
    if (!cn) return 950;
    if (matload("VCE", R1.data()) || matloadasvec("_b", b.data())) return 950;
    std::vector<std::int32_t> xvar(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) {
        const std::string nm = get_siname_mstripe(cn, j, nullptr);
        // R1 holds the old variance at this point, and a zero diagonal marks a dropped column.
        // Code 0 keeps its place in the matrix while feeding zeros into the sums. The test comes
        // before the name checks, so a dropped constant is covered too.
        if (R1[at(j, j)] == 0.0)
            xvar[static_cast<std::size_t>(j)] = 0;
        else if (nm == "_cons")
            xvar[static_cast<std::size_t>(j)] = -1;
        else {
            const int v = sysfindvar(nm.c_str());
            if (v <= 0) return error2(1, nm.c_str());
            xvar[static_cast<std::size_t>(j)] = v;
        }
    }
    // The old variance has served its purpose, and r1r2 adds to what it finds, so it must be
    // cleared.
    std::fill(R1.begin(), R1.end(), 0.0);
    acc->k = k;
    double sumwy = 0;
    if (const int rc = r1r2(*acc, xvar, R1.data(), R2.data(), xsum.data(), &sumwy); rc) return rc;
    // r1r2 fills only the lower triangles, so the upper halves are completed before storing and
    // inverting.
    for (int a = 0; a < k; ++a)
        for (int c = 0; c < a; ++c) {
            R1[at(c, a)] = R1[at(a, c)];
            R2[at(c, a)] = R2[at(a, c)];
        }
    // The stored names run opposite to the local ones: "r1" receives R2, and "ir2" receives R1
    // once matrin has inverted it in place.
    if (!symatstor("r1", R2.data(), 0, k - 1)) return ab_est(0);
    if (const int rc = matrin(R1.data(), 0, k - 1, rec->hascons ? k - 1 : -1); rc) return ab_est(0), rc;
    if (!symatstor("ir2", R1.data(), 0, k - 1)) return ab_est(0);
    // The sandwich takes two products. With one column, R1 = 4 and R2 = 8, ir2 is 0.25, the first
    // product is 2 and the final variance is 0.5.
    if (const int rc = matmulta("r2ir1r2i", "ir2", "r1", 0); rc) return ab_est(0), rc;
    if (const int rc = matmulta("VCE", "r2ir1r2i", "ir2", 0); rc) return ab_est(0), rc;
    rec->mse = 1;
    // Keeps the record consistent with mse = 1: with N = 74 and rank 3, rss is 71, and 71 / 71 is
    // 1.
    rec->rss = rec->N - rec->rank;
    rec->sumy = sumwy;
    if (!dmsave2("regress", kDmEstResult, k, kUsbPa, rec, sizeof *rec)) return ab_est(0);
    // Turns the weighted sums into means; with no usable observation the total weight is 0 and the
    // means are set to missing.
    for (int j = 0; j < k; ++j) xsum[static_cast<std::size_t>(j)] = acc->sumw > 0 ? xsum[static_cast<std::size_t>(j)] / acc->sumw : stmissing;
    if (!vecstor("mns", xsum.data(), 0, k - 1)) return ab_est(0);
    estval_partial_clear_for_huber();
    macerase("S_E_depv");
    macerase("S_E_cmd");
    if (const int rc = postcmds("_huber", rec->depvar); rc) return ab_est(0), rc;
    // Set only after every store has succeeded, because this value is what permits a later
    // redisplay.
    estres.lastest = kEstHuber;
    estres.lastest_op = 0;
    return 0;
}

void register_builtins_huber(builtin_binder& b) { b.bind("huber", huber); }

}  // namespace talvo
