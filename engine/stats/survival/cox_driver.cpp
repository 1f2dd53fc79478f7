// Starting values, maximisation, residual and baseline variables, robust
// variance and posting of a proportional-hazards fit.
#include "engine/stats/survival/cox_driver.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/est/est_post.h"
#include "engine/est/est_state.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_post.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/survival/cox_eval.h"
#include "engine/stats/survival/cox_resid.h"

namespace talvo {

namespace {

// Fits the model for a prepared problem record and posts the results. doestimation allocates the
// vectors, and doestwrk runs the steps in a fixed order: value at the start, maximisation,
// residuals and baselines, robust variance, new variables, posting. The steps share b, g and V,
// and V has rows of matsize values however few coefficients there are. The evaluator cox2lf takes
// its settings from flags in cp such as plainsum and keepderiv, so these must be set before each
// run. With evalonly set, the work ends after the evaluations at the starting values.
int brk() { return breakcode(); }
double dot() { return misval_code(0); }

// The sandwich V M V over the K covariate terms, M the outer products of the
// weighted scores (summed within clusters first), times N/(N-1) or
// G/(G-1) unless noadjust; posts the variance label and cluster results.
int cox_robust(coxprobdf& cp, const coxresults& res, double N, double* V) {
    const int K = cp.kbase();
    // M, VM and R are packed k by k while V has rows of ms values, so the two strides must not be
    // mixed. Frailty coefficients come after the first K, and their part of V is left as it is.
    const std::size_t k = static_cast<std::size_t>(K), ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> M(k * k, 0.0);
    const auto outer = [&](const double* s) {
        for (std::size_t a = 0; a < k; ++a)
            for (std::size_t c = 0; c < k; ++c) M[a * k + c] += s[a] * s[c];
    };
    std::int64_t G = 0;
    if (cp.rob.clustvar) {
        const bool str = isstrtype(dataset.typlist[cp.rob.clustvar - 1]);
        // The type of the cluster variable decides which map is filled. The other stays empty, so
        // both can be walked and their sizes added.
        std::map<std::string, std::vector<double>> ssum;
        std::map<double, std::vector<double>> nsum;
        char buf[2100];
        for (std::size_t i = 0; i < cp.obs.size(); ++i) {
            // Members need not be sorted by cluster: the first use of a key creates an empty
            // vector, which is then set to k zeros.
            std::vector<double>& s = str ? ssum[stalvo_data(cp.rob.clustvar, cp.obs[i], buf)]
                                         : nsum[talvo_data(cp.rob.clustvar, cp.obs[i])];
            if (s.empty()) s.assign(k, 0.0);
            // Summing before the outer product lets scores within a cluster offset each other: for
            // one term, scores 1 and -1 in one cluster give 0, but 1 + 1 = 2 as separate members.
            for (std::size_t a = 0; a < k; ++a) s[a] += res.esr[i * k + a];
        }
        for (const auto& kv : ssum) outer(kv.second.data());
        for (const auto& kv : nsum) outer(kv.second.data());
        G = static_cast<std::int64_t>(ssum.size() + nsum.size());
    } else {
        for (std::size_t i = 0; i < cp.obs.size(); ++i) outer(res.esr.data() + i * k);
    }
    double q = 1;
    if (cp.adjust) {
        const double n = cp.rob.clustvar ? static_cast<double>(G) : N;
        // With 20 clusters q is 20/19, about 1.053. A single cluster has no finite factor;
        // HUGE_VAL makes the products nonfinite, and they are stored as missing below.
        q = n > 1 ? n / (n - 1) : HUGE_VAL;
    }
    std::vector<double> VM(k * k, 0.0);
    for (std::size_t a = 0; a < k; ++a)
        for (std::size_t c = 0; c < k; ++c) {
            double s = 0;
            for (std::size_t j = 0; j < k; ++j) s += V[a * ms + j] * M[j * k + c];
            VM[a * k + c] = s;
        }
    // V is still a factor of this product, so the result is built in R and copied back only when
    // it is complete.
    std::vector<double> R(k * k);
    for (std::size_t a = 0; a < k; ++a)
        for (std::size_t c = 0; c < k; ++c) {
            double s = 0;
            for (std::size_t j = 0; j < k; ++j) s += VM[a * k + j] * V[j * ms + c];
            const double v = q * s;
            R[a * k + c] = std::isfinite(v) ? v : dot();
        }
    for (std::size_t a = 0; a < k; ++a)
        for (std::size_t c = 0; c < k; ++c) V[a * ms + c] = R[a * k + c];
    if (const int rc = estval_resave_vcetype("Robust"); rc) return rc;
    if (cp.rob.clustvar) {
        if (const int rc = estval_save_clustvar(dataset.varlist[cp.rob.clustvar - 1]); rc) return rc;
        if (const int rc = estval_save_N_clust(static_cast<int>(G)); rc) return rc;
    }
    return 0;
}

// Stores the per-member values into variable v (missing outside the sample).
void put_var(const coxprobdf& cp, std::int32_t v, const std::vector<double>& vals, std::size_t stride, std::size_t col,
             double scale_by_weight) {
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(v, j, dot());
    for (std::size_t i = 0; i < cp.obs.size(); ++i) {
        double x = vals[i * stride + col];
        // scale_by_weight is a switch, not a factor: nonzero means divide by the member's own
        // weight. A weighted score of 3 at weight 2 is stored as 1.5, and missing values are left
        // alone.
        if (scale_by_weight != 0 && x < dot()) x /= cp.w[i];
        store(v, cp.obs[i], x);
    }
}

// The names must follow the order of b: covariates, tvc() terms, frailty groups. A failed
// allocation returns 950 without a message; the caller issues it.
int name_coefs(const coxprobdf& cp) {
    const int k = cp.ncoef;
    while (void* old = dmfind0("colnames", kDmEstNames)) dmrm(old);
    mstripedf* s = make_mstripe("colnames", kDmEstNames, k);
    if (!s) return 950;
    // Equation names are used only with tvc(), where one variable may appear in both parts and its
    // two coefficients must be told apart.
    const bool tvc = cp.ntvc > 0;
    int c = 0;
    for (const std::int32_t v : cp.xvars) put_simple_mstripe(s, c++, tvc ? "rh" : nullptr, nullptr, dataset.varlist[v - 1]);
    for (const std::int32_t v : cp.tvc) put_simple_mstripe(s, c++, "t", nullptr, dataset.varlist[v - 1]);
    for (int gi = 1; gi <= cp.ngroups; ++gi) {
        char nm[40];
        std::snprintf(nm, sizeof nm, "__w_%d", gi);
        put_simple_mstripe(s, c++, tvc ? "rh" : nullptr, nullptr, nm);
    }
    while (void* old = dmfind0("_bn", kDmEstNames)) dmrm(old);
    if (tvc) {
        mstripedf* bn = make_mstripe("_bn", kDmEstNames, 2);
        if (!bn) return 950;
        put_simple_mstripe(bn, 0, "rh", nullptr, "rh");
        put_simple_mstripe(bn, 1, "t", nullptr, "t");
    }
    return 0;
}

int doestwrk(mlprobdf& ml, coxprobdf& cp, double* b, double* g, double* V) {
    double N = cp.nsample;
    // For these two weight types N becomes the rounded weight total, for example 250.4 to 250. The
    // bounds keep the cast to 32 bits in range; outside them nsample stands.
    if (cp.weighted && (cp.wgttype == 2 || cp.wgttype == 8)) {
        const double R = std::round(cp.totwgt);
        if (R > 0 && R < 2147483647.0) N = R;
    }
    ml.N = static_cast<std::int32_t>(N);
    const int k = cp.p + cp.ntvc + cp.ngroups;
    cp.ncoef = k;
    ml.k = k;
    // b, g and V were sized by matsize, so this test must come before the first write to them.
    if (k > memlimits.matsize) return error(908);
    // The baseline hazard cancels from the partial likelihood, so there is no constant to
    // estimate.
    ml.cons = 0;
    for (int c = 0; c < k; ++c) b[c] = 0;
    if (!cp.matfrom.empty()) {
        matdf h;
        // Values are taken by position, not by name. A matrix with another number of columns is
        // passed over and the zeros stay; a missing element also becomes 0.
        if (matset_f(cp.matfrom.c_str(), kDmMatrix, &h) && h.cols == k)
            for (int c = 0; c < k; ++c) {
                const double v = matel(h, 0, c);
                b[c] = v < dot() ? v : 0;
            }
    }
    // The starting value is formed with compensated sums and kept in f0 for ll_0. Mode 0 leaves g
    // and V unfilled.
    cp.plainsum = 0;
    double f0 = 0;
    if (const int rc = cox2lf(&ml, b, &f0, g, V, 0); rc) return rc;
    cp.plainsum = 1;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    if (cp.evalonly) {
        double f1 = 0;
        // Mode 1 fills g and V. cox2lf works with minus the log likelihood, so the saved scalar,
        // gradient and Hessian all belong to that negated function.
        if (const int rc = cox2lf(&ml, b, &f1, g, V, 1); rc) return rc;
        if (!cp.lnfname.empty())
            if (const int rc = sclrsv(cp.lnfname.c_str(), &f0); rc) return rc;
        if (!cp.gradname.empty()) {
            umaterase(cp.gradname.c_str(), kDmMatrix);
            matdf h;
            if (const int rc = makeusermat(&h, cp.gradname.c_str(), kMatFull, 1, k); rc) return rc;
            for (int c = 0; c < k; ++c) h.data[c] = g[c];
        }
        if (!cp.hessname.empty()) {
            umaterase(cp.hessname.c_str(), kDmMatrix);
            matdf h;
            if (const int rc = makeusermat(&h, cp.hessname.c_str(), kMatFull, k, k); rc) return rc;
            for (int r = 0; r < k; ++r)
                for (int c = 0; c < k; ++c) matstel(h, r, c, V[static_cast<std::size_t>(r) * ms + static_cast<std::size_t>(c)]);
        }
        return brk();
    }
    // Each trial point the maximiser accepts by its value is asked for
    // again with derivatives: the first value-only evaluation of a step
    // forms them at once.
    struct keep_guard {
        coxprobdf& c;
        explicit keep_guard(coxprobdf& cc) : c(cc) { c.keepderiv = 1; }
        // Runs on the error returns of doopt() as well, so no evaluation saved for the maximiser
        // is reused after it.
        ~keep_guard() {
            c.keepderiv = 0;
            c.lastev.valid = false;
        }
    };
    {
        const keep_guard keep(cp);
        if (const int rc = doopt(1, &ml, cox2lf, b, g, V); rc) return rc;
        // The refining run starts from the b just found. The evaluator compares plainsum before it
        // reuses a saved evaluation, so one made with plain sums is not taken for a compensated
        // one.
        cp.plainsum = 0;
        if (cp.refine) {
            if (ml.log) {
                spoutat(1, "Refining estimates:\n");
            }
            if (const int rc = doopt(1, &ml, cox2lf, b, g, V); rc) return rc;
        }
    }
    // Residuals and baselines.
    coxresults res;
    if (cp.basevar[0] || cp.basevar[1] || cp.basevar[2])
        if (const int rc = cox2baseline(cp, b, res); rc) return rc;
    if (cp.mgalevar)
        if (const int rc = cox2score(cp, b, res); rc) return rc;
    // The robust variance is built from the score residuals, so they are computed for it even
    // without esr().
    const bool want_esr = cp.esrvar || cp.rob.robust;
    const bool want_sch = cp.schvar || cp.scaledschvar;
    if (want_esr || want_sch)
        if (const int rc = cox2influ(cp, b, want_esr, want_sch, res); rc) return rc;
    // Must follow cox2influ(), which fills res.esr. It overwrites the covariate part of V, so the
    // steps below, from the scaled residuals to the posting, use the robust variance.
    if (cp.rob.robust)
        if (const int rc = cox_robust(cp, res, N, V); rc) return rc;
    const int K = cp.kbase();
    const std::size_t KK = static_cast<std::size_t>(K);
    // Scaled Schoenfeld residuals from the final variance.
    std::vector<double> ssch;
    if (cp.scaledschvar) {
        double d = 0;
        // d counts failures without regard to weights.
        for (std::size_t i = 0; i < cp.obs.size(); ++i) d += cp.code[i] == kCodeFail ? 1 : 0;
        ssch.assign(cp.obs.size() * KK, dot());
        for (std::size_t i = 0; i < cp.obs.size(); ++i) {
            if (cp.code[i] != kCodeFail) continue;
            for (std::size_t j = 0; j < KK; ++j) {
                double s = 0;
                for (std::size_t c = 0; c < KK; ++c) s += res.sch[i * KK + c] * V[j * ms + c];
                // With one term, d = 10, a residual of 0.5, V = 0.04 and b = 1.2, this is 10 *
                // 0.02 + 1.2 = 1.4.
                ssch[i * KK + j] = d * s + b[j];
            }
        }
    }
    if (cp.mgalevar) put_var(cp, cp.mgalevar, res.mgale, 1, 0, 0);
    if (cp.basevar[0]) put_var(cp, cp.basevar[0], res.basesurv, 1, 0, 0);
    if (cp.basevar[1]) put_var(cp, cp.basevar[1], res.basehc, 1, 0, 0);
    if (cp.basevar[2]) put_var(cp, cp.basevar[2], res.basechaz, 1, 0, 0);
    if (cp.esrvar)
        for (int c = 0; c < K; ++c) put_var(cp, cp.esrvar + c, res.esr, KK, static_cast<std::size_t>(c), cp.weighted ? 1 : 0);
    // A Schoenfeld residual exists only at a failure, so the other members are set to missing
    // before the columns are stored.
    if (cp.schvar) {
        for (std::size_t i = 0; i < cp.obs.size(); ++i)
            if (cp.code[i] != kCodeFail)
                for (std::size_t c = 0; c < KK; ++c) res.sch[i * KK + c] = dot();
        for (int c = 0; c < K; ++c) put_var(cp, cp.schvar + c, res.sch, KK, static_cast<std::size_t>(c), 0);
    }
    if (cp.scaledschvar)
        for (int c = 0; c < K; ++c) put_var(cp, cp.scaledschvar + c, ssch, KK, static_cast<std::size_t>(c), 0);
    // f0 is minus the log likelihood, hence the sign.
    ml.ll_0 = -f0;
    stccpy(ml.depvar, cp.deadvar ? dataset.varlist[cp.deadvar - 1] : "", sizeof ml.depvar);
    ml.depop[0] = '\0';
    // Posting.
    if (const int rc = name_coefs(cp); rc) return error(rc);
    {
        // dynmattype is switched for the two stores and restored before their result is tested, so
        // a failed store does not leave it changed.
        const std::int32_t saved = curcmd.dynmattype;
        curcmd.dynmattype = kDmEstResult;
        const bool stored = vecstor("_b", b, 0, k - 1) && symatstor("VCE", V, 0, k - 1);
        curcmd.dynmattype = saved;
        if (!stored) return error(950);
    }
    if (cp.ntvc)
        if (const int rc = esthdr_save(ml.N, dataset.varlist[cp.tvar - 1], ""); rc) return rc;
    if (cp.rob.robust) {
        double df = 0, chi2 = 0;
        // A robust fit gets its degrees of freedom and chi-squared from b and the robust V. The
        // other branch passes k and a missing chi-squared along with the two log likelihoods.
        tzero(&df, &chi2, -1, k, nullptr, b, V);
        if (const int rc = ml_post(1, ml.N, df, -1, cp.offsetvar, ml.ll_0, ml.ll, chi2); rc) return rc;
    } else if (const int rc = ml_post(0, ml.N, k, -1, cp.offsetvar, ml.ll_0, ml.ll, dot()); rc) {
        return rc;
    }
    // ml is saved as a block of sizeof ml bytes, so a pointer in it could outlast what it points
    // to; it is cleared first.
    ml.own = nullptr;
    while (void* old = dmfind0("probit", kDmEstResult)) dmrm(old);
    if (!dmsave2("probit", kDmEstResult, k, kUsbQdv, &ml, sizeof ml)) return error(950);
    if (estval_reset_local("properties", "b V") || estval_reset_local("predict", "cox_p") ||
        estval_reset_local("crittype", ml.crit) || postcmds("cox", dataset.varlist[cp.tvar - 1]))
        return error(950);
    // Set last, so that a posting error returns before the fit is marked as the latest one.
    estres.lastest = cp.ntvc ? 24 : 5;
    estres.lastest_op = 0;
    return brk();
}

}  // namespace

int doestimation(mlprobdf& ml, coxprobdf& cp) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> b, g, V;
    try {
        b.assign(ms, 0.0);
        g.assign(ms, 0.0);
        // The size depends on matsize, not on k: at matsize 400 this is 160,000 doubles, or 1.28
        // MB. If it cannot be had, 909 is returned before anything is computed.
        V.assign(ms * ms, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return doestwrk(ml, cp, b.data(), g.data(), V.data());
}

}  // namespace talvo
