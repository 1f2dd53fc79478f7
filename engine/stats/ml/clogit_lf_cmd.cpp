// _clogit_lf (handler clogit_lf): the conditional (fixed-effects) logistic
// log likelihood of a 0/1 outcome within groups at coefficients the caller
// gives, for maximisers written in the command language.
//
//   _clogit_lf depvar [indepvars] [weight] [if] [in], group(var)|strata(var)
//       [offset(var) lnf(scalar) sorted beta(matrix) grad(matrix)
//       score(newvar) h(matrix)]
//
// fweights (the default) or iweights, constant within each group. Groups
// whose outcome does not vary are dropped with a note. lnf() receives the
// log likelihood, grad() the 1 x k gradient, h() the k x k negative
// Hessian, score() the observation scores [positive] - P(chosen); beta(),
// grad(), score() and h() are offered only with covariates. The groups are
// cut into pieces of about equal cost whose sums are added in piece order,
// so the results have the same bits at any number of processors.
#include "engine/stats/ml/clogit_lf_cmd.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/ml/clogit_groups.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// Pieces of the group list whose sums are formed apart.
constexpr int kClPieces = 64;

// The request.
struct clogitlfdf {
    std::int32_t grpvar = 0;
    std::int32_t offset = 0;
    int level = 0;  // 0 lnf, 1 also gradient and scores, 2 also the Hessian
    char lnf[64] = {}, grad[64] = {}, h[64] = {}, beta[64] = {}, score[64] = {};
    std::int32_t scorevar = 0;
};

// One piece's sums: -ln L, its gradient and the upper triangle of its
// Hessian (leading dimension p).
struct clpiece {
    double f = 0;
    std::vector<double> g, H;
    int rc = 0;
};

// The log likelihood and its derivatives over the kept groups.
int evaluate(const clrundf& R, const double* b, int level, std::int32_t scorevar, double* lnf, std::vector<double>* g,
             std::vector<double>* H) {
    const int p = R.p;
    const int mode = p > 0 && level > 0 ? 1 : 0;
    const auto G = static_cast<std::int64_t>(R.groups.size());
    const int nb = static_cast<int>(std::min<std::int64_t>(kClPieces, G));
    std::vector<int> per;
    std::vector<clpiece> acc;
    try {
        if (computeworkload(nb, &per, R.groups) != 0) return error(909);
        acc.resize(static_cast<std::size_t>(nb));
        for (clpiece& a : acc) {
            if (mode) a.g.assign(static_cast<std::size_t>(p), 0.0);
            if (mode) a.H.assign(static_cast<std::size_t>(p) * static_cast<std::size_t>(p), 0.0);
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    std::vector<std::int64_t> first(static_cast<std::size_t>(nb) + 1, 0);
    for (int j = 0; j < nb; ++j) first[static_cast<std::size_t>(j) + 1] = first[static_cast<std::size_t>(j)] + per[static_cast<std::size_t>(j)];
    const int T = smp_split(G, 1).T;
    for_each_block(nb, T, [&](int, std::int64_t blk) {
        clpiece& a = acc[static_cast<std::size_t>(blk)];
        std::vector<double> work, sc;
        for (std::int64_t i = first[static_cast<std::size_t>(blk)]; i < first[static_cast<std::size_t>(blk) + 1]; ++i) {
            if (breakpending()) {
                a.rc = brk();
                return;
            }
            const clgrpdf& grp = R.groups[static_cast<std::size_t>(i)];
            if (scorevar) sc.assign(grp.hi - grp.lo, 0.0);
            clgroup_eval(R, grp, b, mode, &a.f, a.g.data(), a.H.data(), p, work, scorevar ? sc.data() : nullptr);
            if (scorevar)
                for (std::size_t q = grp.lo; q < grp.hi; ++q) store(scorevar, R.obs[q], sc[q - grp.lo]);
        }
    });
    for (const clpiece& a : acc)
        if (a.rc) return a.rc;
    if (const int rc = brk(); rc) return rc;
    double f = 0;
    if (mode) {
        g->assign(static_cast<std::size_t>(p), 0.0);
        H->assign(static_cast<std::size_t>(p) * static_cast<std::size_t>(p), 0.0);
    }
    for (const clpiece& a : acc) {
        f += a.f;
        if (!mode) continue;
        for (int r = 0; r < p; ++r) {
            (*g)[static_cast<std::size_t>(r)] -= a.g[static_cast<std::size_t>(r)];
            for (int s = r; s < p; ++s)
                (*H)[static_cast<std::size_t>(r) * p + s] += a.H[static_cast<std::size_t>(r) * p + s];
        }
    }
    for (int r = 0; r < p && mode; ++r)
        for (int s = 0; s < r; ++s) (*H)[static_cast<std::size_t>(r) * p + s] = (*H)[static_cast<std::size_t>(s) * p + r];
    *lnf = -f;
    return 0;
}

// A user matrix from a (rows x cols, row-major; symmetric when kind says so).
int putmat(const char* name, int kind, const std::vector<double>& a, int rows, int cols) {
    matdf h;
    if (const int rc = makeusermat(&h, name, kind, rows, cols); rc) return rc == 950 ? error(950) : rc;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < (kind == kMatSym ? i + 1 : cols); ++j)
            matstel(h, i, j, a[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(j)]);
    return 0;
}

int clogit_lf_wrk(clogitlfdf& rq) {
    const int ncov = vlist.lnvar - 1;
    std::vector<double> b(static_cast<std::size_t>(ncov), 0.0);
    if (ncov > 0) {
        const std::int32_t saved = curcmd.dynmattype;
        curcmd.dynmattype = kDmMatrix;
        matdf bh;
        const int rc = ismatname(rq.beta, &bh);
        curcmd.dynmattype = saved;
        if (rc) return rc;
        if (bh.cols != ncov) return errmsgline("dimension of beta incorrect", 503);
        for (int j = 0; j < ncov; ++j) b[static_cast<std::size_t>(j)] = matel(bh, 0, j);
    }
    if (rq.lnf[0]) {
        if (const int rc = chkname(rq.lnf, 1); rc) return rc;
        const double miss = stmissing;
        if (const int rc = sclrsv(rq.lnf, &miss); rc) return rc;
    }
    if (rq.grad[0])
        if (const int rc = chkname(rq.grad, 1); rc) return rc;
    if (rq.level == 2 && rq.h[0])
        if (const int rc = chkname(rq.h, 1); rc) return rc;
    if (rq.score[0]) {
        if (const int rc = addvar(rq.score, kTypeDouble); rc) return rc;
        rq.scorevar = dataset.nvar;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(rq.scorevar, j, stmissing);
    }
    const std::int32_t nkeep = dataset.nvar;
    if (wgt.weclause) wgtdflt(wgt_fweight);
    if (const int rc = setfa(0, 1, 0, rq.grpvar, rq.offset); rc) return ret2000(rc);
    clrundf R;
    clvarydf vary;
    double ll0 = 0, wkept = 0;
    if (const int rc = clgroups_build(rq.grpvar, rq.offset, 1, &R, &ll0, &wkept, &vary); rc) return rc < 0 ? 2000 : rc;
    double lnf = ll0;
    std::vector<double> g, H;
    if (ncov > 0 || rq.offset > 0) {
        std::vector<std::int32_t> vars;
        for (int r = 1; r < vlist.lnvar; ++r) vars.push_back(vlist.varlist_vr[static_cast<std::size_t>(r)]);
        clrun_load(&R, vars, rq.offset);
        if (const int rc = evaluate(R, b.data(), rq.level, rq.scorevar, &lnf, &g, &H); rc) return rc;
        if (rq.level >= 1 && ncov > 0 && rq.grad[0])
            if (const int rc = putmat(rq.grad, kMatFull, g, 1, ncov); rc) return rc;
        if (rq.level == 2 && ncov > 0 && rq.h[0])
            if (const int rc = putmat(rq.h, kMatSym, H, ncov, ncov); rc) return rc;
    }
    if (rq.lnf[0])
        if (const int rc = sclrsv(rq.lnf, &lnf); rc) return rc;
    i_nvar_eq(nkeep);
    return brk();
}

}  // namespace

int clogit_lf() {
    if (const int rc = parse({.vable = perm_required, .wgtable = perm_allowed,
                              .wgtallowt = wgt_fweight | wgt_iweight, .opable = perm_allowed});
        rc)
        return rc;
    if (const int rc = estvars_numeric(); rc) return rc;
    clogitlfdf rq;
    int v = 0;
    if (findvlist("group", 2, &v, 1) == 1 || findvlist("strata", 2, &v, 1) == 1) rq.grpvar = v;
    if (findnumvlist("offset", 3, &v, 1) == 1) rq.offset = v;
    findargn("lnf", 3, rq.lnf, sizeof rq.lnf, 1);
    findopt("sorted", 4, 0);  // the groups are sorted here in any case
    const bool cov = vlist.lnvar > 1;
    if (cov) {
        findargn("beta", 4, rq.beta, sizeof rq.beta, 1);
        findargn("grad", 4, rq.grad, sizeof rq.grad, 1);
        findargn("score", 2, rq.score, sizeof rq.score, 1);
        findargn("h", 1, rq.h, sizeof rq.h, 1);
        if (!rq.beta[0]) return invalid("beta()");
        if (rq.grad[0] || rq.score[0]) rq.level = 1;
        if (rq.h[0]) rq.level = 2;
    }
    if (!rq.grpvar) return required("group()");
    if (const int rc = chkopt(); rc) return rc;
    return clogit_lf_wrk(rq);
}

void register_builtins_clogit_lf(builtin_binder& b) { b.bind("clogit_lf", clogit_lf); }

}  // namespace talvo
