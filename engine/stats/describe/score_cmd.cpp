// score_cmd8 (handler scorecmd): scoring coefficients of the last factor
// solution (unrotated or rotated) by the regression or Bartlett method,
// their table, and the factor scores of each observation in new variables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/est_state.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/describe/facmat.h"
#include "engine/stats/describe/factor_cmd.h"
#include "engine/stats/describe/fet.h"

namespace talvo {

namespace {

// Turns the last factor solution into scoring coefficients, prints them and, when new variables
// are named, fills these with scores. score_wrk reads the options, settles how many columns are
// wanted and calls score1wrk, which builds the p x m matrix B from the stored matrices; after the
// table, a loop over the observations multiplies their values by B. The choices travel in the
// record f, so they are set before score1wrk runs.
constexpr int kNameBytes = 33;

void text(const char* s) {
    outlevs.c_outlev = 1;
    spout21(s);
}

// The scoring coefficients "B" (p x m) of the record's solution; the
// diagonal of their covariance goes to the numbered results. 0 or a code.
int score1wrk(facrecdf* f, bool userot, int m, dmat* B) {
    dmat co;
    if (!facload("Co", &co)) return error(111);
    // The inverse replaces Co in the store, and the flag is stored with the record at once: a
    // later call that missed it would invert the inverse back.
    if (!f->coinverted) {
        dmat inv;
        if (const int rc = syminv(co, &inv); rc) return rc;
        if (!facsave("Co", inv)) return error(950);
        co = inv;
        f->coinverted = 1;
        if (daddstor("factor", 8, f->p, sizeof *f, f)) return error(950);
    }
    dmat ld, psi;
    if (!facload(userot ? "L" : "Ld", &ld)) return error(111);
    // Only kFacPc may lack Psi. It must come with bartlett at 0, as score_wrk ensures, because the
    // Bartlett branch reads Psi.
    if (!facload("Psi", &psi) && f->method != kFacPc) return error(111);
    const int p = f->p;
    dmat sL = firstcols(ld, std::min(m, ld.c));
    if (f->method == kFacPc) {
        dmat ev;
        if (!facload("Ev", &ev)) return error(111);
        // For a column that is an eigenvector of Co this cancels the inverse applied below: with
        // eigenvalue 2, Co^-1 (2v) = v, so the coefficients equal the loadings.
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < sL.c; ++j) sL(i, j) *= ev.v[static_cast<std::size_t>(j)];
    }
    if (f->bartlett) {
        // Psi^-1 as the sweep leaves it: 0 for a uniqueness of 0.
        dmat pinv(p, p);
        for (int i = 0; i < p; ++i) {
            const double s = psi.v[static_cast<std::size_t>(i)];
            pinv(i, i) = s != 0 ? 1 / s : 0;
        }
        const dmat ps = dmul(pinv, sL);
        dmat inner;
        // Weighted least squares: B = Psi^-1 L (L' Psi^-1 L)^-1, which makes B'L the identity when
        // the inner matrix has a full inverse.
        if (const int rc = syminv(dmul(sL, ps, true), &inner); rc) return rc;
        *B = dmul(ps, inner);
    } else {
        *B = dmul(co, sL);
        if (userot && f->rotkind == 2) {
            dmat T, tti;
            if (!facload("M2", &T)) return error(111);
            if (const int rc = syminv(dmul(T, T, true), &tti); rc) return rc;
            *B = dmul(*B, tti);
        }
    }
    if (f->method != kFacPc) {
        // Column k goes to numbered result 3 + k, so at most 13 columns fill results 3 to 15.
        for (int k = 0; k < B->c && k < 13; ++k) {
            double s = 0;
            for (int i = 0; i < p; ++i) {
                const double u = psi.v[static_cast<std::size_t>(i)];
                const double w = u * u <= 1 ? std::sqrt(1 - u * u) : 0;
                s += (*B)(i, k) * (*B)(i, k) * w;
            }
            macstate.usresult[3 + k] = s;
        }
    }
    // After a promax rotation this replaces the target that rotate1 saved under the same name.
    if (!facsave("B", *B)) return error(950);
    return 0;
}

int score_wrk() {
    killus();
    retval_clear();
    if (const int rc = parse({.vable = perm_allowed, .vexists = 0, .opable = perm_allowed}); rc) return rc;
    if (estres.lastest != 7) return error(301);
    const void* rec = dmfind0("factor", kDmEstResult);
    const void* nam = dmfind0("Nam", kDmEstResult);
    if (!rec || !nam) return error(301);
    facrecdf f;
    std::memcpy(&f, rec, sizeof f);
    std::vector<std::int32_t> vars(static_cast<std::size_t>(f.p));
    for (int i = 0; i < f.p; ++i) {
        // Names lie in fixed slots of kNameBytes, so name 2 starts at byte 66. The extra zero byte
        // ends a name that fills its slot.
        char nm[kNameBytes + 1] = {0};
        std::memcpy(nm, static_cast<const char*>(nam) + static_cast<std::ptrdiff_t>(i) * kNameBytes, kNameBytes);
        const int v = talvo_findvar(nm, 1, 0);
        if (v < 0) return -v;
        vars[static_cast<std::size_t>(i)] = v;
    }
    // The copied record may carry the choice of an earlier call, so it is reset; for the two
    // principal component methods the option is not even looked up.
    f.bartlett = 0;
    if (f.method != kFacPc && f.method != kFacPcf)
        f.bartlett = static_cast<std::int32_t>(findopt("bartlett", 1, 0) == 1);
    // -1 means the option was not given; the scores then follow whether the solution has been
    // rotated.
    const int rotopt = findopt("rotate", 1, -1);
    if (const int rc = chkopt(); rc) return rc;
    const bool userot = rotopt == -1 ? f.rotated != 0 : rotopt == 1;
    f.rotscores = userot ? 1 : 0;
    // A solution never rotated has no rotated loadings to score.
    if (userot && !f.rotated) {
        spouterr("matrix L not found\n");
        return 111;
    }
    outlev_keeper keep;
    if (rotopt == -1) {
        std::string note = "            (based on ";
        note += f.rotated ? "rotated " : "unrotated ";
        note += f.method == kFacPc ? "principal components)" : "factors)";
        text(note.c_str());
    }
    int m = userot ? f.nrot : f.q;
    const int n = vlist.vrange ? vlist.lnvar : 0;
    std::vector<std::int32_t> newv;
    for (int k = 0; k < n; ++k) newv.push_back(vlist.varlist_vr[static_cast<std::size_t>(k)]);
    if (n > m) {
        text("\n            (excess variables dropped)\n");
        // Only the first m new variables get scores, and only they are counted in i_nvar at the
        // end.
        newv.resize(static_cast<std::size_t>(m));
    } else if (n > 0 && n < m) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "\n            (%d scoring%s not used)\n", m - n, m - n == 1 ? "" : "s");
        text(buf);
        // With fewer names than factors the leading columns are kept: 3 factors and 1 name leave 2
        // scorings unused.
        m = n;
    }
    f.nscores = m;
    f.scorevars = static_cast<unsigned char>(n > 0);
    dmat B;
    // This has to precede the table, since it saves B and sets the numbered results.
    if (const int rc = score1wrk(&f, userot, m, &B); rc) return rc;
    if (const int rc = preval(f, 2); rc) return rc;
    if (newv.empty()) return 0;

    dmat mean, sd;
    if (!facload("Mean", &mean)) return error(111);
    if (!f.covariance && !facload("SD", &sd)) return error(111);
    std::vector<double> x(static_cast<std::size_t>(f.p));
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (breakpending()) return breakcode();
        bool ok = j >= ifin.nobs1 && j <= ifin.nobs2 && (!ifin.ifclause || selobs(j));
        for (int i = 0; ok && i < f.p; ++i) {
            double v = talvo_data(vars[static_cast<std::size_t>(i)], j);
            // Written as a negation so that a NaN is rejected along with missing values.
            if (!(v < stmissing)) {
                ok = false;
                break;
            }
            if (!f.covariance) {
                // The mean comes off only if the solution has a constant: 12 with mean 10 and SD 4
                // gives 0.5, or 3 without one. Covariance solutions use the raw value.
                if (f.constant) v -= mean.v[static_cast<std::size_t>(i)];
                v /= sd.v[static_cast<std::size_t>(i)];
            }
            x[static_cast<std::size_t>(i)] = v;
        }
        // Observations outside the sample are stored too, as missing, so the new variables are
        // filled over the whole dataset.
        for (std::size_t k = 0; k < newv.size(); ++k) {
            double s = stmissing;
            if (ok) {
                s = 0;
                for (int i = 0; i < f.p; ++i) s += x[static_cast<std::size_t>(i)] * B(i, static_cast<int>(k));
            }
            store(newv[k], j, s);
        }
    }
    // The count rises only once all scores are stored; a return on Break leaves it unchanged.
    i_nvar_eq(dataset.i_nvar + static_cast<std::int32_t>(newv.size()));
    return 0;
}

}  // namespace

int scorecmd() {
    const int rc = score_wrk();
    return rc < 0 ? 0 : rc;
}

void register_builtins_score(builtin_binder& b) { b.bind("scorecmd", scorecmd); }

}  // namespace talvo
