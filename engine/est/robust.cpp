// The robust and cluster variance: options, score variables and the sandwich.
#include "engine/est/robust.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/base/bystate.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Turns a fitted model's variance matrix into its robust or cluster-robust form and keeps the
// request record that drives the computation. Control runs from resetrobust or rerobust, through
// robustopts for the parsed options and setrobust for a score variable, to robust, which reads the
// scores back observation by observation. The caller fills the scores before robust runs; weights
// enter only through them, since robust never reads the weight variable and resscore does that
// multiplication. The functions share the parsed variable list, the estimation sample and the e()
// results, so the list must still be the one the request was set up from.
constexpr unsigned char kWgtAweight = 1;
constexpr unsigned char kWgtPweight = 4;

double dot() { return misval_code(0); }

bool in_sample(const robdf& r, std::int32_t j) {
    // The sample marker wins over the list variable and must equal exactly 1, while the list
    // variable needs only to be nonzero. With neither set, every observation counts.
    if (estsample.fastaccess0 > 0) return talvo_data(estsample.fastaccess0, j) == 1;
    if (r.obslist > 0) return talvo_data(r.obslist, j) != 0;
    return true;
}


// The first-stage projection of two-stage least squares: the regressors of
// the sandwich are replaced by their fitted values x^_i = P z_i, P the
// first-stage coefficient matrix (one row per regressor, the constant's row
// last; one column per instrument, the constant's column last) and z_i the
// instruments, the parsed-list elements ivfirst..ivlast, then 1.
class FirstStage {
public:
    // 0; 111 when the matrix is absent; 503 when its shape or the
    // instrument positions do not fit the request.
    int bind(const robdf& r, int p) {
        if (!r.firststage || !matset(r.firststage, &P_) || P_.rows == 0) return 111;
        // Instrument positions count from 0 in the parsed list, so ivlast must stay below lnvar,
        // and position 0 is refused.
        if (r.ivfirst < 1 || r.ivlast < r.ivfirst || r.ivlast >= vlist.lnvar) return error(503);
        nz_ = r.ivlast - r.ivfirst + 1;
        cons_ = r.hascons != 0;
        // For example, ivfirst 4 and ivlast 6 give three instruments, so with a constant P needs
        // four columns.
        const int t = nz_ + (cons_ ? 1 : 0);
        if (P_.rows != p || P_.cols != t) return error(503);
        first_ = r.ivfirst;
        p_ = p;
        // P is copied row by row into a flat array, so project reads it without a matrix lookup
        // per element for each observation.
        P_cache_.resize(static_cast<std::size_t>(p) * static_cast<std::size_t>(t));
        for (int a = 0; a < p; ++a)
            for (int c = 0; c < t; ++c) P_cache_[static_cast<std::size_t>(a) * t + c] = matel(P_, a, c);
        z_.resize(static_cast<std::size_t>(t));
        return 0;
    }
    // The projected regressors of observation j into u (p values).
    void project(std::int32_t j, double* u) {
        // z_ is scratch space overwritten on every call, so one object cannot serve two
        // observations at once.
        const int t = static_cast<int>(z_.size());
        for (int c = 0; c < nz_; ++c) z_[static_cast<std::size_t>(c)] = rtalvo_data(first_ + c, j);
        if (cons_) z_[static_cast<std::size_t>(t - 1)] = 1.0;
        for (int a = 0; a < p_; ++a) {
            double s = 0;
            const double* row = P_cache_.data() + static_cast<std::size_t>(a) * t;
            for (int c = 0; c < t; ++c) s += row[c] * z_[static_cast<std::size_t>(c)];
            u[a] = s;
        }
    }

private:
    matdf P_;
    std::vector<double> P_cache_;
    std::vector<double> z_;
    int first_ = 0, nz_ = 0, p_ = 0;
    bool cons_ = false;
};

}  // namespace

void resetrobust(robdf* r) {
    // Zeroing leaves rank at 0, which robust reads as "use the number of coefficients", and
    // scorevar at 0, which lets setrobust create a variable.
    std::memset(r, 0, sizeof *r);
    r->obslist = estsample.fastaccess1;
    r->nobslist = 0;
    r->wgtvar = estsample.fastaccess2;
    // Element 0 of the parsed list is not a regressor, so a list of four elements gives k = 3.
    r->k = vlist.lnvar - 1;
    r->hascons = 1;
    r->N = 0;
}

void rerobust(robdf* r) {
    // The copy must come first, because resetrobust clears the whole record.
    const robdf keep = *r;
    resetrobust(r);
    r->scorevar = keep.scorevar;
    r->clustvar = keep.clustvar;
    r->robust = keep.robust;
    r->pweights = keep.pweights;
    r->scoregiven = keep.scoregiven;
    r->hc2 = keep.hc2;
    r->hc3 = keep.hc3;
}

int robustopts(robdf* r, int clmin, int rmin, int smin, const char* scorename) {
    if (clmin > 0) {
        int v = 0;
        const int n = findnumvlist("cluster", clmin, &v, 1);
        r->clustvar = n == 1 ? v : 0;
    }
    if (rmin > 0) {
        // Under pweights the default is 1, so a result of 0 there can only come from an explicit
        // refusal of robust.
        const int f = findopt("robust", rmin, wgt.wgttype == kWgtPweight ? 1 : 0);
        if (wgt.wgttype == kWgtPweight && f == 0) return error(403);
        r->robust = static_cast<unsigned char>(f == 1);
    }
    // This runs even when the robust option is not offered. It changes the shared weight type, so
    // afterwards only the pweights flag in the record tells that pweights were given.
    if (wgt.wgttype == kWgtPweight) {
        r->pweights = 1;
        r->robust = 1;
        wgt.wgttype = kWgtAweight;  // handled as aweights from here on
    }
    // Must follow the reading of the robust option, which would otherwise overwrite the flag with
    // 0.
    if (r->clustvar) r->robust = 1;
    if (smin > 0) {
        char name[300];
        findargn("score", smin, name, sizeof name, 1);
        // The caller's default name is used only when score() gave none.
        if (name[0] == '\0' && scorename) stccpy(name, scorename, sizeof name);
        if (name[0] != '\0') {
            if (const int rc = chkname(name, 1); rc) return rc;
            if (sysfindvar(name) > 0) return error2(3, name);
            // Under by the variable is made only for the last group.
            if (!bystate.byvar || bystate.lastby) {
                if (const int rc = addvar(name, kTypeDouble); rc) return rc;
                // addvar appends, so the new variable is number dataset.nvar. Filling it with
                // missing keeps observations that never receive a score missing.
                for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(dataset.nvar, j, dot());
                r->scorevar = dataset.nvar;
                r->scoregiven = 1;
            }
        }
    }
    return 0;
}

int setrobust(robdf* r, int force) {
    // An existing score variable is kept, so calling this again adds no second one. In the earlier
    // groups of a by run scorevar is still 0, and a work variable is made instead.
    if (r->scorevar || (!r->robust && !force)) return 0;
    const int v = addwrkvar(kTypeDouble, 1);
    // addwrkvar reports failure as a negative return code, which is turned positive here.
    if (v < 0) return -v;
    r->scorevar = v;
    return 0;
}

void resscore(robdf* r) {
    if (!r->scorevar || !r->wgtvar) return;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (!in_sample(*r, j)) continue;
        const double s = talvo_data(r->scorevar, j);
        // Missing codes sort at or above dot(), so this test leaves missing scores untouched. Each
        // call multiplies again, so it must run once per set of scores.
        if (s < dot()) store(r->scorevar, j, s * talvo_data(r->wgtvar, j));
    }
}

int robust(robdf* r, double* V, double* work) {
    (void)work;
    const int p = r->k + (r->hascons ? 1 : 0);
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<int> xs;  // parsed-list elements of the regressors
    for (int k = 1; k <= r->k && k < vlist.lnvar; ++k) xs.push_back(k);
    // Fails when the parsed list holds fewer than k + 1 elements.
    if (static_cast<int>(xs.size()) != r->k) return error(503);
    FirstStage fs;
    if (r->firststageflag)
        if (const int rc = fs.bind(*r, p); rc) return rc;
    std::vector<double> M(static_cast<std::size_t>(p) * p, 0.0);
    std::vector<double> u(static_cast<std::size_t>(p));
    auto fill = [&](std::int32_t j, double s) {
        // The projection already yields all p values, including the constant's row, so the
        // constant is not added separately.
        if (r->firststageflag) {
            fs.project(j, u.data());
            for (double& x : u) x *= s;
            return;
        }
        for (int a = 0; a < r->k; ++a) u[static_cast<std::size_t>(a)] = s * rtalvo_data(xs[static_cast<std::size_t>(a)], j);
        if (r->hascons) u[static_cast<std::size_t>(p - 1)] = s;
    };
    double N = 0;
    std::int64_t G = 0;
    if (r->clustvar) {
        // Keying by cluster value means the data need not be sorted by cluster. Scores are summed
        // before squaring: contributions 2 and -1 in one cluster add (2 - 1)^2 = 1 to M, where
        // separate observations would add 5.
        std::map<double, std::vector<double>> sums;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            if (!in_sample(*r, j)) continue;
            N += 1;
            fill(j, talvo_data(r->scorevar, j));
            auto& g = sums[talvo_data(r->clustvar, j)];
            if (g.empty()) g.assign(static_cast<std::size_t>(p), 0.0);
            for (int a = 0; a < p; ++a) g[static_cast<std::size_t>(a)] += u[static_cast<std::size_t>(a)];
        }
        for (const auto& kv : sums)
            for (int a = 0; a < p; ++a)
                for (int b = 0; b < p; ++b)
                    M[static_cast<std::size_t>(a) * p + b] += kv.second[static_cast<std::size_t>(a)] * kv.second[static_cast<std::size_t>(b)];
        G = static_cast<std::int64_t>(sums.size());
    } else {
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            if (!in_sample(*r, j)) continue;
            N += 1;
            fill(j, talvo_data(r->scorevar, j));
            for (int a = 0; a < p; ++a)
                for (int b = 0; b < p; ++b)
                    M[static_cast<std::size_t>(a) * p + b] += u[static_cast<std::size_t>(a)] * u[static_cast<std::size_t>(b)];
        }
    }
    // A positive N from the caller replaces the count of observations just made.
    if (r->N > 0) N = std::round(r->N);
    const double rank = r->rank > 0 ? r->rank : p;
    double q = 0;
    // The order of cases matters: leverage one overrides the HC flag, which overrides both
    // finite-sample factors.
    if (r->lev1) {
        q = 0;
    } else if (r->hcflag) {
        q = 1;
    } else if (r->clustvar) {
        // With G = 10, N = 100 and rank 4, q is 10/9, or about 1.111; the regression factor 99/96
        // raises it to about 1.146.
        q = G > 1 ? static_cast<double>(G) / static_cast<double>(G - 1) : HUGE_VAL;
        if (r->regfactor) q *= N > rank ? (N - 1) / (N - rank) : HUGE_VAL;
    } else {
        // With N = 100 and rank 4 this is 100/96, or about 1.042.
        q = N > rank ? N / (N - rank) : HUGE_VAL;
    }
    // V M V, then scaled.
    std::vector<double> VM(static_cast<std::size_t>(p) * p, 0.0);
    for (int a = 0; a < p; ++a)
        for (int b = 0; b < p; ++b) {
            double s = 0;
            // V has row stride matsize while M and VM are packed with stride p. Both triangles of
            // V are read, so the caller must fill the full matrix.
            for (int c = 0; c < p; ++c) s += V[static_cast<std::size_t>(a) * ms + c] * M[static_cast<std::size_t>(c) * p + b];
            VM[static_cast<std::size_t>(a) * p + b] = s;
        }
    for (int a = 0; a < p; ++a)
        for (int b = 0; b < p; ++b) {
            double s = 0;
            for (int c = 0; c < p; ++c) s += VM[static_cast<std::size_t>(a) * p + c] * V[static_cast<std::size_t>(c) * ms + b];
            const double v = q * s;
            // M is free for reuse once VM is built. V is still the right-hand factor here, so it
            // is overwritten only after this loop ends.
            M[static_cast<std::size_t>(a) * p + b] = std::isfinite(q) && std::isfinite(v) ? v : dot();
        }
    for (int a = 0; a < p; ++a)
        for (int b = 0; b < p; ++b) V[static_cast<std::size_t>(a) * ms + b] = M[static_cast<std::size_t>(a) * p + b];
    r->df_r = r->clustvar ? static_cast<std::int32_t>(G - 1) : static_cast<std::int32_t>(N - rank);
    // V is already replaced at this point, so an error while posting results leaves the caller
    // with the new matrix.
    if (const int rc = estval_resave_vcetype("Robust"); rc) return rc;
    if (r->clustvar) {
        // Variable numbers start at 1 while varlist is indexed from 0.
        if (const int rc = estval_save_clustvar(dataset.varlist[r->clustvar - 1]); rc) return rc;
        if (const int rc = estval_save_N_clust(static_cast<int>(G)); rc) return rc;
        // N now holds the cluster count, so the request must be refilled before another run, or
        // this value would be taken as the number of observations.
        r->N = static_cast<double>(G);
    }
    return estval_reset_scalar("df_r", r->df_r);
}

int mentioncluster() {
    char buf[245];
    estval_use_clustvar(buf);
    if (buf[0] == '\0') return 0;
    char nbuf[245];
    estval_use_N_clust(nbuf);
    std::string line = "Std. Err. adjusted for ";
    // Prints a question mark when e(N_clust) is empty, so the note still appears.
    line += nbuf[0] ? nbuf : "?";
    line += " clusters in ";
    line += buf;
    line += "\n";
    return spoutat(1, line.c_str());
}

}  // namespace talvo
