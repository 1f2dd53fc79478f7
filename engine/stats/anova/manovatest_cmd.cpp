// The manovatest command: the multivariate tests after manova of typed
// model terms (against the residual, or after "/" against error terms), or
// of the rows of a constraint matrix on the design columns; either form
// can transform the dependent variables by a matrix first, and
// "showorder" lists the design columns. Results in r().
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/est_state.h"
#include "engine/est/lincons.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/anova/anova_fit.h"
#include "engine/stats/anova/anova_table.h"
#include "engine/stats/anova/anovadef_cmd.h"
#include "engine/stats/anova/manova_fit.h"
#include "engine/stats/anova/manova_stat.h"
#include "engine/stats/anova/manovatest_cmd.h"

namespace talvo {

namespace {

// Runs a multivariate test on the estimates in memory and leaves the results in r(). manovatest
// picks one of two forms, which both load the stored model, install an optional transformation as
// "ytransform" and put the contrasts under "mH". The test then yields eigenvalues and degrees of
// freedom in an mvtestdf, compmstat stores the statistics as "stat", and showtest prints that
// matrix and adds the remaining results. The named matrices are the shared state between these
// steps, so their order matters.
inline int brk() { return breakcode(); }

// The transformation lives for one manovatest only, whatever the outcome.
struct ytransform_guard {
    ~ytransform_guard() { materase_f("ytransform", kDmEstResult); }
};

const char* const kFoot = "  e = exact, a = approximate, u = upper bound on F\n";

// The number of the row of a displayed matrix, "(i)" and its blanks.
std::string rownum(int i) {
    char buf[40];
    // The blanks bring numbers up to 999 to six columns: (7) with 3, (12) with 2, (123) with 1.
    std::snprintf(buf, sizeof buf, "{p 1 8}\n(%d){space %d}", i, i <= 9 ? 3 : i <= 99 ? 2 : 1);
    return buf;
}

// The nonzero coefficients of a row joined with their column names.
std::string combination(const matdf& h, int i, const std::vector<std::string>& names) {
    // names needs an entry for each column of h, which both callers ensure by checking the column
    // count first. The row 1, -1, 0, 2 over a, b, c, d gives " a - b + 2 d"; a row of zeros gives
    // an empty string.
    std::string s;
    bool first = true;
    auto num = [](double c) {
        std::string t = sreforms("%9.0g", c);
        return t.erase(0, t.find_first_not_of(' ')) + " ";
    };
    for (int j = 0; j < h.cols; ++j) {
        const double c = matel(h, i, j);
        if (c == 0.0) continue;
        if (first) {
            s += c == -1 ? " - " : c == 1 ? " " : num(c);
        } else if (c > 0) {
            s += " + ";
            if (c != 1) s += num(c);
        } else {
            s += " - ";
            if (c != -1) s += num(-c);
        }
        s += names[static_cast<std::size_t>(j)];
        first = false;
    }
    return s;
}

// A user matrix: its handle, 111 when absent, 504 with a missing value.
int usermat(const char* name, matdf* h) {
    matset_f(name, kDmMatrix, h);
    if (!h->obj) return matnotfound(name);
    return umatnotmiss(*h, 0, name);
}

// Installs the user matrix name (v x p, v <= p) as "ytransform" and lists
// the transformed variables.
int ytransinternal(const manovadf& r, const char* name) {
    matdf h;
    if (const int rc = usermat(name, &h); rc) return rc;
    if (h.cols != r.ndeps || h.rows > r.ndeps) return error(503);
    // Later steps look at this copy, not at the user's matrix: manotest_u takes its row count as
    // the number of variables tested.
    if (matcopy_f(name, kDmMatrix, "ytransform", kDmEstResult)) return error(950);
    int n = 0;
    if (!dmfind("_bn", kDmEstNames, &n)) return error(301);
    const auto ynames = mano_ynames(r);
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spouttml(h.rows >= 2 ? "\n Transformations of the dependent variables\n" : "\n Transformation of the dependent variables\n");
    for (int i = 0; i < h.rows; ++i) {
        if (brk()) return brk();
        outlevs.c_outlev = 0;
        spouttml((rownum(i + 1) + combination(h, i, ynames) + "\n{p_end}\n").c_str());
    }
    return brk();
}

// The name of coefficient col: "_cons", or each variable of the term
// owning it with its level, joined by "*".
std::string manoterm(const manovadf& r, int col, const std::vector<std::string>& names) {
    if (col == 0 && r.constant) return "_cons";
    // Term columns are numbered past the ndeps dependents, and one more place is skipped when
    // there is no constant. With ndeps = 2, column 3 is coefficient 1 in a model with a constant
    // and coefficient 0 in one without.
    const int dc = col + r.ndeps + (r.constant ? 0 : 1);
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        const termview t{r.termlist.data() + off};
        for (int c = 0; c < t.ncell(); ++c) {
            if (t.col(c) != dc) continue;
            std::string s;
            for (int i = 0; i < t.nvar(); ++i) {
                if (i) s += "*";
                s += names[static_cast<std::size_t>(t.var(i))];
                // Level 0 adds no bracket, so such a variable shows by name alone, while two
                // variables at levels 1 and 2 give a form like a[1]*b[2].
                if (const int l = t.level(c, i); l != 0) s += "[" + std::to_string(l) + "]";
            }
            return s;
        }
    }
    return "c" + std::to_string(col + 1);
}

// Installs the user matrix name (at most k rows of k columns) as the
// contrasts "mH" and lists the constraints.
int xcontrastin(const manovadf& r, const char* name) {
    matdf h, L;
    if (const int rc = usermat(name, &h); rc) return rc;
    matset_f("mL", kDmEstResult, &L);
    if (L.rows != L.cols) return 9332;
    // The order of the square matrix mL is the number of coefficients, so each constraint row must
    // have k entries.
    const int k = L.rows;
    if (h.cols != k || h.rows > k) return error(503);
    if (matcopy_f(name, kDmMatrix, "mH", kDmEstResult)) return error(950);
    const auto vn = ano_names(r, true);
    std::vector<std::string> cn;
    for (int j = 0; j < k; ++j) cn.push_back(manoterm(r, j, vn));
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spouttml(h.rows == 1 ? "\n Test constraint\n" : "\n Test constraints\n");
    for (int i = 0; i < h.rows; ++i) {
        if (brk()) return brk();
        outlevs.c_outlev = 0;
        spouttml((rownum(i + 1) + combination(h, i, cn) + " = 0\n{p_end}\n").c_str());
    }
    return brk();
}

// The table of one test and its r() results.
int showtest(const mvtestdf& o, const std::string l[4], const std::string e[4], int w, int dfden) {
    if (brk()) return brk();
    outlev_keeper keep;
    // w is the width of the label text; the extra column is the blank that stub24 puts before the
    // bar.
    if (mprtot(w + 1)) return 1;
    // Reads the matrix that compmstat stored under this name and family, so compmstat must have
    // succeeded before showtest is called.
    mline("stat", kDmRMatrix, l, o.df, true);
    tseperat();
    mline(nullptr, 0, e, dfden, false);
    bseperat(w + 1);
    dupblnk(25);
    outlevs.c_outlev = 1;
    spout21(kFoot);
    const std::int32_t saved = curcmd.dynmattype;
    // The type is switched only while the eigenvalues are stored and labelled, and is put back
    // before ok is tested, so a failure also leaves it as it was.
    curcmd.dynmattype = kDmRMatrix;
    const bool ok = matstorx("eigvals", kMatFull, o.eig.data(), o.neig, 0, 0, 0, o.neig - 1) != nullptr &&
                    make_std_mstripe("eigvals", kDmRMatrix) == 0;
    curcmd.dynmattype = saved;
    // A test that cannot keep its eigenvalues leaves the estimates alone.
    if (!ok) return 950;
    if (retval_set_scalar("df", o.df) || retval_set_scalar("df_r", dfden)) return 950;
    return brk();
}

// k design columns of p equations must fit matsize.
int sizecheck() {
    int k = 0;
    if (!dmfind("manova", kDmEstResult, &k)) return error(301);
    if (static_cast<double>(k) * estval_get_double("k_eq") > memlimits.matsize) return error(908);
    return 0;
}

int mxctest(const manovadf& r) {
    // The size is checked before retval_clear, so a refusal here keeps the earlier r() results.
    if (const int rc = sizecheck(); rc) return rc;
    retval_clear();
    const int dfr = static_cast<int>(estval_get_double("df_r"));
    mvtestdf o;
    if (const int rc = justdotest(r, o, "H", kDmRMatrix, true, true); rc) return rc;
    // compmstat looks at eig[0] without checking the count, so an empty list of eigenvalues has to
    // stop here.
    if (o.df < 1 || o.neig < 1 || o.rankEH < 1) return 506;
    if (const int rc = save_errsscp(r, "E", kDmRMatrix); rc) return rc;
    // The rank found by the test goes in as p, not the number of dependent variables, so
    // dependents that add no rank do not count in the degrees of freedom.
    if (const int rc = compmstat("stat", "aux", kDmRMatrix, o.eig.data(), o.neig, o.df, o.rankEH, dfr); rc) return rc;
    std::string l[4], e[4];
    l[0] = "manovatest";
    e[0] = "Residual";
    // 10 is the length of "manovatest", the longer of the two labels.
    return showtest(o, l, e, 10, dfr);
}

int manoxcon() {
    if (!dmfind0("manova", kDmEstResult)) return error(301);
    const auto rec = malloc_and_load_manova_struct();
    if (!rec) return error(909);
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed});
        rc)
        return rc;
    // Settled first because the listing needs no test(), which is demanded of the other calls
    // below.
    if (findopt("showorder", 7, 0) == 1) {
        if (const int rc = chkopt(); rc) return rc;
        int k = 0;
        dmfind("manova", kDmEstResult, &k);
        return mdoit(*rec, k, true, false);
    }
    char test[40] = {0}, ytr[40] = {0};
    if (findargn("test", 4, test, 33, 1)[0] == '\0') return error(198);
    if (findargn("ytransform", 3, ytr, 33, 1)[0] != '\0') {
        if (const int rc = ytransinternal(*rec, ytr); rc) return rc;
    } else {
        // Drops a transformation still in the store, so a call without the option is not run on an
        // old one.
        materase_f("ytransform", kDmEstResult);
    }
    if (const int rc = chkopt(); rc) return rc;
    if (const int rc = xcontrastin(*rec, test); rc) return rc;
    return mxctest(*rec);
}

// The term form: "terms [/ error terms] [, ytransform(name)]".
int manotest_u(const char* text) {
    if (!dmfind0("manova", kDmEstResult)) return error(301);
    const auto rec = malloc_and_load_manova_struct();
    if (!rec) return error(909);
    const manovadf& r = *rec;
    std::string s = text;
    // The terms are cut from the raw text up to the first comma. The token stream still stands
    // before them, so the loop below skips to the first token that iskeyorb accepts and hands it
    // back for parse to start from.
    s = s.substr(0, s.find(','));
    const auto tk = termtokens(s);
    if (!tk.empty() && tk[0] == "/") return error(198);
    tokposdf start;
    stattok(&start);
    gettok(prsevar);
    while (!iskeyorb(tokstate.token)) gettok(prsevar);
    ungettok();
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed});
        rc)
        return rc;
    char ytr[40] = {0};
    if (findargn("ytransform", 3, ytr, 33, 1)[0] != '\0') {
        if (const int rc = ytransinternal(r, ytr); rc) return rc;
    } else {
        materase_f("ytransform", kDmEstResult);
    }
    if (const int rc = chkopt(); rc) return rc;
    if (tk.empty()) return error(198);
    const auto names = ano_names(r, true);
    std::size_t i = 0;
    anotdf sel, errsel;
    if (const int rc = doterms(r, names, tk, &i, sel); rc) return rc;
    // doterms advances i over the terms it takes, so i stands on the "/" when error terms follow.
    const bool haserr = i < tk.size() && tk[i] == "/";
    if (haserr) {
        ++i;
        if (const int rc = doterms(r, names, tk, &i, errsel); rc) return rc;
        // Nothing may follow the error terms, a second "/" included.
        if (i < tk.size()) return error(198);
    }
    if (const int rc = sizecheck(); rc) return rc;
    retval_clear();
    matdf A;
    matset_f("ytransform", kDmEstResult, &A);
    // c is the number of variables really tested: a transformation with 2 rows of 4 dependents
    // gives 2. The option therefore has to be handled before this point.
    const int c = A.obj && A.rows > 0 ? A.rows : r.ndeps;
    mvtestdf o;
    std::vector<double> H;
    int p = 0, dfden = 0;
    if (haserr) {
        // The error terms go first because both calls use the name mH: the first set is renamed to
        // mH2 before the second call puts the tested terms under mH. Any older mH2 is erased
        // beforehand, so the name is free. H and p are reused, and only the values for sel remain.
        if (const int rc = manohypo(r, errsel, H, &p); rc) return rc;
        materase_f("mH2", kDmEstResult);
        if (void* obj = dmfind0("mH", kDmEstResult)) dmrename(obj, "mH2");
        if (const int rc = manohypo(r, sel, H, &p); rc) return rc;
        const int rc = jdo2(r, o, "H", "E", kDmRMatrix);
        // Zero makes c >= errdf true below, so a failed jdo2 prints the message as well; the code
        // returned is still its own.
        if (rc) o.errdf = 0;
        // The error terms must have more degrees of freedom than there are variables tested: with
        // c = 3, errdf = 3 is refused and 4 passes this part of the check.
        if (rc || o.df < 1 || o.errdf <= c || o.neig < 1 || o.rankEH < 1) {
            if (c >= o.errdf) {
                spouttmlat(3, "{p}\ninsufficient denominator degrees of freedom\n{p_end}\n");
            }
            return rc ? rc : error(506);
        }
        dfden = o.errdf;
    } else {
        dfden = static_cast<int>(estval_get_double("df_r"));
        if (const int rc = manohypo(r, sel, H, &p); rc) return rc;
        // With p zero, an mH still in the store is removed before justdotest runs.
        if (p == 0) materase_f("mH", kDmEstResult);
        if (const int rc = justdotest(r, o, "H", kDmRMatrix, true, false); rc) return rc;
        if (o.df < 1 || o.neig < 1 || o.rankEH < 1) return error(506);
        if (const int rc = save_errsscp(r, "E", kDmRMatrix); rc) return rc;
    }
    // dfden is errdf when error terms were typed and df_r otherwise, so the F approximations use
    // the same denominator as the test itself.
    if (const int rc = compmstat("stat", "aux", kDmRMatrix, o.eig.data(), o.neig, o.df, o.rankEH, dfden); rc) return rc;
    std::string l[4], e[4];
    // The larger width of the two sides wins, so one rule fits both the tested terms and the error
    // line.
    int w = std::max(10, sethdr(sel, names, l));
    if (haserr) w = std::max(w, sethdr(errsel, names, e));
    else e[0] = "Residual";
    return showtest(o, l, e, w, dfden);
}

}  // namespace

int manovatest() {
    killus();
    if (leclass() != 9) return error(301);
    // Made before either form starts, so every return below removes the transformation, errors and
    // breaks included.
    const ytransform_guard guard;
    const char* rest = wheretok();
    const int cl = constrcl(rest);
    if (cl == kConsEmpty) return manoxcon();
    if (cl == kConsList) return manotest_u(rest);
    return error(198);
}

void register_builtins_manovatest(builtin_binder& b) { b.bind("manovatest", manovatest); }

}  // namespace talvo
