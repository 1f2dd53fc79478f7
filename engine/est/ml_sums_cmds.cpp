// The sums of likelihood evaluators written in the command language, over
// the observations selected by [if] [in] (and weighted by [weight] where
// the syntax takes one). b is a row vector whose column names give the
// equations ("eq:name"; one unnamed equation otherwise) and their
// regressors ("_cons" the constant):
//
//   mleval newvar = b [if] [in] [, eq(#)]
//       newvar = x*b of equation # (default 1); missing outside the sample
//   mlsum name = exp [if] [in] [weight]
//       scalar name = sum of w*exp
//   mlvecsum b g = exp [if] [in] [weight] [, eq(#)]
//       g (1 x k_eq) = sum of w*exp*x', named as the equation's columns
//   mlmatsum b H = exp [if] [in] [weight] [, eq(#[,#])]
//       H (k_i x k_j) = sum of w*exp*x_i*x_j'
//   mlmatbysum b H a [c] [if] [in], by(varname) [eq(#[,#])]
//       H = sum over groups of (sum of a*x_i)(sum of c*x_j)' (c = a when
//       absent); _mlmatbysum is the same command
// A missing term makes the whole result missing.
#include "engine/est/ml_sums_cmds.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/dm_types.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

const double kDot = misval_code(0);
bool missing(double v) { return !(v < kDot); }

// The columns of one equation of b: coefficient values and variables (0 for _cons).
struct eqcols {
    std::vector<int> cols;
    std::vector<std::int32_t> vars;
    std::vector<double> coef;
};

struct bvec {
    std::string name;
    std::vector<eqcols> eqs;
    // A copy of b's column names: the result may be stored under b's name,
    // which frees b's own.
    std::vector<mstripedf> stripe;
};

int load_b(const std::string& name, bvec* out) {
    matdf h;
    if (!matset_f(name.c_str(), kDmMatrix, &h) || h.rows == 0) return matnotfound(name.c_str());
    if (h.rows != 1) return error(503);
    std::int32_t n = 0;
    const mstripedf* s = find_mstripe(name.c_str(), kDmMatrix, 1, &n);
    if (!s || n != h.cols) return error(503);
    out->name = name;
    out->stripe.assign(s, s + n);
    for (int c = 0; c < h.cols; ++c) {
        if (c == 0 || !eqnamsam(s, c - 1, c, n)) out->eqs.emplace_back();
        eqcols& e = out->eqs.back();
        const std::string v = get_siname_mstripe(s, c, "");
        std::int32_t var = 0;
        if (v != "_cons") {
            var = sysfindvar(v.c_str());
            if (var <= 0) return errmsgline("variable " + v + " not found", 111);
        }
        e.cols.push_back(c);
        e.vars.push_back(var);
        e.coef.push_back(matel(h, 0, c));
    }
    return 0;
}

// eq(#[,#]) into (1-based) i and j; 198 or 303 when out of range.
int eqopt(const bvec& b, int* i, int* j) {
    double v[2] = {1, 1};
    const int n = findoptv("eq", 2, v, 2, 0);
    *i = static_cast<int>(v[0]);
    *j = n == 2 ? static_cast<int>(v[1]) : *i;
    const int ne = static_cast<int>(b.eqs.size());
    if (*i < 1 || *j < 1 || *i > ne || *j > ne) return errmsgline("equation not found", 303);
    return 0;
}

bool in_sample(std::int32_t j, exppgmdf* ifp) { return !ifin.ifclause || xeq(ifp, j) != 0; }

double weight(std::int32_t j) { return wgt.weclause ? xeq(weprogram(), j) : 1.0; }

// x of one equation at observation j; false when a regressor is missing.
bool xof(const eqcols& e, std::int32_t j, std::vector<double>* x) {
    x->resize(e.vars.size());
    for (std::size_t k = 0; k < e.vars.size(); ++k) {
        (*x)[k] = e.vars[k] > 0 ? talvo_data(e.vars[k], j) : 1.0;
        if (missing((*x)[k])) return false;
    }
    return true;
}

int store_mat(const std::string& name, const std::vector<double>& a, int rows, int cols, const bvec& b, int eqr,
              int eqc) {
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmMatrix;
    void* p = matstorx(name.c_str(), kMatFull, a.data(), cols, 0, rows - 1, 0, cols - 1);
    curcmd.dynmattype = saved;
    if (!p) return error(950);
    mstripedf* cs = declare_mstripe(name.c_str(), kDmMatrix, 1, cols);
    mstripedf* rs = declare_mstripe(name.c_str(), kDmMatrix, 0, rows);
    if (!cs || !rs) return error(950);
    const eqcols& ec = b.eqs[static_cast<std::size_t>(eqc)];
    for (int k = 0; k < cols; ++k) cs[k] = b.stripe[ec.cols[static_cast<std::size_t>(k)]];
    if (eqr < 0) {
        put_simple_mstripe(rs, 0, nullptr, nullptr, "r1");
    } else {
        const eqcols& er = b.eqs[static_cast<std::size_t>(eqr)];
        for (int k = 0; k < rows; ++k) rs[k] = b.stripe[er.cols[static_cast<std::size_t>(k)]];
    }
    return 0;
}

// "name = exp" then [if] [in] [weight] [, options]: the expression into pgm.
int read_exp(std::unique_ptr<exppgmdf>* pgm, bool weights) {
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    initialize_compexp_xeq();
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = dataset.nobs;
    *pgm = std::make_unique<exppgmdf>();
    if (const int rc = compexp(pgm->get(), 0, 0, 0); rc) return rc;
    return parse({.vable = perm_notallowed, .wable = perm_notallowed,
                  .wgtable = weights ? perm_allowed : perm_notallowed,
                  .wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight,
                  .opable = perm_allowed});
}

// One pass of sum w*term*(x_i)(x_j)' (rows 1 when xi is null).
int accumulate(exppgmdf* term, const eqcols* ei, const eqcols& ej, std::vector<double>* out) {
    const std::size_t r = ei ? ei->vars.size() : 1, c = ej.vars.size();
    out->assign(r * c, 0.0);
    std::vector<double> xi(1, 1.0), xj;
    xeqrange(term);
    if (ifin.ifclause) xeqrange(ifprogram());
    if (wgt.weclause) xeqrange(weprogram());
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return breakcode();
        if (!in_sample(j, ifprogram())) continue;
        const double t = xeq(term, j) * weight(j);
        bool ok = !missing(t) && xof(ej, j, &xj);
        if (ok && ei) ok = xof(*ei, j, &xi);
        if (!ok) {
            out->assign(r * c, kDot);
            return 0;
        }
        for (std::size_t a = 0; a < r; ++a)
            for (std::size_t b = 0; b < c; ++b) (*out)[a * c + b] += t * xi[a] * xj[b];
    }
    return 0;
}

}  // namespace

int mleval() {
    char newvar[64];
    stccpy(newvar, gettok(prsestd), sizeof newvar);
    if (const int rc = chkname(newvar, 1); rc) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    bvec b;
    if (const int rc = load_b(gettok(prsestd), &b); rc) return rc;
    if (const int rc = parse_ifinopts({.ifable = perm_allowed, .oable = perm_allowed,
                                       .opable = perm_allowed}); rc) return rc;
    int eq = 1, eq2 = 1;
    if (const int rc = eqopt(b, &eq, &eq2); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    if (sysfindvar(newvar) > 0) return error2(3, newvar);
    const eqcols& e = b.eqs[static_cast<std::size_t>(eq - 1)];
    std::vector<double> v(static_cast<std::size_t>(dataset.nobs), kDot), x;
    if (ifin.ifclause) xeqrange(ifprogram());
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (!in_sample(j, ifprogram()) || !xof(e, j, &x)) continue;
        double s = 0;
        for (std::size_t k = 0; k < x.size(); ++k) s += x[k] * e.coef[k];
        v[static_cast<std::size_t>(j - 1)] = s;
    }
    if (const int rc = addvar(newvar, kTypeDouble); rc) return rc;
    const std::int32_t nv = sysfindvar(newvar);
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(nv, j, v[static_cast<std::size_t>(j - 1)]);
    i_nvar_eq(dataset.nvar);  // the new variable outlives the command
    return 0;
}

int mlsum() {
    char name[64];
    stccpy(name, gettok(prsestd), sizeof name);
    if (const int rc = chkname(name, 1); rc) return rc;
    std::unique_ptr<exppgmdf> pgm;
    if (const int rc = read_exp(&pgm, true); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    eqcols one;  // a single constant column
    one.vars.push_back(0);
    std::vector<double> out;
    if (const int rc = accumulate(pgm.get(), nullptr, one, &out); rc) return rc;
    const double v = out.empty() ? 0 : out[0];
    return sclrsv(name, &v);
}

namespace {

int vecmat(bool matrix) {
    bvec b;
    if (const int rc = load_b(gettok(prsestd), &b); rc) return rc;
    char out[64];
    stccpy(out, gettok(prsestd), sizeof out);
    if (const int rc = chkname(out, 1); rc) return rc;
    std::unique_ptr<exppgmdf> pgm;
    if (const int rc = read_exp(&pgm, true); rc) return rc;
    int i = 1, j = 1;
    if (const int rc = eqopt(b, &i, &j); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    const eqcols& ei = b.eqs[static_cast<std::size_t>(i - 1)];
    const eqcols& ej = b.eqs[static_cast<std::size_t>(matrix ? j - 1 : i - 1)];
    std::vector<double> a;
    if (const int rc = accumulate(pgm.get(), matrix ? &ei : nullptr, ej, &a); rc) return rc;
    const int rows = matrix ? static_cast<int>(ei.vars.size()) : 1;
    return store_mat(out, a, rows, static_cast<int>(ej.vars.size()), b, matrix ? i - 1 : -1, (matrix ? j : i) - 1);
}

}  // namespace

int mlvecsum() { return vecmat(false); }
int mlmatsum() { return vecmat(true); }

int mlmatbysum() {
    bvec b;
    if (const int rc = load_b(gettok(prsestd), &b); rc) return rc;
    char out[64];
    stccpy(out, gettok(prsestd), sizeof out);
    if (const int rc = chkname(out, 1); rc) return rc;
    if (const int rc = parse({.vable = perm_required, .vnumeric = 1, .opable = perm_allowed}); rc) return rc;
    if (vlist.lnvar < 1 || vlist.lnvar > 2) return error(vlist.lnvar < 1 ? 102 : 103);
    int by = 0;
    if (findnumvlist("by", 2, &by, 1) != 1) return required("by()");
    int i = 1, j = 1;
    if (const int rc = eqopt(b, &i, &j); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    const eqcols& ei = b.eqs[static_cast<std::size_t>(i - 1)];
    const eqcols& ej = b.eqs[static_cast<std::size_t>(j - 1)];
    const std::size_t r = ei.vars.size(), c = ej.vars.size();
    const std::int32_t av = vlist.varlist_vr[0], cv = vlist.lnvar == 2 ? vlist.varlist_vr[1] : vlist.varlist_vr[0];
    std::map<double, std::pair<std::vector<double>, std::vector<double>>> groups;
    std::vector<double> xi, xj, a(r * c, 0.0);
    bool bad = false;
    if (ifin.ifclause) xeqrange(ifprogram());
    for (std::int32_t k = ifin.nobs1; k <= ifin.nobs2 && !bad; ++k) {
        if (!in_sample(k, ifprogram())) continue;
        const double g = talvo_data(by, k), sa = talvo_data(av, k), sc = talvo_data(cv, k);
        if (missing(g) || missing(sa) || missing(sc) || !xof(ei, k, &xi) || !xof(ej, k, &xj)) {
            bad = true;
            break;
        }
        auto& grp = groups[g];
        grp.first.resize(r, 0.0);
        grp.second.resize(c, 0.0);
        for (std::size_t p = 0; p < r; ++p) grp.first[p] += sa * xi[p];
        for (std::size_t q = 0; q < c; ++q) grp.second[q] += sc * xj[q];
    }
    if (bad) {
        a.assign(r * c, kDot);
    } else {
        for (const auto& [g, sums] : groups)
            for (std::size_t p = 0; p < r; ++p)
                for (std::size_t q = 0; q < c; ++q) a[p * c + q] += sums.first[p] * sums.second[q];
    }
    return store_mat(out, a, static_cast<int>(r), static_cast<int>(c), b, i - 1, j - 1);
}

void register_builtins_mlsums(builtin_binder& b) {
    b.bind("mleval", mleval);
    b.bind("mlsum", mlsum);
    b.bind("mlvecsum", mlvecsum);
    b.bind("mlmatsum", mlmatsum);
    b.bind("mlmatbysum", mlmatbysum);
    b.bind("mlmatbysum2", mlmatbysum);
}

}  // namespace talvo
