// The prediction kernels of _predict: column map, per-observation loading
// and statistic, and the serial and share-split loops of the single- and
// multi-equation kernels.
#include "engine/stats/regress/predict_kernels.h"
#include "engine/stats/anova/anova_fit.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/findvar.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/stats/anova/anova_rec.h"

namespace talvo {

namespace {

// Loops of fewer than this many observations per thread stay serial.
constexpr int kPredSplit = 100;
// Large but finite, so docalc_smp can tell an index forced by a rule from the missing value; in
// the logistic branch +1e37 passes the xb >= 18 test and gives exactly 1.
constexpr double kRuleIndex = 1e37;

// NaN and the infinities fail isfinite, and anything at or above stmissing collapses to the one
// code stmissing.
inline double finite_or_missing(double v) { return std::isfinite(v) && v < stmissing ? v : stmissing; }
// The test is written as !(v < stmissing) so that NaN, which fails every comparison, takes the
// missing branch too.
inline double sqrt_or_missing(double v) { return v < 0 || !(v < stmissing) ? stmissing : std::sqrt(v); }

// The index forced by the first rule that decides observation obs: +-1e37,
// the missing value without `rules`, or 0 with *decided false.
double apply_rules(const predreqdf& rq, std::int32_t obs, bool* decided) {
    // Order matters: a rule whose value equals the observation's decides nothing and passes it to
    // the next one. With kind 2 and value 3, v = 5 gives +1e37, v = 2 gives -1e37, and v = 3 moves
    // on.
    for (std::int32_t r = 0; r < rq.nrules; ++r) {
        const predruledf& ru = rq.rules[static_cast<std::size_t>(r)];
        const double v = talvo_data(static_cast<std::int32_t>(ru.var), obs);
        if (v == ru.value) continue;
        *decided = true;
        // *decided is already true here, which is how docalc_smp knows to return missing instead
        // of summing the coefficients.
        if (!rq.userules) return stmissing;
        bool success;
        if (ru.kind == 1)
            success = ru.outcome == 1;
        else if (ru.kind == 2)
            success = v > ru.value;
        else
            success = v < ru.value;
        return success ? kRuleIndex : -kRuleIndex;
    }
    *decided = false;
    return 0;
}

// The value of variable var at obs, through its recipe when it has one.
inline double column_value(std::int32_t var, const recipedf* rcp, std::int32_t obs) {
    return rcp ? rcpxeq_smp(rcp, var, obs) : talvo_data(var, obs);
}

// Time-series evaluation is prepared when a column or the outcome has an operator.
int initregload(const predreqdf& rq, const predcolsdf& cols) {
    // anyrcp is set by lookup, so the columns must be mapped before this is called; the anova
    // kernels pass an empty map and depend on deprcp alone.
    if (!cols.anyrcp && !rq.deprcp) return 0;
    return rcpxeqinit();
}

// Copies the posted coefficients into rq->b, which is not resized here: the caller must have given
// it room. With asvec the equations lie one after another, equation i starting at i * cols, as
// muprob_smp and docalc_smp index them.
int load_coefs(predreqdf* rq, bool asvec) {
    matdf h;
    if (!matset_f("_b", kDmEstResult, &h)) return error(301);
    // The product is formed in 64 bits so that it cannot overflow before it is compared with the
    // limit.
    if (static_cast<std::int64_t>(h.rows) * h.cols > memlimits.matsize) return error(908);
    const int rc = asvec ? matloadasvec("_b", rq->b.data()) : matload("_b", rq->b.data());
    return rc ? error(908) : 0;
}

// One slice of the observation list: loads, computes and stores each; the
// first non-zero code (the break code) ends it. calc(obs, x) gives the value.
template <class Calc>
int run_slice(std::int32_t v, const std::int32_t* list, std::int64_t lo, std::int64_t hi, double* x, Calc&& calc,
              std::int64_t* nmiss) {
    // Observations stored before a break keep their new values. The missing count goes through a
    // pointer so that each share can count on its own without a lock.
    for (std::int64_t i = lo; i < hi; ++i) {
        if (breakpending()) return breakcode();
        const std::int32_t j = list[i];
        const double r = calc(j, x);
        if (!(r < stmissing)) ++*nmiss;
        store(v, j, r);
    }
    return 0;
}

// The loop of a kernel over the in-range: serially with the if test on the
// interpreter thread, or, with several processors, over the list of the
// selected observations split by the work-split rule (missing stored at
// the others). xlen is the size of the private regressor vector.
template <class Calc>
int run_kernel(std::int32_t v, predreqdf* rq, std::size_t xlen, Calc&& calc) {
    if (ifin.nobs2 < ifin.nobs1) return 0;
    // With one processor no observation list is built, so this path needs no memory beyond x.
    if (smpprocs.smpprocs_avail == 1) {
        // One vector serves all observations and is not cleared between them, so calc must set
        // every position it reads.
        std::vector<double> x(xlen, 0.0);
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
            if (breakpending()) return breakcode();
            const double r = ifin.ifclause && !selobs(j) ? stmissing : calc(j, x.data());
            if (!(r < stmissing)) ++rq->nmiss;
            store(v, j, r);
        }
        return 0;
    }
    // The if qualifier is settled here, before any thread starts; this is why the kernels call
    // regload_smp with ifsel false.
    obsvec list;
    try {
        list = buildobslist(ifin.nobs1, ifin.nobs2);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    if (breakpending()) return breakcode();
    // The observations the if qualifier leaves out.
    {
        // Walks the range and the list together, which relies on the list being in ascending
        // order. For range 1..5 and list {2, 4}, p advances at 2 and 4, while 1, 3 and 5 are
        // stored as missing and add 3 to nmiss.
        std::size_t p = 0;
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
            if (p < list.size() && list[p] == j) {
                ++p;
                continue;
            }
            store(v, j, stmissing);
            ++rq->nmiss;
        }
    }
    const auto n = static_cast<std::int64_t>(list.size());
    const smpsplitdf split = smp_split(n, kPredSplit);
    if (split.T <= 1) {
        std::vector<double> x(xlen, 0.0);
        return run_slice(v, list.data(), 0, n, x.data(), calc, &rq->nmiss);
    }
    // All per-share storage is allocated before the split, so running out of memory is caught here
    // and returned as 909 rather than thrown inside a thread.
    std::vector<std::vector<double>> xs;
    std::vector<std::int64_t> miss;
    std::vector<int> codes;
    try {
        xs.assign(static_cast<std::size_t>(split.T), std::vector<double>(xlen, 0.0));
        miss.assign(static_cast<std::size_t>(split.T), 0);
        codes.assign(static_cast<std::size_t>(split.T), 0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    // A share writes only its own elements of xs, miss and codes and the cells of its own
    // observations, while list and the captures of calc are only read.
    for_each_share(split, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        const auto ti = static_cast<std::size_t>(t);
        codes[ti] = run_slice(v, list.data(), lo, hi, xs[ti].data(), calc, &miss[ti]);
    });
    // Counts are added even when a share stopped early, so nmiss covers what was actually stored.
    for (int t = 0; t < split.T; ++t) rq->nmiss += miss[static_cast<std::size_t>(t)];
    // Codes are examined in share order, so the code returned does not depend on which thread
    // finished first.
    for (int t = 0; t < split.T; ++t)
        if (codes[static_cast<std::size_t>(t)]) return codes[static_cast<std::size_t>(t)];
    return 0;
}

}  // namespace

// The caller sizes var, rcp and hasrcp beforehand; field and typ are sized here to match. A second
// call for another range keeps the columns mapped by the first, which ml2pred_smp uses for the two
// equations of stddp.
int lookup(predcolsdf* cols, std::int32_t first, std::int32_t last) {
    int n = 0;
    const auto* s = static_cast<const mstripedf*>(dmfind("colnames", kDmEstNames, &n));
    if (!s) return error(301);
    cols->field.resize(cols->var.size(), 0);
    cols->typ.resize(cols->var.size(), 0);
    for (std::int32_t i = first; i <= last; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const std::string name = s && i < n ? get_siname_mstripe(s, i, "") : std::string();
        const std::string op = s && i < n ? get_opname_mstripe(s, i) : std::string();
        cols->hasrcp[ui] = 0;
        if (name == "_cons") {
            cols->var[ui] = 0;
            continue;
        }
        const int v = talvo_findvar(name.c_str(), 1, 0);
        // The finder reports failure as a negative number; its sign is turned to give the return
        // code.
        if (v < 0) return -v;
        cols->var[ui] = v;
        // Variable numbers start at 1 and the dataset arrays at 0, so variable 3 is read from
        // element 2.
        cols->field[ui] = dataset.mapi[v - 1];
        cols->typ[ui] = dataset.typlist[v - 1];
        if (!op.empty()) {
            if (const int rc = rcpnormalize(&cols->rcp[ui], op.c_str()); rc) return rc;
            // A recipe that changes nothing leaves hasrcp at 0, so the column is read straight
            // from the record and does not by itself call for time-series set-up.
            if (!rcptrivial(cols->rcp[ui])) {
                cols->hasrcp[ui] = 1;
                cols->anyrcp = true;
            }
        }
    }
    return 0;
}

// On false, x may be only partly filled and must not be used; docalc_smp returns missing before
// touching it when told the observation is not computable.
bool regload_smp(const predreqdf& rq, const predcolsdf& cols, std::int32_t obs, double* x, double* offval,
                 double* depval, bool ifsel, std::int32_t ncols) {
    if (ifsel && ifin.ifclause && !selobs(obs)) return false;
    *offval = 0;
    if (rq.offvar > 0) {
        double o = talvo_data(rq.offvar, obs);
        if (!(o < stmissing)) return false;
        if (rq.lnoffset) {
            // The logarithm needs a strictly positive value, so zero or a negative exposure makes
            // the observation not computable; a value of 1 gives offset 0.
            if (!(o > 0)) return false;
            o = std::log(o);
        }
        *offval = o;
    }
    const std::int32_t n = ncols >= 0 ? ncols : rq.k;
    const unsigned char* row = obsptr(obs);
    for (std::int32_t i = 0; i < n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const std::int32_t var = cols.var[ui];
        double val;
        // A left-out column still writes 0, because the buffer holds the previous observation's
        // value; the zero also removes that position from the sums in docalc_smp.
        if (var < 0)
            val = 0;
        else if (var == 0)
            val = rq.consvar > 0 ? talvo_data(rq.consvar, obs) : 1.0;
        else if (cols.hasrcp[ui])
            val = column_value(var, &cols.rcp[ui], obs);
        else
            val = decode_cell(cols.typ[ui], row + cols.field[ui]);
        if (!(val < stmissing)) return false;
        x[i] = val;
    }
    // The dependent variable is read only for statistics that use it, so a missing outcome does
    // not prevent a plain prediction.
    if (rq.needdep) {
        const double y = column_value(rq.depvar, rq.deprcp, obs);
        if (!(y < stmissing)) return false;
        *depval = y;
    }
    return true;
}

// Works in three stages: the index xb, the quadratic form h = x'Vx, then the statistic from these.
// Stages whose need flag is off are skipped, so the flags in the request must agree with stat: a
// residual needs both needxb and needdep.
double docalc_smp(const predreqdf& rq, const double* x, bool notcomp, double offval, double depval,
                  std::int32_t ruleobs) {
    if (notcomp) return stmissing;
    double xb = 0;
    if (rq.needxb) {
        bool decided = false;
        if (rq.nrules > 0) xb = apply_rules(rq, ruleobs, &decided);
        if (decided && !(xb < stmissing)) return stmissing;
        // An index forced by a rule replaces the whole sum, offset included.
        if (!decided) {
            for (std::int32_t i = 0; i < rq.k; ++i) xb += rq.b[static_cast<std::size_t>(i)] * x[i];
            xb += offval;
        }
    }
    const double r = rq.needdep ? depval - xb : stmissing;
    double h = 0;
    // Reads only the diagonal and upper triangle of V, with rows ldv apart, and counts each
    // off-diagonal term twice. For V = [2 1; 1 3] and x = (1, 2): 2 + 2*1*2 = 6 from the first
    // row, plus 3*4 = 12 from the second, gives 18.
    if (rq.needV) {
        const std::size_t ld = static_cast<std::size_t>(rq.ldv);
        for (std::int32_t i = 0; i < rq.k; ++i) {
            const double* Vi = rq.V.data() + static_cast<std::size_t>(i) * ld;
            h += Vi[i] * x[i] * x[i];
            double off = 0;
            for (std::int32_t j = i + 1; j < rq.k; ++j) off += Vi[j] * x[j];
            h += 2 * x[i] * off;
        }
    }
    const double s = rq.s;
    double res = stmissing;
    switch (rq.stat) {
    case kPredXb: res = xb; break;
    case kPredResid: res = r; break;
    case kPredStdp: res = s * sqrt_or_missing(h); break;
    case kPredStdr: res = s * sqrt_or_missing(1 - h); break;
    case kPredHat: res = h; break;
    case kPredStdf: res = s * sqrt_or_missing(1 + h); break;
    case kPredRstandard: {
        const double d = s * sqrt_or_missing(1 - h);
        // At h = 1 the denominator is zero and the result is missing. With s = 2, h = 0.75 and r =
        // 3, d is 2 * 0.5 = 1 and the result 3.
        res = d == 0 || !(d < stmissing) ? stmissing : r / d;
        break;
    }
    case kPredCooksd: {
        // With rank 2, s2 = 4, h = 0.5 and r = 2, d is 2*4*0.25 = 2 and the result 0.5*4/2 = 1.
        const double d = rq.rank * rq.s2 * (1 - h) * (1 - h);
        res = d == 0 ? stmissing : h * r * r / d;
        break;
    }
    case kPredRstudent: {
        // Leaving the switch here keeps res missing; h == 1 must be caught before the division by
        // 1 - h below.
        if (!rq.studentizable || h == 1) break;
        // The variance with this observation's own contribution taken out. With dfrs2 = 5, dfr1 =
        // 4, h = 0.5 and r = 2 it is 5 - 4/2 = 3, and the result is 2 / sqrt(0.5*3), about 1.63.
        const double si2 = rq.dfrs2 - r * r / (rq.dfr1 * (1 - h));
        if (si2 == 0) break;
        res = r / sqrt_or_missing((1 - h) * si2);
        break;
    }
    // The model code picks the transformation of xb: normal probability, logistic or exponential.
    // Any other code leaves the result missing. From 18 on the logistic branch returns exactly 1
    // without calling stexp, so a very large index cannot overflow there.
    case kPredProb:
        if (!(xb < stmissing)) break;
        if (rq.model == 3)
            res = stnormal(xb);
        else if (rq.model == 4)
            res = xb >= 18 ? 1.0 : [&] {
                const double e = stexp(xb);
                return e < stmissing ? e / (1 + e) : stmissing;
            }();
        else if (rq.model == 5)
            res = stexp(xb);
        break;
    default: break;
    }
    return finite_or_missing(res);
}

double muprob_smp(const predreqdf& rq, double* x, std::int32_t eq, double offval) {
    const std::int32_t c = rq.ncols;
    // Both start at 1, the exponential of the base outcome's zero index. kBaseOutcome matches no
    // i, so num then stays 1. With two equations whose exponentials are 1 and 2, den is 4: the
    // base gets 0.25 and equation 1 gets 0.5.
    double num = 1, den = 1;
    for (std::int32_t i = 0; i < rq.neq; ++i) {
        double xb = offval;
        const double* bi = rq.b.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(c);
        for (std::int32_t j = 0; j < c; ++j) xb += bi[j] * x[j];
        const double e = stexp(xb);
        // One exponential out of range makes the probability of every outcome missing, since all
        // share the denominator.
        if (!(e < stmissing)) return stmissing;
        if (i == eq) num = e;
        den += e;
    }
    return den == 0 ? stmissing : finite_or_missing(num / den);
}

int regpred_smp(std::int32_t v, predreqdf* rq) {
    if (const int rc = load_coefs(rq, false); rc) return rc;
    predcolsdf cols;
    const auto k = static_cast<std::size_t>(rq->k);
    cols.var.assign(k, -1);
    cols.rcp.assign(k, recipedf{});
    cols.hasrcp.assign(k, 0);
    if (rq->k > 0)
        if (const int rc = lookup(&cols, 0, rq->k - 1); rc) return rc;
    if (const int rc = initregload(*rq, cols); rc) return rc;
    // The threads see the request through a const reference; run_kernel alone updates nmiss,
    // outside the split.
    const predreqdf& r = *rq;
    return run_kernel(v, rq, k + 1, [&r, &cols](std::int32_t j, double* x) {
        double off = 0, dep = 0;
        const bool ok = regload_smp(r, cols, j, x, &off, &dep, false);
        return docalc_smp(r, x, !ok, off, dep, j);
    });
}

// Rewrites the request as it goes: neq, ncols and k come from the shape of "_b", so 3 equations of
// 4 columns give k = 12, and stat, eq1 and eq2 may change below. Callers should not expect the old
// values afterwards.
int ml2pred_smp(std::int32_t v, predreqdf* rq, int cls) {
    matdf h;
    if (!matset_f("_b", kDmEstResult, &h)) return error(301);
    if (const int rc = load_coefs(rq, true); rc) return rc;
    const std::int32_t rows = h.rows, c = h.cols;
    rq->neq = rows;
    rq->ncols = c;
    rq->k = rows * c;
    predcolsdf cols;
    const auto K = static_cast<std::size_t>(rq->k);
    cols.var.assign(K, -1);
    cols.rcp.assign(K, recipedf{});
    cols.hasrcp.assign(K, 0);
    std::int32_t f1 = 0, l1 = -1, f2 = 0, l2 = -1;
    const bool dd = rq->stat == kPredStddp;
    // Only the columns of the equations asked for are mapped. The others keep -1 and load as 0, so
    // the sums over all k positions pick out just those equations.
    if (cls == 7) {
        if (umlrange(rq->eq1, &f1, &l1)) return error(303);
        if (dd && umlrange(rq->eq2, &f2, &l2)) return error(303);
        if (const int rc = lookup(&cols, f1, l1); rc) return rc;
        if (dd)
            if (const int rc = lookup(&cols, f2, l2); rc) return rc;
    } else if (c > 0) {
        if (const int rc = lookup(&cols, 0, c - 1); rc) return rc;
    }
    // The probability is computed by muprob_smp rather than docalc_smp; the choice is made from
    // reqstat, which keeps the original request.
    if (rq->stat == kPredProb) rq->stat = kPredXb;
    // The standard error of a difference is the ordinary stdp of a contrast row, with x at one
    // equation and -x at the other. Swapping the equations only flips the sign of that row, which
    // the quadratic form ignores; it puts kBaseOutcome, the largest index, in eq2.
    if (dd) {
        rq->stat = kPredStdp;
        if (rq->eq2 < rq->eq1) std::swap(rq->eq1, rq->eq2);
    }
    if (const int rc = initregload(*rq, cols); rc) return rc;
    const predreqdf& r = *rq;
    const bool prob = rq->reqstat == kPredProb;
    // The extra c places past the K coefficient positions are the scratch block of the multinomial
    // calculation below.
    const std::size_t xlen = static_cast<std::size_t>(rq->k) + static_cast<std::size_t>(c) + 1;
    if (cls == 7) {
        return run_kernel(v, rq, xlen, [&r, &cols, dd, f2, l2](std::int32_t j, double* x) {
            double off = 0, dep = 0;
            const bool ok = regload_smp(r, cols, j, x, &off, &dep, false);
            if (ok && dd)
                for (std::int32_t i = f2; i <= l2; ++i) x[i] = -x[i];
            const double res = docalc_smp(r, x, !ok, off, dep, j);
            // The difference of an equation with itself has standard error 0, but an observation
            // that could not be computed stays missing.
            return dd && r.eq1 == r.eq2 && res < stmissing ? 0.0 : res;
        });
    }
    // Multinomial: the regressors are loaded once into the first block and
    // placed at the equation asked for.
    return run_kernel(v, rq, xlen, [&r, &cols, dd, prob, c](std::int32_t j, double* x) {
        const predreqdf& q = r;
        double off = 0;
        const std::int32_t K = q.k;
        // Clears the blocks the previous observation may have filled; the first c positions are
        // overwritten by the load.
        for (std::int32_t i = c; i < K; ++i) x[i] = 0;
        double dep = 0;
        const bool ok = regload_smp(q, cols, j, x, &off, &dep, false, c);
        if (!ok) return stmissing;
        // Must come before the block is moved, as muprob_smp reads the regressors from the first c
        // positions.
        if (prob) return muprob_smp(q, x, q.eq1, off);
        // The block moves to the first equation's position (nowhere for the
        // base outcome, whose index is 0); with stddp minus the block at the
        // second equation's.
        double* blk = x + K;  // scratch past the K positions
        // Copied out and cleared first, so that the same steps work when the target is equation 0
        // itself.
        for (std::int32_t i = 0; i < c; ++i) {
            blk[i] = x[i];
            x[i] = 0;
        }
        if (dd && q.eq1 == q.eq2) return 0.0;
        // With c = 2, K = 6, eq1 = 0 and eq2 = 2 under stddp, x ends as (a, b, 0, 0, -a, -b). For
        // the base outcome alone x stays zero and the offset is dropped, so its index is 0.
        if (q.eq1 != kBaseOutcome)
            for (std::int32_t i = 0; i < c; ++i) x[q.eq1 * c + i] = blk[i];
        else if (!dd)
            off = 0;
        if (dd && q.eq2 != kBaseOutcome)
            for (std::int32_t i = 0; i < c; ++i) x[q.eq2 * c + i] -= blk[i];
        return docalc_smp(q, x, false, off, 0.0, j);
    });
}

// --- anova -------------------------------------------------------------------------------------

namespace {

// One term of a saved anova model as the kernel reads it: its variables
// (dataset numbers), which of them are continuous, and its cells by key
// (continuous positions hold the float missing value, matching any value).
struct anopterm {
    std::vector<std::int32_t> vars;
    std::vector<unsigned char> cont;
    std::unordered_map<std::string, std::int32_t> pos;  // key bytes -> x position
};

// Packs the floats as raw bytes, four per value, so two keys match only when every value is
// bit-for-bit equal. Negative zero is turned into 0 first, because it compares equal to zero but
// has other bytes.
std::string anokey(const float* k, int n) {
    std::string s(static_cast<std::size_t>(4 * n), '\0');
    for (int i = 0; i < n; ++i) {
        const float f = k[i] == 0.0f ? 0.0f : k[i];
        std::memcpy(s.data() + 4 * i, &f, 4);
    }
    return s;
}

}  // namespace

namespace {

// The terms of a saved anova or manova model with the x position of every
// cell (its design column less the model's base). 0, 301 or the finder's code.
template <class R>
int anopterms(const R& rec, std::vector<anopterm>& terms) {
    int n = 0;
    const auto* vn = static_cast<const mstripedf*>(dmfind(ano_vnname(rec), kDmEstNames, &n));
    if (!vn && rec.nvars > 0) return error(301);
    std::vector<std::int32_t> dsvar(static_cast<std::size_t>(rec.nvars));
    for (int i = 0; i < rec.nvars; ++i) {
        const std::string name = i < n ? get_siname_mstripe(vn, i, nullptr) : std::string();
        const int var = talvo_findvar(name.c_str(), 1, 1);
        if (var < 0) return -var;
        dsvar[static_cast<std::size_t>(i)] = var;
    }
    // Turns design columns into x positions. With one dependent variable and a constant, base is 1
    // and column 2 goes to x[1], x[0] being the constant; without a constant base is 2 and column
    // 2 goes to x[0].
    const int base = ano_ndeps(rec) + (rec.constant ? 0 : 1);
    for (int off = termnext(rec.termlist, -1); off >= 0; off = termnext(rec.termlist, off)) {
        const termview t{rec.termlist.data() + off};
        anopterm a;
        for (int i = 0; i < t.nvar(); ++i) {
            a.vars.push_back(dsvar[static_cast<std::size_t>(t.var(i))]);
            a.cont.push_back(rec.varkind[static_cast<std::size_t>(t.var(i))] == 1 ? 1 : 0);
        }
        float keys[8];
        for (int c = 0; c < t.ncell(); ++c) {
            // A continuous variable does not select a cell, so its place gets the same filler that
            // anoload puts in its lookup key.
            for (int i = 0; i < t.nvar(); ++i) keys[i] = a.cont[static_cast<std::size_t>(i)] ? fltmis : t.key(c, i);
            a.pos.emplace(anokey(keys, t.nvar()), t.col(c) - base);
        }
        terms.push_back(std::move(a));
    }
    return 0;
}

// The design row of observation j into x[0..k-1]; false when a value is
// missing or the observation falls in no fitted cell.
bool anoload(const predreqdf& r, const std::vector<anopterm>& terms, bool cons, std::size_t k, std::int32_t j,
             double* x) {
    // Only the selected cell of each term is written below, so all other cells must be zero from
    // the start.
    for (std::size_t i = 0; i < k; ++i) x[i] = 0;
    if (cons) {
        x[0] = r.consvar > 0 ? talvo_data(r.consvar, j) : 1.0;
        if (!(x[0] < stmissing)) return false;
    }
    float keys[8];
    for (const anopterm& t : terms) {
        // Starting at 1 makes a purely categorical term a 0/1 indicator. For a term of group and a
        // continuous variable, group 2 with value 30 puts 30 in the cell of group 2.
        double prod = 1.0;
        const int nv = static_cast<int>(t.vars.size());
        for (int i = 0; i < nv; ++i) {
            const double val = talvo_data(t.vars[static_cast<std::size_t>(i)], j);
            if (!(val < stmissing)) return false;
            if (t.cont[static_cast<std::size_t>(i)]) {
                prod *= val;
                keys[i] = fltmis;
            } else {
                // The saved keys are floats, so the data value is narrowed the same way; a double
                // such as 0.1 would otherwise differ from its stored key.
                keys[i] = static_cast<float>(val);
            }
        }
        const auto it = t.pos.find(anokey(keys, nv));
        if (it == t.pos.end()) return false;
        x[it->second] = prod;
    }
    return true;
}

}  // namespace

int anopred_smp(std::int32_t v, predreqdf* rq) {
    if (const int rc = load_coefs(rq, false); rc) return rc;
    const std::unique_ptr<anovadf> rec = malloc_and_load_anova_struct();
    if (!rec) return error(301);
    std::vector<anopterm> terms;
    if (const int rc = anopterms(*rec, terms); rc) return rc;
    // No column map exists here, so only an operator on the outcome can call for the set-up.
    if (const int rc = initregload(*rq, predcolsdf{}); rc) return rc;
    const predreqdf& r = *rq;
    const bool cons = rec->constant != 0;
    const std::size_t k = static_cast<std::size_t>(rq->k);
    return run_kernel(v, rq, k + 1, [&r, &terms, cons, k](std::int32_t j, double* x) {
        if (!anoload(r, terms, cons, k, j, x)) return stmissing;
        double dep = 0;
        // anoload builds the regressors alone, so the outcome is read and tested for missing here.
        if (r.needdep) {
            dep = column_value(r.depvar, r.deprcp, j);
            if (!(dep < stmissing)) return stmissing;
        }
        return docalc_smp(r, x, false, 0, dep, j);
    });
}

int manopred_smp(std::int32_t v, predreqdf* rq) {
    if (const int rc = load_coefs(rq, false); rc) return rc;
    const std::unique_ptr<manovadf> rec = malloc_and_load_manova_struct();
    if (!rec) return error(301);
    std::vector<anopterm> terms;
    if (const int rc = anopterms(*rec, terms); rc) return rc;
    int n = 0;
    const auto* bn = static_cast<const mstripedf*>(dmfind("_bn", kDmEstNames, &n));
    if (!bn) return error(301);
    // The residual belongs to the outcome of equation eq1, so any depvar set earlier is replaced
    // before the threads start.
    if (rq->needdep) {
        const std::string name = rq->eq1 < n ? get_siname_mstripe(bn, rq->eq1, nullptr) : std::string();
        const int dv = talvo_findvar(name.c_str(), 1, 1);
        if (dv < 0) return -dv;
        rq->depvar = dv;
    }
    const predreqdf& r = *rq;
    const bool cons = rec->constant != 0;
    const auto k = static_cast<std::size_t>(rq->k);
    const bool dd = rq->stat == kPredStddp;
    return run_kernel(v, rq, k + 1, [&r, &terms, cons, k, dd](std::int32_t j, double* x) {
        if (!anoload(r, terms, cons, k, j, x)) return stmissing;
        // Start of each equation's block in the stacked coefficients and in V: with k = 4,
        // equation 2 starts at 8.
        const std::size_t e1 = static_cast<std::size_t>(r.eq1) * k, e2 = static_cast<std::size_t>(r.eq2) * k;
        if (dd && e1 == e2) return 0.0;
        const auto ld = static_cast<std::size_t>(r.ldv);
        // x' V(a, b) x over the blocks of equations a and b.
        auto quad = [&](std::size_t a, std::size_t b) {
            double q = 0;
            for (std::size_t i = 0; i < k; ++i) {
                if (x[i] == 0.0) continue;
                double t = 0;
                for (std::size_t l = 0; l < k; ++l) t += r.V[(a + i) * ld + b + l] * x[l];
                q += x[i] * t;
            }
            return q;
        };
        switch (r.stat) {
        case kPredStdp: return finite_or_missing(r.s * std::sqrt(quad(e1, e1)));
        case kPredStddp: {
            // Variance of a difference: with quadratic forms 5 and 4 and cross term 3, q is 5 + 4
            // - 6 = 3. Rounding can push q slightly below zero, which gives missing.
            const double q = quad(e1, e1) + quad(e2, e2) - 2 * quad(e1, e2);
            return q < 0 ? stmissing : finite_or_missing(r.s * std::sqrt(q));
        }
        default: break;
        }
        // Reached for any statistic other than the two standard errors; all but the residual
        // return the linear prediction.
        double xb = 0;
        for (std::size_t i = 0; i < k; ++i) xb += r.b[e1 + i] * x[i];
        if (r.stat == kPredResid) {
            const double dep = talvo_data(r.depvar, j);
            return dep < stmissing ? dep - xb : stmissing;
        }
        return xb;
    });
}

}  // namespace talvo
