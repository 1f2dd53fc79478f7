// The log prior weight of the current integration point of a level, written
// into _gllamm_lnu's work variable: one point set for the level (lzprobf),
// the sum over the level's latent variables (lzprobg) or one point set with
// the adaptive correction per random effect (lzprobm).
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/gllamm/gllamm_svc.h"

namespace talvo::gllamm {

namespace {

// The set's number is part of the matrix name: n = 8 binds M_zps8.
int bind_pointset(int n, matdf* h) { return bind_usermat(("M_zps" + std::to_string(n)).c_str(), h); }

// sd and e of latent variable (or random effect) r at level L.
int adapt_vars(int rr, int L, int* sd, int* e) {
    // The macro indices run one behind rr and L, so rr = 3 at L = 2 reads HG_SD2 and HG_E21. The
    // look-up returns its code negated, and the sign is turned back here.
    if ((*sd = my_mac_lookup("HG_SD", rr - 1, -1, -1)) < 0) return -*sd;
    if ((*e = my_mac_lookup("HG_E", rr - 1, L - 1, -1)) < 0) return -*e;
    return 0;
}

// Adds to v the log of sd times the ratio of the standard normal densities at e and at z; their
// constants cancel. With sd = 1 and e = z, v is unchanged; with sd = 0.5, z = 1 and e = 0.5 it
// changes by -0.693 + 0.375 = -0.318.
double correction(double v, double z, double sd, double e) {
    const double a = stlog(sd);
    if (mis(a) || mis(v) || mis(e) || mis(z)) return stmissing;
    const double r = v + (z * z - e * e) / 2 + a;
    return mis(r) ? stmissing : r;
}

// The point set of the level's first latent variable (k + 1): its number
// n, the current point p and the bound set.
int level_pointset(const gllammlnudf& r, int* n, int* p, matdf* zps) {
    // Row 0 of M_nrfc holds running counts, so the previous level's count k is also the 0-based
    // column of this level's first latent variable.
    const int k = int4ofdouble(mymatel(r.M_nrfc, 0, r.levno - 2));
    *n = int4ofdouble(mymatel(r.M_nip, 1, k));
    *p = int4ofdouble(mymatel(r.M_ip, 0, k));
    return bind_pointset(*n, zps);
}

// The weight comes from a variable, one value per observation, when M_np has a positive entry for
// the level, and otherwise from row 0 of the point set, one value for all.
int lzprobf(gllammlnudf& r) {
    const int L = r.levno;
    int n = 0, p = 0;
    matdf zps;
    if (const int rc = level_pointset(r, &n, &p, &zps); rc) return rc;
    matdf np;
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    // Missing is a large positive number and would pass the > 0 test, hence the separate check.
    if (bind_usermat("M_np", &np) == 0 && mymatel(np, 0, L - 1) > 0 && !mis(mymatel(np, 0, L - 1))) {
        const int v = my_mac_lookup("HG_p", n, p, -1);
        if (v < 0) return -v;
        for (i32 o = f0; o <= f1; ++o) store(r.work, o, talvo_data(v, o));
    } else {
        const double w = mymatel(zps, 0, p - 1);
        for (i32 o = f0; o <= f1; ++o) store(r.work, o, w);
    }
    return brk();
}

// Sums in buf and stores only at the end, so a break or a failed look-up during the sum leaves the
// work variable as it was. A level that adds no latent variables gets 0 throughout.
int lzprobg(gllammlnudf& r) {
    const int L = r.levno;
    matdf znow;
    if (r.adapt)
        if (const int rc = bind_usermat("M_znow", &znow); rc) return rc;
    const int k = int4ofdouble(mymatel(r.M_nrfc, 0, L - 2));
    const int K = int4ofdouble(mymatel(r.M_nrfc, 0, L - 1));
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    const i64 n = f1 >= f0 ? i64{f1} - f0 + 1 : 0;
    const smpsplitdf sp = pass_split(n);
    std::vector<double> buf;
    try {
        buf.assign(static_cast<std::size_t>(n), 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    // rr is 64 bits wide so that its increment cannot overflow when K is the largest int.
    for (i64 rr = i64{k} + 1; rr <= K; ++rr) {
        matdf zps;
        const int nr = int4ofdouble(mymatel(r.M_nip, 1, rr - 1));
        if (const int rc = bind_pointset(nr, &zps); rc) return rc;
        const double w = mymatel(zps, 0, int4ofdouble(mymatel(r.M_ip, 0, rr - 1)) - 1);
        double z = 0;
        int sd = 0, e = 0;
        if (r.adapt) {
            z = mymatel(znow, 0, rr - 2);
            if (const int rc = adapt_vars(static_cast<int>(rr), L, &sd, &e); rc) return rc;
        }
        for_each_share(sp, n, [&](int, i64 lo, i64 hi) {
            for (i64 q = lo; q < hi; ++q) {
                if (brk()) return;
                const i32 o = static_cast<i32>(f0 + q);
                double& v = buf[static_cast<std::size_t>(q)];
                // Once missing, the sum stays missing, since madd and correction both pass it on.
                v = madd(v, w);
                if (r.adapt) v = correction(v, z, talvo_data(sd, o), talvo_data(e, o));
            }
        });
        if (const int rc = brk(); rc) return rc;
    }
    for (i64 q = 0; q < n; ++q) store(r.work, static_cast<i32>(f0 + q), buf[static_cast<std::size_t>(q)]);
    return brk();
}

// Unlike lzprobg, this takes the point's weight once, however many random effects there are, and
// then corrects for each in turn. It works directly in the work variable, so a break can leave
// only some corrections applied.
int lzprobm(gllammlnudf& r) {
    const int L = r.levno;
    int n = 0, p = 0;
    matdf zps;
    if (const int rc = level_pointset(r, &n, &p, &zps); rc) return rc;
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    const double w = mymatel(zps, 0, p - 1);
    for (i32 o = f0; o <= f1; ++o) store(r.work, o, w);
    if (r.adapt) {
        matdf znow;
        if (const int rc = bind_usermat("M_znow", &znow); rc) return rc;
        // The running counts of random effects are in row 1, those of latent variables in row 0.
        const int f = int4ofdouble(mymatel(r.M_nrfc, 1, L - 2));
        const int F = int4ofdouble(mymatel(r.M_nrfc, 1, L - 1));
        for (i64 rr = i64{f} + 1; rr <= F; ++rr) {
            const double z = mymatel(znow, 0, rr - 2);
            int sd = 0, e = 0;
            if (const int rc = adapt_vars(static_cast<int>(rr), L, &sd, &e); rc) return rc;
            for (i32 o = f0; o <= f1; ++o) {
                if (const int rc = brk(); rc) return rc;
                store(r.work, o, correction(talvo_data(r.work, o), z, talvo_data(sd, o), talvo_data(e, o)));
            }
        }
    }
    return brk();
}

}  // namespace

// The text in lzpr must match a routine name exactly.
int getlpkpl(gllammlnudf& r) {
    if (std::strcmp(r.lzpr, "lzprobf") == 0) return lzprobf(r);
    if (std::strcmp(r.lzpr, "lzprobg") == 0) return lzprobg(r);
    if (std::strcmp(r.lzpr, "lzprobm") == 0) return lzprobm(r);
    return errmsgline(std::string("program ") + r.lzpr + " not found", 198);
}

}  // namespace talvo::gllamm
