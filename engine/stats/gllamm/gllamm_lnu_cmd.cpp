// _gllamm_lnu (handler gllamm_lnu): one integration point of one level of a
// multilevel likelihood, for every observation of the range. It turns the
// lower level's integrals into weighted log integrals, sums them per unit of
// the level (sumlprv), takes the log prior weight of the point, adds the
// point to the level's running integral under a log scale factor that keeps
// the exponentials finite (setlint), accumulates posterior moments or point
// weights when asked, and clears the lower level (resetlint).
//
//   _gllamm_lnu [in], levno(#) lintlv(var) lintprv(var) lprodlv(var)
//       lfaclv(var) lfacprv(var) extra(var) lnf(scalar) prvsort(vars)
//       sortlst(vars) first(#) what(#)
//
// The unit sums are formed in shares of the range; the sum of a unit that
// crosses a share border is finished on the master thread by adding its
// head in the next share in observation order, so the sums have the same
// bits at any number of processors.
#include "engine/stats/gllamm/gllamm_lnu_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/gllamm/gllamm_svc.h"

namespace talvo {

using namespace gllamm;

namespace {

// A missing term adds nothing, so a unit whose terms are all missing sums to 0.
double addnm(double s, double v) { return mis(v) ? s : s + v; }

// Leaves each unit's sum of lintprv on the unit's last observation in lprodlv and missing on the
// others: terms 1, 2 in one unit and 5 in the next give missing, 3, 5. Units are runs of equal
// sortlst values, so the data must be sorted by them.
int sumlprv(const gllammlnudf& r) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    if (f1 < f0) return brk();
    const i64 n = i64{f1} - f0 + 1;
    const smpsplitdf sp = pass_split(n);
    // Looks at the observation before o, so it must not be asked about the first one of the range.
    auto differs = [&](i32 o) {  // o starts a new unit
        for (i32 k = 0; k < r.nsortlst; ++k)
            if (talvo_data(r.sortlst[k], o - 1) != talvo_data(r.sortlst[k], o)) return true;
        return false;
    };
    if (sp.T <= 1) {
        double S = addnm(0, talvo_data(r.lintprv, f0));
        for (i32 o = f0 + 1; o <= f1; ++o) {
            if (differs(o)) {
                // A unit's end shows only when the next one starts, so each step writes to the
                // observation before o, and the last one is written after the loop.
                store(r.lprodlv, o - 1, S);
                S = 0;
            } else {
                store(r.lprodlv, o - 1, stmissing);
            }
            S = addnm(S, talvo_data(r.lintprv, o));
        }
        store(r.lprodlv, f1, S);
        return brk();
    }
    // F[t] is the last observation of the unit that ends first in share t, or -1 if none does. It
    // may lie just before the share. P[t] is the sum still open at the share's end.
    std::vector<i64> F;
    std::vector<double> P;
    try {
        F.assign(static_cast<std::size_t>(sp.T), -1);
        P.assign(static_cast<std::size_t>(sp.T), 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    for_each_share(sp, n, f0, [&](int t, i64 lo, i64 hi) {
        if (lo >= hi) return;
        double S = 0;
        i64 from = lo;
        if (t == 0) {
            S = addnm(0, talvo_data(r.lintprv, static_cast<i32>(lo)));
            from = lo + 1;
        }
        // Share t writes from one before its start to two before its end, so no two shares write
        // the same observation.
        for (i64 o = from; o < hi; ++o) {
            const i32 j = static_cast<i32>(o);
            if (differs(j)) {
                if (t > 0 && F[static_cast<std::size_t>(t)] < 0) F[static_cast<std::size_t>(t)] = o - 1;
                // the first border's sum is finished on the master thread
                store(r.lprodlv, j - 1, F[static_cast<std::size_t>(t)] == o - 1 ? stmissing : S);
                S = 0;
            } else {
                store(r.lprodlv, j - 1, stmissing);
            }
            S = addnm(S, talvo_data(r.lintprv, j));
        }
        P[static_cast<std::size_t>(t)] = S;
    });
    // carry across the borders, adding in observation order
    for (int t = 1; t < sp.T; ++t) {
        const smpsharedf sh = smp_share(sp, t, n, f0);
        if (sh.lo >= sh.hi) {
            // An empty share hands on the open sum of the share before it.
            P[static_cast<std::size_t>(t)] = P[static_cast<std::size_t>(t - 1)];
            continue;
        }
        const i64 end = F[static_cast<std::size_t>(t)] < 0 ? sh.hi - 1 : F[static_cast<std::size_t>(t)];
        double S = P[static_cast<std::size_t>(t - 1)];
        for (i64 o = sh.lo; o <= end; ++o) S = addnm(S, talvo_data(r.lintprv, static_cast<i32>(o)));
        // Without a border the unit runs through the whole share, so the carried sum replaces the
        // share's own and moves on to the next.
        if (F[static_cast<std::size_t>(t)] < 0) P[static_cast<std::size_t>(t)] = S;
        else store(r.lprodlv, static_cast<i32>(end), S);
    }
    store(r.lprodlv, f1, P[static_cast<std::size_t>(sp.T - 1)]);
    return brk();
}

// Adds one point to the running integral. The level's log integral is log(lintlv) - lfaclv at each
// step, which is how the next level up reads it back.
int setlint(const gllammlnudf& r) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    const i64 n = f1 >= f0 ? i64{f1} - f0 + 1 : 0;
    for_each_share(pass_split(n), n, f0, [&](int, i64 lo, i64 hi) {
        for (i64 q = lo; q < hi; ++q) {
            const i32 o = static_cast<i32>(q);
            const double lw = madd(talvo_data(r.lprodlv, o), talvo_data(r.work, o));
            // The first point sets the scale so that its own term is exactly 1. A log weight of
            // -1000 gives lfaclv 1000 and lintlv 1; a second point at -999 then adds exp(1),
            // making about 3.718.
            if (r.first) {
                store(r.extra, o, 0);
                store(r.lfaclv, o, mis(lw) ? stmissing : -lw);
                store(r.lintlv, o, 1);
                continue;
            }
            const double s = madd(lw, talvo_data(r.lfaclv, o));
            if (mis(s)) {
                store(r.extra, o, stmissing);
                store(r.lfaclv, o, stmissing);
                store(r.lintlv, o, stmissing);
                continue;
            }
            // When the new term's exponent would pass 500, the scale is lowered to make it exactly
            // 500. For s = 700, e is -200: the old sum shrinks by exp(-200) and exp(500) is added,
            // which a double can hold.
            const double e = s > 500 ? 500 - s : 0;
            const double lf = talvo_data(r.lfaclv, o) + e;
            store(r.extra, o, e);
            store(r.lfaclv, o, lf);
            // The sum so far must be moved to the new scale before the new term, already on that
            // scale, is added.
            store(r.lintlv, o, madd(mmul(stexp(e), talvo_data(r.lintlv, o)), stexp(lw + lf)));
        }
    });
    return brk();
}

// Sets the lower level's integral and scale back to 0 after they have been used; the variables in
// prvlist are cleared too when what is 1.
int resetlint(const gllammlnudf& r) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    if (r.what == 1)
        for (const i32 v : r.prvlist)
            for (i32 o = f0; o <= f1; ++o) store(v, o, 0);
    for (i32 o = f0; o <= f1; ++o) {
        store(r.lintprv, o, 0);
        store(r.lfacprv, o, 0);
    }
    return brk();
}

int gllamm_lnu_u(gllammlnudf& r) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    const int L = r.levno;
    // Above level 2, lintprv holds a scaled integral that must become a log before it is summed.
    // At level 2 it is summed as it stands.
    if (L > 2) {
        for (i32 o = f0; o <= f1; ++o)
            if (talvo_data(r.lintprv, o) < 1e-307) {
                outlev_keeper keep;
                outlevs.c_outlev = 0;
                std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "overflow at level %d ", L - 1);
                spout21o();
                const double m = stmissing;
                // The failure is reported through this scalar set to missing, not through an error
                // code, so the caller has to look at it. One observation is enough to end the
                // step.
                sclrsv(r.lnf, &m);
                return brk();
            }
        if (r.what == 1) {
            if (getvars(r) < 0) return errmsgline("Error retreiving variables", 111);
            // Called while lintprv still holds the integrals; the loop below overwrites them with
            // logs.
            if (const int rc = v_norm_1(r); rc) return rc;
        }
        const int w = my_mac_lookup("HG_wt", L - 1, -1, -1);
        if (w < 0) return -w;
        for (i32 o = f0; o <= f1; ++o) {
            const double a = stlog(talvo_data(r.lintprv, o));
            const double b = talvo_data(r.lfacprv, o);
            // Undoes the scale of setlint and applies the level's weight: an integral of 3.718
            // with scale 1000 gives 1.313 - 1000 = -998.687, and a weight of 2 makes it about
            // -1997.37.
            store(r.lintprv, o, mis(a) || mis(b) ? stmissing : mmul(a - b, talvo_data(w, o)));
        }
    }
    // sumlprv must come before setlint, which reads the unit sums in lprodlv.
    if (const int rc = sumlprv(r); rc) return rc;
    if (const int rc = getlpkpl(r); rc) return rc;
    if (const int rc = setlint(r); rc) return rc;
    if (r.what == 1)
        if (const int rc = pmeanvar1(r); rc) return rc;
    if (r.what == 2)
        if (const int rc = pmeanvar2(r); rc) return rc;
    // Comes last because it wipes lintprv and lfacprv. At level 2 lintprv is input that this code
    // does not rewrite, so it stays.
    if (L > 2)
        if (const int rc = resetlint(r); rc) return rc;
    return brk();
}

// The leading integer of a text, or false when it starts with none.
bool leadint(const char* text, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text) return false;
    *out = static_cast<int>(std::clamp<long>(v, -2147483647L, 2147483647L));
    return true;
}

}  // namespace

int gllamm_lnu() {
    if (const int rc = parse({.vable = perm_notallowed, .opable = perm_allowed}); rc) return rc;
    gllammlnudf r;
    // The default of -1 makes a forgotten option fail the test below; first() and what() use the
    // same device, so that 0 remains a valid value for them.
    r.levno = findopta("levno", 5, -1);
    if (r.levno < 0) return invalid("levno()");
    struct one {
        const char* name;
        i32* dest;
        const char* text;
    };
    for (const one& q : {one{"lintlv", &r.lintlv, "lintlv()"}, one{"lintprv", &r.lintprv, "lintprv()"},
                         one{"lprodlv", &r.lprodlv, "lprodlv()"}, one{"lfaclv", &r.lfaclv, "lfaclv()"},
                         one{"lfacprv", &r.lfacprv, "lfacprv()"}, one{"extra", &r.extra, "extra()"}}) {
        const int v = numvaropt(q.name, static_cast<int>(std::strlen(q.name)));
        if (v <= 0) return invalid(q.text);
        *q.dest = v;
    }
    findargn("lnf", 3, r.lnf, sizeof r.lnf, 1);
    if (!r.lnf[0]) return invalid("lnf()");
    struct many {
        const char* name;
        i32* dest;
        i32* count;
        const char* text;
    };
    for (const many& q : {many{"prvsort", r.prvsort, &r.nprvsort, "prvsort()"},
                          many{"sortlst", r.sortlst, &r.nsortlst, "sortlst()"}}) {
        int v[11] = {};
        const int c = findvlist(q.name, 7, v, 10);
        // Both lists need at least one variable, and strings are refused because the units are
        // compared as numbers.
        if (c < 1) return invalid(q.text);
        for (int k = 0; k < c; ++k) {
            if (isstrtype(dataset.typlist[v[k] - 1])) return invalid(q.text);
            q.dest[k] = v[k];
        }
        *q.count = c;
    }
    r.first = findopta("first", 5, -1);
    if (r.first < 0) return invalid("first()");
    r.what = findopta("what", 4, -1);
    if (r.what < 0) return invalid("what()");
    char text[40];
    if (r.what == 1) {
        if (!macro_text("HG_tprf", text, sizeof text)) return errmsgline("HG_tprf macro missing", 198);
        // Text without a leading integer counts as 0 here, whereas for HG_adapt below it is an
        // error.
        if (!leadint(text, &r.t)) r.t = 0;
    }
    if (!macro_text("HG_adapt", text, sizeof text)) return errmsgline("HG_adapt macro missing", 198);
    int adapt = 0;
    if (!leadint(text, &adapt)) return errmsgline("error in HG_adapt macro", 198);
    r.adapt = adapt != 0;
    if (const int rc = bind_usermat("M_nrfc", &r.M_nrfc); rc) return rc;
    if (const int rc = bind_usermat("M_ip", &r.M_ip); rc) return rc;
    if (const int rc = bind_usermat("M_nip", &r.M_nip); rc) return rc;
    r.work = addwrkvar(kTypeDouble, 1);
    if (r.work < 0) return -r.work;
    if (!macro_text("HG_lzpr", r.lzpr, sizeof r.lzpr)) return errmsgline("HG_lzpr macro missing", 198);
    // Indexes count from 0, so level 3 reads the second row and second column of M_nrfc. The value
    // is needed just when lower-level moments are handled.
    if (r.levno > 2 && r.what == 1) r.h = int4ofdouble(mymatel(r.M_nrfc, 1, r.levno - 2));
    return gllamm_lnu_u(r);
}

void register_builtins_gllamm_lnu(builtin_binder& b) { b.bind("gllamm_lnu", gllamm_lnu); }

}  // namespace talvo
