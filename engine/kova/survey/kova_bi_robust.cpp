// The Kova built-in _robust: the linearized (sandwich) variance of k
// coefficients from observation-level equation scores under a sampling
// design, with the simple-random-sampling variances and the design counts.
// The argument checks, the outputs re-made in place, the temporaries and
// the working record live here; the passes are the kernels of
// kova_svy_kernels.cpp.
#include <cmath>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/survey/kova_svy.h"
#include "engine/kova/survey/kova_svy_driver.h"

namespace talvo {

using namespace kovabi;

namespace {

// Checks its 23 operands, fills one robinfodf with pointers to them and to fresh temporaries, and
// hands it to robust_passes, which works through that record alone. An early return never reaches
// dr.finish(), so only a successful call releases its operands and pushes the void result.
void bi_robust(int n) {
    mvm.m_xeqerrid = "_robust()";
    if (svy_breakpoll()) return void(fail(kXrcBreak));
    // The arguments, taken before any temporary moves the top of the stack.
    mobjdf* args[23];
    for (int j = 0; j < 23; ++j) args[j] = arg(n, j);
    // Numbers the operands from 1, so A(1) is args[0] and A(23) is args[22].
    auto A = [&args](int j) { return args[j - 1]; };
    for (int j = 1; j <= 9; ++j)
        if (notmat(A(j)) || notarray(A(j)) || notrealarg(A(j))) return;
    if (notmat(A(10)) || notrealarg(A(10)) || notmat(A(11)) || notrealarg(A(11))) return;
    if (notmat(A(12)) || notarray(A(12)) || notrealarg(A(12))) return;
    if (notmat(A(13)) || notrealarg(A(13)) || notmat(A(14)) || notrealarg(A(14))) return;
    // fail() yields true, so the && both records 3203 and makes the whole condition return.
    if (notmat(A(15)) || notrealarg(A(15)) || (A(15)->cols != 1 && fail(3203))) return;
    if (notindexarg(A(16)) || notindexarg(A(17))) return;
    for (int j = 18; j <= 21; ++j)
        if (notmat(A(j)) || notrealarg(A(j))) return;
    if (notindexarg(A(23)) || notindexarg(A(22))) return;
    const double mv = first(A(23));
    // Written as a negated conjunction so that a NaN, which fails every comparison, is refused as
    // well. The upper bound also keeps the later cast to i64 in range; 2.5 fails the trunc test.
    if (!(mv >= 0 && mv < 2147483647.0 && mv == std::trunc(mv))) return void(fail(3300));
    const double sm = first(A(22));
    if (!(sm >= 0 && sm <= 3 && sm == std::trunc(sm))) return void(fail(3300));
    const mobjdf* sc = A(10);
    const mobjdf* x = A(11);
    const mobjdf* ee = A(12);
    const i64 N = sc->rows, neq = sc->cols;
    if (N == 0) return void(fail(2000));
    if (ee->rows != 1 || ee->cols != neq) return void(fail(3200));
    const i64 k = x->cols;
    if (k == 0) return void(fail(100));
    if (x->rows != N) return void(fail(3200));
    // Strictly increasing ends, the first above 0 and the last at most k.
    for (i64 e = 0; e < neq; ++e) {
        const double v = rel(ee, e);
        // With k = 5, ends {2, 4} pass, while {2, 2} fail because 2 > 2 is false and {2, 6} fail
        // the upper bound.
        if (!(v > (e == 0 ? 0.0 : rel(ee, e - 1))) || !(v <= static_cast<double>(k))) return void(fail(3200));
    }
    if (neq == 0) return void(fail(3200));
    if ((A(13)->rows != 0 && (A(13)->rows != N || A(13)->cols != 1)) || A(14)->rows != N || A(14)->cols != 1)
        return void(fail(3200));
    xrcstate.m_xrc = 0;

    svydriver dr(23);
    robinfodf r;
    r.scores = sc;
    r.neq = neq;
    r.xmat = x;
    r.ncoef = k;
    r.eqends = ee;
    r.nrow = N;
    r.nfreq = N;
    r.singlemode = sm;
    r.minus = static_cast<i64>(mv);
    r.hasmark = A(13)->rows != 0;
    r.samplemark = A(13);
    r.subpop = A(14);
    // Coefficients after the last end belong to no equation: zero scores.
    r.coefeq.assign(static_cast<std::size_t>(k), -1);
    // Because the ends increase, e only moves forward. With k = 5 and ends {2, 4}, coefficients 0
    // and 1 get equation 0, 2 and 3 get equation 1, and at j = 4 e reaches neq, so that entry
    // keeps its -1.
    for (i64 j = 0, e = 0; j < k && e < neq; ++j) {
        while (e < neq && static_cast<double>(j) >= rel(ee, e)) ++e;
        if (e < neq) r.coefeq[static_cast<std::size_t>(j)] = e;
    }
    if (!(r.total = dr.temp(1, k, 0.0))) return;
    r.vmat = A(1);
    r.vsrs = A(2);
    r.vsrssub = A(3);
    // The row count of the incoming matrix is the request flag, so it has to be read before
    // remake() gives the matrix its k x k shape. A(3) follows the choice made for A(2).
    if (A(2)->rows != 0) {
        if (dr.remake(A(2), k, k) || dr.remake(A(3), k, k)) return;
        r.wantsrs = 1;
    }
    if (A(1)->rows != 0) {
        if (dr.remake(A(1), k, k)) return;
        if (!(r.vstage = dr.temp(k, k, 0.0))) return;
        r.wantvar = 1;
    }
    if (A(15)->rows != N) return void(fail(3200));
    r.wt = A(15);
    const double wv = first(A(16));
    if (!(wv == 0 || wv == 1 || wv == 2)) return void(fail(3300));
    r.wtype = static_cast<i64>(wv);
    // Must come before the blocks below, which read the nstages and hasstrata it sets. A stage
    // count of 0 is accepted and gives 1 x 0 per-stage outputs.
    if (dr.design(r, A(17), A(18), A(19), A(20))) return;
    if (r.wantvar) {
        if (dr.remake(A(7), 1, r.nstages) || dr.remake(A(8), 1, r.nstages) || dr.remake(A(9), 1, r.nstages)) return;
        r.nstrata = A(7);
        r.nsingle = A(8);
        r.ncertain = A(9);
        // meanscore stays null unless singlemode is 3 or there are no strata; the short circuit
        // keeps temp() from pushing anything otherwise.
        if ((sm == 3 || !r.hasstrata) && !(r.meanscore = dr.temp(1, k, 0.0))) return;
        if (r.nstages > 1 && (!(r.unitsprev = dr.temp(N, 1, 0.0)) || !(r.unitsnext = dr.temp(N, 1, 0.0)))) return;
    }
    if (A(21)->rows != 0) {
        // poststrata() sets npost, which sizes the next temporary: 4 post-strata and 3
        // coefficients give 4 x 3.
        if (dr.poststrata(r, A(21), A(5), A(6))) return;
        if (!(r.posttotal = dr.temp(r.npost, k, 0.0))) return;
    }
    if (dr.remake(A(4), 1, 9)) return;
    // On a nonzero code the requested outputs have already been re-made, so their former contents
    // are gone.
    if (const int rc = robust_passes(r); rc) return void(fail(rc));
    double* info = dbl(A(4));
    // The passes update r in place, so these counts are valid only after they return 0. With nfreq
    // 100 and nomit 4 the first entry is 96.
    info[0] = static_cast<double>(r.nfreq) - r.nomit;
    info[1] = static_cast<double>(r.nstrata1);
    info[2] = static_cast<double>(r.nunits1);
    info[3] = r.wsum - r.womit;
    info[4] = r.nsub;
    info[5] = r.wsub;
    info[6] = static_cast<double>(r.fpcone);
    info[7] = static_cast<double>(r.singleton);
    info[8] = static_cast<double>(r.nomitstr);
    dr.finish();
}

}  // namespace

void kova_bi_robust_install() { cbilist[319] = bi_robust; }

}  // namespace talvo
