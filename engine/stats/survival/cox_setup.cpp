// Sample marking and the set-up of a proportional-hazards fit.
#include "engine/stats/survival/cox_setup.h"

#include <cmath>
#include <new>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/est/est_sample.h"
#include "engine/est/ml_redux.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/survival/cox_driver.h"
#include "engine/stats/survival/cox_lists.h"

namespace talvo {

namespace {

double dot() { return misval_code(0); }

// A variable number of 0 or less stands for an option that was not given and never counts as
// missing, so callers pass optional variables unchecked. A string is missing when empty. The
// numeric test is negated so that a NaN, which compares false with everything, is missing too.
bool missing_at(std::int32_t v, std::int32_t j) {
    if (v <= 0) return false;
    if (isstrtype(dataset.typlist[v - 1])) {
        char buf[2100];
        return stalvo_data(v, j, buf)[0] == '\0';
    }
    return !(talvo_data(v, j) < dot());
}

// What the test of one observation finds.
enum : unsigned char { kObsOut = 0, kObsIn = 1, kObsEntry = 2, kObsWeight = 3 };

// Marks the sample in the e(sample) marker and collects its members. The
// observations are tested by the shares of the work-split rule when the if
// and weight programs allow it; the first refusal is then the first in
// observation order, as a serial walk would find it, and the members are
// listed and marked by shares in observation order.
int marksample(coxprobdf& cp, const std::vector<std::int32_t>& covs) {
    // The counts and lists are emptied before any test, so a refusal further down leaves an empty
    // sample rather than that of an earlier fit.
    cp.nsample = 0;
    cp.totwgt = 0;
    cp.obs.clear();
    cp.w.clear();
    const std::int32_t mark = estsample.fastaccess0;
    // Widening before the subtraction keeps the count from overflowing, and an empty range gives 0
    // rather than a negative count. Observations 11 to 20 give 10.
    const std::int64_t n = ifin.nobs2 >= ifin.nobs1 ? static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1 : 0;
    exppgmdf* ifp = ifprogram();
    exppgmdf* wep = weprogram();
    const bool useif = ifin.ifclause != 0, weighted = wgt.weclause != 0;
    if (useif) xeqrange(ifp);
    if (weighted) xeqrange(wep);
    // A program that refuses parallel use forces one share over the whole range. Its flag is read
    // only when the matching clause was given.
    const bool par = (!useif || ifp->parallelok) && (!weighted || wep->parallelok);
    const smpsplitdf sp = par ? smp_split(n, 4096) : smpsplitdf{1, n};
    bytevec st;
    dblvec wv;
    std::vector<int> wrc;
    try {
        st.resize(static_cast<std::size_t>(n));
        if (weighted) {
            wv.resize(static_cast<std::size_t>(n));
            wrc.resize(static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    // The marker is zeroed over the whole dataset, not just the in range, because observations
    // outside the range must read as out of the sample too.
    for_each_share(smp_split(dataset.nobs, 4096), dataset.nobs, 1, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t j = lo; j < hi; ++j) bstore(mark, static_cast<std::int32_t>(j), 0);
    });
    for_each_share(sp, n, [&](int, std::int64_t lo, std::int64_t hi) {
        // With several shares each evaluates its own copies of the programs, so no two threads run
        // the same one; a single share uses the originals. The copies are made even without a
        // clause, so both pointers must be valid.
        exppgmdf mi = *ifp, mw = *wep;
        std::int32_t counter = 0;
        // What observation j of position k is, its weight and refusal kept.
        const auto test = [&](std::int64_t k, std::int32_t j) -> unsigned char {
            // The order of the tests decides what can be refused. An observation dropped by the if
            // clause or by a missing value never reaches the entry-time or weight test, so only
            // one that would otherwise be used can stop the command.
            if (useif && xeq(sp.T > 1 ? &mi : ifp, j) == 0) return kObsOut;
            bool miss = missing_at(cp.tvar, j) || missing_at(cp.offsetvar, j) || missing_at(cp.rob.clustvar, j) ||
                        missing_at(cp.deadvar, j) || missing_at(cp.idvar, j) || missing_at(cp.t0var, j);
            for (const std::int32_t v : covs) miss = miss || missing_at(v, j);
            for (const std::int32_t v : cp.tvc) miss = miss || missing_at(v, j);
            for (int q = 0; q < cp.nstrata; ++q) miss = miss || missing_at(cp.strata[q], j);
            if (miss) return kObsOut;
            // Both times are known to be nonmissing here, so this compares real values. Equality
            // is refused as well: entry at 5 with exit at 5 leaves no time at risk.
            if (cp.t0var && talvo_data(cp.t0var, j) >= talvo_data(cp.tvar, j)) return kObsEntry;
            if (weighted) {
                const std::size_t kk = static_cast<std::size_t>(k);
                const double w = xeq(sp.T > 1 ? &mw : wep, j);
                // A missing or zero weight quietly drops the observation; only what badweight()
                // rejects becomes an error.
                if (!(w < stmissing) || w == 0.0) return kObsOut;
                wv[kk] = w;
                if (const int rc = badweight(w); rc) {
                    wrc[kk] = rc;
                    return kObsWeight;
                }
            }
            return kObsIn;
        };
        for (std::int64_t k = lo; k < hi; ++k) {
            if ((k & 1023) == 0 && share_break(counter)) return;
            st[static_cast<std::size_t>(k)] = test(k, static_cast<std::int32_t>(ifin.nobs1 + k));
        }
    });
    // A share that saw the break stopped early and left part of its range untested, so the marks
    // must not be counted.
    if (breakpending()) return breakcode();
    // Each share's members and its first refusal, then the list in order.
    const smpsplitdf sc = smp_split(n, 8192);
    // At least one slot is kept, so the vectors indexed by share are never empty, even when there
    // are no observations.
    const std::size_t S = static_cast<std::size_t>(std::max(sc.T, 1));
    std::vector<std::int64_t> cnt(S, 0), bad(S, -1);
    for_each_share(sc, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t c = 0;
        for (std::int64_t k = lo; k < hi; ++k) {
            const unsigned char v = st[static_cast<std::size_t>(k)];
            if (v == kObsEntry || v == kObsWeight) {
                // The share stops at its first refusal and leaves its count at 0. That count is
                // never used, since the loop over the shares returns when it meets the refusal.
                bad[static_cast<std::size_t>(t)] = k;
                return;
            }
            c += v == kObsIn;
        }
        cnt[static_cast<std::size_t>(t)] = c;
    });
    std::int64_t in = 0;
    std::vector<std::int64_t> at(S);
    // Going through the shares in order reports the earliest refusal and turns the counts into
    // starting positions. Counts of 5, 3 and 4 give starts 0, 5 and 8 and a total of 12.
    for (std::size_t t = 0; t < S; ++t) {
        if (const std::int64_t k = bad[t]; k >= 0) {
            if (st[static_cast<std::size_t>(k)] == kObsEntry)
                return errmsgline(std::string("t0(") + dataset.varlist[cp.t0var - 1] + ") >= " + dataset.varlist[cp.tvar - 1] + " in some obs.", 498);
            return error(wrc[static_cast<std::size_t>(k)]);
        }
        at[t] = in;
        in += cnt[t];
    }
    try {
        cp.obs.resize(static_cast<std::size_t>(in));
        cp.w.resize(static_cast<std::size_t>(in));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    // This must use the same split as the counting pass, because each start belongs to that
    // share's range. The shares then fill separate stretches of the lists and need no locking.
    for_each_share(sc, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::size_t m = static_cast<std::size_t>(at[static_cast<std::size_t>(t)]);
        for (std::int64_t k = lo; k < hi; ++k) {
            if (st[static_cast<std::size_t>(k)] != kObsIn) continue;
            const auto j = static_cast<std::int32_t>(ifin.nobs1 + k);
            bstore(mark, j, 1);
            cp.obs[m] = j;
            cp.w[m] = weighted ? wv[static_cast<std::size_t>(k)] : 1.0;
            ++m;
        }
    });
    cp.nsample = static_cast<std::int32_t>(in);
    // The weights are added in one serial pass over the ordered list, so rounding in the total
    // does not depend on how many shares ran.
    if (weighted)
        for (const double w : cp.w) cp.totwgt += w;
    else
        cp.totwgt = cp.nsample;
    return 0;
}

// texp() at the failures of the sample.
int addfoft(coxprobdf& cp) {
    // Needs the failure codes, so load() must have run. Blanks are stripped from the expression
    // before it is compiled.
    std::string text;
    for (const char ch : cp.texp)
        if (ch != ' ') text += ch;
    exppgmdf pgm{};
    if (const int rc = compexp_u(text.c_str(), &pgm, 0); rc)
        return errmsgline("texp() contains invalid expression", rc);
    // Censored records keep the missing value and are never evaluated, so an expression undefined
    // at a censoring time is not an error.
    cp.texpv.assign(cp.obs.size(), dot());
    for (std::size_t i = 0; i < cp.obs.size(); ++i) {
        if (cp.code[i] != kCodeFail) continue;
        const double v = xeq(&pgm, cp.obs[i]);
        if (!(v < dot())) return errmsgline("texp() evaluates to missing at one or more failure times", 459);
        cp.texpv[i] = v;
    }
    return 0;
}

// The sample's values into the record's arrays.
void load(coxprobdf& cp) {
    // Covariates are stored record by record: with p = 3, covariate 1 of record 2 is at 2 * 3 + 1
    // = 7, counting from 0. Entry times and offsets are left empty when their variable was not
    // given.
    const std::size_t n = cp.obs.size();
    const std::size_t p = cp.xvars.size(), q = cp.tvc.size();
    cp.p = static_cast<std::int32_t>(p);
    cp.t.resize(n);
    cp.code.resize(n);
    cp.x.resize(n * p);
    cp.z.resize(n * q);
    if (cp.t0var) cp.t0.resize(n);
    else cp.t0.clear();
    if (cp.offsetvar) cp.off.resize(n);
    else cp.off.clear();
    const std::int64_t nn = static_cast<std::int64_t>(n);
    for_each_share(smp_split(nn, 4096), nn, [&](int, std::int64_t lo, std::int64_t hi) {
    for (std::size_t i = static_cast<std::size_t>(lo); i < static_cast<std::size_t>(hi); ++i) {
        const std::int32_t j = cp.obs[i];
        cp.t[i] = talvo_data(cp.tvar, j);
        // Without a failure variable every record is a failure. With one, only an exact 0 is a
        // censoring, so 1, 2 and -1 all count as failures.
        cp.code[i] = cp.deadvar && talvo_data(cp.deadvar, j) == 0 ? kCodeCens : kCodeFail;
        for (std::size_t c = 0; c < p; ++c) cp.x[i * p + c] = talvo_data(cp.xvars[c], j);
        for (std::size_t c = 0; c < q; ++c) cp.z[i * q + c] = talvo_data(cp.tvc[c], j);
        if (cp.t0var) cp.t0[i] = talvo_data(cp.t0var, j);
        if (cp.offsetvar) cp.off[i] = talvo_data(cp.offsetvar, j);
    }
    });
}

}  // namespace

int cox2set(mlprobdf& ml, coxprobdf& cp) {
    cp.tvar = vlist.varlist_vr[0];
    // The sample is tested on every covariate named, including those the collinearity step drops
    // later, so a missing value in a dropped covariate still excludes the observation.
    std::vector<std::int32_t> covs(vlist.varlist_vr.begin() + 1, vlist.varlist_vr.begin() + vlist.lnvar);
    if (const int rc = marksample(cp, covs); rc) {
        estval_clear();
        return rc;
    }
    estval_clear();
    if (cp.nsample < 2) {
        error(cp.nsample == 0 ? 2000 : 2001);
        return 2000;
    }
    // Frailty groups.
    cp.ngroups = 0;
    if (cp.frailty) {
        cp.grp.resize(cp.obs.size());
        double top = 0;
        for (std::size_t i = 0; i < cp.obs.size(); ++i) {
            const double g = talvo_data(cp.gampenvar, cp.obs[i]);
            if (!(g < dot()) || g != std::floor(g) || g < 1)
                return errmsgline("gampen() variable not positive integers", 459);
            if (g > top) top = g;
        }
        // The group count sizes the coefficient vector.
        if (top + static_cast<double>(vlist.lnvar) + cp.ntvc > static_cast<double>(memlimits.matsize)) return error(908);
        // This is the largest identifier, not the number of distinct ones: groups 1, 2 and 7 give
        // 7. The size check is made in double, before the value is narrowed.
        cp.ngroups = static_cast<std::int32_t>(top);
        for (std::size_t i = 0; i < cp.obs.size(); ++i) cp.grp[i] = static_cast<std::int32_t>(talvo_data(cp.gampenvar, cp.obs[i]));
    } else {
        cp.grp.clear();
    }
    // Collinear covariates leave the list (with a note each).
    if (vlist.lnvar > 1) {
        // The collinearity step reads the sample from the marker (this
        // command makes no list or weight work variables; those of an
        // earlier command are gone), unweighted.
        estsample.fastaccess1 = 0;
        estsample.fastaccess2 = 0;
        const wgtdf wsave = wgt;
        wgt.weclause = 0;
        int nd = 0;
        const int rc = rmcollwrk(1, 1, 1, &nd);
        // The weight settings are restored before the return code is looked at, so the error
        // returns below also leave them as they were.
        wgt = wsave;
        if (rc == -2000) return 2000;
        if (rc) return rc;
    }
    // The list is read again because the collinearity step may have shortened it; load() takes its
    // column count from this result.
    cp.xvars.assign(vlist.varlist_vr.begin() + 1, vlist.varlist_vr.begin() + vlist.lnvar);
    load(cp);
    if (!cp.texp.empty())
        if (const int rc = addfoft(cp); rc) return rc;
    if (cp.idvar)
        if (const int rc = fixvt0(cp); rc) return rc;
    // Sorting comes after the record arrays and the texp() values are filled, since those steps
    // pair record i with cp.obs[i].
    if (const int rc = sortdata(cp); rc) return rc;
    if (coxstate.ties == kTiesExactp) {
        cp.poolnext.assign(cp.obs.size(), -1);
        cp.poolprev.assign(cp.obs.size(), -1);
    }
    ml.model = 5;
    if (const int rc = doestimation(ml, cp); rc) return rc;
    // An evaluation-only call ends here, before the e() items below are written.
    if (cp.evalonly) return breakcode();
    // The e() items of the model.
    if (cp.nstrata) {
        std::string s;
        for (int i = 0; i < cp.nstrata; ++i) s += (i ? " " : "") + std::string(dataset.varlist[cp.strata[i] - 1]);
        if (macresave("S_E_svn", s.c_str()) || estval_reset_local("strata", s.c_str())) return error(950);
    }
    if (cp.ntvc)
        if (estval_reset_local("texp", cp.texp.empty() ? dataset.varlist[cp.tvar - 1] : cp.texp.c_str())) return error(950);
    // The id variable takes precedence: when both are given, only tvid is recorded and t0 is not.
    if (cp.idvar) {
        if (macresave("S_E_tvid", dataset.varlist[cp.idvar - 1]) || estval_reset_local("tvid", dataset.varlist[cp.idvar - 1])) return error(950);
    } else if (cp.t0var) {
        if (macresave("S_E_t0", dataset.varlist[cp.t0var - 1]) || estval_reset_local("t0", dataset.varlist[cp.t0var - 1])) return error(950);
    }
    // Indexed directly by the ties setting, so the order of the names must follow the values of
    // those constants, and a new method needs its entry here.
    static const char* const names[] = {"", "breslow", "efron", "marginal", "partial"};
    const char* m = names[coxstate.ties];
    // The method is recorded as requested, while ties says none when no tied failures were seen:
    // an Efron fit without ties gives efron and none.
    if (estval_reset_local("method", m) || estval_reset_local("ties", cp.tiesseen ? m : "none")) return error(950);
    return breakcode();
}

}  // namespace talvo
