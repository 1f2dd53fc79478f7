// The sandwich, cluster and survey-design variances over per-equation score
// variables, and the score variables of built-in estimators (the formulas
// are in svy_design.h).
#include "engine/core/base/breakflags.h"
#include "engine/est/svy_design.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/data/compress.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"
#include "engine/statfn/svy_rules.h"

namespace talvo {

namespace {

// Builds robust, cluster and survey variances from score variables, and creates and keeps those
// variables for estimators. callrobust makes one pass over the sample, adding each observation's
// score products straight into a K x K middle matrix or first summing them by stratum and PSU. It
// then multiplies that matrix on both sides by the caller's V, which is written only after all
// else has succeeded. setscorevars must run before the scores are filled, and makescorevarsreal
// after the estimation, since it renumbers variables.
bool missing(double v) { return !(v < misval_code(0)); }

// Adds the outer products of the rows of Z (each K long), centred on their
// mean when centre is set, times k, into M (K x K).
void add_outer(std::vector<double>& M, const std::vector<std::vector<double>>& Z, int K, bool centre, double k) {
    // Without centring the mean stays zero, so the same loop serves clusters (raw totals) and
    // strata (deviations from the PSU mean).
    std::vector<double> mean(static_cast<std::size_t>(K), 0.0);
    if (centre && !Z.empty()) {
        for (const auto& z : Z)
            for (int j = 0; j < K; ++j) mean[static_cast<std::size_t>(j)] += z[static_cast<std::size_t>(j)];
        for (double& m : mean) m /= static_cast<double>(Z.size());
    }
    for (const auto& z : Z)
        for (int a = 0; a < K; ++a) {
            const double da = z[static_cast<std::size_t>(a)] - mean[static_cast<std::size_t>(a)];
            for (int b = 0; b < K; ++b)
                M[static_cast<std::size_t>(a) * K + b] += k * da * (z[static_cast<std::size_t>(b)] - mean[static_cast<std::size_t>(b)]);
        }
}

}  // namespace

void robustsvyinit(svydesigndf* d) { *d = svydesigndf{}; }

// The caller fills scores, colvar and coleq first, with K entries in the last two. An early return
// for a break, an fpc error or an empty sample leaves V, N and G as they were.
int callrobust(svydesigndf* d, double* V, int K) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    const bool wt = wgt.weclause && wgt.wgttype != 0 && estsample.fastaccess2 > 0;
    // aweights and pweights scale z itself, so they enter M squared; fweights and iweights
    // multiply the product once. With s*x = 3 and w = 2, an ungrouped pweight adds 6*6 = 36 and an
    // fweight 2*9 = 18.
    const bool scalew = wt && (wgt.wgttype == wgt_aweight || wgt.wgttype == wgt_pweight);
    // Sums by stratum and PSU (an observation is its own PSU without one).
    struct psu {
        std::vector<double> z;
        double fpc = 0;
    };
    // PSUs are keyed inside their stratum, so the same PSU value in two strata makes two PSUs.
    std::map<double, std::map<double, psu>> groups;
    std::map<double, double> stratum_fpc;
    std::vector<double> M(static_cast<std::size_t>(K) * K, 0.0);
    std::vector<double> z(static_cast<std::size_t>(K));
    double N = 0;
    const bool grouped = d->cluster > 0 || d->svy;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return breakcode();
        if (estsample.fastaccess0 > 0 && talvo_data(estsample.fastaccess0, j) != 1) continue;
        bool ok = true;
        // Stops at the first missing value, leaving z partly filled; the test below skips such an
        // observation before z is used.
        for (int c = 0; c < K && ok; ++c) {
            const std::int32_t v = d->colvar[static_cast<std::size_t>(c)];
            const double x = v > 0 ? talvo_data(v, j) : 1.0;
            const double s = talvo_data(d->scores[static_cast<std::size_t>(d->coleq[static_cast<std::size_t>(c)])], j);
            if (missing(x) || missing(s)) ok = false;
            z[static_cast<std::size_t>(c)] = s * x;
        }
        // The observation number serves as the key when there is no cluster variable, which makes
        // each observation its own PSU.
        const double cl = d->cluster > 0 ? talvo_data(d->cluster, j) : j;
        const double st = d->strata > 0 ? talvo_data(d->strata, j) : 0;
        const double f = d->fpc > 0 ? talvo_data(d->fpc, j) : 0;
        if (!ok || missing(cl) || missing(st) || missing(f)) continue;
        const double w = wt ? talvo_data(estsample.fastaccess2, j) : 1.0;
        if (scalew)
            for (double& v : z) v *= w;
        const double count = wt && !scalew ? w : 1.0;
        // Only fweights count as several observations; under the other weights each observation
        // adds 1 to N.
        N += wt && wgt.wgttype == wgt_fweight ? w : 1.0;
        if (!grouped) {
            for (int a = 0; a < K; ++a)
                for (int b = 0; b < K; ++b) M[static_cast<std::size_t>(a) * K + b] += count * z[static_cast<std::size_t>(a)] * z[static_cast<std::size_t>(b)];
            continue;
        }
        if (d->fpc > 0) {
            if (f < 0) return error(kRcFpcNegative);
            // The first observation of a stratum sets its fpc and later ones must equal it
            // exactly.
            auto it = stratum_fpc.find(st);
            if (it == stratum_fpc.end()) stratum_fpc[st] = f;
            else if (it->second != f) return error(kRcFpcNotConstant);
        }
        psu& p = groups[st][cl];
        if (p.z.empty()) p.z.assign(static_cast<std::size_t>(K), 0.0);
        for (int a = 0; a < K; ++a) p.z[static_cast<std::size_t>(a)] += count * z[static_cast<std::size_t>(a)];
    }
    if (N == 0) {
        error(2000);
        return 2000;
    }
    double q = N / (N - 1);
    int G = 0;
    if (grouped) {
        for (const auto& [st, psus] : groups) {
            const int nh = static_cast<int>(psus.size());
            G += nh;
            std::vector<std::vector<double>> Z;
            for (const auto& [cl, p] : psus) Z.push_back(p.z);
            if (!d->svy) {
                add_outer(M, Z, K, false, 1.0);
                continue;
            }
            // A stratum of one PSU has no spread about its mean, and nh - 1 would be a zero
            // divisor below. It still counts in G.
            if (nh < 2) continue;
            double fh = 0;
            if (d->fpc > 0)
                if (const int rc = svy_fpc_rate(stratum_fpc[st], nh, &fh); rc) return error(rc);
            // With 4 PSUs and an fpc of 20 units, fh = 4/20 = 0.2 and the factor is 0.8 * 4/3,
            // about 1.067.
            add_outer(M, Z, K, true, (1 - fh) * nh / (nh - 1.0));
        }
        q = d->svy ? 1.0 : static_cast<double>(G) / (G - 1);
    }
    d->N = N;
    d->G = G;
    // V <- q V M V.
    std::vector<double> VM(static_cast<std::size_t>(K) * K, 0.0), out(static_cast<std::size_t>(K) * K, 0.0);
    // V has rows matsize apart while M, VM and out are packed K apart, hence the two strides. The
    // product goes to out because V is still being read as the right-hand factor.
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b) {
            double s = 0;
            for (int c = 0; c < K; ++c) s += V[static_cast<std::size_t>(a) * ms + c] * M[static_cast<std::size_t>(c) * K + b];
            VM[static_cast<std::size_t>(a) * K + b] = s;
        }
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b) {
            double s = 0;
            for (int c = 0; c < K; ++c) s += VM[static_cast<std::size_t>(a) * K + c] * V[static_cast<std::size_t>(c) * ms + b];
            out[static_cast<std::size_t>(a) * K + b] = q * s;
        }
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b) V[static_cast<std::size_t>(a) * ms + b] = out[static_cast<std::size_t>(a) * K + b];
    if (!d->post) return 0;
    if (const int rc = estval_resave_vcetype("Robust"); rc) return rc;
    // The survey form also keeps its PSU variable in cluster, so svy must be tested to post
    // cluster results for the cluster form only.
    if (d->cluster > 0 && !d->svy) {
        if (const int rc = estval_save_clustvar(dataset.varlist[d->cluster - 1]); rc) return rc;
        if (const int rc = estval_save_N_clust(G); rc) return rc;
    }
    return 0;
}

namespace {

// The names of score() text: blank separated, a single stub* naming
// stub1 ... stubcount.
std::vector<std::string> score_names(const char* scoretext, int count) {
    std::vector<std::string> names;
    if (!scoretext) return names;
    const std::string t = scoretext;
    for (std::size_t p = 0; p < t.size();) {
        const std::size_t e = t.find(' ', p);
        const std::string w = t.substr(p, e == std::string::npos ? std::string::npos : e - p);
        if (!w.empty()) names.push_back(w);
        p = e == std::string::npos ? t.size() : e + 1;
    }
    // With count 3, "s*" becomes s1, s2, s3.
    if (names.size() == 1 && names[0].back() == '*' && count > 1) {
        const std::string stub = names[0].substr(0, names[0].size() - 1);
        names.clear();
        for (int k = 1; k <= count; ++k) names.push_back(stub + std::to_string(k));
    }
    return names;
}

}  // namespace

// Names take precedence over robust; with neither, *first stays 0 and no variable is made. Callers
// get only the first number, so the count variables must be consecutive.
int setscorevars(std::int32_t* first, int robust, int count, const char* scoretext, int flag) {
    (void)flag;
    *first = 0;
    if (scoretext && *scoretext) {
        const std::vector<std::string> names = score_names(scoretext, count);
        if (static_cast<int>(names.size()) < count) return error(102);
        if (static_cast<int>(names.size()) > count) return error(103);
        for (const auto& n : names)
            if (const int rc = addvar(n.c_str(), kTypeDouble); rc) return rc;
        // Kept by makescorevarsreal once the estimation has succeeded.
        *first = dataset.nvar - count + 1;
    } else if (robust) {
        for (int k = 0; k < count; ++k) {
            const int v = addwrkvar(kTypeDouble, 1);
            // addwrkvar reports failure as a negated return code.
            if (v < 0) return -v;
            if (k == 0) *first = v;
        }
    }
    // Every observation starts out missing, so one that the estimator never scores is left out by
    // callrobust.
    for (int k = 0; *first > 0 && k < count; ++k)
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(*first + k, j, misval_code(0));
    return 0;
}

// If 10 variables are kept, 11 and 12 are work variables and 13 and 14 the scores, then 13 moves
// to 11 and 14 to 12, leaving 12 kept and the work variables at 13 and 14.
void makescorevarsreal(int count, const char* scoretext) {
    // The variables named by score() move, in their order, to just after
    // the kept variables, which then include them; work variables made
    // before them still go with the command.
    for (const std::string& n : score_names(scoretext, count)) {
        // Looked up afresh on each turn because the previous move may have shifted the numbers.
        const std::int32_t v = sysfindvar(n.c_str());
        // Covers a name that is not found as well as a variable already among the kept ones.
        if (v <= dataset.i_nvar) continue;
        if (v != dataset.i_nvar + 1) mvvar(v, dataset.i_nvar + 1, 1);
        i_nvar_eq(dataset.i_nvar + 1);
    }
}

}  // namespace talvo
