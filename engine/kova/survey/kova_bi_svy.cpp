// The Kova built-in _svy: estimates of totals, means or ratios in groups of
// a complex survey sample with their linearized variance, the
// simple-random-sampling variances and the design counts. The argument
// checks, the outputs re-made in place, the temporaries and the working
// record live here; the passes are the kernels of kova_svy_kernels.cpp.
#include <cmath>
#include <limits>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/survey/kova_svy.h"
#include "engine/kova/survey/kova_svy_driver.h"

namespace talvo {

using namespace kovabi;

namespace {

// Follows the same course as bi_robust with 29 operands and a svyinfodf: shapes and codes are
// checked first, then outputs and temporaries are sized from the group count G, the columns k and
// the estimate count K, and svy_passes does the computing.
void bi_svy(int n) {
    mvm.m_xeqerrid = "_svy()";
    if (svy_breakpoll()) return void(fail(kXrcBreak));
    // The arguments, taken before any temporary moves the top of the stack.
    mobjdf* args[29];
    for (int j = 0; j < 29; ++j) args[j] = arg(n, j);
    auto A = [&args](int j) { return args[j - 1]; };
    for (int j = 1; j <= 15; ++j)
        if (notmat(A(j)) || notarray(A(j)) || notrealarg(A(j))) return;
    if (notindexarg(A(16))) return;
    for (int j = 17; j <= 20; ++j)
        if (notmat(A(j)) || notrealarg(A(j))) return;
    if (notindexarg(A(21))) return;
    if (notmat(A(22)) || notrealarg(A(22)) || (A(22)->cols != 1 && fail(3203))) return;
    if (notindexarg(A(23))) return;
    for (int j = 24; j <= 27; ++j)
        if (notmat(A(j)) || notrealarg(A(j))) return;
    if (notindexarg(A(28)) || notindexarg(A(29))) return;
    const double sm = first(A(28));
    if (!(sm >= 0 && sm <= 3 && sm == std::trunc(sm))) return void(fail(3300));
    const double tv = first(A(16));
    // The range is tested before the cast, and a fraction is truncated, not refused: 2.7 selects
    // kind 2, while 4 or a NaN becomes 0 and fails with 198.
    const i64 t = tv >= 1 && tv < 4 ? static_cast<i64>(tv) : 0;
    if (t < 1 || t > 3) return void(fail(198));
    const mobjdf* y = A(17);
    const i64 N = y->rows, k = y->cols;
    if (N == 0) return void(fail(2000));
    if (k == 0) return void(fail(100));
    if ((A(18)->rows != 0 && (A(18)->rows != N || A(18)->cols != 1)) || A(19)->rows != N || A(19)->cols != 1)
        return void(fail(3200));
    xrcstate.m_xrc = 0;
    // _svy_maxid needs at least one row, which the checks above guarantee (N is not 0 and A(19)
    // has N rows). The highest group number is taken as the count, so unused numbers below it
    // still get columns.
    const i64 G = _svy_maxid(A(19), 0);
    if (G < 1) return void(fail(2000));
    // A ratio uses up two columns per estimate: 3 groups and 4 columns give 6 ratios, but 12
    // totals or means.
    const i64 K = t == 3 ? G * k / 2 : G * k;
    // Bounds G * k, the column count of the totals, by the 32-bit limit. For k = 4 the largest
    // group count that passes is 536870911.
    if (G > std::numeric_limits<i32>::max() / k) return void(fail(3900));

    svydriver dr(29);
    svyinfodf r;
    r.estkind = t;
    r.ymat = y;
    r.ny = k;
    r.nest = K;
    r.ngroup = G;
    r.nrow = N;
    r.singlemode = sm;
    r.group = A(19);
    r.hasmark = A(18)->rows != 0;
    r.samplemark = A(18);
    // Outputs and temporaries.
    if (dr.remake(A(1), 1, K) || dr.remake(A(6), 1, K)) return;
    // Sized by G * k and not K, since a ratio still needs the totals of both its columns.
    if (!(r.total = dr.temp(1, G * k, 0.0))) return;
    if (dr.remake(A(7), 1, K) || dr.remake(A(8), 1, K)) return;
    r.bvec = A(1);
    r.status = A(6);
    r.nobsg = A(7);
    r.sumwg = A(8);
    r.vmat = A(2);
    r.vsrs = A(3);
    r.vsrssub = A(4);
    if (A(3)->rows != 0) {
        if (dr.remake(A(3), K, K) || dr.remake(A(4), K, K)) return;
        r.wantsrs = 1;
    }
    // Asking for the simple-random-sampling variances switches on the design variance too, so A(2)
    // is re-made even if it came in empty. In bi_robust the two requests are independent.
    if (A(2)->rows != 0 || r.wantsrs) {
        if (dr.remake(A(2), K, K)) return;
        if (!(r.vstage = dr.temp(K, K, 0.0))) return;
        r.wantvar = 1;
    }
    if (A(20)->rows != 0) {
        if (A(20)->rows != N || A(20)->cols != 2) return void(fail(3200));
        r.hasstd = 1;
        r.std = A(20);
        r.stdbygroup = static_cast<i64>(first(A(21)));
        r.nstd = _svy_maxid(A(20), 0);
        // Every row inside a group names its standard stratum.
        if (r.nstd < 1) return void(fail(3300));
        // A row whose group is below 1 or NaN is exempt. Group 2 with standard stratum 0 fails
        // with 3300; group 0 with stratum 0 passes.
        for (i64 i = 0; i < N; ++i)
            if (rel(A(19), static_cast<i32>(i), 0) >= 1 && !(rel(A(20), static_cast<i32>(i), 0) >= 1))
                return void(fail(3300));
        if (!(r.stdtotal = dr.temp(r.nstd, G * k, 0.0))) return;
        if (dr.remake(A(11), r.nstd, G) || dr.remake(A(12), r.nstd, G)) return;
        r.stdw = A(11);
        r.stdsumw = A(12);
    }
    if (A(22)->rows != N) return void(fail(3200));
    r.wt = A(22);
    if (dr.design(r, A(23), A(24), A(25), A(26))) return;
    if (r.wantvar) {
        if (dr.remake(A(13), 1, r.nstages) || dr.remake(A(14), 1, r.nstages) || dr.remake(A(15), 1, r.nstages)) return;
        r.nstrata = A(13);
        r.nsingle = A(14);
        r.ncertain = A(15);
        // One column per estimate (K), where bi_robust has one per coefficient.
        if ((sm == 3 || !r.hasstrata) && !(r.meanscore = dr.temp(1, K, 0.0))) return;
        if (r.nstages > 1 && (!(r.unitsprev = dr.temp(N, 1, 0.0)) || !(r.unitsnext = dr.temp(N, 1, 0.0)))) return;
    }
    if (A(27)->rows != 0) {
        if (dr.poststrata(r, A(27), A(9), A(10))) return;
        // Post-strata are crossed with the standard strata, so this needs hasstd and nstd from
        // above and npost from the call just made: 3 standard strata and 4 post-strata give 12
        // rows, or 4 rows without standardization.
        const i64 cells = r.hasstd ? r.nstd * r.npost : r.npost;
        if (!(r.posttotal = dr.temp(cells, G * k, 0.0)) || !(r.postwtg = dr.temp(cells, G, 0.0))) return;
    }
    const double mm = first(A(29));
    // Zero and missing both leave multmode off; any other value is accepted for totals only.
    if (mm != 0 && !miss(mm)) {
        if (t != 1) return void(fail(198));
        r.multmode = 1;
    }
    if (dr.remake(A(5), 1, 10)) return;
    if (const int rc = svy_passes(r); rc) return void(fail(rc));
    double* info = dbl(A(5));
    // The group count at index 1 shifts the later entries one place from those of bi_robust, so
    // the two vectors cannot be read with the same indices.
    info[0] = static_cast<double>(N) - r.nomit;
    info[1] = static_cast<double>(G);
    info[2] = static_cast<double>(r.nstrata1);
    info[3] = static_cast<double>(r.nunits1);
    info[4] = r.wsum - r.womit;
    info[5] = r.nsub;
    info[6] = r.wsub;
    info[7] = static_cast<double>(r.fpcone);
    info[8] = static_cast<double>(r.singleton);
    info[9] = static_cast<double>(r.nomitstr);
    // Releases the 29 operands plus however many temporaries dr counted, which varies with the
    // options requested.
    dr.finish();
}

}  // namespace

void kova_bi_svy_install() { cbilist[318] = bi_svy; }

}  // namespace talvo
