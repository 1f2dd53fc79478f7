// The accumulating subcommands of matrix: accum (X'X of a variable list,
// with the constant last) and vecaccum (y'X), which take their sums from the
// moment-matrix builder, so they give the bits that regression and
// correlation see for the same sample and weights; and glsaccum, the sum
// over groups of X_g' W_g X_g.
#include "engine/matrix/matrix_subcmds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/est/est_sample.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/matrix_umat.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/moment.h"

namespace talvo {

namespace {

// The stored result: elements row by row, names by position.
struct accumdf {
    std::int32_t rows = 0, cols = 0;
    std::vector<double> v;
    std::vector<mstripedf> rn, cn;
};

int store_result(const std::string& name, const accumdf& a, bool sym) {
    matdf h;
    if (const int rc = makeusermat(&h, name.c_str(), sym ? kMatSym : kMatFull, a.rows, a.cols); rc)
        return error(rc);
    for (std::int32_t i = 0; i < a.rows; ++i)
        for (std::int32_t j = 0; j < (sym ? i + 1 : a.cols); ++j)
            matstel(h, i, j, a.v[static_cast<std::size_t>(i) * a.cols + j]);
    mstripedf* r = declare_mstripe(name.c_str(), kDmMatrix, 0, a.rows);
    mstripedf* c = declare_mstripe(name.c_str(), kDmMatrix, 1, a.cols);
    if (!r || !c) return 950;
    std::copy(a.rn.begin(), a.rn.end(), r);
    std::copy(a.cn.begin(), a.cn.end(), c);
    return 0;
}

}  // namespace

int matrix_accum(int vec) {
    std::string name;
    if (const int rc = umat_read_target(&name); rc) return rc;
    if (const int rc = parse({.vable = perm_required, .wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight,
                              .byable = perm_notallowed, .opable = perm_allowed, .parinfo = {.tsable = perm_allowed}});
        rc)
        return rc;
    const bool cons = findopt("constant", 4, 1) == 1;
    const bool dev = !vec && findopt("deviations", 3, 0) == 1;
    char means[256] = {};
    if (!vec) findargasis("means", 1, means, sizeof means);
    if (const int rc = chkopt(); rc) return rc;
    if (means[0] != '\0')
        if (const int rc = chkname(means, 1); rc) return rc;
    const std::int32_t V = vlist.lnvar;  // terms; index 0 of M is the constant
    if ((vec ? V - 1 : V) + (cons ? 1 : 0) < 1) return error(102);
    if (const int rc = estvars_numeric(); rc) return rc;
    if (V + 1 > memlimits.matsize) return error(908);
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::unique_ptr<double[]> Mp(new (std::nothrow) double[ms * ms]);
    if (!Mp) return error(909);
    double* M = Mp.get();
    std::vector<mstripedf> all(static_cast<std::size_t>(V) + 1);
    std::memset(all.data(), 0, all.size() * sizeof(mstripedf));
    if (const int rc = sysvarlist_to_mstripe(all.data(), nullptr, 0, V, 1); rc) return rc;
    // operated terms become work variables, after their names were taken
    if (const int rc = rcpfixvarlist(); rc) return rc;
    const unsigned char devflag = dev ? 1 : 0;
    if (const int rc = buildmtx(0, M, 1, 0, 0, &devflag, 0); rc) return rc;
    const double W = M[0];
    // Element (a, b) of the moment matrix; row 0 holds the sums, the terms
    // their lower triangle. About the means the constant's cross products
    // with the terms are the sums of the deviations: 0.
    auto mel = [&](std::int32_t a, std::int32_t b) -> double {
        if (a == 0 && b == 0) return W;
        if (a == 0 || b == 0) return dev ? 0.0 : M[a + b];
        return a >= b ? M[a * ms + b] : M[b * ms + a];
    };
    // the terms kept, by moment-matrix index: the variables, then the constant
    std::vector<std::int32_t> idx;
    for (std::int32_t j = vec ? 2 : 1; j <= V; ++j) idx.push_back(j);
    if (cons) idx.push_back(0);
    auto nameof = [&](std::int32_t m) { return all[static_cast<std::size_t>(m == 0 ? V : m - 1)]; };
    accumdf a;
    a.cols = static_cast<std::int32_t>(idx.size());
    for (std::int32_t m : idx) a.cn.push_back(nameof(m));
    if (vec) {
        a.rows = 1;
        a.rn.push_back(nameof(1));
        for (std::int32_t m : idx) a.v.push_back(mel(1, m));
    } else {
        a.rows = a.cols;
        a.rn = a.cn;
        for (std::int32_t r : idx)
            for (std::int32_t c : idx) a.v.push_back(mel(r, c));
    }
    if (means[0] != '\0') {
        accumdf m;
        m.rows = 1;
        m.cols = a.cols;
        m.cn = a.cn;
        mstripedf one{};
        put_simple_siname(&one, "mean");
        m.rn.push_back(one);
        for (std::int32_t j : idx) m.v.push_back(j == 0 ? 1.0 : M[j] / W);
        if (const int rc = store_result(means, m, false); rc) return rc;
    }
    if (const int rc = store_result(name, a, !vec); rc) return rc;
    // r(N): the observations (the sum of frequency weights) as "(obs=)" shows
    const bool iw = wgt.weclause && wgt.wgttype == wgt_iweight;
    retval_clear();
    return retval_set_scalar("N", iw ? W : stround(W, 1));
}

// matrix glsaccum A = varlist [if] [in], group(var) glsmat(W|strvar) row(var) [noconstant]
// Groups are the runs of equal values of the group variable among the
// observations used (those with no missing value among the variables, the
// group and the row variable); W_g holds the elements (row(i), row(j)) of
// the group's matrix: W, or the matrix a string variable names at the
// group's first observation.
int matrix_glsaccum() {
    std::string name;
    if (const int rc = umat_read_target(&name); rc) return rc;
    if (const int rc = parse({.vable = perm_required, .byable = perm_notallowed, .opable = perm_required,
                              .parinfo = {.tsable = perm_allowed}});
        rc)
        return rc;
    const bool cons = findopt("constant", 4, 1) == 1;
    char grp[64] = {}, gls[64] = {}, rowv[64] = {};
    findargn("group", 2, grp, sizeof grp, 1);
    findargn("glsmat", 4, gls, sizeof gls, 1);
    findargn("row", 3, rowv, sizeof rowv, 1);
    if (const int rc = chkopt(); rc) return rc;
    for (const auto& [opt, val] : {std::pair{"group", grp}, {"glsmat", gls}, {"row", rowv}})
        if (val[0] == '\0') return error2s(opt, "option %s() required\n", 198);
    if (const int rc = estvars_numeric(); rc) return rc;
    const std::int32_t gv = talvo_findvar(grp, 1, 0);
    if (gv < 0) return -gv;
    const std::int32_t rv = talvo_findvar(rowv, 1, 0);
    if (rv < 0) return -rv;
    if (isstrtype(dataset.typlist[rv - 1])) return error(109);
    // W: a matrix, or a string variable naming one per group
    std::int32_t wvar = 0;
    umat W;
    if (matdf h; matset_f(gls, kDmMatrix, &h)) {
        if (const int rc = umat_load((std::string("m") + gls).c_str(), W); rc) return rc;
    } else {
        wvar = talvo_findvar(gls, 11, 0);
        if (wvar > dataset.nvar || wvar <= 0 || !isstrtype(dataset.typlist[wvar - 1])) return matnotfound(gls);
    }
    const std::int32_t V = vlist.lnvar;
    const std::int32_t k = V + (cons ? 1 : 0);
    if (k < 1) return error(102);
    if (k > memlimits.matsize) return error(908);
    std::vector<mstripedf> all(static_cast<std::size_t>(V) + 1);
    if (const int rc = sysvarlist_to_mstripe(all.data(), nullptr, 0, V, 1); rc) return rc;
    if (const int rc = rcpfixvarlist(); rc) return rc;

    // the observations used, with their values, group and row
    struct obsdf {
        std::int32_t obs;
        double group;
        std::int32_t row;
    };
    std::vector<obsdf> used;
    std::vector<double> x;  // k values per used observation
    const bool gstr = isstrtype(dataset.typlist[gv - 1]);
    std::vector<std::string> gtext;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return breakcode();
        if (!selobs(j)) continue;
        const double r = talvo_data(rv, j);
        const double g = gstr ? 0.0 : talvo_data(gv, j);
        if (ismissing(r) || ismissing(g)) continue;
        std::vector<double> row(static_cast<std::size_t>(k), 1.0);
        bool miss = false;
        for (std::int32_t i = 0; i < V && !miss; ++i) {
            row[static_cast<std::size_t>(i)] = talvo_data(vlist.varlist_vr[static_cast<std::size_t>(i)], j);
            miss = ismissing(row[static_cast<std::size_t>(i)]);
        }
        if (miss) continue;
        if (r != std::trunc(r) || r < 1) return error(503);
        used.push_back({j, g, static_cast<std::int32_t>(r)});
        if (gstr) {
            char buf[2048];
            gtext.emplace_back(stalvo_data(gv, j, buf));
        }
        x.insert(x.end(), row.begin(), row.end());
    }
    if (used.empty()) return error(2000);
    auto samegroup = [&](std::size_t a, std::size_t b) {
        return gstr ? gtext[a] == gtext[b] : used[a].group == used[b].group;
    };
    std::vector<double> A(static_cast<std::size_t>(k) * k, 0.0);
    std::vector<std::string> seen;
    for (std::size_t g0 = 0; g0 < used.size();) {
        std::size_t g1 = g0 + 1;
        while (g1 < used.size() && samegroup(g0, g1)) ++g1;
        // a group that came before is a group split by the order: not sorted
        const std::string key = gstr ? gtext[g0] : std::to_string(used[g0].group);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return error(5);
        seen.push_back(key);
        if (wvar) {
            char buf[2048];
            const std::string wname = stalvo_data(wvar, used[g0].obs, buf);
            if (chkname(wname.c_str(), 0) != 0 || !dmfind0(wname.c_str(), kDmMatrix)) return matnotfound(wname.c_str());
            if (const int rc = umat_load(("m" + wname).c_str(), W); rc) return rc;
        }
        for (std::size_t a = g0; a < g1; ++a)
            for (std::size_t b = g0; b < g1; ++b) {
                const std::int32_t ra = used[a].row, rb = used[b].row;
                if (ra > W.rows || rb > W.cols) return error(503);
                const double w = W.at(ra - 1, rb - 1);
                if (ismissing(w)) return error(504);
                if (w == 0) continue;
                const double* xa = x.data() + a * static_cast<std::size_t>(k);
                const double* xb = x.data() + b * static_cast<std::size_t>(k);
                for (std::int32_t p = 0; p < k; ++p)
                    for (std::int32_t q = 0; q < k; ++q) A[static_cast<std::size_t>(p) * k + q] += xa[p] * w * xb[q];
            }
        g0 = g1;
    }
    if (outlevs.s_outlev < 3) {
        const std::string line = "(obs=" + std::to_string(used.size()) + ")\n";
        if (const int rc = spout21(line.c_str()); rc) return rc;
    }
    accumdf r;
    r.rows = r.cols = k;
    r.v = std::move(A);
    for (std::int32_t i = 0; i < V; ++i) r.cn.push_back(all[static_cast<std::size_t>(i)]);
    if (cons) r.cn.push_back(all[static_cast<std::size_t>(V)]);
    r.rn = r.cn;
    if (const int rc = store_result(name, r, false); rc) return rc;
    retval_clear();
    return retval_set_scalar("N", static_cast<double>(used.size()));
}

}  // namespace talvo
